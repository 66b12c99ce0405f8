/*
 * Implements the byte-order copies, reads and writes, writes checked against a fixed buffer, the
 * errors they raise, and file access. SourceFile opens one descriptor and keeps a head cache that
 * only grows; readAt serves a range from that cache when it covers the range, else reads it apart
 * with pread. The functions in files open the path anew with QFile on each call.
 */
#include "metadata/MetaBytes.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace meta {

// Length zero or below does nothing for either Typ, and a Typ other than 0 or 1 copies nothing.
void CopyMemory(void* lpDestination, const void* lpSource, qint64 Length, qint32 Typ) {
  if (Length <= 0) return;
  if (Typ == 1) {
    std::memmove(lpDestination, lpSource, size_t(Length));
  } else if (Typ == 0) {
    auto* d = static_cast<uchar*>(lpDestination);
    const auto* s = static_cast<const uchar*>(lpSource);
    // Copying in place with the loop below would overwrite bytes before they are read, so the ends
    // are swapped instead: with Length 4, pairs (0,3) and (1,2).
    if (d == s) {
      for (qint64 i = 0, j = Length - 1; i < j; ++i, --j) std::swap(d[i], d[j]);
      return;
    }
    // Reversed copy: source 01 02 03 gives 03 02 01.
    for (qint64 i = 0; i < Length; ++i) d[Length - 1 - i] = s[i];
  }
}

// Any align other than kIntel reads big-endian: bytes 34 12 give 0x1234 with kIntel and 0x3412
// otherwise.
quint16 get16(const uchar* p, int align) {
  return align == kIntel ? quint16(p[0] | (p[1] << 8)) : quint16((p[0] << 8) | p[1]);
}

quint32 get32(const uchar* p, int align) {
  return align == kIntel
             ? quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)
             : (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Mirrors get16, so get16(p, a) returns v after put16(p, v, a).
void put16(uchar* p, quint16 v, int align) {
  if (align == kIntel) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
  } else {
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
  }
}

void put32(uchar* p, quint32 v, int align) {
  if (align == kIntel) {
    for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * i));
  } else {
    for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * (3 - i)));
  }
}

// No bounds check here; the pointer is simply offset.
quint16 ByteView::u16(qint64 pos, int align) const { return get16(data + pos, align); }
quint32 ByteView::u32(qint64 pos, int align) const { return get32(data + pos, align); }

void ByteWriter::put(qint64 pos, const void* src, qint64 len) {
  if (len <= 0) return;
  // Written as len > size - pos so pos + len cannot overflow; pos equal to the size passes only
  // because a zero len already returned.
  if (pos < 0 || pos > buf_.size() || len > buf_.size() - pos) throw subscriptError();
  std::memcpy(buf_.data() + pos, src, size_t(len));
}

void ByteWriter::put16(qint64 pos, quint16 v, int align) {
  // The value is built in a local array so one checked put either writes all its bytes or none.
  uchar b[2];
  meta::put16(b, v, align);
  put(pos, b, 2);
}

void ByteWriter::put32(qint64 pos, quint32 v, int align) {
  uchar b[4];
  meta::put32(b, v, align);
  put(pos, b, 4);
}

AppError subscriptError() { return AppError(errors::kSubscript, QStringLiteral("Subscript out of range")); }

AppError invalidCall(const QString& why) {
  // An empty why falls back to the generic text.
  return AppError(errors::kInvalidArgument, why.isEmpty()
                                                ? QStringLiteral("Invalid procedure call or argument")
                                                : why);
}

AppError cannotEncode(const QString& what) {
  return AppError(errors::kOverflow, QStringLiteral("Overflow: ") + what);
}

namespace {
// The head is read in one piece at first (a camera JPEG's segments mostly fit), then grown
// at least twofold.
constexpr qint64 kFirstHead = 16 << 10;

AppError readError(const QString& path, int err) {
  return errors::pathAccess(path + QStringLiteral(": ") + qt_error_string(err));
}

// len bytes at pos into out; false on a read error (errno set). Stops early at the end of
// the file, which `got` then tells.
bool preadFully(int fd, uchar* out, qint64 pos, qint64 len, qint64& got) {
  got = 0;
  while (got < len) {
    const ssize_t n = ::pread(fd, out + got, size_t(len - got), off_t(pos + got));
    if (n < 0) {
      // A call interrupted by a signal is retried from the same offset.
      if (errno == EINTR) continue;
      return false;
    }
    // End of file: the result stays true and got counts fewer than len.
    if (n == 0) break;
    got += n;
  }
  return true;
}
}  // namespace

