#include "platform/imagekit/decode/QImageBitmap.h"

#include <FreeImage.h>

#include <QImage>

namespace imagekit {

FIBITMAP* fromQImage(const QImage& image, bool keepAlpha) {
  if (image.isNull()) return nullptr;
  const bool alpha = keepAlpha && image.hasAlphaChannel();
  const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (src.isNull()) return nullptr;
  const int w = src.width();
  const int h = src.height();
  FIBITMAP* dib = FreeImage_Allocate(w, h, alpha ? 32 : 24, FI_RGBA_RED_MASK,
                                     FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    BYTE* d = FreeImage_GetScanLine(dib, h - 1 - y);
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
  if (src.dotsPerMeterX() > 0) FreeImage_SetDotsPerMeterX(dib, src.dotsPerMeterX());
  if (src.dotsPerMeterY() > 0) FreeImage_SetDotsPerMeterY(dib, src.dotsPerMeterY());
  if (alpha) FreeImage_SetTransparent(dib, TRUE);
  return dib;
}

}  // namespace imagekit
