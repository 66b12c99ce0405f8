#include <gtest/gtest.h>

#include <optional>

#include "measure/MeasureArithmetic.h"
#include "measure/MeasureTrace.h"
#include "platform/AppError.h"
#include "tests/support/TestSupport.h"

using namespace mesure;

namespace {

using Context = MeasureTrace::Context;
using Segment = MeasureTrace::Segment;

// A 1600 x 1200 image shown 640 wide: 2.5 working pixels a display pixel.
Context contexte(int mode, int trace = TraceLibre) {
  Context c;
  c.mode = mode;
  c.trace = trace;
  c.largeur = 1600;
  c.hauteur = 1200;
  c.largeurAffichage = 640;
  c.ratio = 2.5f;
  return c;
}

// Calibration on an image of 2000 x 1500 shown at half size, the magnifier on.
Context loupe() {
  Context c = contexte(0);
  c.largeur = 2000;
  c.hauteur = 1500;
  c.largeurAffichage = 1000;
  c.ratio = 2;
  c.loupe = true;
  return c;
}

// What one press, move and release with the left button gave.
struct Gesture {
  MeasureTrace::Press press;
  MeasureTrace::Move move;
  MeasureTrace::Release release = MeasureTrace::Nothing;
};

Gesture tracer(MeasureTrace& t, const Context& c, float x0, float y0, float x, float y) {
  Gesture r;
  r.press = t.press(c, 1, x0, y0);
  r.move = t.move(c, 1, x, y);
  r.release = t.release(c, 1);
  return r;
}

}  // namespace

class MeasureTraceTest : public Fresh {};

TEST_F(MeasureTraceTest, CalibrationTraces) {
  struct {
    int kind;
    float x0, y0, x, y;
    bool loupe;
    std::optional<QString> value;
    std::optional<Segment> segment;
    MeasureTrace::Release release;
  } cases[] = {
      // 40 display pixels at 2.5: 100 working pixels, and the new table offered.
      {TraceLibre, 100, 100, 124, 132, false, QStringLiteral("100"), Segment{100, 100, 124, 132},
       MeasureTrace::OfferNewTable},
      // Only the held direction is drawn and measured.
      {TraceVertical, 100, 100, 130, 140, false, QStringLiteral("100"), Segment{100, 100, 100, 140},
       MeasureTrace::OfferNewTable},
      {TraceHorizontal, 100, 100, 60, 170, false, QStringLiteral("100"), Segment{100, 100, 60, 100},
       MeasureTrace::OfferNewTable},
      // 10 display pixels are not enough for a table; 11 are.
      {TraceHorizontal, 100, 100, 110, 107, false, QStringLiteral("25"), Segment{100, 100, 110, 100},
       MeasureTrace::Nothing},
      {TraceHorizontal, 100, 100, 111, 107, false, QStringLiteral("28"), Segment{100, 100, 111, 100},
       MeasureTrace::OfferNewTable},
      // With the magnifier on, the mouse draws nothing and hands nothing on.
      {TraceLibre, 100, 100, 300, 300, true, std::nullopt, std::nullopt, MeasureTrace::Nothing},
  };
  for (const auto& c : cases) {
    MeasureTrace t;
    Context ctx = contexte(0, c.kind);
    ctx.loupe = c.loupe;
    const Gesture r = tracer(t, ctx, c.x0, c.y0, c.x, c.y);
    EXPECT_TRUE(r.press.started);
    EXPECT_FLOAT_EQ(r.press.ratio, 2.5f);
    EXPECT_EQ(r.move.traced, !c.loupe) << c.x << "," << c.y;
    EXPECT_EQ(r.move.value, c.value) << c.x << "," << c.y;
    EXPECT_EQ(r.move.segment, c.segment) << c.x << "," << c.y;
    EXPECT_EQ(r.move.pixTemp, c.loupe ? MeasureTrace::Move::KeepPixTemp : MeasureTrace::Move::CopyValue);
    EXPECT_EQ(r.release, c.release) << c.x << "," << c.y;
    // The press is kept for the magnifier either way.
    EXPECT_FLOAT_EQ(t.XDepart, c.x0);
    EXPECT_FLOAT_EQ(t.YDepart, c.y0);
  }
}

