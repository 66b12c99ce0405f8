// The annotation editor's drawing tools without a window: sequences of presses, moves and
// releases in each mode, with the rubber band they leave and what the release commits.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "retouch/AnnotationTool.h"

using namespace annotation;

namespace {

// One mouse event for jouer to replay; a quoi letter other than 'a', 'm' or 'r' makes no call at
// all.
struct Geste {
  char quoi;   // 'a' press, 'm' move, 'r' release
  int bouton;  // 1 left, 2 right
  float x, y;
};

// Expected strokes in Trait's field order genre, x1, y1, x2, y2, rayon; a segment or square leaves
// rayon at 0, and a circle keeps only its centre and radius.
Trait seg(double x1, double y1, double x2, double y2) { return {Trait::Genre::Segment, x1, y1, x2, y2, 0}; }
Trait cercle(double x, double y, double r) { return {Trait::Genre::Cercle, x, y, 0, 0, r}; }
Trait carre(double x1, double y1, double x2, double y2) { return {Trait::Genre::Carre, x1, y1, x2, y2, 0}; }

// The editor's boxes as the window has them, on a 600 x 400 bitmap.
ChoixOutil choix(int mode, bool bride, int16_t pointeur, int16_t taille = 16, bool cercle = false) {
  ChoixOutil c;
  c.mode = mode;
  c.bride = bride;
  c.pointeur = pointeur;
  c.taillePointeur = taille;
  c.cercle = cercle;
  // The barbs' angle on either side of the line: in the arrow case, a 45-degree line from (200,
  // 200) gets barbs 16 pixels long at 67.5 and 22.5 degrees, ending at (206.12, 185.22) and
  // (214.78, 193.88).
  c.angleFleche = 22.5f;
  // The expected boxes follow from these sizes: the editor sits hEditeur/2 above the end (100 − 13
  // = 87), wEditeur to its left when the text goes left (200 − 170 = 30), or wEditeur/2 to its
  // left when centred (100 − 85 = 15).
  c.hEditeur = 26;
  c.wEditeur = 170;
  c.wValidation = 52;
  // The 400-pixel height is what puts y = 350 within 150 pixels of the bottom in the text-alone
  // cases.
  c.largeurImage = 600;
  c.hauteurImage = 400;
  return c;
}

// What a sequence leaves: the last move's answer and the release's.
struct Issue {
  Mouvement dernier;
  Relache relache;
  std::vector<Appui> appuis;
};

// Every press answer is kept, but a later move or release overwrites the earlier one, so only the
// last of each is checked; with no release, relache stays default-built.
Issue jouer(AnnotationTool& t, const ChoixOutil& c, const std::vector<Geste>& gestes) {
  Issue i;
  for (const Geste& g : gestes) {
    if (g.quoi == 'a') i.appuis.push_back(t.appuyer(g.bouton, g.x, g.y, c));
    if (g.quoi == 'm') i.dernier = t.deplacer(g.bouton, g.x, g.y, c);
    if (g.quoi == 'r') i.relache = t.relacher(g.bouton, g.x, g.y, c);
  }
  return i;
}

void comparer(const std::vector<Trait>& vus, const std::vector<Trait>& attendus, const char* nom) {
  // A size mismatch stops this helper before the loop could index past the shorter vector; fields
  // then match within 0.01, with the index k in the message.
  ASSERT_EQ(vus.size(), attendus.size()) << nom;
  for (size_t k = 0; k < vus.size(); ++k) {
    const Trait& v = vus[k];
    const Trait& a = attendus[k];
    EXPECT_EQ(v.genre, a.genre) << nom << " #" << k;
    EXPECT_NEAR(v.x1, a.x1, 0.01) << nom << " #" << k;
    EXPECT_NEAR(v.y1, a.y1, 0.01) << nom << " #" << k;
    EXPECT_NEAR(v.x2, a.x2, 0.01) << nom << " #" << k;
    EXPECT_NEAR(v.y2, a.y2, 0.01) << nom << " #" << k;
    EXPECT_NEAR(v.rayon, a.rayon, 0.01) << nom << " #" << k;
  }
}

using Suite = Relache::Suite;

}  // namespace

