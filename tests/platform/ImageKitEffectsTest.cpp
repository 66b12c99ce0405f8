// The kit's effects, pictures, drawing and pixels.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/imagekit/Resample.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using kittest::pixel;
using kittest::setPixel;
using kittest::solid;

class KitEffects : public Fresh {};

namespace {
// A 3000 x 2000 picture with some detail, so that filters differ.
ImageHandle detailed(int w, int h) {
  // Builds a 24-bit image whose three channels follow different patterns, so resampling filters
  // give visibly different results. For example, at x = 10, y = 20: red is (70 + 20) & 0xFF = 90,
  // green is (3 ^ 4) = 7, and blue is 200.
  ImageHandle img = nullptr;
  IO_CreateNew(img, w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(img, y);
    for (int x = 0; x < w; ++x) {
      // FI_RGBA_RED and the other offsets give each channel's byte within the three-byte pixel at
      // 3 * x, so the writes follow FreeImage's byte order.
      row[3 * x + FI_RGBA_RED] = static_cast<BYTE>((x * 7 + y) & 0xFF);
      row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(((x / 3) ^ (y / 5)) & 0xFF);
      row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>((x * y) & 0xFF);
    }
  }
  return img;
}

// Two images match only if width, height and depth agree and every scan line has the same bytes.
bool samePixels(ImageHandle a, ImageHandle b) {
  if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
      FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
    return false;
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a, y), FreeImage_GetScanLine(b, y), FreeImage_GetLine(a)) != 0) return false;
  return true;
}
}  // namespace

// Each method resizes its own copy of the same 3000 x 2000 source to 1024 x 683. The results are
// kept in byMethod, indexed by method number. Slots 5 and 6 are never filled and stay null, and
// IO_DestroyImage accepts null.
TEST_F(KitEffects, ResizeGivesTheAskedSizeForEveryMethod) {
  ImageHandle src = detailed(3000, 2000);
  ImageHandle byMethod[8] = {};
  for (int method : {1, 2, 3, 4, 0, 7}) {
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_Copy(src, h));
    ASSERT_TRUE(Effect_Resize(h, 1024, 683, method)) << method << Error_GetLast().toStdString();
    EXPECT_EQ(Info_Width(h), 1024) << method;
    EXPECT_EQ(Info_Height(h), 683) << method;
    byMethod[method] = h;
  }
  // Methods 7 and 0 must give the same bytes as method 3, because any number other than 1 to 4
  // falls back to it.
  EXPECT_TRUE(samePixels(byMethod[7], byMethod[3]));   // any other method is Lanczos 3
  EXPECT_TRUE(samePixels(byMethod[0], byMethod[3]));
  // These two checks show that the numbered methods really are different filters, not one filter
  // under several numbers.
  EXPECT_FALSE(samePixels(byMethod[1], byMethod[3]));  // the methods really differ
  EXPECT_FALSE(samePixels(byMethod[2], byMethod[4]));
  for (ImageHandle& h : byMethod) IO_DestroyImage(h);

  // A width of 0 becomes 1, so the 3000 x 2000 source becomes 1 x 5.
  ASSERT_TRUE(Effect_Resize(src, 0, 5, 3));
  EXPECT_EQ(Info_Width(src), 1);
  EXPECT_EQ(Info_Height(src), 5);
  // Negative sizes are also raised to 1, giving 1 x 1 rather than a failure.
  ASSERT_TRUE(Effect_Resize(src, -4, -9, 1));
  EXPECT_EQ(Info_Width(src), 1);
  EXPECT_EQ(Info_Height(src), 1);
  IO_DestroyImage(src);
}

