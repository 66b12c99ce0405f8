#pragma once
// PNG metadata: the chunk index, IHDR and pHYs read, the time and text chunks read into
// objects and written back, every other chunk copied byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "metadata/MetaBytes.h"
#include "metadata/MetadataFormat.h"

class CChunk {
 public:
  qint32 CRC() const { return crc_; }
  void setCRC(qint32 v) { crc_ = v; }
  qint32 ChunkType() const { return type_; }
  void setChunkType(qint32 v) { type_ = v; }
  qint32 Length() const { return length_; }
  void setLength(qint32 v) { length_ = v; }
  // 1-based position of the chunk's length field.
  qint32 lpData() const { return lpData_; }
  void setlpData(qint32 v) { lpData_ = v; }

 private:
  qint32 crc_ = 0, type_ = 0, length_ = 0, lpData_ = 0;
};

namespace png {
constexpr qint32 IHDR = 0x49484452;
constexpr qint32 pHYs = 0x70485973;
constexpr qint32 tIME = 0x74494D45;
constexpr qint32 tEXt = 0x74455874;
constexpr qint32 zTXt = 0x7A545874;
constexpr qint32 iTXt = 0x69545874;
constexpr qint32 IEND = 0x49454E44;
// A whole chunk: length, type, data and the CRC over type and data.
QByteArray makeChunk(qint32 type, const QByteArray& data);
quint32 crc32(const QByteArray& typeAndData);
// zlib, with the inflated size capped; empty and false when it does not inflate whole.
bool uncompressData(const QByteArray& in, QByteArray& out, qint64 cap = 16 << 20);
QByteArray compressData(const QByteArray& in);
}  // namespace png

class CIHDR {
 public:
  qint32 Width() const { return width_; }
  qint32 Height() const { return height_; }
  quint8 BitDepth() const { return b_[0]; }
  quint8 ColorType() const { return b_[1]; }
  quint8 CompressionMethod() const { return b_[2]; }
  quint8 FilterMethod() const { return b_[3]; }
  quint8 InterlaceMethod() const { return b_[4]; }
  void ReadChunk(const QString& Fichier, const CChunk& IHDRChunk);
  void readData(const QByteArray& data);

 private:
  qint32 width_ = 0, height_ = 0;
  quint8 b_[5] = {0, 0, 0, 0, 0};
};

class CpHYS {
 public:
  qint32 XPixelsPerUnit() const { return x_; }
  qint32 YPixelsPerUnit() const { return y_; }
  qint32 UnitSpecifier() const { return unit_; }
  void ReadChunk(const QString& Fichier, const CChunk& PHYSChunk);
  void readData(const QByteArray& data);

 private:
  qint32 x_ = 0, y_ = 0, unit_ = 0;
};

class CtIME {
 public:
  qint16 Year() const { return year_; }
  quint8 Month() const { return f_[0]; }
  quint8 Day() const { return f_[1]; }
  quint8 Hour() const { return f_[2]; }
  quint8 Minute() const { return f_[3]; }
  quint8 Second() const { return f_[4]; }
  void ReadChunk(const QString& Fichier, const CChunk& TimeChunk);
  void readData(const QByteArray& data);
  void WriteChunk(const QString& Fichier) const;
  QByteArray chunkBytes() const;
  bool wasRead() const { return read_; }

 private:
  qint16 year_ = 0;
  quint8 f_[5] = {0, 0, 0, 0, 0};
  bool read_ = false;
};

// The text chunks keep their bytes (Windows-1252 for tEXt and zTXt, whatever the writer
// used for iTXt); a chunk that could not be read (no keyword end, text that does not
// inflate) is written back as it was, unless a caller changes it.
class CPngText {
 public:
  virtual ~CPngText() = default;
  QByteArray Content() const { return content_; }
  void setContent(const QByteArray& v) {
    content_ = v;
    verbatim_.clear();
  }
  QByteArray KeywordString() const { return keyword_; }
  // 0..9 for the ten keywords of PNG ("Title" .. "Comment"), matched exactly; 0 otherwise.
  qint32 Keyword() const;
  // 0..9 sets that keyword; any other value changes nothing.
  void setKeyword(qint32 v);
  void ReadChunk(const QString& Fichier, const CChunk& TextChunk);
  // Reads the chunk from its stored bytes (length, type, data, CRC). An inflated text is
  // charged to the budget when one is given: a text past it is kept as stored and leaves
  // the budget exhausted.
  virtual void readStored(const QByteArray& chunk, meta::ReadBudget* budget) = 0;
  void WriteChunk(const QString& Fichier) const;
  // The chunk as WriteChunk appends it (may be empty: nothing to write).
  virtual QByteArray chunkBytes() const = 0;

 protected:
  QByteArray keyword_;
  QByteArray content_;
  QByteArray verbatim_;
};

class CtEXt : public CPngText {
 public:
  void readStored(const QByteArray& chunk, meta::ReadBudget* budget) override;
  QByteArray chunkBytes() const override;
};

class CzTXt : public CPngText {
 public:
  quint8 CompressionMethod() const { return method_; }
  void readStored(const QByteArray& chunk, meta::ReadBudget* budget) override;
  QByteArray chunkBytes() const override;

 private:
  quint8 method_ = 0;
};

class CiTXt : public CPngText {
 public:
  QByteArray Translation() const { return translation_; }
  void setTranslation(const QByteArray& v) {
    translation_ = v;
    verbatim_.clear();
  }
  QByteArray Language() const { return language_; }
  void setLanguage(const QByteArray& v) {
    language_ = v;
    verbatim_.clear();
  }
  quint8 CompressionMethod() const { return method_; }
  quint8 CompressionFlag() const { return flag_; }
  void setCompressionFlag(quint8 v) {
    flag_ = v;
    verbatim_.clear();
  }
  void readStored(const QByteArray& chunk, meta::ReadBudget* budget) override;
  QByteArray chunkBytes() const override;

 private:
  quint8 flag_ = 0, method_ = 0;
  QByteArray language_, translation_;
};

class CPNG : public MetadataFormat {
 public:
  CIHDR& IHDR() { return ihdr_; }
  CpHYS& pHYS() { return phys_; }
  CtIME& tIME() { return time_; }
  meta::OrderedList<CtEXt>& tEXt() { return text_; }
  meta::OrderedList<CzTXt>& zTXt() { return ztext_; }
  meta::OrderedList<CiTXt>& iTXt() { return itext_; }
  const QList<CChunk>& chunks() const { return chunks_; }

  // Indexes the chunks up to IEND (a length past the end of the file ends the scan) and
  // reads the known ones.
  void ReadPNG(const QString& strFichier);
  // Writes the new file, the bytes after IEND kept after it; a damaged source, or one with
  // fewer than two chunks, is an error (nothing written).
  void WritePNG(const QString& Fichier);

  void read(meta::SourceFile& file) override;
  void writeFile(const QString& path) override { WritePNG(path); }
  // A PNG whose chunks do not reach IEND whole, or whose texts do not fit the read's budget.
  bool damaged() const override { return cut_ || budget_.exhausted(); }

 private:
  QList<CChunk> chunks_;
  QString sourceFile_;
  qint64 sourceSize_ = 0;
  qint64 trailerAt_ = 0;  // where the bytes after IEND begin
  bool cut_ = false;
  meta::ReadBudget budget_;
  CIHDR ihdr_;
  CpHYS phys_;
  CtIME time_;
  meta::OrderedList<CtEXt> text_;
  meta::OrderedList<CzTXt> ztext_;
  meta::OrderedList<CiTXt> itext_;
};
