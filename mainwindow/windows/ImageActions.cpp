/*
 * Carries out the main window's image operations on the shared job state: resampling the working
 * image to the output format, quarter and half turns, and importing a picture from the clipboard.
 * Each routine works on the global job and on the window passed in, which shows the working image
 * and lays itself out afterwards. Image-kit failures are reported with the kit's last error text.
 * A successful automatic resize moves the job to step 2 and redraws the step display.
 */
#include "platform/widgets/BusyCursor.h"
#include "mainwindow/windows/ImageActions.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryFile>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "mainwindow/OutputSizing.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace imageactions {
namespace {
void kitError() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

void showWorkingImage(frmFichierPhoto* f) {
  if (!f->showWorkingImage()) kitError();
}
}  // namespace

bool CalculRedim(frmFichierPhoto* f, int16_t methode) {
  // Either crop dimension being non-zero selects the crop as the source; with both at 0 the
  // original size and ratio are used.
  const bool cropped = job.LargeurRecadrer != 0 || job.HauteurRecadrer != 0;
  const int ws = cropped ? job.LargeurRecadrer : job.LargeurOrigine;
  const int hs = cropped ? job.HauteurRecadrer : job.HauteurOrigine;
  const float ratio = cropped ? job.CadrageRecadrer : job.CadrageOrigine;
  const QSize target = sizing::resizeTarget(ws, hs, ratio, job.LargeurSortie, job.HauteurSortie, job.CadrageSortie);
  if (!Effect_Resize(job.ImageTravail, target.width(), target.height(), methode)) {
    kitError();
    return false;
  }
  showWorkingImage(f);
  int w = 0, h = 0;
  Info_ALL(job.ImageTravail, w, h);
  job.Largeur = w;
  job.Hauteur = h;
  // The ratio is width over height, e.g. 1600x1200 gives 1.333; a height of 0 gives 0 instead of
  // dividing by zero.
  job.Cadrage = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  if (IO_Copy(job.ImageTravail, job.ImageFormatee)) {
    job.LargeurFormatee = job.Largeur;
    job.HauteurFormatee = job.Hauteur;
    job.CadrageFormatee = job.Cadrage;
    return true;
  }
  kitError();
  return false;
}

void mnuRedimAuto_Click(frmFichierPhoto* f) {
  QElapsedTimer chrono;
  chrono.start();
  f->lblTickCount->clear();
  if (f->imaOrigine->hasPicture()) {
    // A method of 0 opens the resampling chooser instead of resizing here.
    if (num::val(job.MethodeRedim) == 0) {
      frmChooseRessampl::instance()->Show();
    } else {
      bool done = false;
      {
        // The inner block ends the busy cursor before the step display is redrawn.
        BusyCursor busy;
        done = CalculRedim(f, 3);
        f->layoutWindow();
      }
      if (done) {
        job.EtapeTravail = 2;
        AfficherEtape();
      }
    }
  }
  // The elapsed time is shown even when no picture was loaded or the chooser was opened.
  f->lblTickCount->setText(QStringLiteral("redim = %1 ms").arg(chrono.elapsed()));
}

void PivoterImage(frmFichierPhoto* f, int16_t angle) {
  BusyCursor busy;
  // The picture is hidden while the kit turns the image, and shown again if the turn fails.
  f->imaOrigine->hide();
  if (!Effect_Rotate90(job.ImageTravail, angle)) {
    kitError();
    f->imaOrigine->show();
    return;
  }
  if (!f->showWorkingImage()) {
    kitError();
    return;
  }
  int w = 0, h = 0;
  // Sizes change only when the kit reports them; the original size and the current size both take
  // the turned size.
  if (Info_ALL(job.ImageTravail, w, h)) {
    job.LargeurOrigine = job.Largeur = w;
    job.HauteurOrigine = job.Hauteur = h;
    job.CadrageOrigine = job.Cadrage = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  }
  // A crop turns with the photo, or the resize would squash it.
  if (angle % 180 != 0 && (job.LargeurRecadrer != 0 || job.HauteurRecadrer != 0)) {
    // Only a quarter turn (90 or 270, where angle % 180 is 90) swaps the crop: 800x600 with ratio
    // 1.333 becomes 600x800 with 0.75, while 180 leaves it alone.
    std::swap(job.LargeurRecadrer, job.HauteurRecadrer);
    job.CadrageRecadrer = job.CadrageRecadrer != 0 ? 1.0f / job.CadrageRecadrer : 0.0f;
  }
  f->layoutWindow();
  f->imaOrigine->show();
  // True when LargeurInitiale equals the height after the turn, e.g. 4000 against a 3000x4000
  // result.
  job.ImagePivotee = job.LargeurInitiale == job.HauteurOrigine;
}

void mnuChargerClipBoard_Click(frmFichierPhoto* f) {
  try {
    // The working folder is checked first because the pasted picture is written there.
    if (!FolderExists(job.RepTravail)) {
      ui::MsgBox(QStringLiteral("Vous devez avoir configuré un dossier de travail valide !\r\n( cf menu Outils/Options/Dossiers )"),
                 ui::vbExclamation, QStringLiteral("Dossier de travail innexistant"));
      return;
    }
    ImageHandle pasted = nullptr;
    if (!Clipboard_Get(pasted)) {
      ui::MsgBox(QStringLiteral("Votre presse papier semble vide\r\nou ne contient pas un format image ..."),
                 ui::vbExclamation, QStringLiteral("Erreur presse-papier"));
      return;
    }
    ui::MsgBox(QStringLiteral("Infos image du presse-papier:\r\nAttention vous ne pourrez récupérer\r\naucune information "
                              "dans cette image !\r\n(Exif et Métadonnées)"),
               ui::vbInformation, QStringLiteral("Presse-papier OK"));
    // A file of its own: the outside editors' temp.jpg may be in use.
    QTemporaryFile file(job.RepTravail + QStringLiteral("/presse-papier-XXXXXX.bmp"));
    // Opening creates the file so its unique name is reserved; the pasted image is destroyed on
    // every return after it was obtained.
    if (!file.open()) {
      IO_DestroyImage(pasted);
      ui::MsgBox(QStringLiteral("Error - ") + file.errorString());
      return;
    }
    const QString path = file.fileName();
    file.close();
    if (!IO_SaveImage(pasted, path, imageformat::BMP, 0, true)) {
      IO_DestroyImage(pasted);
      kitError();
      return;
    }
    BusyCursor busy;
    IO_DestroyImage(pasted);
    const bool loaded = f->ChargerImage(path);
    QFile::remove(path);
    if (loaded) f->ControleImage();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("mnuChargerClipBoard_Click"), QStringLiteral("frmFichierPhoto")));
  }
}

void connectMenus(frmFichierPhoto* f) {
  QObject::connect(f->mnuRedimAuto, &QAction::triggered, f, [f] { mnuRedimAuto_Click(f); });
  QObject::connect(f->mnuRot90G, &QAction::triggered, f, [f] { PivoterImage(f, 90); });
  QObject::connect(f->mnuRot90D, &QAction::triggered, f, [f] { PivoterImage(f, 270); });
  QObject::connect(f->mnuRot180, &QAction::triggered, f, [f] { PivoterImage(f, 180); });
  QObject::connect(f->mnuChargerClipBoard, &QAction::triggered, f, [f] { mnuChargerClipBoard_Click(f); });
}

}  // namespace imageactions
