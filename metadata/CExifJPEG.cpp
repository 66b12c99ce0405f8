/*
 * Reads the Exif APP1 segment into directories: IFD0 with its Exif sub-directory (interop and
 * maker note), GPS, and IFD1 with the thumbnail. Reading runs ReadExif, then readSegment, then
 * readTiff; each copy is charged to a read budget, and anything out of bounds, over budget or read
 * twice sets damaged_. A save either returns the segment bytes as read or lays the block out
 * again. The choice compares a SHA-256 fingerprint of the model with that of a model re-read from
 * original_. layOutAnew runs AdjustOffsets and then writes the directories in the same order their
 * sizes were summed.
 */
#include "metadata/CExifJPEG.h"

#include <set>

#include "metadata/MetaBytes.h"

namespace {
// The explicit length of 6 keeps both trailing NUL bytes, which the literal's own terminator would
// otherwise cut off.
const QByteArray kExifId("Exif\0\0", 6);
constexpr qint32 kThumbOffset = 513;   // JPEGInterchangeFormat
constexpr qint32 kThumbLength = 514;   // JPEGInterchangeFormatLength
constexpr qint32 kStripOffsets = 273;
constexpr qint32 kStripByteCounts = 279;
}  // namespace

void CExifJPEG::ReadExif(const QString& Fichier, const CMarker* markerExif) {
  if (!markerExif) return;
  // The read starts at lpData() - 1 so that it includes the marker bytes, which readSegment checks
  // at offsets 0 and 1.
  const QByteArray S = meta::files::readAt(Fichier, qint64(markerExif->lpData()) - 1,
                                           markerExif->Length());
  // A short read marks the block damaged, but whatever bytes did arrive are still parsed.
  if (S.size() < markerExif->Length()) damaged_ = true;
  readSegment(S);
}

void CExifJPEG::readSegment(const QByteArray& S) {
  // The budget is sized from the segment's own byte count.
  meta::ReadBudget budget(S.size());
  readSegment(meta::ByteView(S, &budget));
}

void CExifJPEG::readSegment(const meta::ByteView& seg) {
  // These reset what ties the model to a previous read, so a second read cannot keep another
  // segment's bytes, fingerprint or cost.
  original_.clear();
  readFingerprint_.clear();
  subIfdGiven_ = false;
  readCost_ = 0;
  // The marker and the length field are needed before anything else can be read.
  if (!seg.has(0, 4)) {
    damaged_ = true;
    return;
  }
  // The length field is big-endian and counts itself but not the marker, which is why the segment
  // must be areaSize_ + 2 bytes long to be kept.
  areaSize_ = seg.u16(2, meta::kMotorola);
  const meta::ByteView id = seg.clipped(4, 7);
  // The identifier is always kept as 7 bytes, padded with NULs when the segment is shorter.
  identifier_ = id.bytes(0, id.size).leftJustified(7, '\0');
  // A segment that is not Exif stops here: only its identifier and length are recorded, and the
  // directories are left untouched.
  if (!seg.has(4, 6) || id.bytes(0, 6) != kExifId) return;
  const qint64 budgetBefore = seg.budget ? seg.budget->left() : 0;
  // The TIFF header starts at offset 10: 2 marker bytes, 2 length bytes and 6 identifier bytes.
  readTiff(seg.sub(10, seg.size - 10));
  // The bytes are kept for a save that changes nothing in the block: a whole APP1 segment
  // only, whose length field tells its size, charged to the read like any copy.
  if (seg.u8(0) == 0xFF && seg.u8(1) == 0xE1 && seg.size == qint64(areaSize_) + 2 && seg.take(seg.size))
    original_ = seg.bytes(0, seg.size);
  // The cost is the budget spent by readTiff plus the copy of original_. For example, 5000 left
  // before and 3000 left after gives a readCost_ of 2000.
  if (seg.budget) readCost_ = budgetBefore - seg.budget->left();
  // What could not be taken within the read's budget is missing from the model.
  if (seg.budget && seg.budget->exhausted()) damaged_ = true;
}

