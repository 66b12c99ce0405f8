/*
 * A horizontal slider with ticks below that adds the Change, Scroll, MouseDown and MouseUp signals
 * and an optional highlighted selection band. Value changes made while the handle is held are only
 * noted, so a drag ends with a single Change, sent after MouseUp. Scroll follows each move the
 * user makes with the handle. paintEvent draws the band first, then the normal slider over it,
 * mapping SelStart..SelStart+SelLength to pixels along the groove.
 */
#include "platform/widgets/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/widgets/Controls.h"

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setTickPosition(QSlider::TicksBelow);
  connect(this, &QSlider::valueChanged, this, [this] {
    // Changes from keys, clicks on the groove or code arrive with the handle up and send Change at
    // once.
    if (isSliderDown())
      changedWhileDown_ = true;
    else
      emit Change();
  });
  connect(this, &QSlider::sliderMoved, this, [this] { emit Scroll(); });
}

void Slider::setTickFrequency(int v) { setTickInterval(v); }

void Slider::setSelectRange(bool on) {
  selectRange_ = on;
  update();
}

void Slider::setSelStart(int v) {
  selStart_ = v;
  update();
}

void Slider::setSelLength(int v) {
  // Negative lengths become 0, which hides the band.
  selLength_ = v < 0 ? 0 : v;
  update();
}

void Slider::paintEvent(QPaintEvent* e) {
  // A range with maximum equal to minimum has no span to map onto, so no band is drawn.
  if (selectRange_ && selLength_ > 0 && maximum() > minimum()) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const bool across = orientation() == Qt::Horizontal;
    // Positions map onto the span the handle's centre travels.
    const int length = across ? handle.width() : handle.height();
    // For example, a groove 200 pixels wide with a 20-pixel handle gives a span of 180, so at(v)
    // is groove.left() + 10 plus an offset from 0 to 180.
    const int span = (across ? groove.width() : groove.height()) - length;
    auto at = [&](int v) {
      return (across ? groove.left() : groove.top()) + length / 2 +
             QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, opt.upsideDown);
    };
    // Clamped to the range, so a selection partly outside it is drawn only up to the groove's
    // ends.
    const int a = at(qBound(minimum(), selStart_, maximum()));
    const int b = at(qBound(minimum(), selStart_ + selLength_, maximum()));
    QPainter p(this);
    const QColor lit = palette().color(QPalette::Highlight);
    // The band runs from 3 pixels above to 3 pixels below the groove's centre line.
    if (across)
      p.fillRect(QRect(QPoint(a, groove.center().y() - 3), QPoint(b, groove.center().y() + 3)), lit);
    else
      p.fillRect(QRect(QPoint(groove.center().x() - 3, std::min(a, b)), QPoint(groove.center().x() + 3, std::max(a, b))),
                 lit);
  }
  // The slider is painted after the band, so the groove and handle lie over it.
  QSlider::paintEvent(e);
}

void Slider::mousePressEvent(QMouseEvent* e) {
  // Sent before the base handler, so MouseDown sees the value from before the press moves it.
  emit MouseDown(controls::buttonCode(e->button()), controls::shiftCode(e->modifiers()),
                 e->position().toPoint().x(), e->position().toPoint().y());
  QSlider::mousePressEvent(e);
}

// MouseUp sees the value the user left; only then does a drag's Change run.
void Slider::mouseReleaseEvent(QMouseEvent* e) {
  // The base handler runs first, so the handle is no longer down when MouseUp and Change run.
  QSlider::mouseReleaseEvent(e);
  emit MouseUp(controls::buttonCode(e->button()), controls::shiftCode(e->modifiers()),
               e->position().toPoint().x(), e->position().toPoint().y());
  if (changedWhileDown_ && !isSliderDown()) {
    changedWhileDown_ = false;
    emit Change();
  }
}
