#pragma once
// The few image operations the composer needs, over FreeImage, until the shared imaging
// kit offers them. Handles are FIBITMAP*; nullptr is none. Every failure leaves its text
// for Error_GetLast. This is the only file of the composer that calls FreeImage.
#include <QImage>

#include "core/JobState.h"

struct FIBITMAP;

namespace escutelle::kit {

// A 24-bit image of a picture (Convert_PictureToImage).
FIBITMAP* depuisQImage(const QImage& image);
// The picture of an image (Convert_ImageToPicture), 32-bit RGB; null on failure.
QImage versQImage(FIBITMAP* image);
// A 24-bit image of one colour.
FIBITMAP* creerUni(int largeur, int hauteur, OleColor couleur);
// A copy of an image (IO_Copy); nullptr on failure.
FIBITMAP* copier(FIBITMAP* image);
// Frees an image and sets the handle to none (IO_DestroyImage).
void detruire(FIBITMAP*& image);
// Resamples in place (Effect_Resize): 1 bilinear, 2 B-spline, 3 Lanczos 3, 4 bicubic,
// any other Lanczos 3; a size below 1 counts as 1.
bool redimensionner(FIBITMAP*& image, int largeur, int hauteur, int methode);
int largeur(FIBITMAP* image);  // 0 for none
int hauteur(FIBITMAP* image);
// Pastes `source` onto the 24-bit `dest` with its top left at (x, y), clipped to `dest`
// (Effect_OverlayPicture): alpha 255 opaque, else out = (a x S + (255 - a) x D + 127) / 255.
bool coller(FIBITMAP* dest, FIBITMAP* source, int x, int y, int alpha);
// Pastes `source` with its pixels of colour `cle` see-through at level alpha (0 fully
// see-through) and the others opaque (Effect_SetTransparentColor with Render_Transparent).
bool collerTransparent(FIBITMAP* dest, FIBITMAP* source, int x, int y, OleColor cle, int alpha);

}  // namespace escutelle::kit
