#include "metadata/CJPEG.h"

#include <QFile>
#include <cstring>

#include "metadata/MetaBytes.h"

namespace {
constexpr qint32 kAPP0 = 0xE0FF;
constexpr qint32 kAPP1 = 0xE1FF;
constexpr qint32 kAPP13 = 0xEDFF;
constexpr qint32 kCOM = 0xFEFF;
constexpr qint32 kSOI = 0xD8FF;
constexpr qint32 kEOI = 0xD9FF;

// Follows the compressed data and tells whether an end-of-image marker stands in it. A
// byte stuffed after FF, a restart marker and a fill byte are data; a marker with a length
// (the tables between the scans of a progressive file) is stepped over whole.
class EndMarkerFinder {
 public:
  void feed(const char* data, qint64 n) {
    const auto* p = reinterpret_cast<const uchar*>(data);
    qint64 i = 0;
    while (i < n && !found_) {
      switch (state_) {
        case State::Data: {
          const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
          if (!ff) return;
          i = static_cast<const uchar*>(ff) - p + 1;
          state_ = State::AfterFF;
          break;
        }
        case State::AfterFF: {
          const uchar b = p[i++];
          if (b == 0xFF) break;  // fill byte
          if (b == 0xD9) found_ = true;
          else if (b == 0x00 || b == 0x01 || (b >= 0xD0 && b <= 0xD8)) state_ = State::Data;
          else state_ = State::LengthHigh;
          break;
        }
        case State::LengthHigh:
          high_ = p[i++];
          state_ = State::LengthLow;
          break;
        case State::LengthLow:
          skip_ = high_ * 256 + p[i++] - 2;
          state_ = skip_ > 0 ? State::Skip : State::Data;
          break;
        case State::Skip: {
          const qint64 k = std::min(skip_, n - i);
          i += k;
          skip_ -= k;
          if (skip_ == 0) state_ = State::Data;
          break;
        }
      }
    }
  }
  bool found() const { return found_; }

 private:
  enum class State { Data, AfterFF, LengthHigh, LengthLow, Skip };
  State state_ = State::Data;
  qint64 high_ = 0;
  qint64 skip_ = 0;
  bool found_ = false;
};

}  // namespace

CJPEG::CJPEG() : exif_(std::make_unique<CExifJPEG>()) {}

void CJPEG::ReadJPEG(const QString& Fichier) {
  meta::SourceFile file(Fichier);
  read(file);
}

void CJPEG::read(meta::SourceFile& file) {
  sourceFile_ = file.path();
  markers_.clear();
  replaced_.clear();
  imageDataStart_ = imageDataLength_ = 0;
  headCut_ = false;
  budget_ = meta::ReadBudget(file.size());
  // n bytes at pos from the head of the file; false when they are not all in it.
  auto bytesAt = [&](qint64 pos, uchar* out, int n) {
    const meta::ByteView v = file.head(pos + n);
    if (!v.has(pos, n)) return false;
    std::memcpy(out, v.data + pos, size_t(n));
    return true;
  };
  qint64 headEnd = 0;  // where the segments end
  uchar b[4];
  if (bytesAt(0, b, 2) && b[0] == 0xFF && b[1] == 0xD8) {
    // Until the image data is found, the head of the file has not been read whole.
    headCut_ = true;
    qint64 offset = 2;
    while (true) {
      if (offset > file.size() - 2) break;  // the image data is not found
      if (!bytesAt(offset, b, 2)) break;
      const qint32 code = b[1] * 256 + b[0];
      if (b[0] == 0xFF && b[1] == 0xFF) {  // fill byte
        ++offset;
        continue;
      }
      if (code == kSOI || code == kEOI || b[0] != 0xFF || b[1] == 0x00) {
        if (offset > 0x7FFFFFFE) break;
        imageDataStart_ = qint32(offset + 1);
        imageDataLength_ = qint32(std::min<qint64>(file.size() - offset, 0x7FFFFFFF));
        headCut_ = file.size() - offset > 0x7FFFFFFF;
        break;
      }
      // Segments past the read's budget: the file is not read whole.
      if (!budget_.take(meta::ReadBudget::kRecordCost)) break;
      CMarker m;
      m.setMarker(code);
      m.setlpData(qint32(offset + 1));
      if ((b[1] >= 0xD0 && b[1] <= 0xD7) || b[1] == 0x01) {
        // A marker that stands alone, without a length.
        m.setLength(2);
        markers_.append(m);
        offset += 2;
        continue;
      }
      if (!bytesAt(offset + 2, b, 2)) break;
      const qint64 L = (b[0] << 8) | b[1];
      m.setLength(qint32(L + 2));
      markers_.append(m);
      offset += 2 + L;
      if (offset > 0x7FFFFFFE) break;
    }
    headEnd = offset;
  }
  sourceSize_ = file.size();
  for (int i = 0; i < markers_.size(); ++i) replaced_.append(false);

  // Every segment lies in the head, read by now: the readers parse it in memory.
  meta::ByteView head = file.head(headEnd);
  head.budget = &budget_;
  bool exifRead = false;
  for (int i = 0; i < markers_.size(); ++i) {
    const CMarker& m = markers_[i];
    const meta::ByteView segment = head.clipped(qint64(m.lpData()) - 1, m.Length());
    switch (m.Marker()) {
      case kAPP1: {
        if (segment.has(4, 6) && std::memcmp(segment.data + 4, "Exif\0\0", 6) == 0) {
          auto x = std::make_unique<CExifJPEG>();
          x->readSegment(segment);
          exif_ = std::move(x);
          exifRead = true;
          replaced_[i] = true;  // every Exif APP1 gives way to the one written
        }
        break;
      }
      case kAPP13:
        replaced_[i] = iptc_.readSegment(segment);
        break;
      case kAPP0:
        jfif_.readSegment(segment);
        break;
      case kCOM:
        comment_.readSegment(segment);
        replaced_[i] = true;
        break;
      default:
        break;
    }
  }
  if (!exifRead) {
    exif_ = std::make_unique<CExifJPEG>();
    exif_->ifd().Add(std::make_unique<CIFD>());
  }
  // That directory is no change of the block read: a save still gives it back as it was.
  exif_->giveEmptySubIfd();
}

