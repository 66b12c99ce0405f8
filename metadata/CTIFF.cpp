/*
 * Reads a TIFF into an EXIF model from the whole file in memory, then writes it back as a complete
 * new file. Reading walks the IFD chain, follows the Exif, GPS and Interoperability pointers of
 * the first IFD only, and marks the model damaged on loops, repeated pointers, strips past the end
 * or an exhausted budget. Tags whose offsets cannot be moved make it unwritable. Writing copies
 * each IFD's strips from the original file, rewrites StripOffsets, then lays out and links its
 * directory block. CTIFF reads the IPTC record from IFD0's 33723 entry after the EXIF read, and
 * puts it back before WriteEXIF.
 */
#include "metadata/CTIFF.h"

#include <QFile>
#include <cstring>
#include <functional>
#include <set>

namespace {

constexpr qint32 kStripOffsets = 273;
constexpr qint32 kStripByteCounts = 279;
constexpr qint32 kIptc = 33723;
// Reaching this many IFDs in the chain stops the read and marks the model damaged.
constexpr int kMaxDirectories = 4096;

// Offset-valued tags whose data this writer does not carry.
struct Unmoved {
  qint32 tag;
  const char* what;
};
// An entry with any of these tags, in any IFD, sets unwritable_, so WriteEXIF refuses the file.
const Unmoved kUnmoved[] = {{330, "SubIFDs"},        {513, "JPEG interchange"}, {514, "JPEG interchange"},
                            {288, "free offsets"},   {289, "free offsets"},     {324, "tiles"},
                            {325, "tiles"}};

// Value i of a SHORT or LONG array held little-endian.
quint32 arrayValue(const CExifDirEnt& e, qint64 i) {
  const qint32 s = CExifDirEnt::GetDataSize(e.DataFormat());
  const uchar* p = e.dataPtr(qint32(i * s));
  return s == 2 ? meta::get16(p, meta::kIntel) : meta::get32(p, meta::kIntel);
}

// Gives -1 for any format other than SHORT or LONG, so the strip walk skips the IFD and WriteEXIF
// rejects it. Otherwise it divides the byte length by the element size: 10 bytes of SHORT gives 5.
qint64 arrayCount(const CExifDirEnt& e) {
  const qint32 s = CExifDirEnt::GetDataSize(e.DataFormat());
  if (e.DataFormat() != CExifDirEnt::SHORT && e.DataFormat() != CExifDirEnt::LONG) return -1;
  return e.getDataLength() / s;
}

}  // namespace

void CExifTIFF::ReadExif(const QString& Fichier, const CMarker*) {
  meta::SourceFile file(Fichier);
  // The budget is the file's size.
  meta::ReadBudget budget(file.size());
  meta::ByteView tiff = file.whole();
  tiff.budget = &budget;
  readFile(tiff, Fichier);
}

