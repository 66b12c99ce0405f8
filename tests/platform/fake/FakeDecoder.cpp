// A stand-in for OV_Decode that breaks the protocol in one chosen way
// (OSTRAVEL_FAKE_DECODER names it), so the tests see the program refuse each answer. In
// the mode "gate" it answers soundly, but first makes the file "asked" in the folder
// OSTRAVEL_FAKE_GATE names and waits there for a file "open": a test holds the program in
// its load for as long as it looks at it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

#include "platform/imagekit/decode/DecodeReply.h"
#include "platform/imagekit/decode/FdPassing.h"

namespace {

// Waits until the test opens the gate.
void passTheGate() {
  const char* folder = std::getenv("OSTRAVEL_FAKE_GATE");
  if (!folder) return;
  const std::string asked = std::string(folder) + "/asked", open = std::string(folder) + "/open";
  ::close(::open(asked.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  while (::access(open.c_str(), F_OK) != 0) ::usleep(10000);
}

}  // namespace

int main() {
  const char* m = std::getenv("OSTRAVEL_FAKE_DECODER");
  const std::string mode = m ? m : "";
  decoder::Request request;
  fdpassing::Received got = fdpassing::receive(3, &request, sizeof request, 1);
  fdpassing::closeAll(got.fds);
  if (got.bytes <= 0) return 1;
  if (mode == "gate") passTheGate();

  // A sound 2 x 2 grey image, then spoilt as asked.
  decoder::Image im;
  im.status = decoder::Status::Ok;
  im.format = 0;
  im.imageType = 1;  // standard bitmap
  im.width = 2;
  im.height = 2;
  im.bpp = 24;
  im.pitch = 8;
  im.hasPixels = true;
  im.pixelsSize = 16;
  std::string head = decoder::encodeHead(im);
  if (mode == "bad-head") head[10] ^= 0x5A;
  const int headFd = ::memfd_create("fake", MFD_ALLOW_SEALING);
  const int pixels = ::memfd_create("fake", MFD_ALLOW_SEALING);
  if (headFd < 0 || pixels < 0 || ::write(headFd, head.data(), head.size()) != static_cast<ssize_t>(head.size()))
    return 1;
  const size_t pixelBytes = mode == "pixels-short" ? 8 : 16;
  const std::string grey(pixelBytes, '\x80');
  if (::write(pixels, grey.data(), grey.size()) != static_cast<ssize_t>(grey.size())) return 1;
  if (mode != "unsealed") {
    ::fcntl(headFd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
    ::fcntl(pixels, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
  }

  // A claim of time before the sound answer: of this request, of another, or twice; of
  // OSTRAVEL_FAKE_CLAIM_MS when given.
  auto number = [](const char* name, long otherwise) {
    const char* v = std::getenv(name);
    return v ? std::strtol(v, nullptr, 10) : otherwise;
  };
  if (mode.rfind("claim", 0) == 0) {
    decoder::TimeClaim c;
    c.serial = mode == "claim-wrong-serial" ? request.serial + 1 : request.serial;
    c.timeLimitMs = uint32_t(number("OSTRAVEL_FAKE_CLAIM_MS", 60000));
    for (int i = 0; i < (mode == "claim-twice" ? 2 : 1); ++i) fdpassing::send(3, &c, sizeof c, nullptr, 0);
  }
  // "claim-late": the answer no sooner than OSTRAVEL_FAKE_ANSWER_AFTER_MS after the
  // request came, so after any wait the program began before it sent the request.
  if (mode == "claim-late") {
    const long ms = number("OSTRAVEL_FAKE_ANSWER_AFTER_MS", 1000);
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0) {
    }
  }
  decoder::Answer a;
  a.serial = mode == "wrong-serial" ? request.serial + 1 : request.serial;
  a.headSize = mode == "wrong-size" ? head.size() * 2 : head.size();
  a.pixelsSize = mode == "pixels-short" ? 8 : 16;
  const int fds[3] = {headFd, pixels, pixels};
  const int count = mode == "no-block" ? 0 : mode == "one-block" ? 1 : mode == "three-blocks" ? 3 : 2;
  const bool sent = fdpassing::send(3, &a, sizeof a, fds, count);
  ::close(headFd);
  ::close(pixels);
  // The gate's helper serves the program's next requests alike.
  if (mode == "gate" && sent) {
    char name[] = "fake_decoder";
    char* argv[] = {name, nullptr};
    ::execv("/proc/self/exe", argv);
  }
  // Stays until the program has made up its mind and ends it.
  ::pause();
  return sent ? 0 : 1;
}
