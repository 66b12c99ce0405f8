// Effects: each works on the handle's image and replaces it only on success.
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"
#include "platform/imagekit/ParallelRows.h"
#include "platform/imagekit/Resample.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace {

// The colour is packed with red in the low byte, then green, then blue; 0x0000FF gives pure red.
QColor toQColor(OleColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Used to set the transparency flag again on new images that operations produce from a see-through
// 32-bit image.
bool isTransparent32(FIBITMAP* dib) {
  return FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) == 32 &&
         FreeImage_IsTransparent(dib);
}

// Method 1 is bilinear, 2 is B-spline and 4 is bicubic; every other value, 0 and 3 included, gives
// Lanczos3.
FREE_IMAGE_FILTER filterFor(int method) {
  switch (method) {
    case 1: return FILTER_BILINEAR;
    case 2: return FILTER_BSPLINE;
    case 4: return FILTER_BICUBIC;
    default: return FILTER_LANCZOS3;
  }
}

}  // namespace

bool Effect_Resize(ImageHandle& handle, int width, int height, int method) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Effect_Resize");
  if (!imagekit::ready(handle, "Effect_Resize")) return false;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Our resampler gives FreeImage's results on every core; FreeImage keeps the rarer kinds.
  FIBITMAP* out = imagekit::resample(handle, width, height, filterFor(method));
  // FreeImage is used only when the resampler returned nothing.
  if (!out) out = FreeImage_Rescale(handle, width, height, filterFor(method));
  if (!out) return fail("Effect_Resize", QStringLiteral("cannot resample to %1 x %2").arg(width).arg(height));
  if (isTransparent32(handle) && FreeImage_GetBPP(out) == 32) FreeImage_SetTransparent(out, TRUE);
  imagekit::replace(handle, out);
  return true;
}

bool Effect_Zoom(ImageHandle& handle, int left, int top, int right, int bottom) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Effect_Zoom");
  if (!imagekit::ready(handle, "Effect_Zoom")) return false;
  const int w = static_cast<int>(FreeImage_GetWidth(handle));
  const int h = static_cast<int>(FreeImage_GetHeight(handle));
  // Right and bottom are exclusive, so a 100 x 50 image accepts (0, 0) - (100, 50). Empty or
  // inverted rectangles are refused.
  if (left < 0 || top < 0 || right > w || bottom > h || left >= right || top >= bottom) {
    return fail("Effect_Zoom", QStringLiteral("the rectangle (%1, %2) - (%3, %4) is not inside the %5 x %6 image")
                                   .arg(left).arg(top).arg(right).arg(bottom).arg(w).arg(h));
  }
  FIBITMAP* out = FreeImage_Copy(handle, left, top, right, bottom);
  if (!out) return fail("Effect_Zoom", QStringLiteral("not enough memory"));
  imagekit::replace(handle, out);
  return true;
}

bool Effect_Rotate90(ImageHandle& handle, int angle) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Effect_Rotate90");
  if (!imagekit::ready(handle, "Effect_Rotate90")) return false;
  if (angle % 90 != 0) return fail("Effect_Rotate90", QStringLiteral("%1 degrees is not a quarter turn").arg(angle));
  // Folds any quarter turn into 0..359: -90 gives 270 and 450 gives 90. Whole turns leave the
  // image untouched and succeed.
  const int a = ((angle % 360) + 360) % 360;
  if (a == 0) return true;
  const bool transparent = isTransparent32(handle);
  FIBITMAP* out = FreeImage_Rotate(handle, a, nullptr);
  if (!out) {
    // When FreeImage cannot turn this kind of image, a true-colour form is tried. The first
    // attempt's library message is cleared so it is not reported against the second attempt.
    FIBITMAP* tc = imagekit::toTrueColor(handle);
    if (tc) {
      imagekit::clearLibraryMessage();
      out = FreeImage_Rotate(tc, a, nullptr);
      if (tc != handle) FreeImage_Unload(tc);
    }
  }
  if (!out) return fail("Effect_Rotate90", QStringLiteral("cannot turn this image"));
  if (transparent && FreeImage_GetBPP(out) == 32) FreeImage_SetTransparent(out, TRUE);
  imagekit::replace(handle, out);
  return true;
}

