#include "metadata/CMakerNote.h"

#include <algorithm>
#include <cstring>

namespace {

// The note's first bytes (at most `window`) begin with `prefix`.
bool beginsWith(const meta::ByteView& note, int window, const QByteArray& prefix, bool anyCase) {
  const qint64 n = std::min<qint64>(window, note.size);
  if (prefix.size() > n) return false;
  QByteArray head = note.bytes(0, prefix.size());
  if (anyCase) return head.toLower() == prefix.toLower();
  return head == prefix;
}

}  // namespace

CMakerNote::Layout CMakerNote::layoutFor(const meta::ByteView& note) const {
  Layout L;
  auto tiffNote = [&](qint32 header, bool next = true) {
    L.read = true;
    L.header = header;
    L.origin = Origin::Tiff;
    L.nextField = next;
    L.relaid = true;
  };
  switch (manufacture_) {
    case Canon:
      tiffNote(0);
      break;
    case Casio:
      if (beginsWith(note, 6, "QVC", false)) {
        tiffNote(6);
        L.version = 2;
      } else {
        tiffNote(0);
      }
      L.order = meta::kMotorola;
      break;
    case Fuji:
      L.read = true;
      L.header = 12;
      L.order = meta::kIntel;
      L.origin = Origin::Note;
      break;
    case Nikon:
      if (beginsWith(note, 16, QByteArray("Nikon\0\1\0", 8), false)) {
        tiffNote(8);
      } else if (beginsWith(note, 16, QByteArray("Nikon\0\2", 7), false)) {
        // The note holds a TIFF header of its own at 10: its offsets count from there.
        L.read = true;
        L.version = 2;
        L.header = 18;
        L.order = note.has(10, 1) && note.u8(10) == 'I' ? meta::kIntel : meta::kMotorola;
        L.origin = Origin::Note;
        L.noteBase = 10;
      } else {
        tiffNote(0);
        L.version = 2;
      }
      break;
    case Olympus:
    case Sanyo:
    case Agfa:
    case Epson:
      tiffNote(8);
      break;
    case Sigma:
      tiffNote(10);  // "SIGMA\0\0\0" or "FOVEON\0\0" and a 2-byte version
      break;
    case Minolta:
      if (beginsWith(note, 16, "MLY", false) || beginsWith(note, 16, "KC", false) ||
          beginsWith(note, 16, "+M+M+M+M", false) || beginsWith(note, 16, "MINOL", false))
        break;
      tiffNote(0);
      break;
    case Sony:
      tiffNote(12, false);
      break;
    case Kyocera:
      L.read = true;
      L.header = 22;
      L.origin = Origin::Entry;
      L.nextField = false;
      break;
    case Panasonic:
      if (beginsWith(note, 18, "Panasonic", true)) tiffNote(12, false);
      break;
    case Pentax:
      if (beginsWith(note, 6, "AOC", false)) {
        // Offsets from the TIFF header, like Canon's.
        tiffNote(6, false);
        L.version = 2;
      } else {
        L.read = true;
        L.origin = Origin::Entry;
        L.nextField = false;
      }
      break;
    case Ricoh:
      if (beginsWith(note, 10, "RICOH", true)) {
        tiffNote(8);
        L.order = meta::kMotorola;
      }
      break;
    default:
      break;
  }
  return L;
}

CMakerNote::PreviewTags CMakerNote::previewTags() const {
  // PreviewLength and PreviewOffset of Pentax, PreviewImageLength and PreviewImageStart of
  // Casio type 2.
  if ((manufacture_ == Pentax || manufacture_ == Casio) && version_ == 2) return {0x0004, 0x0003};
  // PreviewImageStart and PreviewImageLength of the makers that share the Olympus layout.
  if (manufacture_ == Olympus || manufacture_ == Minolta || manufacture_ == Agfa || manufacture_ == Epson)
    return {0x0088, 0x0089};
  return {};
}

namespace {
// Canon notes end with a TIFF mark and the note's own offset from the TIFF header.
bool canonFooter(const QByteArray& note, int* order) {
  if (note.size() < 8) return false;
  const QByteArray mark = note.right(8).left(4);
  if (mark != QByteArray("II*\0", 4) && mark != QByteArray("MM\0*", 4)) return false;
  *order = mark[0] == 'I' ? meta::kIntel : meta::kMotorola;
  return true;
}

// A LONG of one component, as the preview start and length are.
bool longValue(const CExifDirEnt* e, quint32& v) {
  if (!e || e->DataFormat() != CExifDirEnt::LONG || e->NumberOfComponent() != 1 || e->getDataLength() != 4)
    return false;
  v = meta::get32(e->dataPtr(0), meta::kIntel);
  return true;
}

CExifDirEnt* findTag(const meta::OrderedList<CExifDirEnt>& entries, qint32 tag) {
  for (CExifDirEnt& e : entries)
    if (e.Tag() == tag) return &e;
  return nullptr;
}
}  // namespace

