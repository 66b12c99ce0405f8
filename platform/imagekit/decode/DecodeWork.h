#pragma once
// The helper's side of a decode: FreeImage reads the file's bytes, the metadata becomes
// a plain table with the kit's texts, and the result is laid out as an answer block.
// Runs only in the helper process (and in the fuzzing build), never in the program.
#include <QByteArray>
#include <cstddef>
#include <string>

#include "platform/imagekit/decode/DecodeReply.h"

struct FIBITMAP;

namespace decoder {

struct Decoded {
  Image image;
  FIBITMAP* dib = nullptr;
  std::string head;  // set by finish()
  Decoded() = default;
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  ~Decoded();
};

// Starts FreeImage and routes its messages into the next decode's answer.
void start();

// How much memory the decode in progress may allocate besides its pixels: the helper
// installs its own allowance (OV_Decode); without one, nothing is counted. begin() gives
// the bytes the next step may take from now on; refused() says whether an allocation was
// refused since; end() lifts the allowance between decodes.
struct MemoryAllowance {
  void (*begin)(uint64_t bytes);
  bool (*refused)(uint64_t* bytes);
  void (*end)();
};
void setMemoryAllowance(const MemoryAllowance* allowance);

// Told, once the file's header is read, the CPU time the decode in progress may take
// (DecodeAllowance.h: decodeTimeLimitMs, from the work the file claims): the helper
// bounds itself by it and tells the program. Without one, nothing is told.
void setTimeClaim(void (*claim)(uint64_t milliseconds));

// Called by the helper's pixel store when it refuses an image too large for the limit.
void refuseImage(int64_t width, int64_t height, int bpp);

// Decodes a file's bytes as the kit always has: the format from the content (else the
// name's), FreeImage's loader, our own for bitmaps whose pixels are stored as they are
// (BitmapReader.h) and Qt's for the other bitmaps FreeImage refuses, the JPEG comment
// segments joined, every metadata model listed with its text.
// The file's header is read first (DecodeAllowance.h): an image too large, or pixels
// stored as they are in a file far too short for them, are refused before any decoder
// reads the file. FreeImage reads the header, then the pixels; a file whose header it
// failed on is not given to it again. Memory that runs out, in the library too, ends the
// decode with its reason: the file damaged, or the image too large for this computer.
void decodeBytes(unsigned char* data, size_t size, const Request& request, Decoded& out);

// Makes the answer's head, once the image is decoded.
void finish(Decoded& d);
// Copies the image's pixel rows, as the answer carries them, into memory of the size
// the head gives (image.pixelsSize): for pixels that are not already in the helper's
// memory files.
void copyPixels(const Decoded& d, unsigned char* pixels);

}  // namespace decoder

namespace imagekit {
// Sets the "Comment" comment of an image to raw bytes (NUL-free), or removes it.
bool setCommentBytes(FIBITMAP* dib, const QByteArray& bytes);
}  // namespace imagekit
