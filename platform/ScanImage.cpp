#include "platform/ScanImage.h"

#include <sane/sane.h>

#include <algorithm>
#include <cstring>

#include "platform/Numbers.h"

namespace acquisition::scanimage {
namespace {

using scanhelper::Frame;
using scanprotocol::kMaxSide;

// One sample of a line, scaled to 0..255: the sample at `index` in a line of samples of
// `Depth` bits, 16-bit ones in the host's order. One-bit grey is 1 for black.
template <int Depth>
inline BYTE sampleAt(const uint8_t* row, int64_t index, bool lineart) {
  if constexpr (Depth == 1) {
    const bool bit = (row[index >> 3] >> (7 - (index & 7))) & 1;
    return lineart == bit ? 0 : 255;
  } else if constexpr (Depth == 8) {
    return row[index];
  } else {
    uint16_t v;
    std::memcpy(&v, row + 2 * index, 2);
    return BYTE(v >> 8);
  }
}

// Where channel `c` of pixel `x` is in a line of interleaved colour. At one bit a sample,
// each byte holds eight samples of one channel: a byte of red, one of green, one of blue
// for every eight pixels; at 8 and 16 bits the samples of a pixel follow one another.
template <int Depth>
inline int64_t colourSample(int x, int c) {
  if constexpr (Depth == 1) return 8 * (3 * int64_t(x >> 3) + c) + (x & 7);
  return 3 * int64_t(x) + c;
}

int linesOf(const Frame& f) {
  const qint64 full = qint64(f.size()) / f.p.bytes_per_line;
  return int(f.p.lines > 0 ? std::min<qint64>(full, f.p.lines) : std::min<qint64>(full, kMaxSide));
}

// Line `y` of the frames into a line of the bitmap, `Depth` bits a sample: grey, colour
// in one frame, or colour in planes.
template <int Depth>
void convertLine(const std::vector<Frame>& frames, int y, int width, BYTE* out) {
  const Frame& first = frames.front();
  const uint8_t* row = first.data() + qint64(y) * first.p.bytes_per_line;
  if (first.p.format == SANE_FRAME_GRAY) {
    for (int x = 0; x < width; ++x) out[x] = sampleAt<Depth>(row, x, true);
  } else if (first.p.format == SANE_FRAME_RGB) {
    for (int x = 0; x < width; ++x) {
      out[3 * x + FI_RGBA_RED] = sampleAt<Depth>(row, colourSample<Depth>(x, 0), false);
      out[3 * x + FI_RGBA_GREEN] = sampleAt<Depth>(row, colourSample<Depth>(x, 1), false);
      out[3 * x + FI_RGBA_BLUE] = sampleAt<Depth>(row, colourSample<Depth>(x, 2), false);
    }
  } else {
    for (const Frame& f : frames) {
      const int channel = f.p.format == SANE_FRAME_RED     ? FI_RGBA_RED
                          : f.p.format == SANE_FRAME_GREEN ? FI_RGBA_GREEN
                                                           : FI_RGBA_BLUE;
      const uint8_t* plane = f.data() + qint64(y) * f.p.bytes_per_line;
      for (int x = 0; x < width; ++x) out[3 * x + channel] = sampleAt<Depth>(plane, x, false);
    }
  }
}

// Dots per metre for a resolution in dots per inch, rounded.
unsigned dotsPerMetre(double dpi) { return unsigned(num::roundHalfEven(dpi / 0.0254)); }

}  // namespace

FIBITMAP* make(const std::vector<Frame>& frames, QString& error, const std::function<bool()>& stop) {
  error.clear();
  if (frames.empty()) {
    error = QStringLiteral("the device sent no image");
    return nullptr;
  }
  const Frame& first = frames.front();
  const int width = first.p.pixels_per_line;
  int height = linesOf(first);
  const bool grey = first.p.format == SANE_FRAME_GRAY;
  const bool interleaved = first.p.format == SANE_FRAME_RGB;
  if (!grey && !interleaved) {
    constexpr unsigned kAllPlanes = 1u << SANE_FRAME_RED | 1u << SANE_FRAME_GREEN | 1u << SANE_FRAME_BLUE;
    const QString notOneImage = QStringLiteral("the device sent colour planes that do not make one image");
    unsigned planes = 0;
    for (const Frame& f : frames) {
      const unsigned plane = 1u << f.p.format;
      if (!(plane & kAllPlanes) || (planes & plane)) {
        error = notOneImage;
        return nullptr;
      }
      planes |= plane;
      if (f.p.pixels_per_line != width || f.p.depth != first.p.depth) {
        error = QStringLiteral("the device sent colour planes of different sizes");
        return nullptr;
      }
      height = std::min(height, linesOf(f));
    }
    if (planes != kAllPlanes) {
      error = notOneImage;
      return nullptr;
    }
  }
  if (height <= 0) {
    error = QStringLiteral("the device sent no image");
    return nullptr;
  }
  if (stop && stop()) return nullptr;
  FIBITMAP* dib = FreeImage_Allocate(width, height, grey ? 8 : 24);
  if (!dib) {
    error = QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height);
    return nullptr;
  }
  if (grey) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i) pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = BYTE(i);
  }
  if (scanprotocol::knownResolution(first.xDpi)) FreeImage_SetDotsPerMeterX(dib, dotsPerMetre(first.xDpi));
  if (scanprotocol::knownResolution(first.yDpi)) FreeImage_SetDotsPerMeterY(dib, dotsPerMetre(first.yDpi));
  const int depth = first.p.depth;
  const auto convert = depth == 1 ? convertLine<1> : depth == 8 ? convertLine<8> : convertLine<16>;
  for (int y = 0; y < height; ++y) {
    // A picture nobody wants any more is not finished: a large one takes seconds.
    if (stop && stop()) {
      FreeImage_Unload(dib);
      return nullptr;
    }
    convert(frames, y, width, FreeImage_GetScanLine(dib, height - 1 - y));  // bitmaps are stored bottom-up
  }
  return dib;
}

}  // namespace acquisition::scanimage
