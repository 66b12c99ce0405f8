/*
 * Computes a traced line's direction and the points derived from it by plain trigonometry, with y
 * flipped because the canvas grows downwards: a point at distance l lies at x + l·cos and y −
 * l·sin. CalculAngle gives the angle the other functions take. BriderLigne snaps that angle, and
 * the remaining functions lay strokes and points back along the line from its end.
 */
#include "retouch/AnnotationGeometry.h"

#include <cmath>

#include "platform/AppError.h"
#include "platform/Numbers.h"

namespace annotation {
namespace {

double radians(double degrees) { return degrees * kPi / 180.0; }

// Only the subtraction is range-checked; the 16-bit result is the length the shortened line uses.
int16_t difference16(int a, int b) {
  const int d = a - b;
  if (d < -32768 || d > 32767) throw errors::overflow();
  return static_cast<int16_t>(d);
}

}  // namespace

double CalculAngle(float debutX, float debutY, float x, float y, double current) {
  const double k = 180.0 / kPi;
  // Start minus point, so a point above the start gives a positive rise, matching the y-up angles;
  // the 16-bit rounded differences, not the floats, set the slope.
  const int16_t dy = num::toInt16(static_cast<double>(debutY) - y);
  const int16_t dx = num::toInt16(static_cast<double>(x) - debutX);
  auto pente = [&] {
    if (dx == 0) throw AppError(11, QStringLiteral("Division by zero"));
    return std::atan(static_cast<double>(dy) / dx) * k;
  };
  if (x > debutX && y < debutY) return pente();
  // atan lies between −90 and 90. Adding 180 on the left and 360 below-right brings the result
  // into 0 to 360: dx −10 and dy 10 give −45 + 180 = 135.
  if (x < debutX && y < debutY) return pente() + 180;
  if (x < debutX && y > debutY) return pente() + 180;
  if (x > debutX && y > debutY) return pente() + 360;
  if (y == debutY && x > debutX) return 0;
  if (x == debutX && y < debutY) return 90;
  if (y == debutY && x < debutX) return 180;
  if (x == debutX && y > debutY) return 270;
  // Reached only when the point equals the start.
  return current;
}

double AngleBride(double a) {
  if (a < 0 || a >= 360) return 0;
  // 29.9 snaps to 0, 30 to 45, 104.9 to 90 and 345 back to 0; angles outside 0 to 360 also give 0.
  if (a < 30) return 0;
  if (a < 75) return 45;
  if (a < 105) return 90;
  if (a < 165) return 135;
  if (a < 210) return 180;
  if (a < 255) return 225;
  if (a < 300) return 270;
  if (a < 345) return 315;
  return 0;
}

LigneBridee BriderLigne(float x0, float y0, double angle, int16_t longueurLigne, int16_t pointerSize,
                        bool cercle, bool cotes) {
  // A 100-pixel trace with a 16-pixel circle pointer outside dimension mode is drawn 84 long.
  const int16_t l = cercle && !cotes ? difference16(longueurLigne, pointerSize) : longueurLigne;
  const double s = AngleBride(angle);
  const double r = radians(s);
  LigneBridee out;
  out.finX = static_cast<float>(x0 + l * std::cos(r));
  out.finY = static_cast<float>(y0 - l * std::sin(r));
  out.segment = {x0, y0, out.finX, out.finY};
  out.angle = s;
  return out;
}

std::array<Segment, 2> DessinerExtLigne(float x, float y, double angleLigne, float theta, int16_t taille) {
  std::array<Segment, 2> out;
  // The two strokes open symmetrically on either side of the line's angle, both starting at (x,
  // y).
  const double angles[2] = {angleLigne + theta, angleLigne - theta};
  for (int i = 0; i < 2; ++i) {
    const double r = radians(angles[i]);
    out[i] = {x, y, static_cast<float>(x + taille * std::cos(r)), static_cast<float>(y - taille * std::sin(r))};
  }
  return out;
}

Point CalculerMillieuLigne(float x, float y, double angleLigne, int16_t longueurLigne) {
  const float half = static_cast<float>(longueurLigne) / 2.0f;
  // The angle turned by 180 points back towards the start: an end at (100, 50) at 0 degrees with
  // length 40 gives (80, 50).
  const double r = radians(angleLigne - 180);
  return {static_cast<float>(x + half * std::cos(r)), static_cast<float>(y - half * std::sin(r))};
}

Point SoustrairePointeur(float x, float y, double angleLigne, int16_t longueurLigne, int16_t pointerSize) {
  // Length minus pointer size, measured back from the end, is pointer size from the start: length
  // 100 and pointer 16 step 84 back.
  const int16_t d = difference16(longueurLigne, pointerSize);
  const double r = radians(angleLigne - 180);
  return {static_cast<float>(x + d * std::cos(r)), static_cast<float>(y - d * std::sin(r))};
}

}  // namespace annotation
