/*
 * Turns a decode's Image into a flat byte head and reads it back with checks. Writer appends
 * fixed-width numbers in the machine's byte order and strings as a u32 length followed by their
 * bytes. Reader takes them back in the same order and stays failed after the first read that does
 * not fit. encodeHead and decodeHead must list the fields in exactly the same order. decodeHead
 * checks the framing and the tags first; only for an Ok status does it check the image's facts
 * against each other, using the size rules defined here (pitch, allowed bpp, byte limit).
 */
#include "platform/imagekit/decode/DecodeReply.h"

#include <FreeImage.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/imagekit/decode/TagText.h"

namespace decoder {

namespace {

// Tag models are accepted from 0 up to this value, the same range the decoder walks when it lists
// tags.
constexpr int kLastModel = FIMD_EXIF_RAW;

class Writer {
 public:
  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) { raw(&v, sizeof v); }
  void i32(int32_t v) { raw(&v, sizeof v); }
  void u64(uint64_t v) { raw(&v, sizeof v); }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes_ += s;
  }
  std::string& bytes() { return bytes_; }

 private:
  void raw(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

// Reads values in order; every read checks that the bytes are there and stops for good
// at the first that is not.
class Reader {
 public:
  Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
  bool ok() const { return ok_; }
  size_t at() const { return at_; }
  // Gives 0 once a read has failed, so any check of the remaining bytes refuses rather than
  // trusting a stale position.
  size_t left() const { return ok_ ? n_ - at_ : 0; }
  uint8_t u8() { uint8_t v = 0; raw(&v, sizeof v); return v; }
  uint32_t u32() { uint32_t v = 0; raw(&v, sizeof v); return v; }
  int32_t i32() { int32_t v = 0; raw(&v, sizeof v); return v; }
  uint64_t u64() { uint64_t v = 0; raw(&v, sizeof v); return v; }
  // Any byte other than 0 or 1 fails the whole read, so a flag round-trips only as encodeHead
  // writes bools.
  bool flag() {
    const uint8_t v = u8();
    if (v > 1) ok_ = false;
    return v == 1;
  }
  std::string str() {
    const uint32_t len = u32();
    // Compared as len > n_ - at_ so that at_ + len is never formed and cannot wrap; at_ never
    // passes n_.
    if (!ok_ || len > n_ - at_) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + at_), len);
    at_ += len;
    return s;
  }

 private:
  void raw(void* out, size_t len) {
    if (!ok_ || len > n_ - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, p_ + at_, len);
    at_ += len;
  }
  const unsigned char* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

}  // namespace

// The row length in bytes, rounded up to whole bytes and then to a multiple of 4. For example,
// width 3 at 24 bpp is 72 bits, so 9 bytes, padded to 12.
uint64_t standardPitch(int64_t width, int bpp) {
  if (width < 1 || bpp < 1 || bpp > 128 || width > std::numeric_limits<int32_t>::max()) return 0;
  const uint64_t line = (uint64_t(width) * uint64_t(bpp) + 7) / 8;
  return (line + 3) & ~uint64_t(3);
}

bool typeAllowsBpp(int imageType, int bpp) {
  switch (imageType) {
    case FIT_BITMAP: return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case FIT_UINT16: case FIT_INT16: return bpp == 16;
    case FIT_UINT32: case FIT_INT32: case FIT_FLOAT: return bpp == 32;
    case FIT_DOUBLE: case FIT_RGBA16: return bpp == 64;
    case FIT_RGB16: return bpp == 48;
    case FIT_RGBF: return bpp == 96;
    case FIT_COMPLEX: case FIT_RGBAF: return bpp == 128;
    default: return false;
  }
}

namespace {
std::atomic<uint64_t> byteLimitOverride{0};
}  // namespace

// A nonzero override wins. Otherwise the limit is half the physical memory, capped at 2^31-1: on
// an 8 GiB machine, half is 4 GiB, so the cap applies. If sysconf fails, the cap alone is used.
uint64_t imageByteLimit() {
  if (const uint64_t forced = byteLimitOverride.load()) return forced;
  // QImage and the kit's conversions count bytes in a signed 32-bit range.
  constexpr uint64_t kProgramMost = (uint64_t(1) << 31) - 1;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kProgramMost;
  return std::min<uint64_t>(uint64_t(pages) * uint64_t(pageSize) / 2, kProgramMost);
}

void setImageByteLimit(uint64_t bytes) { byteLimitOverride = bytes; }

bool imageFits(int64_t width, int64_t height, int bpp) {
  if (width < 1 || height < 1 || bpp < 1) return false;
  // Each side within 31 bits, so the product below cannot overflow.
  if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max()) return false;
  // At least 4 bytes a pixel, for the 32-bit picture made of the image: 8 bpp counts as 4 bytes,
  // 96 bpp as 12.
  const uint64_t bytesPerPixel = std::max<uint64_t>((uint64_t(bpp) + 7) / 8, 4);
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  // Dividing the limit avoids multiplying pixels by bytes. With the 2^31-1 cap and 4 bytes a
  // pixel, at most 536870911 pixels fit.
  return pixels <= imageByteLimit() / bytesPerPixel;
}

