#include "escutelle/EscutelleCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "platform/Numbers.h"

namespace escutelle {

QColor couleurQt(OleColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

OleColor couleurOle(const QColor& c) {
  return static_cast<OleColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QFont policeQt(const Police& p) {
  QFont f(p.nom);
  f.setPixelSize(std::max(1, static_cast<int>(num::roundHalfEven(p.taille * 96.0 / 72.0))));
  f.setBold(p.gras);
  f.setItalic(p.italique);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void TracerSegment(QImage& image, double x1, double y1, double x2, double y2, OleColor c) {
  int ax = static_cast<int>(num::roundHalfEven(x1)), ay = static_cast<int>(num::roundHalfEven(y1));
  const int bx = static_cast<int>(num::roundHalfEven(x2)), by = static_cast<int>(num::roundHalfEven(y2));
  const QRgb rgb = couleurQt(c).rgb();
  const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
  const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (image.valid(ax, ay)) image.setPixel(ax, ay, rgb);
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

void EcrireTexte(QImage& image, const TexteEscutelle& t) {
  if (t.texte.isEmpty()) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  const QFont f = policeQt(t.police);
  p.setFont(f);
  p.setPen(couleurQt(t.couleur));
  int x = static_cast<int>(num::roundHalfEven(t.x));
  const int y = static_cast<int>(num::roundHalfEven(t.y));
  if (t.droite) x -= QFontMetrics(f).horizontalAdvance(t.texte);
  p.drawText(QPoint(x, y), t.texte);
}

void RendrePlan(QImage& image, OleColor fond, const QImage& ombre, const PlanEscutelle& plan) {
  image.fill(couleurQt(fond));
  if (!ombre.isNull()) {
    QPainter p(&image);
    p.drawImage(QPoint(0, 0), ombre);
  }
  for (const SegmentEscutelle& s : plan.segments) TracerSegment(image, s.x1, s.y1, s.x2, s.y2, s.couleur);
  for (const TexteEscutelle& t : plan.textes) EcrireTexte(image, t);
}

}  // namespace escutelle
