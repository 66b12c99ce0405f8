// An Exif APP1 segment, in memory: read, its texts put into words, laid out anew, read
// again. What we write must read back whole, and a rewrite of what we wrote must give the
// same bytes. (The first rewrite may differ from the second: a maker note that did not
// check out where the input put it can check out at the place the layout gives it, and is
// then laid out as read.)
#include <cstdlib>

#include "metadata/CExifJPEG.h"
#include "metadata/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray segment(reinterpret_cast<const char*>(data), qsizetype(size));
  CExifJPEG x;
  fuzz::withinBound(segment.size(), [&] { x.readSegment(segment); });
  fuzz::texts(x);
  try {
    const QByteArray once = x.segmentBytes();
    if (once.isEmpty()) return 0;
    CExifJPEG y;
    y.readSegment(once);
    if (y.damaged()) std::abort();
    fuzz::texts(y);
    const QByteArray twice = y.segmentBytes();
    CExifJPEG z;
    z.readSegment(twice);
    if (z.damaged()) std::abort();
    if (z.segmentBytes() != twice) std::abort();
  } catch (const AppError&) {
  }
  return 0;
}