TEST_F(KitEffects, QuarterTurnsAreCounterClockwiseAndExact) {
  // Each case gives the angle, the expected width and height after the turn, and where the white
  // top-left pixel should end up.
  struct Case { int angle; int w, h; int x, y; };
  // Worked through on the 4 x 2 image: 90 makes it 2 x 4 with the corner at (0, 3), so the turn is
  // counter-clockwise. -90 lands like 270. 360 gives back the original. 450 lands like 90.
  for (const Case& c : {Case{90, 2, 4, 0, 3}, Case{180, 4, 2, 3, 1}, Case{270, 2, 4, 1, 0},
                        Case{-90, 2, 4, 1, 0}, Case{360, 4, 2, 0, 0}, Case{450, 2, 4, 0, 3}}) {
    ImageHandle img = solid(4, 2, 0x000000);
    setPixel(img, 0, 0, 0xFFFFFF);
    ASSERT_TRUE(Effect_Rotate90(img, c.angle)) << c.angle;
    EXPECT_EQ(Info_Width(img), c.w) << c.angle;
    EXPECT_EQ(Info_Height(img), c.h) << c.angle;
    EXPECT_EQ(pixel(img, c.x, c.y), 0xFFFFFF) << c.angle;
    IO_DestroyImage(img);
  }
  ImageHandle img = solid(4, 2, 0x000000);
  const ImageHandle before = img;
  // 45 degrees is not a quarter turn, so the call fails and the handle and its image stay as they
  // were.
  EXPECT_FALSE(Effect_Rotate90(img, 45));
  EXPECT_EQ(img, before);
  EXPECT_EQ(Info_Width(img), 4);
  IO_DestroyImage(img);
}

TEST_F(KitEffects, ZoomKeepsTheRectangleAndRefusesOneOutside) {
  ImageHandle img = solid(10, 8, 0x000000);
  setPixel(img, 3, 2, 0x0000FF);
  setPixel(img, 6, 5, 0x00FF00);
  const ImageHandle before = img;
  // The rectangles are left, top, right, bottom. They are refused for a negative left, a right
  // past width 10, an empty width (4 to 4) and a bottom past height 8.
  for (auto r : {std::array{-1, 0, 5, 5}, std::array{0, 0, 11, 5}, std::array{4, 4, 4, 6},
                 std::array{0, 2, 5, 9}}) {
    EXPECT_FALSE(Effect_Zoom(img, r[0], r[1], r[2], r[3]));
    EXPECT_EQ(img, before);
  }
  // Right and bottom are exclusive. Columns 3 to 6 and rows 2 to 5 make 4 x 4, so the blue pixel
  // at (3, 2) moves to (0, 0) and the green one at (6, 5) to (3, 3).
  ASSERT_TRUE(Effect_Zoom(img, 3, 2, 7, 6));
  EXPECT_EQ(Info_Width(img), 4);
  EXPECT_EQ(Info_Height(img), 4);
  EXPECT_EQ(pixel(img, 0, 0), 0x0000FF);
  EXPECT_EQ(pixel(img, 3, 3), 0x00FF00);
  IO_DestroyImage(img);
}

TEST_F(KitEffects, PicturesComeFromTheBitsTheRightWayUp) {
  ImageHandle img = solid(3, 2, 0x000000);
  // Colours are written 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
  setPixel(img, 0, 0, 0x0000FF);  // red
  setPixel(img, 2, 1, 0xFF0000);  // blue
  QImage pic;
  ASSERT_TRUE(Convert_ImageToPicture(img, pic));
  EXPECT_EQ(pic.format(), QImage::Format_RGB32);
  // The picture's (0, 0) is the image's (0, 0), so rows are not flipped on the way to Qt.
  EXPECT_EQ(pic.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(pic.pixel(2, 1), qRgb(0, 0, 255));
  ImageHandle back = nullptr;
  // With 0 as the last argument, an RGB32 picture comes back as 24 bits and matches the source
  // byte for byte.
  ASSERT_TRUE(Convert_PictureToImage(pic, back, 0));
  EXPECT_EQ(FreeImage_GetBPP(back), 24u);
  EXPECT_TRUE(samePixels(back, img));

  // A palette image and one with see-through levels.
  ImageHandle pal = FreeImage_ConvertTo8Bits(img);
  ASSERT_TRUE(Convert_ImageToPicture(pal, pic));
  // A palette image is converted through its palette; the black at (0, 1) must come out black.
  EXPECT_EQ(pic.pixel(0, 1), qRgb(0, 0, 0));
  ImageHandle alpha = solid(2, 2, 0x00FF00, 32);
  setPixel(alpha, 1, 0, 0x00FF00, 40);
  // Only once transparency is switched on does the 32-bit image turn into ARGB32 and keep its
  // per-pixel alpha, here 40 at (1, 0) and 255 elsewhere.
  FreeImage_SetTransparent(alpha, TRUE);
  ASSERT_TRUE(Convert_ImageToPicture(alpha, pic));
  EXPECT_EQ(pic.format(), QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(pic.pixel(1, 0)), 40);
  EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 255);
  // Without the third argument, the ARGB picture comes back with four bytes per pixel.
  ASSERT_TRUE(Convert_PictureToImage(pic, back));
  EXPECT_EQ(FreeImage_GetBPP(back), 32u);
  // Handles are passed through pointers because IO_DestroyImage takes the handle itself and clears
  // it.
  for (ImageHandle* h : {&img, &back, &pal, &alpha}) IO_DestroyImage(*h);

  // A large picture has memory of its own; it lives, paints and copies like any other.
  ImageHandle big = solid(2100, 1200, 0x000000);
  setPixel(big, 2099, 1199, 0x0000FF);
  QImage copy;
  {
    // The picture is created in an inner scope. The copy made from it must stay usable after
    // `large` is destroyed.
    QImage large;
    ASSERT_TRUE(Convert_ImageToPicture(big, large));
    EXPECT_EQ(large.pixel(2099, 1199), qRgb(255, 0, 0));
    QPainter(&large).fillRect(0, 0, 10, 10, Qt::white);
    EXPECT_EQ(large.pixel(5, 5), qRgb(255, 255, 255));
    copy = large;
    // Qt's implicit sharing makes this write detach `large`. The copy keeps the white corner
    // painted before the assignment.
    large.setPixel(0, 0, qRgb(1, 2, 3));
  }
  EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(2099, 1199), qRgb(255, 0, 0));
  IO_DestroyImage(big);
}