SourceFile::SourceFile(const QString& path) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    // errno is saved before QFile::exists can change it.
    const int err = errno;
    if (!QFile::exists(path)) throw errors::fileNotFound(path);
    throw readError(path, err);
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    // st is zeroed, so a failed fstat does not pass for a directory and its errno is kept.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd_);
    fd_ = -1;
    throw readError(path, err);
  }
  size_ = st.st_size;
}

SourceFile::~SourceFile() {
  if (fd_ >= 0) ::close(fd_);
}

ByteView SourceFile::head(qint64 n) {
  n = std::clamp<qint64>(n, 0, size_);
  if (n > head_.size()) {
    // Read ahead of what is asked: a scan that walks on asks again soon.
    const qint64 want = std::min(size_, std::max({n + kFirstHead, 2 * head_.size()}));
    const qint64 have = head_.size();
    head_.resize(want);
    qint64 got = 0;
    if (!preadFully(fd_, reinterpret_cast<uchar*>(head_.data()) + have, have, want - have, got)) {
      const int err = errno;
      // On failure the cache is cut back so it holds only bytes actually read.
      head_.resize(have);
      throw readError(path_, err);
    }
    // A file that shrank since it was opened ends where its bytes end.
    head_.resize(have + got);
    // Lowering size_ makes later clamps and readAt stop at the bytes that exist.
    if (got < want - have) size_ = head_.size();
  }
  return ByteView(reinterpret_cast<const uchar*>(head_.constData()), std::min<qint64>(n, head_.size()));
}

QByteArray SourceFile::readAt(qint64 pos, qint64 len) {
  if (pos < 0 || len <= 0 || pos >= size_) return {};
  len = std::min(len, size_ - pos);
  // A range the cache covers comes from head_ without a new read.
  if (pos + len <= head_.size()) return head_.mid(pos, len);
  QByteArray out(len, Qt::Uninitialized);
  qint64 got = 0;
  if (!preadFully(fd_, reinterpret_cast<uchar*>(out.data()), pos, len, got)) throw readError(path_, errno);
  // A file that shrank gives fewer bytes; size_ is not lowered here.
  out.truncate(got);
  return out;
}

namespace files {

static void openOrThrow(QFile& f, QIODevice::OpenMode mode) {
  if (f.open(mode)) return;
  // A missing file gets fileNotFound; any other open failure gets pathAccess with Qt's error text.
  if (!f.exists()) throw errors::fileNotFound(f.fileName());
  throw errors::pathAccess(f.fileName() + QStringLiteral(": ") + f.errorString());
}

QByteArray readAt(const QString& path, qint64 pos, qint64 len) {
  QFile f(path);
  // The file is opened before the arguments are checked, so a bad path throws even for an empty
  // request.
  openOrThrow(f, QIODevice::ReadOnly);
  if (pos < 0 || len <= 0) return {};
  const qint64 n = f.size();
  if (pos >= n) return {};
  len = std::min(len, n - pos);
  if (!f.seek(pos)) throw errors::pathAccess(path);
  QByteArray out = f.read(len);
  // Unlike SourceFile::readAt, a short read here is an error.
  if (out.size() != len) throw errors::pathAccess(path + QStringLiteral(": ") + f.errorString());
  return out;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  openOrThrow(f, QIODevice::ReadOnly);
  const qint64 n = f.size();
  QByteArray out = f.readAll();
  // A file whose size changes between size() and readAll() counts as a failed read.
  if (out.size() != n) throw errors::pathAccess(path + QStringLiteral(": ") + f.errorString());
  return out;
}

void append(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  openOrThrow(f, QIODevice::WriteOnly | QIODevice::Append);
  // The file is opened, and created if absent, even when there is nothing to write.
  if (bytes.isEmpty()) return;
  if (f.write(bytes) != bytes.size() || !f.flush())
    throw errors::pathAccess(path + QStringLiteral(": ") + f.errorString());
  f.close();
  // close can still fail on buffered data, so its error is checked too.
  if (f.error() != QFileDevice::NoError) throw errors::pathAccess(path + QStringLiteral(": ") + f.errorString());
}

}  // namespace files

}  // namespace meta