TEST(AnnotationTool, LinesDrawTheirRubberBandAndMarkAndEndAsTheModeSays) {
  const struct {
    const char* nom;
    ChoixOutil choix;
    std::vector<Geste> gestes;
    std::vector<Trait> apercu;  // the last move's rubber band
    // The expected length is a whole number of pixels: (100, 100) to (109, 103) is √90 ≈ 9.49,
    // giving 9 and an abandon, while (109, 104) is √97 ≈ 9.85, giving 10, which is kept.
    int16_t longueur;
    // Degrees with y growing downward: a drop of 3 over 9 pixels is about 18.4 degrees below the
    // axis, expected as 342, and straight down is 270.
    int angle;
    // Among these cases, Remarquable goes with hand-drawn lines at 0 or 270, Normal with other
    // hand-drawn angles, and Inchange with every snapped line, dimensions included.
    StyleAngle style;
    Suite suite;
    // The end of the line, not the mouse: snapped from 50 to 45 degrees at length 100, (200, 200)
    // ends at (270.71, 129.29); with the 20-pixel circle the segment starts at 100 + 20·cos 45 =
    // 114.14.
    float finX, finY;
    QPoint editeur, validation;  // the boxes after the line
    // The side label; left empty for the abandon, where no boxes are checked.
    const char* cote;
  } cas[] = {
      {"line alone, no mark, by hand",
       choix(kLigneUnique, false, 0),
       {{'a', 1, 100, 100}, {'m', 1, 150, 100}, {'m', 1, 200, 100}, {'r', 1, 200, 100}},
       {seg(100, 100, 200, 100)},
       100, 0, StyleAngle::Remarquable, Suite::Engager, 200, 100, {200, 87}, {200, 115}, "Texte à droite"},
      {"line and text, arrow head, snapped from 50 to 45 degrees",
       choix(kLigneEtTexte, true, 3),
       {{'a', 1, 200, 200}, {'m', 1, 232, 162}, {'m', 1, 264.28f, 123.40f}, {'r', 1, 264.28f, 123.40f}},
       {seg(200, 200, 270.71, 129.29), seg(200, 200, 206.12, 185.22), seg(200, 200, 214.78, 193.88)},
       100, 45, StyleAngle::Inchange, Suite::AttendreTexte, 270.71f, 129.29f, {271, 116}, {271, 144},
       "Texte à droite"},
      {"circle: the line leaves the circle round the start",
       choix(kLigneUnique, false, 1, 20, true),
       {{'a', 1, 100, 100}, {'m', 1, 200, 100}, {'r', 1, 200, 100}},
       {seg(120, 100, 200, 100), cercle(100, 100, 20)},
       100, 0, StyleAngle::Remarquable, Suite::Engager, 200, 100, {200, 87}, {200, 115}, "Texte à droite"},
      {"circle, snapped: the snapped line is shorter by the radius",
       choix(kLigneUnique, true, 1, 20, true),
       {{'a', 1, 100, 100}, {'m', 1, 170.71f, 29.29f}, {'r', 1, 170.71f, 29.29f}},
       {seg(114.14, 85.86, 170.71, 29.29), cercle(100, 100, 20)},
       100, 45, StyleAngle::Inchange, Suite::Engager, 170.71f, 29.29f, {171, 16}, {171, 44}, "Texte à droite"},
      {"square, straight down, going left of nothing: centred below",
       choix(kLigneEtTexte, false, 2, 10),
       {{'a', 1, 100, 100}, {'m', 1, 100, 200}, {'r', 1, 100, 200}},
       {seg(100, 100, 100, 200), carre(95, 95, 105, 105)},
       100, 270, StyleAngle::Remarquable, Suite::AttendreTexte, 100, 200, {15, 200}, {187, 200}, "Texte centré"},
      {"line going left at 44 degrees off the axis: plain label, text on the left",
       choix(kLigneUnique, false, 0),
       {{'a', 1, 300, 300}, {'m', 1, 200, 200}, {'m', 1, 200, 202}, {'r', 1, 200, 202}},
       {seg(300, 300, 200, 202)},
       140, 136, StyleAngle::Normal, Suite::Engager, 200, 202, {30, 189}, {148, 217}, "Texte à gauche"},
      {"dimension: ticks at the start, the circle option does not count",
       choix(kCotes, true, 1, 60, true),
       {{'a', 1, 100, 200}, {'m', 1, 350, 200}, {'r', 1, 350, 200}},
       {seg(100, 200, 350, 200), seg(100, 200, 100, 196), seg(100, 200, 100, 204)},
       250, 0, StyleAngle::Inchange, Suite::Engager, 350, 200, {350, 187}, {350, 215}, "Texte à droite"},
      {"9 pixels is too short", choix(kLigneUnique, false, 0),
       {{'a', 1, 100, 100}, {'m', 1, 109, 103}, {'r', 1, 109, 103}},
       {seg(100, 100, 109, 103)},
       9, 342, StyleAngle::Normal, Suite::Abandon, 109, 103, {}, {}, ""},
      {"10 pixels is kept", choix(kLigneUnique, false, 0),
       {{'a', 1, 100, 100}, {'m', 1, 109, 104}, {'r', 1, 109, 104}},
       {seg(100, 100, 109, 104)},
       10, 336, StyleAngle::Normal, Suite::Engager, 109, 104, {109, 91}, {109, 119}, "Texte à droite"},
  };
  for (const auto& c : cas) {
    AnnotationTool t;
    const Issue i = jouer(t, c.choix, c.gestes);
    // Each sequence holds exactly one press, so index 0 is the only answer.
    ASSERT_EQ(i.appuis.size(), 1u) << c.nom;
    EXPECT_TRUE(i.appuis[0].trace) << c.nom;
    EXPECT_FALSE(i.appuis[0].collage) << c.nom;
    // The dimension pen is asked for only in kCotes mode.
    EXPECT_EQ(i.appuis[0].styloCote, c.choix.mode == kCotes) << c.nom;
    EXPECT_FALSE(i.appuis[0].editeurVisible) << c.nom;
    EXPECT_TRUE(i.dernier.trace) << c.nom;
    comparer(i.dernier.traits, c.apercu, c.nom);
    EXPECT_EQ(i.dernier.longueur, c.longueur) << c.nom;
    EXPECT_EQ(i.dernier.angle, c.angle) << c.nom;
    EXPECT_EQ(i.dernier.styleAngle, c.style) << c.nom;
    EXPECT_FALSE(i.dernier.editeur) << c.nom;
    EXPECT_TRUE(i.dernier.erreurs.empty()) << c.nom;
    EXPECT_TRUE(i.relache.trace) << c.nom;
    EXPECT_EQ(i.relache.suite, c.suite) << c.nom;
    EXPECT_NEAR(t.etat().FinX, c.finX, 0.01) << c.nom;
    EXPECT_NEAR(t.etat().FinY, c.finY, 0.01) << c.nom;
    // An abandoned line returns no boxes, so the box and offset checks would dereference nothing.
    if (c.suite == Suite::Abandon) {
      EXPECT_FALSE(i.relache.boites) << c.nom;
      continue;
    }
    ASSERT_TRUE(i.relache.boites) << c.nom;
    EXPECT_EQ(i.relache.boites->editeur, c.editeur) << c.nom;
    EXPECT_EQ(i.relache.boites->validation, c.validation) << c.nom;
    EXPECT_EQ(i.relache.boites->cote, QString::fromUtf8(c.cote)) << c.nom;
    // The offset is the end minus the press point: (200, 100) − (100, 100) gives (100, 0).
    EXPECT_NEAR(i.relache.ecart.x, c.finX - c.gestes[0].x, 0.01) << c.nom;
    EXPECT_NEAR(i.relache.ecart.y, c.finY - c.gestes[0].y, 0.01) << c.nom;
  }
}

