/*
 * Converts between QImage and 24-bit FreeImage bitmaps, creates, copies, frees and resamples
 * bitmaps, and pastes one bitmap onto another. Every failure records its text through
 * imagekit::setLastError, and the functions that return a handle return nullptr. Pixels are
 * addressed row by row from the top through ligne. The paste functions share one clipped loop,
 * collerAvec, and supply only their per-pixel mix. Any source that is not 24-bit is converted to a
 * temporary copy, which is freed once it has been used.
 */
#include "escutelle/EscutelleKit.h"

#include <FreeImage.h>

#include <algorithm>

#include "platform/imagekit/ImageKit.h"

namespace escutelle::kit {
namespace {

// Returns false so that boolean callers can write `return echec(...)` in one step.
bool echec(const QString& texte) {
  imagekit::setLastError(texte);
  return false;
}

// The pixel row y counted from the top.
BYTE* ligne(FIBITMAP* image, int y) {
  return FreeImage_GetScanLine(image, static_cast<int>(FreeImage_GetHeight(image)) - 1 - y);
}

bool est24Bits(FIBITMAP* image) {
  return FreeImage_GetImageType(image) == FIT_BITMAP && FreeImage_GetBPP(image) == 24;
}

// A 24-bit view of any image: the image itself or a converted copy (`copie` set).
FIBITMAP* vue24Bits(FIBITMAP* image, bool& copie) {
  copie = false;
  if (est24Bits(image)) return image;
  copie = true;
  // The converted copy belongs to the caller, which must unload it when `copie` is set; a null
  // result means the conversion failed.
  return FreeImage_ConvertTo24Bits(image);
}

}  // namespace

FIBITMAP* depuisQImage(const QImage& image) {
  if (image.isNull()) {
    echec(QStringLiteral("Convert_PictureToImage: no picture"));
    return nullptr;
  }
  // In RGB32 each pixel is exactly one QRgb, whatever the source format, so the loop can read
  // src[x] directly.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  FIBITMAP* out = FreeImage_Allocate(rgb.width(), rgb.height(), 24);
  if (!out) {
    echec(QStringLiteral("Convert_PictureToImage: out of memory"));
    return nullptr;
  }
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    BYTE* dst = ligne(out, y);
    for (int x = 0; x < rgb.width(); ++x) {
      // The FI_RGBA_* offsets place each channel where FreeImage expects it on this platform,
      // rather than assuming RGB order.
      dst[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(qRed(src[x]));
      dst[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(qGreen(src[x]));
      dst[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(qBlue(src[x]));
    }
  }
  return out;
}

QImage versQImage(FIBITMAP* image) {
  if (!image) {
    echec(QStringLiteral("Convert_ImageToPicture: invalid image handle"));
    return {};
  }
  bool copie = false;
  FIBITMAP* v = vue24Bits(image, copie);
  if (!v) {
    echec(QStringLiteral("Convert_ImageToPicture: unsupported image"));
    return {};
  }
  const int w = static_cast<int>(FreeImage_GetWidth(v)), h = static_cast<int>(FreeImage_GetHeight(v));
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const BYTE* src = ligne(v, y);
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x)
      dst[x] = qRgb(src[x * 3 + FI_RGBA_RED], src[x * 3 + FI_RGBA_GREEN], src[x * 3 + FI_RGBA_BLUE]);
  }
  // Only the temporary converted view is freed; the caller's image is left untouched.
  if (copie) FreeImage_Unload(v);
  return out;
}

FIBITMAP* creerUni(int largeur, int hauteur, OleColor couleur) {
  if (largeur < 1 || hauteur < 1) {
    echec(QStringLiteral("IO_CreateNew: invalid size %1 x %2").arg(largeur).arg(hauteur));
    return nullptr;
  }
  FIBITMAP* out = FreeImage_Allocate(largeur, hauteur, 24);
  if (!out) {
    echec(QStringLiteral("IO_CreateNew: out of memory"));
    return nullptr;
  }
  RGBQUAD c{};
  // OleColor keeps red in the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
  c.rgbRed = static_cast<BYTE>(couleur & 0xFF);
  c.rgbGreen = static_cast<BYTE>((couleur >> 8) & 0xFF);
  c.rgbBlue = static_cast<BYTE>((couleur >> 16) & 0xFF);
  for (int y = 0; y < hauteur; ++y) {
    BYTE* p = ligne(out, y);
    for (int x = 0; x < largeur; ++x) {
      p[x * 3 + FI_RGBA_RED] = c.rgbRed;
      p[x * 3 + FI_RGBA_GREEN] = c.rgbGreen;
      p[x * 3 + FI_RGBA_BLUE] = c.rgbBlue;
    }
  }
  return out;
}

FIBITMAP* copier(FIBITMAP* image) {
  if (!image) {
    echec(QStringLiteral("IO_Copy: invalid image handle"));
    return nullptr;
  }
  FIBITMAP* out = FreeImage_Clone(image);
  if (!out) echec(QStringLiteral("IO_Copy: out of memory"));
  return out;
}

void detruire(FIBITMAP*& image) {
  if (image) FreeImage_Unload(image);
  image = nullptr;
}

bool redimensionner(FIBITMAP*& image, int largeur, int hauteur, int methode) {
  if (!image) return echec(QStringLiteral("Effect_Resize: invalid image handle"));
  // Lanczos 3 is the default, so method 3 and any code without its own case fall through to it.
  FREE_IMAGE_FILTER filtre = FILTER_LANCZOS3;
  switch (methode) {
    case 1: filtre = FILTER_BILINEAR; break;
    case 2: filtre = FILTER_BSPLINE; break;
    case 4: filtre = FILTER_BICUBIC; break;
    default: break;
  }
  // Sizes are raised to at least 1, so a width of 0 resamples to 1 pixel instead of failing.
  FIBITMAP* out = FreeImage_Rescale(image, std::max(1, largeur), std::max(1, hauteur), filtre);
  if (!out) return echec(QStringLiteral("Effect_Resize: the image cannot be resampled"));
  // The old bitmap is freed only after the resample succeeds; on failure the caller's handle still
  // holds the original.
  FreeImage_Unload(image);
  image = out;
  return true;
}

int largeur(FIBITMAP* image) { return image ? static_cast<int>(FreeImage_GetWidth(image)) : 0; }
int hauteur(FIBITMAP* image) { return image ? static_cast<int>(FreeImage_GetHeight(image)) : 0; }

namespace {

template <typename Melange>
bool collerAvec(FIBITMAP* dest, FIBITMAP* source, int x, int y, const char* operation,
                Melange melange) {
  if (!dest || !source)
    return echec(QStringLiteral("%1: invalid image handle").arg(QString::fromLatin1(operation)));
  if (!est24Bits(dest))
    return echec(QStringLiteral("%1: the destination is not a 24-bit image").arg(QString::fromLatin1(operation)));
  bool copie = false;
  FIBITMAP* s = vue24Bits(source, copie);
  if (!s) return echec(QStringLiteral("%1: unsupported image").arg(QString::fromLatin1(operation)));
  const int dw = largeur(dest), dh = hauteur(dest), sw = largeur(s), sh = hauteur(s);
  // Rows and columns outside dest are skipped: with y = -3 the loop starts at source row 3,
  // written to dest row 0, and it stops at whichever of the source or dest ends first.
  for (int sy = std::max(0, -y); sy < sh && y + sy < dh; ++sy) {
    const BYTE* src = ligne(s, sy);
    BYTE* dst = ligne(dest, y + sy);
    for (int sx = std::max(0, -x); sx < sw && x + sx < dw; ++sx)
      melange(src + sx * 3, dst + (x + sx) * 3);
  }
  if (copie) FreeImage_Unload(s);
  return true;
}

// Weighted mix of e over b with weight a/255, rounded to nearest: a 100, e 200, b 0 gives 20127 /
// 255 = 78. With a = 0 the result is b unchanged.
BYTE fondu(int a, BYTE e, BYTE b) { return static_cast<BYTE>((a * e + (255 - a) * b + 127) / 255); }

}  // namespace

bool coller(FIBITMAP* dest, FIBITMAP* source, int x, int y, int alpha) {
  const int a = std::clamp(alpha, 0, 255);
  return collerAvec(dest, source, x, y, "Effect_OverlayPicture", [a](const BYTE* s, BYTE* d) {
    // At alpha 255 the source byte is copied directly, which skips the arithmetic and its
    // rounding.
    for (int k = 0; k < 3; ++k) d[k] = a == 255 ? s[k] : fondu(a, s[k], d[k]);
  });
}

bool collerTransparent(FIBITMAP* dest, FIBITMAP* source, int x, int y, OleColor cle, int alpha) {
  const int a = std::clamp(alpha, 0, 255);
  const BYTE r = static_cast<BYTE>(cle & 0xFF), g = static_cast<BYTE>((cle >> 8) & 0xFF),
             b = static_cast<BYTE>((cle >> 16) & 0xFF);
  return collerAvec(dest, source, x, y, "Render_Transparent", [=](const BYTE* s, BYTE* d) {
    const bool transparent =
        s[FI_RGBA_RED] == r && s[FI_RGBA_GREEN] == g && s[FI_RGBA_BLUE] == b;
    // Only pixels matching the key are blended at level a, so at a = 0 they leave the destination
    // showing; every other pixel is copied opaque.
    for (int k = 0; k < 3; ++k) d[k] = transparent ? fondu(a, s[k], d[k]) : s[k];
  });
}

}  // namespace escutelle::kit