TEST_F(MeasureTraceTest, OnlyTheLeftButtonTracesAndAPressStartsAfresh) {
  MeasureTrace t;
  const Context c = contexte(0);
  tracer(t, c, 10, 10, 50, 10);
  EXPECT_FLOAT_EQ(t.LongueurTrace, 40);
  EXPECT_DOUBLE_EQ(t.AngleTrace, 0);
  // Another button neither starts, nor moves, nor releases a trace.
  EXPECT_FALSE(t.press(c, 2, 300, 300).started);
  EXPECT_FALSE(t.move(c, 2, 300, 0).traced);
  EXPECT_FALSE(t.move(c, 0, 300, 0).traced);
  EXPECT_EQ(t.release(c, 2), MeasureTrace::Nothing);
  EXPECT_FLOAT_EQ(t.XDepart, 10);
  EXPECT_FLOAT_EQ(t.LongueurTrace, 40);
  // The angle follows the pointer: up is 90, and a new press starts from 0 and length 0.
  t.move(c, 1, 10, 0);
  EXPECT_DOUBLE_EQ(t.AngleTrace, 90);
  t.press(c, 1, 200, 200);
  EXPECT_DOUBLE_EQ(t.AngleTrace, 0);
  EXPECT_FLOAT_EQ(t.LongueurTrace, 0);
  // At the start point itself the angle stays.
  t.move(c, 1, 150, 200);
  t.move(c, 1, 200, 200);
  EXPECT_DOUBLE_EQ(t.AngleTrace, 180);
  // Without a display copy no trace starts.
  Context vide = c;
  vide.largeurAffichage = 0;
  const MeasureTrace::Press p = t.press(vide, 1, 5, 5);
  EXPECT_TRUE(p.noDisplayCopy);
  EXPECT_FALSE(p.started);
  EXPECT_FLOAT_EQ(t.XDepart, 200);
  // An unknown mode clears the picture but neither measures nor draws.
  Context inconnu = c;
  inconnu.mode = 3;
  t.press(inconnu, 1, 0, 0);
  const MeasureTrace::Move m = t.move(inconnu, 1, 30, 40);
  EXPECT_TRUE(m.traced);
  EXPECT_FALSE(m.value);
  EXPECT_FALSE(m.segment);
  EXPECT_EQ(t.release(inconnu, 1), MeasureTrace::Nothing);
}

TEST_F(MeasureTraceTest, ScaleRecoveryTraces) {
  MeasureTrace t;
  // Any trace, even one back at its start, asks for the micrometres.
  for (float x : {100.0f, 180.0f}) {
    const Gesture r = tracer(t, contexte(1), 100, 100, x, 100);
    EXPECT_EQ(r.release, MeasureTrace::AskMicrons) << x;
    EXPECT_EQ(r.move.pixTemp, MeasureTrace::Move::CopyValue);
  }
  EXPECT_EQ(tracer(t, contexte(1), 100, 100, 180, 100).move.value, QStringLiteral("200"));

  struct {
    const char* microns;
    const char* pixels;
    bool accepted;
    float scale;
  } cases[] = {{"50", "200", true, 0.25f}, {"0.4", "1", true, 0.4f}, {"0", "200", false, 0},
               {"-5", "200", false, 0},    {"abc", "200", false, 0}, {"", "200", false, 0}};
  for (const auto& c : cases) {
    MeasureTrace s;
    EXPECT_EQ(s.acceptScale(QString::fromUtf8(c.microns), QString::fromUtf8(c.pixels)), c.accepted) << c.microns;
    EXPECT_EQ(s.bEchelleTemporaire, c.accepted) << c.microns;
    EXPECT_FLOAT_EQ(s.EchelleTemporaire, c.scale) << c.microns;
  }

  // No trace yet, or one of no length: refused with an error, the scale in force stays.
  ASSERT_TRUE(t.acceptScale(QStringLiteral("50"), QStringLiteral("200")));
  for (const char* pixels : {"0", ""}) {
    EXPECT_THROW(t.acceptScale(QStringLiteral("10"), QString::fromUtf8(pixels)), AppError) << pixels;
    EXPECT_TRUE(t.bEchelleTemporaire);
    EXPECT_FLOAT_EQ(t.EchelleTemporaire, 0.25f);
  }
  try {
    t.acceptScale(QStringLiteral("10"), QStringLiteral("0"));
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), 11);
  }

  // Measured with it: 400 working pixels read 100 µm, and the pixel box is emptied.
  Context mesure = contexte(2);
  mesure.ratio = 1;
  const Gesture r = tracer(t, mesure, 0, 0, 400, 0);
  EXPECT_EQ(r.move.value, QStringLiteral("100"));
  EXPECT_EQ(r.move.pixTemp, MeasureTrace::Move::ClearPixTemp);

  t.cancelScale();
  EXPECT_FALSE(t.bEchelleTemporaire);
  EXPECT_FLOAT_EQ(t.EchelleTemporaire, 0);
  EXPECT_FALSE(tracer(t, mesure, 0, 0, 400, 0).move.value);
}