bool Effect_Invert(ImageHandle& handle) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Effect_Invert");
  if (!imagekit::ready(handle, "Effect_Invert")) return false;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(handle);
  const unsigned bpp = FreeImage_GetBPP(handle);
  // These pixels are changed in place on the handle's own image; step is 3 or 4 bytes, and alpha
  // is skipped.
  if (type == FIT_BITMAP && (bpp == 24 || bpp == 32)) {
    // Colour channels only: the see-through levels stay.
    const unsigned w = FreeImage_GetWidth(handle);
    const unsigned h = FreeImage_GetHeight(handle);
    const unsigned step = bpp / 8;
    for (unsigned y = 0; y < h; ++y) {
      BYTE* p = FreeImage_GetScanLine(handle, y);
      for (unsigned x = 0; x < w; ++x, p += step) {
        p[FI_RGBA_RED] = 255 - p[FI_RGBA_RED];
        p[FI_RGBA_GREEN] = 255 - p[FI_RGBA_GREEN];
        p[FI_RGBA_BLUE] = 255 - p[FI_RGBA_BLUE];
      }
    }
    return true;
  }
  // Palette images have only their palette entries inverted; the pixel indices stay the same.
  if (type == FIT_BITMAP && bpp <= 8 && FreeImage_GetColorType(handle) == FIC_PALETTE) {
    RGBQUAD* pal = FreeImage_GetPalette(handle);
    for (unsigned i = 0; i < FreeImage_GetColorsUsed(handle); ++i) {
      pal[i].rgbRed = 255 - pal[i].rgbRed;
      pal[i].rgbGreen = 255 - pal[i].rgbGreen;
      pal[i].rgbBlue = 255 - pal[i].rgbBlue;
    }
    return true;
  }
  // For other image types FreeImage is tried first. After that, the image is converted and the
  // function calls itself. The converted image is 24 or 32 bits, so the second call ends in the
  // first branch. A conversion that gives back the handle itself is refused instead, since calling
  // again would repeat this same path.
  if (FreeImage_Invert(handle)) return true;
  FIBITMAP* tc = imagekit::toTrueColor(handle);
  if (!tc) return fail("Effect_Invert", QStringLiteral("cannot invert this image"));
  if (tc == handle) return fail("Effect_Invert", QStringLiteral("cannot invert this image"));
  imagekit::replace(handle, tc);
  return Effect_Invert(handle);
}

// The result is always 32 bits with the transparency flag set. Pixels matching the colour exactly
// get the given alpha. If the image already had alpha, other pixels keep it; otherwise they become
// opaque.
bool Effect_SetTransparentColor(ImageHandle& handle, OleColor color, int alpha, int flags) {
  imagekit::ensureStarted();
  const char* op = "Effect_SetTransparentColor";
  if (!handle) return failNoImage(op);
  if (!imagekit::ready(handle, op)) return false;
  if (flags != 0) return fail(op, QStringLiteral("unknown flags %1").arg(flags));
  if (alpha < 0 || alpha > 255) return fail(op, QStringLiteral("see-through level %1 outside 0 to 255").arg(alpha));
  const bool wasTransparent = isTransparent32(handle);
  FIBITMAP* tc = imagekit::toTrueColor(handle);
  FIBITMAP* out = nullptr;
  if (tc) {
    // Clones even when the image is already 32 bits, because tc may be the handle itself, and the
    // handle must stay unchanged until the end.
    out = FreeImage_GetBPP(tc) == 32 ? FreeImage_Clone(tc) : FreeImage_ConvertTo32Bits(tc);
    if (tc != handle) FreeImage_Unload(tc);
  }
  if (!out) return fail(op, QStringLiteral("not enough memory"));
  FreeImage_CloneMetadata(out, handle);
  const BYTE r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  const unsigned w = FreeImage_GetWidth(out);
  const unsigned h = FreeImage_GetHeight(out);
  for (unsigned y = 0; y < h; ++y) {
    BYTE* p = FreeImage_GetScanLine(out, y);
    for (unsigned x = 0; x < w; ++x, p += 4) {
      if (p[FI_RGBA_RED] == r && p[FI_RGBA_GREEN] == g && p[FI_RGBA_BLUE] == b) {
        p[FI_RGBA_ALPHA] = static_cast<BYTE>(alpha);
      } else if (!wasTransparent) {
        p[FI_RGBA_ALPHA] = 255;
      }
    }
  }
  FreeImage_SetTransparent(out, TRUE);
  imagekit::replace(handle, out);
  return true;
}

