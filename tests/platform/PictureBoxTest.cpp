/*
 * Checks the picture box widget: its drawing surface is the inside of its border, and drawing made
 * with and without auto-redraw both show in a grab. Auto-size resizes the box to a loaded picture,
 * and mouse events are reported in surface pixels. Overlay items are composed over the drawing
 * without being part of it, and they survive Cls and clearOverlay. The helper delivers synthetic
 * mouse events straight to a widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"
#include "tests/support/TestSupport.h"

namespace {
// Delivers a mouse event at widget point `at` synchronously through sendEvent, so the connected
// slots have run when it returns; `b` is the button that changed and `held` the buttons down after
// the event.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(PictureBoxTest, SurfaceIsTheInsideOfTheBoxAndShowsBothLayers) {
  PictureBox pic;
  pic.resize(104, 54);
  // With the default border style the surface loses two pixels on each side: 104 - 2*2 = 100 and
  // 54 - 2*2 = 50.
  EXPECT_EQ(pic.ScaleWidth(), 100);  // two-pixel border
  EXPECT_EQ(pic.ScaleHeight(), 50);
  pic.setBorderStyle(0);
  EXPECT_EQ(pic.ScaleWidth(), 104);
  EXPECT_EQ(pic.ScaleHeight(), 54);
  pic.setBorderStyle(1);

  pic.setAutoRedraw(true);
  pic.setBackColor(0xFFFFFF);
  // Colours are given as 0xBBGGRR; this black line goes into the persistent image, and the one
  // drawn after auto-redraw is turned off must still show in a grab.
  pic.Line(0, 10, 99, 10, 0);
  pic.setAutoRedraw(false);
  pic.Line(0, 20, 99, 20, 0x0000FF);
  const QImage shot = pic.grab().toImage();
  // Surface row 10 lands at widget pixel 2 + 10 because of the two-pixel border offset.
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 20) & 0xFFFFFF, 0xFF0000u);
  // An untouched row shows the back colour.
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 30) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PictureBoxTest, AutoSizeFollowsThePicture) {
  PictureBox pic;
  pic.setBorderStyle(0);
  pic.setAutoSize(true);
  QImage img(120, 70, QImage::Format_RGB32);
  img.fill(Qt::green);
  // With auto-size on and no border, the widget takes the picture's 120 x 70, and the surface
  // matches it.
  pic.setPicture(img);
  EXPECT_EQ(pic.size(), QSize(120, 70));
  EXPECT_EQ(pic.ScaleWidth(), 120);
  EXPECT_EQ(pic.image().pixel(119, 69) & 0xFFFFFF, 0x00FF00u);
}

TEST(PictureBoxTest, MouseEventsInSurfacePixelsAndClickAfterRelease) {
  PictureBox pic;
  pic.resize(104, 54);
  pic.show();
  QStringList events;
  // Each slot captures `what` by value, because it is a parameter of this factory and would dangle
  // once the factory returns.
  auto log = [&](const char* what) {
    return [&events, what](int b, int s, int x, int y) {
      events << QStringLiteral("%1 %2 %3 %4 %5").arg(what).arg(b).arg(s).arg(x).arg(y);
    };
  };
  QObject::connect(&pic, &PictureBox::MouseDown, log("down"));
  QObject::connect(&pic, &PictureBox::MouseMove, log("move"));
  QObject::connect(&pic, &PictureBox::MouseUp, log("up"));
  QObject::connect(&pic, &PictureBox::Click, [&] { events << "click"; });
  mouse(&pic, QEvent::MouseButtonPress, {12, 7}, Qt::LeftButton, Qt::LeftButton);
  mouse(&pic, QEvent::MouseMove, {30, 9}, Qt::NoButton, Qt::LeftButton);
  mouse(&pic, QEvent::MouseButtonRelease, {30, 9}, Qt::LeftButton, Qt::NoButton);
  mouse(&pic, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
  mouse(&pic, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
  // Surface coordinates are the widget ones less the border, so (12, 7) gives (10, 5); button 1 is
  // left and 2 right, and the move reports the held left button. Click follows only the left
  // release; the right press and release produce no Click here.
  EXPECT_EQ(events, (QStringList{"down 1 0 10 5", "move 1 0 28 7", "up 1 0 28 7", "click",
                                 "down 2 0 3 3", "up 2 0 3 3"}));
}

TEST(PictureBoxTest, ItemsLieOverTheDrawingAndOutliveItsClearing) {
  PictureBox pic;
  pic.setBorderStyle(0);
  pic.resize(100, 60);
  pic.setAutoRedraw(true);
  pic.setBackColor(0xFFFFFF);

  auto* cross = new LineItem(&pic);
  cross->setBorderColor(0x0000FF);  // red
  // Both end pixels are drawn: x 10 and 89 are red, and x 90 is not.
  cross->setLine(10, 30, 89, 30);
  auto* frame = new ShapeItem(&pic);
  frame->setBorderColor(0x00FF00);
  frame->setBorderWidth(2);
  // Left 20, top 5, width 10 and height 8, so the box covers x 20..29 and y 5..12.
  frame->move(20, 5, 10, 8);
  auto* band = new ShapeItem(&pic);
  // A transparent border with back style 1 leaves only the fill, which covers the box's 5 x 5
  // pixels.
  band->setBorderStyle(Canvas::DrawTransparent);
  band->setBackStyle(1);
  band->setFillColor(0xFF0000);  // blue
  band->move(60, 40, 5, 5);

  // The line is drawn and then cleared, together with the overlay, to show that the items live
  // apart from both.
  pic.Line(0, 50, 99, 50, 0);
  pic.Cls();
  pic.clearOverlay();
  const QImage shown = pic.shown();
  // Both ends of the line, nothing past them.
  EXPECT_EQ(shown.pixel(10, 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.pixel(89, 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.pixel(90, 30) & 0xFFFFFF, 0xFFFFFFu);
  // A 2-pixel border inside the shape's 10 x 8 box; the inside shows through.
  for (QPoint p : {QPoint(20, 5), QPoint(21, 6), QPoint(29, 12), QPoint(28, 11)})
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0x00FF00u) << p.x() << "," << p.y();
  // (30, 12) is just right of the box, and (24, 9) is its unfilled inside.
  EXPECT_EQ(shown.pixel(30, 12) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(24, 9) & 0xFFFFFF, 0xFFFFFFu);
  // A filled shape without border covers exactly its box.
  EXPECT_EQ(shown.pixel(60, 40) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown.pixel(64, 44) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown.pixel(65, 44) & 0xFFFFFF, 0xFFFFFFu);
  // The drawing itself holds no item, and hidden items are not shown.
  EXPECT_EQ(pic.composed().pixel(50, 30) & 0xFFFFFF, 0xFFFFFFu);
  cross->hide();
  // Hiding removes the item from what is shown, while grab still shows the other items over the
  // drawing.
  EXPECT_EQ(pic.shown().pixel(50, 30) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pic.grab().toImage().pixel(60, 40) & 0xFFFFFF, 0x0000FFu);
  // The hidden item is still listed among the box's items.
  EXPECT_EQ(pic.items().size(), 3);
}