qint32 CMakerNote::ReadIFD(const meta::ByteView& note, qint64 Offset, qint64 MakerLength, int Align,
                           const meta::ByteView& block) {
  layout_ = layoutFor(note);
  readOffset_ = Offset;
  if (manufacture_ == Minolta) version_ = 1;
  if (!layout_.read) return 0;
  version_ = layout_.version;
  offset_ = layout_.header;
  int order = layout_.order >= 0 ? layout_.order : Align;
  const qint64 h = layout_.header;
  if (!note.has(h, 2)) return 0;
  quint16 count = note.u16(h, order);
  if (count > 1000) {
    order = order == meta::kIntel ? meta::kMotorola : meta::kIntel;
    count = note.u16(h, order);
    if (count > 1000) return 0;
  }
  order_ = order;
  number_ = count;
  qint64 running = h + 2 + 12 * qint64(count) + (layout_.nextField ? 4 : 0);

  auto opaque = [&] {
    entries_.Clear();
    placed_.clear();
    carried_.clear();
    preview_ = Preview();
    nikonPreview_ = NotePreview();
    number_ = 0;
    layout_.relaid = false;
    return 0;
  };
  if (!note.has(h + 2, 12 * qint64(count))) return opaque();
  // Bytes of the TIFF data that lie outside the note are copied and carried with it (the
  // caller has charged them to the read's budget).
  auto carry = [&](qint64 t, qint64 length) {
    carried_.push_back(block.bytes(t, length));
    Place p;
    p.block = int(carried_.size()) - 1;
    return p;
  };
  auto insideNote = [&](qint64 t, qint64 length) { return t >= Offset && length <= MakerLength - t; };
  for (qint64 i = 0; i < count; ++i) {
    const qint64 p = h + 2 + 12 * i;
    // Past the read's budget the note stays opaque (and the read counts as damaged).
    if (!note.take(meta::ReadBudget::kItemCost)) return opaque();
    auto e = std::make_unique<CExifDirEnt>();
    e->GetExifDirectoryInfos(note, p, order);
    if (e->DataFormat() < 1 || e->DataFormat() > 12) return opaque();
    const qint64 size = e->declaredSize();
    Place at;
    qint64 base = 0;
    bool outside = false;
    switch (layout_.origin) {
      case Origin::Note: base = layout_.noteBase; break;
      case Origin::Entry: base = p; break;
      case Origin::Tiff: {
        const qint64 t = quint32(e->OffsetToValue());
        if (size <= 4 || insideNote(t, size)) {
          base = -Offset;
        } else if (block.has(t, size)) {
          // Stored elsewhere in the TIFF data, where its offset says.
          outside = true;
        } else if (t > MakerLength) {
          e->setOffsetToValue(qint32(running));
          base = 0;
        } else {
          return opaque();
        }
        break;
      }
    }
    if (outside) {
      const qint64 t = quint32(e->OffsetToValue());
      // The value, and its bytes carried with the note.
      if (!e->GetExifDirectoryData(block, 0, order) || !block.take(size)) return opaque();
      at = carry(t, size);
    } else {
      if (size > 4) at.notePos = base + qint64(quint32(e->OffsetToValue()));
      if (!e->GetExifDirectoryDataRel(note, 0, base, p, order)) return opaque();
    }
    if (layout_.origin == Origin::Tiff && size > 4) running += e->getDataLength();
    placed_.push_back({e.get(), size > 4, at, e->GetData()});
    entries_.Add(std::move(e));
  }
  if (manufacture_ == Nikon && layout_.origin == Origin::Note) carryNikonPreview(note, Offset, block);
  if (!layout_.relaid) return 0;

  // Values are written back where they stand, after the directory: a value over the
  // note's own directory would bring its old offsets back. (Values that share bytes, as
  // some Canon cameras write them, are written back with the same bytes.)
  const qint64 dirEnd = h + 2 + 12 * qint64(count);
  for (const Placed& pl : placed_)
    if (pl.outOfLine && pl.at.block < 0 && pl.at.notePos < dirEnd && pl.at.notePos + pl.value.size() > h)
      return opaque();

  // A preview named by its offset from the TIFF header moves with its bytes.
  quint32 start = 0, length = 0;
  const PreviewTags tags = previewTags();
  if (tags.start != 0 && longValue(findTag(entries_, tags.start), start) &&
      longValue(findTag(entries_, tags.length), length) && length > 0) {
    const qint64 t = start;
    for (size_t i = 0; i < placed_.size() && !preview_.found; ++i) {
      const Placed& pl = placed_[i];
      if (pl.at.block < 0) continue;
      const qint64 v = quint32(pl.entry->OffsetToValue());
      if (t >= v && t + length <= v + pl.value.size()) {
        preview_.at = pl.at;
        preview_.at.delta = t - v;
        preview_.found = true;
      }
    }
    if (!preview_.found && insideNote(t, length)) {
      preview_.at.notePos = t - Offset;
      preview_.found = true;
    } else if (!preview_.found && block.has(t, length) && block.take(length)) {
      preview_.at = carry(t, length);
      preview_.found = true;
    }
    preview_.length = length;
  }
  return 0;
}