// Pastes source with its top-left corner at (x, y), counted from the image's top. FreeImage stores
// rows bottom-up, hence the flipped scan-line indices. When the destination is already true
// colour, d is the handle and its pixels change in place.
bool Effect_OverlayPicture(ImageHandle& destination, ImageHandle source, int x, int y, int alpha) {
  imagekit::ensureStarted();
  const char* op = "Effect_OverlayPicture";
  if (!destination) return failNoImage(op);
  if (!source) return fail(op, QStringLiteral("no image to paste (the source handle is 0)"));
  if (!imagekit::ready(destination, op) || !imagekit::ready(source, op)) return false;
  if (alpha < 0 || alpha > 255) return fail(op, QStringLiteral("opacity %1 outside 0 to 255").arg(alpha));
  FIBITMAP* d = imagekit::toTrueColor(destination);
  if (!d) return fail(op, QStringLiteral("cannot convert the destination image"));
  FIBITMAP* s = imagekit::toTrueColor(source);
  if (!s) {
    if (d != destination) FreeImage_Unload(d);
    return fail(op, QStringLiteral("cannot convert the source image"));
  }
  const int dw = static_cast<int>(FreeImage_GetWidth(d)), dh = static_cast<int>(FreeImage_GetHeight(d));
  const int sw = static_cast<int>(FreeImage_GetWidth(s)), sh = static_cast<int>(FreeImage_GetHeight(s));
  const unsigned dstep = FreeImage_GetBPP(d) / 8, sstep = FreeImage_GetBPP(s) / 8;
  const bool sAlpha = isTransparent32(s);
  const bool dAlpha = isTransparent32(d);
  // The part of the source that falls inside the destination.
  const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  const int cols = std::min(sw, dw - x) - sx0;
  const int rows = std::min(sh, dh - y) - sy0;
  for (int r = 0; r < rows; ++r) {
    const int sy = sy0 + r, dy = y + sy;
    const BYTE* sp = FreeImage_GetScanLine(s, sh - 1 - sy) + size_t(sx0) * sstep;
    BYTE* dp = FreeImage_GetScanLine(d, dh - 1 - dy) + size_t(x + sx0) * dstep;
    for (int c = 0; c < cols; ++c, sp += sstep, dp += dstep) {
      // Source alpha scales the opacity: opacity 255 with source alpha 128 gives (32640 + 127) /
      // 255 = 128.
      const int a = sAlpha ? (alpha * sp[FI_RGBA_ALPHA] + 127) / 255 : alpha;
      if (a == 255) {
        dp[FI_RGBA_RED] = sp[FI_RGBA_RED];
        dp[FI_RGBA_GREEN] = sp[FI_RGBA_GREEN];
        dp[FI_RGBA_BLUE] = sp[FI_RGBA_BLUE];
      } else if (a > 0) {
        for (int k : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE}) {
          // Rounded blend: source 255 over destination 0 at a = 128 gives (32640 + 127) / 255 =
          // 128.
          dp[k] = static_cast<BYTE>((sp[k] * a + dp[k] * (255 - a) + 127) / 255);
        }
      }
      // A see-through destination gets alpha "over" its own: a = 128 on alpha 0 gives 128. At a =
      // 0 the alpha stays as it was.
      if (dAlpha) dp[FI_RGBA_ALPHA] = static_cast<BYTE>(a + (dp[FI_RGBA_ALPHA] * (255 - a) + 127) / 255);
    }
  }
  if (s != source) FreeImage_Unload(s);
  // The handle is replaced only when d is a converted copy; otherwise the handle was edited
  // directly.
  if (d != destination) imagekit::replace(destination, d);
  return true;
}

