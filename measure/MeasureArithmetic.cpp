/*
 * Holds the stateless arithmetic that MeasureTrace uses for each mouse event: the trace length,
 * its angle, the text of its value, the magnifier region and the recovered scale. Offsets are
 * rounded to whole pixels before the angle is taken or the box corner is placed.
 */
#include "measure/MeasureArithmetic.h"

#include <algorithm>
#include <cmath>

#include "core/SharedRoutines.h"
#include "platform/Numbers.h"

namespace mesure {

namespace {
// Degrees per radian.
constexpr double kDegres = 180.0 / 3.14159265358979;

// Offsets are whole display pixels; a value past the 16-bit range is held to it.
double entier16(double v) { return std::clamp(num::roundHalfEven(v), -32768.0, 32767.0); }
}  // namespace

float longueurTrace(int trace, float x0, float y0, float x, float y) {
  switch (trace) {
    case TraceHorizontal: return std::fabs(x - x0);
    case TraceVertical: return std::fabs(y - y0);
    default: return CalculerDistance(x0, x, y0, y);
  }
}

double calculAngle(float x0, float y0, float x, float y, double previous) {
  // Screen y grows downward, so y0 - y makes upward positive. Rounding means drift under half a
  // pixel counts as no movement.
  const double dy = entier16(static_cast<double>(y0) - y);
  const double dx = entier16(static_cast<double>(x) - x0);
  if (dx == 0 && dy == 0) return previous;
  if (dy == 0) return dx > 0 ? 0.0 : 180.0;
  if (dx == 0) return dy > 0 ? 90.0 : 270.0;
  // Example: dx = -10 and dy = 10 give atan(-1) = -45, and the dx < 0 branch makes it 135.
  const double a = std::atan(dy / dx) * kDegres;
  if (dx > 0 && dy > 0) return a;
  if (dx < 0) return a + 180.0;
  // Example: dx = 10 and dy = -10 give -45 + 360 = 315.
  return a + 360.0;  // right of and below the start
}

QString texteAngle(double angle) {
  return QStringLiteral("Angle = ") + QString::number(static_cast<qint64>(num::roundHalfEven(angle))) +
         QStringLiteral("°");
}

std::optional<QString> valeurMesure(const ContexteMesure& c, float longueur) {
  switch (c.mode) {
    case 0:
    case 1: {
      const float pixels = c.ratio * longueur;
      // Modes 0 and 1 show whole working pixels: ratio 4 and a length of 12.3 display pixels show
      // 49.
      return num::singleToText(static_cast<float>(num::roundHalfEven(pixels)));
    }
    case 2: {
      float microns = 0;
      if (c.echelleTemporaire) {
        microns = c.ratio * longueur * c.valeurEchelleTemporaire;
      } else if (c.imageFinale) {
        microns = c.ratio * longueur * c.micronsParPixel;
      } else {
        return std::nullopt;
      }
      return num::singleToText(static_cast<float>(num::roundTo(microns, 1)));
    }
    default:
      return std::nullopt;
  }
}

RegionLoupe regionLoupe(float ratio, float x0, float y0, int largeur, int hauteur) {
  RegionLoupe r;
  r.cx = ratio * x0 - kCoteLoupe / 2;
  r.cy = ratio * y0 - kCoteLoupe / 2;
  r.left = static_cast<int>(entier16(r.cx));
  r.top = static_cast<int>(entier16(r.cy));
  // The strict comparison leaves the one-pixel margin: in an image 1000 wide, a left edge of 900
  // is refused.
  r.dansImage = r.left >= 0 && r.top >= 0 && r.left + kCoteLoupe < largeur && r.top + kCoteLoupe < hauteur;
  return r;
}

float dansLoupe(float v) { return std::clamp(v, 0.0f, static_cast<float>(kCoteLoupe - 1)); }

int32_t longueurLoupe(float x1, float y1, float x2, float y2) {
  return num::toInt32(static_cast<double>(CalculerDistance(x1, x2, y1, y2)));
}

std::optional<float> micronsValides(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> v = num::parse(text);
  if (!v || !(*v > 0)) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<float> echelleRecuperee(float microns, float pixels) {
  if (!(pixels > 0) || !(microns > 0)) return std::nullopt;
  return microns / pixels;
}

}  // namespace mesure
