#include "platform/imagekit/decode/BitmapReader.h"

#include <FreeImage.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/imagekit/decode/HeaderBitmap.h"

namespace decoder {

namespace {

uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

constexpr uint32_t kRed = 0xFF0000, kGreen = 0xFF00, kBlue = 0xFF, kAlpha = 0xFF000000u;

// One channel of the stored pixels: its bits spread over 0 to 255 (the top value is 255),
// as FreeImage spreads 16-bit pixels; a channel without a mask is 0.
struct Channel {
  int shift = 0;
  uint32_t top = 0;  // the largest value
  std::vector<BYTE> levels;

  explicit Channel(uint32_t mask) {
    if (!mask) return;
    shift = std::countr_zero(mask);
    top = mask >> shift;
    // Wider than 16 bits: its 16 highest are plenty.
    if (const int extra = std::bit_width(top) - 16; extra > 0) {
      shift += extra;
      top >>= extra;
    }
    levels.resize(size_t(top) + 1);
    for (uint32_t v = 0; v <= top; ++v) levels[v] = BYTE(uint64_t(v) * 255 / top);
  }
  BYTE operator()(uint32_t pixel) const { return top ? levels[(pixel >> shift) & top] : 0; }
};

// How the file's pixels become the image's.
struct Layout {
  BitmapHeader header;
  uint32_t masks[4] = {};  // red, green, blue, alpha of a stored pixel
  int bpp = 0;             // of the image made
  bool alpha = false;      // the image's fourth byte is alpha
  bool copied = false;     // rows copied as they are, else each pixel spread by its masks
  uint32_t colours = 0;    // palette entries
};

bool layoutOf(const unsigned char* b, size_t n, Layout& l) {
  BitmapHeader& h = l.header;
  if (!readBitmapHeader(b, n, h) || n < 54) return false;
  // Windows' headers, and OS/2's second (whose compression 3 is Huffman coding): FreeImage
  // reads neither that nor the newer Windows ones.
  const bool os2 = h.infoSize == 64;
  if (h.infoSize != 40 && h.infoSize != 52 && h.infoSize != 56 && h.infoSize != 108 && h.infoSize != 124 &&
      !(os2 && h.compression == 0))
    return false;
  if (h.width > INT_MAX || h.height > INT_MAX) return false;
  if (h.compression == 0) {
    switch (h.bpp) {
      case 1: case 4: case 8: l.colours = uint32_t(paletteEntries(h.bpp, le32(b + 46))); break;
      case 16: l.masks[0] = FI16_555_RED_MASK, l.masks[1] = FI16_555_GREEN_MASK, l.masks[2] = FI16_555_BLUE_MASK; break;
      case 24: l.masks[0] = kRed, l.masks[1] = kGreen, l.masks[2] = kBlue; break;
      // The fourth byte of 32 bits: alpha, unless it says nothing (opaqueUnlessAlpha).
      case 32: l.masks[0] = kRed, l.masks[1] = kGreen, l.masks[2] = kBlue, l.masks[3] = kAlpha; break;
      default: return false;
    }
    l.bpp = h.bpp;
    l.alpha = h.bpp == 32;
    l.copied = true;
    return true;
  }
  if ((h.compression != 3 && h.compression != 6) || (h.bpp != 16 && h.bpp != 32)) return false;
  // The masks follow the first 40 bytes of the header, within it or after it: red, green
  // and blue, then alpha in a header of 56 bytes or more, or when the compression says so.
  const int count = h.compression == 6 || h.infoSize >= 56 ? 4 : 3;
  if (n < size_t(54 + 4 * count)) return false;
  for (int c = 0; c < count; ++c) l.masks[c] = le32(b + 54 + 4 * c);
  // A stored pixel has no bits beyond its size.
  if (h.bpp == 16)
    for (uint32_t& m : l.masks) m &= 0xFFFF;
  l.alpha = l.masks[3] != 0;
  const auto is = [&l](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return l.masks[0] == r && l.masks[1] == g && l.masks[2] == b && l.masks[3] == a;
  };
  if (h.bpp == 16 && (is(FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK, 0) ||
                      is(FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK, 0))) {
    // As FreeImage keeps the 16-bit pixels of the first header, to spread them itself.
    l.bpp = 16;
    l.copied = true;
  } else {
    l.bpp = h.bpp == 32 || l.alpha ? 32 : 24;
    l.copied = h.bpp == 32 && (is(kRed, kGreen, kBlue, kAlpha) || is(kRed, kGreen, kBlue, 0));
  }
  return true;
}

template <int Bytes>
void spreadRow(const unsigned char* src, size_t pixels, BYTE* out, const Layout& l, const Channel (&ch)[4]) {
  const int step = l.bpp / 8;
  for (size_t x = 0; x < pixels; ++x, src += Bytes, out += step) {
    uint32_t v = src[0] | uint32_t(src[1]) << 8;
    if constexpr (Bytes == 4) v |= uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
    out[FI_RGBA_RED] = ch[0](v);
    out[FI_RGBA_GREEN] = ch[1](v);
    out[FI_RGBA_BLUE] = ch[2](v);
    if (l.alpha) out[FI_RGBA_ALPHA] = ch[3](v);
  }
}

void setAlpha(FIBITMAP* dib, BYTE level) {
  const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  for (unsigned y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (unsigned x = 0; x < width; ++x) row[4 * x + FI_RGBA_ALPHA] = level;
  }
}

// The rows the file holds, in the image: the bottom row first, as the image keeps them,
// unless they go from the top.
void readRows(const unsigned char* data, size_t size, const Layout& l, FIBITMAP* dib) {
  const BitmapHeader& h = l.header;
  const uint64_t stride = (uint64_t(h.width) * uint64_t(h.bpp) + 31) / 32 * 4;
  const int pixelBytes = h.bpp / 8;
  const Channel ch[4] = {Channel(l.copied ? 0 : l.masks[0]), Channel(l.copied ? 0 : l.masks[1]),
                         Channel(l.copied ? 0 : l.masks[2]), Channel(l.copied ? 0 : l.masks[3])};
  int64_t r = 0;
  // Whole rows laid out as the image keeps them: one copy, which the C library makes
  // without reading the image's memory first (a row at a time took a fifth longer).
  if (l.copied && !h.topDown && FreeImage_GetPitch(dib) == stride && h.offset < size) {
    r = int64_t(std::min<uint64_t>(uint64_t(h.height), (size - h.offset) / stride));
    std::memcpy(FreeImage_GetBits(dib), data + h.offset, size_t(uint64_t(r) * stride));
  }
  for (; r < h.height; ++r) {
    const uint64_t at = h.offset + uint64_t(r) * stride;
    if (at >= size) break;
    const size_t bytes = size_t(std::min<uint64_t>(stride, size - at));
    // Whole pixels only: those the file ends within stay blank.
    const size_t pixels = pixelBytes ? std::min<size_t>(size_t(h.width), bytes / pixelBytes) : 0;
    BYTE* out = FreeImage_GetScanLine(dib, int(h.topDown ? h.height - 1 - r : r));
    const unsigned char* src = data + at;
    if (!pixelBytes)
      std::memcpy(out, src, bytes);
    else if (l.copied)
      std::memcpy(out, src, pixels * pixelBytes);
    else if (pixelBytes == 2)
      spreadRow<2>(src, pixels, out, l, ch);
    else
      spreadRow<4>(src, pixels, out, l, ch);
  }
  if (l.bpp == 32 && !l.alpha) setAlpha(dib, 0xFF);
}

}  // namespace

bool readBitmapHeader(const unsigned char* b, size_t n, BitmapHeader& out) {
  if (!b || n < 26 || b[0] != 'B' || b[1] != 'M') return false;
  BitmapHeader h;
  h.infoSize = le32(b + 14);
  h.offset = le32(b + 10);
  if (h.infoSize == 12) {  // OS/2's first header
    h.width = le16(b + 18);
    h.height = le16(b + 20);
    h.bpp = int(le16(b + 24));
  } else if (h.infoSize >= 40 && n >= 34) {
    h.width = int32_t(le32(b + 18));
    h.height = int32_t(le32(b + 22));
    h.bpp = int(le16(b + 28));
    h.compression = le32(b + 30);
  } else {
    return false;
  }
  h.topDown = h.height < 0;
  if (h.topDown) h.height = -h.height;
  if (h.width <= 0 || h.height <= 0) return false;
  out = h;
  return true;
}

bool readsHere(const unsigned char* data, size_t size) {
  Layout l;
  return layoutOf(data, size, l);
}

FIBITMAP* readBitmap(const unsigned char* data, size_t size, bool headerOnly) {
  Layout l;
  if (!layoutOf(data, size, l)) return nullptr;
  const BitmapHeader& h = l.header;
  const bool sixteen = l.bpp == 16;
  FIBITMAP* dib = FreeImage_AllocateHeaderT(headerOnly, FIT_BITMAP, int(h.width), int(h.height), l.bpp,
                                            sixteen ? l.masks[0] : FI_RGBA_RED_MASK,
                                            sixteen ? l.masks[1] : FI_RGBA_GREEN_MASK,
                                            sixteen ? l.masks[2] : FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  FreeImage_SetDotsPerMeterX(dib, le32(data + 38));
  FreeImage_SetDotsPerMeterY(dib, le32(data + 42));
  if (l.colours) {
    // Right after the header, whatever the pixels' offset says.
    const size_t at = 14 + size_t(h.infoSize);
    const size_t bytes = at < size ? std::min<size_t>(size_t(l.colours) * 4, size - at) : 0;
    std::memcpy(FreeImage_GetPalette(dib), data + at, bytes);
  }
  if (headerOnly) {
    FreeImage_SetTransparent(dib, l.alpha);
    return dib;
  }
  readRows(data, size, l, dib);
  if (l.alpha) {
    FreeImage_SetTransparent(dib, TRUE);
    opaqueUnlessAlpha(dib);
  }
  return dib;
}

void opaqueUnlessAlpha(FIBITMAP* dib) {
  if (!FreeImage_HasPixels(dib) || FreeImage_GetBPP(dib) != 32 || FreeImage_GetImageType(dib) != FIT_BITMAP) return;
  const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  bool zero = true, full = true;
  for (unsigned y = 0; y < height && (zero || full); ++y) {
    const BYTE* row = FreeImage_GetScanLine(dib, y);
    for (unsigned x = 0; x < width; ++x) {
      zero = zero && row[4 * x + FI_RGBA_ALPHA] == 0;
      full = full && row[4 * x + FI_RGBA_ALPHA] == 0xFF;
    }
  }
  if (zero) setAlpha(dib, 0xFF);
  if (zero || full) FreeImage_SetTransparent(dib, FALSE);
}

}  // namespace decoder
