#include "updater/ScriptPaths.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovu {
namespace {

bool lexicallyInside(const QString& root, const QString& path, Inside rule) {
  if (path == root) return rule == Inside::OrSame;
  return path.startsWith(root == u"/" ? root : root + u'/');
}

// Where `path` (absolute) leads, every symbolic link along it followed as the file system
// follows it, the last part included, whether or not what a link names exists: a command
// that writes through a link writes at its target. What does not exist yet is taken as
// written. Nothing when the links loop, or when ".." follows a missing part (where it
// leads cannot be known).
std::optional<QString> resolvedThroughLinks(const QString& path) {
  constexpr int kMaxLinks = 40;
  QStringList pending = path.split(u'/', Qt::SkipEmptyParts);
  QString resolved = QStringLiteral("/");
  int links = 0;
  while (!pending.isEmpty()) {
    const QString part = pending.takeFirst();
    if (part == u".") continue;
    if (part == u"..") {
      resolved = QFileInfo(resolved).path();
      continue;
    }
    const QString next = resolved == u"/" ? u'/' + part : resolved + u'/' + part;
    const QByteArray native = QFile::encodeName(next);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
      if (pending.contains(QStringLiteral(".."))) return std::nullopt;
      pending.prepend(next);
      return QDir::cleanPath(pending.join(u'/'));
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = next;
      continue;
    }
    if (++links > kMaxLinks) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(native.constData(), target, sizeof target);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) return std::nullopt;
    const QString text = QFile::decodeName(QByteArray(target, n));
    if (text.startsWith(u'/')) resolved = QStringLiteral("/");
    pending = text.split(u'/', Qt::SkipEmptyParts) + pending;
  }
  return resolved;
}

}  // namespace

bool holdsControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

bool isInsideProgramFolder(const QString& appPath, const QString& path, Inside rule) {
  if (holdsControlCharacter(appPath) || holdsControlCharacter(path)) return false;
  const QString root = QDir::cleanPath(QDir::current().absoluteFilePath(appPath));
  const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  if (!lexicallyInside(root, clean, rule)) return false;
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  const auto real = resolvedThroughLinks(clean);
  if (!real) return false;
  return lexicallyInside(canonicalRoot.isEmpty() ? root : canonicalRoot, *real, rule);
}

std::optional<QString> resolveScriptPath(const QString& appPath, const QString& argument,
                                         Inside rule) {
  if (holdsControlCharacter(appPath) || holdsControlCharacter(argument)) return std::nullopt;
  QString p = argument;
  if (p.startsWith(u'\\')) p = appPath + p;
  p.replace(u'\\', u'/');
  if (p.isEmpty()) return std::nullopt;
  const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(p));
  if (!isInsideProgramFolder(appPath, clean, rule)) return std::nullopt;
  return clean;
}

}  // namespace ovu
