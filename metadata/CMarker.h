#pragma once
// One segment of a JPEG file as the segment scan records it.
#include <QtGlobal>

class CMarker {
 public:
  // The two marker bytes read little-endian: FF E1 gives 0xE1FF.
  qint32 Marker() const { return marker_; }
  void setMarker(qint32 v) { marker_ = v; }
  // The whole segment in bytes, marker included (the length field + 2).
  qint32 Length() const { return length_; }
  void setLength(qint32 v) { length_ = v; }
  // 1-based file position of the segment's first byte (the FF of its marker).
  qint32 lpData() const { return lpData_; }
  void setlpData(qint32 v) { lpData_ = v; }

 private:
  qint32 marker_ = 0;
  qint32 length_ = 0;
  qint32 lpData_ = 0;
};
