// Acquisition through SANE's test backend: sources, scans of every sample layout, cancel,
// no device, files.
#include <FreeImage.h>
#include <sane/sane.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#if defined(__SANITIZE_ADDRESS__)
// The memory checker's own count (its allocator interface, which GCC ships no header of).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/Acquisition.h"
#include "platform/ScanClient.h"
#include "platform/ScanImage.h"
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

TEST_F(Acquire, AScanOfALengthTheDeviceDoesNotTellComesWhole) {
  // A hand scanner's 2007 lines, more than the room made for a length not told.
  options({"hand-scanner true", "mode Gray", "resolution 300.0", "test-picture \"Solid white\""});
  ImageHandle image = nullptr;
  ASSERT_EQ(acquireImage(nullptr, "test:0", image), kOk);
  EXPECT_EQ(Info_Width(image), 1299);
  EXPECT_EQ(Info_Height(image), 2007);
  EXPECT_EQ(kittest::pixel(image, 1298, 2006), 0xFFFFFF);
  IO_DestroyImage(image);
}

namespace {

// A frame as the device sent it.
struct SentFrame {
  int format = -1, lastFrame = 0, bytesPerLine = 0, pixelsPerLine = 0, lines = 0, depth = 0;
  QByteArray bytes;
};

// The frames of one scan of `device`, as a plain SANE frontend of the tests' own (sane_dump)
// receives them.
std::vector<SentFrame> framesSentBy(const QString& device) {
  bool ok = false;
  const QByteArray out = kittest::run(QCoreApplication::applicationDirPath() + "/sane_dump", {device}, &ok);
  std::vector<SentFrame> frames;
  qsizetype at = 0;
  while (ok && at < out.size()) {
    const qsizetype end = out.indexOf('\n', at);
    const QList<QByteArray> f = out.mid(at, end - at).split(' ');
    if (end < 0 || f.size() != 7) return {};
    SentFrame frame{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt(), {}};
    frame.bytes = out.mid(end + 1, f[6].toLongLong());
    at = end + 1 + f[6].toLongLong();
    frames.push_back(frame);
  }
  return frames;
}

// The picture in frames, read as SANE's standard lays out its image data, row by row,
// each pixel an OleColor (red in the low byte). A line is bytes_per_line bytes, its pixels
// first. 8-bit samples are bytes and 16-bit ones host-order words (their high byte kept).
// One-bit samples fill a byte from its highest bit down: in grey a set bit is black, in
// colour a set bit is the channel at full; a colour line of one bit gives, for every
// eight pixels, a byte of red, then a byte of green, then a byte of blue.
std::vector<OleColor> readBySaneRules(const std::vector<SentFrame>& frames, int& width, int& height) {
  width = frames.at(0).pixelsPerLine;
  height = INT_MAX;
  for (const SentFrame& f : frames) {
    const int whole = int(f.bytes.size() / f.bytesPerLine);
    height = std::min(height, f.lines > 0 ? std::min(f.lines, whole) : whole);
  }
  std::vector<OleColor> picture(size_t(width) * size_t(height), 0);
  for (const SentFrame& f : frames) {
    const int channels = f.format == SANE_FRAME_RGB ? 3 : 1;
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const uchar*>(f.bytes.constData()) + qsizetype(y) * f.bytesPerLine;
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) {
          int value;
          if (f.depth == 1) {
            const uchar byte = line[(x / 8) * channels + c];
            const bool set = byte & (0x80 >> (x % 8));
            value = f.format == SANE_FRAME_GRAY ? (set ? 0 : 255) : (set ? 255 : 0);
          } else if (f.depth == 8) {
            value = line[x * channels + c];
          } else {
            quint16 word;
            std::memcpy(&word, line + 2 * (x * channels + c), 2);
            value = word >> 8;
          }
          OleColor& p = picture[size_t(y) * size_t(width) + size_t(x)];
          switch (f.format) {
            case SANE_FRAME_GRAY: p = value | value << 8 | value << 16; break;
            case SANE_FRAME_RGB: p |= value << (8 * c); break;
            default: p |= value << (8 * (f.format - SANE_FRAME_RED));  // a plane
          }
        }
    }
  }
  return picture;
}

