/*
 * Tests the drawing of the escutelle. DessinerEscutelle renders the scale bar and the text blocks
 * into a Canvas and returns false when the bar is refused. RendrePlan draws a plan's segments and
 * texts in two colours only, with both ends of a segment included and halves rounded to even.
 * champs() fills the text fields used by the right block, and noir checks a pixel for pure black.
 */
#include "escutelle/EscutelleDrawing.h"

#include <QSet>

#include "escutelle/Appearance.h"
#include "escutelle/EscutelleCanvas.h"
#include "platform/Canvas.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class EscutelleDrawingTest : public EscutelleTest {
 protected:
  static ComposerFields champs() {
    ComposerFields f;
    f.txtCommentaire = QStringLiteral("Navicula radiosa");
    f.txtNomAuteur = QStringLiteral("Jean Martin");
    f.ComboEclairage = QStringLiteral("Fond clair");
    f.comboMontage = QStringLiteral("Naphrax");
    f.comboColoration = QStringLiteral("Aucune");
    f.comboProvenance = QStringLiteral("Etang");
    f.comboJour = "14", f.comboMois = "07", f.comboAnnee = "2019";
    return f;
  }
  static bool noir(const QImage& im, int x, int y) { return im.pixel(x, y) == qRgb(0, 0, 0); }
};

TEST_F(EscutelleDrawingTest, ScaleBarPixelsInVariant60) {
  // A 4:3 photo with the escutelle below the image gives the 60-pixel variant.
  photo(1024, 768, 1024, 768);
  ComposerFields f = champs();
  f.modeEchelle = true;
  f.txtPix = QStringLiteral("320");
  f.txtMic = QStringLiteral("81");
  f.txtLongueur = QStringLiteral("100");
  f.ComboObjectif = QStringLiteral("40");
  ComposerState st = etatOuvert();
  Canvas picEscutelle;
  ASSERT_TRUE(DessinerEscutelle(f, st, job, picEscutelle));
  // 100 units at 320 pixels per 81 give 100 * 320 / 81 = 395.062 pixels.
  EXPECT_FLOAT_EQ(st.LongueurEchellePix, 395.062f);
  const QImage& image = picEscutelle.image();
  ASSERT_EQ(image.size(), QSize(1024, 60));

  // The bar lies on row 26 from x = 12 to 12 + 395.062 = 407.06, drawn to 407.
  for (int x = 12; x <= 407; ++x) EXPECT_TRUE(noir(image, x, 26)) << x;
  EXPECT_FALSE(noir(image, 11, 26));
  EXPECT_FALSE(noir(image, 408, 26));
  // The end ticks rise five rows above the bar, rows 21 to 25, and are one pixel wide.
  for (int y = 21; y <= 25; ++y) {
    EXPECT_TRUE(noir(image, 12, y)) << y;
    EXPECT_TRUE(noir(image, 407, y)) << y;
    EXPECT_FALSE(noir(image, 13, y)) << y;
    EXPECT_FALSE(noir(image, 406, y)) << y;
  }
  EXPECT_FALSE(noir(image, 12, 20));
  EXPECT_FALSE(noir(image, 407, 20));
  // The middle tick at 12 + 197.531, rounded to 210, from row 28 up to row 23.
  for (int y = 23; y <= 28; ++y) EXPECT_TRUE(noir(image, 210, y)) << y;
  EXPECT_FALSE(noir(image, 210, 29));
  EXPECT_FALSE(noir(image, 210, 22));

  // Two colours only: no antialiasing of lines or texts.
  QSet<QRgb> couleurs;
  int textePixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      couleurs.insert(image.pixel(x, y));
      // Only the right half is counted, so the bar and its label are left out.
      if (x > 512 && noir(image, x, y)) ++textePixels;
    }
  EXPECT_EQ(couleurs, (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  EXPECT_GT(textePixels, 100);  // the right block's three lines
  // The label sits above the bar, on its base line 16.
  int labelPixels = 0;
  for (int y = 4; y <= 18; ++y)
    for (int x = 12; x < 300; ++x) labelPixels += noir(image, x, y);
  EXPECT_GT(labelPixels, 50);
}

TEST_F(EscutelleDrawingTest, RightAlignedTextEndsAtItsX) {
  Canvas c(300, 40);
  c.setBackColor(kBlanc);
  PlanEscutelle plan;
  // The text is right-aligned at x = 288 with its base line at y = 20, in black 12-point Arial.
  plan.textes.push_back({QStringLiteral("Navicula"), 288, 20, true, Police{QStringLiteral("Arial"), 12}, kNoir});
  RendrePlan(c, plan);
  int droite = -1, bas = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x)
      if (c.image().pixel(x, y) == qRgb(0, 0, 0)) {
        droite = std::max(droite, x);
        bas = std::max(bas, y);
      }
  EXPECT_GE(droite, 282);
  EXPECT_LE(droite, 288);
  EXPECT_EQ(bas, 19);  // no descender: the glyphs stand on the base line
  // 12 points are 16 pixels, 8 points 11, 9 points 12.
  EXPECT_EQ(pointsToPixels(12), 16);
  EXPECT_EQ(pointsToPixels(8), 11);
  EXPECT_EQ(pointsToPixels(9), 12);
}

