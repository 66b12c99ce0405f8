/*
 * Logic of the colour picker: TaillePipette sizes a reduced copy of the image, ReduireImagePipette
 * makes it, and PreleverCouleur samples that picture around a click. Two helpers format the
 * pointer coordinates.
 */
#include "escutelle/ColourPicker.h"

#include <algorithm>

#include "escutelle/ComposerState.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"

namespace escutelle {

QSize TaillePipette(int32_t largeur, int32_t hauteur, float cadrage, float cadrageSortie) {
  if (largeur <= 0 || hauteur <= 0) return {};
  double w = 0, h = 0;
  // Photos at least as wide as the output ratio (both rounded to two decimals) are capped at 480
  // wide, the rest at 360 high. Example: a 1600x1200 photo with ratio 1.33 against 1.5 takes the
  // height branch: h=360, w=1600/(1200/360)=480.
  if (arrondi(cadrage, 2) >= arrondi(cadrageSortie, 2)) {
    w = std::min<double>(largeur, 480);
    h = arrondi(hauteur / (largeur / w), 2);
  } else {
    h = std::min<double>(hauteur, 360);
    w = arrondi(largeur / (hauteur / h), 2);
  }
  return {std::max(1, static_cast<int>(num::roundHalfEven(w))),
          std::max(1, static_cast<int>(num::roundHalfEven(h)))};
}

QImage ReduireImagePipette(ImageHandle source, QSize taille) {
  ImageHandle copie = nullptr;
  QImage out;
  if (IO_Copy(source, copie) && Effect_Resize(copie, taille.width(), taille.height(), 3))
    Convert_ImageToPicture(copie, out);
  // The copy is destroyed in every case, including when copying or resizing failed.
  IO_DestroyImage(copie);
  return out;
}

CouleurPrelevee PreleverCouleur(const QImage& image, float x, float y) {
  const int cx = static_cast<int>(num::roundHalfEven(x));
  const int cy = static_cast<int>(num::roundHalfEven(y));
  const QPoint points[] = {{cx, cy}, {cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}, {cx - 3, cy}};
  int r = 0, g = 0, b = 0, n = 0;
  for (const QPoint& p : points) {
    if (!image.valid(p)) continue;
    const QRgb c = image.pixel(p);
    r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
  }
  CouleurPrelevee out;
  if (n > 0) {
    out.rouge = static_cast<int>(num::roundHalfEven(static_cast<double>(r) / n));
    out.vert = static_cast<int>(num::roundHalfEven(static_cast<double>(g) / n));
    out.bleu = static_cast<int>(num::roundHalfEven(static_cast<double>(b) / n));
  }
  // Red occupies the low byte. With no point inside the picture, the result is black (0). Example:
  // (200,100,50) gives 200+25600+3276800=3302600.
  out.couleur = out.rouge + 256 * out.vert + 65536 * out.bleu;
  out.texte = QStringLiteral("RVB = %1 - %2 - %3").arg(out.rouge).arg(out.vert).arg(out.bleu);
  return out;
}

QString TextePositionX(float x) { return QStringLiteral("x=") + num::singleToText(x); }
QString TextePositionY(float y) { return QStringLiteral("y=") + num::singleToText(y); }

}  // namespace escutelle