TEST_F(MeasureTraceTest, MeasuringTraces) {
  struct {
    bool imageFinale;
    float micronsParPixel;
    std::optional<QString> value;
  } cases[] = {{true, 0.8f, QStringLiteral("80")}, {true, 0.33f, QStringLiteral("33")}, {false, 0.8f, std::nullopt}};
  for (const auto& c : cases) {
    MeasureTrace t;
    Context ctx = contexte(2);
    ctx.imageFinale = c.imageFinale;
    ctx.micronsParPixel = c.micronsParPixel;
    const Gesture r = tracer(t, ctx, 100, 100, 124, 132);
    EXPECT_EQ(r.move.value, c.value) << c.micronsParPixel;
    // Drawn whether or not it can be measured; the pixel box is left alone.
    EXPECT_EQ(r.move.segment, (Segment{100, 100, 124, 132}));
    EXPECT_EQ(r.move.pixTemp, MeasureTrace::Move::KeepPixTemp);
    EXPECT_EQ(r.release, MeasureTrace::ToNotebook);
  }
}

TEST_F(MeasureTraceTest, CountingPoints) {
  MeasureTrace t;
  const Context c = contexte(2);
  tracer(t, c, 10, 10, 50, 10);
  t.startCounting();
  EXPECT_FALSE(t.crossHairFollows());
  // Each press marks the point its click counts; nothing is traced in between.
  const float points[][2] = {{30, 40}, {60, 70}, {90, 20}};
  int16_t n = 0;
  for (const auto& p : points) {
    const MeasureTrace::Press press = t.press(c, 1, p[0], p[1]);
    EXPECT_FALSE(press.started);
    EXPECT_FALSE(t.move(c, 1, p[0] + 20, p[1]).traced);
    EXPECT_FLOAT_EQ(t.XDepart, p[0]);
    EXPECT_FLOAT_EQ(t.YDepart, p[1]);
    // The release still hands the last value on to the notebook.
    EXPECT_EQ(t.release(c, 1), MeasureTrace::ToNotebook);
    EXPECT_TRUE(t.click(c).counted);
    EXPECT_EQ(t.NbPoints, ++n);
  }
  EXPECT_FLOAT_EQ(t.LongueurTrace, 40);
  t.clearCount();
  EXPECT_EQ(t.NbPoints, 0);
  EXPECT_TRUE(t.bModeCompteur);
  t.click(c);
  t.stopCounting();
  EXPECT_EQ(t.NbPoints, 0);
  EXPECT_FALSE(t.bModeCompteur);
  EXPECT_TRUE(t.crossHairFollows());
  EXPECT_FALSE(t.click(c).counted);

  // The count is 16-bit: it stops at its largest value.
  t.startCounting();
  t.NbPoints = 32766;
  t.click(c);
  t.click(c);
  EXPECT_EQ(t.NbPoints, 32767);
}

