/*
 * Drives a Slider with synthetic mouse events, key actions and rendered pixels to check three
 * things. A drag emits Scroll, then MouseUp while the value is still the dragged one, then Change.
 * Keys emit only Change, and setting the current value emits nothing. A selection range is painted
 * in the highlight colour without limiting the value, and a vertical slider draws its maximum at
 * the top.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/widgets/Slider.h"
#include "tests/support/TestSupport.h"

namespace {
// `b` is the button that changed and `held` the buttons down after the event, so a move passes
// NoButton with LeftButton held and a release passes the reverse; sendEvent delivers
// synchronously, so the slider has reacted before this returns.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Builds the style option a horizontal slider paints with, then asks the current style for the
// handle's rectangle, so the drag starts on the handle whatever style is in use; the orientation
// is forced to horizontal, so it fits only horizontal sliders.
QPoint handleCentre(Slider& s) {
  QStyleOptionSlider opt;
  opt.initFrom(&s);
  opt.orientation = Qt::Horizontal;
  opt.minimum = s.minimum();
  opt.maximum = s.maximum();
  opt.sliderPosition = s.sliderPosition();
  opt.sliderValue = s.value();
  opt.tickPosition = s.tickPosition();
  opt.subControls = QStyle::SC_All;
  return s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s).center();
}
}  // namespace

// A release-to-apply picker: the release sees the dragged value, and the value change that
// follows may put the slider back at rest without a second application.
TEST(SliderTest, ADragRunsMouseUpWithItsValueThenOneChange) {
  Slider s;
  s.setMin(-20);
  s.setMax(20);
  s.resize(200, 40);
  s.show();
  QStringList events;
  QObject::connect(&s, &Slider::MouseUp, [&](int button, int, int, int) {
    events << QStringLiteral("up %1 value %2").arg(button).arg(s.Value());
  });
  QObject::connect(&s, &Slider::Change, [&] {
    events << QStringLiteral("change %1").arg(s.Value());
    // The handler's own setValue_(0) emits the second Change, seen as "change 0"; the guard stops
    // that second Change from resetting again.
    if (s.Value() != 0) s.setValue_(0);  // back to rest
  });
  QObject::connect(&s, &Slider::Scroll, [&] { events << QStringLiteral("scroll"); });

  const QPoint start = handleCentre(s);
  mouse(&s, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // The exact value 60 px left of centre depends on the style's geometry, so it is read back, not
  // predicted; the range of -20..20 only makes it negative.
  mouse(&s, QEvent::MouseMove, start - QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
  const int dragged = s.Value();
  ASSERT_LT(dragged, 0);
  mouse(&s, QEvent::MouseButtonRelease, start - QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
  // The MouseUp entry still shows the dragged value, so the handler's reset to 0 comes only from
  // the Change that follows the release.
  EXPECT_EQ(events, QStringList({"scroll", QStringLiteral("up 1 value %1").arg(dragged),
                                 QStringLiteral("change %1").arg(dragged), "change 0"}));
  EXPECT_EQ(s.Value(), 0);

  // Keys change the value without a release: only Change runs.
  events.clear();
  s.setFocus();
  // One step up from 0 gives 1, which the handler resets to 0: two Changes, and no MouseUp because
  // nothing is released.
  s.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(events, QStringList({"change 1", "change 0"}));
  // Setting the value it has runs nothing.
  events.clear();
  s.setValue_(0);
  EXPECT_TRUE(events.isEmpty());
}

// Scans each column for any pixel exactly equal to Highlight; with a range of 5000..10000 over 300
// px, the lit span must begin past x = 100 and reach beyond x = 250, while the value 100 lies
// outside the range and is kept.
TEST(SliderTest, TheSelectionRangeIsDrawnAndDoesNotLimitTheValue) {
  Slider s;
  s.setMin(0);
  s.setMax(10000);
  s.resize(300, 40);
  s.setSelectRange(true);
  s.setSelStart(5000);
  s.setSelLength(5000);
  s.setValue_(100);
  EXPECT_EQ(s.Value(), 100);
  const QImage shot = s.grab().toImage();
  const QColor hl = s.palette().color(QPalette::Highlight);
  int left = -1, right = -1;
  for (int x = 0; x < shot.width(); ++x) {
    bool lit = false;
    for (int y = 0; y < shot.height() && !lit; ++y) lit = shot.pixelColor(x, y) == hl;
    if (lit) {
      if (left < 0) left = x;
      right = x;
    }
  }
  ASSERT_GE(left, 0);
  EXPECT_GT(left, 100);  // starts near the middle
  EXPECT_GT(right, 250);
}

TEST(SliderTest, AStandingSliderDrawsItsRangeFromTheBottom) {
  Slider s;
  s.setOrientation(Qt::Vertical);
  s.setMin(0);
  s.setMax(10000);
  s.resize(40, 300);
  s.setSelectRange(true);
  s.setSelStart(5000);
  s.setSelLength(5000);
  s.setValue_(0);
  const QImage shot = s.grab().toImage();
  const QColor hl = s.palette().color(QPalette::Highlight);
  int top = -1, bottom = -1;
  for (int y = 0; y < shot.height(); ++y) {
    bool lit = false;
    for (int x = 0; x < shot.width() && !lit; ++x) lit = shot.pixelColor(x, y) == hl;
    if (lit) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  ASSERT_GE(top, 0);
  // The top bound and the 130..170 band around the 150 px middle of a 300 px widget show that
  // 5000..10000 runs from the middle up to the top.
  EXPECT_LT(top, 50);      // up to the maximum, at the top
  EXPECT_GT(bottom, 130);  // down to the middle
  EXPECT_LT(bottom, 170);
}