TEST_F(KitEffects, OverlayPastesCutsAndMixes) {
  ImageHandle dst = solid(6, 4, 0x000000);
  ImageHandle src = solid(3, 3, 0xC8C8C8);
  // The 3 x 3 source placed at (-1, 2) covers x -1 to 1 and y 2 to 4. Only x 0 to 1 and y 2 to 3
  // fall inside the 6 x 4 destination; the rest is cut away.
  ASSERT_TRUE(Effect_OverlayPicture(dst, src, -1, 2, 255));  // cut on the left and below
  EXPECT_EQ(pixel(dst, 0, 2), 0xC8C8C8);
  EXPECT_EQ(pixel(dst, 1, 3), 0xC8C8C8);
  EXPECT_EQ(pixel(dst, 2, 2), 0x000000);
  EXPECT_EQ(pixel(dst, 0, 1), 0x000000);
  // With level 100 over black, each channel is 200 * 100 / 255 = 78.4, which rounds down to 78 =
  // 0x4E.
  ASSERT_TRUE(Effect_OverlayPicture(dst, src, 4, 0, 100));
  EXPECT_EQ(pixel(dst, 4, 0), 0x4E4E4E);  // 200 x 100 / 255
  // A source lying wholly outside counts as success with nothing drawn. A null source, or a level
  // above 255, fails.
  EXPECT_TRUE(Effect_OverlayPicture(dst, src, 50, 50, 255));  // wholly outside: nothing
  EXPECT_FALSE(Effect_OverlayPicture(dst, nullptr, 0, 0, 255));
  EXPECT_FALSE(Effect_OverlayPicture(dst, src, 0, 0, 256));

  // A see-through colour of the source lets the destination show.
  ImageHandle key = solid(2, 1, 0xFFFFFF);
  setPixel(key, 1, 0, 0x0000FF);
  // White is made the key colour with levels 0, 0. Overlaying then keeps the destination's green
  // where the source is white and copies the red pixel.
  ASSERT_TRUE(Effect_SetTransparentColor(key, 0xFFFFFF, 0, 0));
  ImageHandle under = solid(2, 1, 0x00FF00);
  ASSERT_TRUE(Effect_OverlayPicture(under, key, 0, 0, 255));
  EXPECT_EQ(pixel(under, 0, 0), 0x00FF00);
  EXPECT_EQ(pixel(under, 1, 0), 0x0000FF);
  for (ImageHandle* h : {&dst, &src, &key, &under}) IO_DestroyImage(*h);
}

