#pragma once
// The drawing tools of the annotation editor without its window: what a press, a move
// and a release of the mouse on the canvas do in each mode (a line with its text, a line
// alone, a text alone, a dimension line; the line starts with no mark, a circle, a
// square or an arrow head) and while a collage picture is dragged. The window hands over
// canvas points and the options as its controls show them, draws what comes back and
// commits when told.
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/AppError.h"
#include "retouch/AnnotationCommit.h"
#include "retouch/AnnotationGeometry.h"
#include "retouch/AnnotationPlacement.h"

namespace annotation {

// The drawing modes, as the method options number them; -1 when none is set.
enum Mode : int { kLigneEtTexte = 0, kLigneUnique = 1, kTexteUnique = 2, kCotes = 3 };

// The left mouse button alone, as the canvas reports buttons.
constexpr int kBoutonGauche = 1;

// What the editor's options and boxes say at the time of a mouse event.
struct ChoixOutil {
  int mode = kLigneEtTexte;
  bool bride = true;            // lines snap to multiples of 45 degrees
  bool cercle = false;          // the circle pointer option is set
  int16_t pointeur = 3;         // the start mark: 0 none, 1 circle, 2 square, 3 arrow head
  int16_t taillePointeur = 16;  // circle radius, square side, arrow stroke length
  float angleFleche = 22.5f;    // the arrow head's strokes from the line, degrees
  // The text editor's height and width, its validation box's width.
  int hEditeur = 0, wEditeur = 0, wValidation = 0;
  int largeurImage = 0, hauteurImage = 0;
};

// One stroke in the canvas pen.
struct Trait {
  enum class Genre { Segment, Cercle, Carre };
  Genre genre = Genre::Segment;
  // A segment's ends or a square's corners; a circle's centre in (x1, y1).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double rayon = 0;
  bool operator==(const Trait&) const = default;
};

// A geometry routine that failed: the trace carries on without what it would have given.
struct ErreurOutil {
  QString procedure;
  ErrorValue erreur;
};

// Where the collage's outline and picture go.
struct PlaceCollage {
  double gauche = 0, haut = 0, largeur = 0, hauteur = 0;  // the outline
  QPoint image;                                           // the picture's top-left
  bool montrer = false;                                   // the picture shows
};

// How the angle label looks during a trace.
enum class StyleAngle { Normal, Remarquable, Inchange };

struct Appui {
  std::optional<PlaceCollage> collage;
  bool trace = false;           // a trace starts: the boxes and the anchor cross go
  bool editeurVisible = false;  // a text alone: the editor stays shown where it is
  bool styloCote = false;       // the pen becomes the dimensions' colour, 2 wide
};

struct Mouvement {
  std::optional<PlaceCollage> collage;
  bool trace = false;  // the rubber band: what is not committed goes, `traits` are drawn
  std::vector<Trait> traits;
  std::optional<QPoint> editeur;    // a text alone: the editor hangs under the mouse
  std::optional<int16_t> longueur;  // the length shown
  std::optional<int> angle;         // the angle shown, in whole degrees
  StyleAngle styleAngle = StyleAngle::Inchange;
  std::vector<ErreurOutil> erreurs;
};

struct Relache {
  enum class Suite {
    Rien,           // no trace (another button, or a collage)
    Abandon,        // too short, or ending at (0, 0): the edit goes
    TexteSeul,      // the anchor cross and the validation box show; the editor waits
    AttendreTexte,  // the line stays drawn; the editor waits beside its end
    Engager,        // the line (with its dimension) is committed at once, without text
    Placer,         // no mode: the boxes are placed and nothing more
  };
  std::optional<PlaceCollage> collage;
  bool trace = false;  // the angle label returns to normal
  Suite suite = Suite::Rien;
  std::array<Segment, 2> reperes{};  // a text alone: the vertical and horizontal anchor lines
  QPoint validation;                 // a text alone: the validation box
  std::optional<PlaceBoites> boites; // after a line: the editor and the validation box
  Point ecart;                       // after a line: from its start to its end
  std::vector<Trait> traits;         // drawn before the commit (a dimension's end tick)
  std::vector<ErreurOutil> erreurs;
};

class AnnotationTool {
 public:
  // The state of the trace and of the collage, under the names the editor uses.
  struct Etat {
    float DebutX = 0, DebutY = 0, FinX = 0, FinY = 0;
    float FinBrideeX = 0, FinBrideeY = 0;
    float EcartX = 0, EcartY = 0;
    float PointCalculeX = 0, PointCalculeY = 0;
    double AngleLigne = 0;
    int16_t LongueurLigne = 0;
    bool FinAGauche = false, LigneVerticale = false, FinEnHaut = false;
    bool CollageEnCours = false;  // a collage is loaded, neither validated nor cancelled
    bool CollageFige = false;     // it stays where it is (else it follows the mouse)
    double collageGauche = 0, collageHaut = 0, collageLargeur = 0, collageHauteur = 0;
  };

  const Etat& etat() const { return e_; }

  // Button: 1 left, 2 right, 4 middle, or their sum.
  Appui appuyer(int bouton, float x, float y, const ChoixOutil& c);
  Mouvement deplacer(int bouton, float x, float y, const ChoixOutil& c);
  Relache relacher(int bouton, float x, float y, const ChoixOutil& c);

  // A collage picture of this size is loaded with its top-left at (gauche, haut); it
  // stays there until a press takes it up.
  void poserCollage(double gauche, double haut, double largeur, double hauteur);
  // The picture is put down again: its outline takes its size and follows the mouse.
  void reprendreCollage(double largeur, double hauteur);
  // Validated or cancelled.
  void finirCollage();

  // Where the committed text goes: beside the end of the line (mode 0), at the anchor of
  // a text alone (mode 2), or the dimension's value at the middle of the line (mode 3).
  PoseTexte poseTexte(int mode, int16_t taillePolice) const;

 private:
  PlaceCollage placeCollage(bool montrer) const;
  Etat e_;
};

}  // namespace annotation
