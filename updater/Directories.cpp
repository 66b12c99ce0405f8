/*
 * Deletes a folder tree through calls relative to already opened folder descriptors (openat,
 * fstatat, unlinkat), so each step acts on the folder it has open rather than on a path resolved
 * again. DeleteDirectory normalizes the path, opens the parent folder and passes the last
 * component to removeTree, which recurses depth-first and removes each folder after its content.
 */
#include "updater/Directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

namespace ovu {
namespace {

// Deletes the folder `name` of the open folder `parentFd`; with removeSelf false only
// its content.
bool removeTree(int parentFd, const char* name, bool removeSelf) {
  // O_NOFOLLOW makes this fail when name is a symbolic link, so the top folder is never entered
  // through a link.
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat self {};
  // Entries can only be removed from a folder we may write and search.
  if (::fstat(fd, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU)
    ::fchmod(fd, (self.st_mode & 07777) | S_IRWXU);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  // Names are collected before anything is deleted, so readdir never walks a folder that is
  // changing under it.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  bool ok = true;
  for (const std::string& n : names) {
    struct stat st {};
    if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    // fstatat did not follow links, so a link to a folder counts as a non-folder and is unlinked,
    // not entered.
    if (S_ISDIR(st.st_mode) ? !removeTree(fd, n.c_str(), true)
                            : ::unlinkat(fd, n.c_str(), 0) != 0) {
      ok = false;
      break;
    }
  }
  ::closedir(dir);
  if (!ok) return false;
  // removeSelf is false only for "/", whose content is emptied while the root itself stays.
  return !removeSelf || ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

bool DeleteDirectory(const QString& path) {
  QString p = path;
  p.replace(u'\\', u'/');
  while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
  if (p.isEmpty()) return false;
  if (p == u"/") return removeTree(AT_FDCWD, "/", false);
  // For a bare name such as "x", info.path() is ".", so the current folder is opened as the
  // parent.
  const QFileInfo info(p);
  const QByteArray parent = QFile::encodeName(info.path());
  const QByteArray name = QFile::encodeName(info.fileName());
  const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return false;
  const bool ok = removeTree(parentFd, name.constData(), true);
  ::close(parentFd);
  return ok;
}

}  // namespace ovu
