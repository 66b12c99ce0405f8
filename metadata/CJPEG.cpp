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

// Reads small pieces of a file through a window, so the scan does not seek for each
// marker of the head of the file.
class WindowReader {
 public:
  explicit WindowReader(QFile& f) : f_(f), size_(f.size()) {}
  qint64 size() const { return size_; }
  // n bytes at pos (n <= 4); false when they are not all in the file.
  bool read(qint64 pos, uchar* out, int n) {
    if (pos < 0 || pos + n > size_) return false;
    if (pos < start_ || pos + n > start_ + buf_.size()) {
      if (!f_.seek(pos)) return false;
      buf_ = f_.read(65536);
      start_ = pos;
      if (buf_.size() < n) return false;
    }
    std::memcpy(out, buf_.constData() + (pos - start_), size_t(n));
    return true;
  }

 private:
  QFile& f_;
  qint64 size_;
  QByteArray buf_;
  qint64 start_ = 0;
};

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
  sourceFile_ = Fichier;
  markers_.clear();
  replaced_.clear();
  imageDataStart_ = imageDataLength_ = 0;
  headCut_ = false;
  {
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly)) {
      if (!f.exists()) throw errors::fileNotFound(Fichier);
      throw errors::pathAccess(Fichier + QStringLiteral(": ") + f.errorString());
    }
    WindowReader r(f);
    sourceSize_ = r.size();
    uchar b[4];
    if (r.read(0, b, 2) && b[0] == 0xFF && b[1] == 0xD8) {
      // Until the image data is found, the head of the file has not been read whole.
      headCut_ = true;
      qint64 offset = 2;
      while (true) {
        if (offset > r.size() - 2) break;  // the image data is not found
        if (!r.read(offset, b, 2)) break;
        const qint32 code = b[1] * 256 + b[0];
        if (b[0] == 0xFF && b[1] == 0xFF) {  // fill byte
          ++offset;
          continue;
        }
        if (code == kSOI || code == kEOI || b[0] != 0xFF || b[1] == 0x00) {
          if (offset > 0x7FFFFFFE) break;
          imageDataStart_ = qint32(offset + 1);
          imageDataLength_ = qint32(std::min<qint64>(r.size() - offset, 0x7FFFFFFF));
          headCut_ = r.size() - offset > 0x7FFFFFFF;
          break;
        }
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
        if (!r.read(offset + 2, b, 2)) break;
        const qint64 L = (b[0] << 8) | b[1];
        m.setLength(qint32(L + 2));
        markers_.append(m);
        offset += 2 + L;
        if (offset > 0x7FFFFFFE) break;
      }
    }
  }
  for (int i = 0; i < markers_.size(); ++i) replaced_.append(false);

  bool exifRead = false;
  for (int i = 0; i < markers_.size(); ++i) {
    const CMarker& m = markers_[i];
    switch (m.Marker()) {
      case kAPP1: {
        const QByteArray id = meta::files::readAt(Fichier, qint64(m.lpData()) - 1 + 4, 6);
        if (id == QByteArray("Exif\0\0", 6)) {
          auto x = std::make_unique<CExifJPEG>();
          x->ReadExif(Fichier, &m);
          exif_ = std::move(x);
          exifRead = true;
          replaced_[i] = true;  // every Exif APP1 gives way to the one written anew
        }
        break;
      }
      case kAPP13:
        replaced_[i] = iptc_.ReadIPTCJPEG(Fichier, m);
        break;
      case kAPP0:
        jfif_.ReadJFIF(Fichier, m);
        break;
      case kCOM:
        comment_.ReadComment(Fichier, m);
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
  if (exif_->SubIFD().isEmpty()) exif_->SubIFD().Add(std::make_unique<CIFD>());
}

bool CJPEG::damaged() const { return headCut_ || exif_->damaged() || iptc_.damaged(); }

void CJPEG::WriteJPEG(const QString& Fichier) {
  if (imageDataLength_ == 0)
    throw AppError(errors::kInvalidArgument, QStringLiteral("No image data found in ") + sourceFile_);
  if (damaged())
    throw AppError(errors::kInvalidArgument,
                   QStringLiteral("The metadata of %1 could not be read whole; it is not written back").arg(sourceFile_));
  // Every new segment is made before anything is written, so a refusal writes nothing.
  const QByteArray app1 = exif_->segmentBytes();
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
