#pragma once
// The JPEG comment (COM segment): its text as raw bytes, read and written anew.
#include <QByteArray>
#include <QString>

#include "metadata/CMarker.h"
#include "metadata/MetaBytes.h"

class CJPEGComment {
 public:
  // The comment's bytes as stored, without the NUL bytes that end it.
  QByteArray Content() const { return content_; }
  void setContent(const QByteArray& v) { content_ = v; }

  // Reads the COM segment starting at the marker; a segment without FF FE is left alone.
  void ReadComment(const QString& Fichier, const CMarker& MarkerComment);
  // The same from the segment's bytes in memory (as far as the file holds them).
  void readSegment(const meta::ByteView& segment);
  // Appends a COM segment holding the text, a NUL and, for an even length, a pad byte.
  // Nothing for an empty text; a text whose segment would pass 65535 bytes is an error.
  void WriteComment(const QString& Fichier) const;
  // The segment as WriteComment appends it (empty for an empty text).
  QByteArray segmentBytes() const;

 private:
  QByteArray content_;
};

class CJFIF {
 public:
  // "1.2" for the bytes 01 02; "0.0" before any JFIF segment.
  QString Version() const { return QStringLiteral("%1.%2").arg(major_).arg(minor_); }
  qint16 Xdensity() const { return xDensity_; }
  qint16 Ydensity() const { return yDensity_; }
  quint8 Xthumbnail() const { return xThumb_; }
  quint8 Ythumbnail() const { return yThumb_; }
  qint32 unit() const { return unit_; }
  QByteArray getThumbnail() const { return thumbnail_; }

  // Reads an APP0 "JFIF\0" segment; any other APP0 leaves the object as it was.
  void ReadJFIF(const QString& Fichier, const CMarker& MarkerJFIF);
  void readSegment(const QByteArray& segment);
  void readSegment(const meta::ByteView& segment);

 private:
  quint8 major_ = 0, minor_ = 0;
  qint32 unit_ = 0;
  qint16 xDensity_ = 0, yDensity_ = 0;
  quint8 xThumb_ = 0, yThumb_ = 0;
  QByteArray thumbnail_;
};
