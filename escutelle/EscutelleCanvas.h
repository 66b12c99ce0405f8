#pragma once
// Rendering of an escutelle plan onto an image: two-colour pixels (no antialiasing),
// one-pixel segments with both ends drawn, texts on their base line, fonts by name with
// points to pixels = pt x 96 / 72. All the pixel work of the escutelle is in this file.
#include <QColor>
#include <QFont>
#include <QImage>

#include "escutelle/EscutelleText.h"

namespace escutelle {

QColor couleurQt(OleColor c);
OleColor couleurOle(const QColor& c);

// The font of a plan's text as it is drawn.
QFont policeQt(const Police& p);

// Clears the picture to its back colour, puts the drop-shadow picture (when not null)
// at its top left, then draws the plan.
void RendrePlan(QImage& image, OleColor fond, const QImage& ombre, const PlanEscutelle& plan);

// A segment between two points rounded to whole pixels (halves to even), both ends drawn.
void TracerSegment(QImage& image, double x1, double y1, double x2, double y2, OleColor c);

// A text left- or right-aligned on its base line at (x, y), rounded to whole pixels.
void EcrireTexte(QImage& image, const TexteEscutelle& t);

}  // namespace escutelle