// subIfdGiven_ lets asReadFingerprint add the same empty directory to its re-read model, so the
// two fingerprints still match.
void CExifJPEG::giveEmptySubIfd() {
  if (!subIfd_.isEmpty()) return;
  subIfd_.Add(std::make_unique<CIFD>());
  subIfdGiven_ = true;
}

QByteArray CExifJPEG::fingerprint() const {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  addModelTo(hash);
  // Sizes are hashed before the bytes so that the split between identifier and thumbnail counts:
  // "ab"+"c" and "a"+"bc" hash differently.
  const qint32 fields[] = {marker_, qint32(identifier_.size()), qint32(thumbnail_.size())};
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
  hash.addData(identifier_);
  hash.addData(thumbnail_);
  return hash.result();
}

void CExifJPEG::rememberAsRead() { readFingerprint_ = fingerprint(); }

// Worked out when a save first asks, from the bytes read: reading a file, which is all
// most files are opened for, costs no more than the read.
const QByteArray& CExifJPEG::asReadFingerprint() const {
  // Built lazily by reading original_ into a fresh object. With no original_ the fingerprint stays
  // empty, and holdsWhatWasRead tests for that case first.
  if (readFingerprint_.isEmpty() && !original_.isEmpty()) {
    CExifJPEG asRead;
    asRead.readSegment(original_);
    if (subIfdGiven_) asRead.giveEmptySubIfd();
    readFingerprint_ = asRead.fingerprint();
  }
  return readFingerprint_;
}

bool CExifJPEG::holdsWhatWasRead() const { return !original_.isEmpty() && fingerprint() == asReadFingerprint(); }

// This mirrors segmentToWrite's choice of original_, with damage added, since segmentToWrite
// refuses a damaged block.
bool CExifJPEG::keptAsRead() const { return !costlyToRead() && !damaged() && holdsWhatWasRead(); }

