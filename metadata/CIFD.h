#pragma once
// One image file directory of EXIF/TIFF data (IFD0, IFD1, Exif, GPS or Interoperability):
// its entries in file order, read from a bounded view and written into a buffer.
#include <QByteArray>
#include <QString>
#include <variant>

#include "metadata/CExifDirEnt.h"
#include "metadata/MetaBytes.h"

// The value handed to the add-or-replace operations: nothing, a number, a text or bytes.
using TagValue = std::variant<std::monostate, double, QString, QByteArray>;

// Shared by the ordinary directories and the maker note: add or replace the first entry
// with the tag (an empty value removes it; see CIFD::AddModifyTag).
namespace ifdedit {
void addModifyTag(meta::OrderedList<CExifDirEnt>& entries, qint32 Tag, qint32 Format,
                  const TagValue& Data, qint32 cbData, qint32 AlignType);
void removeTag(meta::OrderedList<CExifDirEnt>& entries, qint32 Tag);
bool isEmptyValue(const TagValue& v);
// Count, entries, next offset, then the out-of-line values; lpData moves past them.
void writeDir(meta::OrderedList<CExifDirEnt>& entries, qint32 numberOfDirectories,
              meta::ByteWriter& out, qint64& lpData, quint32 offNextIFD, int Align);
}  // namespace ifdedit

class CIFD {
 public:
  qint32 Offset() const { return offset_; }
  void setOffset(qint32 v) { offset_ = v; }
  qint32 NumberOfDirectories() const { return number_; }
  void setNumberOfDirectories(qint32 v) { number_ = v; }
  // The live collection of entries.
  meta::OrderedList<CExifDirEnt>& Directories() { return entries_; }
  const meta::OrderedList<CExifDirEnt>& Directories() const { return entries_; }

  // Reads the directory at Offset of the view (which starts at the TIFF header) and
  // appends its entries; returns the next directory's offset, 0 for none. A directory or
  // entry that does not lie inside the view, or past the view's budget, is not read and
  // marks the directory damaged.
  quint32 ReadIFD(const meta::ByteView& tiff, qint64 Offset, int Align);
  void AddModifyTag(qint32 Tag, qint32 Format, const TagValue& Data, qint32 cbData,
                    qint32 AlignType) {
    ifdedit::addModifyTag(entries_, Tag, Format, Data, cbData, AlignType);
  }
  void RemoveTag(qint32 Tag) { ifdedit::removeTag(entries_, Tag); }
  // Writes the directory and its values at lpData, which then moves past the values.
  void WriteDir(meta::ByteWriter& out, qint64& lpData, quint32 offNextIFD, int Align) {
    ifdedit::writeDir(entries_, number_, out, lpData, offNextIFD, Align);
  }

  // The first entry with the tag, or none.
  CExifDirEnt* find(qint32 tag) const;
  bool damaged() const { return damaged_; }
  // Size of the directory with its out-of-line values, each rounded up to even, and the
  // room left before them.
  qint64 blockSize() const;

 private:
  qint32 offset_ = 0;
  qint32 number_ = 0;
  meta::OrderedList<CExifDirEnt> entries_;
  bool damaged_ = false;
};
