// The decoding helper's time: what a decode may take follows the work its file claims
// (its bytes, its pixels, the blocks its scans decode), counted in the helper's CPU time,
// which a busy computer does not spend; the program's wait grows with the helper's claim.
// No test here times anything: the limits are computed, a limit of a millisecond is met
// by any decode, or a stand-in helper answers no sooner than a wait it must outlast, its
// claim leaving seconds to spare.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/DecodeReply.h"
#include "platform/imagekit/decode/FdPassing.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

constexpr uint64_t kMB = 1000000;

// The scans of libjpeg's progressive script for a colour picture: the DC of the three
// components, then each component's AC bands, refined.
QByteArray progressiveScans(const QByteArray& data) {
  constexpr std::pair<int, int> kScript[] = {{3, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                                             {1, 1}, {3, 1}, {1, 2}, {1, 3}, {1, 1}};  // components, first
  QByteArray scans;
  for (const auto& [count, first] : kScript) scans += kittest::jpegScan(count, first) + data;
  return scans;
}

uint64_t limitOf(const QByteArray& head, uint64_t fileSize) {
  const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
  return decoder::decodeTimeLimitMs(fileSize, decoder::readFacts(b, size_t(head.size()), FIF_JPEG));
}

// The helper itself, started as the program starts it (its socket as descriptor 3), for
// the tests that speak to it directly.
struct Helper {
  pid_t pid = 0;
  int sock = -1;

  Helper() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return;
    const QByteArray exe = QFile::encodeName(imagekit::decoding::program());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 3);
    char* argv[] = {const_cast<char*>(exe.constData()), nullptr};
    if (::posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(sv[1]);
    sock = sv[0];
  }
  ~Helper() {
    if (sock >= 0) ::close(sock);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  bool ask(const QString& file, uint32_t limitMs, bool fixed) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    decoder::Request r;
    r.serial = 7;
    r.timeLimitMs = limitMs;
    r.timeLimitFixed = fixed;
    const bool sent = fd >= 0 && fdpassing::send(sock, &r, sizeof r, &fd, 1);
    if (fd >= 0) ::close(fd);
    return sent;
  }
  // The signal that ended it; 0 when it ended otherwise. Its socket closed first: a
  // helper that answers then ends, waiting for no other request.
  int endingSignal() {
    ::close(sock);
    sock = -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return 0;
    pid = 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
};

}  // namespace

// Every scan to the end of the file: the bytes of coded data that look like markers (a
// 0xFF kept as 0xFF 0x00, restarts, fill bytes) and segments between scans are passed,
// what a segment holds (a thumbnail's scan) and what follows the end of the image are not
// scans.
TEST(DecodeTime, AJpegsScansAreCountedToTheEndOfItsFile) {
  const QByteArray data("\x12\xFF\x00\xDA\x34\xFF\xD3\x56\xFF\xFF\xD1\x78", 12);
  const QByteArray dht("\xFF\xC4\x00\x04\x00\x00", 6);
  QByteArray thumbnail = kittest::app1(40);
  thumbnail.replace(10, 14, kittest::jpegScan(3));
  // 64 x 48 pixels of 4:2:0: 12 MCUs of 6 blocks; 48 blocks of luminance, 12 of each
  // chrominance.
  const QByteArray file = kittest::jpegHead(0xC2, 64, 48, {0x22, 0x11, 0x11}, thumbnail) + kittest::jpegScan(3) +
                          data + dht + kittest::jpegScan(1, 1) + data + kittest::jpegScan(1, 2) + data +
                          QByteArray("\xFF\xD9", 2) + kittest::jpegScan(3) + data;
  const auto* b = reinterpret_cast<const unsigned char*>(file.constData());
  const decoder::ImageFacts facts = decoder::readFacts(b, size_t(file.size()), FIF_JPEG);
  ASSERT_TRUE(facts.known);
  EXPECT_EQ(facts.scans, 3u);
  EXPECT_EQ(facts.scanBlocks, 72u + 48u + 12u);
  // Its first scan still says what memory it needs and how few bytes it may hold.
  const decoder::ImageFacts first = decoder::readFacts(b, size_t(file.indexOf(dht)), FIF_JPEG);
  EXPECT_EQ(first.scans, 1u);
  EXPECT_EQ(first.leastBytes, facts.leastBytes);
  EXPECT_TRUE(facts.severalScans);
}