// Pixels of `image` that differ from `expected`.
int pixelsDiffering(ImageHandle image, const std::vector<OleColor>& expected, int width) {
  int wrong = 0;
  for (int y = 0; y < int(Info_Height(image)); ++y)
    for (int x = 0; x < width; ++x) wrong += kittest::pixel(image, x, y) != expected[size_t(y) * size_t(width) + size_t(x)];
  return wrong;
}

bool hasColour(const std::vector<OleColor>& picture) {
  return std::any_of(picture.begin(), picture.end(), [](OleColor p) {
    return (p & 0xFF) != ((p >> 8) & 0xFF) || (p & 0xFF) != ((p >> 16) & 0xFF);
  });
}

}  // namespace

struct SentCase {
  const char* name;
  QStringList options;
  bool colourful;
  bool widthOffEight;  // the width is not a multiple of eight pixels
  bool bytesBeyond;    // a line has bytes beyond its pixels
};

class AcquireAsSent : public Acquire, public ::testing::WithParamInterface<SentCase> {};

// The test device's colour pattern in every layout it sends, against its bytes as a plain
// frontend receives them, read by the standard's rules here, not by the program's code.
TEST_P(AcquireAsSent, ThePictureIsTheDevicesBytesReadByTheStandardsRules) {
  const SentCase& c = GetParam();
  options(QStringList{"test-picture \"Color pattern\"", "resolution 75.0", "br_x 33.0", "br_y 21.0"} + c.options);
  const std::vector<SentFrame> sent = framesSentBy("test:0");
  ASSERT_FALSE(sent.empty()) << "sane_dump read no frame";
  int width = 0, height = 0;
  const std::vector<OleColor> expected = readBySaneRules(sent, width, height);
  ASSERT_GT(height, 0);
  EXPECT_EQ(hasColour(expected), c.colourful);
  EXPECT_EQ(width % 8 != 0, c.widthOffEight) << width;
  const SentFrame& f = sent[0];
  const int channels = f.format == SANE_FRAME_RGB ? 3 : 1;
  const int lineBytes = f.depth == 1 ? channels * ((width + 7) / 8) : width * channels * f.depth / 8;
  EXPECT_EQ(f.bytesPerLine > lineBytes, c.bytesBeyond) << f.bytesPerLine << " bytes a line of " << width << " pixels";

  ImageHandle image = nullptr;
  QString error;
  ASSERT_EQ(acquireImage(nullptr, "test:0", image, &error), kOk) << error.toStdString();
  ASSERT_EQ(int(Info_Width(image)), width);
  ASSERT_EQ(int(Info_Height(image)), height);
  EXPECT_EQ(pixelsDiffering(image, expected, width), 0) << "of " << width * height << " pixels";
  // Every layout keeps the scan's 75 dpi, frames in three passes too.
  EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), 2953u);
  EXPECT_EQ(FreeImage_GetDotsPerMeterY(image), 2953u);
  IO_DestroyImage(image);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AcquireAsSent,
    ::testing::Values(
        // 97 x 62 pixels: one-bit colour at its usual place, with bytes beyond the pixels, as
        // a hand scanner, and in three passes.
        SentCase{"OneBitColour", {"mode Color", "depth 1"}, true, true, false},
        SentCase{"OneBitColourBytesBeyond", {"mode Color", "depth 1", "ppl-loss 10"}, true, true, true},
        SentCase{"OneBitColourHandScanner", {"mode Color", "depth 1", "hand-scanner true"}, true, true, false},
        SentCase{"OneBitColourThreePass", {"mode Color", "depth 1", "three-pass true", "three-pass-order GBR"}, true, true, false},
        SentCase{"OneBitGrey", {"mode Gray", "depth 1", "ppl-loss 3"}, false, true, true},
        SentCase{"EightBitColour", {"mode Color", "depth 8", "ppl-loss 1"}, true, false, true},
        SentCase{"SixteenBitColour", {"mode Color", "depth 16"}, true, true, false},
        SentCase{"SixteenBitGrey", {"mode Gray", "depth 16", "ppl-loss 2"}, false, true, true}),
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

