#pragma once
// What a commit burns into the annotation bitmap besides the strokes: the text as it is
// written, where it goes, and the value of a dimension line with its angle.
#include <QString>
#include <cstdint>
#include <optional>

namespace annotation {

// The reference rectangle and alignments of one text for the kit's text overlay
// (horizontal 0 centred, 3 left, 4 right; vertical 0 centred, 1 top).
struct PoseTexte {
  int top = 0, left = 0, bottom = 0, right = 0;
  int horizontal = 0;
  int vertical = 0;
};

// The text of the editor as it is written: an empty text is one space; with an opaque
// background exactly one space on each side of the trimmed text.
QString TexteAEcrire(const QString& texte, bool fondOpaque);

// A text attached to the end of a line (mode "Ligne et texte"): right of the end for a
// line going right, left of it for a line going left, centred above or below the end for
// a steep line. The font size in points serves as pixels here.
PoseTexte PoseTexteLigne(float finX, float finY, bool finAGauche, bool ligneVerticale, bool finEnHaut,
                         int16_t txtFontSize);
// A text alone, centred on the anchor and half its font size below it.
PoseTexte PoseTexteSeul(float debutX, float debutY, int16_t txtFontSize);
// A dimension value: hanging from the computed point, left-aligned.
PoseTexte PoseCote(float pointX, float pointY);

// Micrometres per pixel of the image's scale bar (single precision); none when a text is
// empty, does not read as a number (either decimal mark) or is 0.
std::optional<float> EchelleMicronsParPixel(const QString& echellePix, const QString& echelleMic);

// " 125 µm" or, in millimetres rounded to one decimal (halves to even, the locale's
// mark), " 1,2 mm". The unit text is the CoteUnite setting.
QString LibelleCote(int16_t longueurLigne, float micronsParPixel, bool micrometres, const QString& unite);

// The label's turn in tenths of a degree: it always reads along the line, never upside
// down, and a line exactly on an axis gets a level label.
int AngleLibelle(double angleLigne);

}  // namespace annotation
