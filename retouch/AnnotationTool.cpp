/*
 * Turns mouse presses, moves and releases on the canvas into changes to the trace and collage
 * state in e_, and into result structs the window draws or acts on. A press either takes up a
 * loaded collage picture or, with the left button, records the start and clears what the last
 * trace computed. Moves then compute the angle, length, rubber-band segment and start mark, and
 * the release fixes the end, decides whether the trace is kept and places the text boxes. Each
 * geometry call runs inside proteger, so a failing routine adds an ErreurOutil and the rest of the
 * event still runs. poseTexte reads the end, flags and computed point a release left behind.
 */
#include "retouch/AnnotationTool.h"

#include "core/SharedRoutines.h"
#include "platform/Numbers.h"

namespace annotation {
namespace {

// Rounds to the nearest whole pixel with ties going to the even one (2.5 gives 2, 3.5 gives 4)
// before the cast.
int px(double v) { return static_cast<int>(num::roundHalfEven(v)); }

// A failing routine is noted and the trace carries on.
template <class F>
void proteger(std::vector<ErreurOutil>& erreurs, const char* procedure, F&& f) {
  // Only AppError is caught; anything else leaves the event handler, and whatever f assigned
  // before throwing stays assigned.
  try {
    f();
  } catch (const AppError& e) {
    erreurs.push_back({QString::fromLatin1(procedure), e.value()});
  }
}

// A plain stroke between the segment's two ends, with no radius.
Trait segment(const Segment& s) { return {Trait::Genre::Segment, s.x1, s.y1, s.x2, s.y2, 0}; }

void ajouter(std::vector<Trait>& traits, const std::array<Segment, 2>& s) {
  // Both strokes are appended in order, as for the two sides of an arrow head or a dimension tick.
  for (const Segment& t : s) traits.push_back(segment(t));
}

}  // namespace

PlaceCollage AnnotationTool::placeCollage(bool montrer) const {
  PlaceCollage p;
  p.gauche = e_.collageGauche;
  p.haut = e_.collageHaut;
  p.largeur = e_.collageLargeur;
  p.hauteur = e_.collageHauteur;
  // The outline keeps fractional values while the picture goes to whole pixels: a left edge of
  // 10.5 puts the picture at 10.
  p.image = QPoint(px(p.gauche), px(p.haut));
  p.montrer = montrer;
  return p;
}

Appui AnnotationTool::appuyer(int bouton, float x, float y, const ChoixOutil& c) {
  Appui a;
  if (e_.CollageEnCours) {
    // Whatever the button, the picture is taken up, centred under the mouse.
    e_.collageGauche = x - e_.collageLargeur / 2;
    e_.collageHaut = y - e_.collageHauteur / 2;
    e_.CollageFige = false;
    a.collage = placeCollage(true);
    return a;
  }
  // Only the left button alone starts a trace: left and right together (3) does nothing.
  if (bouton != kBoutonGauche) return a;
  a.trace = true;
  a.editeurVisible = c.mode == kTexteUnique;
  a.styloCote = c.mode == kCotes;
  // Every value derived from the previous trace is cleared, so nothing from it leaks into the new
  // angle, length or end.
  e_.DebutX = x;
  e_.DebutY = y;
  e_.AngleLigne = 0;
  e_.LongueurLigne = 0;
  e_.EcartX = e_.EcartY = 0;
  e_.PointCalculeX = e_.PointCalculeY = 0;
  e_.FinX = e_.FinY = 0;
  // The snapped end stays: a release without a move ends where the last trace did.
  return a;
}

Mouvement AnnotationTool::deplacer(int bouton, float x, float y, const ChoixOutil& c) {
  Mouvement m;
  // An unfixed collage follows the mouse whatever the button, even with none pressed.
  if (e_.CollageEnCours && !e_.CollageFige) {
    e_.collageGauche = x - e_.collageLargeur / 2;
    e_.collageHaut = y - e_.collageHauteur / 2;
    m.collage = placeCollage(false);
    return m;
  }
  // A fixed collage still blocks tracing until it is validated or cancelled.
  if (bouton != kBoutonGauche || e_.CollageEnCours) return m;

  m.trace = true;
  proteger(m.erreurs, "CalculAngle", [&] { e_.AngleLigne = CalculAngle(e_.DebutX, e_.DebutY, x, y, e_.AngleLigne); });
  if (c.mode == kTexteUnique) {
    // The editor is centred on the mouse: a 120-wide editor at x = 300 gets its left edge at 240.
    m.editeur = QPoint(px(x - c.wEditeur / 2.0), px(y));
    return m;
  }
  proteger(m.erreurs, "picImage_MouseMove", [&] {
    // CalculerDistance takes both x values first, then both y values.
    e_.LongueurLigne = num::toInt16(static_cast<double>(CalculerDistance(e_.DebutX, x, e_.DebutY, y)));
  });
  m.longueur = e_.LongueurLigne;

  // With the circle the visible line starts where it leaves the circle.
  const bool cercle = c.cercle && c.mode != kCotes;
  if (cercle) {
    proteger(m.erreurs, "SoustrairePointeur", [&] {
      const Point p = SoustrairePointeur(x, y, e_.AngleLigne, e_.LongueurLigne, c.taillePointeur);
      e_.PointCalculeX = p.x;
      e_.PointCalculeY = p.y;
    });
  }
  // If SoustrairePointeur failed, the start is the point it gave last time, or (0, 0) after a
  // press.
  const float departX = cercle ? e_.PointCalculeX : e_.DebutX;
  const float departY = cercle ? e_.PointCalculeY : e_.DebutY;
  if (c.bride) {
    proteger(m.erreurs, "BriderLigne", [&] {
      // The snapped angle replaces the computed one, so the label and the start mark follow the
      // snapped direction, and the snapped end is kept for the release.
      const LigneBridee l = BriderLigne(departX, departY, e_.AngleLigne, e_.LongueurLigne, c.taillePointeur, c.cercle,
                                        c.mode == kCotes);
      m.traits.push_back(segment(l.segment));
      e_.FinBrideeX = l.finX;
      e_.FinBrideeY = l.finY;
      e_.AngleLigne = l.angle;
    });
  } else {
    m.traits.push_back(segment({departX, departY, x, y}));
  }

  // A multiple of 45 reached by hand stands out; a snapped one keeps the label's look.
  const int a = px(e_.AngleLigne);
  m.angle = a;
  // A 30° line shows Normal, 45° by hand shows Remarquable, and 45° snapped leaves the style
  // Inchange.
  if (!AngleRemarquable(a)) {
    m.styleAngle = StyleAngle::Normal;
  } else if (!c.bride) {
    m.styleAngle = StyleAngle::Remarquable;
  }

  // The mark at the start of the line.
  proteger(m.erreurs, "DessinerExtLigne", [&] {
    if (c.mode == kCotes) {
      // A dimension line always gets a 90° tick, 4 long, whatever the pointer choice.
      ajouter(m.traits, DessinerExtLigne(e_.DebutX, e_.DebutY, e_.AngleLigne, 90, 4));
      return;
    }
    const int16_t taille = c.taillePointeur;
    switch (c.pointeur) {
      case 1:
        m.traits.push_back({Trait::Genre::Cercle, e_.DebutX, e_.DebutY, 0, 0, static_cast<double>(taille)});
        break;
      case 2:
        // With size 16 and start (100, 50) the square's corners are (92, 42) and (108, 58).
        m.traits.push_back({Trait::Genre::Carre, e_.DebutX - taille / 2.0, e_.DebutY - taille / 2.0,
                            e_.DebutX + taille / 2.0, e_.DebutY + taille / 2.0, 0});
        break;
      case 3:
        ajouter(m.traits, DessinerExtLigne(e_.DebutX, e_.DebutY, e_.AngleLigne, c.angleFleche, taille));
        break;
      // Pointer 0, or any value above 3, draws no start mark.
      default:
        break;
    }
  });
  return m;
}

Relache AnnotationTool::relacher(int bouton, float x, float y, const ChoixOutil& c) {
  Relache r;
  if (e_.CollageEnCours) {
    // Whatever the button, the picture stays where it was let go.
    e_.CollageFige = true;
    r.collage = placeCollage(true);
    return r;
  }
  if (bouton != kBoutonGauche) return r;
  r.trace = true;
  if (c.bride) {
    // When snapping, the end is where the last move's BriderLigne put it, not where the mouse was
    // released.
    e_.FinX = e_.FinBrideeX;
    e_.FinY = e_.FinBrideeY;
  } else {
    e_.FinX = x;
    e_.FinY = y;
  }
  if (c.mode == kTexteUnique) {
    // The anchor is where the button was let go; the editor stays where the moves left it.
    r.suite = Relache::Suite::TexteSeul;
    // The cross runs from 30 above to 50 below the anchor, and 80 to each side.
    r.reperes = {Segment{x, y - 30, x, y + 50}, Segment{x - 80, y, x + 80, y}};
    r.validation = PlacerValidationTexteSeul(x, y, c.hEditeur, c.wEditeur, c.hauteurImage);
    // Moving the start to the release point gives poseTexte its anchor for a text alone.
    e_.DebutX = x;
    e_.DebutY = y;
    return r;
  }
  if (!TraceRetenue(e_.FinX, e_.FinY, e_.LongueurLigne)) {
    r.suite = Relache::Suite::Abandon;
    return r;
  }
  // A start at (100, 100) and an end at (160, 70) give an offset of (60, -30).
  e_.EcartY = e_.FinY - e_.DebutY;
  e_.EcartX = e_.FinX - e_.DebutX;
  r.ecart = {e_.EcartX, e_.EcartY};
  // The three direction flags are kept because poseTexte places a line's text from them later.
  const SensTrace sens = SensDeLaTrace(e_.EcartX, e_.EcartY, e_.AngleLigne);
  e_.FinAGauche = sens.finAGauche;
  e_.LigneVerticale = sens.ligneVerticale;
  e_.FinEnHaut = sens.finEnHaut;
  r.boites = PlacerBoitesLigne(e_.FinX, e_.FinY, sens, c.hEditeur, c.wEditeur, c.wValidation, c.largeurImage);

  switch (c.mode) {
    case kLigneEtTexte:
      r.suite = Relache::Suite::AttendreTexte;
      break;
    case kLigneUnique:
      r.suite = Relache::Suite::Engager;
      break;
    case kCotes:
      r.suite = Relache::Suite::Engager;
      // The end tick matches the 90°, 4-long tick deplacer drew at the start.
      proteger(r.erreurs, "DessinerExtLigne",
               [&] { ajouter(r.traits, DessinerExtLigne(e_.FinX, e_.FinY, e_.AngleLigne, 90, 4)); });
      // The value is written at the middle of the line.
      proteger(r.erreurs, "CalculerMillieuLigne", [&] {
        // The midpoint replaces the circle point in PointCalculeX/Y; poseTexte puts the
        // dimension's value there.
        const Point p = CalculerMillieuLigne(e_.FinX, e_.FinY, e_.AngleLigne, e_.LongueurLigne);
        e_.PointCalculeX = p.x;
        e_.PointCalculeY = p.y;
      });
      break;
    default:
      r.suite = Relache::Suite::Placer;
      break;
  }
  return r;
}

void AnnotationTool::poserCollage(double gauche, double haut, double largeur, double hauteur) {
  // Loaded already fixed, so moves do not drag it until a press takes it up.
  e_.CollageEnCours = true;
  e_.CollageFige = true;
  e_.collageGauche = gauche;
  e_.collageHaut = haut;
  e_.collageLargeur = largeur;
  e_.collageHauteur = hauteur;
}

void AnnotationTool::reprendreCollage(double largeur, double hauteur) {
  e_.collageLargeur = largeur;
  e_.collageHauteur = hauteur;
  // The position stays until the next move recentres the outline under the mouse.
  e_.CollageFige = false;
}

void AnnotationTool::finirCollage() {
  e_.CollageEnCours = false;
  e_.CollageFige = false;
}

PoseTexte AnnotationTool::poseTexte(int mode, int16_t taillePolice) const {
  switch (mode) {
    case kLigneEtTexte:
      return PoseTexteLigne(e_.FinX, e_.FinY, e_.FinAGauche, e_.LigneVerticale, e_.FinEnHaut, taillePolice);
    case kTexteUnique:
      return PoseTexteSeul(e_.DebutX, e_.DebutY, taillePolice);
    case kCotes:
      return PoseCote(e_.PointCalculeX, e_.PointCalculeY);
    // No mode (-1) or any unknown value gives an empty placement.
    default:
      return {};
  }
}

}  // namespace annotation
