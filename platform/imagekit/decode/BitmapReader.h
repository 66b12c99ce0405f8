#pragma once
// Bitmaps (BMP) whose pixels are stored as they are (a palette, 16, 24 or 32 bits, or bit
// fields), with a Windows bitmap header of any version or OS/2's second, read here
// straight into the image. FreeImage refuses those headers but the first Windows one, and
// reads 32-bit bit fields as if they were not there; Qt's reader, which read the newer
// headers, spread 16-bit channels short of 255 and kept a picture of its own beside the
// image. Run lengths and OS/2's first header stay FreeImage's.
#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace decoder {

// What a BMP file's headers say of its pixels.
struct BitmapHeader {
  uint32_t infoSize = 0;  // the bitmap header's bytes: 12 for OS/2's first, 40 and more else
  int64_t width = 0;
  int64_t height = 0;     // rows, whichever way they go
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = 0;  // 0: as they are; 3: bit fields (Huffman in OS/2's 64 bytes); 6: with alpha
  uint64_t offset = 0;       // of the pixels, from the start of the file
};
// False for a file too short for the fields above, or that is not a BMP.
bool readBitmapHeader(const unsigned char* data, size_t size, BitmapHeader& out);

// The entries of the palette of `bpp`-bit pixels (8 at most) whose header says it uses
// `used` colours: as many as the pixels can name when it says none, or more than that.
inline uint64_t paletteEntries(int bpp, uint64_t used) {
  const uint64_t most = uint64_t(1) << bpp;
  return used == 0 || used > most ? most : used;
}

// Whether the file is a bitmap whose pixels are read here.
bool readsHere(const unsigned char* data, size_t size);

// The image of such a file, without its pixels when headerOnly; the rows or the part of
// a row the file is too short for are blank. Null for another file, or when the image's
// memory cannot be had.
FIBITMAP* readBitmap(const unsigned char* data, size_t size, bool headerOnly);

// A 32-bit image's alpha says nothing when it is 0 everywhere (most programs leave the
// fourth byte of 32-bit bitmaps 0: taken for alpha, the picture would be wholly
// transparent) or 255 everywhere: then it is opaque, and not transparent.
void opaqueUnlessAlpha(FIBITMAP* dib);

}  // namespace decoder
