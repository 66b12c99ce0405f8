#pragma once
// A TIFF file as a metadata container: its EXIF model over the whole file (the IFD chain,
// the Exif, GPS and Interoperability directories, the maker note) and the IPTC record of
// tag 33723; written as a complete new file with the image strips copied.
#include <QString>

#include "metadata/CExif.h"
#include "metadata/CIPTC.h"
#include "metadata/MetadataFormat.h"

class CExifTIFF : public CExif {
 public:
  // Reads the whole chain from the file (every offset counts from its first byte).
  void ReadExif(const QString& Fichier, const CMarker* markerExif = nullptr) override;
  // The same from the file's bytes in memory; copies are charged to the view's budget, and
  // a model that does not fit it is damaged.
  void readFile(const meta::ByteView& tiff, const QString& Fichier);
  // Writes the whole file: for each IFD its strips, then its directory block. Refused
  // (an error) for a damaged model and for IFDs holding offsets this writer does not move.
  void WriteEXIF(const QString& TempFile) override;
  // Why the model cannot be written, or empty.
  QString unwritableReason() const { return unwritable_; }

 protected:
  bool keepsTagOrder() const override { return true; }

 private:
  void AdjustOffsets(int k);
  qint64 blockSize(int k);

  QString unwritable_;
};

class CTIFF : public MetadataFormat {
 public:
  CExifTIFF& EXIF() { return exif_; }
  CIPTC& IPTC() { return iptc_; }

  void ReadTIFF(const QString& Fichier);
  // Puts the IPTC datasets into their IFD0 entry (made, in tag order, only when there are
  // datasets; removed when there are none left) and writes the file.
  void WriteTIFF(const QString& Fichier);

  void read(meta::SourceFile& file) override;
  void writeFile(const QString& path) override { WriteTIFF(path); }
  bool damaged() const override { return budget_.exhausted() || exif_.damaged() || iptc_.damaged(); }

 private:
  meta::ReadBudget budget_;
  CExifTIFF exif_;
  CIPTC iptc_;
};
