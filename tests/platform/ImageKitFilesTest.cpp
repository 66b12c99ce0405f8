// The kit's files and handles: load, save, copy, create, information, failures.
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <vector>

#include "platform/TextCodec.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using kittest::pixel;
using kittest::solid;

class KitFiles : public Fresh {};

// The 32-bit image is saved as JPEG at quality 94. The handle still reports 32 bits afterwards, so
// any conversion is made on a copy.
TEST_F(KitFiles, JpegOfA32BitImageIsWrittenAtTheAskedQuality) {
  ImageHandle img = solid(40, 30, 0x3366CC, 32);
  ASSERT_TRUE(img);
  const QString p = path("q.jpg");
  ASSERT_TRUE(IO_SaveImage(img, p, imageformat::JPEG, 94, true)) << Error_GetLast().toStdString();
  EXPECT_EQ(FreeImage_GetBPP(img), 32u);  // the handle keeps its image
  // Every JPEG file begins with the bytes FF D8.
  EXPECT_TRUE(testenv::readFile(p).startsWith("\xFF\xD8"));
  OV_SKIP_WITHOUT("/usr/bin/identify");
  // identify's %Q reports the quality the file was written at. This check is skipped where the
  // tool is absent.
  EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("94"));
  IO_DestroyImage(img);
}

TEST_F(KitFiles, BmpAndTiffFormatsWriteTheirOwnBytes) {
  ImageHandle img = solid(8, 6, 0x0000FF);
  ASSERT_TRUE(IO_SaveImage(img, path("a.bmp"), imageformat::BMP, 0, true));
  EXPECT_TRUE(testenv::readFile(path("a.bmp")).startsWith("BM"));
  ASSERT_TRUE(IO_SaveImage(img, path("a.tif"), imageformat::TIFF, 0, true));
  const QByteArray tif = testenv::readFile(path("a.tif"));
  // A TIFF begins with II*\0 or MM\0*, depending on its byte order; either one is accepted.
  EXPECT_TRUE(tif.startsWith(QByteArray("II*\0", 4)) || tif.startsWith(QByteArray("MM\0*", 4)));
  // The name does not decide the format.
  ASSERT_TRUE(IO_SaveImage(img, path("b.jpg"), imageformat::BMP, 0, true));
  EXPECT_TRUE(testenv::readFile(path("b.jpg")).startsWith("BM"));
  IO_DestroyImage(img);
  OV_SKIP_WITHOUT("tiffinfo");
  EXPECT_TRUE(kittest::run("tiffinfo", {path("a.tif")}).contains("Image Width: 8 Image Length: 6"));
}

TEST_F(KitFiles, RefusedAndFailedSavesLeaveFilesAsTheyWere) {
  ImageHandle img = solid(8, 6, 0x00FF00);
  const QString p = path("old.jpg");
  testenv::writeFile(p, "old bytes");
  imagekit::setLastError({});
  // With the overwrite flag false, an existing file is refused. The error text is set and the old
  // bytes stay.
  EXPECT_FALSE(IO_SaveImage(img, p, imageformat::JPEG, 90, false));
  EXPECT_FALSE(Error_GetLast().isEmpty());
  EXPECT_EQ(testenv::readFile(p), QByteArray("old bytes"));

  // A format that cannot be written: the old file stays.
  EXPECT_FALSE(IO_SaveImage(img, p, imageformat::PCD, 0, true));
  EXPECT_EQ(testenv::readFile(p), QByteArray("old bytes"));

  // A folder that does not exist: no file appears anywhere.
  const QString missing = path("nofolder/x.jpg");
  // Saving into a folder that does not exist fails. The folder listing afterwards shows that only
  // old.jpg exists.
  EXPECT_FALSE(IO_SaveImage(img, missing, imageformat::JPEG, 90, true));
  EXPECT_FALSE(testenv::exists(missing));
  EXPECT_EQ(QDir(testenv::programFolder()).entryList(QDir::Files), QStringList{"old.jpg"});
  IO_DestroyImage(img);
}

TEST_F(KitFiles, LoadFindsTheFormatFromTheContent) {
  ImageHandle img = solid(5, 4, 0x102030);
  // PNG bytes are saved under a .jpg name, so a successful load shows the format is read from the
  // content.
  ASSERT_TRUE(IO_SaveImage(img, path("looks.jpg"), imageformat::PNG, 0, true));
  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("looks.jpg"), back, -1, 0)) << Error_GetLast().toStdString();
  EXPECT_EQ(Info_Width(back), 5);
  EXPECT_EQ(Info_Height(back), 4);
  EXPECT_EQ(pixel(back, 4, 3), 0x102030);
  IO_DestroyImage(img);
  IO_DestroyImage(back);
}