TEST(DecodeTime, TheLimitFollowsTheWorkTheFileClaims) {
  const QByteArray data(64, '\x55');
  auto progressive = [&](int side) {
    return kittest::jpegHead(0xC2, side, side, {0x22, 0x11, 0x11}) + progressiveScans(data);
  };
  // A valid 20000 x 20000 progressive JPEG of 3 MB decodes in 9 s on the computer the
  // limits come from, busy or not: as much again, and more than four times that (the
  // limit was 20 s, and such files were refused on a busy computer).
  const uint64_t large = limitOf(progressive(20000), 3 * kMB);
  EXPECT_GE(large, 20000u + 4 * 9000u);
  // More pixels, more scans or more bytes take more time; the same pixels in one scan
  // less.
  EXPECT_LT(limitOf(progressive(10000), 3 * kMB), large);
  EXPECT_GT(limitOf(progressive(20000) + progressiveScans(data), 3 * kMB), large);
  EXPECT_GT(limitOf(progressive(20000), 30 * kMB), large);
  EXPECT_LT(limitOf(kittest::jpegHead(0xC0, 20000, 20000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3) + data), 3 * kMB),
            large);
  // A photo of 24 MP, and a file whose header is not read: 20 s, and the bytes' time.
  const uint64_t photo = limitOf(kittest::jpegHead(0xC0, 6000, 4000, {0x22, 0x11, 0x11}, {}, kittest::jpegScan(3)), 8 * kMB);
  EXPECT_GT(photo, 20000u);
  EXPECT_LT(photo, 40000u);
  EXPECT_EQ(decoder::decodeTimeLimitMs(0, {}), 20000u);
  EXPECT_GT(decoder::decodeTimeLimitMs(40 * kMB, {}), decoder::decodeTimeLimitMs(4 * kMB, {}));
  // A damaged file ends, whatever it claims: 65535 x 65535 pixels in thousands of scans.
  QByteArray claims = kittest::jpegHead(0xC2, 65535, 65535, {0x11, 0x11, 0x11});
  for (int i = 0; i < 3000; ++i) claims += kittest::jpegScan(3) + data;
  EXPECT_EQ(limitOf(claims, uint64_t(claims.size())), 600000u);
  EXPECT_EQ(decoder::decodeTimeLimitMs(uint64_t(1) << 40, {}), 600000u);
  // The program waits for a busy computer's helper: twice the CPU time.
  EXPECT_EQ(decoder::waitLimitMs(large), 2 * large);
}

class DecodeTimeHelper : public Fresh {
 protected:
  void TearDown() override {
    imagekit::decoding::setProgram({});
    imagekit::decoding::setTimeLimit(0);
    imagekit::decoding::setFirstTimeLimit(0);
    for (const char* v : {"OSTRAVEL_FAKE_DECODER", "OSTRAVEL_FAKE_CLAIM_MS", "OSTRAVEL_FAKE_ANSWER_AFTER_MS",
                          "OSTRAVEL_DECODER_CLEANUP_MS"})
      qunsetenv(v);
    Fresh::TearDown();
  }
  QString photo(int width, int height, int flags) {
    const QString file = path(QStringLiteral("photo.jpg"));
    ImageHandle img = kittest::solid(width, height, 0x3080C0);
    for (int y = 0; y < height; y += 5) kittest::setPixel(img, y % width, y, 0x102030);
    EXPECT_TRUE(IO_SaveImage(img, file, imageformat::JPEG, flags, true));
    IO_DestroyImage(img);
    return file;
  }
};

// Once it has read the header, the helper claims the time the work in the file calls
// for (never less than it was given), before its answer.
TEST_F(DecodeTimeHelper, TheHelperClaimsTheTimeItsFileCallsForBeforeItsAnswer) {
  const QString file = photo(1200, 800, 90 | JPEG_PROGRESSIVE);
  const QByteArray bytes = testenv::readFile(file);
  const uint64_t expected =
      std::max<uint64_t>(limitOf(bytes, uint64_t(bytes.size())), decoder::decodeTimeLimitMs(uint64_t(bytes.size()), {}));
  Helper helper;
  ASSERT_GT(helper.pid, 0);
  ASSERT_TRUE(helper.ask(file, uint32_t(decoder::decodeTimeLimitMs(uint64_t(bytes.size()), {})), false));
  decoder::TimeClaim claim;
  fdpassing::Received got = fdpassing::receive(helper.sock, &claim, sizeof claim, 2);
  EXPECT_EQ(got.bytes, ssize_t(sizeof claim));
  EXPECT_TRUE(got.fds.empty());
  EXPECT_EQ(claim.magic, decoder::kMagic);
  EXPECT_EQ(claim.serial, 7u);
  EXPECT_EQ(claim.timeLimitMs, expected);
  decoder::Answer answer;
  got = fdpassing::receive(helper.sock, &answer, sizeof answer, 2);
  EXPECT_EQ(got.bytes, ssize_t(sizeof answer));
  EXPECT_EQ(answer.serial, 7u);
  EXPECT_EQ(got.fds.size(), 2u);
  fdpassing::closeAll(got.fds);
}

