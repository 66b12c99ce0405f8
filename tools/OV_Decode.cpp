// OV_Decode: reads image files for Ostravel, in a process of its own, so that a file
// that makes FreeImage crash or hang ends this helper and never the program.
//
// Started by the program with a socket as descriptor 3. For each request (a
// decoder::Request with the open file attached) it answers with a decoder::Answer and
// one sealed memory file holding the block of DecodeReply.h. It ends when the program
// closes the socket, and ends itself a little after a request's time limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/imagekit/decode/DecodeWork.h"

namespace {

constexpr int kSocket = 3;

// Waits for the next request; false when the program has gone or broke the protocol.
bool receive(decoder::Request& request, int& fileFd) {
  fileFd = -1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  iovec iov{&request, sizeof request};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(kSocket, &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (fileFd < 0) fileFd = fd;
      else ::close(fd);
    }
  }
  return n == static_cast<ssize_t>(sizeof request) && fileFd >= 0 && request.magic == decoder::kMagic &&
         request.version == decoder::kVersion;
}

bool answer(const decoder::Request& request, decoder::Decoded& d) {
  const uint64_t size = decoder::layout(d);
  const int block = ::memfd_create("ostravel-decode", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (block < 0) return false;
  bool ok = ::ftruncate(block, static_cast<off_t>(size)) == 0;
  if (ok) {
    // Filled in one go: the pages come in a batch rather than one fault at a time.
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, block, 0);
    ok = at != MAP_FAILED;
    if (ok) {
      decoder::writeBlock(d, static_cast<unsigned char*>(at));
      ::munmap(at, size);
    }
  }
  ok = ok && ::fcntl(block, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
  if (ok) {
    decoder::Answer a;
    a.serial = request.serial;
    a.blockSize = size;
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec iov{&a, sizeof a};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &block, sizeof(int));
    ssize_t n;
    do {
      n = ::sendmsg(kSocket, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    ok = n == static_cast<ssize_t>(sizeof a);
  }
  ::close(block);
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

}  // namespace

int main() {
  // A crash here is expected now and then; it leaves no core file behind.
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::signal(SIGPIPE, SIG_IGN);
  decoder::start();
  for (;;) {
    decoder::Request request;
    int fileFd = -1;
    if (!receive(request, fileFd)) {
      if (fileFd >= 0) ::close(fileFd);
      break;
    }
    // Never outlive the program's patience, even stuck inside a decoder.
    ::alarm(request.timeLimitSeconds ? request.timeLimitSeconds + 2 : 0);
    bool ok;
    {
      decoder::Decoded d;
      decodeFile(fileFd, request, d);
      ::close(fileFd);
      ok = answer(request, d);
    }
    ::alarm(0);
    if (!ok) break;
  }
  // Straight out: nothing to flush, and no leak report of a library's caches.
  ::_exit(0);
}