// pixelsSize is written last; finish sets it from pitch times height before calling this.
std::string encodeHead(const Image& im) {
  Writer w;
  w.u32(kMagic);
  w.u32(kVersion);
  w.i32(static_cast<int32_t>(im.status));
  w.i32(im.format);
  w.str(im.messages);
  w.u8(im.libraryFailed);
  w.i32(im.imageType);
  w.i32(im.width);
  w.i32(im.height);
  w.i32(im.bpp);
  w.u32(im.pitch);
  w.u32(im.redMask);
  w.u32(im.greenMask);
  w.u32(im.blueMask);
  w.i32(im.dotsPerMeterX);
  w.i32(im.dotsPerMeterY);
  w.u8(im.hasPixels);
  w.str(im.palette);
  w.u8(im.transparent);
  w.str(im.transparency);
  w.u8(im.hasBackground);
  w.u32(im.background);
  w.u32(im.iccFlags);
  w.str(im.icc);
  w.u32(static_cast<uint32_t>(im.tags.size()));
  for (const Tag& t : im.tags) {
    w.i32(t.model);
    w.u32(t.id);
    w.i32(t.type);
    w.u32(t.count);
    w.str(t.key);
    w.str(t.value);
    w.str(t.text);
    w.str(t.description);
  }
  w.u64(im.pixelsSize);
  return std::move(w.bytes());
}

namespace {
// isTextKey compares only the prefix's characters, leaving out its terminating NUL (sizeof minus
// one).
constexpr char kTextKeyPrefix[] = "Ostravel.text/";
}

std::string textKey(int model, const std::string& key) {
  return kTextKeyPrefix + std::to_string(model) + "/" + key;
}

bool isTextKey(const char* key) {
  return key && std::strncmp(key, kTextKeyPrefix, sizeof kTextKeyPrefix - 1) == 0;
}

bool decodeHead(const unsigned char* head, size_t size, Image& out, std::string* why) {
  // Reset first, so a refused head leaves a default Image whose status is CannotRead.
  out = Image();
  if (!head) return fail(why, "no head");
  Reader r(head, size);
  // A short head makes the reads return 0 and clears ok, so it is refused here either way.
  if (r.u32() != kMagic || r.u32() != kVersion || !r.ok()) return fail(why, "not an answer of this program's decoder");
  const int32_t status = r.i32();
  // Only the five Status values, 0 to 4, are accepted before the cast.
  if (status < 0 || status > static_cast<int32_t>(Status::TooLarge)) return fail(why, "unknown status");
  out.status = static_cast<Status>(status);
  out.format = r.i32();
  out.messages = r.str();
  out.libraryFailed = r.flag();
  out.imageType = r.i32();
  out.width = r.i32();
  out.height = r.i32();
  out.bpp = r.i32();
  out.pitch = r.u32();
  out.redMask = r.u32();
  out.greenMask = r.u32();
  out.blueMask = r.u32();
  out.dotsPerMeterX = r.i32();
  out.dotsPerMeterY = r.i32();
  out.hasPixels = r.flag();
  out.palette = r.str();
  out.transparent = r.flag();
  out.transparency = r.str();
  out.hasBackground = r.flag();
  out.background = r.u32();
  out.iccFlags = r.u32();
  out.icc = r.str();
  const uint32_t tagCount = r.u32();
  if (!r.ok()) return fail(why, "the answer is cut short");
  // Each tag takes at least 32 bytes: a count that the block cannot hold is refused
  // before anything is reserved for it.
  if (uint64_t(tagCount) * 32 > r.left()) return fail(why, "more tags than the answer holds");
  out.tags.reserve(tagCount);
  for (uint32_t i = 0; i < tagCount; ++i) {
    Tag t;
    t.model = r.i32();
    t.id = r.u32();
    t.type = r.i32();
    t.count = r.u32();
    t.key = r.str();
    t.value = r.str();
    t.text = r.str();
    t.description = r.str();
    if (!r.ok()) return fail(why, "a tag is cut short");
    if (t.model < 0 || t.model > kLastModel) return fail(why, "a tag of an unknown model");
    const unsigned width = tagtext::typeWidth(t.type);
    if (width == 0) return fail(why, "a tag of an unknown type");
    // A tag of three 2-byte values must carry exactly 6 bytes of value.
    if (uint64_t(t.count) * width != t.value.size()) return fail(why, "a tag whose count does not match its bytes");
    if (t.key.empty() || hasNul(t.key) || hasNul(t.text) || hasNul(t.description))
      return fail(why, "a tag with a bad name or text");
    out.tags.push_back(std::move(t));
  }
  out.pixelsSize = r.u64();
  if (!r.ok()) return fail(why, "the answer is cut short");
  // The head must end exactly where its last field ends; trailing bytes are refused.
  if (r.left() != 0) return fail(why, "bytes after the end of the answer");
  if (hasNul(out.messages)) return fail(why, "bad messages");

  // Answers that are not Ok carry only messages and format worth reading, so their image facts go
  // unchecked.
  if (out.status != Status::Ok) return true;

  // The image itself.
  if (!typeAllowsBpp(out.imageType, out.bpp)) return fail(why, "an unknown pixel type");
  if (out.width < 1 || out.height < 1) return fail(why, "an empty image");
  if (!imageFits(out.width, out.height, out.bpp)) return fail(why, "an image larger than a decode may give");
  const uint64_t pitch = standardPitch(out.width, out.bpp);
  if (pitch == 0 || pitch != out.pitch) return fail(why, "a row length that does not match the width");
  const bool palettized = out.imageType == FIT_BITMAP && out.bpp <= 8;
  // Palettized images need 4 bytes for each of the 2^bpp entries: 8 bits gives 1024 bytes, 1 bit
  // gives 8. Any other image must have no palette.
  if (out.palette.size() != (palettized ? (size_t(4) << out.bpp) : 0))
    return fail(why, "a palette that does not match the colour depth");
  if (out.transparency.size() > (palettized ? 256u : 0u)) return fail(why, "a transparency table too long");
  // A header-only answer, with hasPixels false, must report 0 pixel bytes; otherwise the count is
  // the pitch times the height.
  if (out.pixelsSize != (out.hasPixels ? pitch * uint64_t(out.height) : 0))
    return fail(why, "pixel bytes that do not match the image size");
  return true;
}

}  // namespace decoder
