/*
 * Finds the program's folder and builds paths in and around it.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace paths {

// OSTRAVEL_HOME wins; applicationDirPath needs a QCoreApplication, so without one the current
// folder is used.
QString programFolder() {
  const QString home = qEnvironmentVariable("OSTRAVEL_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  if (QCoreApplication::instance()) return QDir::cleanPath(QCoreApplication::applicationDirPath());
  return QDir::cleanPath(QDir::currentPath());
}

QString join(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(u'/')) return folder + name;
  return folder + u'/' + name;
}

QString inProgramFolder(const QString& name) { return join(programFolder(), name); }

QString homeRoot() {
  QString h = QDir::homePath();
  if (!h.endsWith(u'/')) h += u'/';
  return h;
}

QString fileName(const QString& path) {
  // With no separator both searches give -1, so the whole path is the name.
  const qsizetype i = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(i + 1);
}

bool programFolderWritable() {
  // QTemporaryFile picks a unique name and deletes the probe when it leaves scope.
  QTemporaryFile probe(inProgramFolder(QStringLiteral(".write-test-XXXXXX")));
  return probe.open();
}

}  // namespace paths
