/*
 * Edits the EXIF model through a selector number and works out where each part of it goes for a
 * write. Before a write, pruneDanglingPointers drops pointers to directories that will not be
 * written. The offset pass then carries one running position pos through every directory:
 * adjustMainEntries sets aside the Exif and GPS pointers, layoutExifDirectory places the maker
 * note and then Interop, and aimPointer gives each pointer the place of its directory once that
 * place is known. claimedRanges and extendMakerNote let a maker note take the unclaimed bytes
 * after it, and addModelTo hashes what a write would encode.
 */
#include "metadata/CExif.h"

#include <algorithm>

CIFD* CExif::select(qint32 IFDNumber) {
  // The directory list is 1-based, so selector n gives item n + 1: selector 0 is IFD0, item 1, and
  // a selector of Count() or above gives null.
  if (IFDNumber >= 0) return IFDNumber < ifd_.Count() ? &ifd_.Item(IFDNumber + 1) : nullptr;
  switch (IFDNumber) {
    case -1: return subIfd_.isEmpty() ? nullptr : &subIfd_.Item(1);
    case -2: return gps_.isEmpty() ? nullptr : &gps_.Item(1);
    // Interop is one directory held by value, so -3 gives a directory even when it has no entries.
    case -3: return &interop_;
    default: return nullptr;
  }
}

void CExif::AddModifyTag(qint32 IFDNumber, qint32 Tag, qint32 Format, const TagValue& Data,
                         qint32 cbData, qint32 AlignType) {
  CIFD* d = select(IFDNumber);
  if (!d) throw meta::invalidCall(QStringLiteral("No such directory: %1").arg(IFDNumber));
  // A value that ifdedit::isEmptyValue calls empty removes the tag instead of being stored.
  if (ifdedit::isEmptyValue(Data)) {
    RemoveTag(IFDNumber, Tag);
    return;
  }
  // Checked before the change, so only a newly appended entry is moved; a modified entry keeps its
  // place.
  const bool existed = d->find(Tag) != nullptr;
  d->AddModifyTag(Tag, Format, Data, cbData, AlignType);
  if (!existed && keepsTagOrder()) moveIntoTagOrder(*d, d->find(Tag));
}

void CExif::moveIntoTagOrder(CIFD& d, const CExifDirEnt* entry) {
  auto& list = d.Directories();
  const int at = list.IndexOf(entry);
  if (at == 0) return;
  auto item = list.Take(at);
  int to = 1;
  while (to <= list.Count() && quint16(list.Item(to).Tag()) <= quint16(item->Tag())) ++to;
  list.Insert(to, std::move(item));
}

void CExif::RemoveTag(qint32 IFDNumber, qint32 Tag) {
  if (CIFD* d = select(IFDNumber)) d->RemoveTag(Tag);
}

void CExif::AddModifyMicrosoftTag(qint32 MTag, const QString& Value) {
  if (MTag < 40091 || MTag > 40095)
    throw meta::invalidCall(QStringLiteral("Not a Windows XP text tag: %1").arg(MTag));
  QByteArray bytes;
  bytes.reserve((Value.size() + 1) * 2);
  // Each UTF-16 code unit goes low byte first, then two zero bytes end the text: "AB" becomes 41
  // 00 42 00 00 00, six BYTE components.
  for (QChar c : Value) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  bytes.append('\0');
  bytes.append('\0');
  AddModifyTag(0, MTag, CExifDirEnt::BYTE, bytes, qint32(bytes.size()), 1);
}

