/*
 * Grid computations from the canvas size and the cell steps: the segments to draw, the count of
 * whole cells, the cell size in micrometres from the scale texts, and the clamping of a typed
 * step.
 */
#include "retouch/AnnotationGrid.h"

#include <cmath>

#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "retouch/AnnotationSettings.h"

namespace annotation {

std::vector<Segment> LignesGrille(double largeur, double hauteur, int pasL, int pasH) {
  std::vector<Segment> out;
  // A step below 1 gives no lines, which also keeps the loops below from running forever.
  if (pasL < 1 || pasH < 1) return out;
  const double h = num::roundHalfEven(hauteur);
  // The bound is the height rounded halves to even, so 100.5 gives 100. With step 10 that makes 11
  // rows, each spanning the unrounded width.
  for (int y = 0; y <= h; y += pasH)
    out.push_back({0, static_cast<float>(y), static_cast<float>(largeur), static_cast<float>(y)});
  const double w = num::roundHalfEven(largeur);
  for (int x = 0; x <= w; x += pasL)
    out.push_back({static_cast<float>(x), 0, static_cast<float>(x), static_cast<float>(hauteur)});
  return out;
}

QString InfoGrille(double largeur, double hauteur, int pasL, int pasH) {
  // Width 40, height 95 and steps 10 give 9 rows and 4 columns.
  const auto lignes = static_cast<long long>(std::floor(hauteur / pasH));
  const auto colonnes = static_cast<long long>(std::floor(largeur / pasL));
  return QStringLiteral("Ligne : %1 - Colonne : %2").arg(lignes).arg(colonnes);
}

QString MicronsGrille(const QString& echellePix, const QString& echelleMic, int pasL, int pasH) {
  // Only a zero-length text counts as no scale here, and a micrometre text of 0 gives a size of 0,
  // unlike EchelleMicronsParPixel.
  if (echellePix.isEmpty() || echelleMic.isEmpty()) return QStringLiteral("pas d'échelle");
  const auto pix = lireDecimal(echellePix);
  const auto mic = lireDecimal(echelleMic);
  if (!pix || !mic) throw errors::typeMismatch();
  if (*pix == 0) throw AppError(11, QStringLiteral("Division by zero"));
  // The factor is single precision, as at the commit: 50 pixels for 100 µm gives 2, so steps 25
  // and 10 give "50 x 20".
  const float k = static_cast<float>(*mic / *pix);
  return QStringLiteral("%1 x %2")
      .arg(num::toInt32(static_cast<double>(k) * pasL))
      .arg(num::toInt32(static_cast<double>(k) * pasH));
}

SaisieGrille CorrigerSaisieGrille(const QString& texte, int minimum, int maximum) {
  SaisieGrille s;
  const auto v = num::parse(texte);
  if (!v) return s;
  s.numerique = true;
  s.texte = texte;
  const double r = num::roundHalfEven(*v);
  // The minimum is checked on the rounded value and the maximum on the typed one: with minimum 5,
  // the text 4.6 stays as typed and gives 5.
  if (*v == 0 || r < minimum) {
    s.texte = QString::number(minimum);
    s.valeur = minimum;
  } else if (*v > maximum) {
    s.texte = QString::number(maximum);
    s.valeur = maximum;
  } else {
    s.valeur = static_cast<int>(r);
  }
  return s;
}

}  // namespace annotation
