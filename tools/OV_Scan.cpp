// OV_Scan: one SANE session for Ostravel, in a process of its own, so that a driver that
// crashes or never returns ends this helper and the scan, never the program.
//
// Started by the program with a socket as descriptor 3 (platform/ScanProtocol.h). It
// answers one request: the devices, SANE's version, or a scan, whose frames go back as
// sealed memory files. Meanwhile a cancel from the program goes to the driver at once
// (SANE lets sane_cancel be called while another call of the device runs). Once it has
// answered, it lets go of the device and ends; it ends at once when the program closes the
// socket. It keeps no time limit of its own: the program ends it when it stops answering.
#include <fcntl.h>
#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AcquisitionResult.h"
#include "platform/ScanProtocol.h"
#include "platform/imagekit/decode/FdPassing.h"

#if defined(__SANITIZE_ADDRESS__)
// A driver's crash ends this helper by its own signal, which the program reports, as in
// the optimised build, rather than by AddressSanitizer's report and exit code.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0";
}
#endif

namespace {

using scanprotocol::Kind;
using scanprotocol::Message;

constexpr int kSocket = 3;

using acquisition::kCancelled;
using acquisition::kFailed;
using acquisition::kNoDevice;
using acquisition::kOk;

// The device open for a scan, for a cancel from the program; each use of it through
// another thread holds the mutex.
std::mutex g_deviceMutex;
SANE_Handle g_device = nullptr;
std::atomic<bool> g_cancelled{false};

void send(const Message& m, const std::string& text = {}, int fd = -1) {
  const std::string packet = scanprotocol::packet(m, text);
  fdpassing::send(kSocket, packet.data(), packet.size(), &fd, fd >= 0 ? 1 : 0);
}

// This process's peak resident memory, in kilobytes.
uint64_t peakKb() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  text[n > 0 ? n : 0] = '\0';
  const char* at = std::strstr(text, "VmHWM:");
  return at ? std::strtoull(at + 6, nullptr, 10) : 0;
}

void finished(int result, const std::string& text = {}, int saneVersion = 0) {
  Message m;
  m.kind = Kind::Finished;
  m.value = result;
  m.saneVersion = saneVersion;
  m.peakKb = peakKb();
  send(m, text);
}

void device(const char* name, const char* vendor, const char* model, const char* type) {
  std::string text;
  for (const char* s : {name, vendor, model, type}) {
    text += std::string(s ? s : "").substr(0, 1000);
    text += '\0';
  }
  Message m;
  m.kind = Kind::Device;
  send(m, text);
}

std::string statusText(SANE_Status s) { return sane_strstatus(s); }

// The program's messages while the work runs: a cancel, or the end of the socket.
void listen() {
  for (;;) {
    char bytes[sizeof(Message)];
    fdpassing::Received got = fdpassing::receive(kSocket, bytes, sizeof bytes, 1);
    fdpassing::closeAll(got.fds);
    // The program has gone, or has given up on this helper.
    if (got.bytes <= 0) ::_exit(0);
    Message m;
    std::string_view text;
    if (scanprotocol::unpack(bytes, size_t(got.bytes), m, text) && m.kind == Kind::Cancel) {
      g_cancelled = true;
      std::lock_guard lock(g_deviceMutex);
      if (g_device) sane_cancel(g_device);
    }
  }
}

void listDevices() {
  SANE_Int code = 0;
  SANE_Status s = sane_init(&code, nullptr);
  if (s != SANE_STATUS_GOOD) return finished(kFailed, "SANE cannot start: " + statusText(s));
  const SANE_Device** list = nullptr;
  s = sane_get_devices(&list, SANE_FALSE);
  if (s != SANE_STATUS_GOOD) {
    finished(kFailed, "SANE cannot list the devices: " + statusText(s));
  } else {
    for (int i = 0; list && list[i]; ++i) device(list[i]->name, list[i]->vendor, list[i]->model, list[i]->type);
    finished(kOk);
  }
  sane_exit();
}

void version() {
  SANE_Int code = 0;
  if (sane_init(&code, nullptr) != SANE_STATUS_GOOD) return finished(kFailed);
  finished(kOk, {}, code);
  sane_exit();
}

