/*
 * Reads a PNG file's chunk index and the chunks it edits, and writes the file back with those
 * chunks rebuilt. read() walks the chunks from the signature to IEND under a ReadBudget, recording
 * each chunk's 1-based position, length, type and CRC in chunks_. It then parses the IHDR, pHYs,
 * tIME and text chunks found in that index. A text chunk that does not parse keeps its stored
 * bytes in verbatim_ and is emitted unchanged; otherwise chunkBytes() rebuilds it with makeChunk
 * and the zlib helpers. WritePNG needs a prior read of a file that still has the size it had then.
 */
#include "metadata/CPNG.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <optional>
#include <zlib.h>

namespace png {

quint32 crc32(const QByteArray& bytes) {
  // This is the reflected CRC-32 table used by PNG. A function-local static is built once, on the
  // first call.
  static const auto table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The register starts at all ones and is inverted at the end, as PNG's CRC requires.
  quint32 r = 0xFFFFFFFFu;
  for (char ch : bytes) r = table[(r ^ uchar(ch)) & 0xFF] ^ (r >> 8);
  return r ^ 0xFFFFFFFFu;
}

// The length field counts only the data, while the CRC covers the type and the data. For example,
// empty data gives a 12-byte chunk: length 0, type, CRC.
QByteArray makeChunk(qint32 type, const QByteArray& data) {
  QByteArray typeAndData(4, '\0');
  meta::put32(reinterpret_cast<uchar*>(typeAndData.data()), quint32(type), meta::kMotorola);
  typeAndData += data;
  QByteArray out(4, '\0');
  meta::put32(reinterpret_cast<uchar*>(out.data()), quint32(data.size()), meta::kMotorola);
  out += typeAndData;
  QByteArray crc(4, '\0');
  meta::put32(reinterpret_cast<uchar*>(crc.data()), crc32(typeAndData), meta::kMotorola);
  return out + crc;
}

bool uncompressData(const QByteArray& in, QByteArray& out, qint64 cap) {
  out.clear();
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return false;
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  s.avail_in = uInt(in.size());
  QByteArray buf(65536, Qt::Uninitialized);
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf.data());
    s.avail_out = uInt(buf.size());
    rc = inflate(&s, Z_NO_FLUSH);
    const qint64 got = buf.size() - s.avail_out;
    // The cap is checked before each block of at most 64 KiB is appended, so out never grows past
    // cap.
    if (out.size() + got > cap) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.append(buf.constData(), got);
    // A truncated stream stops here, and the check below then fails because rc is not
    // Z_STREAM_END.
    if (rc == Z_BUF_ERROR && s.avail_in == 0) break;  // the stream ends early
  }
  inflateEnd(&s);
  // Only a stream that reaches its end counts, so partial output is discarded.
  if (rc != Z_STREAM_END) {
    out.clear();
    return false;
  }
  return true;
}

QByteArray compressData(const QByteArray& in) {
  uLongf size = compressBound(uLong(in.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
               uLong(in.size())) != Z_OK)
    return {};
  out.truncate(qsizetype(size));
  return out;
}

}  // namespace png

void CIHDR::ReadChunk(const QString& Fichier, const CChunk& c) {
  // Adding 8 skips the length and type fields; the 13 bytes that follow are IHDR's data.
  readData(meta::files::readAt(Fichier, qint64(c.lpData()) - 1 + 8, 13));
}

void CIHDR::readData(const QByteArray& d) {
  if (d.size() < 13) return;
  const auto* p = reinterpret_cast<const uchar*>(d.constData());
  width_ = qint32(meta::get32(p, meta::kMotorola));
  height_ = qint32(meta::get32(p + 4, meta::kMotorola));
  // These are the five single-byte fields after width and height: bit depth, colour type,
  // compression, filter and interlace.
  for (int i = 0; i < 5; ++i) b_[i] = p[8 + i];
}

void CpHYS::ReadChunk(const QString& Fichier, const CChunk& c) {
  readData(meta::files::readAt(Fichier, qint64(c.lpData()) - 1 + 8, 9));
}

void CpHYS::readData(const QByteArray& d) {
  if (d.size() < 9) return;
  const auto* p = reinterpret_cast<const uchar*>(d.constData());
  x_ = qint32(meta::get32(p, meta::kMotorola));
  y_ = qint32(meta::get32(p + 4, meta::kMotorola));
  // The unit byte follows the two big-endian pixels-per-unit values.
  unit_ = p[8];
}