// Placement follows drawing one text into a box without clipping: left-aligned text
// starts at `left`, right-aligned text ends at `right`, centred text is centred between
// them; single-line text is centred between top and bottom (whichever is lower), hangs
// from `top` or stands on `bottom`; text of several lines hangs from `top`. A turned
// text turns about that reference point.
bool Effect_OverlayText(ImageHandle& handle, const QString& text, int top, int left,
                        int bottom, int right, int horizontalAlign, int verticalAlign,
                        bool singleLine, bool wordBreak, bool clipToRect,
                        const QString& fontName, double fontSize, bool bold, bool italic,
                        bool underline, bool strikeout, OleColor backColor,
                        OleColor textColor, int angle, int tabLength, double lineSpacing) {
  imagekit::ensureStarted();
  const char* op = "Effect_OverlayText";
  if (!handle) return failNoImage(op);
  if (!imagekit::ready(handle, op)) return false;
  if (horizontalAlign != textalign::Center && horizontalAlign != textalign::Left &&
      horizontalAlign != textalign::Right) {
    return fail(op, QStringLiteral("horizontal alignment %1 is not 0, 3 or 4").arg(horizontalAlign));
  }
  if (verticalAlign < 0 || verticalAlign > 2) {
    return fail(op, QStringLiteral("vertical alignment %1 is not 0, 1 or 2").arg(verticalAlign));
  }
  // Angles are in tenths of a degree, so 0 to 3600 covers one full turn; 3600 is treated like 0
  // further down.
  if (angle < 0 || angle > 3600) return fail(op, QStringLiteral("angle %1 outside 0 to 3600").arg(angle));
  // Written as !(fontSize > 0) so that NaN is refused too.
  if (!(fontSize > 0) || fontSize > 2000) return fail(op, QStringLiteral("font size %1 is not valid").arg(fontSize));
  if (tabLength < 0) return fail(op, QStringLiteral("tab length %1 is negative").arg(tabLength));
  if (!(lineSpacing > 0)) return fail(op, QStringLiteral("line spacing %1 is not above 0").arg(lineSpacing));

  const bool keepAlpha = isTransparent32(handle);
  QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail(op, QStringLiteral("the image cannot be converted"));

  ScreenInfo screenInfo;
  // Points become pixels at the screen's vertical dpi, or 96 if the screen cannot be read.
  // Rounding is half-to-even: 12 pt at 96 dpi gives 16 px.
  const int dpi = (Screen_Info(screenInfo) && screenInfo.dpiY > 0) ? screenInfo.dpiY : 96;
  QFont font(fontName);
  font.setPixelSize(std::max(1, static_cast<int>(num::roundHalfEven(fontSize * dpi / 72.0))));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeout);
  // Antialiasing is off in both the font and the painter, so drawn text uses only the text colour,
  // with no blended edge pixels.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF fm(font);
  // The tab length is counted in average character widths.
  const qreal tabPx = tabLength * fm.averageCharWidth();

  QString t = text;
  // CRLF becomes one break before lone CRs are handled, so it does not count twice. Single-line
  // text turns every break into a space; other text treats a lone CR as a break.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (singleLine) {
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
  } else {
    t.replace(u'\r', u'\n');
  }
  const bool turned = angle != 0 && angle != 3600;
  const QStringList lines = t.split(u'\n');
  const qreal lineHeight = fm.height();
  // Only turned text uses lineSpacing: a line height of 20 px with lineSpacing 2 steps 10 px per
  // line. Unturned text steps by the font's own line spacing.
  const qreal advance = turned ? lineHeight / lineSpacing : fm.lineSpacing();
  const int flagsBase = Qt::TextExpandTabs | (singleLine ? Qt::TextSingleLine : 0);
  qreal tw = 0, th = 0;
  const qreal wrapWidth = std::max<qreal>(1, std::abs(right - left));
  // Word wrap applies only to unturned text of several lines, and wraps at the box width (at least
  // 1 px).
  const bool wrap = wordBreak && !singleLine && !turned;
  if (wrap) {
    const QRectF r = fm.boundingRect(QRectF(0, 0, wrapWidth, 1e6), flagsBase | Qt::TextWordWrap, t, int(tabPx));
    tw = r.width();
    th = r.height();
  } else {
    for (const QString& l : lines) tw = std::max(tw, fm.size(flagsBase | Qt::TextSingleLine, l, int(tabPx)).width());
    // Unwrapped height is one full line plus one advance per further line; 3 lines of height 20
    // with advance 22 give 64.
    th = lineHeight + (lines.size() - 1) * advance;
  }

  // Reference point and the text box relative to it.
  qreal ax = 0, bx = 0;
  // Horizontal example: left 10, right 110 and a 40 px wide centred text give ax = 60 and bx =
  // -20, so the box spans 40..80.
  switch (horizontalAlign) {
    case textalign::Left: ax = left; bx = 0; break;
    case textalign::Right: ax = right; bx = -tw; break;
    default: ax = (left + right) / 2.0; bx = -tw / 2; break;
  }
  // Text of several lines always hangs from top, whatever the vertical alignment.
  qreal ay = top, by = 0;
  if (singleLine) {
    switch (verticalAlign) {
      case textalign::Top: ay = top; by = 0; break;
      case textalign::Bottom: ay = bottom; by = -th; break;
      default: ay = (top + bottom) / 2.0; by = -th / 2; break;
    }
  }
  const Qt::Alignment lineAlign = horizontalAlign == textalign::Left    ? Qt::AlignLeft
                                  : horizontalAlign == textalign::Right ? Qt::AlignRight
                                                                        : Qt::AlignHCenter;

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  // Normalised, so a box given with swapped corners still clips.
  if (clipToRect) p.setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
  p.translate(ax, ay);
  // QPainter turns clockwise for positive angles on a y-down surface. The minus sign makes the
  // text turn anticlockwise by angle / 10 degrees about the reference point.
  if (turned) p.rotate(-angle / 10.0);
  const QRectF box(bx, by, tw, th);
  // A back colour of -1 means no background fill.
  if (backColor != -1) p.fillRect(box, toQColor(backColor));
  p.setFont(font);
  p.setPen(toQColor(textColor));
  QTextOption option(lineAlign | Qt::AlignTop);
  option.setTabStopDistance(tabPx > 0 ? tabPx : fm.averageCharWidth());
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  // Wrapped text and a single unturned line are drawn in one call. All other text is drawn line by
  // line, each line `advance` below the last, so the spacing rule above holds.
  if (wrap || (!turned && lines.size() == 1)) {
    p.drawText(box, t, option);
  } else {
    for (int i = 0; i < lines.size(); ++i) {
      p.drawText(QRectF(bx, by + i * advance, tw, lineHeight), lines[i], option);
    }
  }
  p.end();

  // The image rebuilt from the QImage lacks metadata and resolution, so both are copied from the
  // original. keepAlpha decides whether alpha is kept.
  FIBITMAP* out = imagekit::fromQImage(img, keepAlpha);
  if (!out) return fail(op, QStringLiteral("not enough memory"));
  FreeImage_CloneMetadata(out, handle);
  FreeImage_SetDotsPerMeterX(out, FreeImage_GetDotsPerMeterX(handle));
  FreeImage_SetDotsPerMeterY(out, FreeImage_GetDotsPerMeterY(handle));
  imagekit::replace(handle, out);
  return true;
}