void CExifJPEG::readTiff(const meta::ByteView& tiff) {
  // The TIFF header takes 8 bytes: the byte-order mark, 42, and the IFD0 offset.
  if (!tiff.has(0, 8)) {
    damaged_ = true;
    return;
  }
  alignType_ = tiff.u16(0, meta::kIntel);
  const int align = meta::alignOf(alignType_);
  // Every offset in the TIFF structure is counted from the start of the view, not from the
  // segment.
  const quint32 ifd0Offset = tiff.u32(4, align);

  // Each directory is read once: a pointer back to a directory already read is damage.
  std::set<qint64> visited;
  // Reads one directory and optionally reports its next-directory offset. A repeated offset
  // returns nullptr, which stops loops such as IFD1 pointing back at IFD0.
  auto readDir = [&](qint64 at, quint32* next) -> std::unique_ptr<CIFD> {
    if (!visited.insert(at).second) {
      damaged_ = true;
      return nullptr;
    }
    auto d = std::make_unique<CIFD>();
    const quint32 n = d->ReadIFD(tiff, at, align);
    if (next) *next = n;
    return d;
  };

  quint32 ifd1Offset = 0;
  auto d0 = readDir(ifd0Offset, &ifd1Offset);
  if (!d0) return;
  // Cleared only once IFD0 has been read, so a new read replaces the earlier directories instead
  // of adding to them.
  ifd_.Clear();
  CIFD& ifd0 = ifd_.Add(std::move(d0), QStringLiteral("IFD0"));

  bool subRead = false, gpsRead = false, interopRead = false;
  CExifDirEnt* noteEntry = nullptr;
  for (CExifDirEnt& e : ifd0.Directories()) {
    if ((e.Tag() == kExifPointer && subRead) || (e.Tag() == kGpsPointer && gpsRead)) {
      damaged_ = true;  // a second pointer would be written back stale
    } else if (e.Tag() == kExifPointer) {
      subRead = true;
      // The pointer entry's value offset is the position of the directory it points to.
      auto s = readDir(quint32(e.OffsetToValue()), nullptr);
      if (!s) continue;
      subIfd_.Clear();
      CIFD& sub = subIfd_.Add(std::move(s));
      for (CExifDirEnt& e2 : sub.Directories()) {
        if (e2.Tag() == kInteropPointer && !interopRead) {
          interopRead = true;
          auto i = readDir(quint32(e2.OffsetToValue()), nullptr);
          // interop_ is held by value, so the directory read is moved into it.
          if (i) interop_ = std::move(*i);
        } else if (e2.Tag() == kInteropPointer) {
          damaged_ = true;  // a second pointer would be written back stale
        } else if (e2.Tag() == kMakerNote) {
          // The pointer stays valid because sub is not changed again before it is used below.
          noteEntry = &e2;  // the last one stays
        }
      }
    } else if (e.Tag() == kGpsPointer) {
      gpsRead = true;
      auto g = readDir(quint32(e.OffsetToValue()), nullptr);
      if (!g) continue;
      gps_.Clear();
      gps_.Add(std::move(g));
    }
  }

  // The next-directory offset of IFD0 locates IFD1; 0 means there is none.
  std::unique_ptr<CIFD> d1p = ifd1Offset != 0 ? readDir(ifd1Offset, nullptr) : nullptr;
  if (d1p) {
    CIFD& d1 = ifd_.Add(std::move(d1p), QStringLiteral("IFD1"));
    qint64 offset = 0, length = 0;
    bool offsetGiven = false;
    for (const CExifDirEnt& e : d1.Directories()) {
      const qint32 t = e.Tag();
      if (t != kThumbOffset && t != kThumbLength && t != kStripOffsets && t != kStripByteCounts) continue;
      if (e.DataFormat() != CExifDirEnt::SHORT && e.DataFormat() != CExifDirEnt::LONG) continue;
      if (e.NumberOfComponent() != 1) {
        // A thumbnail in several strips cannot be carried whole.
        damaged_ = true;
        continue;
      }
      const QByteArray v = e.GetData();
      // The value bytes are decoded in Intel order whatever the file's byte order is.
      const qint64 number = e.DataFormat() == CExifDirEnt::SHORT ? meta::get16(reinterpret_cast<const uchar*>(v.constData()), meta::kIntel)
                                                                 : meta::get32(reinterpret_cast<const uchar*>(v.constData()), meta::kIntel);
      // The last matching tag wins, and an offset tag and a strip tag both fill the same offset.
      if (t == kThumbLength || t == kStripByteCounts) length = number;
      else {
        offset = number;
        offsetGiven = true;
      }
    }
    // A length without an offset describes no thumbnail.
    if (length != 0 && offsetGiven) {
      // Both the bounds and the budget must allow the copy; otherwise no thumbnail is kept.
      if (!tiff.has(offset, length) || !tiff.take(length)) {
        damaged_ = true;
      } else {
        thumbnail_ = tiff.bytes(offset, length);
        // The position is kept so that the maker-note extension below cannot claim the thumbnail's
        // bytes.
        thumbnailAt_ = offset;
      }
    }
  }

  if (holdsValueOfUnknownSize()) damaged_ = true;
  if (noteEntry) {
    // The note is extended only into bytes no other value or the thumbnail claims, and only then
    // read.
    std::vector<Range> claimed = claimedRanges();
    if (!thumbnail_.isEmpty()) claimed.push_back({thumbnailAt_, thumbnail_.size()});
    extendMakerNote(*noteEntry, tiff, claimed);
    readMakerNote(*noteEntry, tiff, align);
  }
}

void CExifJPEG::aimThumbnailEntries(CIFD& d1, qint64 pos) {
  CExifDirEnt* jpegOffset = nullptr;
  CExifDirEnt* strips = nullptr;
  for (CExifDirEnt& e : d1.Directories()) {
    if (e.Tag() == kThumbOffset) jpegOffset = &e;
    if (e.Tag() == kStripOffsets) strips = &e;
  }
  for (CExifDirEnt* e : {jpegOffset, strips}) {
    if (!e) continue;
    {
      // A SHORT holds at most 65535, so a larger position cannot be written into it.
      if (e->DataFormat() == CExifDirEnt::SHORT && pos > 0xFFFF)
        throw meta::cannotEncode(QStringLiteral("thumbnail offset"));
      QByteArray v(CExifDirEnt::GetDataSize(e->DataFormat()), '\0');
      meta::put32(reinterpret_cast<uchar*>(v.data()), quint32(pos), meta::kIntel);
      // put32 writes the low byte first, so truncating keeps the low half: position 0x1234 gives
      // 34 12 00 00, which becomes 34 12.
      if (e->DataFormat() == CExifDirEnt::SHORT) v.truncate(2);
      QByteArray all = e->GetData();
      // Only the first component is replaced; any further bytes of the value stay as they were.
      all.replace(0, v.size(), v);
      e->setDataBytes(all);
      qint64 unused = 0;
      e->Adjust(unused, alignType_);
    }
  }
}