bool CJPEG::damaged() const {
  return headCut_ || budget_.exhausted() || exif_->damaged() || iptc_.damaged();
}

void CJPEG::WriteJPEG(const QString& Fichier) {
  if (imageDataLength_ == 0)
    throw AppError(errors::kInvalidArgument, QStringLiteral("No image data found in ") + sourceFile_);
  if (damaged())
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("The metadata of %1 could not be read whole; it is not written back").arg(sourceFile_));
  // Every new segment is made before anything is written, so a refusal writes nothing.
  const QByteArray app1 = exif_->segmentToWrite();
  const QByteArray app13 = iptc_.segmentBytes();
  const QByteArray com = comment_.segmentBytes();

  QFile src(sourceFile_);
  if (!src.open(QIODevice::ReadOnly)) throw errors::pathAccess(sourceFile_ + QStringLiteral(": ") + src.errorString());
  if (src.size() != sourceSize_) throw errors::pathAccess(sourceFile_ + QStringLiteral(": changed since it was read"));
  QFile out(Fichier);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
    throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());

  QByteArray head("\xFF\xD8", 2);
  head += app1;
  head += app13;
  head += com;
  auto write = [&](const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
  };
  auto readSource = [&](qint64 pos, qint64 len) {
    if (!src.seek(pos)) throw errors::pathAccess(sourceFile_);
    QByteArray b = src.read(len);
    if (b.size() != len) throw errors::pathAccess(sourceFile_ + QStringLiteral(": short read"));
    return b;
  };
  write(head);
  for (int i = 0; i < markers_.size(); ++i) {
    if (replaced_[i]) continue;
    write(readSource(qint64(markers_[i].lpData()) - 1, markers_[i].Length()));
  }
  // The compressed data, in pieces.
  qint64 pos = qint64(imageDataStart_) - 1;
  const qint64 end = pos + imageDataLength_;
  // An end-of-image marker is added only to data that holds none: whatever follows the
  // marker (a trailer of other programs) stays where it is.
  EndMarkerFinder eoi;
  QByteArray last2;
  while (pos < end) {
    const qint64 n = std::min<qint64>(end - pos, 4 << 20);
    const QByteArray chunk = readSource(pos, n);
    write(chunk);
    eoi.feed(chunk.constData(), chunk.size());
    last2 = (last2 + chunk.right(2)).right(2);
    pos += n;
  }
  if (!eoi.found() && last2 != QByteArray("\xFF\xD9", 2)) write(QByteArray("\xFF\xD9", 2));
  if (!out.flush()) throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
  out.close();
  if (out.error() != QFileDevice::NoError) throw errors::pathAccess(Fichier + QStringLiteral(": ") + out.errorString());
}