TEST_F(EscutelleDrawingTest, SegmentsIncludeBothEndsAndRoundHalfToEven) {
  Canvas c(20, 20);
  c.setBackColor(kBlanc);
  PlanEscutelle plan;
  // The colour 0x0000FF has red in its low byte, so it is drawn as qRgb(255, 0, 0).
  plan.segments.push_back({2.5, 3, 2.5, 5.5, 0x0000FF});  // x 2.5 -> 2, y 5.5 -> 6
  // A segment of zero length still sets its one pixel.
  plan.segments.push_back({10, 10, 10, 10, kNoir});
  // The part outside the canvas is dropped, and row 0 is drawn from x = 0 to x = 19.
  plan.segments.push_back({-5, 0, 30, 0, kNoir});  // clipped
  RendrePlan(c, plan);
  const QImage& image = c.image();
  for (int y = 3; y <= 6; ++y) EXPECT_EQ(image.pixel(2, y), qRgb(255, 0, 0)) << y;
  EXPECT_EQ(image.pixel(2, 7), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(3, 4), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(19, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(EscutelleDrawingTest, RefusedInputsStillDrawTheRightBlock) {
  photo(1024, 768, 1024, 768);
  ComposerFields f = champs();
  f.modeEchelle = true;
  f.txtPix = QStringLiteral("1");
  f.txtMic = QStringLiteral("1");
  // At 1 pixel per unit, a 600 bar is longer than the left half of the escutelle.
  f.txtLongueur = QStringLiteral("600");
  f.ComboObjectif = QStringLiteral("40");
  ComposerState st = etatOuvert();
  Canvas picEscutelle;
  // Drawing reports failure and shows one message, but the right block is still drawn and the left
  // half stays empty.
  EXPECT_FALSE(DessinerEscutelle(f, st, job, picEscutelle));
  const QImage& image = picEscutelle.image();
  EXPECT_EQ(ui().messageTexts(), QStringList{"Echelle trop longue (saisir une valeur plus petite)"});
  int gauche = 0, droite = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (noir(image, x, y)) (x < 512 ? gauche : droite)++;
  EXPECT_EQ(gauche, 0);
  EXPECT_GT(droite, 100);
}

TEST_F(EscutelleDrawingTest, ShadowPictureStaysUnderTheDrawing) {
  // A 3:2 photo gives the 103-pixel variant, and the canvas is sized from the composer's state.
  photo(3000, 2000, 1024, 683);
  ComposerFields f = champs();
  ComposerState st = etatOuvert();
  const QImage ombre = ImageOmbre(1024);
  ASSERT_FALSE(ombre.isNull());
  Canvas picEscutelle(st.LargeurFond, st.HauteurEscutelle);
  picEscutelle.setPicture(ombre);
  ASSERT_TRUE(DessinerEscutelle(f, st, job, picEscutelle));
  const QImage& image = picEscutelle.image();
  EXPECT_EQ(image.size(), QSize(1024, 103));
  // Where nothing is drawn, the shadow picture's pixel stays as it was; row 80 is white.
  EXPECT_EQ(image.pixel(500, 0), ombre.pixel(500, 0));
  EXPECT_NE(image.pixel(500, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(500, 80), qRgb(255, 255, 255));
}
