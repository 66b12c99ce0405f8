#pragma once
// The collage's limits and the border drawn round it.
#include <cstdint>

namespace annotation {

// A picture from a file must leave 60 pixels free in each direction of the image; one
// from the clipboard may be as large as the image.
bool CollageTropGrand(bool pressePapier, int largeur, int hauteur, int largeurImage, int hauteurImage);

// The border as the kit's rectangle draws it (a pen of `epaisseur` centred on the
// rectangle's edges): it covers the picture's outermost `epaisseur` pixels.
struct BordureCollage {
  int gauche = 0, haut = 0, largeur = 0, hauteur = 0;
  int epaisseur = 1;
  int32_t couleur = 0;
};
// indexEpaisseur 0, 1, 2: 1, 2 or 4 pixels; indexCouleur 0, 1, 2: black, grey, white.
BordureCollage Bordure(int indexEpaisseur, int indexCouleur, int largeur, int hauteur);

}  // namespace annotation
