// The decoding helper's memory: what it lets a decode take, from the file's own header,
// against what valid files of every kind need and what damaged files claim.
#include <QFileInfo>
#include <functional>
#include <string>
#include <vector>

#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/DecodeReply.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// A picture that compresses as a photo would, more or less: ramps and some detail.
FIBITMAP* picture(int width, int height, int bpp) {
  FIBITMAP* dib = FreeImage_Allocate(width, height, bpp);
  if (bpp == 8) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i ^ 0x55), 0};
  }
  const int bytes = bpp / 8;
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bytes; ++c) row[x * bytes + c] = BYTE((x >> (c + 3)) + (y >> 4) + ((x * y) >> 12 & 7) * c);
  }
  return dib;
}

FIBITMAP* picture48(int width, int height) {
  FIBITMAP* dib = FreeImage_AllocateT(FIT_RGB16, width, height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(dib, y));
    for (int x = 0; x < width; ++x) row[x] = FIRGB16{WORD(x * 11), WORD(y * 16), WORD((x + y) * 5)};
  }
  return dib;
}

bool save(FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const QString& path, int flags) {
  const bool ok = FreeImage_Save(fif, dib, QFile::encodeName(path).constData(), flags);
  FreeImage_Unload(dib);
  return ok;
}

}  // namespace

