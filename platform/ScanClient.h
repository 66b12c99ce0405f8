#pragma once
// The program's side of every SANE session. Each session runs in our scanning helper
// (OV_Scan, beside the program), a process of its own started afresh with the program's
// environment, so that a driver that crashes or never returns ends the helper and the
// session, never the program. What the helper says is checked; a helper that dies or
// answers nonsense is ended at once, and one that does not let go of the device a few
// seconds after a cancel, or after its answer, is killed.
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Acquisition.h"
#include "platform/ScanProtocol.h"

namespace acquisition::scanhelper {

// A frame of a scan, mapped read-only from the helper's sealed memory file while it lives.
class Frame {
 public:
  Frame() = default;
  Frame(const scanprotocol::FrameParameters& p, void* at, size_t size) : p(p), at_(at), size_(size) {}
  ~Frame();
  Frame(Frame&& other) noexcept;
  Frame& operator=(Frame&& other) noexcept;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  const uint8_t* data() const { return static_cast<const uint8_t*>(at_); }
  size_t size() const { return size_; }

  scanprotocol::FrameParameters p;
  // The resolution the device scanned at, dots per inch; 0 when it did not say.
  double xDpi = 0;
  double yDpi = 0;

 private:
  void* at_ = nullptr;
  size_t size_ = 0;
};

struct Outcome {
  int result = kFailed;  // a Result
  QString error;         // why, when the session failed: "device: cause" for a scan
  QString device;        // the device the helper opened for a scan
  std::vector<Device> devices;
  int saneVersion = 0;
  std::vector<Frame> frames;
};

// The sources SANE offers. The session is cancelled once `cancelFd` (an eventfd; -1:
// never) can be read.
Outcome listDevices(int cancelFd);
// SANE's version code (saneVersion).
Outcome version();
// Scans from `device` (empty: the first one found); `percent` follows the helper's
// progress (-1 while the total is not known).
Outcome scan(const QString& device, std::atomic<int>& percent, int cancelFd);
// `cause` as a failed scan says it: "device: cause", the device the helper opened, else
// the one asked for (`cause` alone when neither is known).
QString scanError(const Outcome& scan, const QString& asked, const QString& cause);

// The peak resident memory, in kilobytes, that the last helper to answer said it had
// reached (its VmHWM), 0 before any.
long lastHelperPeakKb();

// A stand-in helper for tests; empty: OV_Scan in the running program's folder.
void setProgram(const QString& path);
QString program();

}  // namespace acquisition::scanhelper