// ---- tone and filters ----

namespace {

// Runs `work` on a 24- or 32-bit form of the handle's image and gives the handle the
// result only when `work` succeeded (it returns the new image, or the one it was given
// when it changed it in place; nullptr for a failure).
template <class Work>
bool onTrueColor(const char* op, ImageHandle& handle, Work work) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage(op);
  if (!imagekit::ready(handle, op)) return false;
  FIBITMAP* tc = imagekit::toTrueColor(handle);
  if (!tc) return fail(op, QStringLiteral("cannot convert this image to 24 bits"));
  // `work` may edit tc in place and return it, return a new image, or return nullptr. The
  // converted copy is freed on failure, and on success only when it is not the result.
  FIBITMAP* out = work(tc);
  if (!out) {
    if (tc != handle) FreeImage_Unload(tc);
    return fail(op, QStringLiteral("not enough memory"));
  }
  if (out != tc && tc != handle) FreeImage_Unload(tc);
  // If out is the handle, the change was made in place and nothing needs replacing.
  if (out != handle) {
    FreeImage_CloneMetadata(out, handle);
    FreeImage_SetDotsPerMeterX(out, FreeImage_GetDotsPerMeterX(handle));
    FreeImage_SetDotsPerMeterY(out, FreeImage_GetDotsPerMeterY(handle));
    if (isTransparent32(handle) && FreeImage_GetBPP(out) == 32) FreeImage_SetTransparent(out, TRUE);
    imagekit::replace(handle, out);
  }
  return true;
}

