#include "retouch/windows/AnnotationWidgets.h"

#include <QPalette>

#include "platform/Canvas.h"

namespace annotationui {

void messageKit() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

void peindreFond(QWidget* w, OleColor c) {
  w->setProperty(kBackColor, c);
  QPalette pal = w->palette();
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
  QImage img;
  *ok = Convert_ImageToPicture(h, img);
  return img;
}

}  // namespace annotationui
