#include "mainwindow/windows/AcquisitionMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/ProgressBox.h"
#include "platform/widgets/WindowSystem.h"

namespace {

const QString kCancelled = QStringLiteral("Opération annulée ...");

// While the device works the window stays drawn and a progress box offers to cancel;
// it is modal so that nothing else starts meanwhile.
void useProgressBox() {
  static QPointer<ProgressBox> box;
  acquisition::setProgressHandler(
      {[](QObject* owner, const QString& text) {
         delete box;
         box = new ProgressBox(text, qobject_cast<QWidget*>(owner), 400);
         box->setWindowTitle(ui::programTitle());
       },
       [](int percent) {
         if (!box) return true;
         if (box->cancelAsked()) return false;
         box->setPercent(percent);
         return true;
       },
       [] {
         if (!box) return;
         const QRect area = box->isVisible() ? box->frameGeometry() : QRect();
         delete box;
         // Off the screen before what follows: the work after a scan holds the program for
         // seconds, and the box's last picture would stay there meanwhile.
         windowsystem::waitUntilRedrawn(area);
       }});
}

QString workFile() { return paths::inProgramFolder(QStringLiteral("twain_temp.jpg")); }

// The photo of the job is the last scan's work file: only a new scan may replace it.
bool jobWorksOn(const QString& file) {
  const QString canonical = QFileInfo(file).canonicalFilePath();
  return !canonical.isEmpty() && !job.PathOrigine.isEmpty() &&
         QFileInfo(job.PathOrigine).canonicalFilePath() == canonical;
}

// No work file is kept that the job does not work on.
void removeUnusedWorkFile(const QString& file) {
  if (FileExists(file) && !jobWorksOn(file)) QFile::remove(file);
}

}  // namespace

void mnuSelectSrcTwain_Click() {
  useProgressBox();
  TWAIN_SelectImageSource(frmFichierPhoto::instance());
}

void mnuAcquireTwain_Click() {
  frmFichierPhoto* main = frmFichierPhoto::instance();
  useProgressBox();
  ImageHandle image = nullptr;
  const QString file = workFile();
  try {
    removeUnusedWorkFile(file);
    TWAIN_AcquireToImage(main, 0, image);
    if (!image) {
      ui::MsgBox(kCancelled);
    } else {
      // Writing the work file and reading it back take seconds for a large scan. The new
      // scan takes the place of the old one whole, or not at all.
      BusyCursor busy;
      if (!IO_SaveImage(image, file, imageformat::JPEG, 100, true)) {
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      } else {
        IO_DestroyImage(image);
        if (FileExists(file) && main->ChargerImage(file)) {
          main->ControleImage();
          return;
        }
      }
    }
  } catch (const AppError&) {
    // Any failure ends as a cancel: no new image.
  }
  // The job goes on as it was, from its own file even when that is an earlier scan's.
  IO_DestroyImage(image);
  removeUnusedWorkFile(file);
  main->Show();
}

void mnuAcquireFileTwain_Click() {
  frmFichierPhoto* main = frmFichierPhoto::instance();
  useProgressBox();
  int result = -1;
  try {
    QDir::setCurrent(FolderExists(job.RepTravail) ? job.RepTravail : job.RacineDisque);
    result = TWAIN_AcquireToFilename(main, QString());
  } catch (const AppError&) {
    result = -1;
  }
  if (result == 0) {
    ui::MsgBox(QStringLiteral("Ok, image correctement sauvegardée"));
    main->Show();
  } else {
    main->Show();
    ui::MsgBox(kCancelled);
  }
}
