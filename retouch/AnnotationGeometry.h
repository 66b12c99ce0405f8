#pragma once
// The geometry of a traced annotation line: its direction, the 45-degree snapping, the
// two strokes of an arrow head or of a dimension tick, the middle of the line and the
// point where a line leaves the circle drawn round its start.
//
// Coordinates are canvas pixels (x to the right, y downwards) held in single precision;
// angles are degrees counter-clockwise with y pointing up, 0 to below 360.
#include <array>
#include <cstdint>

namespace annotation {

constexpr double kPi = 3.14159265358979;

struct Point {
  float x = 0;
  float y = 0;
};

struct Segment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Direction from the start (debutX, debutY) to (x, y). The point itself leaves
// `current` unchanged. Error 6 when a difference does not fit 16 bits.
double CalculAngle(float debutX, float debutY, float x, float y, double current);

// The multiple of 45 degrees a traced angle snaps to; each band reaches 15 degrees
// below and 30 above its multiple, except 90 (75 to 105) and 135 (105 to 165).
double AngleBride(double angle);

// What the snapping leaves: the line from (x0, y0) as drawn, its end and its angle.
struct LigneBridee {
  Segment segment;
  float finX = 0;
  float finY = 0;
  double angle = 0;
};
// The snapped line keeps the trace's length, less the pointer size when the circle
// pointer is used outside dimension mode (16-bit, error 6 on overflow).
LigneBridee BriderLigne(float x0, float y0, double angle, int16_t longueurLigne, int16_t pointerSize,
                        bool cercle, bool cotes);

// The two strokes drawn from (x, y) at angle ± theta, `taille` pixels long.
std::array<Segment, 2> DessinerExtLigne(float x, float y, double angleLigne, float theta, int16_t taille);

// The middle of a line of `longueurLigne` pixels ending at (x, y).
Point CalculerMillieuLigne(float x, float y, double angleLigne, int16_t longueurLigne);

// The point `pointerSize` pixels from the start along the line ending at (x, y): where
// the visible line leaves the circle pointer (16-bit difference, error 6 on overflow).
Point SoustrairePointeur(float x, float y, double angleLigne, int16_t longueurLigne, int16_t pointerSize);

}  // namespace annotation
