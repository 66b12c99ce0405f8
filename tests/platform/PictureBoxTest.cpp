#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/widgets/PictureBox.h"
#include "tests/support/TestSupport.h"

namespace {
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(PictureBoxTest, SurfaceIsTheInsideOfTheBoxAndShowsBothLayers) {
  PictureBox pic;
  pic.resize(104, 54);
  EXPECT_EQ(pic.ScaleWidth(), 100);  // two-pixel border
  EXPECT_EQ(pic.ScaleHeight(), 50);
  pic.setBorderStyle(0);
  EXPECT_EQ(pic.ScaleWidth(), 104);
  EXPECT_EQ(pic.ScaleHeight(), 54);
  pic.setBorderStyle(1);

  pic.setAutoRedraw(true);
  pic.setBackColor(0xFFFFFF);
  pic.Line(0, 10, 99, 10, 0);
  pic.setAutoRedraw(false);
  pic.Line(0, 20, 99, 20, 0x0000FF);
  const QImage shot = pic.grab().toImage();
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(2 + 50, 2 + 30) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PictureBoxTest, AutoSizeFollowsThePicture) {
  PictureBox pic;
  pic.setBorderStyle(0);
  pic.setAutoSize(true);
  QImage img(120, 70, QImage::Format_RGB32);
  img.fill(Qt::green);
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
  EXPECT_EQ(events, (QStringList{"down 1 0 10 5", "move 1 0 28 7", "up 1 0 28 7", "click",
                                 "down 2 0 3 3", "up 2 0 3 3"}));
}
