#pragma once
// The annotation editor's up-down control for the grid's cell sizes.
#include <QWidget>

class QToolButton;

namespace annotationui {
// An up-down control: two arrow buttons stepping a value within its range.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(QWidget* parent = nullptr);
  int value() const { return value_; }
  // Held within the range; Change runs when the value changes.
  void setValue(int v);
  void setRange(int minimum, int maximum);
  int Min() const { return min_; }
  int Max() const { return max_; }

 signals:
  void Change();

 private:
  QToolButton* haut_;
  QToolButton* bas_;
  int value_ = 0;
  int min_ = 0;
  int max_ = 100;
};
}  // namespace annotationui