namespace {

// The resolution a file says, in the unit its format keeps (dots per inch in JPEG and
// TIFF, per metre in PNG and bitmaps), read from its bytes by the format's own rules:
// JFIF's density, PNG's pHYs chunk, the bitmap header's pels per metre. TIFF's is left to
// exiftool. {0, 0} when the file does not say.
std::pair<unsigned, unsigned> resolutionInBytes(const QByteArray& b) {
  auto be16 = [&](qsizetype at) { return unsigned(qFromBigEndian<quint16>(b.constData() + at)); };
  auto be32 = [&](qsizetype at) { return unsigned(qFromBigEndian<quint32>(b.constData() + at)); };
  auto le32 = [&](qsizetype at) { return unsigned(qFromLittleEndian<quint32>(b.constData() + at)); };
  if (b.size() >= 18 && b.startsWith("\xFF\xD8\xFF\xE0") && b.mid(6, 5) == QByteArray("JFIF\0", 5) && b[13] == 1)
    return {be16(14), be16(16)};
  if (b.startsWith("\x89PNG")) {
    const qsizetype at = b.indexOf("pHYs");
    if (at > 0 && at + 12 < b.size() && b[at + 12] == 1) return {be32(at + 4), be32(at + 8)};
  }
  if (b.startsWith("BM") && b.size() >= 46) return {le32(38), le32(42)};
  return {0, 0};
}

struct FileFormat {
  const char* extension;
  bool perMetre;            // else per inch
  const char* exifX;        // exiftool's names of the values
  const char* exifY;
  const char* exifUnit;     // and of the unit, with its value for inches or metres
  int unit;
};
const FileFormat kFileFormats[] = {
    {"jpg", false, "XResolution", "YResolution", "ResolutionUnit", 1},
    {"tif", false, "XResolution", "YResolution", "ResolutionUnit", 2},
    {"png", true, "PixelsPerUnitX", "PixelsPerUnitY", "PixelUnits", 1},
    {"bmp", true, "PixelsPerMeterX", "PixelsPerMeterY", "", 0},
};

// Every file "Acquérir dans un fichier" offers, written from one scan, says the scan's
// resolution: `dpi` across and down, or `dpm` per metre in the formats that count so.
void expectFilesSay(const QString& folder, std::pair<unsigned, unsigned> dpi, std::pair<unsigned, unsigned> dpm) {
  for (const FileFormat& f : kFileFormats) {
    SCOPED_TRACE(f.extension);
    const QString file = folder + "/resolution." + f.extension;
    testenv::ui().push("path:" + file);
    ASSERT_EQ(TWAIN_AcquireToFilename(nullptr, {}), kOk);
    const std::pair<unsigned, unsigned> expected = f.perMetre ? dpm : dpi;
    if (QByteArray(f.extension) != "tif") {
      EXPECT_EQ(resolutionInBytes(testenv::readFile(file)), expected);
    }
    if (!testenv::hasTool("exiftool")) continue;
    const QJsonObject said = QJsonDocument::fromJson(kittest::run("exiftool", {"-j", "-n", file})).array().at(0).toObject();
    EXPECT_EQ(said.value(f.exifX).toDouble(), expected.first);
    EXPECT_EQ(said.value(f.exifY).toDouble(), expected.second);
    if (*f.exifUnit) {
      EXPECT_EQ(said.value(f.exifUnit).toInt(), f.unit);
    }
  }
}

}  // namespace

