#pragma once
// The colour picker's logic: the reduced copy of the image and the colour averaged
// around a click.
#include <QImage>
#include <QSize>
#include <QString>

#include "core/JobState.h"

namespace escutelle {

// The display size of the reduced copy: at most 480 x 360, never larger than the image,
// proportions kept (whole pixels).
QSize TaillePipette(int32_t largeur, int32_t hauteur, float cadrage, float cadrageSortie);

// The reduced copy of `source` (the working or the filter image) at that size, as a
// picture; null on failure (Error_GetLast tells why).
QImage ReduireImagePipette(ImageHandle source, QSize taille);

struct CouleurPrelevee {
  int rouge = 0, vert = 0, bleu = 0;
  OleColor couleur = 0;  // red + 256 x green + 65536 x blue
  QString texte;         // "RVB = 200 - 100 - 50"
};

// The colour at (x, y) of the reduced picture, averaged over the centre and four points
// 3 pixels away (a plus sign); only the points inside the picture count.
CouleurPrelevee PreleverCouleur(const QImage& image, float x, float y);

// "x=" / "y=" and the pointer coordinate.
QString TextePositionX(float x);
QString TextePositionY(float y);

}  // namespace escutelle
