// The acquisition menu of the main window over SANE's test backend.
#include <FreeImage.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include "core/JobState.h"
#include "mainwindow/windows/AcquisitionMenu.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/platform/SaneTestConfig.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WindowTestSupport.h"

class AcquisitionMenu : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    previousCwd_ = QDir::currentPath();
    sanetest::useConfig({"test"});
    acquisition::setSelectedSource({});
    job.RepTravail = testenv::home() + "/travail";
    job.RacineDisque = testenv::home() + "/";
    QDir().mkpath(job.RepTravail);
    frmFichierPhoto::instance()->Show();
    QCoreApplication::processEvents();  // whatever earlier work left queued
    ui().clearCalls();
  }
  void TearDown() override {
    WindowTest::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(previousCwd_);
  }
  QString workFile() { return path("twain_temp.jpg"); }
  QString previousCwd_;
};

TEST_F(AcquisitionMenu, TheSourceDialogListsTheTestDevices) {
  ui().push("test:1");
  mnuSelectSrcTwain_Click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].buttons.contains("test:0"));
  EXPECT_EQ(acquisition::selectedSource(), "test:1");
}

TEST_F(AcquisitionMenu, DirectAcquisitionOpensTheScanAsThePhoto) {
  testenv::writeFile(workFile(), "stale");
  mnuAcquireTwain_Click();
  // The check of the opened image ran: the scan is narrower than the output format.
  EXPECT_EQ(ui().messageTexts(),
            QStringList({"Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"}));
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.PathOrigine, workFile());
  EXPECT_EQ(Info_Width(job.ImageTravail), 157);  // 80 mm at 50 dpi
  const QByteArray work = testenv::readFile(workFile());
  EXPECT_TRUE(work.startsWith("\xFF\xD8"));
  // The work file says the scan's resolution (JFIF: dots per inch, across then down), and
  // so does the photo read back from it.
  ASSERT_EQ(work.mid(2, 9), QByteArray("\xFF\xE0\x00\x10JFIF\x00", 9));
  EXPECT_EQ(work.mid(13, 5).toHex(), "0100320032");  // inches, 50, 50
  EXPECT_EQ(FreeImage_GetDotsPerMeterX(job.ImageTravail), 1969u);
  EXPECT_EQ(FreeImage_GetDotsPerMeterY(job.ImageTravail), 1969u);
  OV_SKIP_WITHOUT("/usr/bin/identify");
  EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", workFile()}).trimmed(),
            QByteArray("100"));
}

TEST_F(AcquisitionMenu, AcquisitionToAFileWritesTheChosenFile) {
  const QString target = job.RepTravail + "/scan.jpg";
  ui().push("path:" + target);
  mnuAcquireFileTwain_Click();
  ASSERT_EQ(ui().calls().size(), 2u);
  EXPECT_EQ(ui().calls()[0].kind, "save");
  EXPECT_TRUE(ui().calls()[0].text.contains(job.RepTravail));  // starts in the working folder
  EXPECT_EQ(ui().messageTexts(), QStringList({"Ok, image correctement sauvegardée"}));
  EXPECT_TRUE(testenv::readFile(target).startsWith("\xFF\xD8"));
  EXPECT_EQ(QDir::currentPath(), job.RepTravail);
  EXPECT_EQ(job.EtapeTravail, 0);  // the file is not opened
  EXPECT_TRUE(frmFichierPhoto::instance()->isVisible());
}

TEST_F(AcquisitionMenu, WithoutADeviceBothActionsEndAsCancelled) {
  sanetest::useConfig({});
  testenv::writeFile(workFile(), "stale");
  mnuAcquireTwain_Click();
  EXPECT_EQ(ui().messageTexts(), QStringList({"Opération annulée ..."}));
  EXPECT_FALSE(testenv::exists(workFile()));
  EXPECT_EQ(job.EtapeTravail, 0);

  ui().clearCalls();
  mnuAcquireFileTwain_Click();
  EXPECT_EQ(ui().messageTexts(), QStringList({"Opération annulée ..."}));
  EXPECT_EQ(ui().calls().size(), 1u);  // no save dialog
  EXPECT_TRUE(frmFichierPhoto::instance()->isVisible());
}

TEST_F(AcquisitionMenu, ACancelledSaveDialogIsACancel) {
  mnuAcquireFileTwain_Click();  // no answer: the dialog is cancelled
  EXPECT_EQ(ui().messageTexts(), QStringList({"Opération annulée ..."}));
  EXPECT_TRUE(QDir(job.RepTravail).entryList(QDir::Files).isEmpty());
}

TEST_F(AcquisitionMenu, TheProgressBoxOfASlowScanCancelsIt) {
  // The device waits 200 ms after each 64 KiB it hands over: a 300 dpi scan takes seconds
  // however fast the machine, unless the box cancels it.
  sanetest::useConfig({"test"}, {"read-limit true", "read-limit-size 1", "read-delay true",
                                 "read-delay-duration 200000", "resolution 300.0"});
  bool sawBox = false;
  std::function<void()> poll;
  poll = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QProgressDialog*>(w);
      if (box && box->isVisible()) {
        sawBox = box->labelText() == "Acquisition en cours ..." && box->isModal();
        box->cancel();
        return;
      }
    }
    QTimer::singleShot(50, poll);
  };
  QTimer::singleShot(50, poll);
  mnuAcquireTwain_Click();
  EXPECT_TRUE(sawBox);
  EXPECT_EQ(ui().messageTexts(), QStringList({"Opération annulée ..."}));
  EXPECT_FALSE(testenv::exists(workFile()));
  EXPECT_EQ(job.EtapeTravail, 0);
}

TEST_F(AcquisitionMenu, TheMainWindowsMenuRunsTheActionsAndItsCloseRemovesTheWorkFile) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  EXPECT_TRUE(f->mnuAcquireTwain->isVisible());
  ui().push("test:1");
  f->mnuSelectSrcTwain->trigger();
  EXPECT_EQ(acquisition::selectedSource(), "test:1");
  f->mnuAcquireTwain->trigger();
  EXPECT_EQ(job.PathOrigine, workFile());
  ASSERT_TRUE(testenv::exists(workFile()));
  ui().push("Yes");
  forms::unload<frmFichierPhoto>();
  EXPECT_FALSE(testenv::exists(workFile()));
}
