/*
 * Decides which traces are kept and where the text editor and its validation box go around a
 * released trace, rounding each position halves to even.
 */
#include "retouch/AnnotationPlacement.h"

#include "platform/Numbers.h"

namespace annotation {
namespace {
int px(double v) { return static_cast<int>(num::roundHalfEven(v)); }
}  // namespace

bool TraceRetenue(float finX, float finY, int16_t longueurLigne) {
  // A trace ending exactly on the origin is dropped whatever its length.
  if (finX == 0 && finY == 0) return false;
  return longueurLigne >= 10;
}

SensTrace SensDeLaTrace(float ecartX, float ecartY, double a) {
  SensTrace s;
  s.finAGauche = ecartX <= 0;
  // Exactly 45, 135, 225 or 315 degrees counts as not steep.
  s.ligneVerticale = (a > 45 && a < 135) || (a > 225 && a < 315);
  s.finEnHaut = ecartY <= 0;
  return s;
}

const QStringList& CotesDuTexte() {
  static const QStringList cotes{QStringLiteral("Texte à droite"), QStringLiteral("Texte à gauche"),
                                 QStringLiteral("Texte centré")};
  return cotes;
}

PlaceBoites PlacerBoitesLigne(float finX, float finY, const SensTrace& sens, int h, int w, int wV,
                              int largeurImage) {
  PlaceBoites p;
  const double x = finX, y = finY;
  if (!sens.ligneVerticale) {
    if (!sens.finAGauche) {
      // The editor is centred vertically on the end and the validation box sits 2 pixels under it:
      // end y 100 and h 20 give tops 90 and 112.
      p.editeur = {px(x), px(y - h / 2.0)};
      p.validation = {px(x), px(y + h / 2.0 + 2)};
      p.cote = CotesDuTexte()[0];
    } else {
      p.editeur = {px(x - w), px(y - h / 2.0)};
      p.validation = {px(x - wV), px(y + h / 2.0 + 2)};
      p.cote = CotesDuTexte()[1];
    }
    return p;
  }
  // Going up, the editor's bottom sits on the end; going down, its top does.
  const double haut = sens.finEnHaut ? y - h : y;
  p.editeur = {px(x - w / 2.0), px(haut)};
  p.validation = {px(x + w / 2.0 + 2), px(haut)};
  // Near the right edge, the validation box moves to the editor's left, 10 pixels clear of its
  // width.
  if (x >= largeurImage - 150) p.validation.setX(px(x - (w + 10)));
  p.cote = CotesDuTexte()[2];
  return p;
}

QPoint PlacerValidationTexteSeul(float x, float y, int h, int w, int hauteurImage) {
  const int gauche = px(x - w / 2.0);
  // Within 150 pixels of the bottom, the box goes h + 2 above the anchor instead of below it.
  return y < hauteurImage - 150 ? QPoint(gauche, px(y + h + 2.0)) : QPoint(gauche, px(y - (h + 2.0)));
}

bool AngleRemarquable(int a) { return a >= 0 && a < 360 && a % 45 == 0; }

}  // namespace annotation