// The picture keeps the resolution the device scanned at, and every file written from it
// says so (the test device's resolution is a fixed-point number).
TEST_F(Acquire, AScanAndEveryFileWrittenFromItSayTheResolutionOfTheScan) {
  const struct {
    const char* dpi;
    unsigned whole;
    unsigned dpm;
  } cases[] = {{"75.0", 75, 2953}, {"300.0", 300, 11811}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    options({QStringLiteral("resolution ") + c.dpi, "br_x 20.0", "br_y 10.0"});
    ImageHandle image = nullptr;
    ASSERT_EQ(acquireImage(nullptr, "test:0", image), kOk);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), c.dpm);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(image), c.dpm);
    IO_DestroyImage(image);
    expectFilesSay(testenv::home(), {c.whole, c.whole}, {c.dpm, c.dpm});
  }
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

TEST_F(Acquire, EachSessionReadsTheConfigurationAfresh) {
  // Another configuration folder, without a backend: the next session sees no device.
  QTemporaryDir other;
  testenv::writeFile(other.path() + "/dll.conf", "");
  const QByteArray mine = qgetenv("SANE_CONFIG_DIR");
  qputenv("SANE_CONFIG_DIR", other.path().toUtf8());
  QString error;
  EXPECT_TRUE(devices(&error).empty()) << error.toStdString();
  qputenv("SANE_CONFIG_DIR", mine);
  EXPECT_EQ(devices().size(), 2u);

  // The test backend's own options, from one scan to the next.
  for (const auto& [resolution, width] : {std::pair{"25.0", 78}, {"50.0", 157}}) {
    options({QStringLiteral("resolution ") + resolution});
    ImageHandle image = nullptr;
    ASSERT_EQ(acquireImage(nullptr, "test:0", image), kOk);
    EXPECT_EQ(Info_Width(image), width);
    IO_DestroyImage(image);
  }
}

TEST_F(Acquire, TheVersionIsSanesOwn) {
  const QString text = versionText();
  ASSERT_FALSE(text.isEmpty());
  const QStringList parts = text.split('.');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(TWAIN_EasyVersion(), parts[0].toInt() * 100 + parts[1].toInt());
  EXPECT_GE(TWAIN_EasyVersion(), 100);
}

namespace {

int openDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size()); }

// Processes that this program started and has not reaped, named `name`.
int childrenLeft(const QByteArray& name) {
  int left = 0;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!pid.toInt() || !stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 1 && rest[1].toLong() == ::getpid() && text.contains("(" + name + ")")) ++left;
  }
  return left;
}

}  // namespace

// SANE's dll backend offers our faulty backend's devices beside the test ones: a driver
// that crashes or never lets go ends its scan, and the next one works.
class FaultyDriver : public Acquire {
 protected:
  void SetUp() override {
    Acquire::SetUp();
    sanetest::useConfig({"test", "faulty"});
    // Whatever the first session opens for good is not a leftover.
    devices();
    descriptorsBefore_ = openDescriptors();
  }

  // Nothing of the failed session is left, and the test device scans.
  void expectCleanAndScanning() {
    EXPECT_EQ(childrenLeft("OV_Scan"), 0);
    EXPECT_EQ(openDescriptors(), descriptorsBefore_);
    setProgressHandler({});
    ImageHandle image = nullptr;
    ASSERT_EQ(acquireImage(nullptr, "test:0", image), kOk);
    EXPECT_EQ(Info_Width(image), 157);
    IO_DestroyImage(image);
  }

 private:
  sanetest::FaultyBackend faulty_;
  int descriptorsBefore_ = 0;
};

TEST_F(FaultyDriver, ADriverThatCrashesEndsTheScanAsAFailureWithItsSignal) {
  QStringList labels;
  for (const Device& d : devices()) labels << d.label();
  EXPECT_TRUE(labels.contains("faulty:crash  (Faulty crashing virtual device)")) << labels.join(" | ").toStdString();

  setSelectedSource("faulty:crash");
  ImageHandle image = nullptr;
  EXPECT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kFailed);
  EXPECT_EQ(image, nullptr);
  const QStringList msgs = ui().messageTexts();
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_EQ(msgs[0], "Error - faulty:crash: the scanner's driver stopped (signal 11, " +
                         QString::fromLocal8Bit(::strsignal(SIGSEGV)) + ")");
  expectCleanAndScanning();
}

