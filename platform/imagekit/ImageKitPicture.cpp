// Pictures (QImage) from and to images, drawing into pictures, pixels, the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"
#include "platform/imagekit/ParallelRows.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace {

// OleColor keeps red in the low byte, green in the next and blue in the third (0x00BBGGRR);
// 0x0000FF is pure red, and the top byte is ignored.
QColor toQColor(OleColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A 32-bit picture. A large one gets memory of its own in huge pages: first touching
// tens of megabytes page by page costs more than the whole conversion.
QImage newPicture(int w, int h, QImage::Format format) {
#ifdef __linux__
  // Linux only, from 8 MiB of pixels: 2048 x 1024 x 4 = 8,388,608 bytes just qualifies. Rows are
  // w*4 bytes, which fits the 32-bit formats this is used for.
  const qsizetype bytesPerLine = qsizetype(w) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(h);
  if (bytes >= (size_t(8) << 20)) {
    struct Block { void* at; size_t size; };
    const size_t huge = size_t(2) << 20;
    // Rounds up to whole 2 MiB pages, which works because huge is a power of two: 9 MiB becomes 10
    // MiB.
    const size_t size = (bytes + huge - 1) & ~(huge - 1);
    void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED) {
      // MADV_HUGEPAGE is only advice; its result is not checked, and the mapping works either way.
      madvise(at, size, MADV_HUGEPAGE);
      auto* block = new Block{at, size};
      // The QImage uses the mapped memory in place. The cleanup function unmaps it and deletes the
      // Block record once Qt releases the pixel data.
      QImage img(static_cast<uchar*>(at), w, h, bytesPerLine, format,
                 [](void* info) {
                   auto* b = static_cast<Block*>(info);
                   munmap(b->at, b->size);
                   delete b;
                 },
                 block);
      // On a null image, the block is released here and the ordinary allocation below is tried.
      if (!img.isNull()) return img;
      munmap(at, size);
      delete block;
    }
  }
#endif
  // This can also give a null image; every caller tests isNull.
  return QImage(w, h, format);
}

// Copies the rows of a palette image (1, 4 or 8 bits) through its palette.
QImage paletteToQImage(FIBITMAP* dib) {
  const int w = static_cast<int>(FreeImage_GetWidth(dib));
  const int h = static_cast<int>(FreeImage_GetHeight(dib));
  const unsigned bpp = FreeImage_GetBPP(dib);
  const RGBQUAD* pal = FreeImage_GetPalette(dib);
  const unsigned entries = FreeImage_GetColorsUsed(dib);
  // With no palette or a zero colour count, the result is a null picture.
  if (!pal || entries == 0) return {};
  const bool transparent = FreeImage_IsTransparent(dib);
  const BYTE* table = FreeImage_GetTransparencyTable(dib);
  const unsigned tableCount = FreeImage_GetTransparencyCount(dib);
  // A full 256-entry table lets any byte index it. Entries past the palette's count are opaque
  // black, so a stray index reads as black.
  QRgb lut[256];
  for (unsigned i = 0; i < 256; ++i) {
    if (i < entries) {
      // Alpha comes from the transparency table only when the image is flagged transparent and the
      // index lies inside the table; every other entry is opaque.
      const int a = (transparent && table && i < tableCount) ? table[i] : 255;
      lut[i] = qRgba(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue, a);
    } else {
      lut[i] = qRgba(0, 0, 0, 255);
    }
  }
  QImage img = newPicture(w, h, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.isNull()) return {};
  for (int y = 0; y < h; ++y) {
    const BYTE* src = FreeImage_GetScanLine(dib, h - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
    if (bpp == 8) {
      for (int x = 0; x < w; ++x) dst[x] = lut[src[x]];
    } else if (bpp == 4) {
      // Two pixels per byte, high nibble first: x=0 is src[0]>>4, and x=1 is src[0]&0x0F.
      for (int x = 0; x < w; ++x) dst[x] = lut[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
    } else {
      // Most significant bit first: x=10 reads byte 1, bit 7-2=5.
      for (int x = 0; x < w; ++x) dst[x] = lut[(src[x >> 3] >> (7 - (x & 7))) & 1];
    }
  }
  return img;
}

}  // namespace

namespace imagekit {

QImage toQImage(FIBITMAP* dib) {
  if (!dib) return {};
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  const unsigned bpp = FreeImage_GetBPP(dib);
  const int w = static_cast<int>(FreeImage_GetWidth(dib));
  const int h = static_cast<int>(FreeImage_GetHeight(dib));
  // 24 and 32-bit bitmaps and palette bitmaps are copied directly; anything else goes through a
  // true-colour copy and back through this function.
  if (type == FIT_BITMAP && bpp == 24) {
    QImage img = newPicture(w, h, QImage::Format_RGB32);
    if (img.isNull()) return {};
    for (int y = 0; y < h; ++y) {
      const BYTE* src = FreeImage_GetScanLine(dib, h - 1 - y);
      auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x, src += 3) {
        // Bytes at the FI_RGBA_* offsets are packed into 0xAARRGGBB, with alpha fixed at 255.
        dst[x] = 0xFF000000u | (unsigned(src[FI_RGBA_RED]) << 16) |
                 (unsigned(src[FI_RGBA_GREEN]) << 8) | src[FI_RGBA_BLUE];
      }
    }
    return img;
  }
  if (type == FIT_BITMAP && bpp == 32) {
    const bool transparent = FreeImage_IsTransparent(dib);
    QImage img = newPicture(w, h, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) return {};
    for (int y = 0; y < h; ++y) {
      const BYTE* src = FreeImage_GetScanLine(dib, h - 1 - y);
      auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x, src += 4) {
        // A 32-bit image not flagged transparent has its fourth byte ignored and reads as opaque.
        const unsigned a = transparent ? src[FI_RGBA_ALPHA] : 255u;
        dst[x] = (a << 24) | (unsigned(src[FI_RGBA_RED]) << 16) |
                 (unsigned(src[FI_RGBA_GREEN]) << 8) | src[FI_RGBA_BLUE];
      }
    }
    return img;
  }
  // A palette depth with no palette falls through to the true-colour conversion below.
  if (type == FIT_BITMAP && (bpp == 1 || bpp == 4 || bpp == 8) && FreeImage_GetPalette(dib)) {
    return paletteToQImage(dib);
  }
  FIBITMAP* tc = toTrueColor(dib);
  if (!tc) return {};
  QImage img = toQImage(tc);
  // The converted copy is freed unless toTrueColor returned dib itself.
  if (tc != dib) FreeImage_Unload(tc);
  return img;
}

}  // namespace imagekit