TEST(DecodeAllowance, ValidImagesGetWhatTheirKindNeedsAndDamagedOnesNoMore) {
  struct Case {
    const char* name;
    QByteArray head;      // the file's first bytes, as far as they are read
    uint64_t fileSize;    // the whole file's
    int format;
    int64_t width, height;  // 0: the head tells nothing
    uint64_t need;        // what the decoder needs besides the image, from the header read on
    bool tooShort;
  };
  const uint64_t bmp2gb = uint64_t(23170) * 23170 * 4;
  const Case cases[] = {
      // A JPEG in several scans keeps its coefficients, two bytes each, at its sampling
      // (a progressive 8000 x 6000 4:2:0 photo of 5.3 MB was refused its first 92 MB).
      {"progressive 8000 x 6000 4:2:0", kittest::jpegHead(0xC2, 8000, 6000, {0x22, 0x11, 0x11}), 5300000, FIF_JPEG, 8000, 6000,
       uint64_t(8000) * 6000 * 3, false},
      {"progressive 5000 x 3333 4:4:4", kittest::jpegHead(0xC2, 5000, 3333, {0x11, 0x11, 0x11}), 6000000, FIF_JPEG, 5000, 3333,
       uint64_t(625) * 417 * 3 * 128, false},
      {"progressive 6000 x 4000 4:4:4", kittest::jpegHead(0xC2, 6000, 4000, {0x11, 0x11, 0x11}), 9000000, FIF_JPEG, 6000, 4000,
       uint64_t(6000) * 4000 * 6, false},
      // Sides that are not whole blocks of the sampling are rounded up as the library does.
      {"progressive 4001 x 3001 4:2:0", kittest::jpegHead(0xC2, 4001, 3001, {0x22, 0x11, 0x11}), 2000000, FIF_JPEG, 4001,
       3001, (uint64_t(502) * 376 + 2 * uint64_t(251) * 188) * 128, false},
      {"grey progressive", kittest::jpegHead(0xC2, 6000, 4000, {0x11}), 3000000, FIF_JPEG, 6000, 4000, uint64_t(6000) * 4000 * 2,
       false},
      {"baseline, a component a scan", kittest::jpegHead(0xC0, 6000, 4000, {0x11, 0x11, 0x11}, {}, kittest::jpegScan(1)), 4000000, FIF_JPEG,
       6000, 4000, uint64_t(6000) * 4000 * 6, false},
      // One scan is decoded a row at a time: nothing more than the file allows until the
      // pixels are read (a metadata block that claims more is refused in the header).
      {"baseline, behind an EXIF block and stray bytes",
       kittest::jpegHead(0xC0, 6000, 4000, {0x22, 0x11, 0x11}, kittest::app1(30000) + QByteArray("\0\0", 2), kittest::jpegScan(3)), 4000000,
       FIF_JPEG, 6000, 4000, 0, false},
      // Nothing to read: the file's own size bounds the decode.
      {"a JPEG cut before its frame", kittest::jpegHead(0xC2, 6000, 4000, {0x22, 0x11, 0x11}).left(10), 10, FIF_JPEG, 0, 0, 0,
       false},
      {"the 83-byte PNG whose chunk claims 2 GB",
       (kittest::pngHeader(16, 16) + kittest::pngChunk("tEXt", QByteArray(38, 'x'), 0x7FFFFFF0)).left(83), 83,
       FIF_PNG, 0, 0, 0, false},
      // Pixels stored as they are: a file far too short for them is damaged.
      {"BMP of 118 bytes claiming 2 GB", kittest::bmpHeader(23170, 23170, 32), 118, FIF_BMP, 23170, 23170, 0, true},
      {"the same, rows from the top", kittest::bmpHeader(23170, -23170, 32), 118, FIF_BMP, 23170, 23170, 0, true},
      {"BMP whole", kittest::bmpHeader(23170, 23170, 32), 54 + bmp2gb, FIF_BMP, 23170, 23170, 0, false},
      {"BMP missing a quarter of its rows", kittest::bmpHeader(6000, 4000, 24), 54 + uint64_t(18000) * 3000,
       FIF_BMP, 6000, 4000, 0, false},
      {"RLE BMP (compressed)", kittest::bmpHeader(23170, 23170, 8, 1), 118, FIF_BMP, 23170, 23170, 0, false},
      {"TIFF strip without compression, short", kittest::tiffStrip(20000, 20000, 1, 2, 16), 200, FIF_TIFF, 20000,
       20000, 0, true},
      {"TIFF strip without compression, whole", kittest::tiffStrip(200, 100, 1, 2, 60000), 60144, FIF_TIFF, 200, 100,
       0, false},
      // Compressed pixels: a file far below what their coding can hold them in is damaged
      // (a 334-byte JPEG claiming 20000 x 20000 pixels cost gigabytes).
      {"TIFF strip in LZW, 1 / 2730 of its pixels' bytes", kittest::tiffStrip(2730, 100, 5, 2, 16), 100 * 3 + 144,
       FIF_TIFF, 2730, 100, 0, false},
      {"TIFF strip in LZW, claiming 20000 x 20000", kittest::tiffStrip(20000, 20000, 5, 2, 16), 200, FIF_TIFF,
       20000, 20000, 0, true},
      {"TIFF strip in Deflate, claiming 20000 x 20000", kittest::tiffStrip(20000, 20000, 8, 2, 16), 200, FIF_TIFF,
       20000, 20000, 0, true},
      {"TIFF strip in PackBits, claiming 20000 x 20000", kittest::tiffStrip(20000, 20000, 32773, 2, 16), 200,
       FIF_TIFF, 20000, 20000, 0, true},
      // At least a bit a block in a Huffman-coded JPEG's first scan: 1 + 1/4 + 1/4 blocks a
      // 16 x 16 square of pixels at 4:2:0; one component's blocks when it is alone in it.
      {"progressive JPEG of 334 bytes claiming 20000 x 20000",
       kittest::jpegHead(0xC2, 20000, 20000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3)), 334, FIF_JPEG, 20000, 20000,
       uint64_t(20000) * 20000 * 3, true},
      {"baseline JPEG cut to 0.4 bits a block",
       kittest::jpegHead(0xC0, 6000, 4000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3)), 30000, FIF_JPEG, 6000, 4000, 0, true},
      {"baseline JPEG cut to half a bit a block, whose luminance alone is in its first scan",
       kittest::jpegHead(0xC0, 6000, 4000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(1)), 23500, FIF_JPEG, 6000, 4000,
       uint64_t(6000) * 4000 * 3, false},
      {"a camera JPEG cut in half", kittest::jpegHead(0xC0, 6000, 4000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3)), 2000000, FIF_JPEG,
       6000, 4000, 0, false},
      // Arithmetic coding may spend less than a bit a block.
      {"arithmetic-coded JPEG of 334 bytes", kittest::jpegHead(0xC9, 20000, 20000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3)), 334,
       FIF_JPEG, 20000, 20000, 0, false},
      {"TIFF of sub-sampled YCbCr", kittest::tiffStrip(20000, 20000, 1, 6, 16), 200, FIF_TIFF, 20000, 20000, 0,
       false},
  };
  using decoder::Stage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.head.constData());
    const decoder::ImageFacts facts = decoder::readFacts(bytes, size_t(c.head.size()), c.format);
    const uint64_t fileOnly = decoder::allowance(c.fileSize, decoder::ImageFacts(), Stage::Header);
    EXPECT_EQ(facts.known, c.width != 0);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.workBytes, c.need);
    EXPECT_EQ(decoder::tooShortForPixels(c.fileSize, facts), c.tooShort);
    // Reading the header may take what the file allows and what the kind needs from then on...
    EXPECT_EQ(decoder::allowance(c.fileSize, facts, Stage::Header), fileOnly + c.need);
    // ...and decoding the pixels a few times the image besides.
    const uint64_t pixels = decoder::allowance(c.fileSize, facts, Stage::Pixels);
    EXPECT_GE(pixels, fileOnly + c.need + decoder::imageBytes(c.width, c.height, facts.bpp));
    // Never what a lying length in a small file claims.
    if (!c.width) {
      EXPECT_LT(pixels, uint64_t(0x7FFFFFF0));
    }
  }
}

class DecodeMemory : public Fresh {
 protected:
  void TearDown() override {
    imagekit::decoding::stopHelper();
    Fresh::TearDown();
  }
};

