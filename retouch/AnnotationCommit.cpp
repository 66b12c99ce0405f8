/*
 * Pure computations for a commit: the text as burned, the reference rectangle for each kind of
 * text, the scale in micrometres per pixel, the dimension label and the label's angle. Positions
 * are turned into integers through num::toInt32.
 */
#include "retouch/AnnotationCommit.h"

#include "platform/Numbers.h"
#include "retouch/AnnotationSettings.h"

namespace annotation {
namespace {
int entier(double v) { return num::toInt32(v); }
}  // namespace

QString TexteAEcrire(const QString& texte, bool fondOpaque) {
  QString t = texte.isEmpty() ? QStringLiteral(" ") : texte;
  // Trimming happens only with an opaque background: an empty text becomes " ", trims to nothing
  // and comes back as two spaces.
  if (fondOpaque) t = u' ' + t.trimmed() + u' ';
  return t;
}

PoseTexte PoseTexteLigne(float finX, float finY, bool finAGauche, bool ligneVerticale, bool finEnHaut,
                         int16_t txtFontSize) {
  PoseTexte p;
  const int y = entier(finY);
  if (!ligneVerticale) {
    p.top = p.bottom = y;
    // Going right, the text starts 5 pixels past the end and is left-aligned; going left, it ends
    // 5 pixels before it and is right-aligned.
    if (!finAGauche) {
      p.left = entier(finX + 5.0);
      p.right = entier(finX);
      p.horizontal = 3;
    } else {
      p.left = entier(finX);
      p.right = entier(finX - 5.0);
      p.horizontal = 4;
    }
    return p;
  }
  p.left = p.right = entier(finX);
  p.bottom = y;
  // A steep line puts the other edge font size plus 10 pixels from the end: end y 200, size 12
  // gives 178 going up and 222 going down.
  p.top = finEnHaut ? entier(finY - (txtFontSize + 10.0)) : entier(finY + txtFontSize + 10.0);
  return p;
}

PoseTexte PoseTexteSeul(float debutX, float debutY, int16_t txtFontSize) {
  PoseTexte p;
  p.left = p.right = entier(debutX);
  p.top = entier(debutY + static_cast<double>(txtFontSize));
  p.bottom = entier(debutY);
  return p;
}

PoseTexte PoseCote(float pointX, float pointY) {
  PoseTexte p;
  p.left = p.right = entier(pointX);
  p.top = p.bottom = entier(pointY);
  p.horizontal = 3;
  p.vertical = 1;
  return p;
}

std::optional<float> EchelleMicronsParPixel(const QString& echellePix, const QString& echelleMic) {
  if (echellePix.trimmed().isEmpty() || echelleMic.trimmed().isEmpty()) return std::nullopt;
  const auto pix = lireDecimal(echellePix);
  const auto mic = lireDecimal(echelleMic);
  // A zero in either text gives no scale, not a zero or infinite factor.
  if (!pix || !mic || *pix == 0 || *mic == 0) return std::nullopt;
  return static_cast<float>(*mic / *pix);
}

QString LibelleCote(int16_t longueurLigne, float micronsParPixel, bool micrometres, const QString& unite) {
  // Length times scale, then millimetres if asked: 100 pixels at 12.5 µm per pixel gives 1250 µm,
  // or 1.25 mm shown as 1.2.
  const int32_t valeur = num::toInt32(static_cast<double>(longueurLigne) * micronsParPixel);
  const QString nombre = micrometres ? QString::number(valeur)
                                     : num::doubleToText(num::roundTo(valeur / 1000.0, 1));
  return u' ' + nombre + u' ' + unite;
}

int AngleLibelle(double a) {
  double tenths = 0;
  // Angles exactly on 0, 90, 180 or 270 match no branch and keep 0. A line at 120 is read from its
  // other end, giving 3000 tenths; one at 200 gives 200.
  if (a > 0 && a < 90) tenths = a * 10;
  else if (a > 90 && a < 180) tenths = (a + 180) * 10;
  else if (a > 180 && a < 270) tenths = (a - 180) * 10;
  else if (a > 270 && a < 360) tenths = a * 10;
  return entier(tenths);
}

}  // namespace annotation
