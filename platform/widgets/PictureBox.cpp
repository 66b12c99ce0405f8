#include "platform/widgets/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/widgets/Controls.h"

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  setMouseTracking(true);
  setBorderStyle(1);
}

void PictureBox::setBorderStyle(int style) {
  borderStyle_ = style;
  if (style == 0) {
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(0);
  } else {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
  }
  if (autoSize_) fitPicture();
  syncSurface();
}

void PictureBox::setAutoSize(bool on) {
  autoSize_ = on;
  if (on) fitPicture();
}

void PictureBox::setPicture(const QImage& picture) {
  Canvas::setPicture(picture);
  if (autoSize_) fitPicture();
}

void PictureBox::fitPicture() {
  if (Picture().isNull()) return;
  const int f = 2 * frameWidth();
  resize(Picture().width() + f, Picture().height() + f);
}

void PictureBox::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  const QPoint origin = contentsRect().topLeft();
  p.drawImage(origin, image());
  p.drawImage(origin, overlay());
}

void PictureBox::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  syncSurface();
}

// A hidden widget gets no resize event, so the size is also checked before each use.
void PictureBox::syncSurface() {
  const QSize inside = contentsRect().size();
  if (inside != surfaceSize()) setSurfaceSize(inside.width(), inside.height());
}

QPoint PictureBox::surfacePoint(const QMouseEvent* e) const {
  return e->position().toPoint() - contentsRect().topLeft();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  const QPoint p = surfacePoint(e);
  if (e->button() == Qt::LeftButton) pressedInside_ = true;
  emit MouseDown(controls::buttonCode(e->button()), controls::shiftCode(e->modifiers()), p.x(), p.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = surfacePoint(e);
  emit MouseMove(controls::buttonCode(e->buttons()), controls::shiftCode(e->modifiers()), p.x(), p.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = surfacePoint(e);
  emit MouseUp(controls::buttonCode(e->button()), controls::shiftCode(e->modifiers()), p.x(), p.y());
  if (e->button() == Qt::LeftButton && pressedInside_) {
    pressedInside_ = false;
    if (rect().contains(e->position().toPoint())) emit Click();
  }
}

// The second press of a double click: down, up, click, double click, up.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit DblClick();
}