bool Convert_ImageToPicture(ImageHandle handle, QImage& picture) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Convert_ImageToPicture");
  if (!imagekit::ready(handle, "Convert_ImageToPicture")) return false;
  QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail("Convert_ImageToPicture", QStringLiteral("the image cannot be converted (not enough memory?)"));
  // The picture is assigned only on success.
  picture = std::move(img);
  return true;
}

bool Convert_ImageToPreview(ImageHandle handle, int factor, QImage& picture) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Convert_ImageToPreview");
  if (!imagekit::ready(handle, "Convert_ImageToPreview")) return false;
  if (factor < 1) return fail("Convert_ImageToPreview", QStringLiteral("factor %1").arg(factor));
  const unsigned bpp = FreeImage_GetBPP(handle);
  // Only 24 and 32-bit bitmaps are averaged here. Factor 1 and every other type go through the
  // full picture, and factors above 1 are then scaled down smoothly by Qt.
  const bool direct = FreeImage_GetImageType(handle) == FIT_BITMAP && (bpp == 24 || bpp == 32);
  if (factor == 1 || !direct) {
    QImage full;
    if (!Convert_ImageToPicture(handle, full)) return false;
    picture = factor == 1 ? std::move(full)
                          : full.scaled(std::max(1, full.width() / factor), std::max(1, full.height() / factor),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
  }
  const int w = static_cast<int>(FreeImage_GetWidth(handle));
  const int h = static_cast<int>(FreeImage_GetHeight(handle));
  // Sizes are divided and truncated, with a minimum of 1: 10 x 3 with factor 4 gives 2 x 1. Source
  // rows and columns past ow*factor and oh*factor are never read.
  const int ow = std::max(1, w / factor), oh = std::max(1, h / factor);
  const bool alpha = bpp == 32 && FreeImage_IsTransparent(handle);
  QImage img(ow, oh, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.isNull()) return fail("Convert_ImageToPreview", QStringLiteral("not enough memory"));
  const int step = static_cast<int>(bpp / 8);
  // Four sums per output column, cleared and reused for each output row.
  std::vector<unsigned> sums(size_t(ow) * 4);
  for (int oy = 0; oy < oh; ++oy) {
    std::fill(sums.begin(), sums.end(), 0u);
    // Fewer than factor rows occur only when h < factor: h=3 with factor 4 gives one output row of
    // 3 source rows.
    const int rows = std::min(factor, h - oy * factor);
    for (int r = 0; r < rows; ++r) {
      const BYTE* src = FreeImage_GetScanLine(handle, h - 1 - (oy * factor + r));
      for (int ox = 0; ox < ow; ++ox) {
        unsigned* acc = &sums[size_t(ox) * 4];
        const BYTE* p = src + size_t(ox) * factor * step;
        for (int c = 0; c < factor && ox * factor + c < w; ++c, p += step) {
          acc[0] += p[FI_RGBA_RED];
          acc[1] += p[FI_RGBA_GREEN];
          acc[2] += p[FI_RGBA_BLUE];
          // 24-bit pixels add 255 to the alpha sum, but that sum is used only for transparent
          // 32-bit images.
          acc[3] += step == 4 ? p[FI_RGBA_ALPHA] : 255u;
        }
      }
    }
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(oy));
    for (int ox = 0; ox < ow; ++ox) {
      // n is the number of pixels summed, and the mean is truncated: reds 10, 11, 11, 11 give 43/4
      // = 10.
      const unsigned n = unsigned(rows) * unsigned(std::min(factor, w - ox * factor));
      const unsigned* acc = &sums[size_t(ox) * 4];
      dst[ox] = qRgba(int(acc[0] / n), int(acc[1] / n), int(acc[2] / n), alpha ? int(acc[3] / n) : 255);
    }
  }
  picture = std::move(img);
  return true;
}

