#include "platform/imagekit/decode/DecodeWork.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/imagekit/decode/BitmapReader.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/QImageBitmap.h"
#include "platform/imagekit/decode/TagText.h"

namespace {

std::string& messages() {
  static std::string m;
  return m;
}

// Whether FreeImage said anything since the decode began, even a message with no text.
bool& reported() {
  static bool r = false;
  return r;
}

// The messages of one decode, FreeImage's and ours, "FORMAT: text", one a line; a file
// that repeats itself cannot make the answer grow without end.
void addMessage(FREE_IMAGE_FORMAT fif, const char* message) {
  std::string text = message ? message : "";
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  if (fif != FIF_UNKNOWN) {
    if (const char* name = FreeImage_GetFormatFromFIF(fif)) text = std::string(name) + ": " + text;
  }
  std::string& all = messages();
  if (all.size() > 16384 || text.empty()) return;
  if (!all.empty()) all += '\n';
  all += text;
}

void onMessage(FREE_IMAGE_FORMAT fif, const char* message) {
  reported() = true;
  addMessage(fif, message);
}

// The TIFF library FreeImage reads with writes its own complaints to the console unless
// told otherwise. Its errors (a strip cut short) join FreeImage's messages of the decode,
// but for the "internal error" of a tag it has no description of: FreeImage asks it
// after every Exif tag of a TIFF's first directory, which says nothing of the file.
// Its warnings (a tag it does not know, an odd count) are about files it reads all the
// same, and are dropped.
void onTiffError(const char* module, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  if (std::strstr(text, "Internal error, unknown tag")) return;
  const std::string line = module && *module ? std::string(module) + ": " + text : std::string(text);
  onMessage(FIF_TIFF, line.c_str());
}

void onTiffWarning(const char*, const char*, va_list) {}

// The file's bytes as FreeImage reads them. FreeImage's own memory stream copies what a
// decoder asks for one item at a time, and the JPEG reader asks for 4096 items of one
// byte: a large JPEG spent a sixth of its decode there. One copy per read here.
struct ByteStream {
  const unsigned char* data;
  size_t size;
  size_t at = 0;
};

// As a file read (fread): whatever is left is copied, even short of a whole item, and the
// whole items are counted. The bitmap reader asks for all the pixel rows as one item: a
// file cut short by a byte gave it nothing, and a black picture.
unsigned DLL_CALLCONV streamRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* s = static_cast<ByteStream*>(handle);
  if (size == 0 || count == 0) return 0;
  const size_t left = s->size - std::min(s->at, s->size);
  const size_t bytes = std::min<size_t>(uint64_t(size) * count, left);
  std::memcpy(buffer, s->data + s->at, bytes);
  s->at += bytes;
  return static_cast<unsigned>(bytes / size);
}

unsigned DLL_CALLCONV streamWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV streamSeek(fi_handle handle, long offset, int origin) {
  auto* s = static_cast<ByteStream*>(handle);
  long long base = 0;
  if (origin == SEEK_CUR) base = static_cast<long long>(s->at);
  else if (origin == SEEK_END) base = static_cast<long long>(s->size);
  else if (origin != SEEK_SET) return -1;
  const long long to = base + offset;
  // As FreeImage's memory stream: anywhere from the start on, even past the end (reads
  // there find nothing).
  if (to < 0) return -1;
  s->at = static_cast<size_t>(to);
  return 0;
}

long DLL_CALLCONV streamTell(fi_handle handle) { return static_cast<long>(static_cast<ByteStream*>(handle)->at); }

// FreeImage reads a JPEG with libjpeg's fast integer IDCT and without fancy upsampling
// unless told otherwise: on sharp caption text that is tens of levels off the file's own
// pixels, and a read-back saved again keeps the error. Accurate, unless speed is asked for.
int loadFlags(FREE_IMAGE_FORMAT fif, int flags) {
  return fif == FIF_JPEG && (flags & JPEG_FAST) == 0 ? flags | JPEG_ACCURATE : flags;
}

bool knownFormat(int format) {
  return format >= 0 && format < FreeImage_GetFIFCount() &&
         FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(format)) != nullptr;
}

// FreeImage keeps only the last of several JPEG comment segments; a long comment is
// written as several, so they are joined here in file order. Stops at the image data.
std::optional<QByteArray> jpegCommentSegments(const unsigned char* b, size_t n, int* count) {
  *count = 0;
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  QByteArray joined;
  size_t pos = 2;
  while (pos + 1 < n) {
    if (b[pos] != 0xFF) break;
    while (pos < n && b[pos] == 0xFF) ++pos;
    if (pos >= n) break;
    const unsigned char marker = b[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xDA || marker == 0xD9) break;
    if (pos + 2 > n) break;
    const size_t len = (size_t(b[pos]) << 8) | b[pos + 1];
    if (len < 2 || len > n - pos) break;
    if (marker == 0xFE) {
      joined.append(reinterpret_cast<const char*>(b + pos + 2), static_cast<qsizetype>(len - 2));
      ++*count;
    }
    pos += len;
  }
  return joined;
}