void CExifJPEG::AdjustOffsets(int k) {
  // Directory lists are 1-based, so k = 0 selects IFD0.
  CIFD& D = ifd_.Item(k + 1);
  // The stored count is refreshed from the live entries, since editing may have added or removed
  // some.
  D.setNumberOfDirectories(D.Directories().Count());
  if (file_ == 0) D.setOffset(8);
  // pos starts after IFD0's table: the 2-byte count, 12 bytes per entry, then the 4-byte next
  // pointer. At offset 8 with 10 entries this gives 8+2+120+4 = 134.
  qint64 pos = qint64(quint32(D.Offset())) + 2 + 12 * qint64(D.NumberOfDirectories()) + 4;
  if (alignType_ == 0) alignType_ = meta::kMarkII;
  if (file_ == 0) {
    // 0xE1FF is stored low byte first, so layOutAnew writes FF E1.
    if (marker_ == 0) marker_ = 0xE1FF;
    // Only an identifier whose first byte is NUL gets the Exif identifier.
    if (identifier_.at(0) == '\0') identifier_.replace(0, 6, kExifId);
  }
  const qint32 mark = alignType_;

  // Values are placed in the same order layOutAnew writes the blocks: IFD0, the sub-directory,
  // GPS, IFD1. Each step moves pos past what it placed.
  const MainPointers pointers = adjustMainEntries(D, pos, mark);
  if (pointers.exif) aimPointer(*pointers.exif, pos);
  if (subIfd_.Count() >= k + 1) layoutExifDirectory(subIfd_.Item(k + 1), pos, mark, true);
  if (!gps_.isEmpty()) {
    if (pointers.gps) aimPointer(*pointers.gps, pos);
    layoutPlainDirectory(gps_.Item(1), pos, mark);
  }
  if (file_ == 0 && ifd_.Count() >= 2) {
    CIFD& D1 = ifd_.Item(2);
    // A thumbnail offset is one LONG (or SHORT), whatever format the file gave it; set
    // before the values are placed, since its size may change. Without a thumbnail
    // carried, the lengths say so.
    for (CExifDirEnt& e : D1.Directories()) {
      if (thumbnail_.isEmpty() && (e.Tag() == kThumbLength || e.Tag() == kStripByteCounts) &&
          (e.DataFormat() == CExifDirEnt::LONG || e.DataFormat() == CExifDirEnt::SHORT) && e.getDataLength() > 0)
        e.setDataBytes(QByteArray(e.getDataLength(), '\0'));
      if ((e.Tag() == kThumbOffset || e.Tag() == kStripOffsets) && e.DataFormat() != CExifDirEnt::LONG &&
          e.DataFormat() != CExifDirEnt::SHORT) {
        e.setDataBytes(QByteArray(4, '\0'));
        e.setDataFormat(CExifDirEnt::LONG);
      }
    }
    // IFD0's next pointer is written from this offset in layOutAnew.
    D1.setOffset(qint32(pos));
    layoutPlainDirectory(D1, pos, mark);
    // By now pos is past IFD1's values, which is exactly where layOutAnew appends the thumbnail.
    aimThumbnailEntries(D1, pos);
  }
  // pos counts from the TIFF start, and the 8 adds the length field and the identifier. For
  // example, pos 500 and a 3000-byte thumbnail give 3508; a 3507 would be padded to 3508, matching
  // the pad byte written in layOutAnew.
  const qint64 size = thumbnail_.size() + pos + 8;
  const qint64 total = size + (size & 1);
  if (total > 0xFFFF) throw meta::cannotEncode(QStringLiteral("Exif segment of %1 bytes").arg(total + 2));
  areaSize_ = qint32(total);
}

