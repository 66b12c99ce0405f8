/*
 * Reads a JPEG comment (COM) segment from a file position or from memory, and builds it again for
 * appending. The text is kept without its trailing NULs. It is written back with one NUL, plus a
 * pad byte when needed so that the length field is even. CJFIF takes the version, density and
 * thumbnail fields from an APP0 segment that carries the "JFIF\0" identifier.
 */
#include "metadata/CJPEGComment.h"

#include <cstring>

#include "metadata/MetaBytes.h"

void CJPEGComment::ReadComment(const QString& Fichier, const CMarker& MarkerComment) {
  // lpData() is 1-based, so subtracting 1 gives the file offset of the FF. The 4 bytes read here
  // are the marker and the 16-bit length field.
  const QByteArray head = meta::files::readAt(Fichier, qint64(MarkerComment.lpData()) - 1, 4);
  if (head.size() < 4) {
    readSegment(meta::ByteView(head));
    return;
  }
  // The big-endian length field counts itself but not the marker, so the text runs L - 2 bytes
  // past the header.
  const int L = (uchar(head[2]) << 8) | uchar(head[3]);
  const QByteArray segment =
      L > 2 ? head + meta::files::readAt(Fichier, qint64(MarkerComment.lpData()) - 1 + 4, L - 2) : head;
  readSegment(meta::ByteView(segment));
}

void CJPEGComment::readSegment(const meta::ByteView& s) {
  if (s.size < 2 || s.u8(0) != 0xFF || s.u8(1) != 0xFE) return;
  if (s.size < 4) {
    content_.clear();
    return;
  }
  const qint64 L = s.u16(2, meta::kMotorola);
  // The text as far as the file holds it, without its terminating NULs, so that reading
  // what we wrote gives the same text.
  const meta::ByteView text = s.clipped(4, std::max<qint64>(L - 2, 0));
  qint64 n = text.size;
  while (n > 0 && text.u8(n - 1) == 0) --n;
  content_ = text.bytes(0, n);
}

QByteArray CJPEGComment::segmentBytes() const {
  if (content_.isEmpty()) return {};
  const qint64 n = content_.size();
  // The length field covers itself (2), the text and one NUL, plus one pad byte when that sum is
  // odd. For example, n = 4 gives 7 + 1 = 8 and n = 5 gives 8.
  const qint64 N = n + 3 + ((n + 3) & 1);
  // The length field is 16 bits wide.
  if (N > 0xFFFF) throw meta::cannotEncode(QStringLiteral("comment of %1 bytes").arg(n));
  QByteArray seg;
  seg.reserve(N + 2);
  seg.append('\xFF').append('\xFE');
  seg.append(char(N >> 8)).append(char(N & 0xFF));
  seg.append(content_);
  seg.append('\0');
  if ((n & 1) == 0) seg.append('\0');
  return seg;
}

void CJPEGComment::WriteComment(const QString& Fichier) const {
  const QByteArray seg = segmentBytes();
  if (!seg.isEmpty()) meta::files::append(Fichier, seg);
}

void CJFIF::ReadJFIF(const QString& Fichier, const CMarker& MarkerJFIF) {
  readSegment(meta::files::readAt(Fichier, qint64(MarkerJFIF.lpData()) - 1, MarkerJFIF.Length()));
}

void CJFIF::readSegment(const QByteArray& s) { readSegment(meta::ByteView(s)); }

void CJFIF::readSegment(const meta::ByteView& v) {
  if (!v.has(0, 18)) return;
  if (v.u8(0) != 0xFF || v.u8(1) != 0xE0) return;
  // The NUL is part of the compared identifier. has(0, 18) has already ensured that bytes 4 to 8
  // exist.
  if (std::memcmp(v.data + 4, "JFIF\0", 5) != 0) return;
  major_ = v.u8(9);
  minor_ = v.u8(10);
  unit_ = v.u8(11);
  xDensity_ = qint16(v.u16(12, meta::kMotorola));
  yDensity_ = qint16(v.u16(14, meta::kMotorola));
  xThumb_ = v.u8(16);
  yThumb_ = v.u8(17);
  // The thumbnail holds 3 bytes per pixel. For example, a 2×2 thumbnail needs 12 bytes after
  // offset 18.
  const qint64 n = 3 * qint64(xThumb_) * yThumb_;
  // Only a thumbnail that the segment holds whole is taken.
  if (n > 0 && v.has(18, n)) thumbnail_ = v.bytes(18, n);
}
