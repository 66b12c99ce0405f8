#include "metadata/CImage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "metadata/CBMP.h"
#include "metadata/CGIF.h"
#include "metadata/CJPEG.h"
#include "metadata/CPNG.h"
#include "metadata/CTIFF.h"
#include "metadata/MetaBytes.h"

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
  const QByteArray b = v.bytes(0, v.size).leftJustified(8, '\0');
  if (b.startsWith("BM")) type_ = BMP;
  else if (b.startsWith("GIF")) type_ = GIF;
  else if (b == QByteArray("\x89PNG\r\n\x1A\n", 8)) type_ = PNG;
  else if (b.startsWith("\xFF\xD8")) type_ = JPEG;
  else if (b.startsWith(QByteArray("MM\0\x2A", 4)) || b.startsWith(QByteArray("II\x2A\0", 4))) type_ = TIFF;
  return type_;
}

void CImage::ReadImage(const QString& strFileName) {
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
  props_ = std::move(p);
}

bool CImage::WriteImage(const QString& strFileName) {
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
  const QFileInfo target(strFileName);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  temp.setAutoRemove(true);
  if (!temp.open()) {
    lastError_ = QStringLiteral("Cannot write in the folder of %1: %2").arg(strFileName, temp.errorString());
    return false;
  }
  temp.close();
  const QString tempPath = temp.fileName();
  try {
    props_->writeFile(tempPath);
  } catch (const AppError& e) {
    lastError_ = e.description();
    return false;
  }
  if (QFileInfo(tempPath).size() == 0) {
    lastError_ = QStringLiteral("Nothing was written for %1").arg(strFileName);
    return false;
  }
  // The new file takes the target's place and its permissions.
  QFile::setPermissions(tempPath, QFile::permissions(strFileName));
  if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(strFileName).constData()) != 0) {
    lastError_ = QStringLiteral("Cannot replace %1").arg(strFileName);
    return false;
  }
  return true;
}
