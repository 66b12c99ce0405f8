/*
 * Reads the 54 leading bytes of a bitmap file, the file header then the info header, into the
 * signed 16- and 32-bit fields of CBMP, all taken little-endian; writing is always refused with an
 * error.
 */
#include "metadata/CBMP.h"

#include "metadata/MetaBytes.h"

void CBMP::ReadBMP(const QString& strFichier) {
  meta::SourceFile file(strFichier);
  read(file);
}

void CBMP::read(meta::SourceFile& file) {
  const meta::ByteView v = file.head(54);
  // A file shorter than 54 bytes is padded with zero bytes, so every read below stays inside b.
  const QByteArray b = v.bytes(0, v.size).leftJustified(54, '\0');
  if (b[0] != 'B' || b[1] != 'M') return;
  const auto* p = reinterpret_cast<const uchar*>(b.constData());
  auto s16 = [&](int at) { return qint16(meta::get16(p + at, meta::kIntel)); };
  auto s32 = [&](int at) { return qint32(meta::get32(p + at, meta::kIntel)); };
  bfType_ = s16(0);
  bfSize_ = s32(2);
  bfReserved1_ = s16(6);
  bfReserved2_ = s16(8);
  bfOffBits_ = s32(10);
  biSize_ = s32(14);
  biWidth_ = s32(18);
  biHeight_ = s32(22);
  biPlanes_ = s16(26);
  biBitCount_ = s16(28);
  biCompression_ = s32(30);
  biSizeImage_ = s32(34);
  biXPelsPerMeter_ = s32(38);
  biYPelsPerMeter_ = s32(42);
  biClrUsed_ = s32(46);
  biClrImportant_ = s32(50);
}

void CBMP::writeFile(const QString&) {
  throw AppError(errors::kInvalidArgument, QStringLiteral("A BMP file has no metadata to write"));
}
