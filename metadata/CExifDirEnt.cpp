/*
 * Holds one directory entry's value and moves it between the file and memory. Reading copies the
 * value out of the TIFF view with each component turned little-endian; writing turns it back into
 * the file's byte order unless the entry keeps file order. Adjust sets the count, the value field
 * and the room before the value that WriteDir and WriteDirData then write, so it runs first.
 * WriteDirData moves its position the same way, rounding to even, as Adjust moves Offset.
 */
#include "metadata/CExifDirEnt.h"

#include <cstring>

using meta::kIntel;

qint32 CExifDirEnt::GetDataSize(qint16 DataFormat) {
  switch (DataFormat) {
    // Codes outside 1..12 give 0, an unknown format whose value the readers and Adjust leave
    // untouched.
    case BYTE: case ASCII: case SBYTE: case UNDEFINED: return 1;
    case SHORT: case SSHORT: return 2;
    case LONG: case SLONG: case FLOAT: return 4;
    case RATIONAL: case SRATIONAL: case DOUBLE: return 8;
    default: return 0;
  }
}

qint32 CExifDirEnt::CalcNumberOfComponent(qint16 format, const QByteArray& bytes) {
  const qint64 s = GetDataSize(format);
  if (bytes.isEmpty() || s == 0) return 0;
  // Nearest integer, ties to the even one.
  const qint64 n = bytes.size();
  qint64 q = n / s;
  const qint64 r2 = 2 * (n % s);
  if (r2 > s || (r2 == s && (q & 1))) ++q;
  return qint32(q);
}

void CExifDirEnt::fitDataToCount() {
  const qint64 s = GetDataSize(format_);
  // A negative count or an unsized format leaves the bytes alone.
  if (s == 0 || count_ < 0) return;
  const qint64 want = qint64(count_) * s;
  if (want != data_.size()) data_.resize(want, '\0');
}

void CExifDirEnt::setDataFormat(qint16 v) {
  format_ = v;
  // The count comes from the current bytes under the new size, then the bytes are fitted to it: 6
  // BYTE bytes made LONG give count 2 (1.5, tie to even) and 8 bytes.
  count_ = CalcNumberOfComponent(format_, data_);
  if (!data_.isEmpty()) fitDataToCount();
}

quint8 CExifDirEnt::Data(qint32 lIndex) const {
  if (lIndex < 0 || lIndex >= data_.size()) throw meta::subscriptError();
  return quint8(data_[lIndex]);
}

void CExifDirEnt::setData(qint32 lIndex, quint8 vData) {
  if (lIndex < 0 || lIndex >= data_.size()) throw meta::subscriptError();
  data_[lIndex] = char(vData);
}

uchar* CExifDirEnt::dataPtr(qint32 lOffset) {
  if (lOffset < 0 || lOffset >= data_.size()) throw meta::subscriptError();
  return reinterpret_cast<uchar*>(data_.data()) + lOffset;
}

const uchar* CExifDirEnt::dataPtr(qint32 lOffset) const {
  if (lOffset < 0 || lOffset >= data_.size()) throw meta::subscriptError();
  return reinterpret_cast<const uchar*>(data_.constData()) + lOffset;
}

void CExifDirEnt::RedimData(qint32 lSize) {
  // A size of 0 or less keeps the bytes and only recounts.
  if (lSize > 0) data_ = QByteArray(lSize, '\0');
  count_ = CalcNumberOfComponent(format_, data_);
}

void CExifDirEnt::RedimPreserveData(qint32 lSize) {
  if (lSize > 0) data_.resize(lSize, '\0');
  count_ = CalcNumberOfComponent(format_, data_);
}

bool CExifDirEnt::GetExifDirectoryInfos(const meta::ByteView& image, qint64 lpOffsetY, int Align) {
  if (!image.has(lpOffsetY, 12)) return false;
  const uchar* p = image.data + lpOffsetY;
  tag_ = meta::get16(p, Align);
  // A code above 32767 is kept as its 16 bits: an unknown format (a model holding one with
  // a count is not written back: CExif::holdsValueOfUnknownSize).
  format_ = qint16(meta::get16(p + 2, Align));
  count_ = qint32(meta::get32(p + 4, Align));
  offset_ = qint32(meta::get32(p + 8, Align));
  return true;
}

// Copies n components of s bytes from src to dst, each turned little-endian.
static void copyComponents(uchar* dst, const uchar* src, qint64 n, qint32 s, qint16 format,
                           int Align) {
  // Little-endian files and one-byte components need no turning.
  if (Align == kIntel || s == 1) {
    std::memcpy(dst, src, size_t(n * s));
    return;
  }
  // A rational is two 4-byte numbers, so each half is turned alone: 8 bytes become two units of 4.
  const bool halves = format == CExifDirEnt::RATIONAL || format == CExifDirEnt::SRATIONAL;
  const qint32 unit = halves ? 4 : s;
  const qint64 units = n * s / unit;
  for (qint64 k = 0; k < units; ++k) meta::CopyMemory(dst + k * unit, src + k * unit, unit, 0);
}