// A decode that takes the CPU time it was given ends the helper then, by that limit
// (SIGXCPU); else it would answer, and end when its socket closes. A decode of 6 MP
// takes more than a millisecond on any computer.
TEST_F(DecodeTimeHelper, AHelperEndsOnceItsDecodeHasTakenTheCpuTimeItWasGiven) {
  const QString file = photo(3000, 2000, 90 | JPEG_PROGRESSIVE);
  Helper helper;
  ASSERT_GT(helper.pid, 0);
  ASSERT_TRUE(helper.ask(file, 1, true));
  EXPECT_EQ(helper.endingSignal(), SIGXCPU);
}

// The program takes a sound claim and reads the answer after it; a claim of another
// request, or a second one, is no answer. A helper ended by its CPU time limit ran past
// its time limit.
TEST_F(DecodeTimeHelper, TheProgramTakesTheHelpersClaimAndSaysWhenItsCpuTimeRanOut) {
  const QString file = photo(16, 16, 90);
  imagekit::decoding::setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_decoder"));
  struct Case {
    const char* mode;
    const char* error;  // empty: it opens
  };
  for (const Case& c : {Case{"claim", ""}, Case{"claim-wrong-serial", "an answer that is not one"},
                        Case{"claim-twice", "an answer that is not one"}}) {
    SCOPED_TRACE(c.mode);
    qputenv("OSTRAVEL_FAKE_DECODER", c.mode);
    ImageHandle h = nullptr;
    EXPECT_EQ(IO_LoadImage(file, h), !*c.error);
    if (*c.error) {
      EXPECT_TRUE(Error_GetLast().contains(c.error)) << Error_GetLast().toStdString();
    } else {
      EXPECT_EQ(Info_Width(h), 2);
    }
    IO_DestroyImage(h);
    imagekit::decoding::stopHelper();
  }
  const QString script = path(QStringLiteral("helper.sh"));
  testenv::writeFile(script, "#!/bin/sh\nhead -c 1 <&3 >/dev/null; kill -XCPU $$\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  imagekit::decoding::setProgram(script);
  imagekit::decoding::setTimeLimit(120000);
  ImageHandle h = nullptr;
  EXPECT_FALSE(IO_LoadImage(file, h));
  EXPECT_TRUE(Error_GetLast().endsWith(": the decoder ran past its time limit of 120 s")) << Error_GetLast().toStdString();
}

// The program's wait starts from the limit it gave and follows the helper's claim: an
// answer later than the first wait but within what the claim calls for is taken; one
// later than both is not, and the limit reported is the claim's. The stand-in answers no
// sooner than a given time after it has the request, so after the first wait, which the
// program began before sending it; its claim, sent at once, has the first wait (4 s) to
// arrive, however busy the computer.
TEST_F(DecodeTimeHelper, TheProgramsWaitFollowsTheHelpersClaim) {
  const QString file = photo(16, 16, 90);
  imagekit::decoding::setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_decoder"));
  // 2 s of CPU time at first: the program waits twice that.
  imagekit::decoding::setFirstTimeLimit(2000);
  qputenv("OSTRAVEL_FAKE_DECODER", "claim-late");
  struct Case {
    const char* claimMs;
    const char* answerAfterMs;
    const char* error;  // empty: it opens
  };
  for (const Case& c : {Case{"60000", "5000", ""}, Case{"3000", "8000", "the decoder ran past its time limit of 6 s"}}) {
    SCOPED_TRACE(c.claimMs);
    qputenv("OSTRAVEL_FAKE_CLAIM_MS", c.claimMs);
    qputenv("OSTRAVEL_FAKE_ANSWER_AFTER_MS", c.answerAfterMs);
    ImageHandle h = nullptr;
    EXPECT_EQ(IO_LoadImage(file, h), !*c.error);
    if (*c.error) {
      EXPECT_TRUE(Error_GetLast().endsWith(QString::fromLatin1(c.error))) << Error_GetLast().toStdString();
    } else {
      EXPECT_EQ(Info_Width(h), 2);
    }
    IO_DestroyImage(h);
    imagekit::decoding::stopHelper();
  }
}

// The time a request may take is its decode's: the answer and the clean-up after it, however
// long, never end the helper, and the next request is served. The helper is made to spend
// more CPU time after its answer than its first request had left.
TEST_F(DecodeTimeHelper, TheDecodesTimeEndsWithItsDecodeNotAfterItsAnswer) {
  const QString file = photo(16, 16, 90);
  qputenv("OSTRAVEL_DECODER_CLEANUP_MS", "600");
  Helper helper;
  ASSERT_GT(helper.pid, 0);
  for (int request = 0; request < 2; ++request) {
    SCOPED_TRACE(request);
    // A fixed limit: no claim comes before the answer.
    ASSERT_TRUE(helper.ask(file, 300, true));
    decoder::Answer answer;
    fdpassing::Received got = fdpassing::receive(helper.sock, &answer, sizeof answer, 2);
    EXPECT_EQ(got.bytes, ssize_t(sizeof answer));
    EXPECT_EQ(answer.serial, 7u);
    fdpassing::closeAll(got.fds);
  }
  EXPECT_EQ(helper.endingSignal(), 0);
}