TEST_F(KitFiles, AFileThatIsNoImageFailsAndKeepsTheHandle) {
  ImageHandle keep = solid(3, 3, 0xFFFFFF);
  ImageHandle h = keep;
  testenv::writeFile(path("text.jpg"), "this is not an image\r\n");
  // On a failed load the handle is not replaced, and the error text begins with the function's
  // name.
  EXPECT_FALSE(IO_LoadImage(path("text.jpg"), h, -1, 0));
  EXPECT_EQ(h, keep);
  EXPECT_TRUE(Error_GetLast().startsWith("IO_LoadImage: ")) << Error_GetLast().toStdString();
  EXPECT_FALSE(IO_LoadImage(path("none.jpg"), h, -1, 0));
  // A missing file gets its own message, which contains "not found".
  EXPECT_TRUE(Error_GetLast().contains("not found"));
  testenv::writeFile(path("empty.bmp"), "");
  // An empty file fails like any other non-image and still leaves the handle alone.
  EXPECT_FALSE(IO_LoadImage(path("empty.bmp"), h, -1, 0));
  EXPECT_EQ(h, keep);
  IO_DestroyImage(h);
}

TEST_F(KitFiles, ABitmapWithAVersion5HeaderLoads) {
  OV_SKIP_WITHOUT("/usr/bin/convert");
  const QString p = path("v5.bmp");
  bool made = false;
  kittest::run("/usr/bin/convert", {"-size", "7x5", "xc:#FF0000", "-fill", "#0000FF", "-draw",
                                    "point 0,0", "BMP:" + p}, &made);
  ASSERT_TRUE(made);
  const QByteArray bytes = testenv::readFile(p);
  ASSERT_GE(bytes.size(), 18);
  // The BMP info header's size is the little-endian 16 bits at offset 14. 108 or more means a
  // newer header than the classic 40-byte one.
  const int headerSize = uchar(bytes[14]) | (uchar(bytes[15]) << 8);
  ASSERT_GE(headerSize, 108) << "ImageMagick wrote an old header";
  ImageHandle img = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, img, -1, 0)) << Error_GetLast().toStdString();
  EXPECT_EQ(Info_Width(img), 7);
  EXPECT_EQ(Info_Height(img), 5);
  // The background is red and only (0, 0) is blue, so the two corners check both the colours and
  // the row order.
  EXPECT_EQ(pixel(img, 0, 0), 0xFF0000);  // blue, in 0x00BBGGRR
  EXPECT_EQ(pixel(img, 6, 4), 0x0000FF);
  IO_DestroyImage(img);
}

TEST_F(KitFiles, CopyIsDeepAndAFailedCopyKeepsTheDestination) {
  ImageHandle a = solid(4, 4, 0x111111);
  ImageHandle b = solid(2, 2, 0x222222);
  const ImageHandle oldB = b;
  // Copying into a handle that holds an image replaces it with a new, separate image; b is then
  // neither a nor its old value.
  ASSERT_TRUE(IO_Copy(a, b));
  EXPECT_NE(b, a);
  EXPECT_EQ(Info_Width(b), 4);
  kittest::setPixel(a, 0, 0, 0xFFFFFF);
  // A later change to a does not show in b, so the pixels were copied.
  EXPECT_EQ(pixel(b, 0, 0), 0x111111);
  ImageHandle kept = b;
  // A null source fails and leaves b holding its copy.
  EXPECT_FALSE(IO_Copy(nullptr, b));
  EXPECT_EQ(b, kept);
  EXPECT_EQ(Info_Width(b), 4);
  EXPECT_NE(kept, oldB);
  IO_DestroyImage(a);
  IO_DestroyImage(b);
  // IO_DestroyImage also sets the handle it is given to null.
  EXPECT_EQ(b, nullptr);
}

TEST_F(KitFiles, ANewImageIsBlackAndInvertedWhite) {
  for (int bpp : {8, 24, 32}) {
    ImageHandle h = nullptr;
    // Zero colour components give black at every depth, and inverting gives white.
    ASSERT_TRUE(IO_CreateNew(h, 6, 3, bpp, 0, 0, 0)) << bpp;
    EXPECT_EQ(pixel(h, 5, 2), 0) << bpp;
    ASSERT_TRUE(Effect_Invert(h)) << bpp;
    EXPECT_EQ(pixel(h, 0, 0), 0xFFFFFF) << bpp;
    IO_DestroyImage(h);
  }
  ImageHandle h = nullptr;
  // A zero width or an unsupported depth of 12 fails and leaves h null.
  EXPECT_FALSE(IO_CreateNew(h, 0, 5, 24));
  EXPECT_FALSE(IO_CreateNew(h, 5, 5, 12));
  EXPECT_EQ(h, nullptr);
}