void CMakerNote::carryNikonPreview(const meta::ByteView& note, qint64 Offset, const meta::ByteView& block) {
  quint32 dir = 0;
  if (!longValue(findTag(entries_, 0x0011), dir)) return;
  const qint64 base = layout_.noteBase;
  const qint64 d = base + dir;
  if (!note.has(d, 2)) return;
  const qint64 n = note.u16(d, order_);
  if (!note.has(d + 2, 12 * n)) return;
  qint64 startField = -1;
  quint32 start = 0, length = 0;
  for (qint64 i = 0; i < n; ++i) {
    const qint64 p = d + 2 + 12 * i;
    const quint16 tag = note.u16(p, order_);
    if ((tag != 0x0201 && tag != 0x0202) || note.u16(p + 2, order_) != CExifDirEnt::LONG || note.u32(p + 4, order_) != 1)
      continue;
    if (tag == 0x0201) {
      startField = p + 8;
      start = note.u32(p + 8, order_);
    } else {
      length = note.u32(p + 8, order_);
    }
  }
  // A preview inside the note moves with it.
  const qint64 at = base + start;
  if (startField < 0 || length == 0 || at + length <= note.size) return;
  if (!block.has(Offset + at, length) || !block.take(length)) return;
  nikonPreview_ = {block.bytes(Offset + at, length), startField};
}

void CMakerNote::appendNikonPreview(CExifDirEnt& MakerNoteTag) {
  QByteArray note = MakerNoteTag.GetData();
  const qint64 base = layout_.noteBase;
  if (nikonPreview_.startField + 4 <= note.size()) {
    qint64 at = note.size();
    if (at & 1) ++at;
    note.resize(at, '\0');
    note += nikonPreview_.bytes;
    meta::put32(reinterpret_cast<uchar*>(note.data()) + nikonPreview_.startField, quint32(at - base), order_);
    MakerNoteTag.setDataBytes(note);
    MakerNoteTag.setNumberOfComponent(CExifDirEnt::CalcNumberOfComponent(MakerNoteTag.DataFormat(), note));
  }
  // From now on the preview lies in the note.
  nikonPreview_ = NotePreview();
}

bool CMakerNote::relayInPlace() const {
  if (placed_.size() != size_t(entries_.Count())) return false;
  for (int i = 1; i <= entries_.Count(); ++i) {
    const CExifDirEnt& e = entries_.Item(i);
    const Placed& p = placed_[size_t(i - 1)];
    if (p.entry != &e) return false;
    if (p.outOfLine != (e.declaredSize() > 4)) return false;
    // A value changed in place could spoil the bytes another value shares with it.
    if (p.outOfLine && (e.GetData() != p.value || e.declaredSize() != p.value.size())) return false;
  }
  return true;
}

