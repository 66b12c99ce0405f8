/*
 * Shows a Canvas inside a framed widget. paintEvent draws the persistent image, the overlay and
 * then the attached line and shape items, all offset by the frame. syncSurface keeps the drawing
 * surface equal to the inside of the frame on resizes and border changes. Mouse events are
 * translated into surface pixels and re-emitted with button and shift codes.
 */
#include "platform/widgets/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/widgets/Controls.h"
#include "platform/widgets/PictureItems.h"

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  // Tracking is on so MouseMove fires even when no button is held.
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
  // The border changes the inside size, so auto-size and the surface are refitted after it.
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
  // The frame is added on each side: a 100×50 picture in a box with the two-pixel border becomes
  // 104×54.
  resize(Picture().width() + f, Picture().height() + f);
}

void PictureBox::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  const QPoint origin = contentsRect().topLeft();
  p.drawImage(origin, image());
  p.drawImage(origin, overlay());
  p.translate(origin);
  // Items are clipped to the surface, so items reaching past it do not paint over the frame.
  p.setClipRect(QRect(QPoint(0, 0), surfaceSize()));
  paintItems(p);
}

void PictureBox::addItem(PictureItem* item) { items_.append(item); }

QList<PictureItem*> PictureBox::items() const {
  QList<PictureItem*> out;
  for (const QPointer<PictureItem>& i : items_)
    if (i) out.append(i.data());
  return out;
}

QImage PictureBox::shown() const {
  QImage out = composed();
  if (out.isNull()) return out;
  QPainter p(&out);
  paintItems(p);
  return out;
}

namespace {
Qt::PenStyle penStyle(int style) {
  switch (style) {
    case Canvas::DrawDash: return Qt::DashLine;
    case Canvas::DrawDot: return Qt::DotLine;
    case Canvas::DrawDashDot: return Qt::DashDotLine;
    case Canvas::DrawDashDotDot: return Qt::DashDotDotLine;
    case Canvas::DrawTransparent: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}
}  // namespace

// Items are drawn like the canvas draws: no antialiasing, both ends of a line included.
void PictureBox::paintItems(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  for (PictureItem* item : items()) {
    if (!item->Visible()) continue;
    QPen pen(ole::toColor(item->BorderColor()));
    pen.setWidth(item->BorderWidth());
    pen.setStyle(penStyle(item->BorderStyle()));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (auto* line = qobject_cast<LineItem*>(item)) {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QPoint a(qRound(line->X1()), qRound(line->Y1()));
      const QPoint b(qRound(line->X2()), qRound(line->Y2()));
      // A line whose ends round to the same point is drawn as a single point rather than as a
      // zero-length line.
      if (a == b)
        p.drawPoint(a);
      else
        p.drawLine(a, b);
    } else if (auto* shape = qobject_cast<ShapeItem*>(item)) {
      const QRect r(qRound(shape->Left()), qRound(shape->Top()), qRound(shape->Width()), qRound(shape->Height()));
      // Sizes are rounded first, and a shape with zero or negative width or height draws nothing.
      if (r.width() <= 0 || r.height() <= 0) continue;
      const bool oval = shape->Shape() == ShapeItem::Oval;
      if (shape->BackStyle() == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(ole::toColor(shape->FillColor()));
        if (oval)
          p.drawEllipse(r);
        else
          p.fillRect(r, p.brush());
      }
      if (item->BorderStyle() == Canvas::DrawTransparent) continue;
      // The border lies inside the shape's box, as a shape control draws it.
      const int w = item->BorderWidth();
      // The pen is centred on the path, so the box is inset by half the width. Width 3 on a 10×10
      // box gives insets of 1 and 2, a 7×7 rectangle at (1,1).
      const QRect inner = r.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      if (oval)
        p.drawEllipse(inner);
      else
        p.drawRect(inner);
    }
  }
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
  // Widget coordinates minus the contents origin: with the two-pixel border, a press at (5,5)
  // reports (3,3).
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
  // Click needs a left press on this box and a left release inside its rectangle. A release
  // outside clears the flag and emits nothing.
  if (e->button() == Qt::LeftButton && pressedInside_) {
    pressedInside_ = false;
    if (rect().contains(e->position().toPoint())) emit Click();
  }
}

// The second press of a double click: down, up, click, double click, up.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit DblClick();
}
