/*
 * Tests the arithmetic behind measuring on an image. valeurMesure turns a length in display pixels
 * into the text shown for the mode, and longueurTrace and calculAngle measure a trace.
 * regionLoupe, longueurLoupe and dansLoupe place and bound the magnifier, while micronsValides and
 * echelleRecuperee check a recovered scale. Tests that change the locale set it back to C.
 */
#include <gtest/gtest.h>

#include "measure/MeasureArithmetic.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

using namespace mesure;

class MeasureArithmeticTest : public Fresh {};

TEST_F(MeasureArithmeticTest, TheValueFollowsTheMode) {
  // Fields in order: mode, working pixels per display pixel, final image, micrometres per pixel,
  // then the recovered scale flag and its value.
  ContexteMesure calibrage{0, 2.5f, false, 0, false, 0};
  // 40 display pixels at 2.5 are 100 working pixels; mode 1 gives the same.
  EXPECT_EQ(valeurMesure(calibrage, 40), QStringLiteral("100"));
  ContexteMesure recuperation = calibrage;
  recuperation.mode = 1;
  EXPECT_EQ(valeurMesure(recuperation, 40), QStringLiteral("100"));
  // Working pixels are whole, halves to even.
  calibrage.ratio = 1;
  EXPECT_EQ(valeurMesure(calibrage, 10.5f), QStringLiteral("10"));
  EXPECT_EQ(valeurMesure(calibrage, 11.5f), QStringLiteral("12"));

  ContexteMesure finale{2, 2.5f, true, 0.8f, false, 0};
  // 40 x 2.5 x 0.8 µm per pixel is 80 µm.
  EXPECT_EQ(valeurMesure(finale, 40), QStringLiteral("80"));
  // One decimal, no trailing zero, the user's separator.
  finale.ratio = 1;
  finale.micronsParPixel = 0.33f;
  EXPECT_EQ(valeurMesure(finale, 10), QStringLiteral("3.3"));
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(valeurMesure(finale, 10), QStringLiteral("3,3"));
  num::setLocale(QLocale::c());

  // Without a final image nor a recovered scale the value stays as it was.
  ContexteMesure sansEchelle{2, 2.5f, false, 0.8f, false, 0};
  EXPECT_FALSE(valeurMesure(sansEchelle, 40));
  // A recovered scale takes over, final image or not.
  ContexteMesure temporaire{2, 1, true, 0.8f, true, 0.25f};
  // 400 working pixels at 0.25 µm each are 100 µm, whether or not the image is final.
  EXPECT_EQ(valeurMesure(temporaire, 400), QStringLiteral("100"));
  temporaire.imageFinale = false;
  EXPECT_EQ(valeurMesure(temporaire, 400), QStringLiteral("100"));

  ContexteMesure inconnu{3, 1, true, 1, false, 0};
  // An unknown mode gives no value.
  EXPECT_FALSE(valeurMesure(inconnu, 40));
}

TEST_F(MeasureArithmeticTest, AHeldTraceMeasuresOnlyWhatItDraws) {
  // 30 pixels of drift across 40 pixels along the trace.
  EXPECT_FLOAT_EQ(longueurTrace(TraceHorizontal, 100, 100, 140, 130), 40);
  EXPECT_FLOAT_EQ(longueurTrace(TraceHorizontal, 100, 100, 60, 70), 40);
  EXPECT_FLOAT_EQ(longueurTrace(TraceVertical, 100, 100, 130, 140), 40);
  EXPECT_FLOAT_EQ(longueurTrace(TraceVertical, 100, 100, 70, 60), 40);
  EXPECT_FLOAT_EQ(longueurTrace(TraceLibre, 100, 100, 130, 140), 50);
  EXPECT_FLOAT_EQ(longueurTrace(TraceLibre, 100, 100, 100, 100), 0);
}