bool Convert_ImageToPictureScaled(ImageHandle handle, QSize size, QRect part, QImage& picture) {
  imagekit::ensureStarted();
  const char* op = "Convert_ImageToPictureScaled";
  if (!handle) return failNoImage(op);
  if (!imagekit::ready(handle, op)) return false;
  // The image is treated as scaled to size, and only the part rectangle of that scaled picture is
  // computed.
  if (size.isEmpty()) return fail(op, QStringLiteral("empty size %1 x %2").arg(size.width()).arg(size.height()));
  part = part.intersected(QRect(QPoint(0, 0), size));
  if (part.isEmpty()) return fail(op, QStringLiteral("the part asked is outside the picture"));
  FIBITMAP* src = handle;
  const unsigned depth = FreeImage_GetBPP(handle);
  // Non-24/32-bit images are converted first; Release frees that copy on every return path.
  if (FreeImage_GetImageType(handle) != FIT_BITMAP || (depth != 24 && depth != 32)) {
    src = imagekit::toTrueColor(handle);
    if (!src) return fail(op, QStringLiteral("the image cannot be converted"));
  }
  struct Release {
    FIBITMAP* made;
    ~Release() {
      if (made) FreeImage_Unload(made);
    }
  } release{src != handle ? src : nullptr};
  const int w = static_cast<int>(FreeImage_GetWidth(src));
  const int h = static_cast<int>(FreeImage_GetHeight(src));
  const int step = static_cast<int>(FreeImage_GetBPP(src) / 8);
  const bool alpha = step == 4 && FreeImage_IsTransparent(src);
  QImage img(part.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.isNull()) return fail(op, QStringLiteral("not enough memory"));
  // Each pixel of the picture is the mean of the image's pixels under it (at least one):
  // a reduction reads every pixel once, an enlargement repeats them.
  auto span = [](int i, int out, int in) {
    // span maps output index i to source range [from, to), always at least one pixel wide. For
    // 1000 to 250, i=3 gives [12,16); for 100 to 400, i=5 gives from=1 and end max(2,1), so [1,2).
    // int64_t keeps i*in from overflowing.
    const int from = static_cast<int>(int64_t(i) * in / out);
    return std::pair{from, std::max(from + 1, static_cast<int>(int64_t(i + 1) * in / out))};
  };
  // Column spans are computed once and shared by every row.
  std::vector<std::pair<int, int>> columns(static_cast<size_t>(part.width()));
  for (int x = 0; x < part.width(); ++x) columns[size_t(x)] = span(part.left() + x, size.width(), w);
  // Each call handles output rows a to b-1 with its own sums, writing only those rows of img.
  const bool done = imagekit::parallelRows(part.height(), 0, [&](int a, int b) {
    std::vector<uint64_t> sums(size_t(part.width()) * 4);
    for (int oy = a; oy < b; ++oy) {
      const auto [r0, r1] = span(part.top() + oy, size.height(), h);
      std::fill(sums.begin(), sums.end(), uint64_t(0));
      for (int r = r0; r < r1; ++r) {
        const BYTE* row = FreeImage_GetScanLine(src, h - 1 - r);
        for (int ox = 0; ox < part.width(); ++ox) {
          uint64_t* acc = &sums[size_t(ox) * 4];
          const auto [c0, c1] = columns[size_t(ox)];
          for (const BYTE* p = row + size_t(c0) * step; p < row + size_t(c1) * step; p += step) {
            acc[0] += p[FI_RGBA_RED];
            acc[1] += p[FI_RGBA_GREEN];
            acc[2] += p[FI_RGBA_BLUE];
            acc[3] += alpha ? p[FI_RGBA_ALPHA] : 255u;
          }
        }
      }
      auto* out = reinterpret_cast<QRgb*>(img.scanLine(oy));
      for (int ox = 0; ox < part.width(); ++ox) {
        const auto [c0, c1] = columns[size_t(ox)];
        const uint64_t n = uint64_t(r1 - r0) * uint64_t(c1 - c0);
        const uint64_t* acc = &sums[size_t(ox) * 4];
        // Adding n/2 rounds the mean: sums 10+11=21 with n=2 give (21+1)/2 = 11.
        out[ox] = qRgba(int((acc[0] + n / 2) / n), int((acc[1] + n / 2) / n), int((acc[2] + n / 2) / n),
                        alpha ? int((acc[3] + n / 2) / n) : 255);
      }
    }
  });
  // A false result from parallelRows is reported as a lack of memory, and picture is left
  // unchanged.
  if (!done) return fail(op, QStringLiteral("not enough memory"));
  picture = std::move(img);
  return true;
}

