/*
 * Builds the open-dialog filter: first one entry for every supported extension, then one entry per
 * format, each written as description|patterns|.
 */
#include "mainwindow/ImageFilter.h"

QString FiltreImagesOuverture() {
  return QStringLiteral(
      "Tous formats supportés|*.BMP;*.GIF;*.JPEG;*.JPG;*.PSD;*.PCD;*.PNG|"
      "Joint Photographic Experts Group  (*.JPG, *.JPEG)|*.JPG;*.JPEG|"
      "Windows / OS2 Bitmap  (*.BMP)|*.BMP|"
      "Portable Network Graphics  (*.PNG)|*.PNG|"
      "Adobe / PhotoShop  (*.PSD)|*.PSD|"
      "Kodak / PhotoCD  (*.PCD)|*.PCD|"
      "Graphics Interchange Format  (*.GIF)|*.GIF|");
}
