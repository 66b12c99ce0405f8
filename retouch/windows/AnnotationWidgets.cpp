/*
 * Helpers the annotation editor uses to build, paint and size its controls, format its info texts
 * and report the kit's last error. The two painters write a colour into every palette group of a
 * widget. peindreFond also stores the colour as a property, so BackColorOf can read the OleColor
 * back later. reserverLargeur measures in the label's current font, so it belongs after that font
 * is set.
 */
#include "retouch/windows/AnnotationWidgets.h"

#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Numbers.h"

namespace annotationui {

void messageKit() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

void peindreFond(QWidget* w, OleColor c) {
  // The stored property is what BackColorOf returns; the palette alone would not give back the
  // OleColor.
  w->setProperty(kBackColor, c);
  QPalette pal = w->palette();
  // All three groups get the colour, so it holds whether the window is active or inactive and
  // whether the box is disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(g, QPalette::Base, ole::toColor(c));
  w->setPalette(pal);
}

void peindreTexte(QWidget* w, OleColor c) {
  QPalette pal = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(g, QPalette::Text, ole::toColor(c));
  w->setPalette(pal);
}

QLabel* etiquette(const QString& texte, QWidget* parent, const char* nom) {
  auto* l = new QLabel(texte, parent);
  if (nom) l->setObjectName(QString::fromLatin1(nom));
  return l;
}

QString texteLongueur(int pixels) { return QStringLiteral("Long. = ") + QString::number(pixels) + QStringLiteral(" pix"); }

QString texteAngle(int degres) { return QStringLiteral("Angle = ") + QString::number(degres) + QStringLiteral("°"); }

QString texteEcart(const char* axe, float pixels) {
  return QString::fromLatin1(axe) + QStringLiteral(" = ") + num::singleToText(pixels);
}

QString texteUndo(int nombre) { return QStringLiteral("Undo : ") + QString::number(nombre); }

void reserverLargeur(QLabel* l, const QStringList& textes, bool gras) {
  QFont police = l->font();
  int largeur = 0;
  // Runs once in regular weight and, when gras is set, once more in bold; without gras both passes
  // measure regular, and the widest result is kept.
  for (const bool b : {false, gras}) {
    police.setBold(b);
    const QFontMetrics fm(police);
    // Picks the widest of the ten digits in this font; a tie keeps the lower digit.
    QChar chiffre = u'0';
    for (char16_t c = u'1'; c <= u'9'; ++c)
      if (fm.horizontalAdvance(QChar(c)) > fm.horizontalAdvance(chiffre)) chiffre = QChar(c);
    for (QString t : textes) {
      // Every digit becomes that widest digit, so "Long. = 12 pix" is measured as, say, "Long. =
      // 88 pix", which no other value of the same length can exceed.
      for (QChar& c : t)
        if (c.isDigit()) c = chiffre;
      largeur = std::max(largeur, fm.horizontalAdvance(t));
    }
  }
  const QMargins m = l->contentsMargins();
  // The contents margins and the label's own margin on both sides are added, so the text itself
  // keeps the measured width.
  l->setMinimumWidth(largeur + m.left() + m.right() + 2 * l->margin());
}

PictureBox* pastille(QWidget* parent, OleColor c, const QString& tip) {
  auto* p = new PictureBox(parent);
  p->setBorderStyle(1);
  p->setFixedSize(24, 20);
  p->setBackColor(c);
  p->setToolTip(tip);
  p->setCursor(Qt::PointingHandCursor);
  return p;
}

QImage imageDe(ImageHandle h, bool* ok) {
  // When the conversion fails the result may be unusable; callers check *ok before showing it.
  QImage img;
  *ok = Convert_ImageToPicture(h, img);
  return img;
}

}  // namespace annotationui