// The tags of every model, each checked as the program will check it: a tag whose
// bytes do not match its count, or of a type FreeImage does not size, is left out.
void listTags(FIBITMAP* dib, std::vector<decoder::Tag>& out) {
  for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model) {
    FITAG* tag = nullptr;
    FIMETADATA* md = FreeImage_FindFirstMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), dib, &tag);
    if (!md) continue;
    do {
      if (!tag) continue;
      const char* key = FreeImage_GetTagKey(tag);
      if (!key || !*key) continue;
      decoder::Tag t;
      t.model = model;
      t.id = FreeImage_GetTagID(tag);
      t.type = static_cast<int32_t>(FreeImage_GetTagType(tag));
      t.count = FreeImage_GetTagCount(tag);
      const unsigned width = tagtext::typeWidth(t.type);
      const DWORD length = FreeImage_GetTagLength(tag);
      const void* value = FreeImage_GetTagValue(tag);
      if (width == 0 || uint64_t(t.count) * width != length || (length && !value)) continue;
      t.key = key;
      t.value.assign(static_cast<const char*>(value ? value : ""), length);
      // The raw EXIF block is never shown; text tags are shown from their bytes.
      if (model != FIMD_EXIF_RAW && t.type != FIDT_ASCII) {
        t.text = tagtext::format(model, t.id, t.type, t.count,
                                 reinterpret_cast<const unsigned char*>(t.value.data()), t.value.size());
      }
      if (const char* d = FreeImage_GetTagDescription(tag)) t.description = d;
      t.text.erase(std::remove(t.text.begin(), t.text.end(), '\0'), t.text.end());
      out.push_back(std::move(t));
    } while (FreeImage_FindNextMetadata(md, &tag));
    FreeImage_FindCloseMetadata(md);
  }
}

void describe(FIBITMAP* dib, decoder::Image& im) {
  im.imageType = static_cast<int32_t>(FreeImage_GetImageType(dib));
  im.width = static_cast<int32_t>(FreeImage_GetWidth(dib));
  im.height = static_cast<int32_t>(FreeImage_GetHeight(dib));
  im.bpp = static_cast<int32_t>(FreeImage_GetBPP(dib));
  im.pitch = static_cast<uint32_t>(decoder::standardPitch(im.width, im.bpp));
  im.redMask = FreeImage_GetRedMask(dib);
  im.greenMask = FreeImage_GetGreenMask(dib);
  im.blueMask = FreeImage_GetBlueMask(dib);
  im.dotsPerMeterX = static_cast<int32_t>(FreeImage_GetDotsPerMeterX(dib));
  im.dotsPerMeterY = static_cast<int32_t>(FreeImage_GetDotsPerMeterY(dib));
  im.hasPixels = FreeImage_HasPixels(dib);
  const bool palettized = im.imageType == FIT_BITMAP && im.bpp <= 8;
  if (palettized) {
    const size_t entries = size_t(1) << im.bpp;
    if (const RGBQUAD* pal = FreeImage_GetPalette(dib))
      im.palette.assign(reinterpret_cast<const char*>(pal), entries * 4);
    else
      im.palette.assign(entries * 4, '\0');
    const unsigned count = std::min(FreeImage_GetTransparencyCount(dib), 256u);
    if (const BYTE* table = FreeImage_GetTransparencyTable(dib); table && count)
      im.transparency.assign(reinterpret_cast<const char*>(table), count);
  }
  im.transparent = FreeImage_IsTransparent(dib);
  RGBQUAD bk{};
  im.hasBackground = FreeImage_HasBackgroundColor(dib) && FreeImage_GetBackgroundColor(dib, &bk);
  if (im.hasBackground) std::memcpy(&im.background, &bk, sizeof bk);
  if (const FIICCPROFILE* icc = FreeImage_GetICCProfile(dib)) {
    im.iccFlags = icc->flags;
    if (icc->data && icc->size) im.icc.assign(static_cast<const char*>(icc->data), icc->size);
  }
  listTags(dib, im.tags);
}

}  // namespace