void CExifTIFF::readFile(const meta::ByteView& tiff, const QString& Fichier) {
  originalFile_ = Fichier;
  // A non-zero file_ keeps AdjustOffsets from forcing the first IFD to offset 8.
  file_ = 1;
  if (!tiff.has(0, 8)) return;
  // A short file or a wrong byte-order mark returns here, before the model is cleared, and does
  // not mark it damaged.
  if (std::memcmp(tiff.data, "II\x2A\0", 4) != 0 && std::memcmp(tiff.data, "MM\0\x2A", 4) != 0) return;
  ifd_.Clear();
  gps_.Clear();
  subIfd_.Clear();
  interop_ = CIFD();
  // "II" and "MM" give different 16-bit values here; alignOf turns that value into the byte order
  // used for every later read.
  alignType_ = tiff.u16(0, meta::kIntel);
  const int align = meta::alignOf(alignType_);

  // Holds every directory offset read, whether chained or pointed to. Reaching one a second time
  // marks the model damaged and yields no directory, which also ends the chain.
  std::set<qint64> visited;
  auto readDir = [&](qint64 at, quint32* next) -> std::unique_ptr<CIFD> {
    if (!visited.insert(at).second) {
      damaged_ = true;  // a chain or pointer that comes back
      return nullptr;
    }
    auto d = std::make_unique<CIFD>();
    const quint32 n = d->ReadIFD(tiff, at, align);
    if (next) *next = n;
    return d;
  };

  CExifDirEnt* noteEntry = nullptr;
  bool subRead = false, gpsRead = false;
  // The first IFD's offset sits at byte 4 of the header.
  quint32 offset = tiff.u32(4, align);
  int n = 0;
  while (true) {
    if (n >= kMaxDirectories) {
      damaged_ = true;
      break;
    }
    quint32 next = 0;
    auto dp = readDir(offset, &next);
    if (!dp) break;
    CIFD& d = ifd_.Add(std::move(dp), QStringLiteral("IFD%1").arg(n));
    const bool first = n == 0;
    ++n;
    const int count = d.Directories().Count();
    for (int i = 1; i <= count; ++i) {
      CExifDirEnt& e = d.Directories().Item(i);
      if (e.Tag() == kExifPointer) {
        if (!first) {
          // Kept as read: the model holds the first image's directories only.
          unwritable_ = QStringLiteral("an Exif directory belongs to a later image");
          continue;
        }
        // Only the first Exif pointer of IFD0 is followed.
        if (subRead) {
          damaged_ = true;  // a second pointer would be written back stale
          continue;
        }
        subRead = true;
        auto s = readDir(quint32(e.OffsetToValue()), nullptr);
        if (!s) continue;
        subIfd_.Clear();
        CIFD& sub = subIfd_.Add(std::move(s));
        // The maker note entry is remembered for the strip check below. Only the first Interop
        // pointer found while the Interop directory is still empty is read.
        for (CExifDirEnt& e2 : sub.Directories()) {
          if (e2.Tag() == kMakerNote) noteEntry = &e2;
          if (e2.Tag() == kInteropPointer && interop_.Directories().isEmpty()) {
            auto io = readDir(quint32(e2.OffsetToValue()), nullptr);
            if (io) interop_ = std::move(*io);
          }
        }
      } else if (e.Tag() == kGpsPointer) {
        if (!first) {
          unwritable_ = QStringLiteral("a GPS directory belongs to a later image");
          continue;
        }
        if (gpsRead) {
          damaged_ = true;
          continue;
        }
        gpsRead = true;
        auto g = readDir(quint32(e.OffsetToValue()), nullptr);
        if (!g) continue;
        gps_.Clear();
        gps_.Add(std::move(g));
      } else if (e.Tag() == kIptc && first) {
        // The IPTC record is a byte stream whatever format it is declared with.
        e.keepFileByteOrder(align);
      }
      for (const Unmoved& u : kUnmoved)
        if (e.Tag() == u.tag) unwritable_ = QStringLiteral("the file holds %1").arg(QString::fromLatin1(u.what));
    }
    // A next-IFD offset of 0 ends the chain.
    if (next == 0) break;
    offset = next;
  }

  // The strips of every image: their offset and length.
  auto strips = [&](const std::function<void(qint64, qint64)>& each) {
    for (const CIFD& d : ifd_) {
      const CExifDirEnt* so = d.find(kStripOffsets);
      const CExifDirEnt* sc = d.find(kStripByteCounts);
      if (!so || !sc) continue;
      const qint64 count = std::min(arrayCount(*so), arrayCount(*sc));
      for (qint64 i = 0; i < count; ++i) each(arrayValue(*so, i), arrayValue(*sc, i));
    }
  };
  if (holdsValueOfUnknownSize()) damaged_ = true;
  // Strips that run past the end of the file: the picture is not whole.
  qint64 stripCount = 0;
  strips([&](qint64 at, qint64 length) {
    ++stripCount;
    if (!tiff.has(at, length)) damaged_ = true;
  });

  if (noteEntry) {
    std::vector<Range> claimed = claimedRanges();
    // The strips' places too; a file may have very many of them, so they are charged to
    // the read's budget like the rest (past it the note is not read: the file is damaged).
    if (tiff.take(stripCount * qint64(sizeof(Range)))) {
      claimed.reserve(claimed.size() + size_t(stripCount));
      strips([&](qint64 at, qint64 length) { claimed.push_back({at, length}); });
      extendMakerNote(*noteEntry, tiff, claimed);
      readMakerNote(*noteEntry, tiff, align);
    }
  }
  // What could not be taken within the read's budget is missing from the model.
  if (tiff.budget && tiff.budget->exhausted()) damaged_ = true;
}

