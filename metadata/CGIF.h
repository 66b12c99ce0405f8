#pragma once
// The GIF comment: every comment extension of the file joined into one text; a new file
// written with one comment extension before the trailer and everything else copied.
#include <QByteArray>
#include <QList>
#include <QString>

#include "metadata/MetaBytes.h"
#include "metadata/MetadataFormat.h"

class CGIFExtension {
 public:
  quint8 Label() const { return label_; }
  void setLabel(quint8 v) { label_ = v; }
  // 1-based position of the extension's introducer byte 21.
  qint32 lpData() const { return lpData_; }
  void setlpData(qint32 v) { lpData_ = v; }

 private:
  quint8 label_ = 0;
  qint32 lpData_ = 0;
};

class CGIF : public MetadataFormat {
 public:
  // The comment's bytes (Windows-1252 text), all comment extensions joined.
  QByteArray Comment() const { return comment_; }
  void setComment(const QByteArray& v) { comment_ = v; }
  // A version character (0..2); any other index is error 9.
  quint8 Version(int index) const;
  qint16 Width() const;
  qint16 Height() const;
  qint16 BackgroungIndex() const { return quint8(header_[11]); }
  int ColorResolution() const { return (quint8(header_[10]) & 0x70) / 16; }
  bool GlobalColorMapFollow() const { return quint8(header_[10]) & 0x80; }
  int BitsPerPixel() const { return (quint8(header_[10]) & 7) + 1; }
  const QList<CGIFExtension>& Extensions() const { return extensions_; }

  void ReadGIF(const QString& strFichier);
  // Writes the copy, the bytes after the trailer kept after it; a source that is not a GIF,
  // or a damaged one, is an error.
  void WriteGIF(const QString& strFichier);

  void read(meta::SourceFile& file) override;
  void writeFile(const QString& path) override { WriteGIF(path); }
  // A GIF whose blocks run past its end, that has no trailer, or whose extensions do not
  // fit the read's budget.
  bool damaged() const override { return cut_; }

 private:
  QByteArray header_ = QByteArray(12, '\0');
  QList<CGIFExtension> extensions_;
  QByteArray comment_;
  QString sourceFile_;
  bool cut_ = false;
  meta::ReadBudget budget_;
};
