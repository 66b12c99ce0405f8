/*
 * Drives the main window's step display and the routines that change it. AfficherEtape reads
 * job.EtapeTravail and enables or disables menu items and tool buttons, shows or hides the
 * information panel and offers tips. Each step changes only part of the display, so whatever it
 * leaves alone stays as the previous step set it. Changing the output format first asks, then
 * closes the working image and applies the new format, updating the options window and the format
 * label. Closing an image frees the job's images, clears per-image values, drops the job kept for
 * going back, and returns to step 0.
 */
#include "mainwindow/windows/ModMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "core/ImageState.h"
#include "core/JobState.h"
#include "core/OutputFormat.h"
#include "core/Settings.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/ToolWindows.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace {

// Wraps a caught error into a report naming the procedure and this module.
QString moduleError(const AppError& e, const char* procedure) {
  return errors::reportModule(e.value(), QString::fromLatin1(procedure), QStringLiteral("modMain"));
}

void showTip(frmFichierPhoto* f, const QString& title, const QString& text, const QString& more) {
  // Tips appear only while MessageBox is 0; the value it holds after the tip is then written to
  // the General/MessageBox setting.
  if (job.MessageBox != 0) return;
  f->msg1.showTip(text, 64, title, more, job.MessageBox);
  EcrireConfig(QStringLiteral("General"), QStringLiteral("MessageBox"), QString::number(job.MessageBox),
               QStringLiteral("AfficherEtape"), QStringLiteral("modMain"), false);
}

}  // namespace