void CExifTIFF::AdjustOffsets(int k) {
  CIFD& D = ifd_.Item(k);
  D.setNumberOfDirectories(D.Directories().Count());
  if (file_ == 0) D.setOffset(8);
  // The first byte after the IFD: its offset, 2 bytes of entry count, 12 per entry and the 4-byte
  // next pointer. At offset 8 with 10 entries this gives 8+2+120+4 = 134.
  qint64 pos = qint64(quint32(D.Offset())) + 2 + 12 * qint64(D.NumberOfDirectories()) + 4;
  if (alignType_ == 0) alignType_ = meta::kMarkII;
  const qint32 mark = alignType_;
  // Values, then the Exif directory, then GPS are laid out from pos in turn. Each pointer is aimed
  // at pos before its directory is placed there, so this order sets where each one lands.
  const MainPointers pointers = adjustMainEntries(D, pos, mark);
  if (pointers.exif) aimPointer(*pointers.exif, pos);
  if (subIfd_.Count() >= k) layoutExifDirectory(subIfd_.Item(k), pos, mark, k == 1);
  if (pointers.gps) aimPointer(*pointers.gps, pos);
  if (gps_.Count() >= k) layoutPlainDirectory(gps_.Item(k), pos, mark);
}

qint64 CExifTIFF::blockSize(int k) {
  qint64 n = ifd_.Item(k).blockSize();
  if (subIfd_.Count() >= k) {
    n += subIfd_.Item(k).blockSize();
    // Room for the Interop directory, left zero when it has no entries.
    n += interop_.Directories().isEmpty() ? 6 : interop_.blockSize();
  }
  if (gps_.Count() >= k) n += gps_.Item(k).blockSize();
  return n;
}

