// A JPEG opens to the pixels its file holds: the bytes of libjpeg's accurate decode, as
// ImageMagick (and Pillow) show them, whatever the file's sampling and coding, and for
// the reduced decodes that thumbnails are made from.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace {

const QString kConvert = QStringLiteral("/usr/bin/convert");

// Caption text, black and coloured, on white and on a coloured gradient: sharp edges for
// the inverse DCT, colour edges for the chroma upsampling.
QImage caption(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, width, 0);
  g.setColorAt(0, QColor(40, 110, 60));
  g.setColorAt(1, QColor(150, 200, 230));
  p.fillRect(img.rect(), g);
  p.fillRect(QRect(0, height / 2, width, height - height / 2), Qt::white);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  for (int row = 0; row * 14 + 14 < height; ++row) {
    p.setPen(row % 3 == 0 ? QColor(0, 0, 0) : row % 3 == 1 ? QColor(200, 20, 20) : QColor(20, 20, 220));
    p.drawText(4, row * 14 + 12, QStringLiteral("Fond clair - Prép : Naphrax - Colo : Aucune - 50 µm obj. x40"));
  }
  p.end();
  return img;
}

// ImageMagick's decode of a JPEG, as 8-bit pixels; `options` before the file.
QImage magick(const QString& jpeg, const QString& png, const QStringList& options = {}) {
  bool ok = false;
  kittest::run(kConvert, options + QStringList{jpeg, "-depth", "8", "PNG24:" + png}, &ok);
  return ok ? QImage(png).convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage ours(ImageHandle h) {
  QImage out;
  EXPECT_TRUE(Convert_ImageToPicture(h, out)) << Error_GetLast().toStdString();
  return out.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one channel between two pictures of the same size; -1 for
// pictures of different sizes.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

}  // namespace

class JpegDecode : public Fresh {};

TEST_F(JpegDecode, APhotoOpensToThePixelsOfLibjpegsAccurateDecode) {
  OV_SKIP_WITHOUT("/usr/bin/convert");
  ImageHandle source = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(caption(640, 240), source));
  ImageHandle grey = FreeImage_ConvertToGreyscale(source);
  ASSERT_TRUE(grey);
  struct Case {
    const char* name;
    ImageHandle image;
    int saveFlags;
  };
  for (const Case& c : {Case{"baseline 4:2:0, quality 100", source, 100},
                        Case{"baseline 4:2:0, quality 94", source, 94},
                        Case{"baseline 4:2:2, quality 97", source, 97 | JPEG_SUBSAMPLING_422},
                        Case{"baseline 4:4:4, quality 90", source, 90 | JPEG_SUBSAMPLING_444},
                        Case{"progressive 4:2:0, quality 94", source, 94 | JPEG_PROGRESSIVE},
                        Case{"greyscale, quality 100", grey, 100}}) {
    SCOPED_TRACE(c.name);
    const QString file = path("caption.jpg");
    ASSERT_TRUE(IO_SaveImage(c.image, file, imageformat::JPEG, c.saveFlags, true)) << Error_GetLast().toStdString();
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_LoadImage(file, h)) << Error_GetLast().toStdString();
    EXPECT_EQ(largestDifference(ours(h), magick(file, path("magick.png"))), 0);
    IO_DestroyImage(h);
    // Read for its header, a JPEG in several scans comes whole: the library reads every
    // scan of it either way. The same accurate decode.
    int format = 0;
    ASSERT_TRUE(IO_LoadHeader(file, h, format)) << Error_GetLast().toStdString();
    const bool progressive = (c.saveFlags & JPEG_PROGRESSIVE) != 0;
    EXPECT_EQ(FreeImage_HasPixels(h) != 0, progressive);
    if (progressive) EXPECT_EQ(largestDifference(ours(h), magick(file, path("magick.png"))), 0);
    IO_DestroyImage(h);
    // Reduced by the decoder to half its size, as the search window's thumbnails are.
    ASSERT_TRUE(IO_LoadImage(file, h, imageformat::JPEG, jpegReducedTo(320)));
    ASSERT_EQ(Info_Width(h), 320);
    EXPECT_EQ(largestDifference(ours(h), magick(file, path("magick.png"), {"-define", "jpeg:size=320x120"})), 0);
    IO_DestroyImage(h);
  }
  FreeImage_Unload(grey);
  IO_DestroyImage(source);
}
