#include "platform/imagekit/decode/DecodeAllowance.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/imagekit/decode/BitmapReader.h"

namespace decoder {

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
// What any decode may take besides what its file and its image call for: the library's
// tables and buffers, the metadata's copies.
constexpr uint64_t kMargin = 64 * kMiB;
// Far more than any image the helper lets through: sums of such figures cannot overflow.
constexpr uint64_t kMost = uint64_t(1) << 60;

uint64_t capped(unsigned __int128 v) { return v > kMost ? kMost : uint64_t(v); }

uint64_t be16(const unsigned char* p) { return (uint64_t(p[0]) << 8) | p[1]; }

// ---- JPEG: the frame header (SOFn), found as the library finds it.

bool isFrame(unsigned char m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Past a scan's coded data, from `pos`: at the next marker (its last 0xFF), which is
// neither a byte of the data (0xFF 0x00) nor a restart; the end when none follows.
size_t endOfScan(const unsigned char* b, size_t n, size_t pos) {
  while (pos < n) {
    const void* ff = std::memchr(b + pos, 0xFF, n - pos);
    if (!ff) return n;
    size_t next = size_t(static_cast<const unsigned char*>(ff) - b) + 1;
    while (next < n && b[next] == 0xFF) ++next;
    if (next >= n) return n;
    if (b[next] != 0x00 && (b[next] < 0xD0 || b[next] > 0xD7)) return next - 1;
    pos = next + 1;
  }
  return n;
}

ImageFacts jpegFacts(const unsigned char* b, size_t n) {
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return {};
  ImageFacts facts;
  int components = 0, ids[4] = {}, h[4] = {}, v[4] = {}, maxH = 1, maxV = 1;
  bool progressive = false, huffman = false;
  uint64_t coefficients = 0;
  auto up = [](uint64_t a, uint64_t d) { return (a + d - 1) / d; };
  // The 8 x 8 blocks of component c in a scan of its own, as the library counts them (a
  // scan of several components counts whole MCUs).
  auto blocksOf = [&](int c) {
    return up(up(uint64_t(facts.width) * h[c], uint64_t(maxH)), 8) *
           up(up(uint64_t(facts.height) * v[c], uint64_t(maxV)), 8);
  };
  uint64_t firstScanBlocks = 0;
  size_t scanStart = 0;
  size_t pos = 2;
  for (;;) {
    // Bytes between segments are skipped, as the library does (with a warning).
    while (pos < n && b[pos] != 0xFF) ++pos;
    while (pos < n && b[pos] == 0xFF) ++pos;
    if (pos >= n) break;
    const unsigned char marker = b[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || pos + 2 > n) break;
    const size_t len = be16(b + pos);
    if (len < 2 || len > n - pos) break;
    if (marker == 0xDA) {
      if (!facts.known) break;
      // The blocks the scan decodes: a component's own, or whole MCUs of several.
      const int inScan = len >= 3 ? b[pos + 2] : 0;
      uint64_t blocks = 0;
      if (inScan >= 1 && inScan <= 4 && len >= size_t(3 + 2 * inScan)) {
        uint64_t mcuBlocks = 0;
        for (int i = 0; i < inScan; ++i)
          for (int c = 0; c < components; ++c)
            if (ids[c] == b[pos + 3 + 2 * i]) {
              mcuBlocks += uint64_t(h[c]) * v[c];
              if (inScan == 1) blocks = blocksOf(c);
            }
        if (inScan > 1)
          blocks = up(uint64_t(facts.width), 8 * uint64_t(maxH)) * up(uint64_t(facts.height), 8 * uint64_t(maxV)) * mcuBlocks;
      }
      // The first scan: with fewer components than the frame, the image comes in several.
      if (!facts.scans) {
        facts.severalScans = len >= 3 && inScan < components;
        firstScanBlocks = blocks;
        scanStart = pos + len;
      }
      ++facts.scans;
      facts.scanBlocks += blocks;
      // The library goes no further than a scan it cannot read.
      if (!blocks) break;
      pos = endOfScan(b, n, pos + len);
      continue;
    }
    if (isFrame(marker) && !facts.known) {
      const unsigned char* f = b + pos + 2;
      if (len < 8) return {};
      const int64_t height = int64_t(be16(f + 1)), width = int64_t(be16(f + 3));
      components = f[5];
      if (width == 0 || height == 0 || components < 1 || components > 4 || len < size_t(8 + 3 * components))
        return {};
      for (int c = 0; c < components; ++c) {
        ids[c] = f[6 + 3 * c];
        h[c] = f[7 + 3 * c] >> 4;
        v[c] = f[7 + 3 * c] & 15;
        if (h[c] < 1 || h[c] > 4 || v[c] < 1 || v[c] > 4) return {};
        maxH = std::max(maxH, h[c]);
        maxV = std::max(maxV, v[c]);
      }
      facts.known = true;
      facts.width = width;
      facts.height = height;
      facts.bpp = components == 1 ? 8 : components == 4 ? 32 : 24;
      progressive = (marker & 3) == 2;  // SOF2, SOF6, SOF10, SOF14
      // Huffman coding, sequential or progressive (the library reads no other with it).
      huffman = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
      // Each component's 8 x 8 blocks of 64 two-byte coefficients, rounded up to whole
      // blocks of its sampling as the library lays them out.
      for (int c = 0; c < components; ++c) {
        const uint64_t across = up(up(uint64_t(width) * h[c], uint64_t(maxH) * 8), h[c]) * h[c];
        const uint64_t down = up(up(uint64_t(height) * v[c], uint64_t(maxV) * 8), v[c]) * v[c];
        coefficients += across * down * 64 * 2;
      }
    }
    pos += len;
  }
  // An image in several scans (progressive, or a component a scan) is kept whole as
  // coefficients until its last scan: the library sets them aside as it starts decoding,
  // which FreeImage's read of the header does too. One scan is decoded a row of blocks at
  // a time.
  if (progressive || facts.severalScans) {
    facts.severalScans = true;
    facts.workBytes = coefficients;
  }
  // A Huffman-coded scan spends at least one bit on each of its blocks. With no scan
  // found, the fewest blocks a first scan could have: those of the smallest component.
  if (facts.known && huffman) {
    if (!scanStart) {
      scanStart = n;
      firstScanBlocks = blocksOf(0);
      for (int c = 1; c < components; ++c) firstScanBlocks = std::min(firstScanBlocks, blocksOf(c));
    }
    facts.leastBytes = scanStart + up(firstScanBlocks, 8);
    facts.coding = "Huffman-coded JPEG data";
  }
  return facts;
}

// ---- BMP: the file header and the bitmap header.

uint64_t le16(const unsigned char* p) { return uint64_t(p[0]) | (uint64_t(p[1]) << 8); }
uint64_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }

ImageFacts bmpFacts(const unsigned char* b, size_t n) {
  BitmapHeader h;
  if (!readBitmapHeader(b, n, h)) return {};
  ImageFacts facts;
  facts.known = true;
  facts.width = h.width;
  facts.height = h.height;
  facts.bpp = h.bpp;
  // Pixels as they are: no compression, or bit fields (a compression of 3 means Huffman
  // coding in OS/2's second header, of 64 bytes).
  const bool stored = h.compression == 0 || ((h.compression == 3 || h.compression == 6) && h.infoSize != 64);
  const int bpp = h.bpp;
  if (stored && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) {
    facts.leastBytes = capped((unsigned __int128)((uint64_t(h.width) * uint64_t(bpp) + 31) / 32 * 4) * uint64_t(h.height));
    if (h.offset) facts.pixelsEnd = capped((unsigned __int128)h.offset + facts.leastBytes);
    facts.pixelsStart = h.offset;
    facts.fourthByteUnused = bpp == 32 && h.compression == 0;
  }
  return facts;
}

// ---- TIFF: the first directory, the one FreeImage reads.

ImageFacts tiffFacts(const unsigned char* b, size_t n) {
  if (n < 8) return {};
  const bool little = b[0] == 'I' && b[1] == 'I';
  if (!little && !(b[0] == 'M' && b[1] == 'M')) return {};
  auto u16 = [&](size_t at) { return little ? le16(b + at) : be16(b + at); };
  auto u32 = [&](size_t at) { return little ? le32(b + at) : (be16(b + at) << 16) | be16(b + at + 2); };
  if (u16(2) != 42) return {};  // (BigTIFF is left to the library)
  const uint64_t dir = u32(4);
  if (dir > n || n - dir < 2) return {};
  const uint64_t entries = u16(dir);
  if ((n - dir - 2) / 12 < entries) return {};
  uint64_t width = 0, height = 0, bits = 1, samples = 1, compression = 1, planar = 1, photometric = 0;
  for (uint64_t i = 0; i < entries; ++i) {
    const size_t e = size_t(dir + 2 + 12 * i);
    const uint64_t tag = u16(e), type = u16(e + 2), count = u32(e + 4);
    if (count == 0 || (type != 3 && type != 4)) continue;
    // The first value: in the entry itself, or where it points for several shorts.
    size_t at = e + 8;
    if (type == 3 && count > 2) {
      at = size_t(u32(e + 8));
      if (at > n || n - at < 2) continue;
    } else if (type == 4 && count > 1) {
      at = size_t(u32(e + 8));
      if (at > n || n - at < 4) continue;
    }
    const uint64_t value = type == 3 ? u16(at) : u32(at);
    switch (tag) {
      case 256: width = value; break;
      case 257: height = value; break;
      case 258: bits = value; break;
      case 259: compression = value; break;
      case 262: photometric = value; break;
      case 277: samples = value; break;
      case 284: planar = value; break;
      default: break;
    }
  }
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || bits == 0 || bits > 64 ||
      samples == 0 || samples > 16)
    return {};
  ImageFacts facts;
  facts.known = true;
  facts.width = int64_t(width);
  facts.height = int64_t(height);
  facts.bpp = int(bits * samples);
  // Not sub-sampled YCbCr (which stores fewer bytes than its pixels): uncompressed, or
  // in a coding whose largest expansion is known (Deflate: 1032 times; LZW: 12-bit codes
  // of at most 4096 bytes; PackBits: 128 bytes from 2).
  const uint64_t row = planar == 2 ? (width * bits + 7) / 8 * samples : (width * bits * samples + 7) / 8;
  const uint64_t bytes = capped((unsigned __int128)row * height);
  if (photometric != 6) {
    auto coded = [&](uint64_t expansion, const char* coding) {
      facts.leastBytes = (bytes + expansion - 1) / expansion;
      facts.coding = coding;
    };
    switch (compression) {
      case 1: facts.leastBytes = bytes; break;
      case 5: coded(4096 * 8 / 12, "LZW data"); break;
      case 8: case 32946: coded(1032, "Deflate data"); break;
      case 32773: coded(64, "PackBits data"); break;
      default: break;
    }
  }
  return facts;
}

}  // namespace