bool Convert_PictureToImage(const QImage& picture, ImageHandle& handle, int flags) {
  imagekit::ensureStarted();
  if (picture.isNull()) return fail("Convert_PictureToImage", QStringLiteral("the picture is empty"));
  // Only flags 0 is accepted.
  if (flags != 0) return fail("Convert_PictureToImage", QStringLiteral("unknown flags %1").arg(flags));
  FIBITMAP* dib = imagekit::fromQImage(picture, true);
  if (!dib) return fail("Convert_PictureToImage", QStringLiteral("not enough memory for a %1 x %2 image").arg(picture.width()).arg(picture.height()));
  imagekit::replace(handle, dib);
  return true;
}

bool Render_Normal(ImageHandle handle, QPainter& target, int dx, int dy, int dw, int dh,
                   int sx, int sy, int sw, int sh, unsigned rasterOp) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Render_Normal");
  if (!imagekit::ready(handle, "Render_Normal")) return false;
  // Only SRCCOPY is drawn; any other operation is refused, named in hex in the error.
  if (rasterOp != SRCCOPY) return fail("Render_Normal", QStringLiteral("raster operation %1 is not supported").arg(rasterOp, 0, 16));
  if (!target.isActive()) return fail("Render_Normal", QStringLiteral("the target cannot be drawn on"));
  const QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail("Render_Normal", QStringLiteral("the image cannot be converted"));
  // A negative size stands for the image's full width or height, while a zero size is refused
  // below.
  if (sw < 0) sw = img.width();
  if (sh < 0) sh = img.height();
  if (dw < 0) dw = img.width();
  if (dh < 0) dh = img.height();
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return fail("Render_Normal", QStringLiteral("empty rectangle"));
  target.save();
  // Source mode replaces the target's pixels, alpha included, and smoothing is off, so scaling
  // repeats or drops pixels. save and restore leave the painter as it was found.
  target.setCompositionMode(QPainter::CompositionMode_Source);
  target.setRenderHint(QPainter::SmoothPixmapTransform, false);
  target.drawImage(QRect(dx, dy, dw, dh), img, QRect(sx, sy, sw, sh));
  target.restore();
  return true;
}

bool Render_Normal(ImageHandle handle, QImage& target, int dx, int dy, int dw, int dh,
                   int sx, int sy, int sw, int sh, unsigned rasterOp) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Render_Normal");
  if (target.isNull()) return fail("Render_Normal", QStringLiteral("the target picture is empty"));
  // The painter is open on target only for this call and ends when p goes out of scope.
  QPainter p(&target);
  return Render_Normal(handle, p, dx, dy, dw, dh, sx, sy, sw, sh, rasterOp);
}