inline BYTE clampByte(int v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Rounded division that also rounds negative sums to the nearest (halves upwards).
inline int divRound(int sum, int divisor) {
  // C++ division truncates toward zero, hence the separate negative branch. Examples: divRound(-5,
  // 4) gives -1, and divRound(-6, 4) gives -1, the half rounding upwards.
  const int v = sum + divisor / 2;
  return v >= 0 ? v / divisor : -((-v + divisor - 1) / divisor);
}

// Grey level of a pixel: the usual luma weights, in whole numbers.
inline BYTE luma(const BYTE* p) {
  // The weights add up to 256, so white stays (255 * 256 + 128) >> 8 = 255.
  return static_cast<BYTE>((77 * p[FI_RGBA_RED] + 150 * p[FI_RGBA_GREEN] + 29 * p[FI_RGBA_BLUE] + 128) >> 8);
}

void toGrey(FIBITMAP* dib) {
  const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
  const unsigned step = FreeImage_GetBPP(dib) / 8;
  for (unsigned y = 0; y < h; ++y) {
    BYTE* p = FreeImage_GetScanLine(dib, y);
    // Writes the grey level into all three colour channels; alpha is untouched.
    for (unsigned x = 0; x < w; ++x, p += step) p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = luma(p);
  }
}

// A 3 x 3 kernel (row by row) over the colour channels of src into dst (same size and
// depth): offset + sum / divisor, rounded and held to 0..255; the edges are repeated.
void convolve3(FIBITMAP* src, FIBITMAP* dst, const int (&k)[9], int divisor, int offset) {
  const int w = static_cast<int>(FreeImage_GetWidth(src)), h = static_cast<int>(FreeImage_GetHeight(src));
  const int step = static_cast<int>(FreeImage_GetBPP(src)) / 8;
  // Adding offset * divisor before the division applies the offset after it.
  const int base = offset * divisor;
  for (int y = 0; y < h; ++y) {
    const BYTE* rows[3] = {FreeImage_GetScanLine(src, std::max(y - 1, 0)), FreeImage_GetScanLine(src, y),
                           FreeImage_GetScanLine(src, std::min(y + 1, h - 1))};
    BYTE* out = FreeImage_GetScanLine(dst, y);
    auto pixelAt = [&](int x, int xl, int xr) {
      const int o[3] = {xl * step, x * step, xr * step};
      for (int c = 0; c < 3; ++c) {
        int sum = base;
        for (int r = 0; r < 3; ++r)
          for (int i = 0; i < 3; ++i) sum += k[r * 3 + i] * rows[r][o[i] + c];
        out[x * step + c] = clampByte(divisor == 1 ? sum : divRound(sum, divisor));
      }
    };
    // The first and last columns repeat their edge pixel. A one-pixel-wide row is written by this
    // call alone, since min(1, 0) is 0.
    pixelAt(0, 0, std::min(1, w - 1));
    for (int x = 1; x < w - 1; ++x) pixelAt(x, x - 1, x + 1);
    if (w > 1) pixelAt(w - 1, w - 2, w - 1);
  }
}

// A separable smoothing kernel of odd length (taps summing to a power of two, 2^shift),
// across and then down; the edges are repeated.
void smooth(FIBITMAP* src, FIBITMAP* dst, const std::vector<int>& taps, int shift) {
  const int w = static_cast<int>(FreeImage_GetWidth(src)), h = static_cast<int>(FreeImage_GetHeight(src));
  const int step = static_cast<int>(FreeImage_GetBPP(src)) / 8;
  const int r = static_cast<int>(taps.size()) / 2;
  const int ring = 2 * r + 1;
  // Rows smoothed across, kept for the rows around the one being written.
  std::vector<std::vector<uint16_t>> across(static_cast<size_t>(ring), std::vector<uint16_t>(size_t(w) * 3));
  auto smoothRow = [&](int sy) {
    const BYTE* in = FreeImage_GetScanLine(src, sy);
    uint16_t* o = across[static_cast<size_t>(sy % ring)].data();
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += taps[size_t(i + r)] * in[std::clamp(x + i, 0, w - 1) * step + c];
        o[x * 3 + c] = static_cast<uint16_t>(sum);
      }
    }
  };
  int ready = -1;
  // Both passes multiply by 2^shift, so the result is divided by 2^(2 * shift) with half of that
  // added first: shift 2 divides by 16 and adds 8.
  const int round = 1 << (2 * shift - 1);
  for (int y = 0; y < h; ++y) {
    while (ready < std::min(h - 1, y + r)) smoothRow(++ready);
    BYTE* out = FreeImage_GetScanLine(dst, y);
    // Room for at most 16 taps; the blurs here use 3 and 5.
    const uint16_t* rows[16];
    // Clamped row numbers repeat the top and bottom rows. Each one is at most `ready`, so it has
    // already been smoothed.
    for (int i = -r; i <= r; ++i) rows[i + r] = across[static_cast<size_t>(std::clamp(y + i, 0, h - 1) % ring)].data();
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = round;
        for (int i = 0; i < ring; ++i) sum += taps[size_t(i)] * rows[i][x * 3 + c];
        out[x * step + c] = clampByte(sum >> (2 * shift));
      }
    }
  }
}

// The relief: left column lit, right column shaded (shadow to the left), or mirrored.
bool relief(const char* op, ImageHandle& handle, bool stronger, bool grey, bool shadowLeft) {
  return onTrueColor(op, handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    FIBITMAP* src = tc;
    if (grey) {
      src = FreeImage_Clone(tc);
      if (!src) return nullptr;
      toGrey(src);
    }
    FIBITMAP* out = FreeImage_Clone(tc);
    if (out) {
      const int s = shadowLeft ? 1 : -1;
      // A horizontal-difference kernel whose sign sets the shadow side. The divisor is 4 for the
      // stronger relief and 8 otherwise.
      const int k[9] = {s, 0, -s, 2 * s, 0, -2 * s, s, 0, -s};
      // The offset of 128 makes flat areas, where the kernel sums to 0, mid grey.
      convolve3(src, out, k, stronger ? 4 : 8, 128);
    }
    if (src != tc) FreeImage_Unload(src);
    return out;
  });
}

}  // namespace

