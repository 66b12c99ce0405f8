// Effects: each works on the handle's image and replaces it only on success.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"
#include "platform/imagekit/Resample.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace {

QColor toQColor(OleColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool isTransparent32(FIBITMAP* dib) {
  return FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) == 32 &&
         FreeImage_IsTransparent(dib);
}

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
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Our resampler gives FreeImage's results on every core; FreeImage keeps the rarer kinds.
  FIBITMAP* out = imagekit::resample(handle, width, height, filterFor(method));
  if (!out) out = FreeImage_Rescale(handle, width, height, filterFor(method));
  if (!out) return fail("Effect_Resize", QStringLiteral("cannot resample to %1 x %2").arg(width).arg(height));
  if (isTransparent32(handle) && FreeImage_GetBPP(out) == 32) FreeImage_SetTransparent(out, TRUE);
  imagekit::replace(handle, out);
  return true;
}

bool Effect_Zoom(ImageHandle& handle, int left, int top, int right, int bottom) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Effect_Zoom");
  const int w = static_cast<int>(FreeImage_GetWidth(handle));
  const int h = static_cast<int>(FreeImage_GetHeight(handle));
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
  if (angle % 90 != 0) return fail("Effect_Rotate90", QStringLiteral("%1 degrees is not a quarter turn").arg(angle));
  const int a = ((angle % 360) + 360) % 360;
  if (a == 0) return true;
  const bool transparent = isTransparent32(handle);
  FIBITMAP* out = FreeImage_Rotate(handle, a, nullptr);
  if (!out) {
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
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(handle);
  const unsigned bpp = FreeImage_GetBPP(handle);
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
  if (type == FIT_BITMAP && bpp <= 8 && FreeImage_GetColorType(handle) == FIC_PALETTE) {
    RGBQUAD* pal = FreeImage_GetPalette(handle);
    for (unsigned i = 0; i < FreeImage_GetColorsUsed(handle); ++i) {
      pal[i].rgbRed = 255 - pal[i].rgbRed;
      pal[i].rgbGreen = 255 - pal[i].rgbGreen;
      pal[i].rgbBlue = 255 - pal[i].rgbBlue;
    }
    return true;
  }
  if (FreeImage_Invert(handle)) return true;
  FIBITMAP* tc = imagekit::toTrueColor(handle);
  if (!tc) return fail("Effect_Invert", QStringLiteral("cannot invert this image"));
  if (tc == handle) return fail("Effect_Invert", QStringLiteral("cannot invert this image"));
  imagekit::replace(handle, tc);
  return Effect_Invert(handle);
}

