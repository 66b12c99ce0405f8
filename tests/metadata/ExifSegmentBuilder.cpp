/*
 * Builds Exif test bytes by its own arithmetic. u16 and u32 lay out numbers in either byte order,
 * and the small helpers turn them into entries. makeNote lays out one maker-note directory.
 * buildExifSegment places IFD0, Exif, Interop, GPS, IFD1 and the thumbnail in that fixed order. In
 * both layouts a value over 4 bytes goes after the entry table, padded to an even length, and its
 * entry holds an offset to it.
 */
#include "tests/metadata/ExifSegmentBuilder.h"

namespace mt {

QByteArray u16(quint16 v, bool be) {
  QByteArray b(2, '\0');
  b[be ? 0 : 1] = char(v >> 8);
  b[be ? 1 : 0] = char(v);
  return b;
}

// Byte i of v, least significant first, goes to index i for little-endian or 3 - i for big-endian,
// so 0x12345678 gives 78 56 34 12 or 12 34 56 78.
QByteArray u32(quint32 v, bool be) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[be ? 3 - i : i] = char(v >> (8 * i));
  return b;
}

// The count includes the added NUL, so "Canon" counts 6, and its 6 bytes go out of line.
TEntry ascii(quint16 tag, const QByteArray& text) {
  return {tag, 2, quint32(text.size() + 1), text + QByteArray(1, '\0')};
}
TEntry shortv(quint16 tag, quint16 v, bool be) { return {tag, 3, 1, u16(v, be)}; }
TEntry longv(quint16 tag, quint32 v, bool be) { return {tag, 4, 1, u32(v, be)}; }
TEntry rational(quint16 tag, quint32 n, quint32 d, bool be) { return {tag, 5, 1, u32(n, be) + u32(d, be)}; }
TEntry undefined(quint16 tag, const QByteArray& b) { return {tag, 7, quint32(b.size()), b}; }

QByteArray makeNote(const QByteArray& header, const QList<NoteEntry>& entries, bool be, NoteOrigin origin, qint64 O,
                    bool nextField, qint64 noteBase) {
  const qint64 h = header.size();
  // Values start after the header, the count, 12 bytes per entry and the optional next field: an
  // 8-byte header with 2 entries and a next field puts them at 38.
  qint64 pos = h + 2 + 12 * entries.size() + (nextField ? 4 : 0);
  QByteArray dir = u16(quint16(entries.size()), be);
  QByteArray values;
  for (int i = 0; i < entries.size(); ++i) {
    const NoteEntry& e = entries[i];
    dir += u16(e.tag, be) + u16(e.format, be) + u32(e.count, be);
    if (e.value.size() > 4) {
      const qint64 at = pos + values.size();
      const qint64 p = h + 2 + 12 * i;
      // The offset counts from the TIFF header (O plus the place in the note), from noteBase, or
      // from the entry's own start p; with the numbers above, entry 0 at 10 with Entry origin gets
      // 38 - 10 = 28.
      const qint64 field = origin == NoteOrigin::Tiff ? O + at : origin == NoteOrigin::Note ? at - noteBase : at - p;
      dir += u32(quint32(field), be);
      values += e.value;
      // Padding keeps each following value at an even place; the entry's count still gives the
      // unpadded size.
      if (values.size() & 1) values.append('\0');
    } else {
      dir += e.value.leftJustified(4, '\0');
    }
  }
  if (nextField) dir += u32(0, be);
  return header + dir + values;
}

