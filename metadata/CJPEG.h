#pragma once
// The JPEG format object: the segment scan, the metadata segments handed to their readers,
// and a new file written with SOI, the metadata segments (the Exif block as it was read when
// the save leaves it alone, the others made anew), every other segment of the source in
// order, and the compressed data, which is never decoded.
#include <QList>
#include <QString>
#include <memory>

#include "metadata/CExifJPEG.h"
#include "metadata/CIPTC.h"
#include "metadata/CJPEGComment.h"
#include "metadata/CMarker.h"
#include "metadata/MetaBytes.h"
#include "metadata/MetadataFormat.h"

class CJPEG : public MetadataFormat {
 public:
  CJPEG();

  void read(meta::SourceFile& file) override;
  void writeFile(const QString& path) override { WriteJPEG(path); }

  CExifJPEG& EXIF() { return *exif_; }
  CIPTC& IPTC() { return iptc_; }
  CJFIF& JFIF() { return jfif_; }
  CJPEGComment& JPEGComment() { return comment_; }
  const QList<CMarker>& Markers() const { return markers_; }
  QString SourceFile() const { return sourceFile_; }
  // 1-based position of the first byte after the last segment; 0 when not found.
  qint32 ImageDataStart() const { return imageDataStart_; }
  qint32 ImageDataLength() const { return imageDataLength_; }

  // Scans and reads the file (opened once, its head read once; the segments are parsed
  // from memory). A file that cannot be opened is an error.
  void ReadJPEG(const QString& Fichier);
  // Writes the new file at Fichier (an existing empty file). Fails (an error, the file
  // then incomplete) without image data, for a model read damaged, for a segment that
  // would not fit its length field, and on any file error.
  void WriteJPEG(const QString& Fichier);

  // True when the head of the file (the segments before the image data) or something of
  // the metadata could not be read whole. Compressed data without its end marker is not
  // damage: the writer ends it with one.
  bool damaged() const override;

 private:
  bool copied(int markerIndex) const;

  QString sourceFile_;
  qint64 sourceSize_ = 0;
  qint32 imageDataStart_ = 0;
  qint32 imageDataLength_ = 0;
  bool headCut_ = false;
  meta::ReadBudget budget_;
  QList<CMarker> markers_;
  QList<bool> replaced_;  // per marker: written by its metadata object, not copied here
  std::unique_ptr<CExifJPEG> exif_;
  CIPTC iptc_;
  CJFIF jfif_;
  CJPEGComment comment_;
};
