// A stand-in for OV_Scan that answers a scan with a sound 2 x 2 grey image, or breaks the
// protocol in one chosen way (OSTRAVEL_FAKE_SCANNER names it), so the tests see the program
// refuse each answer. In the mode "frames" it sends the frames OSTRAVEL_FAKE_FRAMES
// describes, as a device would: "format depth pixels_per_line bytes_per_line lines HEX",
// frames separated by ";", the bytes in hexadecimal. In the mode "answer-after-cancel" it
// ends its scan or its listing well, but only once the program has cancelled it. In every
// mode, OSTRAVEL_FAKE_DPI ("X Y", numbers as C reads them) is the resolution its frames say.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ScanProtocol.h"
#include "platform/imagekit/decode/FdPassing.h"

using scanprotocol::Kind;
using scanprotocol::Message;

namespace {

std::string g_mode;

void send(const Message& m, const std::string& text = {}, int fd = -1) {
  const std::string packet = scanprotocol::packet(m, text);
  fdpassing::send(3, packet.data(), packet.size(), &fd, fd >= 0 ? 1 : 0);
}

Message message(Kind kind, int value = 0) {
  Message m;
  m.kind = kind;
  m.value = value;
  if (g_mode == "wrong-magic") m.magic ^= 1;
  return m;
}

void frame(const scanprotocol::FrameParameters& p, const std::string& bytes) {
  const int fd = ::memfd_create("fake", MFD_ALLOW_SEALING);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::exit(1);
  if (g_mode != "unsealed") ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
  Message m = message(Kind::Frame);
  m.frame = p;
  if (const char* dpi = std::getenv("OSTRAVEL_FAKE_DPI")) {
    char* rest = nullptr;
    m.xDpi = std::strtod(dpi, &rest);  // this helper never leaves the C locale
    m.yDpi = std::strtod(rest, nullptr);
  }
  m.bytes = g_mode == "wrong-size" ? 2 * bytes.size() : bytes.size();
  send(m, {}, g_mode == "frame-without-file" ? -1 : fd);
  ::close(fd);
}

void greyFrame() { frame({SANE_FRAME_GRAY, 1, 2, 2, 2, g_mode == "odd-depth" ? 12 : 8}, std::string(4, '\x80')); }

// The frames OSTRAVEL_FAKE_FRAMES describes, the last one marked last.
void describedFrames() {
  const char* described = std::getenv("OSTRAVEL_FAKE_FRAMES");
  std::stringstream all(described ? described : "");
  std::string one;
  std::vector<std::pair<scanprotocol::FrameParameters, std::string>> frames;
  while (std::getline(all, one, ';')) {
    std::istringstream in(one);
    scanprotocol::FrameParameters p;
    std::string hex, bytes;
    in >> p.format >> p.depth >> p.pixels_per_line >> p.bytes_per_line >> p.lines >> hex;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    frames.emplace_back(p, bytes);
  }
  if (!frames.empty()) frames.back().first.last_frame = 1;
  for (const auto& [p, bytes] : frames) frame(p, bytes);
}

// Until the program sends its cancel.
void awaitCancel() {
  char bytes[sizeof(Message) + scanprotocol::kMaxText];
  for (;;) {
    fdpassing::Received got = fdpassing::receive(3, bytes, sizeof bytes, 1);
    fdpassing::closeAll(got.fds);
    if (got.bytes <= 0) std::exit(1);
    Message m;
    std::string_view text;
    if (scanprotocol::unpack(bytes, size_t(got.bytes), m, text) && m.kind == Kind::Cancel) return;
  }
}

}  // namespace

int main() {
  const char* mode = std::getenv("OSTRAVEL_FAKE_SCANNER");
  g_mode = mode ? mode : "";
  char request[sizeof(Message) + scanprotocol::kMaxText];
  fdpassing::Received got = fdpassing::receive(3, request, sizeof request, 1);
  fdpassing::closeAll(got.fds);
  if (got.bytes < ssize_t(sizeof(Message))) return 1;
  Message asked;
  std::string_view text;
  if (!scanprotocol::unpack(request, size_t(got.bytes), asked, text)) return 1;
  const bool afterCancel = g_mode == "answer-after-cancel";
  if (afterCancel && asked.kind == Kind::ListDevices) {
    awaitCancel();
    const char listed[] = "fake:0\0Fake\0stand-in\0virtual device";  // its NUL ends the last
    send(message(Kind::Device), std::string(listed, sizeof listed));
    send(message(Kind::Finished));
    return 0;
  }
  if (g_mode == "quiet-exit") return 3;
  if (g_mode == "short-message") {
    fdpassing::send(3, "OV", 2, nullptr, 0);
    ::pause();
  }

  send(message(Kind::Device), std::string("fake:0\0\0\0\0", 10));
  send(message(Kind::Progress, g_mode == "percent-past-100" ? 101 : 50));
  if (g_mode == "frames")
    describedFrames();
  else
    for (int i = 0; i < (g_mode == "four-frames" ? 4 : 1); ++i) greyFrame();
  if (afterCancel) awaitCancel();
  send(message(Kind::Finished, g_mode == "unknown-result" ? 7 : 0));
  // Answered, then never lets go of the device.
  if (g_mode == "stuck-after-answer")
    for (;;) ::pause();
  return 0;
}
