/*
 * Exercises the Canvas drawing surface by drawing on it and then reading back the pixels of
 * image() or composed(). Colours are passed in OLE order, with red in the low byte, and read back
 * as QRgb values, with red in the high byte. The tests cover pixel-exact lines, boxes, points and
 * circles, pen width and style, text placement and measuring, font resolution, and the split
 * between the persistent image and the overlay under AutoRedraw. They also check resizing, and a
 * surface of no pixels that must take every call without any Qt warning.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <set>

#include "platform/Canvas.h"
#include "tests/support/ConsoleOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// OLE colours: kRed is red in the low byte, so at() reads it back as 0xFF0000.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;
constexpr int32_t kRed = 0x0000FF;

// A white persistent canvas drawing in black.
struct WhiteCanvas : Canvas {
  // AutoRedraw is on, so every drawing lands in image() rather than only in the overlay.
  WhiteCanvas(int w = 200, int h = 100) : Canvas(w, h) {
    setAutoRedraw(true);
    setBackColor(kWhite);
    setForeColor(kBlack);
  }
};

// Drops the alpha byte so that results compare as plain 0xRRGGBB values.
QRgb at(const Canvas& c, int x, int y) { return c.image().pixel(x, y) & 0xFFFFFF; }

// Pixels that are not the background colour.
QList<QPoint> ink(const QImage& img, QRgb background) {
  QList<QPoint> out;
  // Compares RGB only and walks rows top to bottom, so the list is in row-major order.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) out << QPoint(x, y);
  return out;
}

QRect bounds(const QList<QPoint>& pts) {
  // An empty list leaves r as a null QRect, which matches no real box.
  QRect r;
  for (const QPoint& p : pts) r |= QRect(p, QSize(1, 1));
  return r;
}

}  // namespace

TEST(OleColour, RedIsTheLowByte) {
  // Each OLE value swaps its red and blue bytes when turned into a QColor, so 0x0000FF becomes
  // (255, 0, 0).
  EXPECT_EQ(ole::toColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ole::toColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ole::fromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
  EXPECT_EQ(ole::rgb(1, 2, 3), 0x030201);
}

// A pixel is 4/3 of a point: 8 pt is 10.67 px and rounds to 11, and exact halves go to the even
// neighbour.
TEST(Canvas, PointsToPixelsRoundsHalfToEven) {
  struct Case {
    double pt;
    int px;
  } cases[] = {{8, 11}, {9, 12}, {12, 16}, {1.5, 2}, {4.875, 6}, {6, 8}, {0.375, 0}, {1.125, 2}};
  // 4.875 pt = 6.5 px -> 6; 1.125 pt = 1.5 px -> 2; 0.375 pt = 0.5 px -> 0
  for (const Case& c : cases) EXPECT_EQ(pointsToPixels(c.pt), c.px) << c.pt;
}

TEST(Canvas, HorizontalLineCoversBothEndPointsExactly) {
  WhiteCanvas c;
  c.Line(12, 26, 112, 26);
  const QList<QPoint> pts = ink(c.image(), 0xFFFFFF);
  // Both ends are drawn, so x from 12 through 112 gives 101 pixels.
  ASSERT_EQ(pts.size(), 101);
  EXPECT_EQ(bounds(pts), QRect(QPoint(12, 26), QPoint(112, 26)));
  for (const QPoint& p : pts) EXPECT_EQ(at(c, p.x(), p.y()), 0u);
}

TEST(Canvas, LinesOfEveryDirectionIncludeBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{5, 5, 5, 40}, {40, 30, 10, 30}, {10, 10, 50, 50}, {50, 10, 10, 50}, {7, 7, 7, 7},
               {20, 60, 90, 75}};
  // The cases cover vertical, leftward, both diagonals, a single point (7,7) and a shallow slope;
  // every line must reach exactly the box spanned by its ends.
  for (const Case& k : cases) {
    WhiteCanvas c;
    c.Line(k.x1, k.y1, k.x2, k.y2, kRed);
    const QList<QPoint> pts = ink(c.image(), 0xFFFFFF);
    EXPECT_TRUE(pts.contains(QPoint(k.x1, k.y1))) << k.x1 << "," << k.y1;
    EXPECT_TRUE(pts.contains(QPoint(k.x2, k.y2))) << k.x2 << "," << k.y2;
    EXPECT_EQ(bounds(pts), QRect(QPoint(std::min(k.x1, k.x2), std::min(k.y1, k.y2)),
                                 QPoint(std::max(k.x1, k.x2), std::max(k.y1, k.y2))));
    for (const QPoint& p : pts) EXPECT_EQ(at(c, p.x(), p.y()), 0xFF0000u);  // pure red
  }
}

TEST(Canvas, BoxesOutlinedFilledAndWithFillColour) {
  WhiteCanvas c;
  c.Line(10, 10, 20, 15, kRed, Canvas::Box::Outline);
  QList<QPoint> pts = ink(c.image(), 0xFFFFFF);
  EXPECT_EQ(bounds(pts), QRect(QPoint(10, 10), QPoint(20, 15)));
  // The box spans 11 by 6 pixels: the top and bottom rows hold 11 each, and each side holds the 4
  // between them.
  EXPECT_EQ(pts.size(), 2 * 11 + 2 * 4);  // outline only
  EXPECT_EQ(at(c, 15, 12), 0xFFFFFFu);

  c.Cls();
  // The corners are given in reverse order, and the filled box still covers all 11 x 6 pixels.
  c.Line(20, 15, 10, 10, kRed, Canvas::Box::Filled);
  pts = ink(c.image(), 0xFFFFFF);
  EXPECT_EQ(pts.size(), 11 * 6);
  EXPECT_EQ(bounds(pts), QRect(QPoint(10, 10), QPoint(20, 15)));

  c.Cls();
  c.setFillStyle(Canvas::FillSolid);
  c.setFillColor(0x00FF00);
  // With a solid fill style, an Outline box is filled with FillColor inside a border in the line
  // colour.
  c.Line(10, 10, 20, 15, kRed, Canvas::Box::Outline);
  EXPECT_EQ(at(c, 15, 12), 0x00FF00u);
  EXPECT_EQ(at(c, 10, 10), 0xFF0000u);
  EXPECT_EQ(at(c, 20, 15), 0xFF0000u);
}

TEST(Canvas, PSetAndCircle) {
  WhiteCanvas c;
  c.PSet(3, 4);
  c.PSet(5, 6, kRed);
  EXPECT_EQ(ink(c.image(), 0xFFFFFF).size(), 2);
  EXPECT_EQ(at(c, 3, 4), 0u);
  EXPECT_EQ(at(c, 5, 6), 0xFF0000u);

  c.Cls();
  c.setFillStyle(Canvas::FillSolid);
  c.setFillColor(kRed);
  c.Circle(50, 50, 8);
  EXPECT_EQ(at(c, 50, 50), 0xFF0000u);  // filled
  const QRect b = bounds(ink(c.image(), 0xFFFFFF));
  EXPECT_NEAR(b.center().x(), 50, 1);
  EXPECT_NEAR(b.center().y(), 50, 1);
  // A radius of 8 gives about 2 x 8 + 1 = 17 pixels across.
  EXPECT_NEAR(b.width(), 17, 1);
  for (const QPoint& p : ink(c.image(), 0xFFFFFF)) {
    const QRgb v = at(c, p.x(), p.y());
    // Only the border colour and the fill colour may appear, with no blended edge pixels.
    EXPECT_TRUE(v == 0u || v == 0xFF0000u);
  }
}

TEST(Canvas, DrawWidthAndBrokenStyles) {
  WhiteCanvas c;
  c.setDrawWidth(3);
  c.Line(10, 50, 100, 50);
  const QRect thick = bounds(ink(c.image(), 0xFFFFFF));
  // A DrawWidth of 3 makes a horizontal line three rows tall.
  EXPECT_EQ(thick.height(), 3);
  c.Cls();
  c.setDrawWidth(1);
  c.setDrawStyle(Canvas::DrawDot);
  c.Line(10, 50, 100, 50);
  const int dotted = static_cast<int>(ink(c.image(), 0xFFFFFF).size());
  EXPECT_GT(dotted, 10);
  // A solid line from 10 to 100 has 91 pixels; a dotted line must fall between a few and that.
  EXPECT_LT(dotted, 91);
  c.Cls();
  c.setDrawStyle(Canvas::DrawTransparent);
  c.Line(10, 50, 100, 50);
  // DrawTransparent draws nothing at all.
  EXPECT_TRUE(ink(c.image(), 0xFFFFFF).isEmpty());
}

TEST(Canvas, TextIsTwoColourOnItsBaseLine) {
  // Each family must be drawn in the fore colour alone, with no antialiased shades.
  for (const char* family : {"Arial", "Comic Sans MS", "Times New Roman"}) {
    WhiteCanvas c(300, 60);
    c.setFontName(family);
    c.setFontSize(12);
    c.setFontBold(true);
    c.setForeColor(kRed);
    c.TextOut(10, 40, "Hello Ostravel HH");
    const QList<QPoint> pts = ink(c.image(), 0xFFFFFF);
    ASSERT_FALSE(pts.isEmpty()) << family;
    for (const QPoint& p : pts) ASSERT_EQ(at(c, p.x(), p.y()), 0xFF0000u) << family;
    const QRect b = bounds(pts);
    // Text drawn at baseline y=40 has its lowest ink on row 39.
    EXPECT_EQ(b.bottom(), 39) << family;  // "H" sits on the base line, nothing descends
    EXPECT_GE(b.left(), 10) << family;
    // The first glyph may start up to its left side bearing after x.
    EXPECT_LE(b.left(), 12) << family;
  }
}

TEST(Canvas, RightAlignedTextEndsAtItsX) {
  WhiteCanvas c(300, 60);
  c.setFontName("Arial");
  c.setFontSize(9);
  const QString text = "Echelle 100 HH";
  c.TextOut(250, 30, text, Canvas::AlignRightBaseline);
  const QRect right = bounds(ink(c.image(), 0xFFFFFF));
  EXPECT_LT(right.right(), 250);
  EXPECT_GE(right.right(), 247);  // the last "H" ends within its side bearing
  EXPECT_EQ(right.bottom(), 29);

  c.Cls();
  // Drawing left-aligned at 250 minus TextWidth must give exactly the ink of the right-aligned
  // call.
  c.TextOut(250 - c.TextWidth(text), 30, text, Canvas::AlignLeftBaseline);
  EXPECT_EQ(bounds(ink(c.image(), 0xFFFFFF)), right);  // same place as measured by TextWidth
}

TEST(Canvas, FontsResolveToInstalledFamiliesAndMeasure) {
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"},
               {"Comic Sans MS", "Comic Neue"}};
  for (const Case& k : cases) {
    Canvas c(10, 10);
    c.setFontName(k.name);
    c.setFontSize(12);
    const QFont f = c.drawingFont();
    // 12 pt converts to 16 px, as in the rounding test.
    EXPECT_EQ(f.pixelSize(), 16);
    // Each requested name resolves to the substitute family that QFontInfo reports.
    EXPECT_EQ(QFontInfo(f).family(), QString(k.family)) << k.name;
    EXPECT_GT(c.TextWidth("abc"), 0);
    EXPECT_GE(c.TextHeight(), 16);
  }
  Canvas c(10, 10);
  c.setFontName("Arial");
  c.setFontSize(10);
  const int plain = c.TextWidth("Wide words");
  c.setFontBold(true);
  EXPECT_GT(c.TextWidth("Wide words"), plain);
  // A CR LF pair starts a second line, so the height doubles.
  EXPECT_EQ(c.TextHeight("a\r\nb"), 2 * c.TextHeight("a"));
}

TEST(Canvas, ClsKeepsThePictureAndOverlayIsSeparate) {
  WhiteCanvas c(40, 30);
  QImage pic(20, 10, QImage::Format_RGB32);
  pic.fill(QColor(0, 0, 255));
  // The picture sits at the top-left corner; pixels outside its 20 x 10 keep the white back
  // colour.
  c.setPicture(pic);
  EXPECT_EQ(at(c, 5, 5), 0x0000FFu);
  EXPECT_EQ(at(c, 30, 20), 0xFFFFFFu);
  c.Line(0, 0, 39, 0);
  EXPECT_EQ(at(c, 5, 0), 0u);

  // Drawing with AutoRedraw off goes to the overlay, not the persistent image.
  c.setAutoRedraw(false);
  c.Line(0, 20, 39, 20, kRed);
  EXPECT_EQ(at(c, 5, 20), 0xFFFFFFu);
  // With AutoRedraw off, the drawing shows in composed() but not in image().
  EXPECT_EQ(c.composed().pixel(5, 20) & 0xFFFFFF, 0xFF0000u);
  // Cls without AutoRedraw clears the overlay only.
  c.Cls();
  EXPECT_EQ(c.composed().pixel(5, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(at(c, 5, 0), 0u);
  // With AutoRedraw the drawing goes and the picture stays.
  c.setAutoRedraw(true);
  c.Cls();
  // Cls with AutoRedraw on removes the line but repaints the picture under it, and keeps white
  // past x=19.
  EXPECT_EQ(at(c, 5, 0), 0x0000FFu);
  EXPECT_EQ(at(c, 30, 0), 0xFFFFFFu);
}

TEST(Canvas, BackColourErasesAndResizeKeepsTheDrawing) {
  WhiteCanvas c(20, 20);
  c.Line(0, 5, 19, 5);
  // Growing the surface keeps the old pixels and fills the new area with the back colour.
  c.setSurfaceSize(30, 25);
  EXPECT_EQ(c.ScaleWidth(), 30);
  EXPECT_EQ(c.ScaleHeight(), 25);
  EXPECT_EQ(at(c, 10, 5), 0u);
  EXPECT_EQ(at(c, 25, 5), 0xFFFFFFu);
  EXPECT_EQ(at(c, 25, 22), 0xFFFFFFu);
  c.setBackColor(0x00FFFF);  // yellow
  // Setting the back colour clears the drawing too, so the black line's pixel becomes yellow.
  EXPECT_EQ(at(c, 10, 5), 0xFFFF00u);
}

// A box not laid out yet has a surface of no pixels: every operation on it passes without
// a painter complaining on the console, and the surface draws again once it has a size.
TEST(Canvas, ASurfaceOfNoPixelsTakesEveryOperationQuietly) {
  // The zero sizes cover no pixels, no height only and no width only.
  for (const QSize empty : {QSize(0, 0), QSize(40, 0), QSize(0, 30)}) {
    SCOPED_TRACE(testing::Message() << empty.width() << " x " << empty.height());
    testenv::QtWarnings warnings;
    WhiteCanvas c(20, 20);
    c.Line(0, 5, 19, 5);
    c.setSurfaceSize(empty.width(), empty.height());
    c.setBackColor(0x00FFFF);
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(QColor(1, 2, 3));
    c.setPicture(pic);
    c.Line(0, 0, 10, 10);
    c.PaintPicture(pic, 1, 1);
    c.TextOut(2, 12, QStringLiteral("abc"));
    c.Cls();
    // While empty, composed() is a null image and every call above has been dropped.
    EXPECT_TRUE(c.composed().isNull());
    EXPECT_EQ(warnings.texts().join(u'\n').toStdString(), std::string());

    c.setSurfaceSize(20, 20);
    c.setPicture(QImage());
    c.Line(0, 5, 19, 5);
    EXPECT_EQ(at(c, 10, 5), 0u);
    // The yellow back colour set while the surface was empty still applies once the surface has
    // pixels.
    EXPECT_EQ(at(c, 10, 15), 0xFFFF00u);
    EXPECT_EQ(warnings.texts().join(u'\n').toStdString(), std::string());
  }
}

TEST(Canvas, PaintPictureCopiesPixels) {
  WhiteCanvas c(20, 20);
  QImage pic(3, 2, QImage::Format_RGB32);
  pic.fill(QColor(1, 2, 3));
  c.PaintPicture(pic, 4, 5);
  // The 3 x 2 picture is copied one-to-one with its top-left corner at (4,5).
  EXPECT_EQ(bounds(ink(c.image(), 0xFFFFFF)), QRect(4, 5, 3, 2));
  EXPECT_EQ(at(c, 4, 5), 0x010203u);
}