// The bytes of one frame, written straight into a memory file that goes to the program.
class FrameFile {
 public:
  ~FrameFile() {
    if (at_) ::munmap(at_, capacity_);
    if (fd_ >= 0) ::close(fd_);
  }
  bool open(size_t capacity) {
    fd_ = ::memfd_create("ostravel-scan", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    return fd_ >= 0 && resize(capacity);
  }
  // Room for `more` bytes, within the largest frame; false when there is none.
  bool grow(size_t more) {
    const size_t most = size_t(scanprotocol::kMaxFrameBytes);
    if (more > most - used_) return false;
    return resize(std::min(most, std::max(capacity_ * 2, used_ + more)));
  }
  unsigned char* end() const { return at_ + used_; }
  size_t room() const { return capacity_ - used_; }
  size_t used() const { return used_; }
  void add(size_t n) { used_ += n; }
  void append(const unsigned char* bytes, size_t n) {
    std::memcpy(end(), bytes, n);
    used_ += n;
  }
  // The file as it is now, of the bytes written, sealed; -1 on failure. It stays ours.
  int seal() {
    ::munmap(at_, capacity_);
    at_ = nullptr;
    capacity_ = 0;
    if (::ftruncate(fd_, off_t(used_)) != 0 ||
        ::fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
      return -1;
    return fd_;
  }

 private:
  bool resize(size_t capacity) {
    if (::ftruncate(fd_, off_t(capacity)) != 0) return false;
    void* at = at_ ? ::mremap(at_, capacity_, capacity, MREMAP_MAYMOVE)
                   : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) return false;
    // The new pages are made at once, not one fault at a time inside sane_read: a driver
    // that reads a pipe into them would hold the pipe, and stall its writer, at each.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t from = capacity_ / page * page;
    ::madvise(static_cast<unsigned char*>(at) + from, capacity - from, MADV_POPULATE_WRITE);
    at_ = static_cast<unsigned char*>(at);
    capacity_ = capacity;
    return true;
  }

  int fd_ = -1;
  unsigned char* at_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
};

// The resolution a device scans at, dots per inch; 0 where it says nothing usable.
struct Resolution {
  double x = 0;
  double y = 0;
};

// The device's resolution options: "resolution", or "x-resolution" and "y-resolution"
// where it sets them apart, each an integer or a fixed-point number of dots per inch.
// Nothing when the device will not be asked now (some refuse while they scan).
std::optional<Resolution> resolutionOf(SANE_Handle h) {
  SANE_Int count = 0;
  if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
  double both = 0, x = 0, y = 0;
  for (SANE_Int i = 1; i < count && i < 10000; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (!d || !d->name || !SANE_OPTION_IS_ACTIVE(d->cap) || d->unit != SANE_UNIT_DPI ||
        (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word)))
      continue;
    double* into = std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) == 0     ? &both
                   : std::strcmp(d->name, SANE_NAME_SCAN_X_RESOLUTION) == 0 ? &x
                   : std::strcmp(d->name, SANE_NAME_SCAN_Y_RESOLUTION) == 0 ? &y
                                                                            : nullptr;
    if (!into) continue;
    // A value of the option's whole size, of which the first word counts.
    std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1, 0);
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD) continue;
    const double dpi = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(value[0]) : double(value[0]);
    if (scanprotocol::knownResolution(dpi)) *into = dpi;
  }
  Resolution r;
  r.x = x > 0 ? x : both > 0 ? both : y;
  r.y = y > 0 ? y : both > 0 ? both : x;
  return r;
}