bool Render_Transparent(ImageHandle handle, QPainter& target, int x, int y) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Render_Transparent");
  if (!imagekit::ready(handle, "Render_Transparent")) return false;
  if (!target.isActive()) return fail("Render_Transparent", QStringLiteral("the target cannot be drawn on"));
  const QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail("Render_Transparent", QStringLiteral("the image cannot be converted"));
  target.save();
  // SourceOver blends by the image's alpha, unscaled, with the top-left corner at (x, y).
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
  target.drawImage(QPoint(x, y), img);
  target.restore();
  return true;
}

bool Render_Transparent(ImageHandle handle, QImage& target, int x, int y) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Render_Transparent");
  if (target.isNull()) return fail("Render_Transparent", QStringLiteral("the target picture is empty"));
  QPainter p(&target);
  return Render_Transparent(handle, p, x, y);
}

bool Color_GetPixel(ImageHandle handle, int x, int y, OleColor& color) {
  imagekit::ensureStarted();
  // Set first, so every failure leaves black.
  color = 0;
  if (!handle) return failNoImage("Color_GetPixel");
  if (!imagekit::ready(handle, "Color_GetPixel")) return false;
  const int w = static_cast<int>(FreeImage_GetWidth(handle));
  const int h = static_cast<int>(FreeImage_GetHeight(handle));
  if (x < 0 || y < 0 || x >= w || y >= h) {
    return fail("Color_GetPixel", QStringLiteral("point (%1, %2) outside the %3 x %4 image").arg(x).arg(y).arg(w).arg(h));
  }
  // y counts from the top, while FreeImage counts rows from the bottom.
  const unsigned fy = static_cast<unsigned>(h - 1 - y);
  RGBQUAD q{};
  bool ok = false;
  if (FreeImage_GetImageType(handle) == FIT_BITMAP) {
    const unsigned bpp = FreeImage_GetBPP(handle);
    if (bpp <= 8) {
      BYTE index = 0;
      const RGBQUAD* pal = FreeImage_GetPalette(handle);
      // An index beyond the palette's colour count leaves ok false, so the true-colour copy below
      // is read instead.
      if (pal && FreeImage_GetPixelIndex(handle, x, fy, &index) && index < FreeImage_GetColorsUsed(handle)) {
        q = pal[index];
        ok = true;
      }
    } else {
      ok = FreeImage_GetPixelColor(handle, x, fy, &q);
    }
  }
  // Other image types, and any failed direct read, use a true-colour copy that is freed right
  // after.
  if (!ok) {
    FIBITMAP* tc = imagekit::toTrueColor(handle);
    if (!tc) return fail("Color_GetPixel", QStringLiteral("the image cannot be read"));
    ok = FreeImage_GetPixelColor(tc, x, fy, &q);
    if (tc != handle) FreeImage_Unload(tc);
    if (!ok) return fail("Color_GetPixel", QStringLiteral("the image cannot be read"));
  }
  color = Color_OLE(q.rgbRed, q.rgbGreen, q.rgbBlue);
  return true;
}

OleColor Color_OLE(int red, int green, int blue) {
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  // Each channel is clamped: Color_OLE(300, -5, 16) = 255 + 0 + 16*65536 = 0x1000FF.
  return c(red) + 256 * c(green) + 65536 * c(blue);
}

// Inverts the low 24 bits and clears the top byte: 0x0000FF becomes 0xFFFF00.
OleColor Color_Negative(OleColor color) { return ~color & 0xFFFFFF; }

