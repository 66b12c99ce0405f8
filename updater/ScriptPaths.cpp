#include "updater/ScriptPaths.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovu {
namespace {

bool lexicallyInside(const QString& root, const QString& path, Inside rule) {
  if (path == root) return rule == Inside::OrSame;
  return path.startsWith(root == u"/" ? root : root + u'/');
}

bool lexists(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// `path` with every existing part resolved through its symbolic links; nothing when a
// dangling link stands in the middle of it.
std::optional<QString> resolvedThroughLinks(const QString& path) {
  QString existing = path;
  while (!QFileInfo::exists(existing)) {
    if (existing != path && lexists(existing)) return std::nullopt;
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) return path;
    existing = parent;
  }
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  if (canonical.isEmpty()) return std::nullopt;
  return QDir::cleanPath(canonical + path.mid(existing.size()));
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
