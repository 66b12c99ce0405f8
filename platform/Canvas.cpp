/*
 * Implements the picture-box surface: each drawing call rounds its coordinates half to even,
 * builds its pen or font from the stored settings and paints through paint(), which first syncs
 * the surface size, then draws on the persistent image when AutoRedraw is on or on the overlay
 * otherwise, and then reports surfaceChanged. The erasing calls (Cls, setBackColor, setPicture)
 * also sync first, rebuild the image from back colour and picture, and clear the overlay.
 * composed() lays the overlay over a copy of the image for display.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Numbers.h"

namespace ole {

// A high byte of exactly 0x80 picks a palette role by the low byte, unknown indexes falling back
// to Window, from a default-constructed palette when no GUI application exists; any other value
// keeps its low three bytes, so 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor toColor(int32_t colour) {
  const auto u = static_cast<uint32_t>(colour);
  if ((u & 0xFF000000u) == 0x80000000u) {
    QPalette pal;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) pal = QGuiApplication::palette();
    switch (u & 0xFF) {
      case 5: return pal.color(QPalette::Base);             // window background
      case 8: return pal.color(QPalette::Text);             // window text
      case 13: return pal.color(QPalette::Highlight);
      case 14: return pal.color(QPalette::HighlightedText);
      case 15: return pal.color(QPalette::Button);          // button face
      case 18: return pal.color(QPalette::ButtonText);
      case 24: return pal.color(QPalette::ToolTipBase);
      default: return pal.color(QPalette::Window);
    }
  }
  return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                static_cast<int>((u >> 16) & 0xFF));
}

int32_t fromColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace ole

int pointsToPixels(double points) {
  return static_cast<int>(num::roundHalfEven(points * 96.0 / 72.0));
}

void installFontSubstitutions() {
  // call_once runs the substitutions once per process, even when canvases and fonts are first made
  // on several threads.
  static std::once_flag once;
  std::call_once(once, [] {
    // fontconfig maps most of these already; the substitutions cover a desktop where it
    // does not, and the small dialog font picture boxes start with.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  });
}

namespace {

int px(double v) { return static_cast<int>(num::roundHalfEven(v)); }

QImage blank(int w, int h, QImage::Format f, const QColor& fill) {
  // Negative sizes become zero, which gives a null image that the drawing calls skip.
  QImage img(std::max(w, 0), std::max(h, 0), f);
  img.fill(fill);
  return img;
}

}  // namespace

Canvas::Canvas(int width, int height) {
  installFontSubstitutions();
  image_ = blank(width, height, QImage::Format_RGB32, ole::toColor(backColor_));
  overlay_ = blank(width, height, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
}

void Canvas::resetImage() {
  image_.fill(ole::toColor(backColor_));
  if (!picture_.isNull() && !image_.isNull()) {
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
}

void Canvas::setSurfaceSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns early, so nothing is redrawn and no surfaceChanged is sent.
  if (width == image_.width() && height == image_.height()) return;
  const QImage oldImage = image_;
  const QImage oldOverlay = overlay_;
  image_ = blank(width, height, QImage::Format_RGB32, ole::toColor(backColor_));
  overlay_ = blank(width, height, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
  // A surface of no pixels (a box not laid out yet) keeps nothing and is painted on by
  // nobody: a painter cannot begin on it.
  if (!image_.isNull()) {
    QPainter p(&image_);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    // The old image goes over the picture, so drawings survive in the overlap; shrinking crops
    // them, and new area shows the picture or back colour.
    p.drawImage(0, 0, oldImage);
    p.end();
    QPainter o(&overlay_);
    o.drawImage(0, 0, oldOverlay);
  }
  surfaceChanged();
}

void Canvas::setBackColor(int32_t colour) {
  // Syncing first brings the surface to its size before it is erased.
  sync();
  backColor_ = colour;
  resetImage();
  overlay_.fill(Qt::transparent);
  surfaceChanged();
}

QFont Canvas::drawingFont() const {
  installFontSubstitutions();
  QFont f(fontName_);
  // Never below one pixel, so a font size of 0 still gives a usable font.
  f.setPixelSize(std::max(1, pointsToPixels(fontSize_)));
  f.setBold(bold_);
  f.setItalic(italic_);
  f.setStyleStrategy(QFont::NoAntialias);
  // Two-colour text is only legible on the font's hinted outlines, with advances on whole
  // pixels, as the desktop draws small text without antialiasing; unhinted, letters run
  // into each other and the spacing is uneven.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void Canvas::setPicture(const QImage& picture) {
  sync();
  // Stored as RGB32, the persistent image's format; a null image removes the picture.
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  resetImage();
  overlay_.fill(Qt::transparent);
  surfaceChanged();
}

void Canvas::Cls() {
  sync();
  // With AutoRedraw off the persistent image stays; only the overlay is cleared.
  if (autoRedraw_) resetImage();
  overlay_.fill(Qt::transparent);
  surfaceChanged();
}

void Canvas::clearOverlay() {
  sync();
  overlay_.fill(Qt::transparent);
  surfaceChanged();
}

void Canvas::preparePainter(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPen Canvas::pen(int32_t colour) const {
  QPen pen(ole::toColor(colour));
  pen.setWidth(drawWidth_);
  // A square cap on a one-pixel line draws its last point too.
  pen.setCapStyle(drawWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap);
  pen.setJoinStyle(drawWidth_ > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  // Broken styles apply to one-pixel lines only; wider lines are solid.
  switch (drawWidth_ > 1 && drawStyle_ >= DrawDash && drawStyle_ <= DrawDashDotDot ? DrawSolid
                                                                                       : drawStyle_) {
    case DrawDash: pen.setStyle(Qt::DashLine); break;
    case DrawDot: pen.setStyle(Qt::DotLine); break;
    case DrawDashDot: pen.setStyle(Qt::DashDotLine); break;
    case DrawDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case DrawTransparent: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

void Canvas::drawLine(QPainter& p, int x1, int y1, int x2, int y2, const QPen& pn) const {
  p.setPen(pn);
  // Equal end points draw one point, so a zero-length line still marks its pixel.
  if (x1 == x2 && y1 == y2) {
    p.drawPoint(x1, y1);
  } else {
    p.drawLine(x1, y1, x2, y2);
  }
}

void Canvas::PSet(double x, double y) { PSet(x, y, foreColor_); }

void Canvas::PSet(double x, double y, int32_t colour) {
  // Coordinates round half to even: 2.5 goes to 2 and 3.5 to 4.
  const int ix = px(x), iy = px(y);
  paint([&](QPainter& p) {
    if (drawWidth_ <= 1) {
      p.setPen(QPen(ole::toColor(colour), 1, Qt::SolidLine, Qt::SquareCap));
      p.drawPoint(ix, iy);
    } else {
      QPen pn(ole::toColor(colour), drawWidth_, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pn);
      p.drawPoint(ix, iy);
    }
  });
}

void Canvas::Line(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, foreColor_, Box::None);
}

void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour, Box box) {
  const int ax = px(x1), ay = px(y1), bx = px(x2), by = px(y2);
  const QPen pn = pen(colour);
  paint([&](QPainter& p) {
    if (box == Box::None) {
      drawLine(p, ax, ay, bx, by, pn);
      return;
    }
    // Corners are sorted, so either diagonal order gives the same box, and the QRect includes both
    // corner points.
    const QRect r(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)));
    // A filled box takes the line colour and ignores FillStyle and FillColor.
    if (box == Box::Filled) {
      p.fillRect(r, ole::toColor(colour));
      return;
    }
    // The fill goes first so the four edges are drawn over it.
    if (fillStyle_ == FillSolid) p.fillRect(r, ole::toColor(fillColor_));
    drawLine(p, r.left(), r.top(), r.right(), r.top(), pn);
    drawLine(p, r.right(), r.top(), r.right(), r.bottom(), pn);
    drawLine(p, r.right(), r.bottom(), r.left(), r.bottom(), pn);
    drawLine(p, r.left(), r.bottom(), r.left(), r.top(), pn);
  });
}

void Canvas::Circle(double x, double y, double radius) { Circle(x, y, radius, foreColor_); }

void Canvas::Circle(double x, double y, double radius, int32_t colour) {
  const QPen pn = pen(colour);
  paint([&](QPainter& p) {
    p.setPen(pn);
    p.setBrush(fillStyle_ == FillSolid ? QBrush(ole::toColor(fillColor_)) : QBrush(Qt::NoBrush));
    // The radius rounds half to even like the centre, so a radius of 2.5 draws as 2.
    p.drawEllipse(QPoint(px(x), px(y)), px(radius), px(radius));
  });
}

void Canvas::TextOut(double x, double y, const QString& text, int align) {
  const QFont f = drawingFont();
  int ix = px(x);
  const int iy = px(y);
  // Only bits 1 and 2 of align are tested: 26 (right) gives 2 and x moves left by the text's
  // advance, while 24 (left) gives 0.
  if ((align & 6) == 2) ix -= QFontMetrics(f, &image_).horizontalAdvance(text);
  paint([&](QPainter& p) {
    p.setFont(f);
    p.setPen(ole::toColor(foreColor_));
    p.drawText(QPoint(ix, iy), text);
  });
}

int Canvas::TextWidth(const QString& text) const {
  return QFontMetrics(drawingFont(), &image_).horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& text) const {
  const QFontMetrics m(drawingFont(), &image_);
  // An empty string counts as one line, and "a\nb" counts as two, so its height is twice the font
  // height.
  const int lines = text.isEmpty() ? 1 : static_cast<int>(text.count(u'\n')) + 1;
  return m.height() * lines;
}

void Canvas::PaintPicture(const QImage& picture, double x, double y) {
  paint([&](QPainter& p) { p.drawImage(px(x), px(y), picture); });
}

QImage Canvas::composed() const {
  sync();
  // Drawing on a copy leaves the persistent image as it is; a null surface comes back as is.
  QImage out = image_.copy();
  if (out.isNull()) return out;
  QPainter p(&out);
  p.drawImage(0, 0, overlay_);
  return out;
}
