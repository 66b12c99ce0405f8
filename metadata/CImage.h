#pragma once
// The entry point of the metadata library: recognises an image file by its first bytes,
// reads it with the matching format object, and writes it anew through that object,
// replacing the file only with a completely written new one.
#include <QString>
#include <memory>

#include "metadata/MetadataFormat.h"

class CJPEG;
class CTIFF;
class CBMP;
class CPNG;
class CGIF;

class CImage {
 public:
  enum Type : qint32 { JPEG = 0, TIFF = 1, BMP = 2, PNG = 3, GIF = 4 };

  qint32 ImageType() const { return type_; }
  // The format object of the last file read, or none.
  MetadataFormat* ImageProps() const { return props_.get(); }
  CJPEG* jpeg() const;
  CTIFF* tiff() const;
  CBMP* bmp() const;
  CPNG* png() const;
  CGIF* gif() const;

  // Type of the file from its first 8 bytes; an unknown file keeps the type held.
  qint32 GetImageType(const QString& strFichier);
  // Reads the file with a new format object of its type. A file that cannot be opened is
  // an error (AppError).
  void ReadImage(const QString& strFileName);
  // Writes a new file in place of the target (filereplace::replace: a link is followed,
  // the mode and owner kept, a read-only file refused). False, with the target untouched
  // and no temp file left, for a BMP, a model read damaged, a refusal or failure of the
  // writer, or a failed replace.
  bool WriteImage(const QString& strFileName);
  // Why the last WriteImage failed: the file and the reason ("/x.jpg: Permission denied").
  QString lastError() const { return lastError_; }

 private:
  qint32 typeOf(meta::SourceFile& file);

  qint32 type_ = JPEG;
  std::unique_ptr<MetadataFormat> props_;
  QString lastError_;
};
