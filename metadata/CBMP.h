#pragma once
// The two headers of a Windows bitmap file, read only: a BMP carries no metadata that the
// library could change, so it has no writer.
#include <QString>

#include "metadata/MetadataFormat.h"

class CBMP : public MetadataFormat {
 public:
  qint16 bfType() const { return bfType_; }
  qint32 bfSize() const { return bfSize_; }
  qint16 bfReserved1() const { return bfReserved1_; }
  qint16 bfReserved2() const { return bfReserved2_; }
  qint32 bfOffBits() const { return bfOffBits_; }
  qint32 biSize() const { return biSize_; }
  qint32 biWidth() const { return biWidth_; }
  qint32 biHeight() const { return biHeight_; }
  qint16 biPlanes() const { return biPlanes_; }
  qint16 biBitCount() const { return biBitCount_; }
  qint32 biCompression() const { return biCompression_; }
  qint32 biSizeImage() const { return biSizeImage_; }
  qint32 biXPelsPerMeter() const { return biXPelsPerMeter_; }
  qint32 biYPelsPerMeter() const { return biYPelsPerMeter_; }
  qint32 biClrUsed() const { return biClrUsed_; }
  qint32 biClrImportant() const { return biClrImportant_; }

  // The first 54 bytes (missing ones count as 0); a file not starting with "BM" changes
  // nothing.
  void ReadBMP(const QString& strFichier);

  void read(meta::SourceFile& file) override;
  bool hasWriter() const override { return false; }
  void writeFile(const QString& path) override;

 private:
  qint16 bfType_ = 0;
  qint32 bfSize_ = 0;
  qint16 bfReserved1_ = 0, bfReserved2_ = 0;
  qint32 bfOffBits_ = 0, biSize_ = 0, biWidth_ = 0, biHeight_ = 0;
  qint16 biPlanes_ = 0, biBitCount_ = 0;
  qint32 biCompression_ = 0, biSizeImage_ = 0, biXPelsPerMeter_ = 0, biYPelsPerMeter_ = 0;
  qint32 biClrUsed_ = 0, biClrImportant_ = 0;
};
