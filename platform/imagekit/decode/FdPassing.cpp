/*
 * Wraps sendmsg and recvmsg so that one call moves one message of bytes together with open
 * descriptors, carried as an SCM_RIGHTS control record. send() packs the descriptors into a zeroed
 * control buffer. receive() unpacks every SCM_RIGHTS record it finds into Received::fds, and the
 * caller must either take those descriptors or pass them to closeAll().
 */
#include "platform/imagekit/decode/FdPassing.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fdpassing {

bool send(int sock, const void* bytes, size_t size, const int* fds, int count) {
  iovec iov{const_cast<void*>(bytes), size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  std::vector<char> control;
  if (count > 0) {
    // CMSG_SPACE sizes the buffer for the header, the descriptors and padding; cmsg_len below uses
    // CMSG_LEN, the record's own length without trailing padding.
    control.assign(CMSG_SPACE(sizeof(int) * static_cast<size_t>(count)), 0);
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * static_cast<size_t>(count));
    std::memcpy(CMSG_DATA(c), fds, sizeof(int) * static_cast<size_t>(count));
  }
  ssize_t n;
  do {
    n = ::sendmsg(sock, &msg, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  // A short write counts as failure; the caller never sees a partial count.
  return n == static_cast<ssize_t>(size);
}

Received receive(int sock, void* bytes, size_t size, int maxFds, int flags) {
  Received r;
  // Room for at least one descriptor, even when maxFds is 0 or negative.
  std::vector<char> control(CMSG_SPACE(sizeof(int) * static_cast<size_t>(maxFds > 0 ? maxFds : 1)));
  iovec iov{bytes, size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control.data();
  msg.msg_controllen = control.size();
  do {
    r.bytes = ::recvmsg(sock, &msg, MSG_CMSG_CLOEXEC | flags);
  } while (r.bytes < 0 && errno == EINTR);
  if (r.bytes < 0) {
    r.error = errno;
    return r;
  }
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // For example, a record holding three descriptors has cmsg_len CMSG_LEN(12), so count is 3.
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      r.fds.push_back(fd);
    }
  }
  // Descriptors that did arrive stay in r.fds even when the message is truncated, so the caller
  // still has to close them.
  r.truncated = (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
  return r;
}

void closeAll(std::vector<int>& fds) {
  for (int fd : fds) ::close(fd);
  // Cleared so that the same vector cannot close these numbers a second time.
  fds.clear();
}

}  // namespace fdpassing