TEST_F(KitEffects, RenderingDrawsAtItsOwnSizeAndHonoursSeeThroughLevels) {
  QImage target(5, 5, QImage::Format_RGB32);
  target.fill(qRgb(0, 0, 255));
  ImageHandle img = solid(2, 3, 0x0000FF);
  // Sizes of -1 draw the 2 x 3 image at its own size, so (1, 2) turns red while (2, 0) and (0, 3),
  // just outside, stay blue.
  ASSERT_TRUE(Render_Normal(img, target, 0, 0, -1, -1, 0, 0, -1, -1, SRCCOPY));
  EXPECT_EQ(target.pixel(1, 2), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(0, 3), qRgb(0, 0, 255));
  // A raster code other than the ones the renderer accepts makes Render_Normal fail.
  EXPECT_FALSE(Render_Normal(img, target, 0, 0, -1, -1, 0, 0, -1, -1, 0x00EE0086));

  ImageHandle esc = solid(3, 1, 0xFFFFFF);
  setPixel(esc, 2, 0, 0x000000);
  ASSERT_TRUE(Effect_SetTransparentColor(esc, 0xFFFFFF, 0, 0));
  target.fill(qRgb(0, 255, 0));
  // Drawn at (1, 4), the white key pixels leave the green target showing. The image's black third
  // pixel lands at (3, 4).
  ASSERT_TRUE(Render_Transparent(esc, target, 1, 4));
  EXPECT_EQ(target.pixel(1, 4), qRgb(0, 255, 0));
  EXPECT_EQ(target.pixel(3, 4), qRgb(0, 0, 0));
  // With 100 as the third argument, the key colour is drawn at level 100 of 255 instead of not at
  // all. White over green then gives red of about 255 * 100 / 255 = 100 and green near 255.
  ASSERT_TRUE(Effect_SetTransparentColor(esc, 0xFFFFFF, 100, 0));
  ASSERT_TRUE(Render_Transparent(esc, target, 0, 0));
  const QRgb mixed = target.pixel(0, 0);
  EXPECT_NEAR(qRed(mixed), 100, 2);
  EXPECT_NEAR(qGreen(mixed), 255, 1);
  for (ImageHandle* h : {&img, &esc}) IO_DestroyImage(*h);
}

TEST_F(KitEffects, PixelsAndColourValues) {
  ImageHandle img = solid(4, 4, Color_OLE(120, 64, 200));
  OleColor c = -1;
  ASSERT_TRUE(Color_GetPixel(img, 3, 3, c));
  // OLE colours pack red, green and blue from the lowest byte up. For example, 120 + 256 * 64 +
  // 65536 * 200.
  EXPECT_EQ(c, 120 + 256 * 64 + 65536 * 200);
  // x = 4 is one past the 4-pixel width. The failed read also sets the output to 0.
  EXPECT_FALSE(Color_GetPixel(img, 4, 0, c));
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(Color_GetPixel(img, 0, -1, c));
  // Each channel is clamped to 0..255, so 300 becomes 255 and -5 becomes 0, giving 255 + 16 *
  // 65536.
  EXPECT_EQ(Color_OLE(300, -5, 16), 255 + 16 * 65536);
  // Each of the low three bytes is replaced by 255 minus itself: 0x10 becomes 0xEF, 0x20 becomes
  // 0xDF, 0x30 becomes 0xCF.
  EXPECT_EQ(Color_Negative(0x00102030), 0x00EFDFCF);
  IO_DestroyImage(img);
}

TEST_F(KitEffects, AnOutlineCoversTheOutermostPixels) {
  // The collage border: left and top w / 2, size reduced by w - 1.
  for (int w : {1, 2, 4}) {
    QImage pic(12, 9, QImage::Format_RGB32);
    pic.fill(qRgb(255, 255, 255));
    const int r = w / 2;
    ASSERT_TRUE(MemoryDC_FillRectangle(pic, r, r, 12 - (w - 1), 9 - (w - 1), 0x000000, w,
                                       drawstyle::Solid, -1, fillstyle::None)) << w;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        // For w = 4, the black ring is columns 0 to 3 and 8 to 11 and rows 0 to 3 and 5 to 8. Only
        // row 4, x 4 to 7, stays white.
        const bool ring = x < w || y < w || x >= 12 - w || y >= 9 - w;
        EXPECT_EQ(pic.pixel(x, y) == qRgb(0, 0, 0), ring) << "w=" << w << " at " << x << "," << y;
      }
  }
  QImage pic(6, 6, QImage::Format_RGB32);
  pic.fill(qRgb(255, 255, 255));
  // The outline colour 0x0000FF is red and the fill is green. The corner (1, 1) takes the outline,
  // (2, 2) the fill, and (0, 0) outside is untouched.
  ASSERT_TRUE(MemoryDC_FillRectangle(pic, 1, 1, 4, 4, 0x0000FF, 1, drawstyle::Solid, 0x00FF00, fillstyle::Solid));
  EXPECT_EQ(pic.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(pic.pixel(2, 2), qRgb(0, 255, 0));
  EXPECT_EQ(pic.pixel(0, 0), qRgb(255, 255, 255));
  // Pen widths of 0 and 101 are both refused.
  EXPECT_FALSE(MemoryDC_FillRectangle(pic, 0, 0, 3, 3, 0, 0, drawstyle::Solid, -1, fillstyle::None));
  EXPECT_FALSE(MemoryDC_FillRectangle(pic, 0, 0, 3, 3, 0, 101, drawstyle::Solid, -1, fillstyle::None));
}

