/*
 * Draws the program's icons, pictures and cursor in code with QPainter instead of loading them
 * from files. The toolbar icons are 32 pixels and chosen by button key; the information pictures
 * are 24 pixels; the welcome image takes any size; the program icon is 64 pixels; and there is a
 * red-cross cursor. All of them share the palette constants and canvas(). An unknown key gives a
 * blank toolbar icon, a null information pixmap or the arrow cursor.
 */
#include "mainwindow/windows/Icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace icons {
namespace {

const QColor kInk(40, 60, 90);
const QColor kAccent(30, 120, 200);
const QColor kWarm(220, 120, 30);

QPixmap canvas(int size) {
  // A QPixmap made with a size has undefined contents, so the fill gives every picture its
  // transparent background.
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  return p;
}

// A microscope's outline, used by the program icon and the welcome picture.
void drawMicroscope(QPainter& p, const QRectF& r) {
  // The outline is drawn on a 32-unit grid scaled to the rectangle's width. program() passes a
  // rectangle 48 wide, so s = 1.5 and the 1.6 pen becomes 2.4 pixels.
  const double s = r.width() / 32.0;
  // save and restore hand the caller back its transform, pen and brush unchanged.
  p.save();
  p.translate(r.topLeft());
  p.scale(s, s);
  p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(230, 236, 245));
  // Tube, objective, stage, arm and foot.
  QPolygonF tube({{13, 3}, {18, 3}, {20, 15}, {15, 15}});
  p.drawPolygon(tube);
  p.drawRect(QRectF(15.5, 15, 4, 4));
  p.drawLine(QPointF(10, 21), QPointF(24, 21));
  QPainterPath arm;
  arm.moveTo(20, 8);
  arm.cubicTo(28, 10, 28, 22, 22, 27);
  // The arm is an open curve, drawn without a brush so it is not filled; the brush comes back for
  // the foot.
  p.setBrush(Qt::NoBrush);
  p.drawPath(arm);
  p.setBrush(QColor(230, 236, 245));
  p.drawRoundedRect(QRectF(8, 27, 18, 3), 1, 1);
  p.restore();
}

}  // namespace

QIcon toolbar(const QString& key) {
  QPixmap pm = canvas(32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (key == u"Ouvrir") {
    p.setBrush(QColor(250, 210, 110));
    p.drawPolygon(QPolygonF({{3, 9}, {12, 9}, {14, 12}, {29, 12}, {29, 27}, {3, 27}}));
  } else if (key == u"RedimAuto") {
    p.setBrush(QColor(220, 232, 248));
    p.drawRect(4, 4, 24, 24);
    p.setBrush(kAccent);
    p.drawRect(4, 14, 14, 14);
    p.drawLine(20, 12, 27, 5);
    p.drawLine(22, 5, 27, 5);
    p.drawLine(27, 5, 27, 10);
  } else if (key == u"Escutelle") {
    p.setBrush(QColor(220, 232, 248));
    p.drawRect(3, 3, 26, 18);
    p.setBrush(Qt::white);
    p.drawRect(3, 21, 26, 8);
    p.drawLine(6, 25, 16, 25);
    p.setPen(QPen(kAccent, 2));
    p.drawLine(20, 26, 27, 26);
  } else if (key == u"Sauver") {
    p.setBrush(kAccent);
    p.drawRoundedRect(4, 4, 24, 24, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(9, 4, 14, 9);
    p.drawRect(8, 18, 16, 10);
  } else if (key == u"Mesure") {
    p.setBrush(QColor(250, 230, 150));
    p.drawRect(2, 11, 28, 10);
    // Ticks fall at x = 5, 9, 13, 17, 21, 25 and 29. Those with x % 8 == 1 (9, 17, 25) reach down
    // to 17, the others only to 14.
    for (int x = 5; x < 30; x += 4) p.drawLine(x, 11, x, x % 8 == 1 ? 17 : 14);
  } else if (key == u"anotations") {
    p.setFont(QFont(QStringLiteral("DejaVu Serif"), 18, QFont::Bold));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
    p.setPen(QPen(kWarm, 2));
    p.drawLine(4, 28, 28, 28);
  } else if (key == u"Etalonner") {
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(3, 3, 26, 26);
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(7, 16, 25, 16);
    for (int x = 8; x <= 24; x += 4) p.drawLine(x, 13, x, 19);
  } else if (key == u"Rotation") {
    p.setBrush(Qt::NoBrush);
    // Qt's arc angles are in sixteenths of a degree: the arc starts at 30° and spans 280°, leaving
    // an 80° gap beside the arrowhead.
    p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 280 * 16);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({{24, 3}, {28, 11}, {20, 10}}));
  } else if (key == u"Recadrer") {
    // Two overlapping L shapes form the crop corners.
    p.drawLine(9, 3, 9, 23);
    p.drawLine(9, 23, 29, 23);
    p.drawLine(3, 9, 23, 9);
    p.drawLine(23, 9, 23, 29);
  } else if (key == u"Filtres") {
    // An alpha of 180 lets the three discs show through one another where they overlap.
    p.setBrush(QColor(255, 120, 120, 180));
    p.drawEllipse(4, 4, 16, 16);
    p.setBrush(QColor(120, 220, 120, 180));
    p.drawEllipse(12, 4, 16, 16);
    p.setBrush(QColor(120, 150, 255, 180));
    p.drawEllipse(8, 12, 16, 16);
  } else if (key == u"Exporter" || key == u"Importer") {
    p.setBrush(QColor(220, 232, 248));
    p.drawRect(3, 6, 16, 20);
    p.setPen(QPen(kWarm, 3, Qt::SolidLine, Qt::RoundCap));
    // Both keys share the page; the arrow points right, away from it, for export and left, toward
    // it, for import.
    if (key == u"Exporter") {
      p.drawLine(14, 16, 28, 16);
      p.drawLine(23, 11, 28, 16);
      p.drawLine(23, 21, 28, 16);
    } else {
      p.drawLine(28, 16, 14, 16);
      p.drawLine(19, 11, 14, 16);
      p.drawLine(19, 21, 14, 16);
    }
  } else if (key == u"Copier") {
    p.setBrush(Qt::white);
    p.drawRect(4, 4, 16, 20);
    p.setBrush(QColor(220, 232, 248));
    p.drawRect(12, 9, 16, 20);
  }
  p.end();
  return QIcon(pm);
}

