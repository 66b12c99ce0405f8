// What the annotation commit writes and where, the boxes placed after a trace, the grid
// and the collage limits.
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "retouch/AnnotationCollage.h"
#include "retouch/AnnotationCommit.h"
#include "retouch/AnnotationGrid.h"
#include "retouch/AnnotationPlacement.h"
#include "tests/support/TestSupport.h"

using namespace annotation;

class AnnotationCommitTest : public Fresh {};

// The scale is microns over pixels, so "100" px for "50" µm gives 0.5 µm per pixel; 250 px then
// reads 125 µm, and 333.333 px for 50 µm gives the 0.15 checked below.
TEST_F(AnnotationCommitTest, DimensionLabelsAndTheirAngles) {
  const auto k = EchelleMicronsParPixel(QStringLiteral("100"), QStringLiteral("50"));
  ASSERT_TRUE(k);
  EXPECT_EQ(LibelleCote(250, *k, true, QStringLiteral("µm")), QStringLiteral(" 125 µm"));
  // From here on the French locale is set, so the mm labels below use a decimal comma, and the two
  // scale reads at the end of this block both run under it.
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(LibelleCote(2500, *k, false, QStringLiteral("mm")), QStringLiteral(" 1,2 mm"));  // 1.25, halves to even
  // 2700 px at 0.5 is 1350 µm; 1.35 lies between 1.3 and 1.4 and goes to the even 1.4.
  EXPECT_EQ(LibelleCote(2700, *k, false, QStringLiteral("mm")), QStringLiteral(" 1,4 mm"));  // 1.35
  // 2000 µm is exactly 2 mm, and a whole value is written with no decimals.
  EXPECT_EQ(LibelleCote(4000, *k, false, QStringLiteral("mm")), QStringLiteral(" 2 mm"));
  // 333 px at 0.5: 166.5 rounds to the even 166.
  EXPECT_EQ(LibelleCote(333, *k, true, QStringLiteral("µm")), QStringLiteral(" 166 µm"));
  // Either decimal mark reads; a "0", empty or non-numeric scale is no scale.
  EXPECT_NEAR(*EchelleMicronsParPixel(QStringLiteral("333.333"), QStringLiteral("50")), 0.15, 1e-6);
  EXPECT_NEAR(*EchelleMicronsParPixel(QStringLiteral("333,333"), QStringLiteral("50")), 0.15, 1e-6);
  // Each pair has an empty, zero or non-numeric side; the streamed pair names the case that
  // failed.
  for (const auto& [pix, mic] : {std::pair{"", "50"}, {"100", ""}, {"0", "50"}, {"100", "0"}, {"abc", "50"}})
    EXPECT_FALSE(EchelleMicronsParPixel(QString::fromLatin1(pix), QString::fromLatin1(mic))) << pix << "/" << mic;

  // AngleLibelle answers tenths of a degree; in these cases a direction in the first or fourth
  // quadrant keeps its angle, one in the second or third is turned by 180 (135 gives 3150, 200
  // gives 200), and the four axes give 0.
  const struct {
    double angle;
    int tenths;
  } angles[] = {{45, 450}, {135, 3150}, {90, 0}, {0, 0}, {180, 0}, {270, 0}, {200, 200}, {300, 3000}, {359.99, 3600}};
  // 359.99 gives 3600 rather than 0: it is rounded to tenths after that turn.
  for (const auto& a : angles) EXPECT_EQ(AngleLibelle(a.angle), a.tenths) << a.angle;
}

TEST_F(AnnotationCommitTest, TextsAndWhereTheyGo) {
  EXPECT_EQ(TexteAEcrire(QString(), false), QStringLiteral(" "));
  EXPECT_EQ(TexteAEcrire(QString(), true), QStringLiteral("  "));  // one space each side of nothing
  EXPECT_EQ(TexteAEcrire(QStringLiteral("   Navicula  "), true), QStringLiteral(" Navicula "));
  // With false the text keeps its own spaces as typed; only an empty text becomes a single space.
  EXPECT_EQ(TexteAEcrire(QStringLiteral("  Navicula "), false), QStringLiteral("  Navicula "));

  // Towards the right: starts 5 px right of the end, centred on its height.
  PoseTexte p = PoseTexteLigne(100.4f, 50, false, false, false, 12);
  // 100.4 becomes 100 before the 5 px gap is added, which gives left 105.
  EXPECT_EQ(p.left, 105);
  EXPECT_EQ(p.right, 100);
  EXPECT_EQ(p.top, 50);
  EXPECT_EQ(p.bottom, 50);
  EXPECT_EQ(p.horizontal, 3);
  EXPECT_EQ(p.vertical, 0);
  // Towards the left: ends 5 px left of it.
  p = PoseTexteLigne(100, 50, true, false, true, 12);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.right, 95);
  EXPECT_EQ(p.horizontal, 4);
  // Steep, upwards and downwards: centred (12 + 10) / 2 above or below the end.
  p = PoseTexteLigne(100, 50, false, true, true, 12);
  // A steep upward line: 50 - (12 + 10) = 28 for the top, and the bottom stays on the end at 50.
  EXPECT_EQ(p.top, 28);
  EXPECT_EQ(p.bottom, 50);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.horizontal, 0);
  p = PoseTexteLigne(100, 50, true, true, false, 12);
  // The downward case mirrors it: 50 + 22 = 72.
  EXPECT_EQ(p.top, 72);
  // Alone: half the font size below the anchor.
  p = PoseTexteSeul(200, 80, 12);
  // The top is 80 + 12 = 92 for a font size of 12.
  EXPECT_EQ(p.top, 92);
  EXPECT_EQ(p.bottom, 80);
  EXPECT_EQ(p.left, 200);
  EXPECT_EQ(p.right, 200);
  p = PoseCote(10.5f, 20.5f);
  EXPECT_EQ(p.left, 10);  // halves to even
  // 20.5 also halves to the even 20.
  EXPECT_EQ(p.top, 20);
  EXPECT_EQ(p.horizontal, 3);
  EXPECT_EQ(p.vertical, 1);
}

