#include "platform/imagekit/DecodeClient.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/HelperProcess.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/DecodeReply.h"
#include "platform/imagekit/decode/FdPassing.h"
#include "platform/imagekit/decode/HeaderBitmap.h"

namespace imagekit::decoding {

namespace {

constexpr const char* kProgramName = "OV_Decode";

struct Mapping {
  void* at = nullptr;
  size_t size = 0;
};

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<FIBITMAP*, Mapping>& registry() {
  static std::unordered_map<FIBITMAP*, Mapping> r;
  return r;
}

using helperprocess::systemError;

std::atomic<long>& lastPeakKb() {
  static std::atomic<long> kb{0};
  return kb;
}

std::atomic<long>& lastCpuMs() {
  static std::atomic<long> ms{0};
  return ms;
}

// The CPU time a running process has spent, in milliseconds; 0 when it cannot be read.
long cpuMs(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // utime and stime, the 14th and 15th fields; the command's name, which may hold spaces,
  // ends with the last ')'.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return long((fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK));
}

// The peak resident memory of a running process, in kilobytes; 0 when it cannot be read.
long peakKb(pid_t pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// One helper process and the socket to it.
class Helper {
 public:
  ~Helper() { stop(); }

  bool running() const { return process_.running(); }
  pid_t pid() const { return process_.pid(); }
  int socket() const { return process_.socket(); }

  bool start(const QString& program, QString* why) { return process_.start(program, QStringLiteral("the decoder"), why); }

  // Ends the helper for good and says how it had ended, if it had; `signal`, when given,
  // the signal that had ended it (0: none).
  QString stop(int* signal = nullptr) {
    // Its peak memory, while it is there to ask: before its socket closes, which ends it
    // (the system's count after its end would include the program's, which it shared
    // until it started).
    if (process_.running()) {
      lastPeakKb().store(peakKb(process_.pid()));
      lastCpuMs().store(cpuMs(process_.pid()));
    }
    return process_.stop(signal);
  }

 private:
  helperprocess::Process process_;
};

// A helper and the decodes it serves, one at a time.
struct Lane {
  std::mutex mutex;
  Helper helper;
};

struct State {
  std::mutex mutex;  // the settings below
  Policy policy = Policy::KeepRunning;
  QString program;
  int timeLimitMs = 0;
  int firstTimeLimitMs = 0;
  std::atomic<uint64_t> serial{0};
  // The caller's decodes, and those of pixels that come later (loadPixelsLater), each
  // with a helper of its own: a photo's full decode never holds up its first picture.
  Lane lanes[2];
};
constexpr int kCallerLane = 0;
constexpr int kBackgroundLane = 1;

State& state() {
  static State s;
  return s;
}

QString defaultProgram() { return helperprocess::besideProgram(QLatin1String(kProgramName)); }

// The decode's time, until the helper has read the file's header and claimed the time
// the work in it calls for: CPU time in the helper, and the program's wait for it.
struct Wait {
  uint64_t limitMs = 0;
  bool fixed = false;  // a limit of the caller's, for both clocks
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::chrono::steady_clock::time_point deadline() const {
    return start + std::chrono::milliseconds(fixed ? limitMs : decoder::waitLimitMs(limitMs));
  }
  // A claim the helper makes: never less than the file's size calls for, never more than
  // any file may take.
  void claim(uint64_t ms) {
    if (!fixed) limitMs = std::clamp(ms, limitMs, decoder::decodeTimeLimitMs(~uint64_t(0), {}));
  }
  QString exceeded(bool cpu) const {
    const uint64_t ms = fixed || cpu ? limitMs : decoder::waitLimitMs(limitMs);
    return QStringLiteral("the decoder ran past its time limit of %1 s").arg(ms / 1000.0, 0, 'f', ms % 1000 ? 1 : 0);
  }
};

enum class Exchange { Answered, Ended, TimedOut, Garbage, Cancelled };

bool signalled(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool sendRequest(int sock, const decoder::Request& request, int fileFd) {
  return fdpassing::send(sock, &request, sizeof request, &fileFd, 1);
}

// Waits for the answer until the deadline, which the helper's claim of time moves; the
// head and the pixels come back as two memory files (the pixels' only for an image read
// with them). `cancelFd`, when given, ends the wait as soon as it can be read.
Exchange receiveAnswer(int sock, uint64_t serial, Wait& wait, int cancelFd, decoder::Answer& answer, int& headFd,
                       int& pixelsFd, QString* why) {
  headFd = pixelsFd = -1;
  fdpassing::Received got;
  for (bool claimed = false;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(wait.deadline() - std::chrono::steady_clock::now()).count();
    // Past the deadline, what came before it is still read: a program that wakes late
    // takes the claim that moved it.
    pollfd p[2] = {{sock, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    const int r = ::poll(p, cancelFd >= 0 ? 2 : 1, static_cast<int>(std::clamp<long long>(left, 0, 1 << 30)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *why = systemError(errno);
      return Exchange::Garbage;
    }
    if (r == 0 && left <= 0) return Exchange::TimedOut;
    if (r == 0) continue;
    if (cancelFd >= 0 && p[1].revents) return Exchange::Cancelled;
    // Room for more descriptors than two: any extra is closed, never left open.
    got = fdpassing::receive(sock, &answer, sizeof answer, 8, MSG_DONTWAIT);
    // The helper's claim of time, once, before its answer.
    decoder::TimeClaim claim;
    if (got.bytes != static_cast<ssize_t>(sizeof claim) || claimed) break;
    std::memcpy(static_cast<void*>(&claim), &answer, sizeof claim);
    if (!got.fds.empty() || got.truncated || claim.magic != decoder::kMagic || claim.version != decoder::kVersion ||
        claim.serial != serial) {
      fdpassing::closeAll(got.fds);
      *why = QStringLiteral("an answer that is not one");
      return Exchange::Garbage;
    }
    wait.claim(claim.timeLimitMs);
    claimed = true;
  }
  const ssize_t n = got.bytes;
  if (n == 0 || (n < 0 && (got.error == ECONNRESET || got.error == EPIPE))) return Exchange::Ended;
  if (n < 0) {
    *why = systemError(got.error);
    return Exchange::Garbage;
  }
  std::vector<int>& fds = got.fds;
  const size_t expected = answer.pixelsSize ? 2 : 1;
  if (fds.size() != expected || got.truncated || n != static_cast<ssize_t>(sizeof answer) ||
      answer.magic != decoder::kMagic || answer.version != decoder::kVersion || answer.serial != serial) {
    fdpassing::closeAll(fds);
    *why = QStringLiteral("an answer that is not one");
    return Exchange::Garbage;
  }
  headFd = fds[0];
  if (expected == 2) pixelsFd = fds[1];
  return Exchange::Answered;
}

// A block of the helper's: of the size said, sealed at least against shrinking and
// growing, and neither empty nor larger than any image.
bool sealedAsSaid(int fd, uint64_t size, int seals) {
  return size > 0 && size <= (uint64_t(1) << 40) && helperprocess::sealedAsSaid(fd, size, seals);
}

// The helper's text of a tag, kept beside it for Metadata_Get and its kin.
void keepText(FIBITMAP* dib, const decoder::Tag& t) {
  const std::string key = decoder::textKey(t.model, t.key);
  const std::string value = t.text + '\0';
  FITAG* tag = FreeImage_CreateTag();
  if (!tag) return;
  if (FreeImage_SetTagKey(tag, key.c_str()) && FreeImage_SetTagType(tag, FIDT_ASCII) &&
      FreeImage_SetTagCount(tag, static_cast<DWORD>(value.size())) &&
      FreeImage_SetTagLength(tag, static_cast<DWORD>(value.size())) && FreeImage_SetTagValue(tag, value.data()))
    FreeImage_SetMetadata(FIMD_CUSTOM, dib, key.c_str(), tag);
  FreeImage_DeleteTag(tag);
}

// A bitmap over the helper's pixels (no copy), with everything else the head holds.
FIBITMAP* buildBitmap(const decoder::Image& im, unsigned char* pixels) {
  const auto type = static_cast<FREE_IMAGE_TYPE>(im.imageType);
  FIBITMAP* dib = im.hasPixels
                      ? FreeImage_ConvertFromRawBitsEx(FALSE, pixels, type, im.width, im.height,
                                                       static_cast<int>(im.pitch), static_cast<unsigned>(im.bpp),
                                                       im.redMask, im.greenMask, im.blueMask, FALSE)
                      : FreeImage_AllocateHeaderT(TRUE, type, im.width, im.height, im.bpp, im.redMask,
                                                  im.greenMask, im.blueMask);
  if (!dib) return nullptr;
  FreeImage_SetDotsPerMeterX(dib, static_cast<unsigned>(im.dotsPerMeterX));
  FreeImage_SetDotsPerMeterY(dib, static_cast<unsigned>(im.dotsPerMeterY));
  if (!im.palette.empty()) {
    if (RGBQUAD* pal = FreeImage_GetPalette(dib)) std::memcpy(pal, im.palette.data(), im.palette.size());
  }
  if (!im.transparency.empty()) {
    FreeImage_SetTransparencyTable(dib, reinterpret_cast<BYTE*>(const_cast<char*>(im.transparency.data())),
                                   static_cast<int>(im.transparency.size()));
  }
  FreeImage_SetTransparent(dib, im.transparent);
  if (im.hasBackground) {
    RGBQUAD bk;
    std::memcpy(&bk, &im.background, sizeof bk);
    FreeImage_SetBackgroundColor(dib, &bk);
  }
  if (!im.icc.empty()) FreeImage_CreateICCProfile(dib, const_cast<char*>(im.icc.data()), static_cast<long>(im.icc.size()));
  if (FIICCPROFILE* icc = FreeImage_GetICCProfile(dib)) icc->flags = static_cast<WORD>(im.iccFlags);
  for (const decoder::Tag& t : im.tags) {
    FITAG* tag = FreeImage_CreateTag();
    if (!tag) continue;
    const bool ok = FreeImage_SetTagKey(tag, t.key.c_str()) && FreeImage_SetTagID(tag, static_cast<WORD>(t.id)) &&
                    FreeImage_SetTagType(tag, static_cast<FREE_IMAGE_MDTYPE>(t.type)) &&
                    FreeImage_SetTagCount(tag, t.count) &&
                    FreeImage_SetTagLength(tag, static_cast<DWORD>(t.value.size())) &&
                    (t.value.empty() || FreeImage_SetTagValue(tag, t.value.data())) &&
                    (t.description.empty() || FreeImage_SetTagDescription(tag, t.description.c_str()));
    if (ok) FreeImage_SetMetadata(static_cast<FREE_IMAGE_MDMODEL>(t.model), dib, t.key.c_str(), tag);
    FreeImage_DeleteTag(tag);
    if (ok && t.type != FIDT_ASCII && t.model != FIMD_EXIF_RAW) keepText(dib, t);
  }
  return dib;
}

}  // namespace

namespace {
// Ends every helper; each ends once its decode in progress has.
void stopAll() {
  for (Lane& lane : state().lanes) {
    std::lock_guard lock(lane.mutex);
    lane.helper.stop();
  }
}
}  // namespace

void setPolicy(Policy policy) {
  {
    std::lock_guard lock(state().mutex);
    state().policy = policy;
  }
  stopAll();
}

void setProgram(const QString& path) {
  {
    std::lock_guard lock(state().mutex);
    state().program = path;
  }
  stopAll();
}

QString program() {
  std::lock_guard lock(state().mutex);
  return state().program.isEmpty() ? defaultProgram() : state().program;
}

void setTimeLimit(int milliseconds) {
  std::lock_guard lock(state().mutex);
  state().timeLimitMs = std::max(0, milliseconds);
}

void setFirstTimeLimit(int milliseconds) {
  std::lock_guard lock(state().mutex);
  state().firstTimeLimitMs = std::max(0, milliseconds);
}

long helperProcess() {
  Lane& lane = state().lanes[kCallerLane];
  std::lock_guard lock(lane.mutex);
  return lane.helper.running() ? static_cast<long>(lane.helper.pid()) : 0;
}

long lastHelperPeakKb() { return lastPeakKb().load(); }

long lastHelperCpuMs() { return lastCpuMs().load(); }

void stopHelper() { stopAll(); }

namespace {

// ---- pixels that come later

// Tests hold the background decodes before they start (holdBackground).
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool held = false;
};
Gate& gate() {
  static Gate g;
  return g;
}
std::atomic<int>& settlingNow() {
  static std::atomic<int> n{0};
  return n;
}

// What the background decode of one image hands over; shared with its thread.
struct Landing {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  Outcome outcome;
  std::chrono::steady_clock::time_point at;
  int cancelFd = -1;  // an eventfd: readable once the decode is to stop
};

// An image whose pixels are being decoded, or were, until the image is released.
struct Later {
  std::shared_ptr<Landing> landing;
  std::thread worker;
  bool settled = false;
  Outcome result;  // once settled: how it ended (dib: the image itself, when Ok)

  void stop() {
    if (!worker.joinable()) return;
    if (landing->cancelFd >= 0) ::eventfd_write(landing->cancelFd, 1);
    {
      std::lock_guard lock(gate().mutex);
      gate().cv.notify_all();
    }
    worker.join();
  }
  ~Later() {
    stop();
    // Pixels that landed and were never put in place.
    if (landing->outcome.dib) release(landing->outcome.dib);
    if (landing->cancelFd >= 0) ::close(landing->cancelFd);
  }
};

std::mutex& laterMutex() {
  static std::mutex m;
  return m;
}

std::unordered_map<FIBITMAP*, std::unique_ptr<Later>>& laters() {
  static std::unordered_map<FIBITMAP*, std::unique_ptr<Later>> l;
  return l;
}
std::function<void(FIBITMAP*, const Outcome&, double)>& onLanded() {
  static std::function<void(FIBITMAP*, const Outcome&, double)> f;
  return f;
}

Later* laterOf(FIBITMAP* image) {
  std::lock_guard lock(laterMutex());
  auto it = laters().find(image);
  return it == laters().end() ? nullptr : it->second.get();
}

}  // namespace

void release(FIBITMAP* dib) {
  if (!dib) return;
  // An image whose pixels are on their way: their decode stops first.
  std::unique_ptr<Later> later;
  {
    std::lock_guard lock(laterMutex());
    auto it = laters().find(dib);
    if (it != laters().end()) {
      later = std::move(it->second);
      laters().erase(it);
    }
  }
  later.reset();
  Mapping m;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(dib);
    if (it != registry().end()) {
      m = it->second;
      registry().erase(it);
    }
  }
  FreeImage_Unload(dib);
  if (!m.at) return;
  // Unmapping a large photo's pages (and freeing them, when the helper has let them go)
  // takes milliseconds the user would wait for: a thread of its own does it.
  if (m.size >= (size_t(8) << 20)) {
    try {
      std::thread([m] { ::munmap(m.at, m.size); }).detach();
      return;
    } catch (const std::system_error&) {
    }
  }
  ::munmap(m.at, m.size);
}

namespace {

Outcome loadOn(Lane& lane, const QString& path, int format, int flags, int cancelFd) {
  Outcome out;
  out.path = path;
  const QByteArray name = QFile::encodeName(path);
  const int fileFd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fileFd < 0) {
    const int e = errno;
    out.result = (e == ENOENT || e == ENOTDIR) ? Result::NotFound : Result::CannotOpen;
    out.detail = systemError(e);
    return out;
  }
  struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
  } closer{fileFd};
  struct stat st {};
  if (::fstat(fileFd, &st) != 0) {
    out.result = Result::CannotOpen;
    out.detail = systemError(errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.result = Result::NotAFile;
    return out;
  }
  if (st.st_size == 0) {
    out.result = Result::Empty;
    return out;
  }
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu) {
    out.result = Result::TooLarge;
    return out;
  }

  decoder::Request request;
  request.format = format;
  request.formatFromName = FreeImage_GetFIFFromFilename(name.constData());
  request.flags = flags;

  State& s = state();
  Wait wait;
  QString exe;
  Policy policy;
  {
    std::lock_guard settings(s.mutex);
    wait.fixed = s.timeLimitMs > 0;
    // Until the helper has read the header, the file's size gives the time.
    wait.limitMs = wait.fixed              ? uint64_t(s.timeLimitMs)
                   : s.firstTimeLimitMs > 0 ? uint64_t(s.firstTimeLimitMs)
                                            : decoder::decodeTimeLimitMs(uint64_t(st.st_size), {});
    exe = s.program.isEmpty() ? defaultProgram() : s.program;
    policy = s.policy;
  }
  request.timeLimitMs = static_cast<uint32_t>(wait.limitMs);
  request.timeLimitFixed = wait.fixed;
  std::lock_guard lock(lane.mutex);
  Helper& helper = lane.helper;
  if (signalled(cancelFd)) {
    out.result = Result::HelperFailed;
    out.detail = QStringLiteral("the decode was stopped");
    return out;
  }
  wait.start = std::chrono::steady_clock::now();

  auto helperFailed = [&](const QString& what) {
    int signal = 0;
    const QString ending = helper.stop(&signal);
    out.result = Result::HelperFailed;
    // Ended by its own limit of CPU time.
    if (signal == SIGXCPU)
      out.detail = wait.exceeded(true);
    else
      out.detail = ending.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, ending);
    return out;
  };

  // An idle helper never writes: a socket with anything to read, or closed, is one
  // that has gone since the last decode.
  if (helper.running()) {
    pollfd p{helper.socket(), POLLIN, 0};
    if (::poll(&p, 1, 0) != 0) helper.stop();
  }
  // A helper kept from an earlier decode may still have gone since: then one new try.
  bool sent = false;
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    const bool fresh = !helper.running();
    if (fresh) {
      QString why;
      if (!helper.start(exe, &why)) {
        out.result = Result::HelperFailed;
        out.detail = why;
        return out;
      }
    }
    request.serial = ++s.serial;
    sent = sendRequest(helper.socket(), request, fileFd);
    if (!sent && fresh) return helperFailed(QStringLiteral("the decoder took no file"));
    if (!sent) helper.stop();
  }

