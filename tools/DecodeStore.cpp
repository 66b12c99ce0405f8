#include "tools/DecodeStore.h"

#include <FreeImage.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/imagekit/decode/DecodeReply.h"
#include "platform/imagekit/decode/DecodeWork.h"
#include "platform/imagekit/decode/HeaderBitmap.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Exported by FreeImage 3.18, declared only in its private headers: a bitmap over
// pixel memory of the caller's.
extern "C" FIBITMAP* FreeImage_AllocateHeaderForBits(BYTE* ext_bits, unsigned ext_pitch, FREE_IMAGE_TYPE type,
                                                     int width, int height, int bpp, unsigned red_mask,
                                                     unsigned green_mask, unsigned blue_mask);

namespace {

// FreeImage's decoders allocate their bitmaps through its exported functions, which
// this program defines again (below): a large bitmap gets its pixels in a memory file
// of its own, which is then handed to the program as it is. No copy of the pixels is
// ever made, and background threads bring the file's pages in while the decoder works.
// Only the bitmaps of the file's own load are placed so, FreeImage's or the helper's own
// (a bitmap read by our reader, or made of Qt's picture): not those of a load nested in
// it (an EXIF thumbnail), nor a clone, which FreeImage makes by copying the header of
// its own kind of bitmap.

constexpr size_t kStoreFrom = size_t(256) << 10;   // smaller bitmaps stay FreeImage's own
constexpr size_t kFillFrom = size_t(8) << 20;      // pages brought in ahead from here
constexpr size_t kFillChunk = size_t(4) << 20;

struct Buffer {
  unsigned char* at = nullptr;
  size_t size = 0;
  int fd = -1;
  std::atomic<bool> stop{false};
  std::atomic<size_t> next{0};
  std::vector<std::thread> fillers;