TEST_F(AnnotationCommitTest, DropsAndBoxesAfterATrace) {
  EXPECT_FALSE(TraceRetenue(9, 3, 9));    // 9.49
  EXPECT_TRUE(TraceRetenue(9, 4, 10));    // 9.85
  EXPECT_FALSE(TraceRetenue(0, 0, 200));  // ends at the corner
  EXPECT_FALSE(TraceRetenue(50, 50, 0));  // a click

  const int h = 26, w = 170, wV = 52;
  const struct {
    float x, y, ecartX, ecartY;
    double angle;
    QPoint editeur, validation;
    const char* cote;
  } cas[] = {
      {300, 200, 100, -20, 11, {300, 187}, {300, 215}, "Texte à droite"},
      {300, 200, -100, 20, 191, {130, 187}, {248, 215}, "Texte à gauche"},
      {300, 200, 0, -100, 90, {215, 174}, {387, 174}, "Texte centré"},
      {300, 200, 10, 100, 276, {215, 200}, {387, 200}, "Texte centré"},
      // Steep, within 150 px of the right edge (1024): the validation box on the left.
      {900, 200, 10, 100, 276, {815, 200}, {720, 200}, "Texte centré"},
  };
  // Read off the first rows: to the right the editor is centred on the end's height (200 - 26 / 2
  // = 187); to the left it ends at the end (300 - 170 = 130); on a steep line it is centred across
  // the end (300 - 170 / 2 = 215), one box height above it (174) going up, level with the end
  // (200) going down.
  for (const auto& c : cas) {
    const SensTrace s = SensDeLaTrace(c.ecartX, c.ecartY, c.angle);
    const PlaceBoites b = PlacerBoitesLigne(c.x, c.y, s, h, w, wV, 1024);
    EXPECT_EQ(b.editeur, c.editeur) << c.angle;
    EXPECT_EQ(b.validation, c.validation) << c.angle;
    EXPECT_EQ(b.cote, QString::fromUtf8(c.cote));
  }
  // A trace that has not moved counts as ending left and up.
  EXPECT_TRUE(SensDeLaTrace(0, 0, 0).finAGauche);
  EXPECT_TRUE(SensDeLaTrace(0, 0, 0).finEnHaut);
  // Past 45 degrees a line counts as vertical: 45 does not, 45.1 does.
  EXPECT_FALSE(SensDeLaTrace(5, 5, 45).ligneVerticale);
  EXPECT_TRUE(SensDeLaTrace(5, 5, 45.1).ligneVerticale);
  // A text alone: under the editor, or above it near the bottom (768).
  EXPECT_EQ(PlacerValidationTexteSeul(400, 300, h, wV, 768), QPoint(374, 328));
  EXPECT_EQ(PlacerValidationTexteSeul(400, 618, h, wV, 768), QPoint(374, 590));

  for (int a : {0, 45, 90, 135, 180, 225, 270, 315}) EXPECT_TRUE(AngleRemarquable(a));
  // Only the multiples of 45 from 0 to 315 count; 360 and -45 are not folded back into that range.
  for (int a : {44, 46, 360, -45}) EXPECT_FALSE(AngleRemarquable(a));
}

