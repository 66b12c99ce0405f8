/*
 * Runs the main window's retouch commands and wires its menu actions to them: opening the filters
 * window, removing every applied filter, and opening the crop window. Removing filters works on
 * the shared job. The undo copy taken before retouching is copied into both the formatted and the
 * working image, then the undo copy itself is destroyed.
 */
#include "retouch/windows/RetouchCommands.h"

#include <QAction>
#include <QLabel>

#include "core/JobState.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/windows/frmFiltres.h"
#include "retouch/windows/frmRecadrage.h"

namespace retouchcommands {

void mnuFiltres2_Click() { frmFiltres::instance()->Show(); }

void Toolbar2_Filtres(frmFichierPhoto* f) {
  // Each toolbar version clears the tick-count label before doing what its menu item does; the
  // filters version also hides the two Exif text size buttons.
  f->lblTickCount->clear();
  frmFiltres::instance()->Show();
  f->cmdAgrandirTxtExif->hide();
  f->cmdReduirTxtExif->hide();
}

void mnuAnnulerFiltres_Click(frmFichierPhoto* f) {
  // vbDefaultButton2 makes "No" the default answer, so a stray Enter keeps the filters.
  if (ui::MsgBox(QStringLiteral("Souhaitez-vous supprimer définitivement les filtres ?"),
                 ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2, QStringLiteral("Supprimer filtres")) != ui::vbYes)
    return;
  // With no undo copy nothing is restored, yet the confirmation message below still shows.
  if (job.ImageAvantRetouche) {
    // Both copies first: a failure keeps the undo copy and the images as they were.
    ImageHandle formatee = nullptr, travail = nullptr;
    if (!IO_Copy(job.ImageAvantRetouche, formatee) || !IO_Copy(job.ImageAvantRetouche, travail)) {
      const QString message = QStringLiteral("Error - ") + Error_GetLast();
      // Whichever copy was made is destroyed before the error is shown.
      IO_DestroyImage(formatee);
      IO_DestroyImage(travail);
      ui::MsgBox(message);
      return;
    }
    // Each old image is destroyed just before its handle is replaced, so the job never goes on
    // naming a freed image.
    IO_DestroyImage(job.ImageFormatee);
    job.ImageFormatee = formatee;
    IO_DestroyImage(job.ImageTravail);
    job.ImageTravail = travail;
    if (!f->showWorkingImage()) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  }
  // Once restored, the undo copy is destroyed, so a later removal finds none and restores nothing.
  IO_DestroyImage(job.ImageAvantRetouche);
  ui::MsgBox(QStringLiteral("Filtres supprimés !"));
}

void mnuRecadrer_Click() {
  // The width must be at least 640 and the height at least 481: 640 x 480 is refused, 640 x 481
  // opens the crop window.
  if (job.Largeur < 640 || job.Hauteur < 481) {
    ui::MsgBox(QStringLiteral("Vous ne pouvez pas recadrer cette image : <= %1 x %2").arg(640).arg(480), ui::vbExclamation);
    return;
  }
  frmRecadrage::instance()->Show();
}

void Toolbar2_Recadrer(frmFichierPhoto* f) {
  f->lblTickCount->clear();
  mnuRecadrer_Click();
}

void connectMenus(frmFichierPhoto* f) {
  // f is both the connection context and the only capture, so each connection ends when the main
  // window is destroyed.
  QObject::connect(f->mnuRecadrer, &QAction::triggered, f, [] { mnuRecadrer_Click(); });
  QObject::connect(f->mnuFiltres2, &QAction::triggered, f, [] { mnuFiltres2_Click(); });
  QObject::connect(f->mnuAnnulerFiltres, &QAction::triggered, f, [f] { mnuAnnulerFiltres_Click(f); });
}

}  // namespace retouchcommands
