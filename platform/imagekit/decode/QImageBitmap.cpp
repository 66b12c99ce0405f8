/*
 * Builds a new FreeImage bitmap from a QImage: 24-bit, or 32-bit when alpha is kept. It converts
 * at most 64 rows at a time to 32-bit RGB or ARGB and copies the channels into FreeImage's byte
 * order. The returned bitmap belongs to the caller. A null image, a failed allocation or a failed
 * conversion gives nullptr and leaves nothing allocated.
 */
#include "platform/imagekit/decode/QImageBitmap.h"

#include <FreeImage.h>

#include <QImage>
#include <algorithm>

namespace imagekit {

FIBITMAP* fromQImage(const QImage& image, bool keepAlpha) {
  if (image.isNull()) return nullptr;
  // Alpha is kept only when asked for and present; otherwise the alpha channel is dropped.
  const bool alpha = keepAlpha && image.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  const int w = image.width();
  const int h = image.height();
  FIBITMAP* dib = FreeImage_Allocate(w, h, alpha ? 32 : 24, FI_RGBA_RED_MASK,
                                     FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  // Converted a band of rows at a time: a whole 32-bit copy of a large picture would take
  // more memory than the bitmap made of it.
  constexpr int kBand = 64;
  for (int top = 0; top < h; top += kBand) {
    const int rows = std::min(kBand, h - top);
    // An image already in the target format is read in place, indexed from top; any other image
    // has each band copied and converted, indexed from 0. With h = 150 the bands are rows 0–63,
    // 64–127 and 128–149.
    const QImage src = image.format() == format ? image : image.copy(0, top, w, rows).convertToFormat(format);
    if (src.isNull()) {
      FreeImage_Unload(dib);
      return nullptr;
    }
    const int from = image.format() == format ? top : 0;
    for (int y = 0; y < rows; ++y) {
      const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(from + y));
      // FreeImage stores the bottom row first, so QImage row 0 goes to scan line h − 1.
      BYTE* d = FreeImage_GetScanLine(dib, h - 1 - (top + y));
      if (alpha) {
        for (int x = 0; x < w; ++x, d += 4) {
          d[FI_RGBA_RED] = qRed(s[x]);
          d[FI_RGBA_GREEN] = qGreen(s[x]);
          d[FI_RGBA_BLUE] = qBlue(s[x]);
          d[FI_RGBA_ALPHA] = qAlpha(s[x]);
        }
      } else {
        for (int x = 0; x < w; ++x, d += 3) {
          d[FI_RGBA_RED] = qRed(s[x]);
          d[FI_RGBA_GREEN] = qGreen(s[x]);
          d[FI_RGBA_BLUE] = qBlue(s[x]);
        }
      }
    }
  }
  // Resolution is copied only when the QImage has one; otherwise the bitmap keeps FreeImage's
  // default.
  if (image.dotsPerMeterX() > 0) FreeImage_SetDotsPerMeterX(dib, image.dotsPerMeterX());
  if (image.dotsPerMeterY() > 0) FreeImage_SetDotsPerMeterY(dib, image.dotsPerMeterY());
  if (alpha) FreeImage_SetTransparent(dib, TRUE);
  return dib;
}

}  // namespace imagekit