TEST(AnnotationTool, ADimensionEndsWithItsTickAndPutsItsValueAtTheMiddle) {
  AnnotationTool t;
  const ChoixOutil c = choix(kCotes, true, 3);
  // The middle move at (200, 180) is superseded; only the last one sets the dimension.
  const Issue i = jouer(t, c, {{'a', 1, 100, 200}, {'m', 1, 200, 180}, {'m', 1, 350, 200}, {'r', 1, 350, 200}});
  ASSERT_EQ(i.relache.suite, Suite::Engager);
  // The release adds the end ticks, 4 pixels above and below (350, 200); the start ticks came with
  // the moves.
  comparer(i.relache.traits, {seg(350, 200, 350, 196), seg(350, 200, 350, 204)}, "end tick");
  EXPECT_TRUE(i.relache.erreurs.empty());
  // The value's point is the midpoint of the line: (100 + 350) / 2 = 225.
  EXPECT_NEAR(t.etat().PointCalculeX, 225, 0.01);
  EXPECT_NEAR(t.etat().PointCalculeY, 200, 0.01);
  const PoseTexte p = t.poseTexte(kCotes, 12);
  const PoseTexte attendue = PoseCote(225, 200);
  EXPECT_EQ(p.left, attendue.left);
  EXPECT_EQ(p.top, attendue.top);
  EXPECT_EQ(p.horizontal, attendue.horizontal);
  // A line alone commits with nothing more drawn.
  const Issue j = jouer(t, choix(kLigneUnique, false, 3), {{'a', 1, 10, 10}, {'m', 1, 100, 10}, {'r', 1, 100, 10}});
  EXPECT_EQ(j.relache.suite, Suite::Engager);
  EXPECT_TRUE(j.relache.traits.empty());
}