namespace {

// Matches writeDir's padding: each out-of-line value is rounded up to even, and inline ones add
// nothing.
qint64 valuesSize(const TDir& d) {
  qint64 n = 0;
  for (const TEntry& e : d.entries)
    if (e.value.size() > 4) n += e.value.size() + (e.value.size() & 1);
  return n;
}

// Unlike makeNote, every directory here carries the 4-byte next field.
qint64 dirSize(const TDir& d) { return 2 + 12 * qint64(d.entries.size()) + 4 + valuesSize(d); }

void writeDir(QByteArray& out, qint64 at, const TDir& d, quint32 next, bool be) {
  QByteArray b = u16(quint16(d.entries.size()), be);
  qint64 values = at + 2 + 12 * d.entries.size() + 4;
  QByteArray tail;
  for (const TEntry& e : d.entries) {
    b += u16(e.tag, be) + u16(e.format, be) + u32(e.count, be);
    if (e.value.size() > 4) {
      // The offset counts from the buffer start, which is the TIFF header, because at is a place
      // in that buffer.
      b += u32(quint32(values + tail.size()), be);
      tail += e.value;
      if (tail.size() & 1) tail.append('\0');
    } else {
      b += e.value.leftJustified(4, '\0');
    }
  }
  b += u32(next, be) + tail;
  out.replace(at, b.size(), b);
}

}  // namespace

QByteArray buildExifSegment(const ExifLayout& in) {
  ExifLayout L = in;
  const bool be = L.bigEndian;
  // Pointers first, with placeholder values, so that the sizes are final.
  if (L.exif.present) L.ifd0.entries.append(longv(0x8769, 0, be));
  if (L.gps.present) L.ifd0.entries.append(longv(0x8825, 0, be));
  if (L.interop.present) L.exif.entries.append(longv(0xA005, 0, be));
  // The thumbnail entries are added only when IFD1 exists and a thumbnail is given; the length is
  // known now, and the offset is patched below.
  if (L.ifd1.present && !L.thumbnail.isEmpty()) {
    L.ifd1.entries.append(longv(0x201, 0, be));
    L.ifd1.entries.append(longv(0x202, quint32(L.thumbnail.size()), be));
  }
  const qint64 p0 = L.ifd0Offset;
  // Each directory follows the last present one: with ifd0Offset 8 and IFD0 holding three inline
  // entries, dirSize is 2 + 36 + 4 = 42, so the Exif directory starts at 50.
  const qint64 pExif = p0 + dirSize(L.ifd0);
  const qint64 pInterop = pExif + (L.exif.present ? dirSize(L.exif) : 0);
  const qint64 pGps = pInterop + (L.interop.present ? dirSize(L.interop) : 0);
  const qint64 p1 = pGps + (L.gps.present ? dirSize(L.gps) : 0);
  const qint64 pThumb = p1 + (L.ifd1.present ? dirSize(L.ifd1) : 0);
  // Overwrites every entry with that tag; the 4-byte placeholder already counted keeps all
  // positions found above valid.
  auto setPointer = [&](TDir& d, quint16 tag, qint64 v) {
    for (TEntry& e : d.entries)
      if (e.tag == tag) e.value = u32(quint32(v), be);
  };
  setPointer(L.ifd0, 0x8769, pExif);
  setPointer(L.ifd0, 0x8825, pGps);
  setPointer(L.exif, 0xA005, pInterop);
  setPointer(L.ifd1, 0x201, pThumb);

  QByteArray tiff(pThumb + L.thumbnail.size(), '\0');
  tiff.replace(0, 8, QByteArray(be ? "MM" : "II") + u16(42, be) + u32(quint32(p0), be));
  // Only IFD0 links onward, to IFD1 when present; every other next field is 0.
  writeDir(tiff, p0, L.ifd0, L.ifd1.present ? quint32(p1) : 0, be);
  if (L.exif.present) writeDir(tiff, pExif, L.exif, 0, be);
  if (L.interop.present) writeDir(tiff, pInterop, L.interop, 0, be);
  if (L.gps.present) writeDir(tiff, pGps, L.gps, 0, be);
  if (L.ifd1.present) writeDir(tiff, p1, L.ifd1, 0, be);
  tiff.replace(pThumb, L.thumbnail.size(), L.thumbnail);

  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  // The length is big-endian whatever the TIFF order, and counts its own 2 bytes plus the body but
  // not the FF E1 marker.
  return QByteArray("\xFF\xE1", 2) + u16(quint16(body.size() + 2), true) + body;
}

}  // namespace mt
