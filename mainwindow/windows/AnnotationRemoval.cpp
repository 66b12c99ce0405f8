#include "mainwindow/windows/AnnotationRemoval.h"

#include <QAction>

#include "core/JobState.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"

namespace annotationremoval {
namespace {

bool nommeeParLeTravail(ImageHandle h) {
  return h == job.ImageTravail || h == job.ImageFormatee || h == job.ImageAvantRetouche ||
         h == job.ImageFiltreTravail || h == job.ImageAffichageReduit;
}

}  // namespace

void mnuAnnulerAnnotation_Click(frmFichierPhoto* f) {
  try {
    if (ui::MsgBox(QStringLiteral("Voulez vous supprimer toutes les annotations ?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                   QStringLiteral("Supprimer les annotations")) != ui::vbYes)
      return;
    BusyCursor busy;
    // Without the copy taken before the escutelle there is nothing to build from: the
    // composer would lay a second escutelle over the annotated image.
    ImageHandle avant = nullptr;
    if (!IO_Copy(job.ImageAvantRetouche, avant)) {
      busy.release();
      ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      return;
    }
    ImageHandle annotee = job.ImageFormatee;
    ImageHandle travail = job.ImageTravail;
    job.ImageFormatee = avant;

    // The composer opens on its last composition and builds the final image again.
    frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
    if (forms::isLoaded<frmAjouterEscutelle>()) {
      c->Show();
      c->cmdDessiner->DoClick();
      c->cmdSuite->DoClick();
    }
    forms::unload<frmAjouterEscutelle>();

    if (job.ImageTravail == travail) {
      // Not built (the composer said why): the annotated image and its menu item stay.
      if (job.ImageFormatee == avant) {
        job.ImageFormatee = annotee;
        IO_DestroyImage(avant);
      }
      f->Show();
      return;
    }
    if (!nommeeParLeTravail(annotee)) IO_DestroyImage(annotee);
    f->setMenuItem(f->mnuAnnulerAnnotation, false);
    job.Annotations = false;
    f->cmdLargeur->DoClick();
  } catch (const AppError& e) {
    QApplication::restoreOverrideCursor();
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("mnuAnnulerAnnotation_Click"),
                                  QStringLiteral("frmFichierPhoto")));
  }
}

void connectMenus(frmFichierPhoto* f) {
  QObject::connect(f->mnuAnnulerAnnotation, &QAction::triggered, f, [f] { mnuAnnulerAnnotation_Click(f); });
}

}  // namespace annotationremoval
