#pragma once
// Where the editor's boxes go on the canvas once a trace is released, and which traces
// are kept.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace annotation {

// A trace is kept when it ends somewhere but (0, 0) and measured at least 10 pixels at
// its last move.
bool TraceRetenue(float finX, float finY, int16_t longueurLigne);

// The end of a trace seen from its start: set at the release.
struct SensTrace {
  bool finAGauche = false;      // the end lies left of the start, or straight above or below
  bool ligneVerticale = false;  // steeper than 45 degrees
  bool finEnHaut = false;       // the end lies above the start, or level with it
};
SensTrace SensDeLaTrace(float ecartX, float ecartY, double angleLigne);

// The sides a line's text may take, as the editor shows them: "Texte à droite", "Texte à
// gauche", "Texte centré".
const QStringList& CotesDuTexte();

struct PlaceBoites {
  QPoint editeur;     // top-left of the text editor
  QPoint validation;  // top-left of its validation box
  QString cote;       // "Texte à droite", "Texte à gauche" or "Texte centré"
};
// After a line: the text editor at its end (h, w: the editor's size; wV: the validation
// box's width), the validation box under it, or beside it for a steep line (on its left
// within 150 pixels of the bitmap's right edge).
PlaceBoites PlacerBoitesLigne(float finX, float finY, const SensTrace& sens, int h, int w, int wV,
                              int largeurImage);
// After a text placed alone at (x, y): the validation box under the editor, or above it
// within 150 pixels of the bitmap's bottom.
QPoint PlacerValidationTexteSeul(float x, float y, int h, int w, int hauteurImage);

// An angle (rounded to whole degrees) that lies on a multiple of 45 below 360.
bool AngleRemarquable(int a);

}  // namespace annotation