qint32 CExif::manufacturerOf(const QByteArray& makeText) {
  const QByteArray t = makeText.toLower();
  struct Rule {
    const char* a;
    const char* b;
    qint32 id;
  };
  // Rules are tried in order, and the first whose text a, or text b, occurs anywhere in the
  // lower-cased Make text wins; "NIKON CORPORATION" gives 1, and text that matches no rule gives
  // 15.
  static const Rule rules[] = {
      {"canon", nullptr, 4},      {"casio", nullptr, 2},   {"fuji", nullptr, 3},
      {"nikon", nullptr, 1},      {"olympus", nullptr, 0}, {"sanyo", nullptr, 6},
      {"sony", nullptr, 8},       {"agfa", nullptr, 9},    {"epson", nullptr, 10},
      {"contax", "kyocera", 11},  {"panasonic", nullptr, 12}, {"asahi", "pentax", 13},
      {"ricoh", nullptr, 14},     {"foveon", "sigma", 5},  {"konica", "minolta", 7},
  };
  for (const Rule& r : rules) {
    if (t.contains(r.a) || (r.b && t.contains(r.b))) return r.id;
  }
  return 15;
}

qint32 CExif::GetManufacturer() const {
  if (ifd_.isEmpty()) return 15;
  const CExifDirEnt* make = ifd_.Item(1).find(kMake);
  // Without a Make entry the maker is unknown (not Olympus, whose id is 0).
  if (!make) return 15;
  return manufacturerOf(make->GetData());
}

bool CExif::damaged() const {
  // One damaged part anywhere, including a single directory of any list, marks the whole model.
  if (damaged_ || interop_.damaged()) return true;
  for (const auto* list : {&ifd_, &gps_, &subIfd_})
    for (const CIFD& d : *list)
      if (d.damaged()) return true;
  return false;
}

bool CExif::holdsValueOfUnknownSize() const {
  // Entries of a sized format, or with no components, are skipped; any other entry counts unless
  // its tag is a pointer the layout re-aims, exempt only where it belongs: Exif and GPS in IFD0,
  // Interop in the Exif directory.
  auto unknown = [](const CIFD& d, std::initializer_list<qint32> aimed) {
    for (const CExifDirEnt& e : d.Directories()) {
      if (CExifDirEnt::GetDataSize(e.DataFormat()) != 0 || e.NumberOfComponent() == 0) continue;
      if (std::find(aimed.begin(), aimed.end(), e.Tag()) == aimed.end()) return true;
    }
    return false;
  };
  for (int i = 1; i <= ifd_.Count(); ++i)
    if (unknown(ifd_.Item(i), i == 1 ? std::initializer_list<qint32>{kExifPointer, kGpsPointer}
                                      : std::initializer_list<qint32>{}))
      return true;
  for (const CIFD& d : subIfd_)
    if (unknown(d, {kInteropPointer})) return true;
  for (const CIFD& d : gps_)
    if (unknown(d, {})) return true;
  return unknown(interop_, {});
}

void CExif::readMakerNote(CExifDirEnt& entry, const meta::ByteView& tiff, int align) {
  auto note = std::make_unique<CMakerNote>();
  note->setManufacture(GetManufacturer());
  // A note is a byte run; one declared with wider components is carried as it stands.
  if (CExifDirEnt::GetDataSize(entry.DataFormat()) == 1) {
    const QByteArray bytes = entry.GetData();
    // The value field is taken unsigned, so an offset above 2^31 stays positive.
    const qint64 at = quint32(entry.OffsetToValue());
    note->ReadIFD(meta::ByteView(bytes, tiff.budget), at, at + bytes.size(), align, tiff);
  }
  makerNote_ = std::move(note);
  // The entry is remembered so placeMakerNote lays the note out only at this entry.
  makerNoteEntry_ = &entry;
}

void CExif::pruneDanglingPointers() {
  CIFD& d0 = ifd_.Item(1);
  if (subIfd_.isEmpty()) ifdedit::removeTag(d0.Directories(), kExifPointer);
  if (gps_.isEmpty()) ifdedit::removeTag(d0.Directories(), kGpsPointer);
  // The Interop pointer lives in the first Exif directory, so it is dropped there when Interop has
  // no entries.
  if (!subIfd_.isEmpty() && interop_.Directories().isEmpty())
    ifdedit::removeTag(subIfd_.Item(1).Directories(), kInteropPointer);
}

