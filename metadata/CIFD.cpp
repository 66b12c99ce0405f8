/*
 * Reads a TIFF image file directory into entries and gives the room it needs when written,
 * alongside ifdedit helpers that edit and write an entry list by tag. ReadIFD checks every range
 * against the view and charges each entry to the view's budget; whatever cannot be read sets
 * damaged_. blockSize adds the 12-byte table to the values too large for an entry, each padded to
 * even length. writeDir writes the count, the entries and the next-directory pointer, then the
 * values after the table.
 */
#include "metadata/CIFD.h"

#include <cmath>
#include <cstring>

#include "platform/TextCodec.h"

namespace ifdedit {

// A number is never empty, not even zero; only monostate, an empty string and empty bytes are.
bool isEmptyValue(const TagValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return true;
  if (const auto* s = std::get_if<QString>(&v)) return s->isEmpty();
  if (const auto* b = std::get_if<QByteArray>(&v)) return b->isEmpty();
  return false;
}

// Only the first entry carrying the tag is removed, so a duplicate survives.
void removeTag(meta::OrderedList<CExifDirEnt>& entries, qint32 Tag) {
  for (int i = 1; i <= entries.Count(); ++i) {
    if (entries.Item(i).Tag() == Tag) {
      entries.Remove(i);
      return;
    }
  }
}

// Accepts a double or a trimmed numeric string, so " 3.5 " gives 3.5; "abc" or any other kind is a
// type mismatch.
static double numberOf(const TagValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<QString>(&v)) {
    bool ok = false;
    const double d = s->trimmed().toDouble(&ok);
    if (ok) return d;
  }
  throw errors::typeMismatch();
}

// Integer conversion as a run-time conversion does it: nearest, ties to even; out of range
// is an overflow.
static qint64 integerOf(double d, qint64 lo, qint64 hi) {
  if (!std::isfinite(d)) throw errors::overflow();
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);
  if (r < double(lo) || r > double(hi)) throw errors::overflow();
  return qint64(r);
}

void addModifyTag(meta::OrderedList<CExifDirEnt>& entries, qint32 Tag, qint32 Format,
                  const TagValue& Data, qint32 cbData, qint32 AlignType) {
  // An empty value removes the tag instead of storing it.
  if (isEmptyValue(Data)) {
    removeTag(entries, Tag);
    return;
  }
  CExifDirEnt* e = nullptr;
  for (CExifDirEnt& x : entries) {
    if (x.Tag() == Tag) {
      e = &x;
      break;
    }
  }
  // The first entry with the tag is updated; without one, a new entry is appended.
  if (!e) e = &entries.Add(std::make_unique<CExifDirEnt>());
  e->setTag(Tag);
  e->setDataFormat(qint16(Format));
  e->RedimData(cbData);
  const auto* bytes = std::get_if<QByteArray>(&Data);
  // Guards each write against both cbData and the length RedimData actually gave the entry.
  auto need = [&](qint64 n) {
    if (n > cbData || n > e->getDataLength()) throw meta::subscriptError();
  };
  switch (Format) {
    case CExifDirEnt::BYTE:
    case CExifDirEnt::SBYTE:
    case CExifDirEnt::UNDEFINED:
      if (bytes) {
        need(cbData);
        if (cbData > bytes->size()) throw meta::subscriptError();
        if (cbData > 0) std::memcpy(e->dataPtr(0), bytes->constData(), size_t(cbData));
      } else {
        need(1);
        // A number becomes a single byte: 255.4 gives 255, while 255.6 rounds to 256 and
        // overflows.
        e->setData(0, quint8(integerOf(numberOf(Data), 0, 255)));
      }
      break;
    // The text gets a trailing NUL, and cbData may not run past it: "AB" gives 3 bytes, so cbData
    // 4 is refused.
    case CExifDirEnt::ASCII: {
      QByteArray text;
      if (bytes) text = *bytes;
      else if (const auto* s = std::get_if<QString>(&Data)) text = codec::toCp1252(*s);
      else text = QByteArray::number(std::get<double>(Data));
      text.append('\0');
      if (cbData > text.size()) throw meta::subscriptError();
      if (cbData > 0) std::memcpy(e->dataPtr(0), text.constData(), size_t(cbData));
      break;
    }
    case CExifDirEnt::SHORT:
    case CExifDirEnt::SSHORT:
    case CExifDirEnt::LONG:
    case CExifDirEnt::SLONG:
    case CExifDirEnt::FLOAT:
    case CExifDirEnt::DOUBLE: {
      const qint32 s = CExifDirEnt::GetDataSize(qint16(Format));
      if (bytes) {
        if (cbData > bytes->size()) throw meta::subscriptError();
        // Only whole components are copied: a SHORT with cbData 5 copies 2 components, and the
        // fifth byte is left as RedimData left it.
        for (qint64 k = 0; (k + 1) * s <= cbData; ++k)
          CExifDirEnt::CopyMemory(e->dataPtr(qint32(k * s)), bytes->constData() + k * s, s, AlignType);
      } else {
        const double d = numberOf(Data);
        uchar le[8] = {0};
        if (Format == CExifDirEnt::FLOAT) {
          const float f = float(d);
          std::memcpy(le, &f, 4);
        } else if (Format == CExifDirEnt::DOUBLE) {
          std::memcpy(le, &d, 8);
        } else {
          // The range covers both the signed and unsigned forms, so a SHORT accepts -32768 through
          // 65535.
          const qint64 v = s == 2 ? integerOf(d, -32768, 65535) : integerOf(d, -2147483648LL, 4294967295LL);
          // The little-endian two's-complement bytes are built here, so -1 as a SHORT becomes FF
          // FF.
          for (int i = 0; i < s; ++i) le[i] = uchar(quint64(v) >> (8 * i));
        }
        need(s);
        CExifDirEnt::CopyMemory(e->dataPtr(0), le, s, AlignType);
      }
      break;
    }
    case CExifDirEnt::RATIONAL:
    case CExifDirEnt::SRATIONAL: {
      // Rationals come only from bytes; a number or string is a type mismatch.
      if (!bytes) throw errors::typeMismatch();
      if (cbData > bytes->size()) throw meta::subscriptError();
      for (qint64 k = 0; (k + 1) * 8 <= cbData; ++k) {
        // The numerator and denominator are copied as two separate 4-byte values.
        CExifDirEnt::CopyMemory(e->dataPtr(qint32(8 * k)), bytes->constData() + 8 * k, 4, AlignType);
        CExifDirEnt::CopyMemory(e->dataPtr(qint32(8 * k + 4)), bytes->constData() + 8 * k + 4, 4, AlignType);
      }
      break;
    }
    default:
      break;
  }
  // The component count follows the data, and the data keeps count x size bytes.
  e->setDataFormat(qint16(Format));
}