  decoder::Answer answer;
  int headFd = -1, pixelsFd = -1;
  QString why;
  switch (receiveAnswer(helper.socket(), request.serial, wait, cancelFd, answer, headFd, pixelsFd, &why)) {
    case Exchange::Answered: break;
    case Exchange::TimedOut: return helperFailed(wait.exceeded(false));
    case Exchange::Ended: return helperFailed(QStringLiteral("the decoder stopped"));
    case Exchange::Garbage: return helperFailed(QStringLiteral("the decoder gave %1").arg(why));
    case Exchange::Cancelled: return helperFailed(QStringLiteral("the decode was stopped"));
  }
  struct Fds {
    int& head;
    int& pixels;
    ~Fds() {
      closeFd(head);
      closeFd(pixels);
    }
  } fds{headFd, pixelsFd};

  // The head: sealed, so that it can neither shrink under the mapping nor change after
  // it is read; what it holds is copied out and checked.
  if (!sealedAsSaid(headFd, answer.headSize, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE))
    return helperFailed(QStringLiteral("the decoder gave an unsealed or mismatched block"));
  void* headAt = ::mmap(nullptr, answer.headSize, PROT_READ, MAP_PRIVATE, headFd, 0);
  if (headAt == MAP_FAILED) return helperFailed(QStringLiteral("the decoder's block cannot be mapped (%1)").arg(systemError(errno)));
  decoder::Image image;
  std::string invalid;
  const bool valid = decoder::decodeHead(static_cast<const unsigned char*>(headAt), answer.headSize, image, &invalid);
  ::munmap(headAt, answer.headSize);
  if (!valid) return helperFailed(QStringLiteral("the decoder gave an invalid answer: %1").arg(QString::fromStdString(invalid)));
  if (image.pixelsSize != answer.pixelsSize)
    return helperFailed(QStringLiteral("the decoder gave an invalid answer: pixel bytes that do not match the image size"));
  out.format = image.format;
  out.messages = QString::fromLocal8Bit(image.messages.data(), static_cast<qsizetype>(image.messages.size()));
  // FreeImage may have left its heap and its own state spoilt while it failed or
  // complained, even when the file was then read another way: the next decode is a fresh
  // helper's.
  if (image.status != decoder::Status::Ok) {
    helper.stop();
    out.result = image.status == decoder::Status::UnknownFormat ? Result::UnknownFormat
                 : image.status == decoder::Status::NoMemory    ? Result::NoMemory
                 : image.status == decoder::Status::TooLarge    ? Result::TooLarge
                                                                 : Result::CannotRead;
    return out;
  }

