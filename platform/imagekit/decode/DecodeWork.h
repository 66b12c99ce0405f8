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

// Decodes a file's bytes as the kit always has: the format from the content (else the
// name's), FreeImage's loader, the bitmap reader of Qt for the BMP headers FreeImage
// refuses, the JPEG comment segments joined, every metadata model listed with its text.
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
