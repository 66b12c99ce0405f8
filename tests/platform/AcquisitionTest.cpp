// Acquisition through SANE's test backend: sources, scans of every sample layout, cancel,
// no device, files.
#include <FreeImage.h>

#include <QDir>
#include <QFile>

#include "platform/Acquisition.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/platform/SaneTestConfig.h"
#include "tests/support/TestSupport.h"

using namespace acquisition;

class Acquire : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    setSelectedSource({});
    setSourceChooser({});
    setProgressHandler({});
    sanetest::useConfig({"test"});
  }
  void TearDown() override {
    setProgressHandler({});
    Fresh::TearDown();
  }
  void options(const QStringList& testOptions) {
    sanetest::useConfig({"test"}, testOptions);
  }
};

TEST_F(Acquire, TheTestBackendsDevicesAreListedAndOfferedInTheSourceDialog) {
  QString error;
  const auto list = devices(&error);
  ASSERT_GE(list.size(), 2u) << error.toStdString();
  EXPECT_EQ(list[0].name, "test:0");
  EXPECT_EQ(list[1].name, "test:1");
  EXPECT_TRUE(list[0].label().startsWith("test:0  (Noname"));

  ui().push("test:1");
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kOk);
  EXPECT_EQ(selectedSource(), "test:1");
  ASSERT_EQ(ui().calls().size(), 1u);
  const ui::Call& call = ui().calls()[0];
  EXPECT_TRUE(call.buttons.contains("test:0"));
  EXPECT_TRUE(call.buttons.contains("test:1"));
  EXPECT_EQ(call.buttons.last(), "Annuler");
  EXPECT_TRUE(call.text.contains("test:0  (Noname frontend-tester virtual device)"));

  // The dialog offers the current source first; a cancel keeps it.
  ui().clearCalls();
  ui().push("Annuler");
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kCancelled);
  EXPECT_EQ(ui().calls()[0].defaultButton, "test:1");
  EXPECT_EQ(selectedSource(), "test:1");
}

TEST_F(Acquire, AnEmptyDeviceListEndsEveryCallWithoutAnImageOrAFile) {
  sanetest::useConfig({});
  EXPECT_TRUE(devices().empty());
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kNoDevice);
  ASSERT_EQ(ui().messageTexts().size(), 1);  // the source dialog says there is none
  ui().clearCalls();

  ImageHandle image = nullptr;
  EXPECT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kNoDevice);
  EXPECT_EQ(image, nullptr);
  ui().push("path:" + path("never.jpg"));
  EXPECT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kNoDevice);
  EXPECT_TRUE(ui().calls().empty());  // the caller reports it; no save dialog either
  EXPECT_FALSE(testenv::exists(path("never.jpg")));
}

TEST_F(Acquire, AChosenSourceThatIsGoneIsNoDevice) {
  setSelectedSource("test:99");
  ImageHandle image = nullptr;
  EXPECT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kNoDevice);
  EXPECT_EQ(image, nullptr);
}

struct ScanCase {
  const char* name;
  QStringList options;
  unsigned bpp;
  OleColor topLeft;  // -1: not checked
  bool colourful;
};

