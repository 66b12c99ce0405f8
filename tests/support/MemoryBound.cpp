/*
 * Reads this process's resident memory from /proc/self/status, and bounds the memory a piece of
 * work uses by running it in a child process. For its lifetime, ChildProcessTests switches death
 * tests to the threadsafe style and sets ASan's quarantine to zero. In the child, endChildAfter
 * resets the resident peak, runs the work while a guard thread polls the resident size, and turns
 * the growth of the peak and the work's failure text into an exit code. tiffWithSharedValue builds
 * a TIFF input for such a test.
 */
#include "tests/support/MemoryBound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testenv {

namespace {

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusBytes(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray k = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith(k)) continue;
    const QByteArray v = line.mid(k.size()).trimmed();
    // The number before the unit is in kB, so "VmRSS:  1234 kB" gives 1263616 bytes.
    return v.left(v.indexOf(' ')).toLongLong() * 1024;
  }
  return -1;
}

// Converts bytes to MiB with one decimal, for example 1572864 gives "1.5 MB".
QByteArray mb(qint64 bytes) { return QByteArray::number(double(bytes) / (1 << 20), 'f', 1) + " MB"; }

}  // namespace

qint64 residentBytes() { return statusBytes("VmRSS"); }
qint64 residentPeakBytes() { return statusBytes("VmHWM"); }

bool resetResidentPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  // Writing "5" to clear_refs resets the peak, and the result is false if opening, writing or
  // flushing fails.
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

ChildProcessTests::ChildProcessTests() {
  oldStyle_ = QByteArray::fromStdString(GTEST_FLAG_GET(death_test_style));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  hadAsan_ = qEnvironmentVariableIsSet("ASAN_OPTIONS");
  oldAsan_ = qgetenv("ASAN_OPTIONS");
  // Freed memory held back to catch late uses would count as used.
  qputenv("ASAN_OPTIONS", oldAsan_ + (oldAsan_.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
}

ChildProcessTests::~ChildProcessTests() {
  GTEST_FLAG_SET(death_test_style, oldStyle_.toStdString());
  if (hadAsan_) qputenv("ASAN_OPTIONS", oldAsan_);
  else qunsetenv("ASAN_OPTIONS");
}

void endChildAfter(const std::function<QString()>& work, qint64 boundBytes, qint64 ceilingBytes) {
  if (!resetResidentPeak()) {
    std::fprintf(stderr, "the peak of resident memory cannot be reset here\n");
    // _Exit skips destructors and atexit handlers, so the message has to be written before it.
    std::_Exit(1);
  }
  const qint64 before = residentBytes();
  // Polls the resident memory: past the ceiling, the process ends before the machine runs short.
  std::atomic<bool> done{false};
  std::thread guard([&] {
    while (!done) {
      const qint64 now = residentBytes();
      if (now - before > ceilingBytes) {
        std::fprintf(stderr, "resident memory grew by %s, past %s: ended\n", mb(now - before).constData(),
                     mb(ceilingBytes).constData());
        // The guard checks every 5 ms, so growth within one interval can go past the ceiling
        // before the process ends.
        std::_Exit(3);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const QString failure = work();
  done = true;
  // The guard is joined before the peak is read, so the poll loop is stopped by then.
  guard.join();
  const qint64 grown = residentPeakBytes() - before;
  if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
  if (grown > boundBytes)
    std::fprintf(stderr, "the peak of resident memory grew by %s, over the bound of %s\n", mb(grown).constData(),
                 mb(boundBytes).constData());
  std::fflush(stderr);
  // An exceeded bound takes precedence over a failure text, so work that both fails and grows too
  // much ends with 2.
  std::_Exit(grown > boundBytes ? 2 : failure.isEmpty() ? 0 : 1);
}

QByteArray tiffWithSharedValue(int entries, qint64 valueSize) {
  auto le = [](quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(v >> (8 * i));
    return b;
  };
  // The value sits after the 8-byte header, the 2-byte entry count, 12 bytes per entry and a
  // 4-byte next-directory offset. For example, three entries put it at 8 + 2 + 36 + 4 = 50.
  const qint64 valueAt = 8 + 2 + 12 * qint64(entries) + 4;
  QByteArray t;
  t.reserve(valueAt + valueSize);
  t += QByteArray("II\x2A\0", 4) + le(8, 4) + le(quint64(entries), 2);
  const QByteArray entry = le(0xC4A5, 2) + le(7, 2) + le(quint64(valueSize), 4) + le(quint64(valueAt), 4);
  for (int i = 0; i < entries; ++i) t += entry;
  // A zero next-directory offset ends the chain after this single directory.
  t += le(0, 4);
  t += QByteArray(valueSize, '\x5A');
  return t;
}

}  // namespace testenv
