// OV_Decode: reads image files for Ostravel, in a process of its own, so that a file
// that makes FreeImage crash or hang ends this helper and never the program.
//
// Started by the program with a socket as descriptor 3. For each request (a
// decoder::Request with the open file attached) it answers with a decoder::Answer and
// two sealed memory files: the head and the pixels (DecodeReply.h), after a
// decoder::TimeClaim once it has read the file's header. It ends when the program closes
// the socket, and ends itself once a request has taken the CPU time it may take, or a
// little after the program has stopped waiting for it.
#include <FreeImage.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/DecodeWork.h"
#include "platform/imagekit/decode/FdPassing.h"
#include "tools/DecodeMemory.h"
#include "tools/DecodeStore.h"

#if defined(__SANITIZE_ADDRESS__)
#define OV_DECODE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_DECODE_ASAN 1
#endif
#endif

namespace {

constexpr int kSocket = 3;

// ---- the protocol ----

// Waits for the next request; false when the program has gone or broke the protocol.
bool receive(decoder::Request& request, int& fileFd) {
  fdpassing::Received got = fdpassing::receive(kSocket, &request, sizeof request, 4);
  fileFd = got.fds.empty() ? -1 : got.fds.front();
  for (size_t i = 1; i < got.fds.size(); ++i) ::close(got.fds[i]);
  return got.bytes == static_cast<ssize_t>(sizeof request) && fileFd >= 0 && request.magic == decoder::kMagic &&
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
    pixels = decodestore::storedPixels(d.dib, pixelsSize);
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
    ok = fdpassing::send(kSocket, &a, sizeof a, fds, count);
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

// ---- the time a request may take ----

// Its CPU time, rather than the time of the clock: on a busy computer a decode waits for
// a processor without spending any of its time. A timer on this process's CPU clock
// (every thread's) raises SIGXCPU, whose default action ends the helper, and the
// program reports the time limit.
struct Timing {
  timer_t cpuTimer{};
  bool hasTimer = false;
  timespec start{};  // the request's start, on the CPU clock
  uint64_t serial = 0;
  uint64_t limitMs = 0;
  bool fixed = false;
} timing;

// The request in progress may take `ms` of CPU time from its start, and this helper
// outlives the program's wait for it by a few seconds at most.
void bound(uint64_t ms) {
  if (timing.hasTimer) {
    const uint64_t end = uint64_t(timing.start.tv_sec) * 1000000000u + uint64_t(timing.start.tv_nsec) + ms * 1000000u;
    itimerspec at{};
    at.it_value.tv_sec = time_t(end / 1000000000u);
    at.it_value.tv_nsec = long(end % 1000000000u);
    ::timer_settime(timing.cpuTimer, TIMER_ABSTIME, &at, nullptr);
  }
  const uint64_t wait = timing.fixed ? ms : decoder::waitLimitMs(ms);
  ::alarm(unsigned(std::min<uint64_t>(wait / 1000 + 3, 0xFFFFFFFFu)));
}

void startTiming(const decoder::Request& request) {
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &timing.start);
  timing.serial = request.serial;
  timing.limitMs = request.timeLimitMs;
  timing.fixed = request.timeLimitFixed != 0;
  if (timing.limitMs) bound(timing.limitMs);
}

void stopTiming() {
  if (timing.hasTimer) {
    const itimerspec none{};
    ::timer_settime(timing.cpuTimer, 0, &none, nullptr);
  }
  ::alarm(0);
}

// The limit that the work the file claims calls for, once its header is read: never
// less than the program's own, and the program is told.
void claim(uint64_t ms) {
  if (timing.fixed || !timing.limitMs) return;
  ms = std::clamp<uint64_t>(ms, timing.limitMs, 0xFFFFFFFFu);
  bound(ms);
  decoder::TimeClaim c;
  c.serial = timing.serial;
  c.timeLimitMs = uint32_t(ms);
  fdpassing::send(kSocket, &c, sizeof c, nullptr, 0);
}

// For tests: CPU time spent after each answer (OSTRAVEL_DECODER_CLEANUP_MS), as the clean-up
// of a large decode spends it, which is never the decode's.
void cleanUpForTests() {
  static const long ms = [] {
    const char* v = std::getenv("OSTRAVEL_DECODER_CLEANUP_MS");
    return v ? std::strtol(v, nullptr, 10) : 0L;
  }();
  if (ms <= 0) return;
  timespec start{}, now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  do {
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L < ms);
}

const decoder::MemoryAllowance kAllowance{
    [](uint64_t bytes) { decodememory::allow(bytes); },
    [](uint64_t* largest) { return decodememory::refused(largest); },
    [] { decodememory::lift(); },
};

// The system's own bound on this process, under the allowance: whatever an image library
// does past our counting (its own mappings), the helper runs out of memory and ends, not
// the computer. Private writable memory only: the pixels handed over live in shared
// memory files, bounded by the image limit. AddressSanitizer reserves terabytes of such
// memory for itself, so its build goes without (the allowance and the limit still hold).
void boundMemory() {
#ifndef OV_DECODE_ASAN
  const rlim_t most = static_cast<rlim_t>(2 * decoder::imageByteLimit() + (uint64_t(1) << 30));
  rlimit data{};
  if (::getrlimit(RLIMIT_DATA, &data) == 0 && (data.rlim_max == RLIM_INFINITY || data.rlim_max > most)) {
    data.rlim_cur = data.rlim_max = most;
    ::setrlimit(RLIMIT_DATA, &data);
  }
#endif
}

}  // namespace

int main() {
  // A crash here is expected now and then; it leaves no core file behind.
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::signal(SIGPIPE, SIG_IGN);
  boundMemory();
  decoder::setMemoryAllowance(&kAllowance);
  decoder::setTimeClaim(claim);
  sigevent cpu{};
  cpu.sigev_notify = SIGEV_SIGNAL;
  cpu.sigev_signo = SIGXCPU;
  timing.hasTimer = ::timer_create(CLOCK_PROCESS_CPUTIME_ID, &cpu, &timing.cpuTimer) == 0;
  decoder::start();
  for (;;) {
    decoder::Request request;
    int fileFd = -1;
    if (!receive(request, fileFd)) {
      if (fileFd >= 0) ::close(fileFd);
      break;
    }
    // Never outlive the program's patience, even stuck inside a decoder.
    startTiming(request);
    bool ok;
    {
      decoder::Decoded d;
      decodeFile(fileFd, request, d);
      ::close(fileFd);
      // The time is the decode's. Left running through the answer and the clean-up, a
      // limit that the decode came close to ended this helper after it had answered, and
      // the next file sent here failed for a reason that was not its own.
      stopTiming();
      // The allowance is the decode's too: the answer, however little it takes, is made
      // whatever the decode left in use (a library that failed half-way may have left
      // all it was allowed, and the answer's allocation failed with the helper).
      kAllowance.end();
      ok = answer(request, d);
      // The image and its memory go once the program has its answer.
    }
    // What the decode took goes back to the system, not only to this process's heap.
    ::malloc_trim(0);
    cleanUpForTests();
    if (!ok) break;
  }
  // Straight out: nothing to flush, and no leak report of a library's caches.
  ::_exit(0);
}