uint64_t imageBytes(int64_t width, int64_t height, int bpp) {
  if (width <= 0 || height <= 0 || bpp <= 0) return 0;
  const uint64_t bytes = std::max<uint64_t>((uint64_t(bpp) + 7) / 8, 4);
  return capped((unsigned __int128)uint64_t(width) * uint64_t(height) * bytes);
}

ImageFacts readFacts(const unsigned char* data, size_t size, int format) {
  if (!data) return {};
  switch (format) {
    case FIF_JPEG: return jpegFacts(data, size);
    case FIF_BMP: return bmpFacts(data, size);
    case FIF_TIFF: return tiffFacts(data, size);
    default: return {};
  }
}

uint64_t allowance(uint64_t fileSize, const ImageFacts& facts, Stage stage) {
  uint64_t bytes = kMargin + 4 * std::min(fileSize, kMost) + std::min(facts.workBytes, kMost);
  if (stage == Stage::Pixels && facts.known) bytes += 4 * imageBytes(facts.width, facts.height, facts.bpp);
  return bytes;
}

uint64_t decodeTimeLimitMs(uint64_t fileSize, const ImageFacts& facts) {
  // Nanoseconds of FreeImage's decode here, rounded up from the slowest of made 100 MP
  // JPEGs: a byte of Huffman-coded data in scans of one coefficient each (86), a pixel of
  // a baseline one (14), a block of a scan of end-of-band runs (13). A 20000 x 20000
  // progressive JPEG took the helper 7 to 8 s of CPU time, and may take 67 to 96 s.
  constexpr uint64_t kPerByte = 100, kPerPixel = 20, kPerScanBlock = 20;
  constexpr uint64_t kBase = 20000, kTimes = 5, kMostMs = 600000;
  unsigned __int128 ns = (unsigned __int128)std::min(fileSize, kMost) * kPerByte;
  if (facts.known) {
    ns += (unsigned __int128)uint64_t(std::max<int64_t>(facts.width, 0)) * uint64_t(std::max<int64_t>(facts.height, 0)) *
          kPerPixel;
    ns += (unsigned __int128)std::min(facts.scanBlocks, kMost) * kPerScanBlock;
  }
  return uint64_t(std::min<unsigned __int128>(kBase + kTimes * ns / 1000000, kMostMs));
}

