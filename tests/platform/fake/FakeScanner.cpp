// A stand-in for OV_Scan that answers a scan with a sound 2 x 2 grey image, or breaks the
// protocol in one chosen way (OSTRAVEL_FAKE_SCANNER names it), so the tests see the program
// refuse each answer.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

void frame() {
  const std::string grey(4, '\x80');
  const int fd = ::memfd_create("fake", MFD_ALLOW_SEALING);
  if (fd < 0 || ::write(fd, grey.data(), grey.size()) != ssize_t(grey.size())) std::exit(1);
  if (g_mode != "unsealed") ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
  Message m = message(Kind::Frame);
  m.frame = {SANE_FRAME_GRAY, 1, 2, 2, 2, g_mode == "odd-depth" ? 12 : 8};
  m.bytes = g_mode == "wrong-size" ? 8 : 4;
  send(m, {}, g_mode == "frame-without-file" ? -1 : fd);
  ::close(fd);
}

}  // namespace

int main() {
  const char* mode = std::getenv("OSTRAVEL_FAKE_SCANNER");
  g_mode = mode ? mode : "";
  char request[sizeof(Message) + scanprotocol::kMaxText];
  fdpassing::Received got = fdpassing::receive(3, request, sizeof request, 1);
  fdpassing::closeAll(got.fds);
  if (got.bytes < ssize_t(sizeof(Message))) return 1;
  if (g_mode == "quiet-exit") return 3;
  if (g_mode == "short-message") {
    fdpassing::send(3, "OV", 2, nullptr, 0);
    ::pause();
  }

  send(message(Kind::Device), std::string("fake:0\0\0\0\0", 10));
  send(message(Kind::Progress, g_mode == "percent-past-100" ? 101 : 50));
  for (int i = 0; i < (g_mode == "four-frames" ? 4 : 1); ++i) frame();
  send(message(Kind::Finished, g_mode == "unknown-result" ? 7 : 0));
  // Answered, then never lets go of the device.
  if (g_mode == "stuck-after-answer")
    for (;;) ::pause();
  return 0;
}
