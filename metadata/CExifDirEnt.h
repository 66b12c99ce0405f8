#pragma once
// One entry of an EXIF, TIFF or maker-note directory: tag, format, component count, the
// 4-byte value field and the value bytes, held with each component little-endian whatever
// the byte order of the file.
//
// Reads take a bounded view of the TIFF bytes in place of a memory address, and positions
// counted in that view; a value that does not lie inside the view is not read (the reader
// returns false). Writes go through a ByteWriter at a position in its buffer.
#include <QByteArray>
#include <QtGlobal>

#include "metadata/ExifValue.h"
#include "metadata/MetaBytes.h"

class CExifDirEnt {
 public:
  // Format codes of TIFF 6.0 and EXIF 2.2.
  enum Format : qint16 {
    BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, SBYTE = 6,
    UNDEFINED = 7, SSHORT = 8, SLONG = 9, SRATIONAL = 10, FLOAT = 11, DOUBLE = 12
  };

  qint32 Tag() const { return tag_; }
  void setTag(qint32 v) { tag_ = v; }
  qint16 DataFormat() const { return format_; }
  // Also recomputes NumberOfComponent from the data, whose length becomes count x size.
  void setDataFormat(qint16 v);
  qint32 NumberOfComponent() const { return count_; }
  void setNumberOfComponent(qint32 v) { count_ = v; }
  // The 4-byte value field as a number in the file's byte order: an offset, or the packed value.
  qint32 OffsetToValue() const { return offset_; }
  void setOffsetToValue(qint32 v) { offset_ = v; }

  // One value byte; an index outside the data is error 9.
  quint8 Data(qint32 lIndex) const;
  void setData(qint32 lIndex, quint8 vData);
  QByteArray GetData() const { return data_; }
  // The whole value at once (our own shortcut for the writers).
  void setDataBytes(const QByteArray& bytes) { data_ = bytes; }
  // Address of a value byte, for block copies; an index outside the data is error 9.
  uchar* dataPtr(qint32 lOffset);
  const uchar* dataPtr(qint32 lOffset) const;
  // lSize > 0: lSize zero bytes. Either way the component count is recomputed.
  void RedimData(qint32 lSize);
  // As RedimData, keeping the first bytes.
  void RedimPreserveData(qint32 lSize);
  qint32 getDataLength() const { return qint32(data_.size()); }
  // Bytes per component of a format code; 0 for a code outside 1..12.
  static qint32 GetDataSize(qint16 DataFormat);

  // Reads the 12-byte entry at position lpOffsetY of the view. False when it is not inside.
  bool GetExifDirectoryInfos(const meta::ByteView& image, qint64 lpOffsetY, int Align);
  // Reads the value: out of line at OffsetToValue, else inline in the entry at DirOffset.
  // Positions count from the start of the view (the TIFF header). False when the value
  // does not lie inside the view or its copy does not fit the view's budget; Data is then
  // left as it was.
  bool GetExifDirectoryData(const meta::ByteView& tiff, qint64 DirOffset, int Align);
  // The same with offsets from another origin: out of line at ptr + BaseOffset +
  // OffsetToValue, inline at ptr + DirOffset + 8. BaseOffset may be negative.
  bool GetExifDirectoryDataRel(const meta::ByteView& image, qint64 ptr, qint64 BaseOffset,
                               qint64 DirOffset, int Align);

  void EraseData() { data_.clear(); }
  // Gives the value its place for writing: packs a value of up to 4 bytes into the value
  // field, or takes Offset as its offset and moves Offset past it (rounded up to even).
  // AlignMark is the byte-order mark (0x4949 little-endian, anything else big-endian).
  void Adjust(qint64& Offset, qint32 AlignMark);
  // The 12-byte entry at position lpData of the writer's buffer.
  void WriteDir(meta::ByteWriter& out, qint64 lpData, int Align) const;
  // An out-of-line value at lpData, which then moves past it (rounded up to even).
  void WriteDirData(meta::ByteWriter& out, qint64& lpData, int Align) const;
  // Zero bytes the writer leaves before an out-of-line value (a maker note that keeps its
  // place); Adjust sets it back to none.
  qint64 roomBefore() const { return room_; }
  void setRoomBefore(qint64 n) { room_ = n; }

  static qint32 CalcNumberOfComponent(qint16 format, const QByteArray& bytes);
  static void CopyMemory(void* lpDestination, const void* lpSource, qint64 Length, qint32 Typ) {
    meta::CopyMemory(lpDestination, lpSource, Length, Typ);
  }

  // For a value that is a byte stream whatever its declared format (the IPTC record of a
  // TIFF file): the bytes are kept and written in file order.
  void keepFileByteOrder(int Align);
  bool keepsFileByteOrder() const { return fileOrder_; }
  // The data set by a caller is already in file order.
  void markFileByteOrder() { fileOrder_ = true; }
  // Count x size, the count taken unsigned, as the file describes the value.
  qint64 declaredSize() const { return qint64(quint32(count_)) * GetDataSize(format_); }

  // The value put into words (CExifDirEntText.cpp). None of them fails: a value with too
  // few bytes gives an empty text or an empty typed value.
  QString GetDataFormatted() const;
  ExifVariant GetDataVariant() const;
  // The text of a Windows XP text tag (UTF-16LE).
  QString GetMicrosoftTagFormatted() const;
  // The tag's English name (empty outside the table); the value text goes into ValueText
  // where the tag's rule gives one, otherwise ValueText keeps what the caller passed.
  QString GetTagName(QString& ValueText) const;
  // Which sides of the picture the first row and column show (an Orientation value).
  QString GetOrientation() const;

 private:
  // Data turned into big-endian file order (and back: the change is its own inverse).
  QByteArray swappedData() const;
  void SwapDataByteOrder() { data_ = swappedData(); }
  // Makes the data count x size bytes long (formats with a component size only).
  void fitDataToCount();

  qint32 tag_ = 0;
  qint16 format_ = 0;
  qint32 count_ = 0;
  qint32 offset_ = 0;
  QByteArray data_;
  bool fileOrder_ = false;
  qint64 room_ = 0;
};