void writeDir(meta::OrderedList<CExifDirEnt>& entries, qint32 numberOfDirectories,
              meta::ByteWriter& out, qint64& lpData, quint32 offNextIFD, int Align) {
  // The entry count is a 16-bit field.
  if (entries.Count() > 0xFFFF) throw meta::cannotEncode(QStringLiteral("directory entry count"));
  if (numberOfDirectories < 0 || numberOfDirectories > entries.Count()) throw meta::subscriptError();
  out.put16(lpData, quint16(entries.Count()), Align);
  for (int i = 1; i <= numberOfDirectories; ++i)
    entries.Item(i).WriteDir(out, lpData + 2 + 12 * qint64(i - 1), Align);
  // lpData moves past the table and the next pointer, and the values are then written from there.
  lpData += 2 + 12 * qint64(numberOfDirectories);
  out.put32(lpData, offNextIFD, Align);
  lpData += 4;
  for (int i = 1; i <= numberOfDirectories; ++i) entries.Item(i).WriteDirData(out, lpData, Align);
}

}  // namespace ifdedit

// Returns the next directory's offset, or 0 when the directory is empty or damaged.
quint32 CIFD::ReadIFD(const meta::ByteView& tiff, qint64 Offset, int Align) {
  if (!tiff.has(Offset, 2)) {
    damaged_ = true;
    return 0;
  }
  const quint16 count = tiff.u16(Offset, Align);
  offset_ = qint32(Offset);
  number_ = count;
  // An empty directory returns before its next pointer is read.
  if (count == 0) return 0;
  if (!tiff.has(Offset + 2, 12 * qint64(count))) {
    // The entries run past the bytes: nothing of this directory is trusted.
    damaged_ = true;
    number_ = 0;
    return 0;
  }
  for (qint64 i = 0; i < count; ++i) {
    const qint64 p = Offset + 2 + 12 * i;
    // Entries read before the budget ran out are kept, and the next offset returned is 0.
    if (!tiff.take(meta::ReadBudget::kItemCost)) {
      // Past the read's budget: the rest of the directory is not read.
      damaged_ = true;
      return 0;
    }
    auto e = std::make_unique<CExifDirEnt>();
    e->GetExifDirectoryInfos(tiff, p, Align);
    // An entry whose value cannot be read is dropped while the rest go on, although number_ still
    // holds the count read from the file.
    if (!e->GetExifDirectoryData(tiff, p, Align)) {
      damaged_ = true;
      continue;
    }
    entries_.Add(std::move(e));
  }
  const qint64 next = Offset + 2 + 12 * qint64(count);
  if (!tiff.has(next, 4)) {
    damaged_ = true;
    return 0;
  }
  return tiff.u32(next, Align);
}

CExifDirEnt* CIFD::find(qint32 tag) const {
  for (CExifDirEnt& e : entries_)
    if (e.Tag() == tag) return &e;
  return nullptr;
}

// Values of 4 bytes or less sit inside their entry. For example, two entries, one of them ASCII of
// 5 bytes with no room before it, give 2+24+4+6 = 36.
qint64 CIFD::blockSize() const {
  qint64 n = 2 + 12 * qint64(entries_.Count()) + 4;
  for (const CExifDirEnt& e : entries_) {
    if (e.declaredSize() <= 4) continue;
    // Values start at even places; one after room left before it may not, and its pad
    // byte then makes up the difference.
    const qint64 used = e.roomBefore() + e.getDataLength();
    n += used + (used & 1);
  }
  return n;
}
