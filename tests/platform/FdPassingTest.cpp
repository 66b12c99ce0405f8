// The socket's open-file passing that the program and its decoding helper share: files
// arrive open and in order, a message with more files than room loses none silently.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/imagekit/decode/FdPassing.h"
#include "tests/support/TestSupport.h"

namespace {

// A connected pair of sequenced-packet sockets, one end for each side. If socketpair fails, both
// ends stay at -1, which each test checks before using them. The destructor closes whichever ends
// are still open, so a test can close one itself and set it to -1.
struct Pair {
  int a = -1, b = -1;
  Pair() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) == 0) {
      a = sv[0];
      b = sv[1];
    }
  }
  ~Pair() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

// An anonymous in-memory file that holds the given text, so a received copy can be told apart by
// what it reads. The result is -1 when the text is not written in full.
int fileHolding(const std::string& text) {
  const int fd = ::memfd_create("fdpassing-test", MFD_CLOEXEC);
  if (fd >= 0 && ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  return fd;
}

// pread from offset 0 ignores the file position, which the write left at the end. It returns an
// empty string when nothing is read.
std::string contentOf(int fd) {
  char buf[64] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

TEST(FdPassing, FilesArriveOpenInTheirOrderWithTheMessage) {
  struct Case {
    int sent;
    int room;
    int received;
    bool truncated;
  };
  // Each case gives files sent, room the receiver offers, files expected and whether truncation is
  // reported. In the last case, 3 files into room for 2 yields files 0 and 1 with truncated set,
  // so the loss is not silent.
  const Case cases[] = {{0, 1, 0, false}, {1, 1, 1, false}, {2, 2, 2, false}, {2, 8, 2, false}, {3, 2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sent << " sent, room for " << c.room);
    Pair p;
    ASSERT_GE(p.a, 0);
    std::vector<int> files;
    for (int i = 0; i < c.sent; ++i) files.push_back(fileHolding("file " + std::to_string(i)));
    const char message[] = "request";
    ASSERT_TRUE(fdpassing::send(p.a, message, sizeof message, files.data(), c.sent));
    for (int fd : files) ::close(fd);  // the other end holds its own copies

    char got[32] = {};
    fdpassing::Received r = fdpassing::receive(p.b, got, sizeof got, c.room);
    EXPECT_EQ(r.bytes, static_cast<ssize_t>(sizeof message));
    EXPECT_STREQ(got, message);
    EXPECT_EQ(r.truncated, c.truncated);
    ASSERT_EQ(static_cast<int>(r.fds.size()), c.received);
    for (int i = 0; i < c.received; ++i) {
      EXPECT_EQ(contentOf(r.fds[static_cast<size_t>(i)]), "file " + std::to_string(i));
      // Each received descriptor carries close-on-exec, so a program spawned later inherits none
      // of them.
      EXPECT_NE(::fcntl(r.fds[static_cast<size_t>(i)], F_GETFD) & FD_CLOEXEC, 0);
    }
    fdpassing::closeAll(r.fds);
    // closeAll empties the list as well as closing each descriptor.
    EXPECT_TRUE(r.fds.empty());
  }
}

TEST(FdPassing, AGoneOrSilentPeerIsToldApart) {
  char buf[8];
  {
    Pair p;
    ::close(p.a);
    p.a = -1;
    EXPECT_EQ(fdpassing::receive(p.b, buf, sizeof buf, 1).bytes, 0);  // the other end has gone
    const int one = 1;
    EXPECT_FALSE(fdpassing::send(p.b, buf, sizeof buf, &one, 0));  // and no SIGPIPE ends us
  }
  {
    Pair p;
    // A peer that is open but has sent nothing gives -1 and EAGAIN under MSG_DONTWAIT, where a
    // closed peer gives 0 bytes.
    const fdpassing::Received r = fdpassing::receive(p.b, buf, sizeof buf, 1, MSG_DONTWAIT);
    EXPECT_EQ(r.bytes, -1);
    EXPECT_EQ(r.error, EAGAIN);
  }
}