namespace imagekit {
bool setCommentBytes(FIBITMAP* dib, const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    FreeImage_SetMetadata(FIMD_COMMENTS, dib, "Comment", nullptr);
    return true;
  }
  QByteArray value = bytes;
  value.append('\0');
  FITAG* tag = FreeImage_CreateTag();
  if (!tag) return false;
  bool ok = FreeImage_SetTagKey(tag, "Comment") && FreeImage_SetTagID(tag, 0xFE) &&
            FreeImage_SetTagType(tag, FIDT_ASCII) &&
            FreeImage_SetTagLength(tag, static_cast<DWORD>(value.size())) &&
            FreeImage_SetTagCount(tag, static_cast<DWORD>(value.size())) &&
            FreeImage_SetTagValue(tag, value.constData());
  ok = ok && FreeImage_SetMetadata(FIMD_COMMENTS, dib, "Comment", tag);
  FreeImage_DeleteTag(tag);
  return ok;
}
}  // namespace imagekit

namespace decoder {

Decoded::~Decoded() {
  if (dib) FreeImage_Unload(dib);
}

void start() {
  static const bool started = [] {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(onMessage);
    TIFFSetErrorHandler(onTiffError);
    TIFFSetWarningHandler(onTiffWarning);
    return true;
  }();
  (void)started;
}

namespace {

const MemoryAllowance* memoryAllowance = nullptr;
// Why the decode in progress was refused; empty while it was not.
std::string& refusal() {
  static std::string r;
  return r;
}
// Whether that refusal is the image's own size (else the file is damaged).
bool& refusedAsTooLarge() {
  static bool b = false;
  return b;
}

constexpr uint64_t kMiB = uint64_t(1) << 20;

void allow(uint64_t bytes) {
  if (memoryAllowance) memoryAllowance->begin(bytes);
}

// An allocation that the file's and the image's size cannot justify: a length in the file
// that lies, and so a damaged file.
bool refused() {
  uint64_t asked = 0;
  if (refusal().empty() && memoryAllowance && memoryAllowance->refused(&asked))
    refusal() = "the decoder asked for " + std::to_string((asked + kMiB - 1) / kMiB) +
                " MB at once, more than this file may take";
  return !refusal().empty();
}

// What decoding the pixels may take. An image whose size is known only once it is
// decoded is bounded by the pixel store and the limit.
void allowPixels(uint64_t fileSize, const ImageFacts& facts) {
  allow(allowance(fileSize, facts, Stage::Pixels) + (facts.known ? 0 : 4 * imageByteLimit()));
}

void refuseAsDamaged(const std::string& why) {
  if (refusal().empty() && !why.empty()) refusal() = why;
}

}  // namespace

void setMemoryAllowance(const MemoryAllowance* a) { memoryAllowance = a; }

namespace {
void (*timeClaim)(uint64_t) = nullptr;
}  // namespace

void setTimeClaim(void (*claim)(uint64_t milliseconds)) { timeClaim = claim; }

void refuseImage(int64_t width, int64_t height, int bpp) {
  if (!refusal().empty()) return;
  refusedAsTooLarge() = true;
  refusal() = std::to_string(width) + " x " + std::to_string(height) + " pixels of " + std::to_string(bpp) +
              " bits, more than the " + std::to_string(imageByteLimit() / kMiB) + " MB an image may take here";
}

namespace {

void decode(unsigned char* data, size_t size, const Request& request, Decoded& out) {
  start();
  messages().clear();
  reported() = false;
  refusal().clear();
  refusedAsTooLarge() = false;
  Image& im = out.image;
  im = Image();
  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  if (size == 0 || size > 0xFFFFFFFFu) {
    im.status = Status::CannotRead;
    return;
  }
  // Until the image's size is known, the file's own size bounds what reading it may take:
  // a chunk that claims gigabytes in a file of a few bytes is refused, not allocated.
  allow(allowance(size, ImageFacts(), Stage::Header));
  ByteStream stream{data, size};
  FreeImageIO io{streamRead, streamWrite, streamSeek, streamTell};
  if (request.format == -1) {
    fif = FreeImage_GetFileTypeFromHandle(&io, &stream, 0);
    stream.at = 0;
    if (fif == FIF_UNKNOWN && knownFormat(request.formatFromName)) fif = static_cast<FREE_IMAGE_FORMAT>(request.formatFromName);
  } else if (knownFormat(request.format)) {
    fif = static_cast<FREE_IMAGE_FORMAT>(request.format);
  }
  im.format = static_cast<int32_t>(fif);
  // The image as the file's header gives it, before any decoder reads the file: a file
  // that cannot hold the pixels it claims is damaged (said first: a few bytes that claim
  // a huge image are not a huge image); an image too large for this computer is refused.
  auto judge = [&](const ImageFacts& f) {
    if (!f.known) return true;
    if (f.bpp < 1)
      refuseAsDamaged("its header gives " + std::to_string(f.bpp) + " bits a pixel");
    else if (const std::string why = whyTooShort(size, f); !why.empty())
      refuseAsDamaged(why);
    else if (!imageFits(f.width, f.height, f.bpp))
      refuseImage(f.width, f.height, f.bpp);
    return !refused();
  };
  // Else its decode may take what an image of its size and kind needs.
  auto admit = [&](const ImageFacts& f) {
    if (judge(f) && f.known) allow(allowance(size, f, Stage::Header));
    return !refused();
  };
  ImageFacts facts = readFacts(data, size, fif);
  const bool bitmap = fif == FIF_BMP || (size >= 2 && data[0] == 'B' && data[1] == 'M');
  const ImageFacts bitmapFacts = fif == FIF_BMP ? facts : bitmap ? readFacts(data, size, FIF_BMP) : ImageFacts();
  // Damaged whatever its image: a bitmap without a byte of its pixels (else a black picture),
  // a JPEG of more scans than any encoder writes (each scan a pass over the whole image).
  if (bitmap) refuseAsDamaged(whyBitmapHasNoPixels(data, size));
  if (fif == FIF_JPEG) refuseAsDamaged(whyTooManyScans(facts));
  if (timeClaim && !refused()) timeClaim(decodeTimeLimitMs(size, bitmap ? bitmapFacts : facts));
  // Bitmaps whose pixels are stored as they are, read here.
  const bool ownBitmap = bitmap && readsHere(data, size);
  int flags = request.flags;
  // A JPEG in several scans is read whole even when only its header is asked for: the
  // library's header read reads every scan, and the whole image costs little more.
  if (fif == FIF_JPEG && facts.severalScans) flags &= ~FIF_LOAD_NOPIXELS;
  const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) != 0;
  // FreeImage failed this file once: it is not given it again in this process.
  bool libraryFailed = false;
  FIBITMAP* dib = nullptr;
  if (ownBitmap) {
    if (admit(bitmapFacts)) {
      if (!headerOnly) allowPixels(size, bitmapFacts);
      dib = readBitmap(data, size, headerOnly);
    }
  } else if (admit(facts) && fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif)) {
    // The image's size from FreeImage's own reading of the header, checked before a pixel
    // is decoded. Not a JPEG's: its frame header was read above, and the library's header
    // read of a JPEG in several scans reads every scan. Beside the image, the library
    // keeps no more while it decodes a JPEG than while it reads its header (its
    // coefficients and metadata): the allowance stays the header's.
    const bool jpeg = fif == FIF_JPEG && facts.known;
    if (jpeg) {
    } else if (!headerOnly && FreeImage_FIFSupportsNoPixels(fif)) {
      FIBITMAP* header = FreeImage_LoadFromHandle(fif, &io, &stream, FIF_LOAD_NOPIXELS);
      // (Asked first: a new allowance forgets what the last one refused.)
      if (refused()) {
      } else if (header) {
        facts.known = true;
        facts.width = int64_t(FreeImage_GetWidth(header));
        facts.height = int64_t(FreeImage_GetHeight(header));
        facts.bpp = static_cast<int>(FreeImage_GetBPP(header));
        if (judge(facts)) allowPixels(size, facts);
      } else {
        libraryFailed = true;
      }
      if (header) FreeImage_Unload(header);
      stream.at = 0;
    } else if (!headerOnly) {
      allowPixels(size, facts);
    }
    if (!refused() && !libraryFailed) {
      dib = FreeImage_LoadFromHandle(fif, &io, &stream, loadFlags(fif, flags));
      libraryFailed = !dib && !refused();
    }
    if (dib && !refused() && headerOnly &&
        !imageFits(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib), static_cast<int>(FreeImage_GetBPP(dib))))
      refuseImage(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib), static_cast<int>(FreeImage_GetBPP(dib)));
    if (dib && !refused() && fif == FIF_BMP && facts.fourthByteUnused) opaqueUnlessAlpha(dib);
  }
  if (!dib && !refused() && bitmap && !ownBitmap) {
    // Bitmaps FreeImage does not read (run lengths with the newer headers): Qt's reader
    // decodes the whole picture, which is then copied into a bitmap. Its picture may take
    // what the image is allowed here (Qt's own limit, 128 MB, refused 34 MP bitmaps).
    if (admit(bitmapFacts)) allowPixels(size, bitmapFacts);
    QImage img;
    if (!refused()) {
      QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, "BMP");
      uint64_t most = imageByteLimit();
      if (bitmapFacts.known) most = std::min(most, imageBytes(bitmapFacts.width, bitmapFacts.height, bitmapFacts.bpp));
      reader.setAllocationLimit(static_cast<int>(std::min<uint64_t>(most / kMiB + 1, 0x7FFFFFFF)));
      if (!reader.read(&img)) img = QImage();
    }
    if (!img.isNull()) {
      if (!imageFits(img.width(), img.height(), img.depth()))
        refuseImage(img.width(), img.height(), img.depth());
      else if ((dib = imagekit::fromQImage(img, true)))
        messages().clear();
    }
  }
  // A bitmap cut short opens with its missing rows blank: the user is told, as of any
  // other file cut short.
  if (dib && !refused() && bitmap && bitmapFacts.pixelsEnd > size) addMessage(FIF_BMP, "Premature end of BMP file");
  im.format = static_cast<int32_t>(fif);
  // After a decode in which FreeImage failed or spoke, its next decode is a fresh helper's.
  im.libraryFailed = libraryFailed || reported();
  if (refused()) {
    // Whatever was read is dropped: a refused allocation may have left it partial.
    if (dib) FreeImage_Unload(dib);
    im.status = refusedAsTooLarge() ? Status::TooLarge : Status::CannotRead;
    im.messages = messages();
    if (!im.messages.empty()) im.messages += '\n';
    im.messages += refusal();
    return;
  }
  if (!dib) {
    im.status = fif == FIF_UNKNOWN ? Status::UnknownFormat : Status::CannotRead;
    im.messages = messages();
    return;
  }
  if (fif == FIF_JPEG) {
    int segments = 0;
    auto comment = jpegCommentSegments(data, size, &segments);
    if (comment && segments > 1) imagekit::setCommentBytes(dib, *comment);
  }
  out.dib = dib;
  describe(dib, im);
  im.status = Status::Ok;
  im.messages = messages();
}

