/*
 * Fixed texts shared by the composer, the treatment captions, the test for the escutelle under the
 * photo, and the rounding used to compare ratios.
 */
#include "escutelle/ComposerState.h"

#include <cmath>

#include "platform/Numbers.h"

namespace escutelle {

QString nomFeuille() { return QStringLiteral("frmAjouterEscutelle"); }
QString champInutilise() { return QStringLiteral("*** Champ inutilisé ***"); }
QString marqueurChoisir() { return QStringLiteral("+++ Choisir ou ajouter"); }

QString captionTraitement(int index) {
  static const char* const captions[] = {"Niveaux", "Poussières", "Bruit", "Déconvolution"};
  // An index outside 0..3 gives an empty string.
  return index >= 0 && index < 4 ? QString::fromUtf8(captions[index]) : QString();
}

// Only the exact setting "1" counts.
bool escutelleSous(const JobState& j) { return j.EscutelleHB == "1"; }

double arrondi(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Scales, rounds halves to even, then scales back. Example: arrondi(1.4999, 1) gives 15/10 =
  // 1.5.
  return num::roundHalfEven(v * scale) / scale;
}

}  // namespace escutelle
