// Geometry of traced annotation lines: directions, snapping, strokes, middle and the
// exit from the circle pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/AppError.h"
#include "retouch/AnnotationGeometry.h"

using namespace annotation;

namespace {
double longueur(const Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }
double pente(const Segment& s) {  // degrees, y up
  return std::atan2(-(s.y2 - s.y1), s.x2 - s.x1) * 180 / kPi;
}
}  // namespace

TEST(AnnotationGeometry, SnappingBandsAtTheirBounds) {
  const struct {
    double angle, snapped;
  } cases[] = {{0, 0},      {29.9, 0},    {30, 45},     {74.9, 45},   {75, 90},     {104.9, 90},
               {105, 135},  {164.9, 135}, {165, 180},   {209.9, 180}, {210, 225},   {254.9, 225},
               {255, 270},  {299.9, 270}, {300, 315},   {344.9, 315}, {345, 0},     {359.99, 0},
               {-0.1, 0},   {360, 0},     {720, 0}};
  for (const auto& c : cases) EXPECT_EQ(AngleBride(c.angle), c.snapped) << c.angle;
}

TEST(AnnotationGeometry, DirectionsOnTheAxesInTheQuadrantsAndAtTheStart) {
  const struct {
    float x, y;
    double angle;
  } cases[] = {{300, 200, 0},   {200, 100, 90},  {100, 200, 180}, {200, 300, 270},
               {300, 100, 45},  {100, 100, 135}, {100, 300, 225}, {300, 300, 315},
               // The differences are rounded to whole pixels first: 86.6 counts as 87.
               {286.6f, 150, 29.886527}};
  for (const auto& c : cases) EXPECT_NEAR(CalculAngle(200, 200, c.x, c.y, 77), c.angle, 1e-4) << c.x << "," << c.y;
  // A trace that has not left its start keeps the angle it had.
  EXPECT_EQ(CalculAngle(200, 200, 200, 200, 77), 77);
  EXPECT_EQ(CalculAngle(200, 200, 200, 200, 0), 0);
  // A difference beyond 16 bits is an overflow, as the original's integer conversion.
  try {
    CalculAngle(0, 0, 40000, 5, 0);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

TEST(AnnotationGeometry, SnappedLineKeepsTheTraceLength) {
  // 50 degrees, 100 pixels from (200, 200): snapped to 45.
  const LigneBridee l = BriderLigne(200, 200, 50, 100, 16, false, false);
  EXPECT_EQ(l.angle, 45);
  EXPECT_NEAR(l.finX, 270.71, 0.005);
  EXPECT_NEAR(l.finY, 129.29, 0.005);
  EXPECT_NEAR(longueur(l.segment), 100, 1e-3);
  EXPECT_EQ(l.segment.x1, 200);
  // The circle pointer outside dimension mode takes the pointer size off the length;
  // in dimension mode it does not.
  EXPECT_NEAR(longueur(BriderLigne(0, 0, 100, 100, 60, true, false).segment), 40, 1e-3);
  EXPECT_NEAR(longueur(BriderLigne(0, 0, 100, 100, 60, true, true).segment), 100, 1e-3);
  const LigneBridee down = BriderLigne(10, 10, 262, 50, 16, false, false);
  EXPECT_EQ(down.angle, 270);
  EXPECT_NEAR(down.finX, 10, 1e-4);
  EXPECT_NEAR(down.finY, 60, 1e-4);
}

TEST(AnnotationGeometry, TicksAreEightPixelsAndPerpendicularWhateverTheDirection) {
  for (double a : {0.0, 33.3, 90.0, 135.0, 200.0, 270.0, 351.0}) {
    const auto s = DessinerExtLigne(50, 60, a, 90, 4);
    for (const Segment& t : s) {
      EXPECT_EQ(t.x1, 50);
      EXPECT_EQ(t.y1, 60);
      EXPECT_NEAR(longueur(t), 4, 1e-4);
    }
    // The two strokes run opposite ways: one stroke of 8 pixels centred on the end.
    EXPECT_NEAR(s[0].x2 + s[1].x2, 100, 1e-3);
    EXPECT_NEAR(s[0].y2 + s[1].y2, 120, 1e-3);
    const double d = std::fmod(std::fabs(pente(s[0]) - a) + 360.0, 180.0);
    EXPECT_NEAR(d, 90, 1e-3) << a;
  }
}

TEST(AnnotationGeometry, ArrowStrokesLeaveTheTipAlongTheLine) {
  // A line to the right: its barbs go right, up and down by the arrow angle.
  const auto s = DessinerExtLigne(100, 100, 0, 22.5f, 16);
  EXPECT_NEAR(pente(s[0]), 22.5, 1e-4);
  EXPECT_NEAR(pente(s[1]), -22.5, 1e-4);
  EXPECT_GT(s[0].x2, 100);
  EXPECT_LT(s[0].y2, 100);
  EXPECT_GT(s[1].y2, 100);
}

TEST(AnnotationGeometry, MiddleAndCircleExit) {
  // Length 15 ending at (115, 40), traced to the right: half 7.5.
  const Point m = CalculerMillieuLigne(115, 40, 0, 15);
  EXPECT_NEAR(m.x, 107.5, 1e-4);
  EXPECT_NEAR(m.y, 40, 1e-4);
  const Point up = CalculerMillieuLigne(0, 0, 90, 20);
  EXPECT_NEAR(up.x, 0, 1e-4);
  EXPECT_NEAR(up.y, 10, 1e-4);
  // From (0, 0) to (100, 0) with a circle of 16: the line starts on the circle.
  const Point p = SoustrairePointeur(100, 0, 0, 100, 16);
  EXPECT_NEAR(p.x, 16, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  // A trace shorter than the circle: the point lies past the mouse, still on the circle.
  const Point q = SoustrairePointeur(10, 0, 0, 10, 16);
  EXPECT_NEAR(q.x, 16, 1e-4);
}
