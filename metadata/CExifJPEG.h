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
  // Appends the APP1 segment to the file, as segmentToWrite gives it.
  void WriteEXIF(const QString& path) override;
  // The segment a save writes: the bytes read when the model still holds what was read
  // from them (keptAsRead), else the block laid out anew. Nothing for a model without IFD0;
  // a damaged model is refused (an error).
  QByteArray segmentToWrite();
  // The block laid out anew: IFD0 at 8, every value offset and pointer worked out again. A
  // damaged model, or one whose segment would not fit the 16-bit length field, is refused
  // (an error).
  QByteArray segmentBytes();

  // True when a save gives back the segment as read, byte for byte: the model holds what
  // was read (whatever changed it, through the editing operations or the live collections,
  // and changed back counts as unchanged; the layout's own work does not count), and the
  // block is one a reader takes at its worth.
  bool keptAsRead() const;
  // True when reading the block took far more than its bytes (values shared among many
  // entries): its bytes as they stand would cost a reader of the new file as much, so it
  // is laid out anew, each value once, rather than handed on.
  bool costlyToRead() const { return readCost_ > kCostlyRead; }
  // Gives a block without an Exif sub-directory an empty one, as the container does; that
  // is no change of the block read.
  void giveEmptySubIfd();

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

  QByteArray fingerprint() const;
  // The fingerprint of the model as read from original_, and whether the model holds it.
  const QByteArray& asReadFingerprint() const;
  bool holdsWhatWasRead() const;
  // The model as it stands counts as the block read (after a layout, whose own work is no
  // change of it).
  void rememberAsRead();
  void refuseDamaged() const;
  // The block laid out anew; asRead: the model holds what was read, and still counts as
  // such after the layout's own work.
  QByteArray layOut(bool asRead);
  QByteArray layOutAnew();
  static constexpr qint64 kCostlyRead = meta::ReadBudget::kBase / 4;

  qint32 marker_ = 0;
  qint32 areaSize_ = 0;
  QByteArray identifier_ = QByteArray(7, '\0');
  QByteArray thumbnail_;
  qint64 thumbnailAt_ = 0;
  // The segment as read (a whole APP1 segment, its length field true), what the model held
  // after reading it (worked out when first asked), whether the container gave it its Exif
  // sub-directory, and what reading it cost.
  QByteArray original_;
  mutable QByteArray readFingerprint_;
  bool subIfdGiven_ = false;
  qint64 readCost_ = 0;
};
