/*
 * Two small computations for a pasted picture: whether it is too large for the image, and the
 * rectangle, pen and colour of the border drawn round it.
 */
#include "retouch/AnnotationCollage.h"

#include "platform/Numbers.h"

namespace annotation {

bool CollageTropGrand(bool pressePapier, int largeur, int hauteur, int largeurImage, int hauteurImage) {
  const int marge = pressePapier ? 0 : 60;
  return largeur > largeurImage - marge || hauteur > hauteurImage - marge;
}

BordureCollage Bordure(int indexEpaisseur, int indexCouleur, int largeur, int hauteur) {
  static const int epaisseurs[3] = {1, 2, 4};
  static const int32_t couleurs[3] = {0, 0xC0C0C0, 0xFFFFFF};
  BordureCollage b;
  b.epaisseur = epaisseurs[indexEpaisseur >= 0 && indexEpaisseur < 3 ? indexEpaisseur : 0];
  b.couleur = couleurs[indexCouleur >= 0 && indexCouleur < 3 ? indexCouleur : 0];
  // Half the pen, rounded halves to even: 1 gives 0, 2 gives 1, 4 gives 2. A 4-pixel pen on a
  // 100-pixel width gives a rectangle 97 wide.
  const int r = static_cast<int>(num::roundHalfEven(b.epaisseur / 2.0));
  b.gauche = b.haut = r;
  b.largeur = largeur - (b.epaisseur - 1);
  b.hauteur = hauteur - (b.epaisseur - 1);
  return b;
}

}  // namespace annotation
