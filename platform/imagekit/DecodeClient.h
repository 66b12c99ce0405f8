#pragma once
// The program's side of every decode of a file: the file goes to our helper program
// (OV_Decode, beside the program), which reads it with FreeImage in a process of its
// own; its answer (pixels in a sealed memory file, metadata as a table) is checked and
// wrapped into a bitmap. A helper that crashes, hangs past the time limit or answers
// nonsense is ended, and the load fails; the program goes on.
#include <QString>

struct FIBITMAP;

namespace imagekit::decoding {

// How the helper runs: one kept between decodes and started again after any failure
// (the program's way), or a new one for each decode (kept for comparison).
enum class Policy { KeepRunning, PerDecode };

enum class Result {
  Ok,
  NotFound,       // the path names nothing
  NotAFile,       // a folder, a device, a pipe
  CannotOpen,     // detail: the system's reason
  Empty,
  TooLarge,       // the file, or the image in it, is more than this computer can take
  UnknownFormat,  // format: -1; messages: FreeImage's
  CannotRead,     // format: the one tried; messages: FreeImage's
  NoMemory,
  HelperFailed,   // detail: what went wrong with the helper
};

struct Outcome {
  Result result = Result::HelperFailed;
  FIBITMAP* dib = nullptr;  // Ok only; the caller owns it (free it through release())
  int format = -1;
  QString messages;         // FreeImage's messages, one a line (warnings when Ok)
  QString detail;
};

// Reads a file; format -1 finds it from the content, else from the name; flags are
// FreeImage's load flags, passed through whole.
Outcome load(const QString& path, int format, int flags);

// Frees a bitmap, and the helper's memory under it when load() made it.
void release(FIBITMAP* dib);

void setPolicy(Policy policy);
// A stand-in helper for tests; empty: OV_Decode in the running program's folder.
void setProgram(const QString& path);
QString program();
// The longest a decode may take, in milliseconds; 0: the usual limit, which grows with
// the file's size.
void setTimeLimit(int milliseconds);
// The process id of the helper kept running, 0 when none.
long helperProcess();
// Ends the helper kept running; it also ends by itself when the program does.
void stopHelper();
// The peak resident memory, in kilobytes, of the last helper that was ended (as the system
// counted it), 0 before any.
long lastHelperPeakKb();

}  // namespace imagekit::decoding
