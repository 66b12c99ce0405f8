#pragma once
// The arithmetic of the filters window: the slider picks, the running totals, the colour
// presets, the typed channel changes and the grey-reference correction.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace retouch {

// Rest positions of the three sliders; a slider is always back there between two picks.
constexpr int kLuminositeRest = 0;
constexpr int kContrasteRest = 0;
constexpr int kGammaRest = 5;

// A gamma slider position (1..9): the gamma given to the kit and the step of the total.
struct GammaPick {
  float gamma = 1.0f;
  int16_t step = 0;
};
GammaPick gammaAt(int position);

// A running total as shown beside its slider: "-" for negative values, no sign otherwise.
QString totalText(int32_t total);

// Red, green and blue changes in percent.
struct RgbChange {
  float red = 0, green = 0, blue = 0;
  bool operator==(const RgbChange&) const = default;
};

// The colour-cast presets by button (0 cyan cast, 1 red, 2 yellow); strong for
// "Forte dominante".
RgbChange presetCorrection(int index, bool strong);

// The grey references offered, and the one chosen at start ("210").
QStringList greyReferences();
constexpr int kGreyReferenceStart = 4;

// The change that brings a picked channel level halfway towards the reference grey,
// (100 - 100 c / ref) / 2, as decimal text in the locale (up to 15 significant digits;
// the text goes through the same two steps as the user sees it written).
QString greyCorrectionText(int16_t channel, double reference);

// The three typed changes of the channel boxes, checked before they are applied.
struct RgbInput {
  enum Outcome { Ok, NotNumeric, OutOfRange };
  Outcome outcome = Ok;
  std::array<QString, 3> texts;  // what the boxes must show afterwards
  RgbChange change;              // the values when Ok
};
// Empty boxes read "0"; any other text that is not a number in the locale refuses the
// three (all back to "0"); a value beyond -100..100 refuses them (texts kept).
RgbInput checkRgbTexts(const std::array<QString, 3>& texts);

// Messages of the filters window.
inline const QString kNotNumericMessage = QStringLiteral("Valeurs numériques uniquement !");
inline const QString kOutOfRangeMessage = QStringLiteral("100 ou -100 maximum !");

}  // namespace retouch
