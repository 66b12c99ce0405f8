// An Exif APP1 segment, in memory: read, laid out anew, read again; the second layout must
// give the same bytes as the first.
#include <cstdlib>

#include "metadata/CExifJPEG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray segment(reinterpret_cast<const char*>(data), qsizetype(size));
  CExifJPEG x;
  x.readSegment(segment);
  try {
    const QByteArray once = x.segmentBytes();
    if (once.isEmpty()) return 0;
    CExifJPEG y;
    y.readSegment(once);
    if (y.damaged()) std::abort();  // what we write must read back whole
    if (y.segmentBytes() != once) std::abort();
  } catch (const AppError&) {
  }
  return 0;
}
