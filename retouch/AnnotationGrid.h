#pragma once
// The annotation grid: its lines over the canvas, the count of whole cells, the cell size
// in micrometres, and the clamping of a typed cell size.
#include <QString>
#include <vector>

#include "retouch/AnnotationGeometry.h"

namespace annotation {

// Rows at y = 0, s, 2s, ... up to the inner height (rounded), each across the whole
// width; then columns the same way.
std::vector<Segment> LignesGrille(double largeur, double hauteur, int pasL, int pasH);

// "Ligne : " rows " - Colonne : " columns, whole cells only.
QString InfoGrille(double largeur, double hauteur, int pasL, int pasH);

// "pas d'échelle" without a scale; else the cell width and height in micrometres,
// rounded, "W x H". Texts that do not read as numbers, or a pixel length of 0, are an
// error (13, or 11 for the division by zero).
QString MicronsGrille(const QString& echellePix, const QString& echelleMic, int pasL, int pasH);

// A typed cell size: nothing happens unless it is numeric; then the text to show (0 or
// below the minimum gives the minimum, above the maximum the maximum) and the value
// for the up-down (the text rounded, halves to even).
struct SaisieGrille {
  bool numerique = false;
  QString texte;  // the corrected text; the same as typed when nothing was corrected
  int valeur = 0;
};
SaisieGrille CorrigerSaisieGrille(const QString& texte, int minimum, int maximum);

}  // namespace annotation