TEST(AnnotationTool, ATextAloneHangsTheEditorUnderTheMouseAndAnchorsWhereLetGo) {
  const struct {
    const char* nom;
    std::vector<Geste> gestes;
    std::optional<QPoint> editeur;  // the last move's
    QPoint validation;
    float ancreX, ancreY;
  } cas[] = {
      {"dragged", {{'a', 1, 450, 100}, {'m', 1, 460, 110}, {'r', 1, 460, 110}}, QPoint(375, 110), {375, 138}, 460, 110},
      // Within 150 pixels of the bottom the validation box goes above the editor.
      {"near the bottom", {{'a', 1, 100, 350}, {'r', 1, 100, 350}}, std::nullopt, {15, 322}, 100, 350},
      // Half pixels round to even.
      {"at an odd place", {{'a', 1, 0, 0}, {'m', 1, 1.5f, 2.5f}, {'r', 1, 1.5f, 2.5f}}, QPoint(-84, 2), {-84, 30}, 1.5f,
       2.5f},
  };
  for (const auto& c : cas) {
    AnnotationTool t;
    const ChoixOutil ch = choix(kTexteUnique, true, 3);
    const Issue i = jouer(t, ch, c.gestes);
    EXPECT_TRUE(i.appuis[0].editeurVisible) << c.nom;
    EXPECT_FALSE(i.appuis[0].styloCote) << c.nom;
    // The editor is centred on the mouse: 460 − 85 = 375 at y = 110; at (1.5, 2.5), 1.5 − 85 =
    // −83.5 rounds to −84 and 2.5 rounds to 2; with no move, nothing is placed.
    EXPECT_EQ(i.dernier.editeur, c.editeur) << c.nom;
    // Neither label changes and nothing is drawn.
    EXPECT_TRUE(i.dernier.traits.empty()) << c.nom;
    EXPECT_FALSE(i.dernier.longueur) << c.nom;
    EXPECT_FALSE(i.dernier.angle) << c.nom;
    EXPECT_EQ(i.relache.suite, Suite::TexteSeul) << c.nom;
    // The validation box is 28 pixels below the editor (110 + 28 = 138) or, near the bottom, 28
    // above the mouse (350 − 28 = 322).
    EXPECT_EQ(i.relache.validation, c.validation) << c.nom;
    const float x = c.ancreX, y = c.ancreY;
    // The two guide marks cross at the anchor: the vertical runs from 30 above to 50 below, the
    // horizontal 80 to each side.
    EXPECT_EQ(i.relache.reperes[0].x1, x) << c.nom;
    EXPECT_EQ(i.relache.reperes[0].y1, y - 30) << c.nom;
    EXPECT_EQ(i.relache.reperes[0].y2, y + 50) << c.nom;
    EXPECT_EQ(i.relache.reperes[1].x1, x - 80) << c.nom;
    EXPECT_EQ(i.relache.reperes[1].x2, x + 80) << c.nom;
    EXPECT_EQ(t.etat().DebutX, x) << c.nom;
    EXPECT_EQ(t.etat().DebutY, y) << c.nom;
    const PoseTexte p = t.poseTexte(kTexteUnique, 10);
    const PoseTexte attendue = PoseTexteSeul(x, y, 10);
    EXPECT_EQ(p.left, attendue.left) << c.nom;
    EXPECT_EQ(p.top, attendue.top) << c.nom;
  }
}