TEST_F(FaultyDriver, ADriverThatCrashesWhileListingLeavesNoSourceToChooseAndSaysWhy) {
  qputenv("OSTRAVEL_FAULTY_SANE", "crash-listing");
  QString error;
  int result = kOk;
  EXPECT_TRUE(devices(&error, &result).empty());
  EXPECT_EQ(result, kFailed);
  EXPECT_TRUE(error.contains("signal 11")) << error.toStdString();
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kFailed);
  EXPECT_EQ(ui().messageTexts(),
            QStringList({"Error - SANE cannot list the devices: the scanner's driver stopped (signal 11, " +
                             QString::fromLocal8Bit(::strsignal(SIGSEGV)) + ")",
                         "Aucune source d'acquisition n'a été trouvée."}));
  qunsetenv("OSTRAVEL_FAULTY_SANE");
  expectCleanAndScanning();
}

TEST_F(FaultyDriver, AListingTheUserCancelsEndsAsACancelNotAsNoSource) {
  // The listing never returns: the progress box's cancel ends it, and the helper is ended.
  qputenv("OSTRAVEL_FAULTY_SANE", "stall-listing");
  int begins = 0;
  QString text;
  setProgressHandler({[&](QObject*, const QString& t) {
                        ++begins;
                        text = t;
                      },
                      [](int) { return false; },
                      {}});
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kCancelled);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(text, "Recherche des sources d'acquisition ...");
  EXPECT_TRUE(ui().calls().empty());  // neither the reason of a failure nor "no source"
  EXPECT_FALSE(busy());
  qunsetenv("OSTRAVEL_FAULTY_SANE");
  expectCleanAndScanning();
}

TEST_F(FaultyDriver, ACancelledScanEndsAsCancelledWhateverTheDriverDoes) {
  // The handler cancels once half the image has come. Then "stall" neither sends more nor
  // returns from its read or its cancel; "cut" ends its frame as if it were whole.
  for (const char* device : {"faulty:stall", "faulty:cut"}) {
    SCOPED_TRACE(device);
    int last = -1;
    setProgressHandler({{},
                        [&](int percent) {
                          last = percent;
                          return percent < 50;
                        },
                        {}});
    ImageHandle image = nullptr;
    EXPECT_EQ(acquireImage(nullptr, device, image), kCancelled);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(last, 50);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(ui().calls().empty());
    expectCleanAndScanning();
  }
}

// A device that scans across and down at resolutions of its own, one an integer and the
// other fixed-point, the latter settled only once the scan starts: the picture and its files
// say both, as the scan used them.
TEST_F(FaultyDriver, ADeviceThatScansAcrossAndDownAtTwoResolutionsIsTakenAtBoth) {
  setSelectedSource("faulty:apart");
  ImageHandle image = nullptr;
  ASSERT_EQ(TWAIN_AcquireToImage(nullptr, 0, image), kOk) << ui().messageTexts().join("|").toStdString();
  EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), 11811u);  // 300 dpi
  EXPECT_EQ(FreeImage_GetDotsPerMeterY(image), 23622u);  // 600 dpi, not the 599 set before
  IO_DestroyImage(image);
  expectFilesSay(testenv::home(), {300, 600}, {11811, 23622});
}

// Stand-in scanning helpers. One that ends without an answer or answers nonsense: the scan
// fails with the reason, nothing of the helper is left behind, and the program goes on.
// One that has answered but never ends is killed after a grace, and its answer stands.
class ScanHelper : public Acquire {
 protected:
  void TearDown() override {
    scanhelper::setProgram({});
    qunsetenv("OSTRAVEL_FAKE_SCANNER");
    qunsetenv("OSTRAVEL_FAKE_FRAMES");
    qunsetenv("OSTRAVEL_FAKE_DPI");
    Acquire::TearDown();
  }
};

