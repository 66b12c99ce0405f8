#pragma once
// The main window's work files in the working folder: temp.jpg, handed to an outside
// editor and read back, and image_vide.jpg, the white image of the output size.
#include <QString>
#include <QStringList>
#include <array>

#include "core/JobState.h"

namespace workfiles {

// working folder + "/temp.jpg".
QString cheminExport(const QString& repTravail);
// working folder + "/image_vide.jpg".
QString cheminImageVide(const QString& repTravail);

// Why an export cannot start; Aucun when it can.
enum class RefusExport { Aucun, DossierTravail, Applications };
RefusExport verifierExport(const QString& repTravail, const std::array<QString, 4>& apExt);

// The formatted image as a JPEG of quality 100. The kit's message on failure.
bool ecrireExport(ImageHandle formatee, const QString& chemin, QString* erreur);

enum class IssueImport { Importee, AutreTaille, Introuvable };
struct Import {
  IssueImport issue = IssueImport::Introuvable;
  QStringList erreurs;  // kit messages to show, in order; the import went on after them
};
// Reads the edited work file back. Same size as the working image: it replaces the
// formatted and the working image and the file is deleted. Another size: refused, and
// the file is left for the user. Missing or unreadable: refused, and the file deleted.
Import importer(const QString& chemin, int largeur, int hauteur, ImageHandle& formatee, ImageHandle& travail);

// A white 24-bit image of the size, written as a JPEG of quality 100. Stops at the
// first failure, with the kit's message.
bool creerImageVide(const QString& chemin, int largeur, int hauteur, QString* erreur);
QString messageImageVide(int largeur, int hauteur);

}  // namespace workfiles