bool CExifDirEnt::GetExifDirectoryData(const meta::ByteView& tiff, qint64 DirOffset, int Align) {
  return GetExifDirectoryDataRel(tiff, 0, 0, DirOffset, Align);
}

bool CExifDirEnt::GetExifDirectoryDataRel(const meta::ByteView& image, qint64 ptr,
                                          qint64 BaseOffset, qint64 DirOffset, int Align) {
  const qint32 s = GetDataSize(format_);
  const qint64 n = quint32(count_);
  if (n == 0 || s == 0) return true;  // nothing to read; an unknown format keeps its field
  const qint64 total = n * s;
  // Values over 4 bytes sit at the value field's offset, taken unsigned; shorter ones lie in the
  // entry's last 4 bytes, 8 after DirOffset.
  const qint64 at = total > 4 ? ptr + BaseOffset + qint64(quint32(offset_)) : ptr + DirOffset + 8;
  // Checked before anything is allocated: inside the bytes, and within the read's budget
  // (entries may all point at one large value).
  if (!image.has(at, total) || !image.take(total)) return false;
  QByteArray value(total, Qt::Uninitialized);
  copyComponents(reinterpret_cast<uchar*>(value.data()), image.data + at, n, s, format_, Align);
  data_ = value;
  // The copy is now little-endian, not in file order, whatever it was before.
  fileOrder_ = false;
  return true;
}

QByteArray CExifDirEnt::swappedData() const {
  QByteArray out = data_;
  const qint32 s = GetDataSize(format_);
  if (s <= 1 || out.isEmpty()) return out;
  const bool halves = format_ == RATIONAL || format_ == SRATIONAL;
  const qint32 unit = halves ? 4 : s;
  qint64 units = qint64(quint32(count_)) * s / unit;
  // Never turns past the bytes held, even when the count asks for more.
  units = std::min<qint64>(units, out.size() / unit);
  auto* p = reinterpret_cast<uchar*>(out.data());
  for (qint64 k = 0; k < units; ++k) meta::CopyMemory(p + k * unit, p + k * unit, unit, 0);
  return out;
}

void CExifDirEnt::keepFileByteOrder(int Align) {
  // Already in file order: turning again would undo it.
  if (fileOrder_) return;
  if (Align != kIntel) SwapDataByteOrder();
  fileOrder_ = true;
}

void CExifDirEnt::Adjust(qint64& Offset, qint32 AlignMark) {
  // Only a maker note that keeps its place gets room, set after this call.
  room_ = 0;
  const qint32 s = GetDataSize(format_);
  if (s == 0) return;  // unknown format: count and value field stay as read
  // The count follows the bytes, then the bytes are fitted to whole components.
  count_ = CalcNumberOfComponent(format_, data_);
  fitDataToCount();
  const qint64 size = qint64(count_) * s;
  if (size <= 4) {
    if (count_ < 1) return;
    const int align = meta::alignOf(AlignMark);
    // The packed bytes are built in file order and read as a number in that order, so writing
    // offset_ with the same order gives back these bytes.
    const QByteArray bytes = (align == kIntel || fileOrder_) ? data_ : swappedData();
    uchar field[4] = {0, 0, 0, 0};
    std::memcpy(field, bytes.constData(), size_t(size));
    offset_ = qint32(meta::get32(field, align));
    return;
  }
  // An out-of-line value needs a place that fits the 32-bit field.
  if (Offset < 0 || Offset > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("value offset"));
  offset_ = qint32(quint32(Offset));
  Offset += data_.size();
  // An odd end is rounded up: a 5-byte value at 100 moves Offset to 106.
  if (Offset & 1) ++Offset;
}

void CExifDirEnt::WriteDir(meta::ByteWriter& out, qint64 lpData, int Align) const {
  out.put16(lpData, quint16(tag_), Align);
  out.put16(lpData + 2, quint16(format_), Align);
  out.put32(lpData + 4, quint32(count_), Align);
  out.put32(lpData + 8, quint32(offset_), Align);
}

void CExifDirEnt::WriteDirData(meta::ByteWriter& out, qint64& lpData, int Align) const {
  // Values of 4 bytes or less were written in the entry's value field by WriteDir.
  if (declaredSize() <= 4) return;
  // Skips the zero bytes placeMakerNote left so the note keeps its place.
  lpData += room_;
  const QByteArray bytes = (Align == kIntel || fileOrder_) ? data_ : swappedData();
  out.put(lpData, bytes.constData(), bytes.size());
  lpData += bytes.size();
  if (lpData & 1) ++lpData;
}
