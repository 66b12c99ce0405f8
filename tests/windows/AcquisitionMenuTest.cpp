// The acquisition menu of the main window over SANE's test backend.
#include <FreeImage.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/JobState.h"
#include "mainwindow/windows/AcquisitionMenu.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/ProgressBox.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/platform/SaneTestConfig.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/CancelledBoxWatch.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Clicks "Annuler" in the progress box as soon as it shows, then watches the box at every
// turn of the events until it goes.
class CancelAtTheBox : public CancelledBoxWatch {
 public:
  CancelAtTheBox() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    timer_.start();
  }
  bool clicked() const { return clicked_; }
  QString shownBefore() const { return before_; }  // the box's text before the click

 private:
  void look() {
    if (!clicked_) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<ProgressBox*>(w); box && box->isVisible()) {
          before_ = box->label->text();
          follow(box);
          QTest::mouseClick(box->cancelButton, Qt::LeftButton);
          clicked_ = true;
          break;
        }
      if (!clicked_) return;
    }
    if (!box()) timer_.stop();
    check();
  }

  QTimer timer_;
  QString before_;
  bool clicked_ = false;
};

}  // namespace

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
  // The device waits 200 ms after each 64 KiB it hands over: a 300 dpi scan takes seconds
  // however fast the machine, unless it is cancelled.
  const QStringList kSlowScan{"read-limit true", "read-limit-size 1", "read-delay true",
                              "read-delay-duration 200000", "resolution 300.0"};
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
  sanetest::useConfig({"test"}, kSlowScan);
  CancelAtTheBox cancel;
  mnuAcquireTwain_Click();
  ASSERT_TRUE(cancel.clicked());
  EXPECT_EQ(cancel.shownBefore(), "Acquisition en cours ...");
  EXPECT_EQ(cancel.faults(), "");
  EXPECT_EQ(ui().messageTexts(), QStringList({"Opération annulée ..."}));
  EXPECT_FALSE(testenv::exists(workFile()));
  EXPECT_EQ(job.EtapeTravail, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A device that never lets go after the cancel: the scan ends seconds later, when its
// helper is killed; the listing likewise. From the click to the end the box stays, says
// the cancel is under way and no longer offers it.
TEST_F(AcquisitionMenu, AfterTheClickOnAnnulerTheBoxStaysSayingTheCancelIsUnderWayUntilTheEnd) {
  sanetest::FaultyBackend faulty;
  sanetest::useConfig({"faulty"});
  struct Case {
    const char* what;
    std::function<void()> run;
    QString text;
    QStringList messages;
  };
  const Case cases[] = {
      {"scan", [] { mnuAcquireTwain_Click(); }, "Acquisition en cours ...", {"Opération annulée ..."}},
      {"listing",
       [] {
         qputenv("OSTRAVEL_FAULTY_SANE", "stall-listing");
         mnuSelectSrcTwain_Click();
         qunsetenv("OSTRAVEL_FAULTY_SANE");
       },
       "Recherche des sources d'acquisition ...",
       {}},
  };
  acquisition::setSelectedSource("faulty:stall");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().clearCalls();
    CancelAtTheBox cancel;
    c.run();
    ASSERT_TRUE(cancel.clicked());
    EXPECT_EQ(cancel.shownBefore(), c.text);
    EXPECT_GT(cancel.looks(), 0);
    EXPECT_EQ(cancel.faults(), "");
    EXPECT_EQ(ui().messageTexts(), c.messages);
    EXPECT_FALSE(acquisition::busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(acquisition::selectedSource(), "faulty:stall");
}

// While the job works on the last scan's file, a scan that fails or is cancelled leaves
// that file as it is and the job goes on from it; a scan that succeeds replaces it.
TEST_F(AcquisitionMenu, AFailedOrCancelledScanLeavesTheOpenScansFileForTheJobToGoOnFrom) {
  mnuAcquireTwain_Click();  // 50 dpi: 157 x 196
  ASSERT_EQ(job.PathOrigine, workFile());
  const QByteArray scanned = testenv::readFile(workFile());
  const ImageHandle shown = job.ImageTravail;

  struct Attempt {
    const char* what;
    QStringList options;
    bool cancel;
    QStringList messages;
  };
  const Attempt attempts[] = {
      {"failing", {"read-status-code \"SANE_STATUS_IO_ERROR\"", "enable-test-options true"}, false,
       {"Error - test:0: Error during device I/O", "Opération annulée ..."}},
      {"cancelled", kSlowScan, true, {"Opération annulée ..."}},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    sanetest::useConfig({"test"}, a.options);
    ui().clearCalls();
    std::optional<CancelAtTheBox> cancel;
    if (a.cancel) cancel.emplace();
    mnuAcquireTwain_Click();
    EXPECT_EQ(cancel && cancel->clicked(), a.cancel);
    EXPECT_EQ(ui().messageTexts(), a.messages);
    EXPECT_EQ(testenv::readFile(workFile()), scanned);
    EXPECT_EQ(job.PathOrigine, workFile());
    EXPECT_EQ(job.ImageTravail, shown);
    EXPECT_EQ(job.EtapeTravail, 1);
  }

  // "Réinitialiser" reloads the scan from its file.
  ui().clearCalls();
  job.MethodeRedim = "0";
  frmFichierPhoto::instance()->mnuRedimAuto->trigger();
  ASSERT_TRUE(forms::isLoaded<frmChooseRessampl>());
  frmChooseRessampl* d = frmChooseRessampl::instance();
  d->cmdReinit->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList());
  EXPECT_NE(job.ImageTravail, shown);
  EXPECT_EQ(Info_Width(job.ImageTravail), 157);
  EXPECT_EQ(Info_Height(job.ImageTravail), 196);
  EXPECT_EQ(job.PathOrigine, workFile());
  EXPECT_EQ(job.EtapeTravail, 1);
  d->cmdSortir->DoClick();

  // A scan after them replaces it.
  sanetest::useConfig({"test"}, {"resolution 75.0"});
  mnuAcquireTwain_Click();
  EXPECT_EQ(job.PathOrigine, workFile());
  EXPECT_EQ(Info_Width(job.ImageTravail), 236);  // 80 mm at 75 dpi
  const QByteArray rescanned = testenv::readFile(workFile());
  EXPECT_NE(rescanned, scanned);
  EXPECT_EQ(rescanned.mid(13, 5).toHex(), "01004b004b");  // JFIF: inches, 75, 75

  // With a photo open, the scan's file is a leftover: a failing scan removes it, and the
  // photo stays.
  const QString photo = testimages::jpeg(testenv::home() + "/photo.jpg", 640, 480);
  ASSERT_TRUE(frmFichierPhoto::instance()->ChargerImage(photo));
  ASSERT_TRUE(testenv::exists(workFile()));
  sanetest::useConfig({"test"}, attempts[0].options);
  ui().clearCalls();
  mnuAcquireTwain_Click();
  EXPECT_EQ(ui().messageTexts(), attempts[0].messages);
  EXPECT_FALSE(testenv::exists(workFile()));
  EXPECT_EQ(job.PathOrigine, photo);
  EXPECT_EQ(Info_Width(job.ImageTravail), 640);
}

TEST_F(AcquisitionMenu, ANewScanThatCannotBeWrittenLeavesTheOpenScansFileWhole) {
  mnuAcquireTwain_Click();
  ASSERT_EQ(job.PathOrigine, workFile());
  const QByteArray scanned = testenv::readFile(workFile());
  const ImageHandle shown = job.ImageTravail;
  // The work file may not be written: the new scan cannot take its place.
  QFile::setPermissions(workFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  sanetest::useConfig({"test"}, {"resolution 75.0"});
  ui().clearCalls();
  mnuAcquireTwain_Click();
  const QStringList messages = ui().messageTexts();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Error - ") && messages[0].contains(workFile())) << messages[0].toStdString();
  EXPECT_EQ(testenv::readFile(workFile()), scanned);
  EXPECT_EQ(job.PathOrigine, workFile());
  EXPECT_EQ(job.ImageTravail, shown);
  EXPECT_EQ(QDir(testenv::programFolder()).entryList({".twain_temp*"}, QDir::Files | QDir::Hidden), QStringList());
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