bool Effect_SetTransparentColor(ImageHandle& handle, OleColor color, int alpha, int flags) {
  imagekit::ensureStarted();
  const char* op = "Effect_SetTransparentColor";
  if (!handle) return failNoImage(op);
  if (flags != 0) return fail(op, QStringLiteral("unknown flags %1").arg(flags));
  if (alpha < 0 || alpha > 255) return fail(op, QStringLiteral("see-through level %1 outside 0 to 255").arg(alpha));
  const bool wasTransparent = isTransparent32(handle);
  FIBITMAP* tc = imagekit::toTrueColor(handle);
  FIBITMAP* out = nullptr;
  if (tc) {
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

bool Effect_OverlayPicture(ImageHandle& destination, ImageHandle source, int x, int y, int alpha) {
  imagekit::ensureStarted();
  const char* op = "Effect_OverlayPicture";
  if (!destination) return failNoImage(op);
  if (!source) return fail(op, QStringLiteral("no image to paste (the source handle is 0)"));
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
      const int a = sAlpha ? (alpha * sp[FI_RGBA_ALPHA] + 127) / 255 : alpha;
      if (a == 255) {
        dp[FI_RGBA_RED] = sp[FI_RGBA_RED];
        dp[FI_RGBA_GREEN] = sp[FI_RGBA_GREEN];
        dp[FI_RGBA_BLUE] = sp[FI_RGBA_BLUE];
      } else if (a > 0) {
        for (int k : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE}) {
          dp[k] = static_cast<BYTE>((sp[k] * a + dp[k] * (255 - a) + 127) / 255);
        }
      }
      if (dAlpha) dp[FI_RGBA_ALPHA] = static_cast<BYTE>(a + (dp[FI_RGBA_ALPHA] * (255 - a) + 127) / 255);
    }
  }
  if (s != source) FreeImage_Unload(s);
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
  if (horizontalAlign != textalign::Center && horizontalAlign != textalign::Left &&
      horizontalAlign != textalign::Right) {
    return fail(op, QStringLiteral("horizontal alignment %1 is not 0, 3 or 4").arg(horizontalAlign));
  }
  if (verticalAlign < 0 || verticalAlign > 2) {
    return fail(op, QStringLiteral("vertical alignment %1 is not 0, 1 or 2").arg(verticalAlign));
  }
  if (angle < 0 || angle > 3600) return fail(op, QStringLiteral("angle %1 outside 0 to 3600").arg(angle));
  if (!(fontSize > 0) || fontSize > 2000) return fail(op, QStringLiteral("font size %1 is not valid").arg(fontSize));
  if (tabLength < 0) return fail(op, QStringLiteral("tab length %1 is negative").arg(tabLength));
  if (!(lineSpacing > 0)) return fail(op, QStringLiteral("line spacing %1 is not above 0").arg(lineSpacing));

  const bool keepAlpha = isTransparent32(handle);
  QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail(op, QStringLiteral("the image cannot be converted"));

  ScreenInfo screenInfo;
  const int dpi = (Screen_Info(screenInfo) && screenInfo.dpiY > 0) ? screenInfo.dpiY : 96;
  QFont font(fontName);
  font.setPixelSize(std::max(1, static_cast<int>(num::roundHalfEven(fontSize * dpi / 72.0))));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeout);
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF fm(font);
  const qreal tabPx = tabLength * fm.averageCharWidth();

  QString t = text;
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
  const qreal advance = turned ? lineHeight / lineSpacing : fm.lineSpacing();
  const int flagsBase = Qt::TextExpandTabs | (singleLine ? Qt::TextSingleLine : 0);
  qreal tw = 0, th = 0;
  const qreal wrapWidth = std::max<qreal>(1, std::abs(right - left));
  const bool wrap = wordBreak && !singleLine && !turned;
  if (wrap) {
    const QRectF r = fm.boundingRect(QRectF(0, 0, wrapWidth, 1e6), flagsBase | Qt::TextWordWrap, t, int(tabPx));
    tw = r.width();
    th = r.height();
  } else {
    for (const QString& l : lines) tw = std::max(tw, fm.size(flagsBase | Qt::TextSingleLine, l, int(tabPx)).width());
    th = lineHeight + (lines.size() - 1) * advance;
  }

  // Reference point and the text box relative to it.
  qreal ax = 0, bx = 0;
  switch (horizontalAlign) {
    case textalign::Left: ax = left; bx = 0; break;
    case textalign::Right: ax = right; bx = -tw; break;
    default: ax = (left + right) / 2.0; bx = -tw / 2; break;
  }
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
  if (clipToRect) p.setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
  p.translate(ax, ay);
  if (turned) p.rotate(-angle / 10.0);
  const QRectF box(bx, by, tw, th);
  if (backColor != -1) p.fillRect(box, toQColor(backColor));
  p.setFont(font);
  p.setPen(toQColor(textColor));
  QTextOption option(lineAlign | Qt::AlignTop);
  option.setTabStopDistance(tabPx > 0 ? tabPx : fm.averageCharWidth());
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  if (wrap || (!turned && lines.size() == 1)) {
    p.drawText(box, t, option);
  } else {
    for (int i = 0; i < lines.size(); ++i) {
      p.drawText(QRectF(bx, by + i * advance, tw, lineHeight), lines[i], option);
    }
  }
  p.end();

  FIBITMAP* out = imagekit::fromQImage(img, keepAlpha);
  if (!out) return fail(op, QStringLiteral("not enough memory"));
  FreeImage_CloneMetadata(out, handle);
  FreeImage_SetDotsPerMeterX(out, FreeImage_GetDotsPerMeterX(handle));
  FreeImage_SetDotsPerMeterY(out, FreeImage_GetDotsPerMeterY(handle));
  imagekit::replace(handle, out);
  return true;
}