TEST(AnnotationTool, OtherButtonsAndClicksDrawNothing) {
  AnnotationTool t;
  const ChoixOutil c = choix(kLigneEtTexte, false, 3);
  // Button 2 neither starts nor continues a trace, and its release commits nothing.
  Issue i = jouer(t, c, {{'a', 2, 200, 200}, {'m', 2, 300, 250}, {'r', 2, 300, 250}});
  EXPECT_FALSE(i.appuis[0].trace);
  EXPECT_FALSE(i.dernier.trace);
  EXPECT_TRUE(i.dernier.traits.empty());
  EXPECT_FALSE(i.relache.trace);
  EXPECT_EQ(i.relache.suite, Suite::Rien);
  // A press and release without a move measured nothing.
  i = jouer(t, c, {{'a', 1, 50, 50}, {'r', 1, 50, 50}});
  EXPECT_EQ(i.relache.suite, Suite::Abandon);
  // Snapped, a click ends where the last snapped trace did, but measured nothing either.
  const ChoixOutil b = choix(kLigneUnique, true, 0);
  i = jouer(t, b, {{'a', 1, 10, 10}, {'m', 1, 110, 10}, {'r', 1, 110, 10}});
  EXPECT_EQ(i.relache.suite, Suite::Engager);
  // After a snapped trace ending at x = 110, a bare click leaves FinX there and still abandons.
  i = jouer(t, b, {{'a', 1, 300, 300}, {'r', 1, 300, 300}});
  EXPECT_EQ(t.etat().FinX, 110);
  EXPECT_EQ(i.relache.suite, Suite::Abandon);
  // The middle button moves nothing either.
  i = jouer(t, b, {{'a', 1, 10, 10}, {'m', 4, 110, 10}, {'m', 3, 110, 10}});
  EXPECT_FALSE(i.dernier.trace);
}

TEST(AnnotationTool, AFailingRoutineIsReportedAndTheTraceCarriesOn) {
  AnnotationTool t;
  // Far beyond 16 bits: neither the angle nor the length can be had.
  const Issue i = jouer(t, choix(kLigneUnique, false, 0), {{'a', 1, 0, 0}, {'m', 1, 40000, 0}});
  QStringList procedures;
  for (const ErreurOutil& e : i.dernier.erreurs) procedures << e.procedure;
  // Both failures are listed, in order: the angle routine first, then the move handler.
  EXPECT_EQ(procedures, (QStringList{"CalculAngle", "picImage_MouseMove"}));
  EXPECT_EQ(i.dernier.erreurs[0].erreur.number, 6);
  // The hand-drawn segment is still drawn to the mouse despite the errors, while the length falls
  // to 0.
  comparer(i.dernier.traits, {seg(0, 0, 40000, 0)}, "by hand");
  EXPECT_EQ(i.dernier.longueur, 0);
}

