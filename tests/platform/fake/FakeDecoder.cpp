// A stand-in for OV_Decode that breaks the protocol in one chosen way
// (OSTRAVEL_FAKE_DECODER names it), so the tests see the program refuse each answer.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/imagekit/decode/DecodeReply.h"

namespace {

bool send(const decoder::Answer& a, const int* fds, int count) {
  char control[CMSG_SPACE(sizeof(int) * 2)] = {};
  iovec iov{const_cast<decoder::Answer*>(&a), sizeof a};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  if (count > 0) {
    msg.msg_control = control;
    msg.msg_controllen = CMSG_SPACE(sizeof(int) * count);
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * count);
    std::memcpy(CMSG_DATA(c), fds, sizeof(int) * count);
  }
  return ::sendmsg(3, &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof a);
}

}  // namespace

int main() {
  const char* m = std::getenv("OSTRAVEL_FAKE_DECODER");
  const std::string mode = m ? m : "";
  decoder::Request request;
  char control[CMSG_SPACE(sizeof(int))];
  iovec iov{&request, sizeof request};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  if (::recvmsg(3, &msg, 0) <= 0) return 1;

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
  im.pixelsOffset = decoder::kPixelAlignment;
  im.pixelsSize = 16;
  if (mode == "pixels-beyond") im.pixelsSize = 1u << 20;
  std::string head = decoder::encodeHead(im);
  if (mode == "bad-head") head[10] ^= 0x5A;
  const size_t size = decoder::kPixelAlignment + 16;
  const int block = ::memfd_create("fake", MFD_ALLOW_SEALING);
  if (block < 0 || ::ftruncate(block, size) != 0) return 1;
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, block, 0);
  std::memcpy(at, head.data(), head.size());
  std::memset(static_cast<char*>(at) + decoder::kPixelAlignment, 0x80, 16);
  ::munmap(at, size);
  if (mode != "unsealed") ::fcntl(block, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);

  decoder::Answer a;
  a.serial = mode == "wrong-serial" ? request.serial + 1 : request.serial;
  a.blockSize = mode == "wrong-size" ? size * 2 : size;
  const int fds[2] = {block, block};
  const bool sent = mode == "no-block" ? send(a, fds, 0) : send(a, fds, mode == "two-blocks" ? 2 : 1);
  // Stays until the program has made up its mind and ends it.
  ::pause();
  return sent ? 0 : 1;
}