void CExifJPEG::refuseDamaged() const {
  if (damaged())
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("The Exif block could not be read whole and is not written back"));
}

QByteArray CExifJPEG::segmentToWrite() {
  // With no IFD0 the result is empty, and WriteEXIF then appends nothing.
  if (ifd_.isEmpty()) return {};
  refuseDamaged();
  const bool asRead = holdsWhatWasRead();
  // An unchanged but costly block is still laid out again, so each value is stored only once.
  return asRead && !costlyToRead() ? original_ : layOut(asRead);
}

// Always lays the block out again, even when it is unchanged.
QByteArray CExifJPEG::segmentBytes() {
  if (ifd_.isEmpty()) return {};
  refuseDamaged();
  return layOut(holdsWhatWasRead());
}

QByteArray CExifJPEG::layOut(bool asRead) {
  // The layout aims pointers, moves offsets and rewrites the maker note for its new place:
  // on a model that holds what was read, that work is no change of it.
  QByteArray out;
  try {
    // The layout changes the model before it can throw, so the reset runs on both paths. A model
    // that held the read still counts as unchanged afterwards.
    out = layOutAnew();
  } catch (...) {
    if (asRead) rememberAsRead();
    throw;
  }
  if (asRead) rememberAsRead();
  return out;
}

QByteArray CExifJPEG::layOutAnew() {
  pruneDanglingPointers();
  AdjustOffsets(0);
  const int align = meta::alignOf(alignType_);

  // Everything but the thumbnail: the offset pass ends at the last value.
  CIFD& d0 = ifd_.Item(1);
  // The total is 10 bytes of marker, length and identifier, plus the 8-byte TIFF header, plus
  // every block, summed exactly as they are written below.
  qint64 B = 10 + 8 + d0.blockSize();
  if (!subIfd_.isEmpty()) {
    B += subIfd_.Item(1).blockSize();
    if (interop_.NumberOfDirectories() != 0) B += interop_.blockSize();
  }
  if (!gps_.isEmpty()) B += gps_.Item(1).blockSize();
  if (ifd_.Count() >= 2) B += ifd_.Item(2).blockSize();

  // The buffer is zero-filled, so any gap the layout leaves is written as zeros.
  QByteArray buf(B, '\0');
  meta::ByteWriter w(buf);
  w.put8(0, quint8(marker_ & 0xFF));
  w.put8(1, quint8((marker_ >> 8) & 0xFF));
  // The segment length field is always big-endian, whatever the TIFF byte order is.
  w.put16(2, quint16(areaSize_), meta::kMotorola);
  w.put(4, identifier_.constData(), 6);
  w.put8(10, quint8(alignType_ & 0xFF));
  w.put8(11, quint8((alignType_ >> 8) & 0xFF));
  w.put16(12, 42, align);
  w.put32(14, quint32(d0.Offset()), align);

  // P is a position in buf; the TIFF data begins at byte 10.
  qint64 P = 10 + qint64(quint32(d0.Offset()));
  d0.WriteDir(w, P, ifd_.Count() >= 2 ? quint32(ifd_.Item(2).Offset()) : 0, align);
  if (!subIfd_.isEmpty()) {
    subIfd_.Item(1).WriteDir(w, P, 0, align);
    if (interop_.NumberOfDirectories() != 0) interop_.WriteDir(w, P, 0, align);
  }
  if (!gps_.isEmpty()) gps_.Item(1).WriteDir(w, P, 0, align);
  if (ifd_.Count() >= 2) ifd_.Item(2).WriteDir(w, P, 0, align);
  // The directory writes must end exactly at the precomputed size; if they do not, the layout is
  // refused.
  if (P != B) throw meta::invalidCall(QStringLiteral("Exif layout does not add up"));

  buf += thumbnail_;
  // The thumbnail follows the directories, and an odd total gets one pad byte.
  if (buf.size() & 1) buf.append('\0');
  return buf;
}

void CExifJPEG::WriteEXIF(const QString& path) {
  const QByteArray seg = segmentToWrite();
  // refuseDamaged throws before anything is appended, so a damaged block leaves the file
  // untouched.
  if (!seg.isEmpty()) meta::files::append(path, seg);
}
