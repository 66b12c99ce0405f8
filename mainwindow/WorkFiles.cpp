/*
 * Builds the paths of the two work files in the working folder and does the disk work behind
 * export, import and the blank image, each step going through the image kit. Every failure is
 * reported with the kit's last error text, prefixed with "Error - ". The import reads the edited
 * file back, checks its size against the expected one, copies it into both of the caller's handles
 * and then deletes it.
 */
#include "mainwindow/WorkFiles.h"

#include <QFile>

#include "core/SharedRoutines.h"
#include "platform/ProgramFolder.h"
#include "platform/imagekit/ImageKit.h"

namespace workfiles {

namespace {
QString kitError() { return QStringLiteral("Error - ") + Error_GetLast(); }
}  // namespace

QString cheminExport(const QString& repTravail) { return paths::join(repTravail, QStringLiteral("temp.jpg")); }

QString cheminImageVide(const QString& repTravail) {
  return paths::join(repTravail, QStringLiteral("image_vide.jpg"));
}

RefusExport verifierExport(const QString& repTravail, const std::array<QString, 4>& apExt) {
  // The folder is checked first, so a missing working folder is reported even when no outside
  // program is configured either.
  if (repTravail.isEmpty() || !FolderExists(repTravail)) return RefusExport::DossierTravail;
  // The options keep the programs in the first slots, so an empty first slot means none.
  if (apExt[0].isEmpty()) return RefusExport::Applications;
  return RefusExport::Aucun;
}

bool ecrireExport(ImageHandle formatee, const QString& chemin, QString* erreur) {
  if (IO_SaveImage(formatee, chemin, imageformat::JPEG, 100, true)) return true;
  if (erreur) *erreur = kitError();
  return false;
}

Import importer(const QString& chemin, int largeur, int hauteur, ImageHandle& formatee, ImageHandle& travail) {
  Import r;
  ImageHandle h = nullptr;
  const bool present = QFile::exists(chemin);
  // A missing file and one the kit cannot read both end as Introuvable. Only a file that exists is
  // removed, and the handle is released before the early return.
  if (!present || !IO_LoadImage(chemin, h, -1, 0)) {
    r.issue = IssueImport::Introuvable;
    IO_DestroyImage(h);
    if (present) QFile::remove(chemin);
    return r;
  }
  int w = 0, hh = 0;
  Info_ALL(h, w, hh);
  if (w != largeur || hh != hauteur) {
    // The user's edit stays on disk: it may be resized back and imported again.
    r.issue = IssueImport::AutreTaille;
    IO_DestroyImage(h);
    return r;
  }
  // Both copies are tried even when the first fails. Each failure adds its own message, and the
  // file is still removed and the import reported as done.
  if (!IO_Copy(h, formatee)) r.erreurs << kitError();
  if (!IO_Copy(h, travail)) r.erreurs << kitError();
  IO_DestroyImage(h);
  QFile::remove(chemin);
  r.issue = IssueImport::Importee;
  return r;
}

bool creerImageVide(const QString& chemin, int largeur, int hauteur, QString* erreur) {
  ImageHandle h = nullptr;
  // The && chain stops at the first failing step, so a failed creation skips the inversion and the
  // save. The handle is released whatever happened.
  bool ok = IO_CreateNew(h, largeur, hauteur, 24) && Effect_Invert(h) &&
            IO_SaveImage(h, chemin, imageformat::JPEG, 100, true);
  if (!ok && erreur) *erreur = kitError();
  IO_DestroyImage(h);
  return ok;
}

QString messageImageVide(int largeur, int hauteur) {
  return QStringLiteral("Image vide de %1 x %2 pixels créée !").arg(largeur).arg(hauteur);
}

}  // namespace workfiles