CExif::MainPointers CExif::adjustMainEntries(CIFD& d, qint64& pos, qint32 mark) {
  MainPointers p;
  for (CExifDirEnt& e : d.Directories()) {
    if (e.Tag() == kExifPointer) {
      // Only the first Exif and the first GPS pointer come back for aiming; entries with those
      // tags are never adjusted here.
      if (!p.exif) p.exif = &e;
    } else if (e.Tag() == kGpsPointer) {
      if (!p.gps) p.gps = &e;
    } else {
      e.Adjust(pos, mark);
    }
  }
  return p;
}

void CExif::aimPointer(CExifDirEnt& pointer, qint64 pos) {
  // The pointer is a 32-bit field, so a place beyond 4 GiB cannot be written.
  if (pos > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("directory offset"));
  pointer.EraseData();
  if (pointer.DataFormat() != CExifDirEnt::LONG && pointer.DataFormat() != 13) pointer.setDataFormat(CExifDirEnt::LONG);
  pointer.setNumberOfComponent(1);
  pointer.setOffsetToValue(qint32(quint32(pos)));
}

void CExif::layoutExifDirectory(CIFD& exif, qint64& pos, qint32 mark, bool notes) {
  exif.setNumberOfDirectories(exif.Directories().Count());
  // A directory takes 2 count bytes, 12 per entry and 4 for the next-directory offset: with 10
  // entries pos moves by 126 before any value is placed.
  pos += 2 + 12 * qint64(exif.NumberOfDirectories()) + 4;
  CExifDirEnt* interopPointer = nullptr;
  for (CExifDirEnt& e : exif.Directories()) {
    if (e.Tag() == kInteropPointer) {
      if (!interopPointer) interopPointer = &e;
    } else if (e.Tag() == kMakerNote && notes) {
      placeMakerNote(e, pos, mark);
    } else {
      e.Adjust(pos, mark);
    }
  }
  interop_.setNumberOfDirectories(interop_.Directories().Count());
  // Interop starts where the Exif values end, so its pointer can be aimed only after the loop has
  // moved pos past them.
  if (interopPointer) aimPointer(*interopPointer, pos);
  if (interop_.NumberOfDirectories() != 0) layoutPlainDirectory(interop_, pos, mark);
}

void CExif::layoutPlainDirectory(CIFD& d, qint64& pos, qint32 mark) {
  d.setNumberOfDirectories(d.Directories().Count());
  pos += 2 + 12 * qint64(d.NumberOfDirectories()) + 4;
  for (CExifDirEnt& e : d.Directories()) e.Adjust(pos, mark);
}

void CExif::placeMakerNote(CExifDirEnt& entry, qint64& pos, qint32 mark) {
  // Only the note read from this very entry, with a value too long for the 4-byte field, gets its
  // own layout; anything else is an ordinary value.
  if (!makerNote_ || makerNoteEntry_ != &entry || entry.declaredSize() <= 4) {
    entry.Adjust(pos, mark);
    return;
  }
  entry.setRoomBefore(0);
  if (makerNote_->keepsItsPlace()) {
    // Its offsets hold only where it was: it stays there, after zero bytes where needed.
    const qint64 at = makerNote_->placeRead();
    // Example: a note read at 2000 with pos at 1800 gets 200 zero bytes before it and pos becomes
    // 2000; with pos at 2100 it cannot move back, so the write fails.
    if (pos > at)
      throw meta::invalidCall(QStringLiteral("The maker note must stay at offset %1, where its offsets hold, "
                                             "and the new layout reaches %2 before it").arg(at).arg(pos));
    entry.setRoomBefore(at - pos);
    pos = at;
  }
  if (pos > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("maker note offset"));
  entry.setOffsetToValue(qint32(quint32(pos)));
  makerNote_->AdjustMakerNote(pos, entry, meta::alignOf(mark));
  // Moves past the note and rounds to even, as Adjust does for any out-of-line value.
  pos += entry.getDataLength();
  if (pos & 1) ++pos;
}