  // The pixels: mapped as they are, read in one go; the kit's effects that change an
  // image in place get a page of their own on its first write.
  void* at = nullptr;
  const size_t size = static_cast<size_t>(image.pixelsSize);
  if (image.hasPixels) {
    if (!sealedAsSaid(pixelsFd, image.pixelsSize, F_SEAL_SHRINK | F_SEAL_GROW))
      return helperFailed(QStringLiteral("the decoder gave an unsealed or mismatched block"));
    at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, pixelsFd, 0);
    if (at == MAP_FAILED || ::mprotect(at, size, PROT_READ | PROT_WRITE) != 0) {
      if (at != MAP_FAILED) ::munmap(at, size);
      return helperFailed(QStringLiteral("the decoder's pixels cannot be mapped (%1)").arg(systemError(errno)));
    }
  }
  FIBITMAP* dib = buildBitmap(image, static_cast<unsigned char*>(at));
  if (!dib) {
    if (at) ::munmap(at, size);
    out.result = Result::NoMemory;
    return out;
  }
  if (at) {
    std::lock_guard reg(registryMutex());
    registry()[dib] = Mapping{at, size};
  }
  if (policy == Policy::PerDecode || image.libraryFailed || !image.messages.empty()) helper.stop();
  out.result = Result::Ok;
  out.dib = dib;
  return out;
}