namespace imagekit {

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The byte permutes of AVX-512 VBMI look 64 bytes up in a 256-entry table at once: the
// whole table in four registers, bit 7 choosing the half. Returns the bytes done (a
// multiple of 64); in 32 bits (keepAlpha) every fourth byte keeps its value.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t lookUpWide(BYTE* p, size_t n, const BYTE* lut,
                                                                          bool keepAlpha) {
  const __m512i t0 = _mm512_loadu_si512(lut), t1 = _mm512_loadu_si512(lut + 64);
  const __m512i t2 = _mm512_loadu_si512(lut + 128), t3 = _mm512_loadu_si512(lut + 192);
  // Each 0x8 nibble sets mask bit 3, 7, 11 and so on: byte 3 of every 4, which is alpha in 32-bit
  // pixels.
  const __mmask64 alpha = keepAlpha ? __mmask64(0x8888888888888888ull) : __mmask64(0);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i x = _mm512_loadu_si512(p + i);
    // The permute uses the low 7 bits of each byte to pick from two 64-byte tables: t0/t1 hold
    // entries 0..127 and t2/t3 hold 128..255.
    const __m512i low = _mm512_permutex2var_epi8(t0, x, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, x, t3);
    // The sign bit, bit 7 of each byte, chooses the upper-half result.
    const __m512i looked = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
    _mm512_storeu_si512(p + i, _mm512_mask_blend_epi8(alpha, looked, x));
  }
  return i;
}
bool wideLookUp() {
  // Checked once and kept in a static.
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}
#else
size_t lookUpWide(BYTE*, size_t, const BYTE*, bool) { return 0; }
bool wideLookUp() { return false; }
#endif

}  // namespace

// Changes the pixels in place. It returns false and leaves the image alone for a null image, a
// gamma not above 0 (NaN included), a non-bitmap type, no pixels, or a depth other than 24 or 32.
bool adjustGamma(FIBITMAP* dib, double gamma, int threads, bool wide) {
  if (!dib || !(gamma > 0) || FreeImage_GetImageType(dib) != FIT_BITMAP || !FreeImage_HasPixels(dib)) return false;
  const unsigned bpp = FreeImage_GetBPP(dib);
  if (bpp != 24 && bpp != 32) return false;
  // FreeImage's own table, to the last rounding.
  BYTE lut[256];
  const double exponent = 1 / gamma;
  // This works out to 255 * (i / 255)^(1 / gamma). With gamma 2, entry 64 becomes 255 * 0.501 =
  // 127.75, which rounds to 128.
  const double v = 255.0 * std::pow(255.0, -exponent);
  for (int i = 0; i < 256; ++i) {
    const double color = std::min(std::pow(double(i), exponent) * v, 255.0);
    lut[i] = static_cast<BYTE>(std::floor(color + 0.5));
  }
  wide = wide && wideLookUp();
  // Without the wide look-up, two bytes at a time (half the loads of one a byte): a
  // table for two colour bytes, and in 32 bits one for red beside alpha, which it keeps.
  std::vector<uint16_t> pair(wide ? 0 : 65536), redAlpha(!wide && bpp == 32 ? 65536 : 0);
  for (unsigned i = 0; i < pair.size(); ++i) pair[i] = static_cast<uint16_t>(lut[i & 0xFF] | (lut[i >> 8] << 8));
  for (unsigned i = 0; i < redAlpha.size(); ++i) redAlpha[i] = static_cast<uint16_t>(lut[i & 0xFF] | (i & 0xFF00));
  static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2 && FI_RGBA_ALPHA == 3,
                "pixels stored blue, green, red, alpha");
  const size_t line = size_t(FreeImage_GetWidth(dib)) * (bpp / 8);
  const int height = static_cast<int>(FreeImage_GetHeight(dib));
  const uint16_t* colours = pair.data();
  // In 32 bits, bytes 2-3 of each four are red and alpha and take redAlpha. In 24 bits every byte
  // is colour, so the pair table serves all eight bytes even though pixels do not line up with
  // them.
  const uint16_t* high = bpp == 32 ? redAlpha.data() : colours;  // the upper half of each 4 bytes
  // A thread is worth starting for megabytes of work only: the wide look-up goes at the
  // memory's pace (a 12 MP photo is a thread's work), the portable one at a fifth of it.
  const int fewest = static_cast<int>(std::max<size_t>(16, (size_t(wide ? 32 : 4) << 20) / std::max<size_t>(line, 1)));
  return parallelRows(height, threads, [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      BYTE* p = FreeImage_GetScanLine(dib, y);
      // The wide look-up does whole 64-byte blocks; the loops below finish the rest.
      size_t i = wide ? lookUpWide(p, line, lut, bpp == 32) : 0;
      for (; !wide && i + 8 <= line; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w = uint64_t(colours[w & 0xFFFF]) | uint64_t(high[(w >> 16) & 0xFFFF]) << 16 |
            uint64_t(colours[(w >> 32) & 0xFFFF]) << 32 | uint64_t(high[w >> 48]) << 48;
        std::memcpy(p + i, &w, 8);
      }
      // The end of a row, a byte at a time (in 32 bits, alpha left alone).
      for (; i < line; ++i)
        if (bpp == 24 || (i & 3) != 3) p[i] = lut[p[i]];
    }
  }, fewest);
}

}  // namespace imagekit