// Memory ran out, in the image library or here (an allocation refused by the allowance, or
// by the system; FreeImage keeps metadata in the C++ library's containers, whose
// allocations throw): the load's reason, never the helper's end. Whatever was read is dropped
// (the library may have left it half made, and its own state spoilt: the next decode is a
// fresh helper's). Past what the file may take, the file is damaged; else the image is too
// large for this computer.
void ranOutOfMemory(Decoded& out) {
  // The texts below need memory: the allowance goes first (what it refused stays known).
  if (memoryAllowance) memoryAllowance->end();
  if (out.dib) FreeImage_Unload(out.dib);
  out.dib = nullptr;
  out.head.clear();
  Image& im = out.image;
  const int32_t format = im.format;
  im = Image();
  im.format = format;
  im.libraryFailed = true;
  if (!refused()) {
    refusedAsTooLarge() = true;
    refusal() = "the memory ran out while the image was read";
  }
  im.status = refusedAsTooLarge() ? Status::TooLarge : Status::CannotRead;
  im.messages = messages();
  if (!im.messages.empty()) im.messages += '\n';
  im.messages += refusal();
}

}  // namespace

void decodeBytes(unsigned char* data, size_t size, const Request& request, Decoded& out) {
  try {
    decode(data, size, request, out);
  } catch (const std::bad_alloc&) {
    ranOutOfMemory(out);
  }
}

void finish(Decoded& d) {
  Image& im = d.image;
  try {
    im.pixelsSize = (im.status == Status::Ok && im.hasPixels) ? uint64_t(im.pitch) * uint64_t(im.height) : 0;
    d.head = encodeHead(im);
  } catch (const std::bad_alloc&) {
    ranOutOfMemory(d);
    d.head = encodeHead(im);
  }
}

void copyPixels(const Decoded& d, unsigned char* pixels) {
  const Image& im = d.image;
  if (!im.pixelsSize || !d.dib) return;
  const size_t line = std::min<size_t>(FreeImage_GetLine(d.dib), im.pitch);
  auto copy = [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      if (const BYTE* src = FreeImage_GetScanLine(d.dib, y)) std::memcpy(pixels + size_t(y) * im.pitch, src, line);
    }
  };
  // The first write to each page costs more than the copy itself: spread over a few
  // threads, a large image is copied in a third of the time.
  const unsigned threads = im.pixelsSize < (size_t(8) << 20) ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t)
    workers.emplace_back(copy, int(int64_t(im.height) * t / threads), int(int64_t(im.height) * (t + 1) / threads));
  copy(0, int(int64_t(im.height) / threads));
  for (std::thread& w : workers) w.join();
}

}  // namespace decoder