void G_ChangeFormat() {
  try {
    // The index is clamped to 0..4, so 7 reads row 4 and -1 reads row 0.
    const auto& row = kOutputFormats[static_cast<size_t>(std::clamp<int>(job.IndexFormatSortie, 0, 4))];
    const int answer = ui::MsgBox(
        QStringLiteral("Format de sortie: %1 x %2\r\nSi une image est en cours de travail, celle-ci sera fermée.\r\n"
                       "Continuer ... ?")
            .arg(row.width)
            .arg(row.height),
        ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Modification du format de sortie"));
    // Declining leaves the open image as it is.
    if (answer == ui::vbNo) return;
    // The image is closed before the new format is applied.
    FermerImage();
    G_FormatSortie();
  } catch (const AppError& e) {
    ui::MsgBox(moduleError(e, "G_ChangeFormat"));
  }
}

void G_FormatSortie() {
  ErrorValue err;
  // On failure err holds the cause and the format labels are left unchanged.
  if (!applyOutputFormat(&err)) {
    ui::MsgBox(errors::reportModule(err, QStringLiteral("G_FormatSortie"), QStringLiteral("modMain")));
    return;
  }
  const auto& row = kOutputFormats[static_cast<size_t>(std::clamp<int>(job.IndexFormatSortie, 0, 4))];
  const QString text = QStringLiteral("%1 x %2").arg(row.width).arg(row.height);
  toolwindows::showOutputFormatInOptions(text, job.IndexFormatSortie);
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->lblFormatSortie->setText(text);
  // The label's background takes the row's colour.
  f->lblFormatSortie->setStyleSheet(QStringLiteral("background-color: %1;").arg(ole::toColor(row.colour).name()));
}

void FermerImage() {
  // Removes the most recent application override cursor, if one is set.
  QApplication::restoreOverrideCursor();
  libererImagesDuTravail();
  viderEtatImage();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  // The kept previous job is dropped so nothing can restore the closed image.
  f->dropPreviousJob();
  f->imaOrigine->setPicture(QImage());
  f->VScroll1->hide();
  f->HScroll1->hide();
  job.EtapeTravail = 0;
  AfficherEtape();
}

void RecalerImageTravail() {
  // An empty message means the copy was built; otherwise the message is shown.
  const QString message = RecalerImageTravailLogic();
  if (!message.isEmpty()) ui::MsgBox(message);
}

void AfficherEtape() {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  KeyedToolBar* t1 = f->Toolbar1;
  KeyedToolBar* t2 = f->Toolbar2;
  f->msg1.setCaptions(QStringLiteral("Ne plus afficher"), QStringLiteral("+ d'infos"), QStringLiteral("réduire"));
  // allOff disables every button of a bar and zeroes its value; allOn enables them all but leaves
  // their values as they were.
  auto allOff = [f](KeyedToolBar* bar) {
    for (const QString& k : bar->keys()) {
      f->setToolButton(bar, k, false);
      bar->setButtonValue(k, 0);
    }
  };
  auto allOn = [f](KeyedToolBar* bar) {
    for (const QString& k : bar->keys()) f->setToolButton(bar, k, true);
  };
  const QString nl = QStringLiteral("\r\n");

  switch (job.EtapeTravail) {
    case 0: {
      // Step 0, no image: only Ouvrir and Etalonner stay enabled, and the picture and information
      // panel are emptied.
      allOff(t1);
      f->setToolButton(t1, "Ouvrir", true);
      allOff(t2);
      f->setToolButton(t2, "Etalonner", true);
      for (QAction* m : {f->mnuSauveResult, f->mnuEdition->menuAction(), f->mnuMesurerEtalon, f->mnuMesureImage,
                         f->mnuMesureImageTemp, f->mnuFiltre->menuAction(), f->mnuSauverTemp->menuAction(),
                         f->mnuAnnulerAnnotation})
        f->setMenuItem(m, false);
      f->imaOrigine->setPicture(QImage());
      // The empty picture area goes back to 640 by 480.
      f->imaOrigine->resize(640, 480);
      for (QLineEdit* t : {f->txtPathOrigine, f->txtTaille, f->txtCadrage, f->txtFocale, f->txtDigitalZoom})
        t->clear();
      f->txtExif->clear();
      f->txtExif->hide();
      f->lblInfosPoids->hide();
      f->txtPoidsFichier->hide();
      f->cmdReduirTxtExif->hide();
      f->cmdAgrandirTxtExif->hide();
      f->lblTickCount->clear();
      f->imgInfoTaille->setPixmap(frmFichierPhoto::iconCadrage(QStringLiteral("Taille")));
      f->imgInfoCadrage->setPixmap(frmFichierPhoto::iconCadrage(QStringLiteral("ApnVide")));
      f->imgInfoZoom->setPixmap(frmFichierPhoto::iconCadrage(QStringLiteral("ZoomVide")));
      break;
    }
    case 1: {
      for (QAction* m : {f->mnuEdition->menuAction(), f->mnuRotation->menuAction(), f->mnuMesurerEtalon,
                         f->mnuMesureImageTemp, f->mnuSauverTemp->menuAction()})
        f->setMenuItem(m, true);
      f->setToolButton(t1, "RedimAuto", true);
      f->setToolButton(t2, "Copier", true);
      // allOn runs before the three buttons below are disabled; in the other order they would end
      // up enabled.
      allOn(t2);
      t2->setButtonValue("Importer", 0);
      t2->setButtonValue("Exporter", 0);
      for (const char* k : {"Filtres", "Exporter", "Importer"}) f->setToolButton(t2, k, false);
      for (QAction* m : {f->mnuSauveResult, f->mnuMesureImage, f->mnuFiltre->menuAction(), f->mnuAnnulerAnnotation})
        f->setMenuItem(m, false);
      f->setMenuItem(f->mnuEditComments, true);
      for (const char* k : {"Mesure", "Escutelle", "Sauver", "anotations"}) f->setToolButton(t1, k, false);
      f->txtPoidsFichier->hide();
      f->lblInfosPoids->hide();
      t1->setButtonStyle("Escutelle", 0);
      t1->setButtonStyle("Sauver", 0);
      // The window is raised only when tips are off and it is already visible.
      if (job.MessageBox == 0 && f->isVisible()) {
        f->raise();
        f->activateWindow();
      }
      toolwindows::unloadForNewImage();
      break;
    }
    case 2: {
      // Step 2 follows the resize: rotation, cropping and import are closed off and filters are
      // opened.
      allOn(t2);
      f->setMenuItem(f->mnuEdition->menuAction(), false);
      f->setMenuItem(f->mnuEditComments, false);
      f->setToolButton(t1, "RedimAuto", false);
      f->setToolButton(t2, "Rotation", false);
      f->setToolButton(t2, "Importer", false);
      f->setMenuItem(f->mnuMesurerEtalon, false);
      f->setMenuItem(f->mnuMesureImageTemp, false);
      f->txtExif->hide();
      f->cmdAgrandirTxtExif->hide();
      f->cmdReduirTxtExif->hide();
      f->setToolButton(t2, "Recadrer", false);
      f->setToolButton(t1, "Escutelle", true);
      f->setMenuItem(f->mnuFiltre->menuAction(), true);
      showTip(f, QStringLiteral("Formatage OK"),
              QStringLiteral("Votre image est maintenant redimensionnée.") + nl + nl +
                  QStringLiteral("Vous pouvez ajouter un escutelle (icône 3)") + nl +
                  QStringLiteral("ou appliquer un filtre (menu Outils/Filtres ou icône filtres)"),
              QStringLiteral("Vous pouvez aussi utiliser l'icône Exporter (menu de gauche - flêche)") + nl +
                  QStringLiteral("pour travailler votre image dans un programme externe de retouche."));
      toolwindows::unloadAll(toolwindows::step2Unloads());
      break;
    }
    case 3: {
      // Step 3 follows the escutelle: saving, measuring and annotations open, and the file-size
      // field shows N/A until a save.
      allOff(t2);
      f->setToolButton(t2, "Etalonner", true);
      f->setMenuItem(f->mnuSauveResult, true);
      f->txtPoidsFichier->setText(QStringLiteral("N/A"));
      f->txtPoidsFichier->show();
      f->lblInfosPoids->show();
      f->setMenuItem(f->mnuMesureImage, true);
      for (const char* k : {"Sauver", "Mesure", "anotations"}) f->setToolButton(t1, k, true);
      t1->setButtonStyle("Escutelle", 1);
      t1->setButtonValue("Escutelle", 1);
      f->setMenuItem(f->mnuFiltre->menuAction(), false);
      f->setMenuItem(f->mnuSauverTemp->menuAction(), false);
      f->setToolButton(t2, "Copier", false);
      f->lblTickCount->clear();
      showTip(f, QStringLiteral("Escutelle OK"),
              QStringLiteral("Votre fichier est prêt à la sauvegarde (icône 4)") + nl +
                  QStringLiteral("Vous pouvez aussi modifier le escutelle ") + nl +
                  QStringLiteral("en resélectionnant l'étape Escutelle (icône 3)"),
              QStringLiteral("Si vous avez ajouté une échelle dans le escutelle vous pourez mesurer sur l'image "
                             "(menu du haut, icône Mesurer) ou encore ajouter des annotations sur l'image "
                             "(menu du haut, icône Annotations)"));
      break;
    }
    // Step 4, after a save, marks Sauver and shows the file weight in ko.
    case 4:
      t1->setButtonStyle("Sauver", 1);
      t1->setButtonValue("Sauver", 1);
      f->txtPoidsFichier->setText(num::singleToText(job.PoidsFichier) + QStringLiteral(" ko"));
      break;
    // Step 6 clears the Sauver mark and allows undoing an annotation.
    case 6:
      t1->setButtonStyle("Sauver", 0);
      t1->setButtonValue("Sauver", 0);
      f->setMenuItem(f->mnuAnnulerAnnotation, true);
      break;
    // Any other step, 5 included, leaves the display as it is.
    default:
      break;
  }
}
