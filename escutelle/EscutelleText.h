#pragma once
// What the escutelle shows and where: the caption lines, the scale bar and its label,
// as a plan of segments and texts that the drawing renders.
#include <QString>
#include <vector>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

struct Police {
  QString nom;
  int taille = 8;  // points
  bool gras = false;
  bool italique = false;
};

// A text whose base line starts (left) or ends (right) at (x, y).
struct TexteEscutelle {
  QString texte;
  double x = 0;
  double y = 0;
  bool droite = false;
  Police police;
  OleColor couleur = kNoir;
};

// A one-pixel segment, both ends drawn.
struct SegmentEscutelle {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  OleColor couleur = kNoir;
};

struct PlanEscutelle {
  std::vector<SegmentEscutelle> segments;
  std::vector<TexteEscutelle> textes;
};

// Joins up to three fields: each whose bit of `code` is set (4 first, 2 second, 1 third)
// and whose value is not empty, as its label then its value, " - " between them. A code
// outside 0..7 gives an empty line.
QString AssemblerChoix(const QString& valeur1, const QString& valeur2, const QString& valeur3,
                       const QString& libelle1, const QString& libelle2, const QString& libelle3,
                       int16_t code);

// Codes of the field boxes: subtitle (lighting, preparation, staining) and third line
// (origin, author, date), read in base two.
int16_t CodeSousTitre(const ComposerFields& f);
int16_t CodeTroisiemeLigne(const ComposerFields& f);

// The reduction ratio of the label, to one decimal (halves to even): the width before
// formatting over the formatted width, or the recorded ratio of a second formatting;
// 0 when there is no formatted width.
float RapportReduction(const JobState& j);

// The base line of the scale bar for an escutelle of that height.
double BaseEchelle(int16_t hauteurEscutelle);

// "   R = 1:" and R when R is 1 or more, else nothing.
QString TexteRapport(float r);
// The bar label: value, unit, objective and ratio.
QString TexteEtiquetteEchelle(float valeur, const QString& unite, bool extrapolation,
                              const QString& objectif, float r);
// Scale mode, escutelle under the photo: the microscope and camera line by their boxes.
QString LigneMicroPhoto(bool microscope, bool photo, const QString& nomMicroscope,
                        const QString& modele);
// Without scale: the manual microscope and objective line, with the objective's unit.
QString LigneMicroObjectif(const QString& microscope, const QString& objectif,
                           const QString& unite);

// Everything the escutelle shows, for the composer's current values. The bar is in the
// plan only in scale mode with EchelleValide.
PlanEscutelle PlanifierEscutelle(const ComposerFields& f, const ComposerState& st,
                                 const JobState& j);

}  // namespace escutelle