void CMakerNote::AdjustMakerNote(qint64 TagOffset, CExifDirEnt& MakerNoteTag, int Align) {
  Q_UNUSED(Align);  // the note keeps the byte order it was read in
  if (!nikonPreview_.bytes.isEmpty()) appendNikonPreview(MakerNoteTag);
  if (!layout_.relaid || entries_.isEmpty()) return;
  try {
    QByteArray note = MakerNoteTag.GetData();
    const qint64 h = layout_.header;
    const qint64 n = entries_.Count();
    const int order = order_;
    const qint32 mark = meta::markOf(order);
    auto offsetOf = [&](qint64 notePos) {
      const qint64 at = TagOffset + notePos;
      if (at < 0 || at > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("maker note value offset"));
      return at;
    };
    // The preview start tag aimed at notePos.
    CExifDirEnt* previewStart = preview_.found ? findTag(entries_, previewTags().start) : nullptr;
    quint32 unused32 = 0;
    if (previewStart && !longValue(previewStart, unused32)) previewStart = nullptr;
    auto aimPreview = [&](qint64 notePos) {
      if (!previewStart) return;
      uchar v[4];
      meta::put32(v, quint32(offsetOf(notePos)), meta::kIntel);
      previewStart->setDataBytes(QByteArray(reinterpret_cast<const char*>(v), 4));
      qint64 unused = 0;
      previewStart->Adjust(unused, mark);
    };
    number_ = qint32(n);
    std::vector<qint64> newPos(placed_.size(), -1);
    qint64 previewPos = -1;
    if (relayInPlace()) {
      // Every value stays where it is in the note, and what was carried from outside it
      // follows its bytes; only offsets from the TIFF header move.
      std::vector<qint64> blockAt;
      qint64 end = note.size();
      // A Canon footer stays last.
      int footerOrder = 0;
      const QByteArray footer =
          manufacture_ == Canon && !carried_.empty() && canonFooter(note, &footerOrder) ? note.right(8) : QByteArray();
      end -= footer.size();
      for (const QByteArray& b : carried_) {
        if (end & 1) ++end;
        blockAt.push_back(end);
        end += b.size();
      }
      auto posOf = [&](const Place& p) { return p.block >= 0 ? blockAt[size_t(p.block)] + p.delta : p.notePos; };
      if (preview_.found) {
        previewPos = posOf(preview_.at);
        aimPreview(previewPos);
      }
      for (size_t i = 0; i < placed_.size(); ++i) {
        CExifDirEnt& e = entries_.Item(int(i) + 1);
        if (!placed_[i].outOfLine) {
          qint64 unused = 0;
          e.Adjust(unused, mark);
        } else {
          newPos[i] = posOf(placed_[i].at);
          e.setOffsetToValue(qint32(quint32(offsetOf(newPos[i]))));
        }
      }
      note.resize(end + footer.size(), '\0');
      meta::ByteWriter w(note);
      for (size_t b = 0; b < carried_.size(); ++b) w.put(blockAt[b], carried_[b].constData(), carried_[b].size());
      w.put(end, footer.constData(), footer.size());
      w.put16(h, quint16(n), order);
      for (qint64 i = 0; i < n; ++i) entries_.Item(int(i) + 1).WriteDir(w, h + 2 + 12 * i, order);
      for (size_t i = 0; i < placed_.size(); ++i) {
        if (!placed_[i].outOfLine) continue;
        qint64 at = newPos[i];
        entries_.Item(int(i) + 1).WriteDirData(w, at, order);
      }
    } else {
      // Entries changed since reading: a new layout, values in entry order, then the
      // preview's bytes.
      QByteArray preview;
      if (preview_.found) {
        const Place& p = preview_.at;
        preview = p.block >= 0 ? carried_[size_t(p.block)].mid(p.delta, preview_.length)
                               : note.mid(p.notePos, preview_.length);
        if (preview.size() != preview_.length) previewStart = nullptr;
      }
      qint64 running = TagOffset + h + 2 + 12 * n + (layout_.nextField ? 4 : 0);
      for (CExifDirEnt& e : entries_) e.Adjust(running, mark);
      qint64 length = running - TagOffset;
      if (previewStart) {
        previewPos = length;
        aimPreview(previewPos);
        length += preview.size();
      }
      if (length > note.size()) note.resize(length, '\0');  // never shortened
      meta::ByteWriter w(note);
      w.put16(h, quint16(n), order);
      for (qint64 i = 0; i < n; ++i) entries_.Item(int(i) + 1).WriteDir(w, h + 2 + 12 * i, order);
      if (layout_.nextField) w.put32(h + 2 + 12 * n, 0, order);
      if (previewStart) w.put(previewPos, preview.constData(), preview.size());
      placed_.clear();
      newPos.clear();
      for (CExifDirEnt& e : entries_) {
        const bool out = e.declaredSize() > 4;
        qint64 at = out ? qint64(quint32(e.OffsetToValue())) - TagOffset : -1;
        newPos.push_back(at);
        if (out) e.WriteDirData(w, at, order);
        placed_.push_back({&e, out, Place(), e.GetData()});
      }
    }
    // The Canon footer's offset moves with the note.
    int footerOrder = 0;
    if (manufacture_ == Canon && canonFooter(note, &footerOrder)) {
      auto* tail = reinterpret_cast<uchar*>(note.data()) + note.size() - 4;
      if (meta::get32(tail, footerOrder) == quint32(readOffset_) && TagOffset <= 0xFFFFFFFFLL)
        meta::put32(tail, quint32(TagOffset), footerOrder);
    }
    readOffset_ = TagOffset;
    MakerNoteTag.setDataBytes(note);
    MakerNoteTag.setNumberOfComponent(CExifDirEnt::CalcNumberOfComponent(MakerNoteTag.DataFormat(), note));
    // Everything now lies in the note, where it was written.
    for (size_t i = 0; i < placed_.size(); ++i) {
      placed_[i].at = Place();
      placed_[i].at.notePos = newPos[i];
    }
    carried_.clear();
    preview_.found = previewPos >= 0;
    preview_.at = Place();
    preview_.at.notePos = previewPos;
  } catch (const AppError&) {
    // The note keeps its bytes.
  }
}