std::vector<CExif::Range> CExif::claimedRanges() const {
  // The 8 bytes of the TIFF header are always claimed.
  std::vector<Range> out{{0, 8}};
  auto claim = [&](const CIFD& d) {
    // A directory claims its count, its 12-byte entries and its next-directory offset, from its
    // own offset taken unsigned.
    out.push_back({qint64(quint32(d.Offset())), 2 + 12 * qint64(d.NumberOfDirectories()) + 4});
    for (const CExifDirEnt& e : d.Directories())
      if (e.declaredSize() > 4) out.push_back({qint64(quint32(e.OffsetToValue())), e.getDataLength()});
  };
  for (const auto* list : {&ifd_, &subIfd_, &gps_})
    for (const CIFD& d : *list) claim(d);
  // An empty Interop is not claimed, since the layout writes it only when it has entries.
  if (!interop_.Directories().isEmpty()) claim(interop_);
  return out;
}

void CExif::extendMakerNote(CExifDirEnt& entry, const meta::ByteView& tiff, const std::vector<Range>& claimed) {
  if (CExifDirEnt::GetDataSize(entry.DataFormat()) != 1 || entry.declaredSize() <= 4) return;
  const qint64 start = quint32(entry.OffsetToValue());
  const qint64 end = start + entry.getDataLength();
  qint64 gapEnd = tiff.size;
  for (const Range& r : claimed) {
    if (r.start == start && r.length == entry.getDataLength()) continue;  // the note itself
    const qint64 rEnd = r.start + r.length;
    // gapEnd ends up at the nearest claimed start at or after the note's end, or at the end of the
    // view when none follows.
    if (r.start >= end) gapEnd = std::min(gapEnd, r.start);
    else if (rEnd > end) gapEnd = end;  // something overlaps the note's tail: leave it
  }
  // Example: a note at 1000 of 300 bytes, the next claimed range at 1400 and a view covering it:
  // 100 more bytes are taken, making a note of 400 bytes with count 400.
  if (gapEnd <= end || !tiff.has(start, gapEnd - start)) return;
  // The pad byte that follows a value of odd length is no part of it.
  if ((end & 1) && gapEnd == end + 1) return;
  // The extra bytes count against the read's budget; when the budget is spent the note stays as it
  // was.
  if (!tiff.take(gapEnd - end)) return;
  entry.setDataBytes(tiff.bytes(start, gapEnd - start));
  entry.setNumberOfComponent(qint32(gapEnd - start));
}

namespace {

void addNumber(QCryptographicHash& hash, qint64 v) {
  uchar b[8];
  // Eight bytes, lowest first, so a number hashes the same on any host.
  for (int i = 0; i < 8; ++i) b[i] = uchar(quint64(v) >> (8 * i));
  hash.addData(QByteArrayView(b, 8));
}

void addEntries(QCryptographicHash& hash, const meta::OrderedList<CExifDirEnt>& entries) {
  // Counts and lengths go in before the items, so models whose entries split differently among
  // directories hash differently.
  addNumber(hash, entries.Count());
  for (const CExifDirEnt& e : entries) {
    addNumber(hash, e.Tag());
    addNumber(hash, e.DataFormat());
    addNumber(hash, e.NumberOfComponent());
    addNumber(hash, e.keepsFileByteOrder());
    // The value field of a format without a size is written as it stands.
    addNumber(hash, CExifDirEnt::GetDataSize(e.DataFormat()) == 0 ? e.OffsetToValue() : 0);
    const QByteArray data = e.GetData();
    addNumber(hash, data.size());
    hash.addData(data);
  }
}

}  // namespace

void CExif::addModelTo(QCryptographicHash& hash) const {
  addNumber(hash, file_);
  addNumber(hash, alignType_);
  for (const auto* list : {&ifd_, &subIfd_, &gps_}) {
    addNumber(hash, list->Count());
    for (const CIFD& d : *list) addEntries(hash, d.Directories());
  }
  addEntries(hash, interop_.Directories());
  // A presence flag, so a model without a note differs from one whose note has no entries.
  addNumber(hash, makerNote_ != nullptr);
  if (makerNote_) {
    addNumber(hash, makerNote_->Manufacture());
    addNumber(hash, makerNote_->MakerNoteTagVersion());
    addNumber(hash, makerNote_->Offset());
    addEntries(hash, makerNote_->Directories());
  }
}