TEST_F(MeasureArithmeticTest, AnglesCountCounterClockwiseFromTheRight) {
  struct {
    float x, y;
    const char* label;
  } cases[] = {{60, 50, "Angle = 0°"},   {50, 40, "Angle = 90°"},   {40, 50, "Angle = 180°"},
               {50, 60, "Angle = 270°"}, {60, 40, "Angle = 45°"},   {40, 40, "Angle = 135°"},
               {40, 60, "Angle = 225°"}, {60, 60, "Angle = 315°"},  {60, 56, "Angle = 329°"},
               {47, 40, "Angle = 107°"}};
  // Screen y grows downward, so a point above the start is 90°; (60, 56) lies 10 right and 6 down,
  // about -31°, shown as 329°; (47, 40) lies 3 left and 10 up, 106.7°, shown as 107°.
  for (const auto& c : cases)
    EXPECT_EQ(texteAngle(calculAngle(50, 50, c.x, c.y, 0)), QString::fromUtf8(c.label)) << c.x << "," << c.y;
  // The start point itself keeps the angle the trace had.
  EXPECT_DOUBLE_EQ(calculAngle(50, 50, 50, 50, 123.0), 123.0);
  // The label rounds halves to even.
  EXPECT_EQ(texteAngle(22.5), QStringLiteral("Angle = 22°"));
  EXPECT_EQ(texteAngle(23.5), QStringLiteral("Angle = 24°"));
}

TEST_F(MeasureArithmeticTest, TheMagnifierRegionMustFitInTheImage) {
  RegionLoupe r = regionLoupe(2, 30, 30, 1500, 1124);
  EXPECT_TRUE(r.dansImage);
  // The corner is 30 x 2 - 50 = 10 on each axis.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_FLOAT_EQ(r.cx, 10);

  r = regionLoupe(2, 20, 20, 1500, 1124);
  EXPECT_FALSE(r.dansImage);
  // 20 x 2 - 50 = -10 falls outside the image.
  EXPECT_EQ(r.left, -10);

  // 1900 + 100 is not below 2000; one pixel further left is accepted.
  EXPECT_FALSE(regionLoupe(1, 1950, 500, 2000, 1500).dansImage);
  EXPECT_TRUE(regionLoupe(1, 1949, 500, 2000, 1500).dansImage);
  EXPECT_FALSE(regionLoupe(1, 500, 1450, 2000, 1500).dansImage);
  EXPECT_TRUE(regionLoupe(1, 500, 1449, 2000, 1500).dansImage);
  // The corner is rounded half to even, the unrounded value kept.
  r = regionLoupe(2.5f, 30.3f, 30, 1500, 1124);
  EXPECT_FLOAT_EQ(r.cx, 25.75f);
  EXPECT_EQ(r.left, 26);
}

TEST_F(MeasureArithmeticTest, MagnifierPointsAndTheirDistance) {
  // 300 across and 400 down make 500.
  EXPECT_EQ(longueurLoupe(100, 50, 400, 450), 500);
  EXPECT_EQ(longueurLoupe(0, 0, 3, 0), 3);
  // A magnifier coordinate is clamped to 0..99.
  EXPECT_FLOAT_EQ(dansLoupe(-5), 0);
  EXPECT_FLOAT_EQ(dansLoupe(150), 99);
  EXPECT_FLOAT_EQ(dansLoupe(42), 42);
}

TEST_F(MeasureArithmeticTest, ScaleRecoveryAcceptsOnlyAPositiveNumber) {
  for (const char* bad : {"0", "-5", "abc", "", "  ", "0,4"})
    EXPECT_FALSE(micronsValides(QString::fromUtf8(bad))) << bad;
  EXPECT_FLOAT_EQ(*micronsValides("50"), 50);
  EXPECT_FLOAT_EQ(*micronsValides("0.4"), 0.4f);
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_FLOAT_EQ(*micronsValides("0,4"), 0.4f);
  num::setLocale(QLocale::c());

  // 50 µm over 200 pixels is 0.25 µm per pixel; zero or negative pixels give none.
  EXPECT_FLOAT_EQ(*echelleRecuperee(50, 200), 0.25f);
  EXPECT_FALSE(echelleRecuperee(50, 0));
  EXPECT_FALSE(echelleRecuperee(50, -3));
}
