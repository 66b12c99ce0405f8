#include "platform/ScanClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/HelperProcess.h"
#include "platform/imagekit/decode/FdPassing.h"

namespace acquisition::scanhelper {

namespace {

using scanprotocol::Kind;
using scanprotocol::Message;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgramName = "OV_Scan";

// How long the helper has to let go of the device after a cancel, or after its answer,
// before it is killed: a driver may take a moment to park its head, and one that never
// returns must not hold the program.
constexpr std::chrono::milliseconds kLetGo{4000};

std::mutex& programMutex() {
  static std::mutex m;
  return m;
}
QString& programPath() {
  static QString p;
  return p;
}

std::atomic<long> g_lastPeakKb{0};

using helperprocess::systemError;

// A frame's memory file, of the size said and sealed against any change: the program's
// mapping of it can neither fault nor change under the image being built.
bool sealedAsSaid(int fd, uint64_t size) {
  return helperprocess::sealedAsSaid(fd, size, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
}

// One session with a helper: the messages it sends, each checked, until it has finished.
class Session {
 public:
  Session(Kind request, std::atomic<int>* percent) : request_(request), percent_(percent) {}

  // Runs the session to its end: empty when the helper's answer stands (in out), else
  // what went wrong with the helper.
  QString run(const QByteArray& text, int cancelFd);

  Outcome out;
  bool cancelled = false;

 private:
  QString take(const char* bytes, fdpassing::Received& got);
  QString takeFrame(const Message& m, int fd);

  Kind request_;
  std::atomic<int>* percent_;
  bool finished_ = false;
};

QString Session::run(const QByteArray& text, int cancelFd) {
  helperprocess::Process helper;
  QString why;
  if (!helper.start(program(), QStringLiteral("the scanning helper"), &why)) return why;
  Message request;
  request.kind = request_;
  const std::string packet = scanprotocol::packet(request, std::string_view(text.constData(), size_t(text.size())));
  // A helper that has ended before it could read this says so below, by its end.
  fdpassing::send(helper.socket(), packet.data(), packet.size(), nullptr, 0);

  std::optional<Clock::time_point> deadline;
  auto letGoBy = [&] {
    const Clock::time_point by = Clock::now() + kLetGo;
    deadline = deadline ? std::min(*deadline, by) : by;
  };
  std::vector<char> bytes(sizeof(Message) + scanprotocol::kMaxText + 1);
  QString fault;
  bool ended = false;
  while (!ended && fault.isEmpty()) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) break;
      timeout = int(std::min<long long>(left, 1 << 30));
    }
    pollfd p[2] = {{helper.socket(), POLLIN, 0}, {cancelled ? -1 : cancelFd, POLLIN, 0}};
    const int r = ::poll(p, 2, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      fault = QStringLiteral("the scanning helper cannot be heard (%1)").arg(systemError(errno));
      break;
    }
    if (p[1].revents) {
      cancelled = true;
      Message cancel;
      cancel.kind = Kind::Cancel;
      fdpassing::send(helper.socket(), &cancel, sizeof cancel, nullptr, 0);
      letGoBy();
    }
    if (!p[0].revents) continue;
    fdpassing::Received got = fdpassing::receive(helper.socket(), bytes.data(), bytes.size(), 2, MSG_DONTWAIT);
    if (got.bytes < 0 && (got.error == EAGAIN || got.error == EWOULDBLOCK)) continue;
    if (got.bytes == 0 || (got.bytes < 0 && (got.error == ECONNRESET || got.error == EPIPE))) {
      ended = true;
    } else if (got.bytes < 0) {
      fault = QStringLiteral("the scanning helper cannot be heard (%1)").arg(systemError(got.error));
    } else if (finished_) {
      // Its answer is in: anything more is of no account.
      fdpassing::closeAll(got.fds);
    } else {
      fault = take(bytes.data(), got);
      if (finished_) letGoBy();
    }
  }
  const QString ending = helper.stop();
  if (!fault.isEmpty() || finished_ || cancelled) return fault;
  return ending.isEmpty() ? QStringLiteral("the scanner's driver stopped")
                          : QStringLiteral("the scanner's driver stopped (%1)").arg(ending);
}

