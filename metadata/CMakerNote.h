#pragma once
// The camera maker's private directory carried as the value of tag 0x927C: fifteen maker
// families, each with its header, byte order and offset origin. Notes whose offsets count
// from the TIFF header are laid out again when the Exif block moves.
#include <QByteArray>
#include <vector>

#include "metadata/CExifDirEnt.h"
#include "metadata/CIFD.h"
#include "metadata/MetaBytes.h"

class CMakerNote {
 public:
  enum Maker : qint32 {
    Olympus = 0, Nikon = 1, Casio = 2, Fuji = 3, Canon = 4, Sigma = 5, Sanyo = 6, Minolta = 7,
    Sony = 8, Agfa = 9, Epson = 10, Kyocera = 11, Panasonic = 12, Pentax = 13, Ricoh = 14, Other = 15
  };

  qint32 Manufacture() const { return manufacture_; }
  void setManufacture(qint32 v) { manufacture_ = v; }
  qint32 MakerNoteTagVersion() const { return version_; }
  void setMakerNoteTagVersion(qint32 v) { version_ = v; }
  // Header length: where the entry count stands in the note.
  qint32 Offset() const { return offset_; }
  void setOffset(qint32 v) { offset_ = v; }
  qint32 NumberOfDirectories() const { return number_; }
  void setNumberOfDirectories(qint32 v) { number_ = v; }
  meta::OrderedList<CExifDirEnt>& Directories() { return entries_; }
  const meta::OrderedList<CExifDirEnt>& Directories() const { return entries_; }

  // Reads the note. `note` holds the note's bytes (its first byte at 0); Offset is the
  // 0x927C entry's offset from the TIFF header and MakerLength that offset plus the note's
  // length. `block` is the whole TIFF data the note lies in (positions from the TIFF
  // header), or empty: a value whose offset from the TIFF header lies outside the note but
  // inside the block is read there and carried with the note. A note whose header is not
  // recognised, or whose directory or any entry does not check out (format 1..12, every
  // value inside the note or the block, no value over the note's own directory), is kept
  // as opaque bytes: no entries, never laid out again. The result is always 0.
  qint32 ReadIFD(const meta::ByteView& note, qint64 Offset, qint64 MakerLength, int Align,
                 const meta::ByteView& block = {});
  // Rewrites the note (MakerNoteTag's data) for its new place TagOffset: values read
  // outside the note go after its bytes, and a preview that the note names by its offset
  // from the TIFF header is aimed at its bytes again. The preview of a Nikon type-3 note
  // stored past the note's end joins the note too. Reports nothing.
  void AdjustMakerNote(qint64 TagOffset, CExifDirEnt& MakerNoteTag, int Align);

  void AddModifyTag(qint32 Tag, qint32 Format, const TagValue& Data, qint32 cbData, qint32 AlignType) {
    ifdedit::addModifyTag(entries_, Tag, Format, Data, cbData, AlignType);
  }
  void RemoveTag(qint32 Tag) { ifdedit::removeTag(entries_, Tag); }
  void WriteDir(meta::ByteWriter& out, qint64& lpData, quint32 offNextIFD, int Align) {
    ifdedit::writeDir(entries_, number_, out, lpData, offNextIFD, Align);
  }

  // True for a note carried whole because its directory did not check out, whose offsets
  // count from the TIFF header: it must stay at the offset it was read at, placeRead(),
  // for them to hold.
  bool keepsItsPlace() const { return layout_.read && layout_.origin == Origin::Tiff && !layout_.relaid; }
  qint64 placeRead() const { return readOffset_; }

  // Byte order the note was read in (after the count test), 1 Intel, 0 Motorola.
  int byteOrder() const { return order_; }

  // The name (into Title) and value text of the entry at the 1-based position TagNumber,
  // by the maker's table (CMakerNoteText.cpp). Title keeps the caller's text where the
  // table gives no name. A position outside the entries is error 9.
  QString GetMakerNoteFormatted(qint32 TagNumber, QString& Title) const;

 private:
  enum class Origin { Tiff, Note, Entry };
  struct Layout {
    bool read = false;       // the note is read at all
    qint32 version = 1;
    qint32 header = 0;
    int order = -1;          // forced order, or -1 for the Exif block's
    Origin origin = Origin::Tiff;
    qint64 noteBase = 0;     // for Origin::Note: where offsets count from in the note
    bool nextField = true;
    bool relaid = false;
  };
  Layout layoutFor(const meta::ByteView& note) const;
  bool relayInPlace() const;
  // The preview start and length tags, for the notes that name a preview by its offset from
  // the TIFF header (Casio type 2, Pentax "AOC", Olympus, Minolta, Agfa, Epson); none (0)
  // for the others.
  struct PreviewTags {
    qint32 start = 0;
    qint32 length = 0;
  };
  PreviewTags previewTags() const;
  // Nikon type 3: the preview that the preview directory (0x0011) names past the note's end.
  void carryNikonPreview(const meta::ByteView& note, qint64 Offset, const meta::ByteView& block);
  void appendNikonPreview(CExifDirEnt& MakerNoteTag);

  qint32 manufacture_ = 0;
  qint32 version_ = 0;
  qint32 offset_ = 0;
  qint32 number_ = 0;
  meta::OrderedList<CExifDirEnt> entries_;

  // What reading found, for laying the note out at a new place without moving its values.
  Layout layout_;
  int order_ = meta::kIntel;
  qint64 readOffset_ = 0;  // where the note was, from the TIFF header
  // Where bytes of the note's values lie: in the note at notePos, or in carried block
  // `block` at `delta` (bytes read outside the note, appended to it when it is laid out).
  struct Place {
    qint64 notePos = -1;
    int block = -1;
    qint64 delta = 0;
  };
  struct Placed {
    const CExifDirEnt* entry;
    bool outOfLine;
    Place at;
    QByteArray value;  // as read or last written
  };
  std::vector<Placed> placed_;
  std::vector<QByteArray> carried_;
  // The preview named by an offset, when its bytes were found.
  struct Preview {
    bool found = false;
    Place at;
    qint64 length = 0;
  };
  Preview preview_;
  // A Nikon type-3 preview read past the note's end, and where the note holds its start
  // (JPEGInterchangeFormat of the preview directory, counted from the note's TIFF header).
  struct NotePreview {
    QByteArray bytes;
    qint64 startField = -1;
  };
  NotePreview nikonPreview_;
};
