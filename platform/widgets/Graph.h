#pragma once
// A small plot: one series of values at evenly spaced places, joined by lines and marked
// by points, over a value axis from `low` to `high`, under a title.
#include <QList>
#include <QWidget>
#include <cstdint>

class Graph : public QWidget {
  Q_OBJECT
 public:
  explicit Graph(QWidget* parent = nullptr);

  // No values; the range and the number of places stay.
  void clear();
  // Places along the horizontal axis (at least the number of values added).
  void setPointCount(int count);
  int pointCount() const { return pointCount_; }
  void setRange(double low, double high);
  double low() const { return low_; }
  double high() const { return high_; }
  // The value of the next place.
  void addValue(double value);
  const QList<double>& values() const { return values_; }

  void setTitle(const QString& title);
  QString title() const { return title_; }
  // Colours with red in the low byte.
  void setColors(int32_t background, int32_t line, int32_t text);

  // Where things are drawn, in widget pixels.
  QRect plotArea() const;
  QPointF pointPosition(int index) const;
  double valueToY(double value) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QList<double> values_;
  int pointCount_ = 5;
  double low_ = 0;
  double high_ = 100;
  QString title_;
  QColor background_ = Qt::white;
  QColor line_ = Qt::red;
  QColor text_ = Qt::black;
};
