// OV_Decode: reads image files for Ostravel, in a process of its own, so that a file
// that makes FreeImage crash or hang ends this helper and never the program.
//
// Started by the program with a socket as descriptor 3. For each request (a
// decoder::Request with the open file attached) it answers with a decoder::Answer and
// two sealed memory files: the head and the pixels (DecodeReply.h). It ends when the
// program closes the socket, and ends itself a little after a request's time limit.
#include <FreeImage.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/imagekit/decode/DecodeWork.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Exported by FreeImage 3.18, declared only in its private headers: a bitmap over
// pixel memory of the caller's.
extern "C" FIBITMAP* FreeImage_AllocateHeaderForBits(BYTE* ext_bits, unsigned ext_pitch, FREE_IMAGE_TYPE type,
                                                     int width, int height, int bpp, unsigned red_mask,
                                                     unsigned green_mask, unsigned blue_mask);

namespace {

constexpr int kSocket = 3;

// ---- the pixel store ----
//
// FreeImage's decoders allocate their bitmaps through its exported functions, which
// this program defines again (below): a large bitmap gets its pixels in a memory file
// of its own, which is then handed to the program as it is. No copy of the pixels is
// ever made, and background threads bring the file's pages in while the decoder works.
// Only the bitmaps of the file's own load are placed so: not those of a load nested in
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
  const uint64_t pitch = decoder::standardPitch(w, bpp);
  const uint64_t size = pitch * uint64_t(h);
  if (headerOnly || loadDepth != 1 || cloneDepth != 0 || h == 0 || pitch == 0 || !decoder::typeAllowsBpp(type, bpp) ||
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

// The memory file under an image's pixels, sealed for the program; -1 when the pixels
// are not in one of the store's.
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

// ---- the protocol ----

// Waits for the next request; false when the program has gone or broke the protocol.
bool receive(decoder::Request& request, int& fileFd) {
  fileFd = -1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  iovec iov{&request, sizeof request};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(kSocket, &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (fileFd < 0) fileFd = fd;
      else ::close(fd);
    }
  }
  return n == static_cast<ssize_t>(sizeof request) && fileFd >= 0 && request.magic == decoder::kMagic &&
         request.version == decoder::kVersion;
}

// A sealed memory file holding the bytes given; -1 on failure.
int sealedFile(const void* bytes, size_t size, void (*write)(const void*, unsigned char*)) {
  const int fd = ::memfd_create("ostravel-decode", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (ok && size) {
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ok = at != MAP_FAILED;
    if (ok) {
      write(bytes, static_cast<unsigned char*>(at));
      ::munmap(at, size);
    }
  }
  ok = ok && ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool answer(const decoder::Request& request, decoder::Decoded& d) {
  decoder::finish(d);
  const uint64_t pixelsSize = d.image.pixelsSize;
  const int head = sealedFile(&d, d.head.size(), [](const void* p, unsigned char* out) {
    const auto& dd = *static_cast<const decoder::Decoded*>(p);
    std::memcpy(out, dd.head.data(), dd.head.size());
  });
  int pixels = -1;
  bool ownPixels = false;
  if (pixelsSize) {
    pixels = storedPixels(d.dib, pixelsSize);
    if (pixels < 0) {
      pixels = sealedFile(&d, pixelsSize, [](const void* p, unsigned char* out) {
        decoder::copyPixels(*static_cast<const decoder::Decoded*>(p), out);
      });
      ownPixels = true;
    }
  }
  bool ok = head >= 0 && (!pixelsSize || pixels >= 0);
  if (ok) {
    decoder::Answer a;
    a.serial = request.serial;
    a.headSize = d.head.size();
    a.pixelsSize = pixelsSize;
    const int fds[2] = {head, pixels};
    const int count = pixelsSize ? 2 : 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] = {};
    iovec iov{&a, sizeof a};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = CMSG_SPACE(sizeof(int) * count);
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * count);
    std::memcpy(CMSG_DATA(c), fds, sizeof(int) * count);
    ssize_t n;
    do {
      n = ::sendmsg(kSocket, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    ok = n == static_cast<ssize_t>(sizeof a);
  }
  if (head >= 0) ::close(head);
  if (ownPixels && pixels >= 0) ::close(pixels);
  return ok;
}

void decodeFile(int fileFd, const decoder::Request& request, decoder::Decoded& d) {
  struct stat st {};
  if (::fstat(fileFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    decoder::decodeBytes(nullptr, 0, request, d);
    return;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  // The file is mapped, not copied. Should it shrink meanwhile, the fault ends this
  // helper, which the program reports as a failed load.
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fileFd, 0);
  if (at != MAP_FAILED) {
    decoder::decodeBytes(static_cast<unsigned char*>(at), size, request, d);
    ::munmap(at, size);
    return;
  }
  std::vector<unsigned char> bytes(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fileFd, bytes.data() + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  decoder::decodeBytes(bytes.data(), got, request, d);
}

}  // namespace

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

int main() {
  // A crash here is expected now and then; it leaves no core file behind.
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::signal(SIGPIPE, SIG_IGN);
  decoder::start();
  for (;;) {
    decoder::Request request;
    int fileFd = -1;
    if (!receive(request, fileFd)) {
      if (fileFd >= 0) ::close(fileFd);
      break;
    }
    // Never outlive the program's patience, even stuck inside a decoder.
    ::alarm(request.timeLimitSeconds ? request.timeLimitSeconds + 2 : 0);
    bool ok;
    {
      decoder::Decoded d;
      decodeFile(fileFd, request, d);
      ::close(fileFd);
      ok = answer(request, d);
      // The image and its memory go once the program has its answer.
    }
    ::alarm(0);
    if (!ok) break;
  }
  // Straight out: nothing to flush, and no leak report of a library's caches.
  ::_exit(0);
}
