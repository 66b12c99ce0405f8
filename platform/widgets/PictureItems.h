#pragma once
// Line and shape objects that lie on a picture box, over its drawing: clearing the
// drawing (Cls, clearOverlay) leaves them, and `composed()` does not hold them. Positions
// are pixels of the box's drawing surface. The box owns them and paints them in the order
// they were made.
#include <QObject>
#include <cstdint>

class PictureBox;

class PictureItem : public QObject {
  Q_OBJECT
 public:
  explicit PictureItem(PictureBox* box);
  bool Visible() const { return visible_; }
  void setVisible(bool on);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  int32_t BorderColor() const { return borderColor_; }
  void setBorderColor(int32_t colour);
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int width);
  // Canvas draw styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);
  PictureBox* box() const { return box_; }

 protected:
  void changed();

 private:
  PictureBox* box_;
  bool visible_ = true;
  int32_t borderColor_ = 0;
  int borderWidth_ = 1;
  int borderStyle_ = 0;
};

// A straight line from (X1, Y1) to (X2, Y2), both ends drawn.
class LineItem : public PictureItem {
  Q_OBJECT
 public:
  explicit LineItem(PictureBox* box) : PictureItem(box) {}
  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void setX1(double v) { x1_ = v; changed(); }
  void setY1(double v) { y1_ = v; changed(); }
  void setX2(double v) { x2_ = v; changed(); }
  void setY2(double v) { y2_ = v; changed(); }
  void setLine(double x1, double y1, double x2, double y2) {
    x1_ = x1; y1_ = y1; x2_ = x2; y2_ = y2;
    changed();
  }

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// A rectangle (or oval) with its border and, when BackStyle is 1, its fill.
class ShapeItem : public PictureItem {
  Q_OBJECT
 public:
  enum { Rectangle = 0, Oval = 2 };
  explicit ShapeItem(PictureBox* box) : PictureItem(box) {}
  int Shape() const { return shape_; }
  void setShape(int shape) { shape_ = shape; changed(); }
  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void setLeft(double v) { left_ = v; changed(); }
  void setTop(double v) { top_ = v; changed(); }
  void setWidth(double v) { width_ = v; changed(); }
  void setHeight(double v) { height_ = v; changed(); }
  void move(double left, double top, double width, double height) {
    left_ = left; top_ = top; width_ = width; height_ = height;
    changed();
  }
  // 0 transparent inside, 1 filled with FillColor.
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style) { backStyle_ = style; changed(); }
  int32_t FillColor() const { return fillColor_; }
  void setFillColor(int32_t colour) { fillColor_ = colour; changed(); }

 private:
  int shape_ = Rectangle;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int backStyle_ = 0;
  int32_t fillColor_ = 0xFFFFFF;
};