QPixmap information(const QString& key) {
  QPixmap pm = canvas(24);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(220, 232, 248));
  // Centres a w × h rectangle on the canvas's point (12, 12); for example, 22 × 10 spans x 1 to 23
  // and y 7 to 17.
  auto frameOf = [&](double w, double h) { p.drawRect(QRectF(12 - w / 2, 12 - h / 2, w, h)); };
  if (key == u"Taille") {
    frameOf(18, 14);
    p.drawLine(6, 21, 18, 21);
  } else if (key == u"Apn") {
    frameOf(20, 15);
  } else if (key == u"ApnVide") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 160, 160), 1.5, Qt::DashLine));
    frameOf(20, 15);
  } else if (key == u"Paysage") {
    frameOf(22, 10);
  } else if (key == u"Portrait") {
    frameOf(13, 20);
  } else if (key == u"RN") {
    frameOf(21, 14);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("3:2"));
  } else if (key == u"Carre") {
    frameOf(16, 16);
  } else if (key == u"ZoomOk" || key == u"ZoomVide" || key == u"ZoomNum") {
    // ZoomOk is drawn in the accent colour, ZoomNum in red and ZoomVide in grey.
    const QColor c = key == u"ZoomOk" ? kAccent : key == u"ZoomNum" ? QColor(210, 40, 40) : QColor(170, 170, 170);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(3, 3, 13, 13);
    p.drawLine(14, 14, 21, 21);
  } else {
    // The painter is destroyed on return, so leaving before p.end() still ends the painting.
    return {};
  }
  p.end();
  return pm;
}

QImage welcome(int width, int height) {
  // RGB32 has no alpha; the gradient fill below covers every pixel of it.
  QImage img(width, height, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height);
  g.setColorAt(0, QColor(24, 44, 78));
  g.setColorAt(1, QColor(60, 110, 160));
  p.fillRect(img.rect(), g);
  // A field of view with a few cells.
  const QRectF field(width * 0.55, height * 0.12, height * 0.76, height * 0.76);
  QRadialGradient light(field.center(), field.width() / 2);
  light.setColorAt(0, QColor(255, 252, 235));
  light.setColorAt(1, QColor(200, 215, 190));
  p.setBrush(light);
  p.setPen(QPen(QColor(15, 25, 45), 6));
  p.drawEllipse(field);
  p.setPen(QPen(QColor(70, 130, 80), 2));
  p.setBrush(QColor(120, 190, 120, 140));
  // A tenth of the field's side: the cells and the scale bar are placed in these units, so they
  // scale with the image.
  const double u = field.width() / 10;
  p.drawEllipse(QRectF(field.left() + 2 * u, field.top() + 3 * u, 3 * u, 1.6 * u));
  p.drawEllipse(QRectF(field.left() + 5 * u, field.top() + 5.5 * u, 2.5 * u, 2.5 * u));
  p.drawEllipse(QRectF(field.left() + 3.5 * u, field.top() + 6.5 * u, 1.5 * u, 1 * u));
  // Scale bar.
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(QPointF(field.left() + 2 * u, field.bottom() - 1.5 * u),
             QPointF(field.left() + 5 * u, field.bottom() - 1.5 * u));
  p.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"));
  // Both font sizes follow the height; for a height of 480, the title gets 480/7 = 68 pixels and
  // the subtitle 480/20 = 24.
  title.setPixelSize(height / 7);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(width * 0.06, height * 0.25, width * 0.5, height * 0.25), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Ostravel"));
  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(height / 20);
  p.setFont(sub);
  p.drawText(QRectF(width * 0.06, height * 0.5, width * 0.48, height * 0.3), Qt::AlignLeft | Qt::TextWordWrap,
             QStringLiteral("Photomicrographies : format, escutelle et échelle"));
  p.end();
  return img;
}

QIcon program() {
  QPixmap pm = canvas(64);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 90, 160));
  p.drawRoundedRect(2, 2, 60, 60, 12, 12);
  // The outline sits in a 48-pixel square inside the 60-pixel rounded background.
  drawMicroscope(p, QRectF(8, 6, 48, 48));
  p.end();
  return QIcon(pm);
}

QCursor cursor(const QString& key) {
  if (key != u"CrossRouge") return QCursor(Qt::ArrowCursor);
  // A red cross with a gap at its centre, so the pixel aimed at stays visible.
  QPixmap p = canvas(32);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, false);
  for (const QColor& c : {QColor(255, 255, 255, 160), QColor(220, 0, 0)}) {
    const int w = c.red() == 220 ? 1 : 3;
    g.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(16, 2, 16, 13);
    g.drawLine(16, 19, 16, 30);
    g.drawLine(2, 16, 13, 16);
    g.drawLine(19, 16, 30, 16);
  }
  g.end();
  // The hot spot at (16, 16) is the middle of the gap, which runs from 13 to 19 on both axes.
  return QCursor(p, 16, 16);
}

}  // namespace icons