TEST(AnnotationTool, ACollageFollowsTheMouseUntilLetGo) {
  AnnotationTool t;
  const ChoixOutil c = choix(kLigneEtTexte, false, 3);
  // Loaded at the corner: it stays there, the mouse draws nothing.
  t.poserCollage(0, 0, 200, 100);
  EXPECT_TRUE(t.etat().CollageEnCours);
  EXPECT_TRUE(t.etat().CollageFige);
  // While the collage is fixed, a move neither places it nor draws.
  Mouvement m = t.deplacer(1, 300, 300, c);
  EXPECT_FALSE(m.collage);
  EXPECT_FALSE(m.trace);

  const struct {
    Geste geste;
    bool fige;
    double gauche, haut;
    QPoint image;
    bool montrer;
  } pas[] = {
      {{'a', 2, 500, 400}, false, 400, 350, {400, 350}, true},  // any button takes it up
      {{'m', 0, 510, 411}, false, 410, 361, {410, 361}, false},
      {{'r', 1, 510, 411}, true, 410, 361, {410, 361}, true},
      {{'a', 1, 101, 51}, false, 1, 1, {1, 1}, true},
  };
  // Each step centres the 200 x 100 collage on the mouse, (500, 400) giving (400, 350); a press of
  // any button takes it up, a release fixes it, and only presses and releases ask for it to be
  // shown.
  for (const auto& p : pas) {
    std::optional<PlaceCollage> place;
    if (p.geste.quoi == 'a') {
      const Appui a = t.appuyer(p.geste.bouton, p.geste.x, p.geste.y, c);
      EXPECT_FALSE(a.trace);
      place = a.collage;
    } else if (p.geste.quoi == 'm') {
      place = t.deplacer(p.geste.bouton, p.geste.x, p.geste.y, c).collage;
    } else {
      const Relache r = t.relacher(p.geste.bouton, p.geste.x, p.geste.y, c);
      // A release during a collage commits no line.
      EXPECT_EQ(r.suite, Suite::Rien);
      place = r.collage;
    }
    ASSERT_TRUE(place) << p.geste.quoi;
    EXPECT_EQ(t.etat().CollageFige, p.fige) << p.geste.quoi;
    EXPECT_EQ(place->gauche, p.gauche) << p.geste.quoi;
    EXPECT_EQ(place->haut, p.haut) << p.geste.quoi;
    EXPECT_EQ(place->largeur, 200) << p.geste.quoi;
    EXPECT_EQ(place->hauteur, 100) << p.geste.quoi;
    EXPECT_EQ(place->image, p.image) << p.geste.quoi;
    EXPECT_EQ(place->montrer, p.montrer) << p.geste.quoi;
  }
  // This release fixes the collage again before it is taken up with a new size.
  t.relacher(1, 101, 51, c);

  // Put down again with an odd size: the outline follows, the picture rounds halves to even.
  t.reprendreCollage(201, 101);
  EXPECT_FALSE(t.etat().CollageFige);
  // Half sizes of 100.5 and 50.5 put the outline at 399.5 and 349.5, while the picture rounds both
  // halves to even, giving 400 and 350.
  m = t.deplacer(0, 500, 400, c);
  ASSERT_TRUE(m.collage);
  EXPECT_EQ(m.collage->gauche, 399.5);
  EXPECT_EQ(m.collage->haut, 349.5);
  EXPECT_EQ(m.collage->image, QPoint(400, 350));

  // Once validated or cancelled the mouse draws again.
  t.finirCollage();
  EXPECT_FALSE(t.etat().CollageEnCours);
  // With the collage over, a left-button line in kLigneEtTexte mode once more waits for its text.
  const Issue i = jouer(t, c, {{'a', 1, 10, 10}, {'m', 1, 100, 10}, {'r', 1, 100, 10}});
  EXPECT_TRUE(i.appuis[0].trace);
  EXPECT_FALSE(i.appuis[0].collage);
  EXPECT_EQ(i.relache.suite, Suite::AttendreTexte);
}
