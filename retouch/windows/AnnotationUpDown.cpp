/*
 * A small spin control: two stacked, auto-repeating arrow buttons step an integer up or down by
 * one, and setValue clamps every value to the range and emits Change only when the stored value
 * actually differs.
 */
#include "retouch/windows/AnnotationUpDown.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace annotationui {

UpDown::UpDown(QWidget* parent) : QWidget(parent), haut_(new QToolButton(this)), bas_(new QToolButton(this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  haut_->setArrowType(Qt::UpArrow);
  bas_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {haut_, bas_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    l->addWidget(b);
  }
  connect(haut_, &QToolButton::clicked, this, [this] { setValue(value_ + 1); });
  connect(bas_, &QToolButton::clicked, this, [this] { setValue(value_ - 1); });
}

void UpDown::setValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  emit Change();
}

void UpDown::setRange(int minimum, int maximum) {
  min_ = minimum;
  // A maximum below the minimum collapses the range to one value, so setRange(5, 2) gives 5..5.
  max_ = std::max(minimum, maximum);
  // Re-clamps the current value into the new range, which emits Change if it moved.
  setValue(value_);
}

}  // namespace annotationui