namespace {
// The box of the pixels that are not white.
QRect inked(ImageHandle img) {
  // The function returns the bounding box of every non-white pixel, built by uniting one-pixel
  // rectangles. If no pixel is inked, or the conversion fails, the result is an empty QRect.
  QImage pic;
  Convert_ImageToPicture(img, pic);
  QRect r;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x)
      if (pic.pixel(x, y) != qRgb(255, 255, 255)) r |= QRect(x, y, 1, 1);
  return r;
}

// Draws t on a white 300 x 200 image in DejaVu Sans at size 12, using a top, left, bottom, right
// box. It returns the inked box, or a null QRect if the overlay fails.
QRect text(const QString& t, int top, int left, int bottom, int right, int h, int v, int angle,
           OleColor back = -1) {
  ImageHandle img = solid(300, 200, 0xFFFFFF);
  const bool ok = Effect_OverlayText(img, t, top, left, bottom, right, h, v, true, false, false,
                                     "DejaVu Sans", 12, false, false, false, false, back, 0, angle);
  const QRect r = ok ? inked(img) : QRect();
  IO_DestroyImage(img);
  return r;
}
}  // namespace

TEST_F(KitEffects, TextIsPlacedByItsAlignment) {
  // Left alignment at 105 starts the ink at 105 to 108, allowing for the glyphs' side bearing.
  // Middle alignment centres it within 4 pixels of row 100.
  const QRect l = text("Mesure", 100, 105, 100, 100, textalign::Left, textalign::Middle, 0);
  ASSERT_FALSE(l.isNull());
  EXPECT_GE(l.left(), 105);
  EXPECT_LE(l.left(), 108);
  EXPECT_NEAR(l.center().y(), 100, 4);

  // Right alignment ends the ink between 91 and 95, never past the right edge.
  const QRect r = text("Mesure", 100, 100, 100, 95, textalign::Right, textalign::Middle, 0);
  EXPECT_LE(r.right(), 95);
  EXPECT_GE(r.right(), 91);

  const QRect c = text("Mesure", 80, 150, 80, 150, textalign::Center, textalign::Top, 0);
  EXPECT_NEAR(c.center().x(), 150, 2);
  EXPECT_GE(c.top(), 80);
  EXPECT_LE(c.top(), 86);

  // Turned a quarter to the left, about its top-left corner: it rises from there.
  const QRect t = text("Mesure longue", 150, 100, 150, 100, textalign::Left, textalign::Top, 900);
  EXPECT_GT(t.height(), t.width());
  EXPECT_LE(t.bottom(), 150);
  EXPECT_GE(t.left(), 100);

  // An opaque background fills the text's box.
  const QRect b = text(" A ", 50, 50, 50, 50, textalign::Left, textalign::Top, 0, 0x00FF00);
  EXPECT_GT(b.width(), 10);

  ImageHandle img = solid(10, 10, 0xFFFFFF);
  const ImageHandle before = img;
  // These alignment pairs, and an angle of 3601 (just over a full turn), are refused, leaving the
  // handle untouched.
  EXPECT_FALSE(Effect_OverlayText(img, "x", 0, 0, 0, 0, 1, 0, true, false, false, "Arial", 10,
                                  false, false, false, false, -1, 0, 0));
  EXPECT_FALSE(Effect_OverlayText(img, "x", 0, 0, 0, 0, 3, 3, true, false, false, "Arial", 10,
                                  false, false, false, false, -1, 0, 0));
  EXPECT_FALSE(Effect_OverlayText(img, "x", 0, 0, 0, 0, 3, 0, true, false, false, "Arial", 10,
                                  false, false, false, false, -1, 0, 3601));
  EXPECT_EQ(img, before);
  IO_DestroyImage(img);
}

