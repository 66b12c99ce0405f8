/*
 * Opens the single measuring window in one of three modes, each entry setting job.ModeMesure
 * before calling Show, after checks on the digital zoom or the image scale.
 */
#include "mainwindow/windows/MeasureActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

#include "core/JobState.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmMesure.h"
#include "platform/Ui.h"

namespace measureactions {

void mnuMesurerEtalon_Click() {
  // A zoom of 1 or less passes; anything above it refuses calibration.
  if (job.DigitalZoom > 1) {
    ui::MsgBox(QStringLiteral("Etalonnage :\r\nL'utilisation d'un zoom numérique n'est pas prise en charge.\r\n"
                              "Utilisez uniquement le zoom optique !"),
               ui::vbCritical);
    return;
  }
  job.ModeMesure = 0;
  // Pending events are handled before the window is shown.
  QCoreApplication::processEvents();
  frmMesure::instance()->Show();
}

void mnuMesureImage_Click() {
  // A scale of 0 microns per pixel means the image has none.
  if (job.MicronsParPixel != 0) {
    job.ModeMesure = 2;
    frmMesure::instance()->Show();
  } else {
    ui::MsgBox(QStringLiteral("Mesure sur image :\r\nAjoutez une échelle à votre image (Escutelle)"), ui::vbExclamation);
  }
}

void mnuMesureImageTemp_Click(frmFichierPhoto* f) {
  job.MesureTemp = true;
  job.ModeMesure = 1;
  frmMesure::instance()->Show();
  // The measuring window may already have gone (closed from one of its own messages).
  if (forms::isLoaded<frmMesure>()) f->hide();
}

void Toolbar1_Mesure(frmFichierPhoto* f) {
  // The competing windows close before the measure opens, which may still be refused when no scale
  // is set.
  toolwindows::unloadAll(toolwindows::mesureUnloads());
  f->cmdReduirTxtExif_Click();
  mnuMesureImage_Click();
}

void Toolbar2_Etalonner(frmFichierPhoto* f) {
  // The elapsed-time label and the welcome picture are cleared before the calibration image is
  // opened.
  f->lblTickCount->clear();
  f->imgAccueil->hide();
  f->mnuOuvriFichierEtalon_Click();
}

void connectMenus(frmFichierPhoto* f) {
  QObject::connect(f->mnuMesurerEtalon, &QAction::triggered, f, [] { mnuMesurerEtalon_Click(); });
  QObject::connect(f->mnuMesureImage, &QAction::triggered, f, [] { mnuMesureImage_Click(); });
  QObject::connect(f->mnuMesureImageTemp, &QAction::triggered, f, [f] { mnuMesureImageTemp_Click(f); });
  QObject::connect(f->mnuOuvriFichierEtalon, &QAction::triggered, f, [f] { f->mnuOuvriFichierEtalon_Click(); });
}

}  // namespace measureactions