void CtIME::ReadChunk(const QString& Fichier, const CChunk& c) {
  readData(meta::files::readAt(Fichier, qint64(c.lpData()) - 1 + 8, 7));
}

void CtIME::readData(const QByteArray& d) {
  if (d.size() < 7) return;
  const auto* p = reinterpret_cast<const uchar*>(d.constData());
  // The year is big-endian; month, day, hour, minute and second follow, one byte each.
  year_ = qint16(p[0] * 256 + p[1]);
  for (int i = 0; i < 5; ++i) f_[i] = p[2 + i];
  // WritePNG emits a tIME chunk only when one was read.
  read_ = true;
}

QByteArray CtIME::chunkBytes() const {
  QByteArray d;
  d.append(char(quint16(year_) >> 8)).append(char(year_ & 0xFF));
  for (quint8 v : f_) d.append(char(v));
  return png::makeChunk(png::tIME, d);
}

void CtIME::WriteChunk(const QString& Fichier) const { meta::files::append(Fichier, chunkBytes()); }

namespace {

const char* const kKeywords[10] = {"Title", "Author", "Description", "Copyright", "Creation Time",
                                   "Software", "Disclaimer", "Warning", "Source", "Comment"};

// The text up to a NUL inside the data from pos; false when there is none.
bool takeString(const QByteArray& d, qint64& pos, QByteArray& out) {
  // The search starts at pos, and pos moves past the NUL, so successive calls walk NUL-separated
  // fields.
  const qint64 nul = d.indexOf('\0', pos);
  if (nul < 0) return false;
  out = d.mid(pos, nul - pos);
  pos = nul + 1;
  return true;
}

// The whole chunk as stored, for writing back unchanged.
QByteArray storedChunk(const QString& file, const CChunk& c) {
  // A chunk's stored form is 12 bytes longer than its data: length, type and CRC.
  return meta::files::readAt(file, qint64(c.lpData()) - 1, qint64(c.Length()) + 12);
}

// The data of a chunk as stored (length, type, data, CRC).
QByteArray dataOf(const QByteArray& stored) {
  if (stored.size() < 8) return {};
  // The stored length field decides how much data is taken. mid() clips it to the bytes actually
  // present.
  return stored.mid(8, qint64(meta::get32(reinterpret_cast<const uchar*>(stored.constData()), meta::kMotorola)));
}

// Inflates a text: one that does not inflate within the cap of a text is kept as stored;
// what is kept is charged to the read's budget (many texts could each stay under the cap).
bool inflateText(const QByteArray& in, QByteArray& out, meta::ReadBudget* budget) {
  if (!png::uncompressData(in, out)) return false;
  // The inflated text's capacity, not only its size, is charged to the budget.
  if (budget && !budget->take(out.capacity())) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

qint32 CPngText::Keyword() const {
  for (int i = 0; i < 10; ++i)
    if (keyword_ == kKeywords[i]) return i;
  return 0;
}

void CPngText::setKeyword(qint32 v) {
  if (v < 0 || v > 9) return;
  keyword_ = kKeywords[v];
  // Clearing verbatim_ makes chunkBytes() rebuild the chunk with the new keyword instead of
  // returning the stored bytes.
  verbatim_.clear();
}

void CPngText::WriteChunk(const QString& Fichier) const {
  const QByteArray c = chunkBytes();
  if (!c.isEmpty()) meta::files::append(Fichier, c);
}

void CPngText::ReadChunk(const QString& Fichier, const CChunk& TextChunk) {
  readStored(storedChunk(Fichier, TextChunk), nullptr);
}

void CtEXt::readStored(const QByteArray& stored, meta::ReadBudget*) {
  const QByteArray d = dataOf(stored);
  qint64 pos = 0;
  // A tEXt chunk without the NUL after its keyword is written back as it was stored.
  if (!takeString(d, pos, keyword_)) {
    verbatim_ = stored;
    return;
  }
  content_ = d.mid(pos);
}

QByteArray CtEXt::chunkBytes() const {
  if (!verbatim_.isEmpty()) return verbatim_;
  return png::makeChunk(png::tEXt, keyword_ + '\0' + content_);
}

void CzTXt::readStored(const QByteArray& stored, meta::ReadBudget* budget) {
  const QByteArray d = dataOf(stored);
  qint64 pos = 0;
  // A zTXt chunk needs a compression-method byte after the keyword's NUL.
  if (!takeString(d, pos, keyword_) || pos >= d.size()) {
    verbatim_ = stored;
    return;
  }
  method_ = uchar(d[pos]);
  if (!inflateText(d.mid(pos + 1), content_, budget)) verbatim_ = stored;
}

QByteArray CzTXt::chunkBytes() const {
  if (!verbatim_.isEmpty()) return verbatim_;
  // An empty zTXt text yields no chunk at all.
  if (content_.isEmpty()) return {};
  const QByteArray packed = png::compressData(content_);
  if (packed.isEmpty()) throw AppError(errors::kInvalidArgument, QStringLiteral("zlib could not compress a text"));
  // The compression method is always written as 0 (zlib), whatever method_ held when read.
  return png::makeChunk(png::zTXt, keyword_ + '\0' + '\0' + packed);
}

void CiTXt::readStored(const QByteArray& stored, meta::ReadBudget* budget) {
  const QByteArray d = dataOf(stored);
  qint64 pos = 0;
  // At least the flag and method bytes must follow the keyword. The language and translated
  // keyword, each NUL-ended, come after them.
  if (!takeString(d, pos, keyword_) || pos + 2 > d.size()) {
    verbatim_ = stored;
    return;
  }
  flag_ = uchar(d[pos]);
  method_ = uchar(d[pos + 1]);
  pos += 2;
  if (!takeString(d, pos, language_) || !takeString(d, pos, translation_)) {
    verbatim_ = stored;
    return;
  }
  // A nonzero flag means the text is zlib-compressed; otherwise the rest of the data is the text.
  if (flag_ != 0) {
    if (!inflateText(d.mid(pos), content_, budget)) verbatim_ = stored;
  } else {
    content_ = d.mid(pos);
  }
}

QByteArray CiTXt::chunkBytes() const {
  if (!verbatim_.isEmpty()) return verbatim_;
  QByteArray text = content_;
  if (flag_ != 0) {
    text = png::compressData(content_);
    if (text.isEmpty()) throw AppError(errors::kInvalidArgument, QStringLiteral("zlib could not compress a text"));
  }
  QByteArray d = keyword_ + '\0';
  // The method byte is written as 0, matching compressData's zlib output.
  d.append(char(flag_)).append('\0');
  d += language_ + '\0' + translation_ + '\0' + text;
  return png::makeChunk(png::iTXt, d);
}

void CPNG::ReadPNG(const QString& strFichier) {
  meta::SourceFile file(strFichier);
  read(file);
}

void CPNG::read(meta::SourceFile& file) {
  sourceFile_ = file.path();
  budget_ = meta::ReadBudget(file.size());
  // Most files' chunks before the pixels come with the first read.
  file.head(0x10000);
  sourceSize_ = file.size();
  if (file.readAt(0, 8) != QByteArray("\x89PNG\r\n\x1A\n", 8)) return;
  // Whole only once IEND is met: a chunk that runs past the end, or a file that stops
  // without IEND, has lost part of its picture.
  cut_ = true;
  qint64 pos = 8;
  // A chunk needs at least 12 bytes, so fewer remaining bytes end the walk.
  while (pos + 12 <= sourceSize_) {
    const QByteArray head = file.readAt(pos, 8);
    if (head.size() < 8) break;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    const quint32 length = meta::get32(p, meta::kMotorola);
    // A length that no chunk can have, or that runs past the end, ends the index.
    if (length > 0x7FFFFFFFu || pos + 12 + qint64(length) > sourceSize_) break;
    // Chunks past the read's budget: the file is not read whole.
    if (!budget_.take(meta::ReadBudget::kRecordCost)) break;
    CChunk c;
    // lpData is stored 1-based, like the JPEG markers.
    c.setlpData(qint32(pos + 1));
    c.setLength(qint32(length));
    c.setChunkType(qint32(meta::get32(p + 4, meta::kMotorola)));
    // The CRC follows the data: 8 header bytes plus length.
    const QByteArray crc = file.readAt(pos + 8 + length, 4);
    if (crc.size() < 4) break;
    c.setCRC(qint32(meta::get32(reinterpret_cast<const uchar*>(crc.constData()), meta::kMotorola)));
    chunks_.append(c);
    pos += 12 + qint64(length);
    if (c.ChunkType() == png::IEND) {
      cut_ = false;
      // The trailer starts right after IEND's CRC. WritePNG copies from there to the end.
      trailerAt_ = pos;
      break;
    }
  }
  auto data = [&](const CChunk& c, qint64 n) { return file.readAt(qint64(c.lpData()) - 1 + 8, n); };
  // A text chunk whole, its copies charged to the read's budget.
  auto stored = [&](const CChunk& c) -> std::optional<QByteArray> {
    const qint64 n = qint64(c.Length()) + 12;
    // Each text chunk costs an item plus twice its stored size. A chunk refused by the budget is
    // not parsed.
    if (!budget_.take(meta::ReadBudget::kItemCost + 2 * n)) return std::nullopt;
    return file.readAt(qint64(c.lpData()) - 1, n);
  };
  for (const CChunk& c : chunks_) {
    switch (c.ChunkType()) {
      case png::tIME: time_.readData(data(c, 7)); break;
      case png::IHDR: ihdr_.readData(data(c, 13)); break;
      case png::pHYs: phys_.readData(data(c, 9)); break;
      case png::tEXt:
        if (const auto b = stored(c)) text_.Add().readStored(*b, &budget_);
        break;
      case png::iTXt:
        if (const auto b = stored(c)) itext_.Add().readStored(*b, &budget_);
        break;
      case png::zTXt:
        if (const auto b = stored(c)) ztext_.Add().readStored(*b, &budget_);
        break;
      default: break;
    }
  }
}

static bool isRewritten(qint32 type) {
  // These types are written from their objects in WritePNG; all other chunks are copied byte for
  // byte.
  return type == png::tIME || type == png::tEXt || type == png::iTXt || type == png::zTXt;
}

void CPNG::WritePNG(const QString& Fichier) {
  if (damaged())
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("%1 does not read whole; it is not written back").arg(sourceFile_));
  if (chunks_.size() < 2)
    throw AppError(errors::kInvalidArgument, QStringLiteral("No PNG chunks to write from ") + sourceFile_);
  QFile src(sourceFile_);
  if (!src.open(QIODevice::ReadOnly)) throw errors::pathAccess(sourceFile_ + QStringLiteral(": ") + src.errorString());
  // A source whose size differs from the one read is refused, since every recorded chunk position
  // depends on it.
  if (src.size() != sourceSize_) throw errors::pathAccess(sourceFile_ + QStringLiteral(": changed since it was read"));
  QFile out(Fichier);
  // The output is opened in append mode, so the new PNG follows whatever the file already holds.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
    throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
  auto write = [&](const QByteArray& b) {
    if (out.write(b) != b.size()) throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
  };
  auto copyBytes = [&](qint64 from, qint64 n) {
    if (!src.seek(from)) throw errors::pathAccess(sourceFile_);
    for (qint64 done = 0; done < n;) {
      // Copying goes in pieces of at most 4 MiB. An empty read before n bytes are copied is an
      // error.
      const QByteArray b = src.read(std::min<qint64>(n - done, 4 << 20));
      if (b.isEmpty()) throw errors::pathAccess(sourceFile_ + QStringLiteral(": short read"));
      write(b);
      done += b.size();
    }
  };
  // A chunk is copied whole, with its length, type and CRC.
  auto copy = [&](const CChunk& c) { copyBytes(qint64(c.lpData()) - 1, qint64(c.Length()) + 12); };
  write(QByteArray("\x89PNG\r\n\x1A\n", 8));
  // The first chunk (IHDR) as stored; a text or time chunk there is written from its object.
  if (!isRewritten(chunks_[0].ChunkType())) copy(chunks_[0]);
  // The rebuilt tIME, iTXt, tEXt and zTXt chunks all follow the first chunk, in that order,
  // wherever they stood in the source.
  if (time_.wasRead()) write(time_.chunkBytes());
  for (const CiTXt& t : itext_) write(t.chunkBytes());
  for (const CtEXt& t : text_) write(t.chunkBytes());
  for (const CzTXt& t : ztext_) write(t.chunkBytes());
  // The remaining chunks keep their read order, from index 1 up to and including IEND.
  for (int i = 1; i < chunks_.size(); ++i)
    if (!isRewritten(chunks_[i].ChunkType())) copy(chunks_[i]);
  // Whatever follows IEND stays after it.
  copyBytes(trailerAt_, sourceSize_ - trailerAt_);
  if (!out.flush()) throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
}