// Frames as a device may send them, through a stand-in helper: those that make one picture
// read by the standard's rules, the others refused with the reason.
TEST_F(ScanHelper, MadeFramesAreReadByTheStandardsRulesOrRefusedWithTheReason) {
  struct Case {
    const char* name;
    QString frames;  // "format depth pixels bytes_per_line lines HEX", ";" between frames
    QString error;   // empty: the picture reads
  };
  // Eleven pixels of one-bit colour in lines of eight bytes: the six the pixels need (red,
  // green, blue for pixels 0-7, then for 8-10, their last five bits unused) and two beyond.
  const QString oneBitColour = "1 1 11 8 2 F00FAA81C0E0FFFF" "0F5533E0A060FFFF";
  const Case cases[] = {
      {"one-bit colour", oneBitColour, ""},
      {"one-bit colour in the fewest bytes", "1 1 11 6 1 F00FAA81C0E0", ""},
      {"one-bit colour short of its blue bytes", "1 1 11 5 1 F00FAA81C0", "fake:0: the scanning helper gave an invalid frame: the device sends an image of an impossible size"},
      {"three one-bit planes", "4 1 11 2 1 81E0;2 1 11 2 1 FF00;3 1 11 2 1 0F80", ""},
      {"two planes", "2 8 2 2 1 FF00;3 8 2 2 1 00FF", "fake:0: the device sent colour planes that do not make one image"},
      {"a plane twice", "2 8 2 2 1 FF00;2 8 2 2 1 00FF;4 8 2 2 1 8080", "fake:0: the device sent colour planes that do not make one image"},
      {"grey among planes", "2 8 2 2 1 FF00;0 8 2 2 1 00FF;4 8 2 2 1 8080", "fake:0: the device sent colour planes that do not make one image"},
      {"planes of two depths", "2 8 2 2 1 FF00;3 16 2 4 1 00FF00FF;4 8 2 2 1 8080", "fake:0: the device sent colour planes of different sizes"},
  };
  scanhelper::setProgram(QCoreApplication::applicationDirPath() + "/fake_scanner");
  qputenv("OSTRAVEL_FAKE_SCANNER", "frames");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("OSTRAVEL_FAKE_FRAMES", c.frames.toLatin1());
    ImageHandle image = nullptr;
    QString error;
    const int result = acquireImage(nullptr, "fake:0", image, &error);
    EXPECT_EQ(error, c.error);
    if (!c.error.isEmpty()) {
      EXPECT_EQ(result, kFailed);
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_EQ(result, kOk);
    std::vector<SentFrame> sent;
    for (const QString& one : c.frames.split(';')) {
      const QStringList f = one.split(' ');
      sent.push_back({f[0].toInt(), 0, f[3].toInt(), f[2].toInt(), f[4].toInt(), f[1].toInt(), QByteArray::fromHex(f[5].toLatin1())});
    }
    int width = 0, height = 0;
    const std::vector<OleColor> expected = readBySaneRules(sent, width, height);
    ASSERT_EQ(int(Info_Width(image)), width);
    ASSERT_EQ(int(Info_Height(image)), height);
    EXPECT_EQ(pixelsDiffering(image, expected, width), 0);
    IO_DestroyImage(image);
  }
  // The first line by hand: red F0 (pixels 0-3), green 0F (4-7), blue AA (0, 2, 4, 6);
  // then red 81, green C0 and blue E0 for pixels 8-10 (red 8, green 8-9, blue 8-10).
  qputenv("OSTRAVEL_FAKE_FRAMES", oneBitColour.toLatin1());
  ImageHandle image = nullptr;
  ASSERT_EQ(acquireImage(nullptr, "fake:0", image), kOk);
  const std::pair<int, OleColor> firstLine[] = {{0, 0xFF00FF}, {1, 0x0000FF}, {4, 0xFFFF00}, {5, 0x00FF00},
                                                {8, 0xFFFFFF}, {9, 0xFFFF00}, {10, 0xFF0000}};
  for (const auto& [x, colour] : firstLine) EXPECT_EQ(kittest::pixel(image, x, 0), colour) << "pixel " << x;
  IO_DestroyImage(image);
}

