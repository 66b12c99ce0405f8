/*
 * Picks a format object by the file's first bytes, has it read the file, and later writes a new
 * file through it. ReadImage and GetImageType share typeOf, which only sets type_ on a known
 * signature. WriteImage refuses when nothing was read, when the format has no writer, or when the
 * read was damaged. Otherwise it hands the object's writeFile to filereplace::replace as the
 * callback filling the new file, and turns every failure into lastError_ text.
 */
#include "metadata/CImage.h"

#include <QFile>

#include "metadata/CBMP.h"
#include "metadata/CGIF.h"
#include "metadata/CJPEG.h"
#include "metadata/CPNG.h"
#include "metadata/CTIFF.h"
#include "metadata/MetaBytes.h"
#include "platform/FileReplace.h"

// The cast gives null when no file was read or the object is of another format.
CJPEG* CImage::jpeg() const { return dynamic_cast<CJPEG*>(props_.get()); }
CTIFF* CImage::tiff() const { return dynamic_cast<CTIFF*>(props_.get()); }
CBMP* CImage::bmp() const { return dynamic_cast<CBMP*>(props_.get()); }
CPNG* CImage::png() const { return dynamic_cast<CPNG*>(props_.get()); }
CGIF* CImage::gif() const { return dynamic_cast<CGIF*>(props_.get()); }

qint32 CImage::GetImageType(const QString& strFichier) {
  meta::SourceFile file(strFichier);
  return typeOf(file);
}

qint32 CImage::typeOf(meta::SourceFile& file) {
  const meta::ByteView v = file.head(8);
  // A file shorter than 8 bytes is padded with zeros, so the comparisons still run; a 2-byte "BM"
  // file counts as BMP.
  const QByteArray b = v.bytes(0, v.size).leftJustified(8, '\0');
  if (b.startsWith("BM")) type_ = BMP;
  else if (b.startsWith("GIF")) type_ = GIF;
  else if (b == QByteArray("\x89PNG\r\n\x1A\n", 8)) type_ = PNG;
  else if (b.startsWith("\xFF\xD8")) type_ = JPEG;
  else if (b.startsWith(QByteArray("MM\0\x2A", 4)) || b.startsWith(QByteArray("II\x2A\0", 4))) type_ = TIFF;
  return type_;
}

void CImage::ReadImage(const QString& strFileName) {
  // Cleared first, so an unknown type, or an open or read that throws, leaves no object from an
  // earlier file.
  props_.reset();
  // One open and one read of the file's head (or of the whole of it, for the formats whose
  // offsets point anywhere) for the whole read.
  meta::SourceFile file(strFileName);
  const qint32 type = typeOf(file);
  std::unique_ptr<MetadataFormat> p;
  switch (type) {
    case JPEG: p = std::make_unique<CJPEG>(); break;
    case TIFF: p = std::make_unique<CTIFF>(); break;
    case BMP: p = std::make_unique<CBMP>(); break;
    case PNG: p = std::make_unique<CPNG>(); break;
    case GIF: p = std::make_unique<CGIF>(); break;
    default: return;
  }
  p->read(file);
  // Set only after read returns, so a read that throws leaves props_ empty.
  props_ = std::move(p);
}

bool CImage::WriteImage(const QString& strFileName) {
  // A successful write leaves lastError_ empty.
  lastError_.clear();
  if (!props_) {
    lastError_ = QStringLiteral("Nothing was read from %1").arg(strFileName);
    return false;
  }
  if (!props_->hasWriter()) {
    lastError_ = QStringLiteral("A BMP file has no metadata to write");
    return false;
  }
  if (props_->damaged()) {
    lastError_ = QStringLiteral("%1 does not read whole; it is not written back").arg(strFileName);
    return false;
  }
  QString why;
  const bool written = filereplace::replace(strFileName, [&](QFile& out, QString* reason) {
    const QString tempPath = out.fileName();
    try {
      props_->writeFile(tempPath);
    } catch (const AppError& e) {
      // The user knows the file, not the new one made beside it.
      *reason = QString(e.description()).remove(tempPath + QStringLiteral(": ")).replace(tempPath, strFileName);
      return false;
    }
    // An empty new file counts as a failure, so the target is never replaced by nothing.
    if (out.size() == 0) {
      *reason = QStringLiteral("nothing was written");
      return false;
    }
    return true;
  }, &why);
  if (!written) {
    lastError_ = why;
    return false;
  }
  return true;
}
