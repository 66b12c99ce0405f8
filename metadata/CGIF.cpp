#include "metadata/CGIF.h"

#include <QFile>

#include "metadata/MetaBytes.h"

namespace {

// Steps over data sub-blocks from pos (the first size byte); returns the position after the
// zero block, or the end of the data when the file ends first (`whole` then turns false).
qint64 skipSubBlocks(const QByteArray& d, qint64 pos, bool* whole = nullptr) {
  while (pos < d.size()) {
    const int s = uchar(d[pos]);
    pos += 1;
    if (s == 0) return pos;
    pos += s;
  }
  if (whole) *whole = false;
  return d.size();
}

}  // namespace

quint8 CGIF::Version(int index) const {
  if (index < 0 || index > 2) throw meta::subscriptError();
  return quint8(header_[3 + index]);
}

qint16 CGIF::Width() const {
  return qint16(meta::get16(reinterpret_cast<const uchar*>(header_.constData()) + 6, meta::kIntel));
}

qint16 CGIF::Height() const {
  return qint16(meta::get16(reinterpret_cast<const uchar*>(header_.constData()) + 8, meta::kIntel));
}

void CGIF::ReadGIF(const QString& strFichier) {
  meta::SourceFile file(strFichier);
  read(file);
}

void CGIF::read(meta::SourceFile& file) {
  extensions_.clear();
  sourceFile_ = file.path();
  comment_.clear();
  cut_ = false;
  budget_ = meta::ReadBudget(file.size());
  // The whole file at once: the walk below then reads from memory.
  const QByteArray d = file.wholeBytes();
  if (!d.startsWith("GIF")) return;
  header_ = d.left(12).leftJustified(12, '\0');
  // Whole only when every block lies inside the file and the trailer is met.
  bool whole = true;
  qint64 pos = 13;
  if (GlobalColorMapFollow()) pos += 3 * (qint64(1) << BitsPerPixel());
  bool trailer = false;
  while (pos < d.size() && whole) {
    const uchar b = uchar(d[pos]);
    if (b == 0x2C) {
      if (pos + 10 > d.size()) {
        whole = false;
        break;
      }
      const uchar packed = uchar(d[pos + 9]);
      pos += 10;
      if (packed & 0x80) pos += 3 * (qint64(1) << ((packed & 7) + 1));
      pos += 1;  // LZW minimum code size
      pos = skipSubBlocks(d, pos, &whole);
    } else if (b == 0x21) {
      // Extensions past the read's budget: the file is not read whole.
      if (!budget_.take(meta::ReadBudget::kRecordCost)) {
        whole = false;
        break;
      }
      CGIFExtension e;
      e.setlpData(qint32(pos + 1));
      if (pos + 1 < d.size()) e.setLabel(uchar(d[pos + 1]));
      extensions_.append(e);
      pos = skipSubBlocks(d, pos + 2, &whole);
    } else if (b == 0x3B) {
      trailer = true;
      break;
    } else {
      ++pos;
    }
  }
  cut_ = !(whole && trailer);
  for (const CGIFExtension& e : extensions_) {
    if (e.Label() != 0xFE) continue;
    qint64 p = qint64(e.lpData()) - 1 + 2;
    while (p < d.size()) {
      const int s = uchar(d[p]);
      if (s == 0) break;
      comment_ += d.mid(p + 1, s);
      p += 1 + s;
    }
  }
}

void CGIF::WriteGIF(const QString& strFichier) {
  if (cut_)
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("%1 does not read whole; it is not written back").arg(sourceFile_));
  const QByteArray d = meta::files::readAll(sourceFile_);
  if (!d.startsWith("GIF"))
    throw AppError(errors::kInvalidArgument, QStringLiteral("Not a GIF file: ") + sourceFile_);
  QByteArray out;
  out.reserve(d.size() + comment_.size() + 16);
  QByteArray head = d.left(12);
  // A comment extension needs version 89a.
  if (!comment_.isEmpty() && head.mid(3, 3) == "87a") head.replace(3, 3, "89a");
  out += head;
  QByteArray after;
  qint64 pos = 12;
  qint64 start = pos;
  pos += 1;  // pixel aspect ratio
  const uchar packed = uchar(d.size() > 10 ? d[10] : 0);
  if (packed & 0x80) pos += 3 * (qint64(1) << ((packed & 7) + 1));
  pos = std::min<qint64>(pos, d.size());
  out += d.mid(start, pos - start);
  while (pos < d.size()) {
    const uchar b = uchar(d[pos]);
    if (b == 0x2C) {
      start = pos;
      if (pos + 10 > d.size()) {
        out += d.mid(start);
        break;
      }
      const uchar p2 = uchar(d[pos + 9]);
      pos += 10;
      if (p2 & 0x80) pos += 3 * (qint64(1) << ((p2 & 7) + 1));
      pos += 1;
      pos = skipSubBlocks(d, std::min<qint64>(pos, d.size()));
      out += d.mid(start, pos - start);
    } else if (b == 0x21) {
      start = pos;
      const uchar label = pos + 1 < d.size() ? uchar(d[pos + 1]) : 0;
      pos = skipSubBlocks(d, pos + 2);
      if (label != 0xFE) out += d.mid(start, pos - start);
    } else if (b == 0x3B) {
      // Whatever follows the trailer stays after it.
      after = d.mid(pos + 1);
      break;
    } else {
      out += char(b);
      ++pos;
    }
  }
  if (!comment_.isEmpty()) {
    out += "\x21\xFE";
    for (qint64 i = 0; i < comment_.size(); i += 254) {
      const QByteArray part = comment_.mid(i, 254);
      out += char(part.size());
      out += part;
    }
    out += '\0';
  }
  out += '\x3B';
  out += after;
  meta::files::append(strFichier, out);
}
