#pragma once
// One load of a file through the decoding helper (IO_LoadImage, one step), by a helper of
// its own, so that its figures are the load's: the time, and the helper's peak resident
// memory (VmHWM) and CPU time (every thread's), read by the program before it ends it.
#include <QElapsedTimer>
#include <QString>

#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"

namespace bench {

struct HelperLoad {
  double ms = 0;
  double peakMb = 0;
  double cpuS = 0;
  bool opened = false;
  QString error;  // Error_GetLast() of a load that failed
};

inline HelperLoad loadByNewHelper(const QString& file) {
  HelperLoad l;
  imagekit::decoding::stopHelper();
  ImageHandle h = nullptr;
  QElapsedTimer t;
  t.start();
  l.opened = IO_LoadImage(file, h);
  l.ms = t.nsecsElapsed() / 1e6;
  if (!l.opened) l.error = Error_GetLast();
  // (A helper the program ended after the load, which it does after a warning, has left
  // its figures already.)
  imagekit::decoding::stopHelper();
  l.cpuS = imagekit::decoding::lastHelperCpuMs() / 1000.0;
  l.peakMb = imagekit::decoding::lastHelperPeakKb() / 1024.0;
  IO_DestroyImage(h);
  return l;
}

}  // namespace bench
