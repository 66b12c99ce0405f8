#pragma once
// The program's side of every decode of a file: the file goes to our helper program
// (OV_Decode, beside the program), which reads it with FreeImage in a process of its
// own; its answer (pixels in a sealed memory file, metadata as a table) is checked and
// wrapped into a bitmap. A helper that crashes, hangs past the time limit or answers
// nonsense is ended, and the load fails; the program goes on.
#include <QString>
#include <functional>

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
  QString path;             // the file read
};

// Reads a file; format -1 finds it from the content, else from the name; flags are
// FreeImage's load flags, passed through whole.
Outcome load(const QString& path, int format, int flags);

// Frees a bitmap, and the helper's memory under it when load() made it; for an image
// whose pixels are still on their way (loadPixelsLater), their decode is stopped first.
void release(FIBITMAP* dib);

// ---- pixels that come later
// A photo opened in two steps: its header first (load() with FIF_LOAD_NOPIXELS), then
// its pixels, decoded by a helper of their own while the caller goes on. The image keeps
// its address: settle() puts the pixels into it.

// Starts decoding the pixels of `image`, the header of the file at `path`, which stays the
// caller's (format and flags as load()'s). False when the decode cannot start.
bool loadPixelsLater(FIBITMAP* image, const QString& path, int format, int flags);
// Whether the pixels of `image` are still to be put in place.
bool pixelsPending(FIBITMAP* image);
// Waits for the pixels of `image` and puts them in place: Ok (dib: the image), or how
// their decode failed, the image left without pixels. Ok at once for any other image;
// the same answer again once settled.
Outcome settle(FIBITMAP* image);
// Called on the program's event loop when the pixels of an image have landed (never for
// one released before), after settle(): the image, the outcome, and how many
// milliseconds ago they landed.
void setOnPixelsLanded(std::function<void(FIBITMAP*, const Outcome&, double)> f);
// For tests: while held, the decodes of pixels that come later wait before they start
// (release stops one that waits). How many callers wait in settle() now.
void holdBackground(bool held);
int settling();

void setPolicy(Policy policy);
// A stand-in helper for tests; empty: OV_Decode in the running program's folder.
void setProgram(const QString& path);
QString program();
// The longest a decode may take, in milliseconds, of the helper's CPU time and of the
// program's wait alike; 0: the usual limit, which follows the work the file claims
// (decodeTimeLimitMs: CPU time, the program waiting twice as long).
void setTimeLimit(int milliseconds);
// For tests: the limit a decode starts with, which the helper's claim lengthens as it
// lengthens the usual one; 0: the usual one, which the file's size gives.
void setFirstTimeLimit(int milliseconds);
// The process id of the helper kept running, 0 when none.
long helperProcess();
// Ends the helper kept running; it also ends by itself when the program does.
void stopHelper();
// The peak resident memory, in kilobytes, of the last helper that was ended while it ran
// (VmHWM), 0 before any.
long lastHelperPeakKb();
// The CPU time, in milliseconds, that the same helper had spent (all its threads), 0 before
// any: what a decode cost, whatever the machine's load.
long lastHelperCpuMs();

}  // namespace imagekit::decoding