TEST_F(KitEffects, TheClipboardCarriesAnImage) {
  // Clearing first means Clipboard_Get has no image to find, so it fails and leaves h null.
  QGuiApplication::clipboard()->clear();
  ImageHandle h = nullptr;
  EXPECT_FALSE(Clipboard_Get(h));
  EXPECT_EQ(h, nullptr);
  ImageHandle img = solid(5, 3, 0x123456);
  ASSERT_TRUE(Clipboard_Set(img));
  // Reading back gives a separate handle of the same size and colour, so both handles are
  // destroyed.
  ASSERT_TRUE(Clipboard_Get(h));
  EXPECT_EQ(Info_Width(h), 5);
  EXPECT_EQ(pixel(h, 4, 2), 0x123456);
  IO_DestroyImage(img);
  IO_DestroyImage(h);
}

TEST_F(KitEffects, PaletteImagesGoThroughEveryEffect) {
  // GIF-like pictures: 8 and 4 bits with a colour palette; red, a green top-left pixel.
  for (int bpp : {8, 4}) {
    ImageHandle pal = nullptr;
    ASSERT_TRUE(IO_CreateNew(pal, 20, 10, bpp));
    RGBQUAD* colours = FreeImage_GetPalette(pal);
    // RGBQUAD stores blue, green, red, reserved, so entry 0 is red and entry 1 is green. Every
    // pixel starts at index 0.
    colours[0] = RGBQUAD{0, 0, 255, 0};
    colours[1] = RGBQUAD{0, 255, 0, 0};
    BYTE one = 1;
    // FreeImage rows run bottom-up, so row 9 of a 10-row image is the top row. This makes (0, 0)
    // the single green pixel.
    FreeImage_SetPixelIndex(pal, 0, 9, &one);
    ASSERT_EQ(FreeImage_GetColorType(pal), FIC_PALETTE);
    ASSERT_TRUE(pal) << bpp;
    ASSERT_EQ(FreeImage_GetBPP(pal), unsigned(bpp));
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_Copy(pal, h));
    EXPECT_TRUE(Effect_Rotate90(h, 90)) << bpp << Error_GetLast().toStdString();
    // After a counter-clockwise turn of the 20 x 10 image, the top-left pixel sits at the
    // bottom-left of the 10 x 20 result.
    EXPECT_EQ(pixel(h, 0, 19), 0x00FF00) << bpp;
    EXPECT_TRUE(Effect_Invert(h)) << bpp;
    // Inverting turns green into 0xFF00FF and red 0x0000FF into 0xFFFF00.
    EXPECT_EQ(pixel(h, 0, 19), 0xFF00FF) << bpp;
    EXPECT_EQ(pixel(h, 5, 5), 0xFFFF00) << bpp;
    EXPECT_TRUE(Effect_Resize(h, 5, 7, 3)) << bpp;
    EXPECT_EQ(Info_Width(h), 5);
    // The untouched palette original is overlaid onto the resized copy, so both pictures go
    // through the effect.
    EXPECT_TRUE(Effect_OverlayPicture(h, pal, 0, 0, 255)) << bpp;
    EXPECT_TRUE(Effect_SetTransparentColor(h, 0x0000FF, 0, 0)) << bpp;
    EXPECT_TRUE(Effect_OverlayText(h, "x", 0, 0, 0, 0, 3, 1, true, false, false, "DejaVu Sans", 8,
                                   false, false, false, false, -1, 0, 0)) << bpp;
    // The palette source is saved both as JPEG and as GIF.
    EXPECT_TRUE(IO_SaveImage(pal, path("p.jpg"), imageformat::JPEG, 90, true)) << bpp << Error_GetLast().toStdString();
    EXPECT_TRUE(IO_SaveImage(pal, path("p.gif"), imageformat::GIF, 0, true)) << bpp;
    IO_DestroyImage(h);
    IO_DestroyImage(pal);
  }
}

