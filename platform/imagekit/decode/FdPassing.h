#pragma once
// One message with open files attached, over the socket between the program and its
// decoding helper: both ends send and receive through here.
#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace fdpassing {

// Sends `size` bytes with `count` descriptors attached (none when count is 0); true when
// the whole message went. Never raises SIGPIPE; retries on EINTR.
bool send(int sock, const void* bytes, size_t size, const int* fds, int count);

struct Received {
  ssize_t bytes = -1;      // what recvmsg returned (0: the other end has gone; -1: errno)
  int error = 0;           // errno when bytes < 0
  bool truncated = false;  // the message or its descriptors did not fit
  std::vector<int> fds;    // every descriptor that came, opened close-on-exec; the caller owns them
};

// Receives one message of at most `size` bytes and at most `maxFds` descriptors (any more
// are closed by the system and reported as truncated). `flags` adds to recvmsg's flags
// (MSG_DONTWAIT, for instance). Retries on EINTR.
Received receive(int sock, void* bytes, size_t size, int maxFds, int flags = 0);

// Closes every descriptor of a message that is not taken.
void closeAll(std::vector<int>& fds);

}  // namespace fdpassing