namespace {

// Bytes the program holds from the allocator now.
size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// A frame of `bytes` as the scanning client maps one.
scanhelper::Frame frameOf(const scanprotocol::FrameParameters& p, const QByteArray& bytes) {
  void* at = ::mmap(nullptr, size_t(bytes.size()), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return {};
  std::memcpy(at, bytes.constData(), size_t(bytes.size()));
  return scanhelper::Frame(p, at, size_t(bytes.size()));
}

}  // namespace

// A picture the user gave up on while it was being made: the making stops at the line
// where the cancel is seen, and what it had made is freed.
TEST(ScanImage, MakingThePictureStopsWhereItIsCancelledAndKeepsNothing) {
  constexpr int kSide = 1000;
  std::vector<scanhelper::Frame> frames;
  frames.push_back(frameOf({SANE_FRAME_GRAY, 1, kSide, kSide, kSide, 8}, QByteArray(kSide * kSide, '\x40')));
  ASSERT_NE(frames[0].data(), nullptr);
  // The cancel is seen on the n-th question: before the bitmap is made, at its first
  // line, half-way; or never (0).
  for (const int cancelAt : {1, 2, 501, 0}) {
    SCOPED_TRACE(cancelAt);
    int asked = 0;
    QString error;
    const size_t before = allocatedBytes();
    FIBITMAP* made = scanimage::make(frames, error, [&] { return ++asked == cancelAt; });
    if (cancelAt) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(asked, cancelAt);
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_LT(allocatedBytes(), before + 64 * 1024);  // the million bytes of the picture went back
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(asked, 1 + kSide);  // once before the bitmap, once a line
      EXPECT_EQ(kittest::pixel(made, kSide - 1, kSide - 1), 0x404040);
    }
    if (made) FreeImage_Unload(made);
  }
}

TEST_F(ScanHelper, AHelperThatFailsEndsTheScanWithTheReasonAndLeavesNothingBehind) {
  struct Case {
    const char* mode;  // of the fake helper
    int result;
    QString error;
  };
  const QString notOne = "fake:0: the scanning helper gave an answer that is not one";
  const QString badBlock = "fake:0: the scanning helper gave an unsealed or mismatched block";
  const Case cases[] = {
      {"", kOk, ""},
      {"stuck-after-answer", kOk, ""},
      {"quiet-exit", kFailed, "fake:0: the scanner's driver stopped (exit code 3)"},
      {"short-message", kFailed, notOne},
      {"wrong-magic", kFailed, notOne},
      {"percent-past-100", kFailed, notOne},
      {"frame-without-file", kFailed, notOne},
      {"four-frames", kFailed, notOne},
      {"unknown-result", kFailed, notOne},
      {"unsealed", kFailed, badBlock},
      {"wrong-size", kFailed, badBlock},
      {"odd-depth", kFailed, "fake:0: the scanning helper gave an invalid frame: the device sends 12-bit samples"},
  };
  scanhelper::setProgram(QCoreApplication::applicationDirPath() + "/fake_scanner");
  const int descriptors = openDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    qputenv("OSTRAVEL_FAKE_SCANNER", c.mode);
    ImageHandle image = nullptr;
    QString error;
    EXPECT_EQ(acquireImage(nullptr, "fake:0", image, &error), c.result);
    EXPECT_EQ(error, c.error);
    if (c.result == kOk) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(Info_Width(image), 2);
      EXPECT_EQ(kittest::pixel(image, 1, 1), 0x808080);
    } else {
      EXPECT_EQ(image, nullptr);
    }
    IO_DestroyImage(image);
    EXPECT_EQ(childrenLeft("fake_scanner"), 0);
    EXPECT_EQ(openDescriptors(), descriptors);
  }

  // A helper that is not there.
  scanhelper::setProgram(path("missing/OV_Scan"));
  ImageHandle image = nullptr;
  QString error;
  EXPECT_EQ(acquireImage(nullptr, "fake:0", image, &error), kFailed);
  EXPECT_TRUE(error.startsWith("fake:0: the scanning helper " + path("missing/OV_Scan") + " cannot be run (")) << error.toStdString();
  QString listing;
  EXPECT_TRUE(devices(&listing).empty());
  EXPECT_TRUE(listing.startsWith("SANE cannot list the devices: the scanning helper ")) << listing.toStdString();
}

