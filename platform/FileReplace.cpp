#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace filereplace {

namespace {

// The folder part of a path: "." for a bare name, "/" for a name at the root.
QByteArray folderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Follows symbolic links to the file they name; a name that does not exist yet ends the
// walk (a link to a missing file makes that file).
bool followLinks(QByteArray path, QByteArray& out, int& err) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
      if (errno != ENOENT) {
        err = errno;
        return false;
      }
      out = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      out = path;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    if (n < 0 || n >= static_cast<ssize_t>(sizeof buffer)) {
      err = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    const QByteArray link(buffer, n);
    path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
  }
  err = ELOOP;
  return false;
}

// ".<name>.XXXXXX" beside the target, the name cut (between characters) so that the
// whole stays within the 255 bytes a file name may have.
QByteArray tempPathFor(const QByteArray& target) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = nameOf(target);
  constexpr qsizetype kMaxName = 255 - 8;
  if (name.size() > kMaxName) {
    qsizetype cut = kMaxName;
    while (cut > 0 && (static_cast<unsigned char>(name.at(cut)) & 0xC0) == 0x80) --cut;
    name.truncate(cut);
  }
  QByteArray suffix(6, 'x');
  for (char& c : suffix) c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  return folderOf(target) + "/." + name + '.' + suffix;
}

// Writes all of `data`, as many writes as it takes; false with the system's error.
bool writeFully(int fd, const char* data, qint64 size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 30)));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Why a write into `fd` stopped short: a write stops short on a full disk without
// saying why, and the next one says it. Nothing when more can be written.
int whyShort(int fd) {
  const QByteArray probe(64 * 1024, '\0');
  ::lseek(fd, 0, SEEK_END);
  int err = 0;
  return writeFully(fd, probe.constData(), probe.size(), err) ? 0 : err;
}

class Replacement {
 public:
  explicit Replacement(const QString& given) : given_(given) {}
  ~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
  }

  bool run(const Fill& fill, QString* error) {
    if (!prepare() || !createTemp() || !fillTemp(fill) || !commit()) {
      if (error) *error = given_ + QStringLiteral(": ") + reason_;
      return false;
    }
    return true;
  }

 private:
  bool fail(int err) {
    reason_ = qt_error_string(err);
    return false;
  }

  // Finds the file to replace and checks that it may be replaced.
  bool prepare() {
    int err = 0;
    if (given_.isEmpty()) return fail(ENOENT);
    if (!followLinks(QFile::encodeName(given_), path_, err)) return fail(err);
    if (::stat(path_.constData(), &old_) != 0) {
      if (errno != ENOENT) return fail(errno);
      return true;
    }
    exists_ = true;
    if (S_ISDIR(old_.st_mode)) return fail(EISDIR);
    if (!S_ISREG(old_.st_mode)) {
      reason_ = QStringLiteral("not a plain file");
      return false;
    }
    // A file without any write permission stays as it is, even for the administrator;
    // otherwise the system says whether this user may write it. A program that is
    // running may still be replaced.
    if ((old_.st_mode & 0222) == 0) return fail(EACCES);
    if (::faccessat(AT_FDCWD, path_.constData(), W_OK, AT_EACCESS) != 0 && errno != ETXTBSY) return fail(errno);
    return true;
  }

  bool createTemp() {
    // A replacement starts private and takes the old file's mode at the end; a new
    // file gets the usual mode (the umask applies).
    const mode_t mode = exists_ ? 0600 : 0666;
    for (int tries = 0; tries < 100; ++tries) {
      const QByteArray name = tempPathFor(path_);
      fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        temp_ = name;
        return true;
      }
      if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
  }

  bool fillTemp(const Fill& fill) {
    QFile out(QFile::decodeName(temp_));
    if (!out.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
      reason_ = out.errorString();
      return false;
    }
    QString why;
    const bool filled = fill(out, &why);
    out.close();
    if (!filled) {
      // The system's reason first (a full disk), then the writer's own.
      if (const int err = whyShort(fd_)) return fail(err);
      reason_ = !why.isEmpty() ? why : out.error() != QFileDevice::NoError ? out.errorString()
                                                                          : QStringLiteral("the new content could not be made");
      return false;
    }
    if (out.error() != QFileDevice::NoError) {
      reason_ = out.errorString();
      return false;
    }
    return true;
  }

  bool commit() {
    if (::fsync(fd_) != 0) return fail(errno);
    if (exists_) {
      struct stat now {};
      if (::fstat(fd_, &now) != 0) return fail(errno);
      if (now.st_uid != old_.st_uid || now.st_gid != old_.st_gid) {
        // Only the administrator may give a file away: otherwise the new file is the
        // writer's, in the old file's group when the writer belongs to it.
        const bool kept = ::fchown(fd_, old_.st_uid, old_.st_gid) == 0 ||
                          ::fchown(fd_, static_cast<uid_t>(-1), old_.st_gid) == 0;
        static_cast<void>(kept);
      }
      if (::fchmod(fd_, old_.st_mode & 07777) != 0) return fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temp_.constData(), path_.constData()) != 0) return fail(errno);
    temp_.clear();
    // The new name is on the disk only once the folder is; a file system that cannot
    // flush a folder has nothing more to do.
    const int dir = ::open(folderOf(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return true;
  }

  QString given_;
  QByteArray path_;  // the file replaced, links followed
  bool exists_ = false;
  struct stat old_ {};
  QByteArray temp_;
  int fd_ = -1;
  QString reason_;
};

}  // namespace

bool replace(const QString& target, const Fill& fill, QString* error) {
  Replacement r(target);
  return r.run(fill, error);
}

bool write(const QString& target, const QByteArray& data, QString* error) {
  return replace(
      target,
      [&data](QFile& out, QString* why) {
        int err = 0;
        if (writeFully(out.handle(), data.constData(), data.size(), err)) return true;
        *why = qt_error_string(err);
        return false;
      },
      error);
}

bool copy(const QString& source, const QString& target, QString* error) {
  return replace(
      target,
      [&source](QFile& out, QString* why) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
          *why = QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString();
          return false;
        }
        while (!in.atEnd()) {
          const QByteArray chunk = in.read(1 << 20);
          if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *why = QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString();
            return false;
          }
          int err = 0;
          if (!writeFully(out.handle(), chunk.constData(), chunk.size(), err)) {
            *why = qt_error_string(err);
            return false;
          }
        }
        return true;
      },
      error);
}

}  // namespace filereplace