TEST_F(DecodeMemory, ValidFilesOfEveryKindOpenWithinTheImageAndWhatTheirKindNeeds) {
  OV_SKIP_WITHOUT("/usr/bin/convert");
  FreeImage_Initialise(FALSE);
  // Variants FreeImage does not write (or writes wrong: its RLE bitmaps do not read back)
  // are made by ImageMagick from a bitmap of ours.
  auto converted = [this](FIBITMAP* dib, const QStringList& options, const QString& as = {}) {
    return [this, dib, options, as](const QString& out) {
      const QString from = path("from.bmp");
      bool ok = save(dib, FIF_BMP, from, 0);
      if (ok) kittest::run(QStringLiteral("/usr/bin/convert"), QStringList{from} + options + QStringList{as + out}, &ok);
      QFile::remove(from);
      return ok;
    };
  };
  struct Kind {
    const char* name;
    const char* extension;
    int width, height;
    std::function<bool(const QString&)> make;
    // What the helper needs of its own for this kind, besides the image and the file.
    uint64_t need;
  };
  const uint64_t mp24 = uint64_t(6000) * 4000;
  const std::vector<Kind> kinds = {
      // The coefficients of the whole image: 1 + 1/4 + 1/4 components at 4:2:0, 3 at 4:4:4.
      {"progressive JPEG 4:2:0", "jpg", 8000, 6000,
       [](const QString& f) {
         return save(picture(8000, 6000, 24), FIF_JPEG, f, 90 | JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_420);
       },
       uint64_t(8000) * 6000 * 3},
      {"progressive JPEG 4:4:4", "jpg", 6000, 4000,
       [](const QString& f) {
         return save(picture(6000, 4000, 24), FIF_JPEG, f, 90 | JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444);
       },
       mp24 * 6},
      {"interlaced PNG", "png", 6000, 4000,
       [](const QString& f) { return save(picture(6000, 4000, 24), FIF_PNG, f, PNG_INTERLACED | PNG_Z_BEST_SPEED); }, 0},
      {"16-bit PNG", "png", 6000, 4000,
       [](const QString& f) { return save(picture48(6000, 4000), FIF_PNG, f, PNG_Z_BEST_SPEED); }, 0},
      {"interlaced GIF", "gif", 6000, 4000, converted(picture(6000, 4000, 8), {"-interlace", "GIF"}), 0},
      {"tiled TIFF", "tif", 6000, 4000,
       converted(picture(6000, 4000, 24), {"-define", "tiff:tile-geometry=256x256", "-compress", "LZW"}), 0},
      {"LZW TIFF", "tif", 6000, 4000,
       [](const QString& f) { return save(picture(6000, 4000, 24), FIF_TIFF, f, TIFF_LZW); }, 0},
      // FreeImage refuses RLE bitmaps: Qt's reader reads it, and its picture is copied into
      // the answer (it is not in the helper's memory files).
      {"RLE BMP", "bmp", 6000, 4000, converted(picture(6000, 4000, 8), {"-compress", "RLE"}, "BMP3:"), mp24 + mp24 * 3},
      // (With the fifth header, FreeImage does not even read its header.)
      {"RLE BMP, fifth header", "bmp", 6000, 4000, converted(picture(6000, 4000, 8), {"-compress", "RLE"}, "BMP:"),
       mp24 + mp24 * 3},
  };
  // Freed memory held back to catch late uses would count as used.
  const QByteArray asan = qgetenv("ASAN_OPTIONS");
  qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString f = path(QStringLiteral("valid.") + k.extension);
    ASSERT_TRUE(k.make(f));
    const auto fileSize = uint64_t(QFileInfo(f).size());
    // A helper of its own, whose whole life is this file.
    imagekit::decoding::stopHelper();
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_LoadImage(f, h)) << Error_GetLast().toStdString();
    imagekit::decoding::stopHelper();
    EXPECT_EQ(Info_Width(h), k.width);
    EXPECT_EQ(Info_Height(h), k.height);
    EXPECT_TRUE(Warning_GetLast().isEmpty()) << Warning_GetLast().toStdString();
    // The image, the file it read, what its kind needs (and the memory checker's eighth
    // more of that), and 96 MB for the helper itself: its libraries and its checker.
    const uint64_t image = uint64_t(FreeImage_GetPitch(h)) * FreeImage_GetHeight(h);
    const uint64_t bound = image + fileSize + k.need + k.need / 8 + 96 * kMiB;
    const uint64_t peak = uint64_t(imagekit::decoding::lastHelperPeakKb()) * 1024;
    EXPECT_GT(peak, image);
    EXPECT_LE(peak, bound) << "peak " << peak / kMiB << " MB, image " << image / kMiB << " MB, file "
                           << fileSize / kMiB << " MB, need " << k.need / kMiB << " MB";
    IO_DestroyImage(h);
    QFile::remove(f);
  }
  qputenv("ASAN_OPTIONS", asan);
}
