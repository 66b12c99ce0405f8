#pragma once
// Builds Exif APP1 segments for the tests, by a layout of its own (not the library's), so
// that reading and writing can be checked against bytes made independently.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace mt {

struct TEntry {
  quint16 tag = 0;
  quint16 format = 0;
  quint32 count = 0;
  QByteArray value;  // in file byte order; values of up to 4 bytes go inline
};

struct TDir {
  QList<TEntry> entries;
  bool present = false;
};

struct ExifLayout {
  bool bigEndian = false;
  quint32 ifd0Offset = 8;
  TDir ifd0, exif, interop, gps, ifd1;
  QByteArray thumbnail;  // placed after IFD1, aimed at by tag 513 with its length in 514
};

// Numbers in the layout's byte order.
QByteArray u16(quint16 v, bool bigEndian);
QByteArray u32(quint32 v, bool bigEndian);
TEntry ascii(quint16 tag, const QByteArray& text);                // NUL added
TEntry shortv(quint16 tag, quint16 v, bool bigEndian);
TEntry longv(quint16 tag, quint32 v, bool bigEndian);
TEntry rational(quint16 tag, quint32 num, quint32 den, bool bigEndian);
TEntry undefined(quint16 tag, const QByteArray& bytes);

// A maker-note entry; values of up to 4 bytes go inline.
struct NoteEntry {
  quint16 tag, format;
  quint32 count;
  QByteArray value;  // in the note's byte order
};
// Where a note's value offsets count from: the TIFF header, a place in the note, the entry.
enum class NoteOrigin { Tiff, Note, Entry };
// A note: header, count, entries, [next field], values in entry order (each even). O is
// where the note will stand from the TIFF header (for TIFF-relative offsets), noteBase the
// place in the note that Note-relative offsets count from.
QByteArray makeNote(const QByteArray& header, const QList<NoteEntry>& entries, bool bigEndian, NoteOrigin origin,
                    qint64 O = 0, bool nextField = true, qint64 noteBase = 0);

// The whole APP1 segment, FF E1 included. Pointer entries (Exif, GPS, Interop) and the
// thumbnail offset and length are added by the builder.
QByteArray buildExifSegment(const ExifLayout& layout);

}  // namespace mt