uint64_t waitLimitMs(uint64_t cpuMs) { return 2 * cpuMs; }

bool tooShortForPixels(uint64_t fileSize, const ImageFacts& facts) {
  // Half of them missing, or more: a file cut short by a little still opens, as it did.
  // A BMP's headers and palette hold none of its pixels: they do not count.
  const uint64_t held = fileSize - std::min(fileSize, facts.pixelsStart);
  return facts.known && facts.leastBytes / 2 > held;
}

std::string whyTooShort(uint64_t fileSize, const ImageFacts& facts) {
  if (!tooShortForPixels(fileSize, facts)) return {};
  const std::string file = "a file of " + std::to_string(fileSize) + " bytes cannot hold ";
  const std::string pixels = std::to_string(facts.width) + " x " + std::to_string(facts.height) + " pixels";
  if (!facts.coding) {
    const std::string from = facts.pixelsStart ? " from byte " + std::to_string(facts.pixelsStart) : std::string();
    return file + "the " + std::to_string(facts.leastBytes) + " bytes of its " + pixels + from;
  }
  return file + "its " + pixels + ": " + facts.coding + " for them takes at least " +
         std::to_string(facts.leastBytes) + " bytes";
}

std::string whyBitmapHasNoPixels(const unsigned char* b, size_t n) {
  if (!b || n < 2 || b[0] != 'B' || b[1] != 'M') return {};
  const std::string file = "a file of " + std::to_string(n) + " bytes ends ";
  // The file header, then the bitmap header (its size first), then the colour masks of
  // bit fields that follow the first Windows header, then the palette.
  if (n < 18) return file + "inside its file header";
  const uint64_t infoSize = le32(b + 14);
  const bool os2 = infoSize == 12;
  uint64_t headers = 14 + infoSize;
  if (n < headers) return file + "inside its bitmap header, of " + std::to_string(infoSize) + " bytes";
  uint64_t colours = 0;
  if (os2) {
    const uint64_t bpp = le16(b + 24);
    if (bpp <= 8) colours = uint64_t(1) << bpp;
  } else if (infoSize >= 40) {
    const uint64_t bpp = le16(b + 28), compression = le32(b + 30), used = le32(b + 46);
    if (infoSize == 40 && compression == 3) headers += 12;
    if (infoSize == 40 && compression == 6) headers += 16;
    if (n < headers) return file + "inside its colour masks, which end at byte " + std::to_string(headers);
    if (bpp <= 8) colours = paletteEntries(int(bpp), used);
  }
  const uint64_t palette = headers + colours * (os2 ? 3 : 4);
  if (n < palette) return file + "inside its palette, which ends at byte " + std::to_string(palette);
  const uint64_t offset = le32(b + 10);
  if (offset >= n) return file + "before its pixels, which start at byte " + std::to_string(offset);
  return {};
}

std::string whyTooManyScans(const ImageFacts& facts) {
  if (facts.scans <= kMostJpegScans) return {};
  return std::to_string(facts.scans) + " scans, more than the " + std::to_string(kMostJpegScans) +
         " a JPEG may have here";
}

}  // namespace decoder
