/*
 * Stateless helpers for the filters window: each turns a slider position, a button index, typed
 * box texts or a picked channel level into the values the window applies or the texts it shows.
 */
#include "retouch/FilterArithmetic.h"

#include <algorithm>

#include "platform/Numbers.h"

namespace retouch {

GammaPick gammaAt(int position) {
  // Positions are clamped first: 0 reads as 1 (gamma 0.6f, step -4), 12 as 9 (gamma 1.4f, step 4);
  // position 7 gives 1.2f and step 2.
  const int p = std::clamp(position, 1, 9);
  // 0.6 to 1.4 by tenths, held as single precision before it reaches the kit.
  static const float gammas[9] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f};
  return {gammas[p - 1], static_cast<int16_t>(p - kGammaRest)};
}

QString totalText(int32_t total) { return QString::number(total); }

RgbChange presetCorrection(int index, bool strong) {
  const float a = strong ? 10.0f : 3.0f;
  switch (index) {
    case 0: return {a, 0, 0};    // a cyan cast: more red
    case 1: return {0, 0, a};    // a red cast: more blue
    case 2: return {-a, -a, 0};  // a yellow cast: less red and green
    default: return {};
  }
}

QStringList greyReferences() {
  return {QStringLiteral("160"), QStringLiteral("170"), QStringLiteral("180"), QStringLiteral("190"),
          QStringLiteral("210"), QStringLiteral("220"), QStringLiteral("230"), QStringLiteral("240"),
          QStringLiteral("250")};
}

QString greyCorrectionText(int16_t channel, double reference) {
  const int product = channel * 100;
  // Example: channel 105 and reference 210 give 10500 / 210 = 50 in double, so whole is "50" and
  // the result "25".
  const QString whole = num::doubleToText(100.0 - product / reference);
  return num::doubleToText(num::toDouble(whole) / 2.0);
}

RgbInput checkRgbTexts(const std::array<QString, 3>& texts) {
  RgbInput in;
  in.texts = texts;
  for (QString& t : in.texts)
    if (t.isEmpty()) t = QStringLiteral("0");
  std::array<double, 3> v{};
  for (size_t i = 0; i < 3; ++i) {
    const auto parsed = num::parse(in.texts[i]);
    if (!parsed) {
      in.outcome = RgbInput::NotNumeric;
      in.texts.fill(QStringLiteral("0"));
      return in;
    }
    v[i] = *parsed;
  }
  // Range is tested only after all three parse, so a non-number outranks an out-of-range value;
  // exactly 100 or -100 passes.
  for (double d : v) {
    if (d > 100.0 || d < -100.0) {
      in.outcome = RgbInput::OutOfRange;
      return in;
    }
  }
  in.change = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return in;
}

}  // namespace retouch
