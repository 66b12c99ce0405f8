#pragma once
// How much memory the decoding helper lets the decode of one file take, from what the
// file's own header says of its image, read here before the image library is given the
// file. Runs in the helper (and its fuzzing build); pure functions, tested on their own.
#include <cstddef>
#include <cstdint>

namespace decoder {

// What a file's header says of its image.
struct ImageFacts {
  bool known = false;   // a header of a format read here (JPEG, BMP, TIFF), whole
  int64_t width = 0;
  int64_t height = 0;
  int bpp = 0;          // bits per pixel of the decoded image
  // The bytes its pixels take in the file, for pixels stored as they are (a BMP or a
  // TIFF without compression); 0 for compressed pixels.
  uint64_t storedBytes = 0;
  // What a decoder of this kind keeps beside the image while it reads, from the header
  // on: the coefficients of a JPEG in several scans (a progressive one), all at once.
  uint64_t workBytes = 0;
};

// The facts of the image in a file read as FreeImage's format `format`; unknown for
// another format or a header cut short.
ImageFacts readFacts(const unsigned char* data, size_t size, int format);

// What a decode may allocate, besides the pixels the helper places in memory files of
// their own: a margin for the library's tables, a few times the file (its metadata copied
// out), and what the image's kind needs (work bytes); once the library has read the
// header and is to decode the pixels, a few times the image besides. A length in a
// damaged file that claims more cannot be honoured.
enum class Stage { Header, Pixels };
uint64_t allowance(uint64_t fileSize, const ImageFacts& facts, Stage stage);

// Whether the file is far too short for the pixels its header claims, for pixels stored
// as they are: such a file is damaged, and its image is never allocated.
bool tooShortForPixels(uint64_t fileSize, const ImageFacts& facts);

// Bytes of an image of that size in the helper's answer or the program's 32-bit picture
// of it, whichever is more.
uint64_t imageBytes(int64_t width, int64_t height, int bpp);

}  // namespace decoder
