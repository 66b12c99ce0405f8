/*
 * Draws a series of values as a line with square markers over a labelled value axis. Every setter
 * stores its value and schedules a repaint. Each paint derives the plot area from the font and
 * title, maps values to y linearly between low_ and high_, and spreads points over evenly spaced
 * slots across the width.
 */
#include "platform/widgets/Graph.h"

#include <QPainter>
#include <algorithm>

#include "platform/Canvas.h"

namespace {
// Side of each square marker in pixels.
constexpr int kMarker = 5;
}

Graph::Graph(QWidget* parent) : QWidget(parent) {}

void Graph::clear() {
  values_.clear();
  update();
}

void Graph::setPointCount(int count) {
  // A negative count becomes 0, leaving the slot count to the values held.
  pointCount_ = std::max(count, 0);
  update();
}

void Graph::setRange(double low, double high) {
  low_ = low;
  high_ = high;
  update();
}

void Graph::addValue(double value) {
  values_ << value;
  update();
}

void Graph::setTitle(const QString& title) {
  title_ = title;
  update();
}

void Graph::setColors(int32_t background, int32_t line, int32_t text) {
  background_ = ole::toColor(background);
  line_ = ole::toColor(line);
  text_ = ole::toColor(text);
  update();
}

// The left margin fits the widest axis label plus 8; the top leaves room for the title and half a
// text line.
QRect Graph::plotArea() const {
  const QFontMetrics m(font());
  const int titleHeight = title_.trimmed().isEmpty() ? 0 : m.height() + 4;
  const int labelWidth =
      std::max({m.horizontalAdvance(QString::number(low_)), m.horizontalAdvance(QString::number(high_)),
                m.horizontalAdvance(QStringLiteral("0"))}) + 8;
  // Half a line plus 2 keeps labels centred on the top and bottom bounds inside the widget.
  const int half = m.height() / 2 + 2;
  return QRect(QPoint(labelWidth, titleHeight + half), QPoint(width() - 8, height() - half - 1));
}

double Graph::valueToY(double value) const {
  const QRect a = plotArea();
  // Equal bounds would divide by zero; every point then sits on the middle line.
  if (high_ == low_) return a.center().y();
  // For example low 0, high 10, value 7.5, top 20 and height 100 give 20 + 0.25 * 100 = 45.
  return a.top() + (high_ - value) / (high_ - low_) * a.height();
}

QPointF Graph::pointPosition(int index) const {
  const QRect a = plotArea();
  // For example a point count of 10 with 3 values and width 200 gives 10 slots, so point 0 sits 10
  // pixels in.
  const int places = std::max<int>({pointCount_, static_cast<int>(values_.size()), 1});
  const double x = a.left() + (index + 0.5) * a.width() / places;
  // QList::value returns 0 for an index past the end.
  return {x, valueToY(values_.value(index))};
}

void Graph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  p.setPen(QPen(palette().color(QPalette::Dark), 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));

  const QFontMetrics m(font());
  p.setPen(text_);
  if (!title_.trimmed().isEmpty())
    p.drawText(QRect(0, 2, width(), m.height()), Qt::AlignHCenter | Qt::AlignTop, title_.trimmed());

  const QRect a = plotArea();
  // Value axis: the bounds, and 0 when it lies between them.
  QList<double> marks{high_, low_};
  // Zero is marked only when it lies strictly between the bounds.
  if (low_ < 0 && high_ > 0) marks << 0.0;
  for (double v : marks) {
    const int y = static_cast<int>(valueToY(v));
    p.setPen(text_);
    p.drawText(QRect(0, y - m.height() / 2, a.left() - 4, m.height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(v));
    // The zero line is solid and the bounds dotted.
    p.setPen(QPen(palette().color(QPalette::Mid), 1, v == 0.0 ? Qt::SolidLine : Qt::DotLine));
    p.drawLine(a.left(), y, a.right(), y);
  }
  p.setPen(QPen(palette().color(QPalette::Dark), 1));
  p.drawLine(a.left(), a.top(), a.left(), a.bottom());

  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(line_, 2));
  for (int i = 1; i < values_.size(); ++i) p.drawLine(pointPosition(i - 1), pointPosition(i));
  p.setPen(Qt::NoPen);
  p.setBrush(line_);
  for (int i = 0; i < values_.size(); ++i) {
    const QPointF c = pointPosition(i);
    p.drawRect(QRectF(c.x() - kMarker / 2.0, c.y() - kMarker / 2.0, kMarker, kMarker));
  }
}
