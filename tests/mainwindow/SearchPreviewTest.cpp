// The search window's preview: thumbnail, information lines, metadata text, failures.
#include <FreeImage.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "mainwindow/SearchPreview.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes a w x h 24-bit JPEG at quality 90, storing comment in the image's metadata only when it
// is non-empty, and returns path so a test can hand it straight to buildPreview.
QString makeJpeg(const QString& path, int w, int h, const QString& comment = {}) {
  ImageHandle img = nullptr;
  EXPECT_TRUE(IO_CreateNew(img, w, h, 24));
  if (!comment.isEmpty()) Metadata_Set_Comments(img, comment);
  EXPECT_TRUE(IO_SaveImage(img, path, imageformat::JPEG, 90, true));
  IO_DestroyImage(img);
  return path;
}

}  // namespace

class Preview : public Fresh {};

namespace {

// Every information line, as "label = value", in French: nothing of the imaging layer's
// own words (row length, address of the pixels) reaches the user.
void expectUserLines(const QString& info) {
  // The only labels a line may carry; any other label, such as a line from the imaging layer's own
  // dump, fails the check below.
  static const QStringList labels = {"Image sélectionnée", "Poids", "Couleurs", "Palette", "Résolution"};
  // Every line ends in CR LF, so splitting leaves an empty last piece; that piece is checked to be
  // empty and kept out of the label loop.
  const QStringList lines = info.split("\r\n");
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.last(), "");
  for (const QString& line : lines.mid(0, lines.size() - 1)) {
    const QString label = line.section(" = ", 0, 0);
    EXPECT_TRUE(labels.contains(label)) << line.toStdString();
    // No number long enough to be an address.
    EXPECT_FALSE(line.contains(QRegularExpression("\\d{10,}"))) << line.toStdString();
  }
  // Fragments of the imaging layer's own header names; none may appear anywhere in the text.
  for (const char* english : {"Pointer", "Bits =", "Pitch", "Depth", "Colors Used", "Dots Per Meter"})
    EXPECT_FALSE(info.contains(QString::fromLatin1(english))) << english;
}

}  // namespace

TEST_F(Preview, AJpegShowsItsSizeWeightColoursAndResolution) {
  const QString p = makeJpeg(path("photo.jpg"), 800, 600);
  const qint64 bytes = QFileInfo(p).size();
  const search::Preview pv = search::buildPreview(p);
  EXPECT_TRUE(pv.errors.isEmpty()) << pv.errors.join("|").toStdString();
  expectUserLines(pv.info);
  const QStringList lines = pv.info.split("\r\n");
  ASSERT_EQ(lines.size(), 5);  // four lines, each ended by CR LF
  EXPECT_EQ(lines[0], "Image sélectionnée = 800 x 600");
  // The kilobyte figure is the byte count over 1024, rounded half to even, followed by the exact
  // count.
  EXPECT_EQ(lines[1], QString("Poids = %1 Ko  (%2 oct.)")
                          .arg(qint64(num::roundHalfEven(bytes / 1024.0)))
                          .arg(bytes));
  EXPECT_EQ(lines[2], "Couleurs = 24 bits par pixel");
  // The value depends on the resolution the JPEG writer records, so only the label is checked.
  EXPECT_TRUE(lines[3].startsWith("Résolution = ")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], "");
  // The thumbnail's longer side is 193 pixels, the ratio kept.
  EXPECT_EQ(pv.thumbnail.width(), 193);
  // 600 scaled by 193/800 is 144.75, hence 145 within one pixel.
  EXPECT_NEAR(pv.thumbnail.height(), 145, 1);
  EXPECT_TRUE(pv.metadata.isEmpty());
}

TEST_F(Preview, TheLinesSayWhatTheBitmapHeaderHoldsInTheUsersWords) {
  struct Case {
    int bpp, colours, dpmX, dpmY;
    const char* lines;
  } cases[] = {
      {24, 0, 2835, 2835, "Couleurs = 24 bits par pixel\r\nRésolution = 72 x 72 ppp\r\n"},
      {8, 256, 3780, 3780, "Couleurs = 8 bits par pixel\r\nPalette = 256 couleurs\r\nRésolution = 96 x 96 ppp\r\n"},
      {1, 2, 11811, 5906, "Couleurs = 1 bits par pixel\r\nPalette = 2 couleurs\r\nRésolution = 300 x 150 ppp\r\n"},
      // No resolution recorded: no line rather than "0 x 0".
      {32, 0, 0, 0, "Couleurs = 32 bits par pixel\r\n"},
  };
  // Each case fills a bare header by hand, so infoText is tested without decoding any file.
  for (const Case& c : cases) {
    ImageInfo info;
    info.width = 10;
    info.height = 20;
    info.bitsPerPixel = c.bpp;
    info.pitch = 123;
    info.colorsUsed = c.colours;
    info.dotsPerMeterX = c.dpmX;
    info.dotsPerMeterY = c.dpmY;
    // A pixel address long enough to trip the ten-digit check in expectUserLines if it ever
    // reached the text.
    info.bitsAddress = 139953321848832;
    const QString text = search::infoText(info, 2048);
    // The first two lines are the same for every case: 10 x 20, and 2048 bytes is exactly 2 Ko.
    // For resolution, 2835 dots per metre times 0.0254 is about 72 ppp, 3780 about 96, 11811 and
    // 5906 about 300 and 150; the Palette line appears only when the colour count is non-zero.
    EXPECT_EQ(text, "Image sélectionnée = 10 x 20\r\nPoids = 2 Ko  (2048 oct.)\r\n" + QString::fromUtf8(c.lines));
    expectUserLines(text);
  }
}

