#pragma once
// A horizontal slider with the classic events and a highlighted selection range:
// - Change runs whenever the value changes (keys, clicks, code), not when it is set to the
//   value it has; a drag changes the value as it goes (Scroll) and runs Change once, after
//   MouseUp, when the drag left the value changed;
// - Scroll runs while the thumb is dragged;
// - MouseDown / MouseUp report the mouse buttons over the slider, in the classic numbering.
// The selection range (SelStart, SelLength) is only drawn; it does not limit the value.
#include <QSlider>

class Slider : public QSlider {
  Q_OBJECT
 public:
  explicit Slider(QWidget* parent = nullptr);

  int Min() const { return minimum(); }
  void setMin(int v) { setMinimum(v); }
  int Max() const { return maximum(); }
  void setMax(int v) { setMaximum(v); }
  int Value() const { return value(); }
  void setValue_(int v) { setValue(v); }
  int SmallChange() const { return singleStep(); }
  void setSmallChange(int v) { setSingleStep(v); }
  int LargeChange() const { return pageStep(); }
  void setLargeChange(int v) { setPageStep(v); }
  int TickFrequency() const { return tickInterval(); }
  void setTickFrequency(int v);

  bool SelectRange() const { return selectRange_; }
  void setSelectRange(bool on);
  int SelStart() const { return selStart_; }
  void setSelStart(int v);
  int SelLength() const { return selLength_; }
  void setSelLength(int v);

 signals:
  void Change();
  void Scroll();
  void MouseDown(int button, int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool changedWhileDown_ = false;
  bool selectRange_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};