void CExifTIFF::WriteEXIF(const QString& TempFile) {
  if (ifd_.isEmpty()) throw AppError(errors::kInvalidArgument, QStringLiteral("No TIFF directory to write"));
  if (damaged())
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("The TIFF structure of %1 could not be read whole; it is not written back").arg(originalFile_));
  if (!unwritable_.isEmpty())
    throw AppError(errors::kInvalidArgument, QStringLiteral("Cannot rewrite %1: %2").arg(originalFile_, unwritable_));
  // Every IFD needs SHORT or LONG strip arrays, with no fewer offsets than byte counts.
  for (int k = 1; k <= ifd_.Count(); ++k) {
    const CExifDirEnt* so = ifd_.Item(k).find(kStripOffsets);
    const CExifDirEnt* sc = ifd_.Item(k).find(kStripByteCounts);
    if (!so || !sc || arrayCount(*so) < 0 || arrayCount(*sc) < 0 || arrayCount(*so) < arrayCount(*sc))
      throw AppError(errors::kInvalidArgument, QStringLiteral("An image of the TIFF file has no strips to copy"));
  }
  pruneDanglingPointers();
  const int align = meta::alignOf(alignType_);

  // Strip data is copied from the original file, so that file must still hold what was read.
  QFile src(originalFile_);
  if (!src.open(QIODevice::ReadOnly)) throw errors::pathAccess(originalFile_ + QStringLiteral(": ") + src.errorString());
  const qint64 srcSize = src.size();
  QFile out(TempFile);
  if (!out.open(QIODevice::ReadWrite)) throw errors::pathAccess(TempFile + QStringLiteral(": ") + out.errorString());
  auto writeAt = [&](qint64 pos, const QByteArray& b) {
    if (!out.seek(pos) || out.write(b) != b.size())
      throw errors::pathAccess(TempFile + QStringLiteral(": ") + out.errorString());
  };
  // The first IFD's offset at byte 4 stays zero until the chain is linked below.
  QByteArray header(8, '\0');
  header[0] = header[1] = align == meta::kIntel ? 'I' : 'M';
  meta::put16(reinterpret_cast<uchar*>(header.data()) + 2, 42, align);
  writeAt(0, header);
  ifd_.Item(1).setOffset(8);
  qint64 end = 8;

  const int m = ifd_.Count();
  for (int k = 1; k <= m; ++k) {
    CIFD& D = ifd_.Item(k);
    AdjustOffsets(k);

    // The strips, back to back, each array read with its own format.
    CExifDirEnt& so = *D.find(kStripOffsets);
    CExifDirEnt& sc = *D.find(kStripByteCounts);
    // The byte counts decide how many strips there are. Extra offsets are left unchanged in the
    // array.
    const qint64 N = arrayCount(sc);
    std::vector<quint32> newOffsets;
    qint64 P = end;
    for (qint64 i = 0; i < N; ++i) {
      const qint64 from = arrayValue(so, i);
      const qint64 L = arrayValue(sc, i);
      if (L == 0) throw AppError(errors::kInvalidArgument, QStringLiteral("A strip of the TIFF file is empty"));
      if (from + L > srcSize) throw AppError(errors::kInvalidArgument, QStringLiteral("A strip lies past the end of the file"));
      if (P > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("strip offset"));
      newOffsets.push_back(quint32(P));
      // The strip is copied in pieces of at most 4 MiB: a 10 MiB strip goes as 4, 4 and 2 MiB.
      for (qint64 done = 0; done < L;) {
        const qint64 n = std::min<qint64>(L - done, 4 << 20);
        if (!src.seek(from + done)) throw errors::pathAccess(originalFile_);
        const QByteArray piece = src.read(n);
        if (piece.size() != n) throw errors::pathAccess(originalFile_ + QStringLiteral(": short read"));
        writeAt(P + done, piece);
        done += n;
      }
      P += L;
    }
    // New positions, in the array's own width; SHORT positions that no longer fit make
    // the array LONG.
    const bool wide = so.DataFormat() == CExifDirEnt::SHORT &&
                      std::any_of(newOffsets.begin(), newOffsets.end(), [](quint32 v) { return v > 0xFFFF; });
    if (wide) so.setDataFormat(CExifDirEnt::LONG);
    QByteArray values = so.GetData();
    const qint32 s = CExifDirEnt::GetDataSize(so.DataFormat());
    if (wide) values = QByteArray(qsizetype(arrayCount(sc)) * 4, '\0');
    for (size_t i = 0; i < newOffsets.size(); ++i) {
      uchar b[4];
      meta::put32(b, newOffsets[i], meta::kIntel);
      // The array is held little-endian, so the first s bytes of the 32-bit form are the SHORT
      // value: 0x1234 gives 34 12 00 00, and 34 12 is kept.
      values.replace(qsizetype(i) * s, s, reinterpret_cast<const char*>(b), s);
    }
    if (wide) values = values.left(qsizetype(newOffsets.size()) * 4);
    so.setDataBytes(values);
    so.setDataFormat(so.DataFormat());
    // Pads to an even byte, so the directory starts on a word boundary.
    if (P & 1) {
      writeAt(P, QByteArray(1, '\0'));
      ++P;
    }
    D.setOffset(qint32(quint32(P)));
    // Lays the directory out again at its final place, which follows the strips. StripOffsets may
    // also have grown to LONG.
    AdjustOffsets(k);
    // Taken after the layout, since the block's size depends on it.
    const qint64 size = blockSize(k);
    QByteArray block(size, '\0');
    meta::ByteWriter w(block);
    qint64 at = 0;
    // The writer's positions count from the block's start.
    D.WriteDir(w, at, 0, align);
    if (subIfd_.Count() >= k) {
      subIfd_.Item(k).WriteDir(w, at, 0, align);
      if (interop_.NumberOfDirectories() != 0) interop_.WriteDir(w, at, 0, align);
    }
    if (gps_.Count() >= k) gps_.Item(k).WriteDir(w, at, 0, align);
    writeAt(P, block);
    // The next image's strips start after this block.
    end = P + size;
    if (end > 0xFFFFFFFFLL) throw meta::cannotEncode(QStringLiteral("TIFF file size"));
    // Link the chain.
    uchar v[4];
    meta::put32(v, quint32(P), align);
    // The first IFD is linked from the header. Each later one is linked from the previous IFD's
    // next pointer, just after its entries.
    if (k == 1) {
      writeAt(4, QByteArray(reinterpret_cast<const char*>(v), 4));
    } else {
      const CIFD& prev = ifd_.Item(k - 1);
      writeAt(qint64(quint32(prev.Offset())) + 2 + 12 * qint64(prev.NumberOfDirectories()),
              QByteArray(reinterpret_cast<const char*>(v), 4));
    }
  }
  if (!out.flush()) throw errors::pathAccess(TempFile + QStringLiteral(": ") + out.errorString());
}

