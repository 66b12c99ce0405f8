// The crop frame's arithmetic, without the window.
#include <QLocale>

#include "platform/Numbers.h"
#include "retouch/CropFrame.h"
#include "tests/support/TestSupport.h"

using namespace retouch;

class CropFrameTest : public Fresh {};

namespace {
// The window's order: values and ratio, the slider at its start, then the frame.
CropFrame ouvert(int l, int h, int la, int ha, int16_t sortie, float cadrageSortie, bool secondFormatage = false) {
  CropFrame f({l, h, la, ha, sortie, cadrageSortie, secondFormatage});
  f.initialiserDebut();
  f.curseur(f.ValeurCurseurSortie, f.ValeurCurseurSortie, false);
  f.initialiserFin();
  return f;
}
}  // namespace

TEST_F(CropFrameTest, StartsAtTheOutputWidth) {
  CropFrame f = ouvert(1600, 1200, 750, 562, 800, 800.0f / 600.0f);
  EXPECT_FLOAT_EQ(f.FacteurAffichage, 1600.0f / 750.0f);
  EXPECT_FLOAT_EQ(f.cadre.width, 375.0f);
  EXPECT_FLOAT_EQ(f.cadre.height, 281.25f);
  EXPECT_EQ(f.ValeurCurseurSortie, 5000);
  EXPECT_EQ(f.texteLargeur(), "L: 800");
  EXPECT_EQ(f.texteHauteur(), "H: 600");
  EXPECT_EQ(f.texteRatio(), "R=1: 1");
  EXPECT_EQ(f.textePositionX(), "G: 0");
  EXPECT_EQ(f.textePositionY(), "H: 0");
  // The band: as wide as the frame, 40/562 of its width high, at its bottom.
  EXPECT_FLOAT_EQ(f.bande.width, 375.0f);
  EXPECT_FLOAT_EQ(f.bande.height, 375.0f * 40.0f / 562.0f);
  EXPECT_FLOAT_EQ(f.bande.top, 281.25f - f.bande.height);
  EXPECT_EQ(f.titre(), " Ostravel : Recadrer, ratio = 1.333 x 1");
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(f.titre(), " Ostravel : Recadrer, ratio = 1,333 x 1");
  // An image the program made shows no reduction.
  EXPECT_EQ(ouvert(1600, 1200, 750, 562, 800, 800.0f / 600.0f, true).texteRatio(), "");
}

TEST_F(CropFrameTest, TheSliderSizesTheFrameAndHoldsItsStart) {
  CropFrame f = ouvert(1600, 1200, 750, 562, 800, 800.0f / 600.0f);
  EXPECT_EQ(f.curseur(4000, 5000, false), 5000);
  EXPECT_EQ(f.LargeurCadre, 800);
  EXPECT_EQ(f.curseur(10000, 5000, false), 10000);
  EXPECT_EQ(f.LargeurCadre, 1600);
  EXPECT_EQ(f.HauteurCadre, 1200);
  EXPECT_EQ(f.texteRatio(), "R=1: 2");
  EXPECT_EQ(f.curseur(4000, 5000, true), 4000);  // "Débrider"
  EXPECT_FLOAT_EQ(f.cadre.width, 300.0f);
  EXPECT_EQ(f.LargeurCadre, 640);
  EXPECT_EQ(f.texteRatio(), "R=1: 0.8");
  EXPECT_EQ(f.curseur(0, 5000, true), 0);
  EXPECT_EQ(f.LargeurCadre, 0);
  // The frame grows right and down from where it is.
  f.curseur(5000, 5000, false);
  f.pointerDown(300, 200, false);
  const float left = f.cadre.left, top = f.cadre.top;
  f.curseur(6000, 5000, false);
  EXPECT_EQ(f.cadre.left, left);
  EXPECT_EQ(f.cadre.top, top);
  EXPECT_FLOAT_EQ(f.bande.top, top + f.cadre.height - f.bande.height);
}

TEST_F(CropFrameTest, AnOutputWiderThanTheImageStartsTheSliderAtItsEnd) {
  CropFrame f = ouvert(700, 525, 700, 525, 800, 800.0f / 600.0f);
  EXPECT_EQ(f.ValeurCurseurSortie, 10000);
  EXPECT_EQ(f.LargeurCadre, 800);  // the frame itself keeps the output width
  EXPECT_EQ(f.refus(800, 600, false), QString("Cadre plus large que l'image ou débordant !"));
  f.curseur(10000, f.ValeurCurseurSortie, false);
  EXPECT_EQ(f.LargeurCadre, 700);
  EXPECT_FALSE(f.refus(800, 600, true).has_value());
}