TEST_F(Preview, TheWeightIsRoundedHalfToEvenInKilobytes) {
  ImageInfo info;
  info.width = 1;
  info.height = 1;
  // 1536 bytes is 1.5 Ko and 2560 is 2.5 Ko, so half to even gives 2 for both; 2561 is just over
  // 2.5 and gives 3; zero bytes give 0 Ko.
  struct {
    qint64 bytes;
    const char* line;
  } cases[] = {{1536, "Poids = 2 Ko  (1536 oct.)"},
               {2560, "Poids = 2 Ko  (2560 oct.)"},
               {2561, "Poids = 3 Ko  (2561 oct.)"},
               {0, "Poids = 0 Ko  (0 oct.)"}};
  for (const auto& c : cases)
    EXPECT_EQ(search::infoText(info, c.bytes).split("\r\n")[1], c.line);
}

TEST_F(Preview, ACommentIsShownInPlaceOfTheExifText) {
  const QString p = makeJpeg(path("c.jpg"), 40, 30, "[Main]\r\nTitre=Diatomée");
  EXPECT_EQ(search::buildPreview(p).metadata, "[Main]\r\nTitre=Diatomée");

  // The rest needs exiftool to write EXIF tags into a file, and is skipped without it.
  OV_SKIP_WITHOUT("exiftool");
  const QString e = makeJpeg(path("e.jpg"), 40, 30);
  // exiftool rewrites the file in place with a camera make and an exposure time; an exit code of 0
  // means the tags were written.
  ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-Make=Zeiss",
                                           "-ExposureTime=1/60", e}),
            0);
  const search::Preview pv = search::buildPreview(e);
  // The EXIF text names the make and runs over several lines separated by CR LF.
  EXPECT_TRUE(pv.metadata.contains("Zeiss"));
  EXPECT_TRUE(pv.metadata.contains("\r\n"));
  // Give the same file a comment too: the comment wins.
  ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-Comment=Notre texte", e}), 0);
  EXPECT_EQ(search::buildPreview(e).metadata, "Notre texte");
}

TEST_F(Preview, AFileThatIsNotAnImageGivesOneMessageAndAnEmptyPreview) {
  testenv::writeFile(path("fake.jpg"), "not an image at all");
  const search::Preview pv = search::buildPreview(path("fake.jpg"));
  // A failure yields exactly one message starting "Error - " and leaves thumbnail, info and
  // metadata all empty.
  ASSERT_EQ(pv.errors.size(), 1);
  EXPECT_TRUE(pv.errors[0].startsWith("Error - "));
  EXPECT_TRUE(pv.thumbnail.isNull());
  EXPECT_TRUE(pv.info.isEmpty());
  EXPECT_TRUE(pv.metadata.isEmpty());
  // A folder found by the search (a folder named like an image) does the same.
  QDir().mkpath(path("old.jpg"));
  EXPECT_EQ(search::buildPreview(path("old.jpg")).errors.size(), 1);
}

TEST_F(Preview, PalettedAndGreyImagesGetAThumbnailToo) {
  ImageHandle img = nullptr;
  // An 8-bit image saved as PNG is read back with a 256-colour palette; its longer side, 300, is
  // scaled down to 193.
  ASSERT_TRUE(IO_CreateNew(img, 300, 100, 8));
  ASSERT_TRUE(IO_SaveImage(img, path("g.png"), imageformat::PNG, 0, true));
  IO_DestroyImage(img);
  const search::Preview pv = search::buildPreview(path("g.png"));
  EXPECT_TRUE(pv.errors.isEmpty());
  EXPECT_EQ(pv.thumbnail.width(), 193);
  EXPECT_TRUE(pv.info.contains("Couleurs = 8 bits par pixel\r\n"));
  EXPECT_TRUE(pv.info.contains("Palette = 256 couleurs\r\n"));
  expectUserLines(pv.info);
}

