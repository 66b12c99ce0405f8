#pragma once
// How much memory the decoding helper lets the decode of one file take, from what the
// file's own header says of its image, read here before the image library is given the
// file. Runs in the helper (and its fuzzing build); pure functions, tested on their own.
#include <cstddef>
#include <cstdint>
#include <string>

namespace decoder {

// What a file's header says of its image.
struct ImageFacts {
  bool known = false;   // a header of a format read here (JPEG, BMP, TIFF), whole
  int64_t width = 0;
  int64_t height = 0;
  int bpp = 0;          // bits per pixel of the decoded image
  // The fewest bytes a file can hold its pixels in, from the start of the file: those of
  // pixels stored as they are (a BMP or a TIFF without compression), else what their
  // coding cannot go below (a Huffman-coded JPEG scan, at least one bit an 8 x 8 block;
  // Deflate, LZW and PackBits, their largest expansion). 0 when nothing is known.
  uint64_t leastBytes = 0;
  const char* coding = nullptr;  // how the pixels are held, for leastBytes; null: as they are
  // A BMP whose pixels are stored as they are: where they end in a whole file (0: not
  // such a file), and whether its fourth byte is unused (32 bits, no bit fields).
  uint64_t pixelsEnd = 0;
  bool fourthByteUnused = false;
  // Where a BMP's pixels start (0: not a BMP): what comes before, its headers and palette,
  // holds none of them.
  uint64_t pixelsStart = 0;
  // A JPEG in several scans (progressive, or a component a scan): its whole image is
  // kept as coefficients until the last scan, so even its header read reads every scan.
  bool severalScans = false;
  // What a decoder of this kind keeps beside the image while it reads, from the header
  // on: the coefficients of a JPEG in several scans (a progressive one), all at once.
  uint64_t workBytes = 0;
  // A JPEG's scans, to the end of the file, and the 8 x 8 blocks they decode between them
  // (a block decoded in several scans counts in each).
  uint64_t scans = 0;
  uint64_t scanBlocks = 0;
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

// Whether the file is far too short (less than half) for the pixels its header claims:
// such a file is damaged, and its image is never allocated. whyTooShort says why, in
// words; empty for a file that may hold its pixels.
bool tooShortForPixels(uint64_t fileSize, const ImageFacts& facts);
std::string whyTooShort(uint64_t fileSize, const ImageFacts& facts);

// A BMP file that holds none of its pixels: it ends inside its headers or its palette, or
// before the place its pixels start. Why, in words; empty for any other file.
std::string whyBitmapHasNoPixels(const unsigned char* data, size_t size);

// The most scans a JPEG may have. Each scan costs the decoder a pass over all the blocks
// it covers, whatever its size in bytes: a small file of thousands of scans over a large
// image kept the decoder busy for many minutes. The JPEG library's own encoders write at
// most 100 scans, from a script.
constexpr uint64_t kMostJpegScans = 100;
// Why a JPEG has too many scans to be read; empty when it has no more than that.
std::string whyTooManyScans(const ImageFacts& facts);

// The CPU time a decode may take, in milliseconds: 20 s, and five times what the work
// the file claims (its bytes, its pixels, the blocks its scans decode) takes on the
// computer these figures come from (an 8-core AMD EPYC), so that a valid file opens on a
// computer several times slower, while a damaged one still ends; at most 10 minutes.
uint64_t decodeTimeLimitMs(uint64_t fileSize, const ImageFacts& facts);
// How long the program waits for a decode that may take that much CPU time: a busy
// computer gives the helper a part of a processor only.
uint64_t waitLimitMs(uint64_t cpuMs);

// Bytes of an image of that size in the helper's answer or the program's 32-bit picture
// of it, whichever is more.
uint64_t imageBytes(int64_t width, int64_t height, int bpp);

}  // namespace decoder
