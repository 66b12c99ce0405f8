#include "mainwindow/windows/AcquisitionMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    if (FileExists(file)) QFile::remove(file);
    TWAIN_AcquireToImage(main, 0, image);
    if (!image) {
      ui::MsgBox(kCancelled);
    } else {
      // Writing the work file and reading it back take seconds for a large scan.
      BusyCursor busy;
      if (!IO_SaveImage(image, file, imageformat::JPEG, 100, true)) {
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      } else {
        IO_DestroyImage(image);
        if (FileExists(file) && main->ChargerImage(file)) main->ControleImage();
        return;
      }
    }
  } catch (const AppError&) {
    // Any failure ends as a cancel: no image, no work file.
  }
  IO_DestroyImage(image);
  if (FileExists(file)) QFile::remove(file);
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
