/*
 * Toolbar and menu handlers of the export, import and outside-program actions of the main window.
 * ExporterImage checks the configuration through workfiles, writes temp.jpg, records its path in
 * job.FichierExporte and opens the window for choosing an editor. ImporterImage reads the same
 * file back through workfiles::importer, shows the new working image, and always leaves the
 * toolbar idle through ActiverExportImport. The Exporter button's value 1 keeps it pressed while
 * an editor is chosen, and 0 releases it.
 */
#include "platform/widgets/BusyCursor.h"
#include "mainwindow/windows/ExportImport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "mainwindow/WorkFiles.h"
#include "mainwindow/windows/frmApExterne.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace exportimport {

namespace {

const QString kExporter = QStringLiteral("Exporter");
const QString kImporter = QStringLiteral("Importer");

void erreurImage(const QString& text) { ui::MsgBox(text, ui::vbExclamation, QStringLiteral("Erreur image")); }

void introuvable() {
  ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation, QStringLiteral("Erreur de chargement"));
}

}  // namespace

// The idle state: export released and enabled, import released and disabled.
void ActiverExportImport(frmFichierPhoto* f) {
  f->Toolbar2->setButtonValue(kExporter, 0);
  f->setToolButton(f->Toolbar2, kExporter, true);
  f->Toolbar2->setButtonValue(kImporter, 0);
  f->setToolButton(f->Toolbar2, kImporter, false);
}

void ExporterImage(frmFichierPhoto* f) {
  switch (workfiles::verifierExport(job.RepTravail, job.ApExt)) {
    // Each refusal releases the Exporter button before returning, so it never stays pressed
    // without a work file.
    case workfiles::RefusExport::DossierTravail:
      ui::MsgBox(QStringLiteral("Vous n'avez pas configuré de dossier de travail !\r\n(cf. menu Outils/Options/Dossiers)"),
                 ui::vbExclamation, QStringLiteral("Dossier introuvable"));
      f->Toolbar2->setButtonValue(kExporter, 0);
      return;
    case workfiles::RefusExport::Applications:
      ui::MsgBox(QStringLiteral("Vous n'avez pas configuré d'applications externes !\r\n(cf. menu Outils/Options)"),
                 ui::vbExclamation, QStringLiteral("Dossier introuvable"));
      f->Toolbar2->setButtonValue(kExporter, 0);
      return;
    case workfiles::RefusExport::Aucun:
      break;
  }
  // Held down while an editor is being chosen.
  f->Toolbar2->setButtonValue(kExporter, 1);
  const QString chemin = workfiles::cheminExport(job.RepTravail);
  {
    // The wait cursor lives only in this block. It is released before the error box and ends
    // before the editors' window opens.
    BusyCursor busy;
    QString erreur;
    if (!workfiles::ecrireExport(job.ImageFormatee, chemin, &erreur)) {
      // Without a fresh work file an editor would open an older one, or none.
      busy.release();
      ui::MsgBox(erreur);
      job.FichierExporte.clear();
      f->Toolbar2->setButtonValue(kExporter, 0);
      return;
    }
  }
  // The path is recorded only once the file is written; a failed write cleared it above.
  job.FichierExporte = chemin.trimmed();
  frmApExterne::instance()->Show();
}

void ImporterImage(frmFichierPhoto* f) {
  const QString chemin = workfiles::cheminExport(job.RepTravail);
  BusyCursor busy;
  // workfiles::importer only writes into job.ImageFormatee and job.ImageTravail when the sizes
  // match. The other outcomes leave both images as they were.
  const workfiles::Import r = workfiles::importer(chemin, job.Largeur, job.Hauteur, job.ImageFormatee, job.ImageTravail);
  switch (r.issue) {
    case workfiles::IssueImport::Importee: {
      // The import counts as done even when a copy failed: its messages come first, then the
      // working image is shown.
      for (const QString& e : r.erreurs) ui::MsgBox(e);
      QImage picture;
      if (Convert_ImageToPicture(job.ImageTravail, picture))
        f->imaOrigine->setPicture(picture);
      else
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      busy.release();
      break;
    }
    case workfiles::IssueImport::AutreTaille:
      busy.release();
      erreurImage(QStringLiteral("Les dimensions de l'original et de l'image retouchée sont différentes\r\n"
                                 "(vous ne devez pas redimensionner en dehors de l'application ...)"));
      break;
    case workfiles::IssueImport::Introuvable:
      busy.release();
      erreurImage(QStringLiteral("Votre fichier est introuvable\r\nou n'est pas une image reconnue par l'application !"));
      break;
  }
  // Whatever the outcome, the toolbar returns to idle, so the import button is off until the next
  // export.
  ActiverExportImport(f);
}

void mnuApExterne_Click(frmFichierPhoto* f, int index) {
  try {
    // Menu index 1 to 4 maps to ApExt[0] to ApExt[3]; for example, index 2 starts ApExt[1]. Any
    // other index does nothing.
    if (index < 1 || index > 4) return;
    const QString program = job.ApExt[static_cast<size_t>(index - 1)];
    const QString titre = NomFichierSeul(program);
    const QString fichier = f->txtPathOrigine->text().trimmed();
    if (program.isEmpty() || !FileExists(program)) {
      introuvable();
      return;
    }
    // With no file named in the text box, the program starts alone and no question is asked.
    if (fichier.isEmpty()) {
      shell::startDetached(program);
      return;
    }
    const int answer = ui::MsgBox(QStringLiteral("Souhaitez-vous charger l'image (d'origine) en cours\r\n"
                                                 "avec cette application ?\r\n(certain programme ne l'accepte pas)"),
                                  ui::vbYesNoCancel + ui::vbInformation, titre);
    // Yes opens the file with the program, No starts the program alone, and Cancel does nothing.
    if (answer == ui::vbYes) {
      if (FileExists(fichier))
        LancerApplication(f, program, fichier);
      else
        introuvable();
    } else if (answer == ui::vbNo) {
      shell::startDetached(program);
    }
  } catch (...) {
    // A failed start ends the action quietly.
  }
}

}  // namespace exportimport