// The resolution a helper hands over with a frame is taken within reason, each direction
// on its own; one that is not a resolution is refused as the rest of a wrong answer is.
TEST_F(ScanHelper, AFramesResolutionIsTakenWithinReasonOrTheAnswerIsRefused) {
  struct Case {
    const char* dpi;  // across and down, as the helper says them
    unsigned x, y;    // the picture's dots per metre; 0: refused
  };
  const Case cases[] = {
      {"300 600", 11811, 23622},
      {"0 0", 2835, 2835},  // not said: the bitmap's default, 72 dpi
      {"1200 0", 47244, 2835},
      {"100000 100000", 3937008, 3937008},
      {"-300 300", 0, 0},
      {"nan 300", 0, 0},
      {"300 inf", 0, 0},
      {"100001 300", 0, 0},
  };
  scanhelper::setProgram(QCoreApplication::applicationDirPath() + "/fake_scanner");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    qputenv("OSTRAVEL_FAKE_DPI", c.dpi);
    ImageHandle image = nullptr;
    QString error;
    const int result = acquireImage(nullptr, "fake:0", image, &error);
    if (!c.x) {
      EXPECT_EQ(result, kFailed);
      EXPECT_TRUE(error.startsWith("fake:0: the scanning helper gave an invalid frame: a resolution of ")) << error.toStdString();
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_EQ(result, kOk) << error.toStdString();
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), c.x);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(image), c.y);
    IO_DestroyImage(image);
  }
}

// A helper that ends its scan or its listing well, but only once the user has cancelled
// it: what came in after the cancel is not taken, and both end as a cancel.
TEST_F(ScanHelper, AnAnswerThatComesInAfterTheCancelIsNotTaken) {
  scanhelper::setProgram(QCoreApplication::applicationDirPath() + "/fake_scanner");
  qputenv("OSTRAVEL_FAKE_SCANNER", "answer-after-cancel");
  setProgressHandler({{}, [](int) { return false; }, {}});
  ImageHandle image = nullptr;
  EXPECT_EQ(acquireImage(nullptr, "fake:0", image), kCancelled);
  EXPECT_EQ(image, nullptr);
  int listed = kOk;
  EXPECT_TRUE(devices(nullptr, &listed).empty());
  EXPECT_EQ(listed, kCancelled);
  EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kCancelled);
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_EQ(childrenLeft("fake_scanner"), 0);
}

TEST_F(ScanHelper, AListingThatCannotRunSaysWhyBeforeSayingThereIsNoSource) {
  const QString notExecutable = path("OV_Scan");
  testenv::writeFile(notExecutable, "#!/bin/sh\n");
  QFile::setPermissions(notExecutable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const std::pair<QString, int> helpers[] = {{path("missing/OV_Scan"), ENOENT}, {notExecutable, EACCES}};
  for (const auto& [helper, cause] : helpers) {
    SCOPED_TRACE(helper.toStdString());
    scanhelper::setProgram(helper);
    ui().clearCalls();
    EXPECT_EQ(TWAIN_SelectImageSource(nullptr), kFailed);
    EXPECT_EQ(ui().messageTexts(),
              QStringList({"Error - SANE cannot list the devices: the scanning helper " + helper + " cannot be run (" +
                               QString::fromLocal8Bit(::strerror(cause)) + ")",
                           "Aucune source d'acquisition n'a été trouvée."}));
    EXPECT_EQ(ui().calls().back().title, "Sélectionner la source");
  }
}