namespace {

// A JPEG of soft gradients and rings, 24-bit colour or 8-bit grey.
QString makeScene(const QString& path, int w, int h, int bpp, const QString& comment = {}) {
  ImageHandle img = nullptr;
  EXPECT_TRUE(IO_CreateNew(img, w, h, bpp));
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(img, y);
    for (int x = 0; x < w; ++x) {
      // Distance from a centre at 40% of the width and 60% of the height; its sine over 40 makes
      // rings of plus or minus 60 whose period is about 251 pixels of radius.
      const double r = std::hypot(x - w * 0.4, y - h * 0.6);
      const int ring = static_cast<int>(60 * std::sin(r / 40.0));
      // Grey or red level: a left-to-right ramp from 100 to 220 plus the ring, clamped to a byte.
      const int v = std::clamp(100 + 120 * x / w + ring, 0, 255);
      if (bpp == 8) {
        row[x] = static_cast<BYTE>(v);
      } else {
        row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(v);
        row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(40 + 200 * y / h - ring, 0, 255));
        row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(200 - 100 * x / w, 0, 255));
      }
    }
  }
  if (!comment.isEmpty()) Metadata_Set_Comments(img, comment);
  EXPECT_TRUE(IO_SaveImage(img, path, imageformat::JPEG, 92, true));
  IO_DestroyImage(img);
  return path;
}

}  // namespace

TEST_F(Preview, ALargeJpegIsShownFromAReducedDecodeWithTheWholeImagesLines) {
  struct Case {
    const char* name;
    int w, h, bpp;
  } cases[] = {{"wide.jpg", 1600, 1200, 24}, {"tall.jpg", 900, 1000, 24}, {"grey.jpg", 2000, 1001, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = makeScene(path(c.name), c.w, c.h, c.bpp, QStringLiteral("Lame n° %1").arg(c.name));
    ImageHandle full = nullptr;
    ASSERT_TRUE(IO_LoadImage(p, full));
    // Every case has a side of at least 772 pixels, so buildPreview takes the reduced-decode path.
    ASSERT_NE(search::thumbnailLoadFlags(imageformat::JPEG, c.w, c.h), 0);
    const search::Preview pv = search::buildPreview(p);
    EXPECT_TRUE(pv.errors.isEmpty()) << pv.errors.join("|").toStdString();

    // Every line as the whole image gives it.
    ImageInfo info;
    ASSERT_TRUE(Info_ALL(full, info));
    // The info lines come from the full image's header and file size, so they give 1600 x 1200 and
    // not the reduced decode's dimensions.
    EXPECT_EQ(pv.info, search::infoText(info, QFileInfo(p).size()));
    expectUserLines(pv.info);
    EXPECT_EQ(pv.metadata, QStringLiteral("Lame n° %1").arg(c.name));

    // The thumbnail of the whole image's size, and the same picture within a level or two.
    FIBITMAP* t = FreeImage_MakeThumbnail(full, search::kThumbnailSide, TRUE);
    QImage expected;
    ASSERT_TRUE(Convert_ImageToPicture(t, expected));
    FreeImage_Unload(t);
    ASSERT_EQ(pv.thumbnail.size(), expected.size());
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) {
        const QRgb a = pv.thumbnail.pixel(x, y), b = expected.pixel(x, y);
        for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
          sum += std::abs(d);
          worst = std::max(worst, std::abs(d));
        }
      }
    // The mean absolute difference per channel must stay below 1.5 levels, and no channel of any
    // pixel may be off by more than 24.
    EXPECT_LT(sum / (3.0 * expected.width() * expected.height()), 1.5);
    EXPECT_LE(worst, 24);
    IO_DestroyImage(full);
  }
}

TEST_F(Preview, OnlyAJpegLargeEnoughToHalveIsDecodedReduced) {
  struct {
    int format, w, h, flags;
  } cases[] = {
      {imageformat::JPEG, 6000, 4000, jpegReducedTo(386)},
      {imageformat::JPEG, 772, 100, jpegReducedTo(386)},
      {imageformat::JPEG, 100, 772, jpegReducedTo(386)},
      {imageformat::JPEG, 771, 771, 0},
      {imageformat::PNG, 6000, 4000, 0},
      {imageformat::TIFF, 6000, 4000, 0},
      {imageformat::BMP, 6000, 4000, 0},
  };
  // A JPEG with either side of 772 or more gets the reduced decode to 386, twice the 193-pixel
  // side the thumbnails above have; 771 x 771 does not; PNG, TIFF and BMP get 0 even at 6000 x
  // 4000.
  for (const auto& c : cases)
    EXPECT_EQ(search::thumbnailLoadFlags(c.format, c.w, c.h), c.flags) << c.format << " " << c.w << "x" << c.h;
}
