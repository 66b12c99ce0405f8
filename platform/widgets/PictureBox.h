#pragma once
// A picture box: shows its canvas (persistent image and overlay) and reports the mouse in
// pixels of its drawing surface. The surface follows the inside of the box.
#include <QFrame>
#include <QList>
#include <QPointer>

#include "platform/Canvas.h"

class PictureItem;

class PictureBox : public QFrame, public Canvas {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // 0 no border, 1 a sunken two-pixel border.
  void setBorderStyle(int style);
  int BorderStyle() const { return borderStyle_; }
  // The box takes the size of its picture.
  void setAutoSize(bool on);
  bool AutoSize() const { return autoSize_; }
  void setPicture(const QImage& picture) override;
  // The line and shape objects lying on the box (see PictureItems.h), in paint order.
  QList<PictureItem*> items() const;
  // What the box shows: drawing, overlay and the visible items.
  QImage shown() const;

 signals:
  // Buttons 1 left, 2 right, 4 middle (held buttons for a move); shift 1, ctrl 2, alt 4.
  void MouseDown(int button, int shift, int x, int y);
  void MouseMove(int button, int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);
  void Click();
  void DblClick();

 protected:
  void surfaceChanged() override { update(); }
  void syncSurface() override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class PictureItem;
  void addItem(PictureItem* item);
  void paintItems(QPainter& p) const;
  QList<QPointer<PictureItem>> items_;
  QPoint surfacePoint(const QMouseEvent* e) const;
  void fitPicture();
  int borderStyle_ = 1;
  bool autoSize_ = false;
  bool pressedInside_ = false;
};