TEST_F(CropFrameTest, DraggingCentresTheFrameAndMayLeaveThePicture) {
  CropFrame f = ouvert(1600, 1200, 750, 562, 800, 800.0f / 600.0f);
  f.pointerDown(400, 300, false);
  EXPECT_TRUE(f.GlissementCadre);
  EXPECT_FLOAT_EQ(f.XCadreAffichage, 400 - 187.5f);
  EXPECT_FLOAT_EQ(f.YCadreAffichage, 300 - 140.625f);
  EXPECT_EQ(f.textePositionX(), "G: 453");  // 212.5 x 2.1333 = 453.33
  EXPECT_EQ(f.textePositionY(), "H: 340");  // 159.375 x 2.1333 = 340
  EXPECT_FLOAT_EQ(f.bande.left, f.cadre.left);
  EXPECT_FLOAT_EQ(f.bande.top, f.cadre.top + f.cadre.height - f.bande.height);
  // The working values follow only when the sizes are computed again.
  EXPECT_EQ(f.XCadre, 0);
  f.AfficherTailleCadre();
  EXPECT_EQ(f.XCadre, 453);
  EXPECT_EQ(f.DroiteCadre, 1253);
  f.pointerMove(-1, 40);  // outside on the left: ignored
  EXPECT_FLOAT_EQ(f.XCadreAffichage, 212.5f);
  f.pointerMove(20, 20);  // near the corner: the frame sticks out
  EXPECT_EQ(f.textePositionX(), "G: -357");
  f.pointerUp();
  f.pointerMove(300, 300);
  EXPECT_FLOAT_EQ(f.XCadreAffichage, 20 - 187.5f);

  // Locked: clicks are inert; locking brings the frame to the corner.
  f.bloquer();
  EXPECT_EQ(f.cadre.left, 0);
  EXPECT_EQ(f.XCadre, 0);
  EXPECT_FLOAT_EQ(f.bande.top, f.cadre.height - f.bande.height);
  f.pointerDown(400, 300, true);
  EXPECT_FALSE(f.GlissementCadre);
  EXPECT_EQ(f.cadre.left, 0);
}

TEST_F(CropFrameTest, CropChecksTheEdgesAndTheMinimumWidth) {
  // A frame w working pixels wide at the top-left corner of a 1600 x 1200 image.
  auto frame = [](int w) {
    CropFrame f = ouvert(1600, 1200, 800, 600, 800, 800.0f / 600.0f);  // one display pixel = 2
    f.curseur(w * 10000 / 1600, 0, true);
    return f;
  };
  struct Case { int width; int16_t apnLarg, apnHaut; bool debride; const char* refusal; };
  const Case cases[] = {
      {748, 750, 562, false, "Cadre plus petit que 750 pix. de largeur"},
      {750, 750, 562, false, nullptr},
      {1000, 1024, 768, false, "Cadre plus petit que le format de sortie choisit !\r\n1024 x 768"},
      {1024, 1024, 768, false, nullptr},
      {2, 1152, 864, true, nullptr},
      {100, 640, 480, false, nullptr},
      {1600, 800, 600, false, nullptr},  // exactly the image, at (0, 0)
  };
  for (const Case& c : cases) {
    const CropFrame f = frame(c.width);
    ASSERT_EQ(f.LargeurCadre, c.width);
    const auto r = f.refus(c.apnLarg, c.apnHaut, c.debride);
    if (c.refusal)
      EXPECT_EQ(r.value_or("none"), QString::fromUtf8(c.refusal)) << c.width;
    else
      EXPECT_FALSE(r.has_value()) << c.width << " " << r.value_or("").toStdString();
  }
  // 749 with the minimum at 750: the frame one display pixel under is refused.
  CropFrame f = ouvert(1600, 1200, 1600, 1200, 750, 750.0f / 562.0f);
  f.curseur(749 * 10000 / 1600 + 1, 0, true);
  ASSERT_EQ(f.LargeurCadre, 749);
  EXPECT_TRUE(f.refus(750, 562, false).has_value());
  // One pixel past the bottom edge.
  f.curseur(10000, 0, false);
  f.pointerDown(800, 600 + 1, false);
  f.AfficherTailleCadre();
  EXPECT_EQ(f.BasCadre, 1201);
  EXPECT_EQ(f.refus(750, 562, false).value_or(""), "Cadre plus large que l'image ou débordant !");
}

TEST_F(CropFrameTest, RatiosAndFixedSizes) {
  EXPECT_EQ(ratioOption(0, 800.0f / 600.0f), 1.333f);
  EXPECT_EQ(ratioOption(1, 1.0f), 1.504f);
  EXPECT_EQ(ratioOption(2, 1.0f), 1.206f);
  EXPECT_EQ(ratioOption(3, 1.0f), 1.0f);
  EXPECT_TRUE(bandeVisible(1.333f, 800.0f / 600.0f, true));
  EXPECT_FALSE(bandeVisible(1.333f, 800.0f / 600.0f, false));
  EXPECT_FALSE(bandeVisible(1.504f, 800.0f / 600.0f, true));
  EXPECT_EQ(separateurLocal("1.25", ","), "1,25");
  EXPECT_EQ(separateurLocal("1,25", "."), "1.25");

  CropFrame f = ouvert(1900, 1425, 750, 562, 800, 800.0f / 600.0f);
  f.RatioCadre = ratioOption(1, 0);
  f.cadreAuFormatDeSortie();
  EXPECT_EQ(f.LargeurCadre, 800);
  EXPECT_EQ(f.HauteurCadre, 532);  // 800 / 1.504
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(f.titre(), " Ostravel : Recadrer, ratio = 1,504 x 1");
  f.RatioCadre = 1.0f;
  EXPECT_EQ(f.titre(), " Ostravel : Recadrer, ratio = 1 x 1");

  EXPECT_EQ(refusTailleFixe(2000, 1000, 1900, 1425).value_or(""),
            "Dimensions du cadre supérieurs à l'image !\r\nVeuillez corriger : Max = 1900 x 1425");
  EXPECT_FALSE(refusTailleFixe(1900, 1425, 1900, 1425).has_value());
  f.cadreTailleFixe(1200, 900);
  EXPECT_EQ(f.LargeurCadre, 1200);
  EXPECT_EQ(f.HauteurCadre, 900);
  EXPECT_FLOAT_EQ(f.RatioCadre, 1200.0f / 900.0f);
}