  void join() {
    for (std::thread& t : fillers) t.join();
    fillers.clear();
  }
  ~Buffer() {
    stop = true;
    join();
    if (at) ::munmap(at, size);
    if (fd >= 0) ::close(fd);
  }
};

int loadDepth = 0;
int cloneDepth = 0;

std::unordered_map<FIBITMAP*, std::unique_ptr<Buffer>>& buffers() {
  static std::unordered_map<FIBITMAP*, std::unique_ptr<Buffer>> b;
  return b;
}

template <typename F>
F library(const char* name) {
  void* p = ::dlsym(RTLD_NEXT, name);
  if (!p) ::abort();
  return reinterpret_cast<F>(p);
}

using AllocateHeaderT = FIBITMAP* (*)(BOOL, FREE_IMAGE_TYPE, int, int, int, unsigned, unsigned, unsigned);
using Unload = void (*)(FIBITMAP*);
using LoadFromHandle = FIBITMAP* (*)(FREE_IMAGE_FORMAT, FreeImageIO*, fi_handle, int);
using Clone = FIBITMAP* (*)(FIBITMAP*);

AllocateHeaderT realAllocate() {
  static const auto f = library<AllocateHeaderT>("FreeImage_AllocateHeaderT");
  return f;
}
Unload realUnload() {
  static const auto f = library<Unload>("FreeImage_Unload");
  return f;
}

LoadFromHandle realLoad() {
  static const auto f = library<LoadFromHandle>("FreeImage_LoadFromHandle");
  return f;
}
Clone realClone() {
  static const auto f = library<Clone>("FreeImage_Clone");
  return f;
}

struct Depth {
  int& depth;
  explicit Depth(int& d) : depth(d) { ++depth; }
  ~Depth() { --depth; }
};

// Brings the buffer's pages in, lowest first: decoders write from the top row, which
// FreeImage keeps last. Never changes a byte the decoder has written.
void fill(Buffer* b) {
  for (;;) {
    const size_t from = b->next.fetch_add(kFillChunk);
    if (b->stop || from >= b->size) return;
    const size_t len = std::min(kFillChunk, b->size - from);
    if (::madvise(b->at + from, len, MADV_POPULATE_WRITE) != 0)
      ::fallocate(b->fd, 0, static_cast<off_t>(from), static_cast<off_t>(len));
  }
}

FIBITMAP* allocate(BOOL headerOnly, FREE_IMAGE_TYPE type, int width, int height, int bpp, unsigned red,
                   unsigned green, unsigned blue) {
  const int w = std::abs(width), h = std::abs(height);
  // Whatever a file's header claims, no image larger than the limit gets its memory.
  if (!headerOnly && w > 0 && h > 0 && !decoder::imageFits(w, h, bpp)) {
    decoder::refuseImage(w, h, bpp);
    return nullptr;
  }
  const uint64_t pitch = decoder::standardPitch(w, bpp);
  const uint64_t size = pitch * uint64_t(h);
  if (headerOnly || loadDepth > 1 || cloneDepth != 0 || h == 0 || pitch == 0 || !decoder::typeAllowsBpp(type, bpp) ||
      size < kStoreFrom || size > (uint64_t(1) << 40))
    return realAllocate()(headerOnly, type, width, height, bpp, red, green, blue);
  auto b = std::make_unique<Buffer>();
  b->size = static_cast<size_t>(size);
  b->fd = ::memfd_create("ostravel-decode", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (b->fd < 0 || ::ftruncate(b->fd, static_cast<off_t>(size)) != 0)
    return realAllocate()(headerOnly, type, width, height, bpp, red, green, blue);
  void* at = ::mmap(nullptr, b->size, PROT_READ | PROT_WRITE, MAP_SHARED, b->fd, 0);
  if (at == MAP_FAILED) return realAllocate()(headerOnly, type, width, height, bpp, red, green, blue);
  b->at = static_cast<unsigned char*>(at);
  FIBITMAP* dib = FreeImage_AllocateHeaderForBits(b->at, static_cast<unsigned>(pitch), type, w, h, bpp, red, green, blue);
  if (!dib) return nullptr;
  if (b->size >= kFillFrom) {
    for (int i = 0; i < 2; ++i) b->fillers.emplace_back(fill, b.get());
  }
  buffers()[dib] = std::move(b);
  return dib;
}

void unload(FIBITMAP* dib) {
  if (!dib) return;
  // FreeImage frees a thumbnail from inside its own unload, where this one is not
  // called: it goes first, through here.
  if (FreeImage_GetThumbnail(dib)) FreeImage_SetThumbnail(dib, nullptr);
  realUnload()(dib);
  buffers().erase(dib);
}

}  // namespace

namespace decodestore {

int storedPixels(FIBITMAP* dib, uint64_t size) {
  auto it = buffers().find(dib);
  if (it == buffers().end()) return -1;
  Buffer& b = *it->second;
  if (b.size != size || FreeImage_GetBits(dib) != b.at) return -1;
  b.stop = true;
  b.join();
  if (::fcntl(b.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) return -1;
  return b.fd;
}

}  // namespace decodestore

// FreeImage's allocation functions, in place of its own (see the pixel store above).
extern "C" {
FIBITMAP* FreeImage_AllocateHeaderT(BOOL header_only, FREE_IMAGE_TYPE type, int width, int height, int bpp,
                                    unsigned red_mask, unsigned green_mask, unsigned blue_mask) {
  return allocate(header_only, type, width, height, bpp, red_mask, green_mask, blue_mask);
}
FIBITMAP* FreeImage_AllocateHeader(BOOL header_only, int width, int height, int bpp, unsigned red_mask,
                                   unsigned green_mask, unsigned blue_mask) {
  return allocate(header_only, FIT_BITMAP, width, height, bpp, red_mask, green_mask, blue_mask);
}
FIBITMAP* FreeImage_AllocateT(FREE_IMAGE_TYPE type, int width, int height, int bpp, unsigned red_mask,
                              unsigned green_mask, unsigned blue_mask) {
  return allocate(FALSE, type, width, height, bpp, red_mask, green_mask, blue_mask);
}
FIBITMAP* FreeImage_Allocate(int width, int height, int bpp, unsigned red_mask, unsigned green_mask,
                             unsigned blue_mask) {
  return allocate(FALSE, FIT_BITMAP, width, height, bpp, red_mask, green_mask, blue_mask);
}
void FreeImage_Unload(FIBITMAP* dib) { unload(dib); }
FIBITMAP* FreeImage_LoadFromHandle(FREE_IMAGE_FORMAT fif, FreeImageIO* io, fi_handle handle, int flags) {
  Depth d(loadDepth);
  return realLoad()(fif, io, handle, flags);
}
FIBITMAP* FreeImage_Clone(FIBITMAP* dib) {
  Depth d(cloneDepth);
  return realClone()(dib);
}
}