bool MemoryDC_FillRectangle(QImage& target, int left, int top, int width, int height,
                            OleColor outlineColor, int outlineWidth, int outlineStyle,
                            OleColor fillColor, int fillStyle) {
  imagekit::ensureStarted();
  const char* op = "MemoryDC_FillRectangle";
  if (target.isNull()) return fail(op, QStringLiteral("the target picture is empty"));
  if (width < 1 || height < 1) return fail(op, QStringLiteral("empty rectangle (%1 x %2)").arg(width).arg(height));
  if (outlineWidth < 1 || outlineWidth > 100) return fail(op, QStringLiteral("outline width %1 outside 1 to 100").arg(outlineWidth));
  if (outlineStyle < drawstyle::Solid || outlineStyle > drawstyle::DashDotDot) return fail(op, QStringLiteral("unknown outline style %1").arg(outlineStyle));
  if (fillStyle < fillstyle::Solid || fillStyle > fillstyle::DiagonalCross) return fail(op, QStringLiteral("unknown fill style %1").arg(fillStyle));
  // The outer edge of a pen centred on the rectangle's edges.
  const int before = outlineWidth / 2;
  // Width 3 gives 1 before and 1 after; width 4 gives 2 before and 1 after, so an even pen grows
  // more to the top and left.
  const int after = outlineWidth - 1 - before;
  const int x0 = left - before;
  const int y0 = top - before;
  const int x1 = left + width - 1 + after;
  const int y1 = top + height - 1 + after;
  // left 10, top 20, width 5, height 4 with outline 3 give x0=9, y0=19, x1=15, y1=24.
  const QRect outer(QPoint(x0, y0), QPoint(x1, y1));
  QPainter p(&target);
  p.setRenderHint(QPainter::Antialiasing, false);
  // fillColor -1 or style None means no fill. The fill covers the whole outer box and the outline
  // is drawn over it afterwards. kBrush is indexed by fillStyle, so its order must follow the
  // fillstyle numbers checked above.
  if (fillColor != -1 && fillStyle != fillstyle::None) {
    static const Qt::BrushStyle kBrush[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern,
                                            Qt::VerPattern, Qt::BDiagPattern, Qt::FDiagPattern,
                                            Qt::CrossPattern, Qt::DiagCrossPattern};
    p.fillRect(outer, QBrush(toQColor(fillColor), kBrush[fillStyle]));
  }
  const QColor pen = toQColor(outlineColor);
  const int wpx = outlineWidth;
  // Four bands of wpx pixels along the outer box's edges, each clamped to the box, so a box
  // narrower than two bands is filled solid.
  if (outlineStyle == drawstyle::Solid || wpx > 1) {
    // Wide pens are always solid.
    p.fillRect(QRect(x0, y0, outer.width(), std::min(wpx, outer.height())), pen);
    p.fillRect(QRect(x0, y1 - wpx + 1, outer.width(), std::min(wpx, outer.height())), pen);
    p.fillRect(QRect(x0, y0, std::min(wpx, outer.width()), outer.height()), pen);
    p.fillRect(QRect(x1 - wpx + 1, y0, std::min(wpx, outer.width()), outer.height()), pen);
  } else {
    // kPen is indexed by outlineStyle, so its order must follow the drawstyle numbers checked
    // above.
    static const Qt::PenStyle kPen[] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine};
    // Width 0 is Qt's one-pixel cosmetic pen.
    QPen qp(pen, 0, kPen[outlineStyle]);
    p.setPen(qp);
    p.setBrush(Qt::NoBrush);
    // The width passed is x1 - x0, so the unantialiased one-pixel outline covers columns x0 to x1
    // inclusive.
    p.drawRect(QRect(x0, y0, x1 - x0, y1 - y0));
  }
  return true;
}

bool Clipboard_Get(ImageHandle& handle) {
  imagekit::ensureStarted();
  // The clipboard exists only under a QGuiApplication; a core-only process fails here rather than
  // calling clipboard().
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return fail("Clipboard_Get", QStringLiteral("no clipboard in this process"));
  }
  const QImage img = QGuiApplication::clipboard()->image();
  if (img.isNull()) return fail("Clipboard_Get", QStringLiteral("the clipboard holds no image"));
  // The handle is replaced only once the conversion has succeeded.
  FIBITMAP* dib = imagekit::fromQImage(img, false);
  if (!dib) return fail("Clipboard_Get", QStringLiteral("not enough memory for the clipboard's image"));
  imagekit::replace(handle, dib);
  return true;
}

bool Clipboard_Set(ImageHandle handle) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Clipboard_Set");
  if (!imagekit::ready(handle, "Clipboard_Set")) return false;
  // The same application check as Clipboard_Get, made after the pixels are settled.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return fail("Clipboard_Set", QStringLiteral("no clipboard in this process"));
  }
  const QImage img = imagekit::toQImage(handle);
  if (img.isNull()) return fail("Clipboard_Set", QStringLiteral("the image cannot be converted"));
  QGuiApplication::clipboard()->setImage(img);
  return true;
}
