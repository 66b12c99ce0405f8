#pragma once
// The EXIF model shared by the APP1 block of a JPEG file (CExifJPEG) and a whole TIFF file
// (CExifTIFF): directories, their editing by a selector, and the camera maker's id.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <vector>

#include "metadata/CIFD.h"
#include "metadata/CMakerNote.h"
#include "metadata/CMarker.h"
#include "metadata/MetaBytes.h"

class CExif {
 public:
  CExif() = default;
  CExif(const CExif&) = delete;
  CExif& operator=(const CExif&) = delete;
  CExif(CExif&&) = default;
  CExif& operator=(CExif&&) = default;
  virtual ~CExif() = default;

  // Tags the readers and writers act on.
  static constexpr qint32 kExifPointer = 34665;     // 0x8769
  static constexpr qint32 kGpsPointer = 34853;      // 0x8825
  static constexpr qint32 kInteropPointer = 40965;  // 0xA005
  static constexpr qint32 kMakerNote = 37500;       // 0x927C
  static constexpr qint32 kMake = 271;              // 0x010F

  qint32 File() const { return file_; }
  void setFile(qint32 v) { file_ = v; }
  QString OriginalFile() const { return originalFile_; }
  void setOriginalFile(const QString& v) { originalFile_ = v; }
  qint32 AlignType() const { return alignType_; }
  void setAlignType(qint32 v) { alignType_ = v; }
  qint32 lpData() const { return lpData_; }
  void setlpData(qint32 v) { lpData_ = v; }
  qint32 Length() const { return length_; }
  void setLength(qint32 v) { length_ = v; }

  virtual void ReadExif(const QString& Fichier, const CMarker* markerExif) = 0;
  // Appends (JPEG) or writes (TIFF) the block; an error reaches the caller.
  virtual void WriteEXIF(const QString& path) = 0;

  // The live collections: IFD0 (key "IFD0"), IFD1 ...; the Exif sub-directory; GPS.
  meta::OrderedList<CIFD>& ifd() { return ifd_; }
  meta::OrderedList<CIFD>& GPS() { return gps_; }
  meta::OrderedList<CIFD>& SubIFD() { return subIfd_; }
  CIFD& InteroperabilityIFD() { return interop_; }
  // The maker note, or none (a TIFF file without one).
  CMakerNote* MakerNote() { return makerNote_.get(); }

  // Selector: 0.. ifd item n + 1, -1 the Exif sub-directory, -2 GPS, -3 Interoperability.
  // A selector that names no directory is error 5.
  void AddModifyTag(qint32 IFDNumber, qint32 Tag, qint32 Format, const TagValue& Data,
                    qint32 cbData, qint32 AlignType);
  // Removes the first entry with the tag; never fails.
  void RemoveTag(qint32 IFDNumber, qint32 Tag);
  // A Windows XP text tag (40091 to 40095) in IFD0, as UTF-16LE with its terminator.
  void AddModifyMicrosoftTag(qint32 MTag, const QString& Value);
  // Maker id 0..15 from the Make text of IFD0; 15 when there is none.
  qint32 GetManufacturer() const;
  static qint32 manufacturerOf(const QByteArray& makeText);

  // True when something could not be read: such a model is never written back.
  bool damaged() const;
  void setDamaged() { damaged_ = true; }

  // What the model holds that a write puts into bytes, added to the hash: the byte order,
  // every directory's entries (tag, format, count, value bytes), the maker note's entries;
  // not the offsets and counts that a layout works out again.
  void addModelTo(QCryptographicHash& hash) const;

  // Puts an entry that was appended at the place its tag number gives (TIFF keeps its
  // directories in tag order).
  static void moveIntoTagOrder(CIFD& d, const CExifDirEnt* entry);

 protected:
  CIFD* select(qint32 IFDNumber);
  // True for the TIFF variant: new entries go where their tag number puts them.
  virtual bool keepsTagOrder() const { return false; }
  struct Range {
    qint64 start;
    qint64 length;
  };
  // The TIFF bytes the model has read: header, directories, out-of-line values.
  std::vector<Range> claimedRanges() const;
  // A maker note's own directories may run on past the length its entry gives (some
  // cameras count only the main directory): the bytes that follow the note up to the next
  // part the model read are carried with it.
  static void extendMakerNote(CExifDirEnt& entry, const meta::ByteView& tiff, const std::vector<Range>& claimed);
  // Reads the note of a 0x927C entry whose value has been read from the TIFF bytes.
  void readMakerNote(CExifDirEnt& entry, const meta::ByteView& tiff, int align);
  // True when a directory holds an entry whose value has no known size (a format without a
  // component size, count above 0), other than the pointers the layout aims: its value
  // field may be an offset, which a new layout would leave aiming at other bytes.
  bool holdsValueOfUnknownSize() const;
  // In the offset pass: gives the note entry its place pos and lays the note out there.
  void placeMakerNote(CExifDirEnt& entry, qint64& pos, qint32 mark);

  // Before a write: a pointer whose directory is not written would aim at whatever
  // follows, so it goes.
  void pruneDanglingPointers();
  // The offset pass shared by the JPEG and TIFF layouts: a directory's values are laid out
  // from `pos` on, after the directory itself (count, 12 bytes an entry, next offset).
  struct MainPointers {
    CExifDirEnt* exif = nullptr;
    CExifDirEnt* gps = nullptr;
  };
  // Every entry of a main directory but its Exif and GPS pointers, which come back to be
  // aimed once the places of their directories are known.
  static MainPointers adjustMainEntries(CIFD& d, qint64& pos, qint32 mark);
  // A pointer aimed at pos: one LONG (or the IFD type), whatever the file gave it.
  static void aimPointer(CExifDirEnt& pointer, qint64 pos);
  // The Exif directory at pos, with the maker note laid out when `notes`, then Interop.
  void layoutExifDirectory(CIFD& exif, qint64& pos, qint32 mark, bool notes);
  // A directory of plain values (GPS, Interop, IFD1) at pos.
  static void layoutPlainDirectory(CIFD& d, qint64& pos, qint32 mark);

  qint32 file_ = 0;
  QString originalFile_;
  qint32 alignType_ = 0;
  qint32 lpData_ = 0;
  qint32 length_ = 0;
  meta::OrderedList<CIFD> ifd_;
  meta::OrderedList<CIFD> gps_;
  meta::OrderedList<CIFD> subIfd_;
  CIFD interop_;
  std::unique_ptr<CMakerNote> makerNote_;
  const CExifDirEnt* makerNoteEntry_ = nullptr;  // the entry the note was read from
  bool damaged_ = false;
};