TEST_F(AnnotationCommitTest, GridLinesCountsAndScale) {
  const auto l = LignesGrille(1024, 768, 100, 100);
  // The horizontals come first, one at each multiple of 100 below 768 (0 to 700, 8 lines), then
  // the verticals from 0 to 1000 (11 lines).
  ASSERT_EQ(l.size(), 8u + 11u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(l[static_cast<size_t>(i)].y1, 100 * i);
    EXPECT_EQ(l[static_cast<size_t>(i)].x2, 1024);
  }
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(l[static_cast<size_t>(8 + i)].x1, 100 * i);
    EXPECT_EQ(l[static_cast<size_t>(8 + i)].y2, 768);
  }
  // The counts are whole divisions: 768 / 100 = 7 and 1024 / 100 = 10; a 256 grid gives 3 and 4, a
  // 300 grid 2 and 3.
  EXPECT_EQ(InfoGrille(1024, 768, 100, 100), QStringLiteral("Ligne : 7 - Colonne : 10"));
  EXPECT_EQ(InfoGrille(1024, 768, 256, 256), QStringLiteral("Ligne : 3 - Colonne : 4"));
  EXPECT_EQ(InfoGrille(1024, 768, 300, 300), QStringLiteral("Ligne : 2 - Colonne : 3"));
  // 100 px at 100 / 150 µm per pixel is 66.7 µm, shown as 67; the second grid, at 0.5 µm per
  // pixel, gives 50 x 20.
  EXPECT_EQ(MicronsGrille(QStringLiteral("150"), QStringLiteral("100"), 100, 100), QStringLiteral("67 x 67"));
  EXPECT_EQ(MicronsGrille(QStringLiteral("100"), QStringLiteral("50"), 100, 40), QStringLiteral("50 x 20"));
  EXPECT_EQ(MicronsGrille(QString(), QStringLiteral("100"), 100, 100), QStringLiteral("pas d'échelle"));
  // An empty pixel count answers "pas d'échelle", but a zero one throws AppError number 11, and a
  // non-numeric one throws too.
  try {
    MicronsGrille(QStringLiteral("0"), QStringLiteral("100"), 100, 100);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), 11);
  }
  EXPECT_THROW(MicronsGrille(QStringLiteral("x"), QStringLiteral("100"), 100, 100), AppError);

  const struct {
    const char* typed;
    bool numerique;
    const char* texte;
    int valeur;
  } saisies[] = {{"0", true, "1", 1},       {"500", true, "300", 300}, {"45000", true, "300", 300},
                 {"-7", true, "1", 1},      {"120", true, "120", 120}, {"abc", false, "", 0},
                 {"", false, "", 0},        {"0.4", true, "1", 1},     {"300.4", true, "300", 300}};
  // Entries are clamped to 1..300 after rounding: 0.4 gives 1 and 300.4 gives 300; for a
  // non-numeric entry only the flag is checked.
  for (const auto& s : saisies) {
    const SaisieGrille r = CorrigerSaisieGrille(QString::fromLatin1(s.typed), 1, 300);
    EXPECT_EQ(r.numerique, s.numerique) << s.typed;
    if (!s.numerique) continue;
    EXPECT_EQ(r.texte, QString::fromLatin1(s.texte)) << s.typed;
    EXPECT_EQ(r.valeur, s.valeur) << s.typed;
  }
}

TEST_F(AnnotationCommitTest, CollageLimitsAndBorder) {
  // Without the flag the collage must stay 60 px inside each screen dimension (940 of 1000, 700 of
  // 760); with the flag the whole screen size is allowed.
  EXPECT_FALSE(CollageTropGrand(false, 940, 700, 1000, 760));
  EXPECT_TRUE(CollageTropGrand(false, 941, 700, 1000, 760));
  EXPECT_TRUE(CollageTropGrand(false, 940, 701, 1000, 760));
  EXPECT_FALSE(CollageTropGrand(true, 1000, 760, 1000, 760));
  EXPECT_TRUE(CollageTropGrand(true, 1001, 760, 1000, 760));
  const struct {
    int index, epaisseur, gauche, largeur;
  } bords[] = {{0, 1, 0, 100}, {1, 2, 1, 99}, {2, 4, 2, 97}};
  // The thickness doubles with the index (1, 2, 4), the left and top move by the index, and the
  // width and height shrink by thickness - 1, e.g. 100 - 3 = 97.
  for (const auto& b : bords) {
    const BordureCollage r = Bordure(b.index, 2, 100, 80);
    EXPECT_EQ(r.epaisseur, b.epaisseur);
    EXPECT_EQ(r.gauche, b.gauche);
    EXPECT_EQ(r.haut, b.gauche);
    EXPECT_EQ(r.largeur, b.largeur);
    EXPECT_EQ(r.hauteur, 80 - (b.epaisseur - 1));
    EXPECT_EQ(r.couleur, 0xFFFFFF);
  }
  // The second argument picks the colour: 2 gives white, 1 gives 0xC0C0C0, 0 gives 0.
  EXPECT_EQ(Bordure(0, 1, 10, 10).couleur, 0xC0C0C0);
  EXPECT_EQ(Bordure(0, 0, 10, 10).couleur, 0);
}
