// An Exif APP1 segment, in memory: read, its texts put into words, laid out anew, read
// again. What we write must read back whole, and a rewrite of what we wrote must give the
// same bytes. (The first rewrite may differ from the second: a maker note that did not
// check out where the input put it can check out at the place the layout gives it, and is
// then laid out as read.) A save that leaves the block alone gives back the segment as it
// was, also after a layout was asked for; a save after a change lays it out anew, the same
// each time.
#include <cstdlib>

#include "metadata/CExifJPEG.h"
#include "metadata/fuzz/FuzzFiles.h"

namespace {

// A whole APP1 segment holding Exif data, whose length field tells its size.
bool wholeExifSegment(const QByteArray& s) {
  return s.size() >= 10 && uchar(s[0]) == 0xFF && fuzz::isExifSegment(s) &&
         ((uchar(s[2]) << 8) | uchar(s[3])) == s.size() - 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray segment(reinterpret_cast<const char*>(data), qsizetype(size));
  CExifJPEG x;
  fuzz::withinBound(segment.size(), [&] { x.readSegment(segment); });
  fuzz::texts(x);
  try {
    const bool asRead = !x.damaged() && wholeExifSegment(segment) && !x.costlyToRead();
    if (asRead && x.segmentToWrite() != segment) std::abort();
    const QByteArray once = x.segmentBytes();
    if (asRead && x.segmentToWrite() != segment) std::abort();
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

    CIFD& ifd0 = x.ifd().Item(1);
    if (ifd0.Directories().isEmpty()) return 0;
    ifd0.Directories().Remove(1);
    const QByteArray changed = x.segmentToWrite();
    if (changed != x.segmentBytes() || changed != x.segmentToWrite()) std::abort();
  } catch (const AppError&) {
  }
  return 0;
}
