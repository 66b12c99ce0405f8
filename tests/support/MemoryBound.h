#pragma once
// The resident memory of a test process, and a way to check a memory bound without putting
// the machine at risk: the work runs in a child process (a re-run of the test program, as
// GoogleTest's death tests do it) that ends itself when it passes a ceiling.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace testenv {

// Resident memory of this process now, and its peak since the last reset, in bytes.
qint64 residentBytes();
qint64 residentPeakBytes();
// Sets the peak back to what is resident now; false where the system does not allow it.
bool resetResidentPeak();

// While it lives, the death tests of this thread run as a fresh run of the test program
// (no threads of the parent carried over) and the memory checker keeps no freed memory
// aside, so that the child's resident peak is the memory it really used.
class ChildProcessTests {
 public:
  ChildProcessTests();
  ~ChildProcessTests();
  ChildProcessTests(const ChildProcessTests&) = delete;
  ChildProcessTests& operator=(const ChildProcessTests&) = delete;

 private:
  QByteArray oldStyle_;
  QByteArray oldAsan_;
  bool hadAsan_ = false;
};

// For a child process: runs `work`, which returns an empty text when its checks held, and
// ends the process with exit code 0; else 1 (the text on standard error), or 2 when the
// resident memory grew by more than `boundBytes` during the work, or 3 (at once) when it
// grew past `ceilingBytes` (the work would have taken the machine's memory).
[[noreturn]] void endChildAfter(const std::function<QString()>& work, qint64 boundBytes, qint64 ceilingBytes);

// A little-endian TIFF whose `entries` entries (format UNDEFINED, one private tag) all
// point at one value of `valueSize` bytes, and no image: a reader that copies the value
// for each entry takes entries x valueSize bytes.
QByteArray tiffWithSharedValue(int entries, qint64 valueSize);

}  // namespace testenv