// Reads the frames of one scan and sends each; the result, and on failure the cause.
int scanFrames(SANE_Handle h, std::string& error) {
  std::vector<unsigned char> spare(256 * 1024);
  int framesSent = 0;
  int lastPercent = -1;
  Resolution resolution;
  for (;;) {
    if (g_cancelled) return kCancelled;
    // What the scan is set to, then what it uses once started, where the device says so
    // (some answer nothing between the passes of a scan: the last answer stands).
    if (const std::optional<Resolution> set = resolutionOf(h)) resolution = *set;
    SANE_Status s = sane_start(h);
    if (s == SANE_STATUS_CANCELLED) return kCancelled;
    if (s != SANE_STATUS_GOOD) {
      error = statusText(s);
      return kFailed;
    }
    if (const std::optional<Resolution> used = resolutionOf(h)) resolution = *used;
    SANE_Parameters given{};
    s = sane_get_parameters(h, &given);
    if (s != SANE_STATUS_GOOD) {
      error = statusText(s);
      return kFailed;
    }
    const scanprotocol::FrameParameters p = scanprotocol::parametersOf(given);
    if (!scanprotocol::readableFrame(p, error)) return kFailed;
    const int64_t expected = p.lines > 0 ? int64_t(p.lines) * p.bytes_per_line : -1;
    if (expected > scanprotocol::kMaxFrameBytes) {
      error = "the image is too large";
      return kFailed;
    }
    FrameFile frame;
    // A length the device does not know: room for a thousand lines to begin with.
    const int64_t room = expected > 0 ? expected : std::min(int64_t(p.bytes_per_line) * 1000, scanprotocol::kMaxFrameBytes);
    if (!frame.open(size_t(room))) {
      error = "no memory for the image (" + std::string(std::strerror(errno)) + ")";
      return kFailed;
    }
    const int framesTotal = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ? 1 : 3;
    for (;;) {
      if (g_cancelled) return kCancelled;
      // Once the file is full, whether the device has more is known only by reading on,
      // into a buffer of our own: the file grows for more, not for the end.
      const bool full = frame.room() == 0;
      unsigned char* into = full ? spare.data() : frame.end();
      const SANE_Int most = SANE_Int(full ? spare.size() : std::min(frame.room(), spare.size()));
      SANE_Int len = 0;
      s = sane_read(h, into, most, &len);
      if (s == SANE_STATUS_EOF) break;
      if (s == SANE_STATUS_CANCELLED) return kCancelled;
      if (s != SANE_STATUS_GOOD) {
        error = statusText(s);
        return kFailed;
      }
      if (len < 0 || len > most) {
        error = "the device returned a bad read length";
        return kFailed;
      }
      if (!full) {
        frame.add(size_t(len));
      } else if (frame.grow(size_t(len))) {
        frame.append(spare.data(), size_t(len));
      } else {
        error = "the image is too large";
        return kFailed;
      }
      if (expected > 0) {
        const int64_t done = int64_t(framesSent) * expected + int64_t(frame.used());
        const int percent = int(std::min<int64_t>(100, done * 100 / (expected * framesTotal)));
        if (percent != lastPercent) {
          Message m;
          m.kind = Kind::Progress;
          m.value = lastPercent = percent;
          send(m);
        }
      }
    }
    if (g_cancelled) return kCancelled;
    Message m;
    m.kind = Kind::Frame;
    m.frame = p;
    m.bytes = frame.used();
    m.xDpi = resolution.x;
    m.yDpi = resolution.y;
    const int fd = frame.seal();
    if (fd < 0) {
      error = "the image cannot be handed over (" + std::string(std::strerror(errno)) + ")";
      return kFailed;
    }
    send(m, {}, fd);
    ++framesSent;
    if (p.last_frame || framesSent >= scanprotocol::kMaxFrames) return kOk;
  }
}

void scan(std::string name) {
  SANE_Int code = 0;
  if (sane_init(&code, nullptr) != SANE_STATUS_GOOD) return finished(kNoDevice);
  if (name.empty()) {
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !list[0]) return finished(kNoDevice);
    name = list[0]->name;
  }
  device(name.c_str(), nullptr, nullptr, nullptr);
  SANE_Handle h = nullptr;
  const SANE_Status s = sane_open(name.c_str(), &h);
  if (s != SANE_STATUS_GOOD) {
    // An unknown name and an empty configuration both end here.
    return finished(s == SANE_STATUS_INVAL || s == SANE_STATUS_UNSUPPORTED ? kNoDevice : kFailed,
                    name + ": " + statusText(s));
  }
  {
    std::lock_guard lock(g_deviceMutex);
    g_device = h;
  }
  std::string error;
  int result = scanFrames(h, error);
  // After a cancel, whatever the driver made of the ending scan is the cancel: some end
  // the frame early, as if it were whole.
  if (g_cancelled) result = kCancelled;
  finished(result, result == kFailed ? name + ": " + error : std::string());
  // The answer is out: a driver that hangs from here on costs the program nothing.
  {
    std::lock_guard lock(g_deviceMutex);
    g_device = nullptr;
  }
  sane_cancel(h);
  sane_close(h);
  sane_exit();
}

}  // namespace

int main() {
  // A driver's crash is expected now and then; it leaves no core file behind.
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::signal(SIGPIPE, SIG_IGN);
  // The socket's end tells the program this helper has ended: a process a driver starts
  // keeps no copy of it.
  ::fcntl(kSocket, F_SETFD, FD_CLOEXEC);
  ::pthread_atfork(nullptr, nullptr, [] { ::close(kSocket); });

  char request[sizeof(Message) + scanprotocol::kMaxText];
  fdpassing::Received got = fdpassing::receive(kSocket, request, sizeof request, 1);
  fdpassing::closeAll(got.fds);
  Message m;
  std::string_view text;
  if (got.bytes < 0 || got.truncated || !scanprotocol::unpack(request, size_t(got.bytes), m, text)) ::_exit(2);

  std::thread(listen).detach();
  switch (m.kind) {
    case Kind::ListDevices: listDevices(); break;
    case Kind::Version: version(); break;
    case Kind::Scan: scan(std::string(text)); break;
    default: ::_exit(2);
  }
  // Straight out: nothing to flush, and no leak report of a driver's.
  ::_exit(0);
}