// One message of the helper's; empty when it is sound (and taken), else what is wrong.
QString Session::take(const char* bytes, fdpassing::Received& got) {
  struct Closer {
    std::vector<int>& fds;
    ~Closer() { fdpassing::closeAll(fds); }
  } closer{got.fds};
  const QString notOne = QStringLiteral("the scanning helper gave an answer that is not one");
  Message m;
  std::string_view said;
  if (got.truncated || !scanprotocol::unpack(bytes, size_t(got.bytes), m, said) ||
      got.fds.size() != (m.kind == Kind::Frame ? 1u : 0u))
    return notOne;
  const QByteArray text(said.data(), qsizetype(said.size()));
  switch (m.kind) {
    case Kind::Progress:
      if (request_ != Kind::Scan || m.value < -1 || m.value > 100) return notOne;
      percent_->store(m.value);
      return {};
    case Kind::Device: {
      // Four texts, each ended by a NUL.
      const QList<QByteArray> parts = text.split('\0');
      if (parts.size() != 5 || !parts[4].isEmpty()) return notOne;
      if (request_ == Kind::ListDevices) {
        out.devices.push_back({QString::fromLocal8Bit(parts[0]), QString::fromLocal8Bit(parts[1]),
                               QString::fromLocal8Bit(parts[2]), QString::fromLocal8Bit(parts[3])});
        return {};
      }
      if (request_ != Kind::Scan || !out.device.isEmpty()) return notOne;
      out.device = QString::fromLocal8Bit(parts[0]);
      return {};
    }
    case Kind::Frame:
      if (request_ != Kind::Scan || out.frames.size() >= size_t(scanprotocol::kMaxFrames)) return notOne;
      return takeFrame(m, got.fds[0]);
    case Kind::Finished:
      if (m.value != kOk && m.value != kCancelled && m.value != kNoDevice && m.value != kFailed) return notOne;
      out.result = m.value;
      out.saneVersion = m.saneVersion;
      g_lastPeakKb = long(std::min<uint64_t>(m.peakKb, uint64_t(1) << 40));
      out.error = QString::fromLocal8Bit(text);
      finished_ = true;
      return {};
    default:
      return notOne;
  }
}

QString Session::takeFrame(const Message& m, int fd) {
  std::string invalid;
  if (!scanprotocol::readableFrame(m.frame, invalid))
    return QStringLiteral("the scanning helper gave an invalid frame: %1").arg(QString::fromStdString(invalid));
  if (!scanprotocol::carriableResolution(m.xDpi) || !scanprotocol::carriableResolution(m.yDpi))
    return QStringLiteral("the scanning helper gave an invalid frame: a resolution of %1 x %2 dpi")
        .arg(m.xDpi)
        .arg(m.yDpi);
  if (m.bytes > uint64_t(scanprotocol::kMaxFrameBytes) || !sealedAsSaid(fd, m.bytes))
    return QStringLiteral("the scanning helper gave an unsealed or mismatched block");
  void* at = nullptr;
  if (m.bytes > 0) {
    at = ::mmap(nullptr, size_t(m.bytes), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (at == MAP_FAILED)
      return QStringLiteral("the scanning helper's frame cannot be mapped (%1)").arg(systemError(errno));
  }
  Frame& frame = out.frames.emplace_back(m.frame, at, size_t(m.bytes));
  frame.xDpi = m.xDpi;
  frame.yDpi = m.yDpi;
  return {};
}

// A session of the helper's, with the failures of the helper itself made the session's.
Outcome runSession(Kind request, const QByteArray& text, std::atomic<int>* percent, int cancelFd,
                   const std::function<QString(const Outcome&, const QString&)>& explain) {
  Session session(request, percent);
  const QString fault = session.run(text, cancelFd);
  Outcome out = std::move(session.out);
  if (!fault.isEmpty()) {
    out.result = kFailed;
    out.error = explain(out, fault);
  } else if (session.cancelled && out.result != kOk) {
    // Whatever the helper made of the ending after a cancel, or if it never finished.
    out.result = kCancelled;
    out.error.clear();
  }
  if (out.result != kOk) out.frames.clear();
  return out;
}

}  // namespace

Frame::~Frame() {
  if (at_) ::munmap(at_, size_);
}

Frame::Frame(Frame&& other) noexcept
    : p(other.p), xDpi(other.xDpi), yDpi(other.yDpi), at_(other.at_), size_(other.size_) {
  other.at_ = nullptr;
  other.size_ = 0;
}

Frame& Frame::operator=(Frame&& other) noexcept {
  if (this != &other) {
    if (at_) ::munmap(at_, size_);
    p = other.p;
    xDpi = other.xDpi;
    yDpi = other.yDpi;
    at_ = other.at_;
    size_ = other.size_;
    other.at_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

Outcome listDevices(int cancelFd) {
  return runSession(Kind::ListDevices, {}, nullptr, cancelFd, [](const Outcome&, const QString& fault) {
    return QStringLiteral("SANE cannot list the devices: ") + fault;
  });
}

Outcome version() {
  return runSession(Kind::Version, {}, nullptr, -1, [](const Outcome&, const QString& fault) { return fault; });
}

Outcome scan(const QString& device, std::atomic<int>& percent, int cancelFd) {
  return runSession(Kind::Scan, device.toLocal8Bit(), &percent, cancelFd,
                    [&](const Outcome& out, const QString& fault) { return scanError(out, device, fault); });
}

QString scanError(const Outcome& scan, const QString& asked, const QString& cause) {
  const QString name = scan.device.isEmpty() ? asked : scan.device;
  return name.isEmpty() ? cause : name + QStringLiteral(": ") + cause;
}

long lastHelperPeakKb() { return g_lastPeakKb; }

void setProgram(const QString& path) {
  std::lock_guard lock(programMutex());
  programPath() = path;
}

QString program() {
  std::lock_guard lock(programMutex());
  return programPath().isEmpty() ? helperprocess::besideProgram(QLatin1String(kProgramName)) : programPath();
}

}  // namespace acquisition::scanhelper