namespace {
// Worst channel difference and PSNR between two images of one size and depth.
struct Diff {
  // worst is the largest absolute difference in any byte. psnr is in decibels.
  int worst = 0;
  double psnr = 0;
};
// Bytes are compared channel by channel over each row's used bytes, so both images must share size
// and depth; the caller asserts this. Identical images get a PSNR of 99. For example, an mse of 1
// gives about 48.1 dB, so 50 dB needs an mse under about 0.65.
Diff compare(ImageHandle a, ImageHandle b) {
  Diff d;
  double se = 0;
  const unsigned line = FreeImage_GetLine(a);
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
    const BYTE* p = FreeImage_GetScanLine(a, y);
    const BYTE* q = FreeImage_GetScanLine(b, y);
    for (unsigned i = 0; i < line; ++i) {
      const int e = std::abs(p[i] - q[i]);
      d.worst = std::max(d.worst, e);
      se += e * e;
    }
  }
  const double mse = se / (double(line) * FreeImage_GetHeight(a));
  d.psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
  return d;
}

// One-pixel lines in both directions: the pattern that shows aliasing first.
ImageHandle lines(int w, int h, int bpp) {
  ImageHandle img = nullptr;
  IO_CreateNew(img, w, h, bpp);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(img, y);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < bpp / 8; ++c) row[x * bpp / 8 + c] = ((x % 2) ^ (y / 3 % 2)) ? 255 : (c == 3 ? 128 : 0);
  }
  return img;
}
}  // namespace

// The resize runs on our own resampler; its results are FreeImage's to one level.
TEST_F(KitEffects, ResizeMatchesFreeImagesRescaleOnPhotosAndFineLines) {
  struct Case {
    const char* what;
    // A plain function pointer works here because the lambdas capture nothing.
    ImageHandle (*make)();
    int w, h;
  };
  const Case cases[] = {
      {"photo down", [] { return detailed(900, 600); }, 301, 200},
      {"photo up", [] { return detailed(150, 100); }, 317, 241},
      {"photo one way", [] { return detailed(300, 200); }, 300, 90},
      {"photo the other way", [] { return detailed(300, 200); }, 120, 200},
      {"lines down", [] { return lines(640, 480, 24); }, 203, 157},
      {"lines up, 32 bits", [] { return lines(64, 48, 32); }, 150, 101},
      {"lines down, 32 bits", [] { return lines(300, 200, 32); }, 97, 61},
  };
  // Each kit method number is paired with the FreeImage filter it is compared against.
  const std::pair<int, FREE_IMAGE_FILTER> methods[] = {
      {1, FILTER_BILINEAR}, {2, FILTER_BSPLINE}, {3, FILTER_LANCZOS3}, {4, FILTER_BICUBIC}};
  for (const Case& c : cases) {
    ImageHandle src = c.make();
    // Setting a resolution lets the test check that the kit keeps it the same way
    // FreeImage_Rescale does.
    FreeImage_SetDotsPerMeterX(src, 3780);
    FreeImage_SetDotsPerMeterY(src, 2835);
    for (const auto& [method, filter] : methods) {
      ImageHandle ours = nullptr;
      ASSERT_TRUE(IO_Copy(src, ours));
      ASSERT_TRUE(Effect_Resize(ours, c.w, c.h, method));
      FIBITMAP* reference = FreeImage_Rescale(src, c.w, c.h, filter);
      ASSERT_EQ(FreeImage_GetBPP(ours), FreeImage_GetBPP(reference)) << c.what;
      ASSERT_EQ(Info_Width(ours), c.w);
      ASSERT_EQ(Info_Height(ours), c.h);
      const Diff d = compare(ours, reference);
      // The kit may differ from FreeImage by at most one level in any byte and must stay at or
      // above 50 dB.
      EXPECT_LE(d.worst, 1) << c.what << ", method " << method;
      EXPECT_GE(d.psnr, 50) << c.what << ", method " << method;
      EXPECT_EQ(FreeImage_GetDotsPerMeterX(ours), FreeImage_GetDotsPerMeterX(reference));
      EXPECT_EQ(FreeImage_GetDotsPerMeterY(ours), FreeImage_GetDotsPerMeterY(reference));
      // However many cores share the rows, the result is the same.
      FIBITMAP* single = imagekit::resample(src, c.w, c.h, filter, 1);
      FIBITMAP* many = imagekit::resample(src, c.w, c.h, filter, 7);
      EXPECT_EQ(compare(single, many).worst, 0);
      FreeImage_Unload(single);
      FreeImage_Unload(many);
      FreeImage_Unload(reference);
      IO_DestroyImage(ours);
    }
    IO_DestroyImage(src);
  }
}
