#pragma once
// What passes between the program and its decoding helper (OV_Decode).
//
// The program sends a Request with the open file attached; the helper answers with an
// Answer and two memory files (memfd): the head (image facts, palette, colour profile,
// metadata table with its texts, FreeImage's messages), sealed against any change, and
// the pixel rows exactly as FreeImage keeps them (bottom row first, each row padded to 4
// bytes), which FreeImage's decoder wrote straight into that memory, sealed against
// shrinking so that the program's mapping can never fault. The program copies what it
// needs out of the head, checks it, maps the pixels and wraps them without a copy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace decoder {

constexpr uint32_t kMagic = 0x4345444Fu;  // "ODEC"
constexpr uint32_t kVersion = 5;

// One decode asked of the helper; the file travels with it as a descriptor.
struct Request {
  uint32_t magic = kMagic;
  uint32_t version = kVersion;
  int32_t format = -1;          // FreeImage's format number; -1: from the content
  int32_t formatFromName = -1;  // the format the file name suggests, for unknown content
  // FreeImage's load flags: for a JPEG the upper 16 bits ask for a decode reduced to at
  // least that many pixels a side, and JPEG_ACCURATE is added unless JPEG_FAST is there;
  // FIF_LOAD_NOPIXELS reads the header and metadata only.
  int32_t flags = 0;
  // The CPU time the decode may take, in milliseconds: the file's size's (see
  // decodeTimeLimitMs), which grows with the work its header claims once the helper has
  // read it, unless the limit is fixed. The helper ends itself past it, and past the
  // program's wait (waitLimitMs; a fixed limit, the limit itself).
  uint32_t timeLimitMs = 0;
  uint32_t timeLimitFixed = 0;
  uint32_t reserved = 0;
  uint64_t serial = 0;
};

// Sent by the helper once it has read the file's header, before its answer, when the
// limit is not fixed: the CPU time the decode may take (decodeTimeLimitMs), by which
// the program's wait grows.
struct TimeClaim {
  uint32_t magic = kMagic;
  uint32_t version = kVersion;
  uint64_t serial = 0;
  uint32_t timeLimitMs = 0;
  uint32_t reserved = 0;
};

// The helper's answer on the socket, with the head's memfd attached, and the pixels'
// memfd after it when the image has pixels.
struct Answer {
  uint32_t magic = kMagic;
  uint32_t version = kVersion;
  uint64_t serial = 0;
  uint64_t headSize = 0;
  uint64_t pixelsSize = 0;
};

// TooLarge: the image's own size is more than a decode may take on this computer (see
// imageByteLimit). A file that asks for more memory than its size and its image's can
// justify (the helper's memory allowance) is damaged: CannotRead.
enum class Status : int32_t { Ok = 0, UnknownFormat = 1, CannotRead = 2, NoMemory = 3, TooLarge = 4 };

struct Tag {
  int32_t model = 0;
  uint32_t id = 0;
  int32_t type = 0;
  uint32_t count = 0;
  std::string key;
  std::string value;        // count values of the type, in the machine's byte order
  std::string text;         // the kit's text of the value; empty for text tags
  std::string description;
};

struct Image {
  Status status = Status::CannotRead;
  int32_t format = -1;      // the format read, or tried
  std::string messages;     // FreeImage's messages, one per line: the cause of a failure,
                            // or the warnings of a file that still opened
  bool libraryFailed = false;  // FreeImage failed or spoke during the decode, even when
                               // another reader then read the file: what it keeps from one
                               // decode to the next may be spoilt
  int32_t imageType = 0;    // FREE_IMAGE_TYPE
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;
  uint32_t pitch = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  int32_t dotsPerMeterX = 0, dotsPerMeterY = 0;
  bool hasPixels = false;
  std::string palette;       // 4 bytes an entry (blue, green, red, reserved)
  bool transparent = false;
  std::string transparency;  // one level per palette entry, at most 256
  bool hasBackground = false;
  uint32_t background = 0;   // blue, green, red, reserved bytes as one number
  uint32_t iccFlags = 0;
  std::string icc;
  std::vector<Tag> tags;
  uint64_t pixelsSize = 0;   // pitch x height with pixels, else 0
};

// Bytes of one pixel row as FreeImage pads it; 0 when the size makes no sense.
uint64_t standardPitch(int64_t width, int bpp);
// The bits per pixel an image type allows (for standard bitmaps: 1, 4, 8, 16, 24, 32).
bool typeAllowsBpp(int imageType, int bpp);

// The most bytes a decoded image may take: half of the computer's memory, and never more
// than the program can show and resize (a 32-bit picture of it must stay under 2 GiB).
uint64_t imageByteLimit();
// A smaller limit for a process that must stay small (the fuzzing build); 0 restores it.
void setImageByteLimit(uint64_t bytes);
// Whether an image of that size fits the limit, at the bytes a pixel takes in the image
// or in the 32-bit picture the program makes of it, whichever is more.
bool imageFits(int64_t width, int64_t height, int bpp);

// The head of this image's answer.
std::string encodeHead(const Image& image);

// The key under which the program keeps the text of a tag, in the custom model, so that
// the text goes wherever FreeImage copies the image's metadata.
std::string textKey(int model, const std::string& key);
bool isTextKey(const char* key);

// Reads and checks a head: every length against the head's bytes, every count against
// its bytes, the image's facts against each other and the pixel bytes they call for.
// False with a reason for anything else.
bool decodeHead(const unsigned char* head, size_t size, Image& out, std::string* why);

}  // namespace decoder