namespace {

bool validPercent(double v) { return v >= -100.0 && v <= 100.0; }

}  // namespace

bool Effect_Brightness(ImageHandle& handle, int percent) {
  // Checked before ensureStarted, which runs on this path only so that fail has FreeImage started.
  if (!validPercent(percent)) {
    imagekit::ensureStarted();
    return fail("Effect_Brightness", QStringLiteral("change %1 outside -100 to 100").arg(percent));
  }
  return onTrueColor("Effect_Brightness", handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    return FreeImage_AdjustBrightness(tc, percent) ? tc : nullptr;
  });
}

bool Effect_Contrast(ImageHandle& handle, int percent) {
  if (!validPercent(percent)) {
    imagekit::ensureStarted();
    return fail("Effect_Contrast", QStringLiteral("change %1 outside -100 to 100").arg(percent));
  }
  return onTrueColor("Effect_Contrast", handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    return FreeImage_AdjustContrast(tc, percent) ? tc : nullptr;
  });
}

bool Effect_Gamma(ImageHandle& handle, double gamma) {
  // Refuses NaN and infinity as well as values not above 0.
  if (!(gamma > 0) || !std::isfinite(gamma)) {
    imagekit::ensureStarted();
    return fail("Effect_Gamma", QStringLiteral("gamma %1 is not above 0").arg(gamma));
  }
  return onTrueColor("Effect_Gamma", handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    return imagekit::adjustGamma(tc, gamma) ? tc : nullptr;
  });
}

bool Effect_Grayscale(ImageHandle& handle) {
  return onTrueColor("Effect_Grayscale", handle, [](FIBITMAP* tc) -> FIBITMAP* {
    toGrey(tc);
    return tc;
  });
}

bool Effect_Sharpen(ImageHandle& handle, bool stronger) {
  return onTrueColor("Effect_Sharpen", handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    FIBITMAP* out = FreeImage_Clone(tc);
    if (!out) return nullptr;
    // Both kernels add up to 1, so flat areas keep their value: 5 - 4 and 9 - 8.
    static const int normal[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    static const int strong[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    convolve3(tc, out, stronger ? strong : normal, 1, 0);
    return out;
  });
}

bool Effect_Blur(ImageHandle& handle, bool stronger) {
  return onTrueColor("Effect_Blur", handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    FIBITMAP* out = FreeImage_Clone(tc);
    if (!out) return nullptr;
    if (stronger)
      smooth(tc, out, {1, 4, 6, 4, 1}, 4);
    else
      smooth(tc, out, {1, 2, 1}, 2);
    return out;
  });
}

bool Effect_Emboss(ImageHandle& handle, bool stronger, bool grey) {
  return relief("Effect_Emboss", handle, stronger, grey, true);
}

bool Effect_Etch(ImageHandle& handle, bool stronger, bool grey) {
  return relief("Effect_Etch", handle, stronger, grey, false);
}

bool Effect_RGB_Filter(ImageHandle& handle, float red, float green, float blue) {
  const char* op = "Effect_RGB_Filter";
  if (!validPercent(red) || !validPercent(green) || !validPercent(blue)) {
    imagekit::ensureStarted();
    return fail(op, QStringLiteral("changes %1, %2, %3 not all within -100 to 100").arg(red).arg(green).arg(blue));
  }
  return onTrueColor(op, handle, [&](FIBITMAP* tc) -> FIBITMAP* {
    // One table a channel, applied in one pass: nothing can fail half-way.
    BYTE lut[3][256];
    // Index 0 is blue, matching the byte order checked by the static_assert above.
    const float changes[3] = {blue, green, red};  // FI_RGBA_BLUE, _GREEN, _RED order
    for (int c = 0; c < 3; ++c) {
      // A change of +50 scales by 1.5, so 200 becomes 300 and is held at 255; -100 makes the whole
      // channel 0.
      const double scale = (100.0 + changes[c]) / 100.0;
      for (int i = 0; i < 256; ++i) lut[c][i] = clampByte(static_cast<int>(std::floor(i * scale + 0.5)));
    }
    const unsigned w = FreeImage_GetWidth(tc), h = FreeImage_GetHeight(tc);
    const unsigned step = FreeImage_GetBPP(tc) / 8;
    for (unsigned y = 0; y < h; ++y) {
      BYTE* p = FreeImage_GetScanLine(tc, y);
      for (unsigned x = 0; x < w; ++x, p += step) {
        p[FI_RGBA_BLUE] = lut[0][p[FI_RGBA_BLUE]];
        p[FI_RGBA_GREEN] = lut[1][p[FI_RGBA_GREEN]];
        p[FI_RGBA_RED] = lut[2][p[FI_RGBA_RED]];
      }
    }
    return tc;
  });
}
