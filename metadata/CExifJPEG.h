#pragma once
// The EXIF block of a JPEG file: the APP1 segment "Exif\0\0" with its TIFF structure, read
// into directories and written anew with IFD0 at offset 8.
#include <QByteArray>
#include <QString>

#include "metadata/CExif.h"

class CExifJPEG : public CExif {
 public:
  CExifJPEG() { makerNote_ = std::make_unique<CMakerNote>(); }

  qint32 Marker() const { return marker_; }
  void setMarker(qint32 v) { marker_ = v; }
  // The segment's length field.
  qint32 ExifDataAreaSize() const { return areaSize_; }
  void setExifDataAreaSize(qint32 v) { areaSize_ = v; }
  QByteArray ThumbnailData() const { return thumbnail_; }

  // Reads the APP1 segment that the marker describes; a segment that is not Exif is left
  // unread. Positions and lengths found in it are checked against the segment's bytes.
  void ReadExif(const QString& Fichier, const CMarker* markerExif) override;
  // Lays the block out anew and appends the APP1 segment to the file. A damaged model, or
  // one whose segment would not fit the 16-bit length field, is refused (an error) and
  // nothing is appended.
  void WriteEXIF(const QString& path) override;
  // The segment as WriteEXIF appends it.
  QByteArray segmentBytes();

  // Reads the segment from bytes already in memory (marker included), within a budget of
  // its own.
  void readSegment(const QByteArray& S);
  // The same from a view of the file read (marker included); copies are charged to the
  // view's budget, and a block that does not fit it is damaged.
  void readSegment(const meta::ByteView& segment);

 private:
  void readTiff(const meta::ByteView& tiff);
  void AdjustOffsets(int k);
  void aimThumbnailEntries(CIFD& d1, qint64 pos);

  qint32 marker_ = 0;
  qint32 areaSize_ = 0;
  QByteArray identifier_ = QByteArray(7, '\0');
  QByteArray thumbnail_;
  qint64 thumbnailAt_ = 0;
};