class AcquireLayouts : public Acquire, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(AcquireLayouts, EverySampleLayoutBecomesAnImageOfTheScannedSize) {
  const ScanCase& c = GetParam();
  QStringList opts = c.options;
  opts << "resolution 25.0";
  options(opts);
  ImageHandle image = nullptr;
  ASSERT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kOk) << ui().messageTexts().join("|").toStdString();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(image), c.bpp);
  // 80 x 100 mm at 25 dpi; a hand scanner decides its own length.
  const bool hand = c.options.contains("hand-scanner true");
  if (!hand) {
    EXPECT_EQ(Info_Width(image), 78);
    EXPECT_EQ(Info_Height(image), 98);
  }
  EXPECT_GT(Info_Height(image), 0);
  if (c.topLeft != -1) {
    EXPECT_EQ(kittest::pixel(image, 0, 0), c.topLeft);
    EXPECT_EQ(kittest::pixel(image, Info_Width(image) - 1, Info_Height(image) - 1), c.topLeft);
  }
  if (c.colourful) {
    bool sawColour = false;
    for (int y = 0; y < Info_Height(image) && !sawColour; y += 3)
      for (int x = 0; x < Info_Width(image) && !sawColour; x += 3) {
        const OleColor p = kittest::pixel(image, x, y);
        sawColour = (p & 0xFF) != ((p >> 8) & 0xFF) || (p & 0xFF) != ((p >> 16) & 0xFF);
      }
    EXPECT_TRUE(sawColour);
  }
  EXPECT_TRUE(ui().calls().empty());
  IO_DestroyImage(image);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AcquireLayouts,
    ::testing::Values(
        ScanCase{"GreyBlack", {"mode Gray", "depth 8", "test-picture \"Solid black\""}, 8, 0, false},
        ScanCase{"GreyWhite16", {"mode Gray", "depth 16", "test-picture \"Solid white\""}, 8, 0xFFFFFF, false},
        // Lineart marks black with a set bit.
        ScanCase{"LineartBlack", {"mode Gray", "depth 1", "test-picture \"Solid black\""}, 8, 0, false},
        ScanCase{"LineartWhite", {"mode Gray", "depth 1", "test-picture \"Solid white\""}, 8, 0xFFFFFF, false},
        ScanCase{"Colour8", {"mode Color", "depth 8", "test-picture \"Color pattern\""}, 24, -1, true},
        ScanCase{"Colour16", {"mode Color", "depth 16", "test-picture \"Color pattern\""}, 24, -1, true},
        ScanCase{"ColourWhite1", {"mode Color", "depth 1", "test-picture \"Solid white\""}, 24, 0xFFFFFF, false},
        ScanCase{"ThreePass", {"mode Color", "depth 8", "three-pass true", "test-picture \"Color pattern\""}, 24, -1, true},
        ScanCase{"HandScanner", {"mode Gray", "depth 8", "hand-scanner true", "test-picture \"Solid white\""}, 8, 0xFFFFFF, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Acquire, TheProgressHandlerSeesTheScanAndCanCancelIt) {
  // One byte a read of a 300 dpi scan: the scan outlasts the first progress tick.
  options({"read-limit true", "read-limit-size 1", "resolution 300.0"});
  int begins = 0, updates = 0, ends = 0;
  QString text;
  int busyCall = -1;
  setProgressHandler({[&](QObject*, const QString& t) {
                        ++begins;
                        text = t;
                      },
                      [&](int) {
                        ++updates;
                        // A second acquisition meanwhile is refused at once.
                        ImageHandle other = nullptr;
                        busyCall = TWAIN_AcquireToImage(nullptr, 0, other);
                        return false;
                      },
                      [&] { ++ends; }});
  ImageHandle image = nullptr;
  EXPECT_TRUE(!busy());
  EXPECT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kCancelled);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(begins, 1);
  EXPECT_GE(updates, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(text, "Acquisition en cours ...");
  EXPECT_EQ(busyCall, kBusy);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(ui().calls().empty());  // a cancel is the caller's to report
}

TEST_F(Acquire, ADeviceFailureIsReportedOnceAndLeavesNoImage) {
  options({"read-status-code \"SANE_STATUS_IO_ERROR\"", "enable-test-options true"});
  ImageHandle image = nullptr;
  EXPECT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kFailed);
  EXPECT_EQ(image, nullptr);
  const QStringList msgs = ui().messageTexts();
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_TRUE(msgs[0].startsWith("Error - test:0: ")) << msgs[0].toStdString();
}

TEST_F(Acquire, AcquisitionToAFileAsksTheNameAfterTheScanAndWritesByExtension) {
  options({"mode Color", "test-picture \"Color pattern\""});
  QDir::setCurrent(testenv::home());
  ui().push("path:" + path("scan.png"));
  ASSERT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kOk);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, "save");
  EXPECT_TRUE(testenv::readFile(path("scan.png")).startsWith("\x89PNG"));

  ui().push("path:" + path("scan.jpg"));
  ASSERT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kOk);
  const QByteArray jpg = testenv::readFile(path("scan.jpg"));
  EXPECT_TRUE(jpg.startsWith("\xFF\xD8"));
  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("scan.jpg"), back));
  EXPECT_EQ(Info_Width(back), 157);  // 80 mm at the configured 50 dpi
  IO_DestroyImage(back);

  // A given name is written without a dialog.
  ui().clearCalls();
  ASSERT_EQ(TWAIN_AcquireToFilename(nullptr, path("named.bmp")), kOk);
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_TRUE(testenv::readFile(path("named.bmp")).startsWith("BM"));

  OV_SKIP_WITHOUT("/usr/bin/identify");
  EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", path("scan.jpg")}).trimmed(),
            QByteArray("100"));
}

TEST_F(Acquire, ACancelledOrFailedSaveWritesNothing) {
  // No answer: the save dialog is cancelled.
  EXPECT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kCancelled);
  EXPECT_TRUE(QDir(testenv::programFolder()).entryList(QDir::Files).isEmpty());

  ui().clearCalls();
  ui().push("path:" + path("missing/folder/scan.jpg"));
  EXPECT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kFailed);
  const QStringList msgs = ui().messageTexts();
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_TRUE(msgs[0].startsWith("Error - "));
  EXPECT_FALSE(testenv::exists(path("missing/folder/scan.jpg")));
}

TEST_F(Acquire, TheVersionIsSanesOwn) {
  const QString text = versionText();
  ASSERT_FALSE(text.isEmpty());
  const QStringList parts = text.split('.');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(TWAIN_EasyVersion(), parts[0].toInt() * 100 + parts[1].toInt());
  EXPECT_GE(TWAIN_EasyVersion(), 100);
}