TEST_F(MeasureTraceTest, MagnifierSteps) {
  const Context c = loupe();
  MeasureTrace t;

  // Point 1: a click at (30, 30) opens the box over (10, 10) of the working image.
  t.press(c, 1, 30, 30);
  EXPECT_EQ(t.release(c, 1), MeasureTrace::Nothing);
  MeasureTrace::Click k = t.click(c);
  EXPECT_FALSE(k.counted);
  ASSERT_EQ(k.box, 1);
  MeasureTrace::Box r = t.openBox(c);
  EXPECT_TRUE(r.inside);
  EXPECT_EQ(r.left, 10);
  t.afterBox(k.box);
  EXPECT_EQ(t.EtapeLoupe, 1);
  EXPECT_FLOAT_EQ(t.XCadre1, 10);
  // While a box is open, clicks open no other.
  EXPECT_EQ(t.click(c).box, 0);
  // Validating before pointing is refused and keeps the step.
  EXPECT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::PointingError);
  EXPECT_EQ(t.EtapeLoupe, 1);
  t.releaseInBox(90, 40);
  EXPECT_FLOAT_EQ(t.XPoint1, 100);
  EXPECT_FLOAT_EQ(t.YPoint1, 50);
  EXPECT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::FirstPoint);
  EXPECT_EQ(t.EtapeLoupe, 2);
  EXPECT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::HideCrossHair);
  EXPECT_EQ(t.EtapeLoupe, 2);

  // Point 2: around (200, 225) on the display, (350, 400) is the box's corner.
  t.press(c, 1, 200, 225);
  k = t.click(c);
  ASSERT_EQ(k.box, 2);
  EXPECT_TRUE(t.openBox(c).inside);
  t.afterBox(k.box);
  EXPECT_EQ(t.EtapeLoupe, 3);
  EXPECT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::PointingError);
  t.releaseInBox(50, 50);
  const MeasureTrace::Validation v = t.validateBox(c.ratio);
  EXPECT_EQ(v.kind, MeasureTrace::Validation::SecondPoint);
  EXPECT_EQ(v.length, 500);
  EXPECT_EQ(v.segment, (Segment{50, 25, 200, 225}));
  EXPECT_FLOAT_EQ(t.LongueurTrace, 500);
  EXPECT_EQ(t.EtapeLoupe, 4);
  // Done: clicks and validations do nothing more until the magnifier starts over.
  EXPECT_EQ(t.click(c).box, 0);
  EXPECT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::Nothing);
  t.ReinitialiserLoupe();
  EXPECT_EQ(t.EtapeLoupe, 0);
  EXPECT_FLOAT_EQ(t.XPoint1, 0);
  EXPECT_EQ(t.click(c).box, 1);

  // Only calibration has a magnifier.
  Context mesure = c;
  mesure.mode = 2;
  EXPECT_EQ(t.click(mesure).box, 0);
}

TEST_F(MeasureTraceTest, MagnifierBoxesOutsideTheImage) {
  const Context c = loupe();
  struct {
    float ratio, x, y;
    bool inside;
  } cases[] = {{2, 30, 30, true}, {2, 20, 20, false}, {1, 1950, 500, false}, {1, 1949, 500, true},
               {1, 500, 1450, false}, {1, 500, 1449, true}};
  for (const auto& e : cases) {
    MeasureTrace t;
    Context ctx = c;
    ctx.ratio = e.ratio;
    t.press(ctx, 1, e.x, e.y);
    const MeasureTrace::Click k = t.click(ctx);
    EXPECT_EQ(t.openBox(ctx).inside, e.inside) << e.x << "," << e.y;
    EXPECT_EQ(t.bErreurLoupe, !e.inside);
    t.afterBox(k.box);
    EXPECT_EQ(t.EtapeLoupe, e.inside ? 1 : 0) << e.x << "," << e.y;
    EXPECT_FALSE(t.bErreurLoupe);
  }

  // A second box outside the image drops point 1 too: the next click is for point 1.
  MeasureTrace t;
  t.press(c, 1, 30, 30);
  t.afterBox(t.click(c).box);
  t.openBox(c);
  t.releaseInBox(40, 40);
  ASSERT_EQ(t.validateBox(c.ratio).kind, MeasureTrace::Validation::FirstPoint);
  t.press(c, 1, 20, 20);
  const MeasureTrace::Click k = t.click(c);
  ASSERT_EQ(k.box, 2);
  EXPECT_FALSE(t.openBox(c).inside);
  t.afterBox(k.box);
  EXPECT_EQ(t.EtapeLoupe, 0);
  EXPECT_FLOAT_EQ(t.XPoint1, 0);
  EXPECT_FLOAT_EQ(t.XCadre1, 0);
  EXPECT_EQ(t.click(c).box, 1);
}

TEST_F(MeasureTraceTest, ReleasesInTheMagnifierBox) {
  MeasureTrace t;
  t.EtapeLoupe = 1;
  t.XCadre1 = 10;
  t.YCadre1 = 20;
  // A release dragged out of the box counts at its edge.
  struct {
    float x, y, px, py;
  } cases[] = {{40, 50, 50, 70}, {150, -5, 109, 20}, {-1, 100, 10, 119}};
  for (const auto& c : cases) {
    t.releaseInBox(c.x, c.y);
    EXPECT_FLOAT_EQ(t.XPoint1, c.px) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(t.YPoint1, c.py) << c.x << "," << c.y;
  }
  // Outside steps 1 and 3 a release forgets both points.
  t.XPoint2 = 7;
  t.EtapeLoupe = 2;
  t.releaseInBox(40, 40);
  EXPECT_FLOAT_EQ(t.XPoint1, 0);
  EXPECT_FLOAT_EQ(t.YPoint1, 0);
  EXPECT_FLOAT_EQ(t.XPoint2, 0);
}