void CTIFF::ReadTIFF(const QString& Fichier) {
  meta::SourceFile file(Fichier);
  read(file);
}

void CTIFF::read(meta::SourceFile& file) {
  // Offsets may point anywhere: the whole file is read, once.
  budget_ = meta::ReadBudget(file.size());
  meta::ByteView tiff = file.whole();
  tiff.budget = &budget_;
  // Both models are reset, so nothing from an earlier read survives.
  exif_ = CExifTIFF();
  exif_.readFile(tiff, file.path());
  iptc_ = CIPTC();
  if (exif_.ifd().isEmpty()) return;
  CIFD& d0 = exif_.ifd().Item(1);
  const int count = d0.Directories().Count();
  // Each 33723 entry of IFD0 is passed to the IPTC reader.
  for (int i = 1; i <= count; ++i)
    if (d0.Directories().Item(i).Tag() == kIptc) iptc_.ReadIPTCTIFF(d0.Directories().Item(i), &budget_);
}

void CTIFF::WriteTIFF(const QString& Fichier) {
  if (!exif_.ifd().isEmpty()) {
    CIFD& d0 = exif_.ifd().Item(1);
    CExifDirEnt* entry = d0.find(kIptc);
    // IFD0 is edited before WriteEXIF runs its checks, so a refused write still leaves the model
    // changed.
    if (entry) {
      // An entry whose record could not be read stays as it was read.
      if (!iptc_.WriteIPTCTIFF(*entry) && !iptc_.entryUnwritable()) ifdedit::removeTag(d0.Directories(), kIptc);
    } else if (!iptc_.Tags().isEmpty()) {
      auto e = std::make_unique<CExifDirEnt>();
      e->setTag(kIptc);
      // A new entry is declared LONG and marked to keep the file's byte order, like the one read
      // at 329.
      e->setDataFormat(CExifDirEnt::LONG);
      iptc_.WriteIPTCTIFF(*e);
      e->markFileByteOrder();
      const CExifDirEnt* added = e.get();
      d0.Directories().Add(std::move(e));
      CExif::moveIntoTagOrder(d0, added);
    }
  }
  exif_.WriteEXIF(Fichier);
}
