#pragma once
// What passes between the program and its scanning helper (OV_Scan), over the socket on
// the helper's descriptor 3. The program sends one request and, at any time after, Cancel;
// the helper answers with its messages, the last one Finished, then lets go of the device
// and ends. Each message is one packet: a Message, then its text. A frame of a scan comes
// with a memory file of its bytes, sealed against any change.
#include <sane/sane.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace scanprotocol {

constexpr uint32_t kMagic = 0x4353564F;  // "OVSC"
constexpr uint32_t kVersion = 2;

enum class Kind : uint32_t {
  // From the program.
  ListDevices = 1,
  Version = 2,
  Scan = 3,  // text: the device's name; empty: the first one found
  Cancel = 4,
  // From the helper.
  Device = 10,    // text: name, vendor, model and type, each ended by a NUL; in a scan,
                  // the device it opens
  Progress = 11,  // value: percent, -1 when the total is not known
  Frame = 12,     // frame, bytes, xDpi, yDpi; with the memory file of its bytes
  Finished = 13,  // value: the result (acquisition::Result); saneVersion (Version);
                  // peakKb; text: what failed, "device: cause"
};

// A frame's parameters as SANE gives them, as plain numbers: what a driver or the helper
// sends is checked before it is taken for one of SANE's formats.
struct FrameParameters {
  int32_t format = 0;
  int32_t last_frame = 0;
  int32_t bytes_per_line = 0;
  int32_t pixels_per_line = 0;
  int32_t lines = 0;
  int32_t depth = 0;
};
static_assert(sizeof(FrameParameters) == sizeof(SANE_Parameters));

inline FrameParameters parametersOf(const SANE_Parameters& p) {
  FrameParameters f;
  std::memcpy(static_cast<void*>(&f), &p, sizeof f);
  return f;
}

struct Message {
  uint32_t magic = kMagic;
  uint32_t version = kVersion;
  Kind kind{};
  int32_t value = 0;
  int32_t saneVersion = 0;
  FrameParameters frame;
  uint64_t bytes = 0;
  // The resolution the device scanned the frame at, dots per inch; 0 when it does not say.
  double xDpi = 0;
  double yDpi = 0;
  uint64_t peakKb = 0;  // the helper's peak resident memory so far (VmHWM), for the record
};

// The most text a message carries.
constexpr size_t kMaxText = 4096;

// One packet: the message, then its text (cut to kMaxText).
inline std::string packet(const Message& m, std::string_view text = {}) {
  std::string p(reinterpret_cast<const char*>(&m), sizeof m);
  p.append(text.substr(0, kMaxText));
  return p;
}

// The message and the text of a packet of `size` bytes; false when it is not one of ours
// (shorter than a message, longer than one with its text, another magic or version).
inline bool unpack(const char* bytes, size_t size, Message& m, std::string_view& text) {
  if (size < sizeof m || size > sizeof m + kMaxText) return false;
  std::memcpy(static_cast<void*>(&m), bytes, sizeof m);
  if (m.magic != kMagic || m.version != kVersion) return false;
  text = std::string_view(bytes + sizeof m, size - sizeof m);
  return true;
}

// Scans larger than this are refused rather than risking the machine's memory.
constexpr int64_t kMaxFrameBytes = int64_t(1) << 31;
constexpr int kMaxSide = 65535;
// A colour scan comes in three frames at the most.
constexpr int kMaxFrames = 3;

// The finest resolution taken from a device: beyond it, a driver's value is nonsense.
constexpr double kMaxDpi = 100000;

// A resolution a frame can carry: 0 (not told), or dots per inch within reason.
inline bool knownResolution(double dpi) { return dpi > 0 && dpi <= kMaxDpi; }
inline bool carriableResolution(double dpi) { return dpi == 0 || knownResolution(dpi); }

// Whether the program can read a frame of these parameters; if not, `error` says why.
inline bool readableFrame(const FrameParameters& p, std::string& error) {
  const bool knownFormat = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ||
                           p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                           p.format == SANE_FRAME_BLUE;
  if (!knownFormat) {
    error = "the device sends a frame format this program cannot read (" + std::to_string(p.format) + ")";
    return false;
  }
  if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
    error = "the device sends " + std::to_string(p.depth) + "-bit samples";
    return false;
  }
  // A line's samples, each channel's in whole bytes: at one bit, each byte holds eight of
  // one channel, so a colour line is a byte of red, one of green and one of blue for every
  // eight pixels.
  const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
  const int64_t needed = channels * ((int64_t(p.pixels_per_line) * p.depth + 7) / 8);
  if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxSide || p.bytes_per_line < needed ||
      p.lines > kMaxSide) {
    error = "the device sends an image of an impossible size";
    return false;
  }
  return true;
}

}  // namespace scanprotocol