TEST_F(KitFiles, InfoAllGivesTheBitmapHeader) {
  ImageHandle h = solid(10, 7, 0, 24);
  FreeImage_SetDotsPerMeterX(h, 3780);
  FreeImage_SetDotsPerMeterY(h, 2835);
  ImageInfo i;
  ASSERT_TRUE(Info_ALL(h, i));
  EXPECT_EQ(i.width, 10);
  EXPECT_EQ(i.height, 7);
  EXPECT_EQ(i.bitsPerPixel, 24);
  // 10 pixels of 3 bytes are 30 bytes, which is padded up to the next multiple of 4, giving 32.
  EXPECT_EQ(i.pitch, 32);  // 30 bytes padded to 4
  // A 24-bit image has no palette, so colorsUsed is 0.
  EXPECT_EQ(i.colorsUsed, 0);
  EXPECT_EQ(i.dotsPerMeterX, 3780);
  EXPECT_EQ(i.dotsPerMeterY, 2835);
  EXPECT_NE(i.bitsAddress, 0);
  IO_DestroyImage(h);
}

TEST_F(KitFiles, EveryOperationOnNoImageFailsWithAText) {
  ImageHandle none = nullptr;
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::white);
  QString text;
  QStringList a, b, c;
  int n = 0;
  ImageInfo info;
  OleColor col = 5;
  std::vector<std::pair<const char*, std::function<bool()>>> ops = {
      {"IO_SaveImage", [&] { return IO_SaveImage(none, path("x.jpg"), 2, 90, true); }},
      {"IO_Copy", [&] { ImageHandle d = nullptr; return IO_Copy(none, d); }},
      {"Info_ALL", [&] { return Info_ALL(none, info); }},
      {"Info_Width", [&] { return Info_Width(none) != 0; }},
      {"Info_Height", [&] { return Info_Height(none) != 0; }},
      {"Convert_ImageToPicture", [&] { QImage q; return Convert_ImageToPicture(none, q); }},
      {"Convert_PictureToImage", [&] { ImageHandle d = nullptr; return Convert_PictureToImage(QImage(), d); }},
      {"Render_Normal", [&] { return Render_Normal(none, pic, 0, 0, -1, -1, 0, 0, -1, -1); }},
      {"Render_Transparent", [&] { return Render_Transparent(none, pic, 0, 0); }},
      {"Color_GetPixel", [&] { return Color_GetPixel(none, 0, 0, col); }},
      {"Effect_Resize", [&] { return Effect_Resize(none, 5, 5, 3); }},
      {"Effect_Zoom", [&] { return Effect_Zoom(none, 0, 0, 1, 1); }},
      {"Effect_Rotate90", [&] { return Effect_Rotate90(none, 90); }},
      {"Effect_Invert", [&] { return Effect_Invert(none); }},
      {"Effect_SetTransparentColor", [&] { return Effect_SetTransparentColor(none, 0, 0, 0); }},
      {"Effect_OverlayPicture", [&] { return Effect_OverlayPicture(none, none, 0, 0, 255); }},
      {"Effect_OverlayText", [&] { return Effect_OverlayText(none, "a", 0, 0, 0, 0, 3, 0, true, false, false, "Arial", 10, false, false, false, false, -1, 0, 0); }},
      {"Clipboard_Set", [&] { return Clipboard_Set(none); }},
      {"Metadata_Get", [&] { return Metadata_Get(none, 1, a, b, c, n); }},
      {"Metadata_Get_EXIF", [&] { return Metadata_Get_EXIF(none, text, 1); }},
      {"Metadata_Get_Comments", [&] { return Metadata_Get_Comments(none, text); }},
      {"Metadata_Set_Comments", [&] { return Metadata_Set_Comments(none, "x"); }},
  };
  for (auto& [name, op] : ops) {
    // The last error is cleared before each call, so any message must come from that call. The
    // message must begin with the operation's own name followed by ": ".
    imagekit::setLastError({});
    EXPECT_FALSE(op()) << name;
    EXPECT_TRUE(Error_GetLast().startsWith(QString::fromLatin1(name) + ": ")) << name << ": " << Error_GetLast().toStdString();
  }
  // Color_GetPixel's failure set col from 5 to 0.
  EXPECT_EQ(col, 0);
  EXPECT_FALSE(testenv::exists(path("x.jpg")));
  // Destroying a null handle succeeds and leaves it null.
  EXPECT_TRUE(IO_DestroyImage(none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(KitFiles, TheCreditNamesFreeImage) {
  // The credit text must name a FreeImage 3.x release.
  EXPECT_TRUE(DLL_Copyright().contains("FreeImage 3."));
}