// The same image as far as its pixels go: what the header said is what was decoded.
bool sameImage(FIBITMAP* a, FIBITMAP* b) {
  return FreeImage_GetImageType(a) == FreeImage_GetImageType(b) && FreeImage_GetWidth(a) == FreeImage_GetWidth(b) &&
         FreeImage_GetHeight(a) == FreeImage_GetHeight(b) && FreeImage_GetBPP(a) == FreeImage_GetBPP(b);
}

// On the program's event loop, once the pixels of `image` have landed.
void landed(FIBITMAP* image, const std::shared_ptr<Landing>& landing) {
  {
    std::lock_guard lock(laterMutex());
    auto it = laters().find(image);
    // Released since (or another image at the same address): nothing to say.
    if (it == laters().end() || it->second->landing != landing) return;
  }
  const Outcome result = settle(image);
  const double ago = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - landing->at).count();
  if (onLanded()) onLanded()(image, result, ago);
}

}  // namespace

Outcome load(const QString& path, int format, int flags) {
  return loadOn(state().lanes[kCallerLane], path, format, flags, -1);
}

bool loadPixelsLater(FIBITMAP* image, const QString& path, int format, int flags) {
  if (!image || FreeImage_HasPixels(image) || laterOf(image)) return false;
  auto later = std::make_unique<Later>();
  auto landing = std::make_shared<Landing>();
  landing->cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (landing->cancelFd < 0) return false;
  later->landing = landing;
  try {
    later->worker = std::thread([image, landing, path, format, flags] {
      {
        std::unique_lock lock(gate().mutex);
        gate().cv.wait(lock, [&] { return !gate().held || signalled(landing->cancelFd); });
      }
      Outcome o = loadOn(state().lanes[kBackgroundLane], path, format, flags, landing->cancelFd);
      {
        std::lock_guard lock(landing->mutex);
        landing->outcome = std::move(o);
        landing->done = true;
        landing->at = std::chrono::steady_clock::now();
      }
      landing->cv.notify_all();
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [image, landing] { landed(image, landing); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    return false;
  }
  std::lock_guard lock(laterMutex());
  laters()[image] = std::move(later);
  return true;
}

bool pixelsPending(FIBITMAP* image) {
  const Later* l = laterOf(image);
  return l && !l->settled;
}

Outcome settle(FIBITMAP* image) {
  Later* l = laterOf(image);
  if (!l) {
    Outcome ok;
    ok.result = Result::Ok;
    ok.dib = image;
    return ok;
  }
  if (l->settled) return l->result;
  {
    ++settlingNow();
    std::unique_lock lock(l->landing->mutex);
    l->landing->cv.wait(lock, [&] { return l->landing->done; });
    --settlingNow();
  }
  l->worker.join();
  Outcome o = std::move(l->landing->outcome);
  l->landing->outcome = Outcome();
  if (o.result == Result::Ok && !sameImage(image, o.dib)) {
    release(o.dib);
    o.dib = nullptr;
    o.result = Result::HelperFailed;
    o.detail = QStringLiteral("the file changed while it was read");
  }
  if (o.result == Result::Ok) {
    // The decoded bitmap's insides go into the image the caller holds, whose address
    // others keep: a FIBITMAP is a box around one pointer to its data (FreeImage.h).
    std::swap(image->data, o.dib->data);
    {
      std::lock_guard reg(registryMutex());
      auto it = registry().find(o.dib);
      if (it != registry().end()) {
        registry()[image] = it->second;
        registry().erase(it);
      }
    }
    FreeImage_Unload(o.dib);  // the header's insides, now
    o.dib = image;
  }
  l->settled = true;
  l->result = o;
  return o;
}

void setOnPixelsLanded(std::function<void(FIBITMAP*, const Outcome&, double)> f) { onLanded() = std::move(f); }

void holdBackground(bool held) {
  {
    std::lock_guard lock(gate().mutex);
    gate().held = held;
  }
  gate().cv.notify_all();
}

int settling() { return settlingNow().load(); }

}  // namespace imagekit::decoding
