#include "metadata/CMakerNote.h"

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

qint32 CMakerNote::ReadIFD(const meta::ByteView& note, qint64 Offset, qint64 MakerLength, int Align) {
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
    number_ = 0;
    layout_.relaid = false;
    return 0;
  };
  if (!note.has(h + 2, 12 * qint64(count))) return opaque();
  for (qint64 i = 0; i < count; ++i) {
    const qint64 p = h + 2 + 12 * i;
    auto e = std::make_unique<CExifDirEnt>();
    e->GetExifDirectoryInfos(note, p, order);
    if (e->DataFormat() < 1 || e->DataFormat() > 12) return opaque();
    const qint64 size = e->declaredSize();
    qint64 base = 0;
    switch (layout_.origin) {
      case Origin::Note: base = layout_.noteBase; break;
      case Origin::Entry: base = p; break;
      case Origin::Tiff:
        if (size <= 4 || qint64(quint32(e->OffsetToValue())) <= MakerLength) {
          base = -Offset;
        } else {
          e->setOffsetToValue(qint32(running));
          base = 0;
        }
        break;
    }
    const qint64 notePos = size > 4 ? base + qint64(quint32(e->OffsetToValue())) : -1;
    if (!e->GetExifDirectoryDataRel(note, 0, base, p, order)) return opaque();
    if (layout_.origin == Origin::Tiff && size > 4) running += e->getDataLength();
    placed_.push_back({e.get(), notePos, e->getDataLength()});
    entries_.Add(std::move(e));
  }
  return 0;
}

bool CMakerNote::relayInPlace() const {
  if (placed_.size() != size_t(entries_.Count())) return false;
  for (int i = 1; i <= entries_.Count(); ++i) {
    const CExifDirEnt& e = entries_.Item(i);
    const Placed& p = placed_[size_t(i - 1)];
    if (p.entry != &e) return false;
    if ((p.notePos < 0) != (e.declaredSize() <= 4)) return false;
    if (p.notePos >= 0 && (e.getDataLength() != p.length || e.declaredSize() != p.length)) return false;
  }
  return true;
}

void CMakerNote::AdjustMakerNote(qint64 TagOffset, CExifDirEnt& MakerNoteTag, int Align) {
  Q_UNUSED(Align);  // the note keeps the byte order it was read in
  if (!layout_.relaid || entries_.isEmpty()) return;
  try {
    QByteArray note = MakerNoteTag.GetData();
    const qint64 h = layout_.header;
    const qint64 n = entries_.Count();
    const int order = order_;
    const qint32 mark = meta::markOf(order);
    number_ = qint32(n);
    if (relayInPlace()) {
      // Every value stays where it is in the note; only offsets from the TIFF header move.
      for (size_t i = 0; i < placed_.size(); ++i) {
        CExifDirEnt& e = entries_.Item(int(i) + 1);
        if (placed_[i].notePos < 0) {
          qint64 unused = 0;
          e.Adjust(unused, mark);
        } else {
          const qint64 at = TagOffset + placed_[i].notePos;
          if (at > 0xFFFFFFFFLL) return;
          e.setOffsetToValue(qint32(quint32(at)));
        }
      }
      meta::ByteWriter w(note);
      w.put16(h, quint16(n), order);
      for (qint64 i = 0; i < n; ++i) entries_.Item(int(i) + 1).WriteDir(w, h + 2 + 12 * i, order);
      for (size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].notePos < 0) continue;
        qint64 at = placed_[i].notePos;
        entries_.Item(int(i) + 1).WriteDirData(w, at, order);
      }
    } else {
      // Entries changed since reading: a new layout, values in entry order.
      qint64 running = TagOffset + h + 2 + 12 * n + (layout_.nextField ? 4 : 0);
      for (CExifDirEnt& e : entries_) e.Adjust(running, mark);
      const qint64 length = running - TagOffset;
      if (length > note.size()) note.resize(length, '\0');  // never shortened
      meta::ByteWriter w(note);
      w.put16(h, quint16(n), order);
      for (qint64 i = 0; i < n; ++i) entries_.Item(int(i) + 1).WriteDir(w, h + 2 + 12 * i, order);
      if (layout_.nextField) w.put32(h + 2 + 12 * n, 0, order);
      placed_.clear();
      for (CExifDirEnt& e : entries_) {
        qint64 pos = -1;
        if (e.declaredSize() > 4) {
          pos = qint64(quint32(e.OffsetToValue())) - TagOffset;
          qint64 at = pos;
          e.WriteDirData(w, at, order);
        }
        placed_.push_back({&e, pos, e.getDataLength()});
      }
    }
    // Canon notes end with a TIFF mark and the note's own offset, which moves with it.
    if (manufacture_ == Canon && note.size() >= 8) {
      const auto* tail = reinterpret_cast<const uchar*>(note.constData()) + note.size() - 8;
      const int footerOrder = tail[0] == 'I' ? meta::kIntel : meta::kMotorola;
      const bool mark = (QByteArray(reinterpret_cast<const char*>(tail), 4) == QByteArray("II*\0", 4) ||
                         QByteArray(reinterpret_cast<const char*>(tail), 4) == QByteArray("MM\0*", 4));
      if (mark && meta::get32(tail + 4, footerOrder) == quint32(readOffset_) && TagOffset <= 0xFFFFFFFFLL)
        meta::put32(reinterpret_cast<uchar*>(note.data()) + note.size() - 4, quint32(TagOffset), footerOrder);
    }
    readOffset_ = TagOffset;
    MakerNoteTag.setDataBytes(note);
    MakerNoteTag.setNumberOfComponent(CExifDirEnt::CalcNumberOfComponent(MakerNoteTag.DataFormat(), note));
  } catch (const AppError&) {
    // The note keeps its bytes.
  }
}
