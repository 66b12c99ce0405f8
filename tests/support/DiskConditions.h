#pragma once
// What a user's disk does to a writer, made real for a test: a small file system of the
// test's own (tmpfs, mounted where the test may mount one: as root, in CI) filled up to a
// chosen free space, a read-only file or folder, a symbolic link, a folder in the file's
// place; and the checks that every writer must pass under each: a refused write is
// reported with the system's reason and leaves the file as it was, with its mode, and no
// temporary file; a link's target is the file updated.
//
// Header only: the program's tests and the updater's (which share no code with the
// program) both use it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace testenv {

// While it lives, this thread's file access is checked as an ordinary user's, so a
// read-only folder or an unreadable file fails as it does for the user. As root (who
// passes every permission check) the thread's file-system user becomes "nobody", and
// `folder` with all it holds is handed over to it; as anyone else nothing changes.
class OrdinaryUser {
 public:
  explicit OrdinaryUser(const QString& folder) {
    if (::geteuid() != 0) return;
    // The test's folders above must let the user through (a search permission is added,
    // none taken away); nothing outside the temporary folder is touched.
    const QString temp = QDir::tempPath() + u'/';
    for (QString up = QFileInfo(folder).absolutePath(); up.startsWith(temp); up = QFileInfo(up).absolutePath()) {
      const QByteArray native = QFile::encodeName(up);
      struct stat st {};
      if (::stat(native.constData(), &st) == 0 && (st.st_mode & 0011) != 0011)
        ::chmod(native.constData(), (st.st_mode & 07777) | 0011);
    }
    handOver(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) handOver(it.next());
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    switched_ = true;
    struct stat st {};
    if (::stat(QFile::encodeName(folder + QStringLiteral("/.")).constData(), &st) != 0)
      ADD_FAILURE() << "the ordinary user cannot reach " << folder.toStdString();
  }
  ~OrdinaryUser() {
    if (!switched_) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  static constexpr uid_t kNobody = 65534;

 private:
  static void handOver(const QString& p) {
    if (::lchown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0)
      ADD_FAILURE() << "cannot hand over " << p.toStdString();
  }
  bool switched_ = false;
};

// Why this process cannot mount a scratch disk; nothing when it can. The mounts live in
// a mount namespace of this thread's own, so they end with the test even when it dies.
inline std::optional<QString> cannotMountScratchDisk() {
  static const std::optional<QString> why = []() -> std::optional<QString> {
    if (::unshare(CLONE_NEWNS) != 0)
      return QStringLiteral("no mounts of its own (%1): a scratch disk needs the right to mount, as root")
          .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return QStringLiteral("cannot keep its mounts private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
  }();
  return why;
}

#define OV_SKIP_WITHOUT_SCRATCH_DISK()                                                      \
  do {                                                                                      \
    if (const auto why = testenv::cannotMountScratchDisk())                                 \
      GTEST_SKIP() << "no small disk of the test's own: " << why->toStdString();            \
  } while (0)

// A tmpfs of `bytes` mounted on `folder` (which must exist) while it lives.
class ScratchDisk {
 public:
  ScratchDisk(const QString& folder, qint64 bytes) : folder_(folder) {
    if (cannotMountScratchDisk()) {
      ADD_FAILURE() << "no scratch disk: " << cannotMountScratchDisk()->toStdString();
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
      ADD_FAILURE() << "cannot mount a scratch disk on " << folder.toStdString() << ": " << std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~ScratchDisk() {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  ScratchDisk(const ScratchDisk&) = delete;
  ScratchDisk& operator=(const ScratchDisk&) = delete;

  const QString& folder() const { return folder_; }
  qint64 freeBytes() const {
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &s) != 0) return -1;
    return static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
  }
  // Takes all the free space but `bytes` (whole pages) with a filler file.
  void leaveFree(qint64 bytes) {
    const QByteArray filler = QFile::encodeName(folder_ + QStringLiteral("/filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const qint64 take = freeBytes() - bytes;
    if (take > 0) {
      EXPECT_EQ(::fallocate(fd, 0, 0, take), 0) << std::strerror(errno);
    }
    ::close(fd);
    EXPECT_EQ(freeBytes(), bytes);
  }

 private:
  QString folder_;
  bool mounted_ = false;
};

// Every entry below `folder`, hidden ones included.
inline QStringList entriesBelow(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next().mid(folder.size());
  out.sort();
  return out;
}

inline mode_t modeOf(const QString& p) {
  struct stat st {};
  return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline ino_t inodeOf(const QString& p) {
  struct stat st {};
  return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_ino : 0;
}

inline QByteArray bytesOf(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void putBytes(const QString& p, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    ADD_FAILURE() << "cannot write " << p.toStdString();
}

enum class Condition { Normal, FullDisk, OneFreePage, ReadOnlyFile, ReadOnlyFolder, SymbolicLink, Folder };

struct ConditionCase {
  const char* name;
  Condition condition;
  int error;  // the system's error a refused write meets; 0 when it succeeds
};

inline constexpr ConditionCase kConditions[] = {
    {"normal", Condition::Normal, 0},
    {"full disk", Condition::FullDisk, ENOSPC},
    {"one free page", Condition::OneFreePage, ENOSPC},
    {"read-only file", Condition::ReadOnlyFile, EACCES},
    {"read-only folder", Condition::ReadOnlyFolder, EACCES},
    {"symbolic link", Condition::SymbolicLink, 0},
    {"path is a folder", Condition::Folder, EISDIR},
};

// One writer's file under one condition, on a scratch disk mounted on `folder`. The test
// makes the previous file at target(), then calls arrange(), runs the write through
// during() and hands its outcome to check(). The new content must need more than one
// page, so that one free page is not enough.
class Stage {
 public:
  Stage(const QString& folder, const QString& name, const ConditionCase& c, qint64 diskBytes = 8 << 20)
      : disk_(folder, diskBytes), case_(c), target_(folder + u'/' + name),
        file_(c.condition == Condition::SymbolicLink ? folder + QStringLiteral("/real/") + name : target_) {}

  const QString& target() const { return target_; }
  const QString& file() const { return file_; }
  const ConditionCase& condition() const { return case_; }
  bool refused() const { return case_.error != 0; }

  void arrange() {
    const QByteArray path = QFile::encodeName(target_);
    switch (case_.condition) {
      case Condition::SymbolicLink:
        QDir().mkpath(QFileInfo(file_).absolutePath());
        ASSERT_EQ(::rename(path.constData(), QFile::encodeName(file_).constData()), 0);
        ASSERT_EQ(::symlink(QByteArray("real/" + QFile::encodeName(QFileInfo(file_).fileName())).constData(),
                            path.constData()),
                  0);
        break;
      case Condition::Folder:
        QFile::remove(target_);
        putBytes(target_ + QStringLiteral("/inside"), "kept");
        break;
      case Condition::ReadOnlyFile:
        ::chmod(path.constData(), 0444);
        break;
      default:
        break;
    }
    before_ = bytesOf(file_);
    modeBefore_ = modeOf(file_);
    inodeBefore_ = inodeOf(file_);
    if (case_.condition == Condition::FullDisk) disk_.leaveFree(0);
    if (case_.condition == Condition::OneFreePage) disk_.leaveFree(::sysconf(_SC_PAGESIZE));
    entries_ = entriesBelow(disk_.folder());
  }

  // Runs the write under the condition: as an ordinary user in a folder made read-only.
  void during(const std::function<void()>& write) {
    if (case_.condition != Condition::ReadOnlyFolder) {
      write();
      return;
    }
    {
      OrdinaryUser user(disk_.folder());
      ::chmod(QFile::encodeName(disk_.folder()).constData(), 0555);
      write();
    }
    ::chmod(QFile::encodeName(disk_.folder()).constData(), 0755);
  }

  void check(bool ok, const QString& message) const {
    SCOPED_TRACE(case_.name);
    EXPECT_EQ(entriesBelow(disk_.folder()), entries_) << "a file was left or lost";
    if (!refused()) {
      EXPECT_TRUE(ok) << message.toStdString();
      // Replaced: a new file in its place (a rewrite may hold the same bytes).
      EXPECT_NE(inodeOf(file_), inodeBefore_) << "the file was not replaced";
      EXPECT_EQ(modeOf(file_), modeBefore_);
      if (case_.condition == Condition::SymbolicLink) {
        EXPECT_TRUE(QFileInfo(target_).isSymLink()) << "the link became a plain file";
      }
      return;
    }
    EXPECT_FALSE(ok);
    // The system's reason in the user's language ("Is a directory", "est un dossier"), or
    // Qt's own for a folder it refuses to open as a file.
    EXPECT_TRUE(message.contains(qt_error_string(case_.error), Qt::CaseInsensitive) ||
                (case_.error == EISDIR && message.contains(QStringLiteral("file to open is a directory"))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QFileInfo(target_).fileName())) << "the message names no file: "
                                                                   << message.toStdString();
    EXPECT_FALSE(message.contains(u'.' + QFileInfo(file_).fileName() + u'.'))
        << "the message names the temporary file: " << message.toStdString();
    if (case_.condition == Condition::Folder) {
      EXPECT_TRUE(QFileInfo(target_).isDir());
      EXPECT_EQ(bytesOf(target_ + QStringLiteral("/inside")), QByteArray("kept"));
      return;
    }
    EXPECT_EQ(bytesOf(file_), before_) << "the file was changed";
    EXPECT_EQ(modeOf(file_), modeBefore_);
  }

 private:
  ScratchDisk disk_;
  ConditionCase case_;
  QString target_;
  QString file_;
  QByteArray before_;
  mode_t modeBefore_ = 0;
  ino_t inodeBefore_ = 0;
  QStringList entries_;
};

// The routine that replaces a file with bytes, as the program and the updater each have it.
using WriteBytes = std::function<bool(const QString& target, const QByteArray& data, QString* error)>;

// The whole table of conditions, then what a replaced file keeps, for one routine. The
// scratch disks go on a new folder inside `parent`, a private folder of the test's.
inline void checkReplaceRoutine(const QString& parent, const WriteBytes& write) {
  const QString folder = parent + QStringLiteral("/disk");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray older(3 * 4096, 'o');
  const QByteArray newer(2 * 4096 + 10, 'n');
  for (const ConditionCase& c : kConditions) {
    Stage stage(folder, QStringLiteral("notes.txt"), c);
    putBytes(stage.target(), older);
    stage.arrange();
    bool ok = false;
    QString error;
    stage.during([&] { ok = write(stage.target(), newer, &error); });
    stage.check(ok, error);
    if (!stage.refused()) {
      EXPECT_EQ(bytesOf(stage.file()), newer);
    }
  }

  ScratchDisk disk(folder, 1 << 20);
  const QString target = folder + QStringLiteral("/photo.jpg");
  QString error;
  // A new file gets the usual mode.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(write(target, "first", &error)) << error.toStdString();
  EXPECT_EQ(modeOf(target), 0666u & ~mask);
  // A replaced file keeps its mode, its owner and its group.
  ::chmod(QFile::encodeName(target).constData(), 0640);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
  }
  struct stat before {};
  ::stat(QFile::encodeName(target).constData(), &before);
  ASSERT_TRUE(write(target, "second", &error)) << error.toStdString();
  struct stat after {};
  ::stat(QFile::encodeName(target).constData(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(bytesOf(target), QByteArray("second"));

  // A chain of links, one of them absolute, ends at the file updated; a link to a file
  // that does not exist yet makes that file.
  QDir().mkpath(folder + QStringLiteral("/a/b"));
  putBytes(folder + QStringLiteral("/a/b/end.txt"), "old");
  ::symlink(QFile::encodeName(folder + QStringLiteral("/a/b/end.txt")).constData(),
            QFile::encodeName(folder + QStringLiteral("/a/middle")).constData());
  ::symlink("a/middle", QFile::encodeName(folder + QStringLiteral("/start")).constData());
  ASSERT_TRUE(write(folder + QStringLiteral("/start"), "through", &error)) << error.toStdString();
  EXPECT_EQ(bytesOf(folder + QStringLiteral("/a/b/end.txt")), QByteArray("through"));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/start")).isSymLink());
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/a/middle")).isSymLink());
  ::symlink("later.txt", QFile::encodeName(folder + QStringLiteral("/dangling")).constData());
  ASSERT_TRUE(write(folder + QStringLiteral("/dangling"), "made", &error)) << error.toStdString();
  EXPECT_EQ(bytesOf(folder + QStringLiteral("/later.txt")), QByteArray("made"));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/dangling")).isSymLink());
  // Links that go round are refused.
  ::symlink("loop2", QFile::encodeName(folder + QStringLiteral("/loop1")).constData());
  ::symlink("loop1", QFile::encodeName(folder + QStringLiteral("/loop2")).constData());
  EXPECT_FALSE(write(folder + QStringLiteral("/loop1"), "x", &error));
  EXPECT_TRUE(error.contains(qt_error_string(ELOOP))) << error.toStdString();

  // A name near the file system's limit still gets its temporary file beside it.
  const QString longName = folder + u'/' + QString(120, QChar(0xE9)) + QStringLiteral("x.txt");  // 245 bytes
  ASSERT_TRUE(write(longName, "long", &error)) << error.toStdString();
  EXPECT_EQ(bytesOf(longName), QByteArray("long"));

  // Something that is not a plain file is never replaced.
  const QString fifo = folder + QStringLiteral("/pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  EXPECT_FALSE(write(fifo, "x", &error));
  EXPECT_TRUE(error.startsWith(fifo + QStringLiteral(": "))) << error.toStdString();
  EXPECT_FALSE(QFileInfo(fifo).isFile());

  // Nothing was left beside the files.
  for (const QString& e : entriesBelow(folder)) {
    EXPECT_FALSE(QFileInfo(e).fileName().startsWith(u'.')) << e.toStdString();
  }
}

// The same for a routine that copies a file over the target: the source lies beside the
// scratch disks, where the ordinary user of a read-only folder reads it too.
using CopyFile = std::function<bool(const QString& source, const QString& target, QString* error)>;

inline void checkCopyRoutine(const QString& parent, const CopyFile& copy) {
  const QString source = parent + QStringLiteral("/source");
  checkReplaceRoutine(parent, [&](const QString& target, const QByteArray& data, QString* error) {
    // Made before the ordinary user comes, who may not write there.
    if (bytesOf(source) != data) putBytes(source, data);
    return copy(source, target, error);
  });
}

}  // namespace testenv
