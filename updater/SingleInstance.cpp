/*
 * Lets only one copy run per program and executable location, using a QLockFile in the runtime
 * folder, or the temp folder when there is none. The file name carries the first 24 hex digits of
 * the SHA-256 of the absolute executable path, so copies installed in different folders lock
 * separately.
 */
#include "updater/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovu {

QString SingleInstance::lockPath(const QString& executablePath, const QString& program) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QString canonical = QFileInfo(executablePath).absoluteFilePath();
  const QByteArray id =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return folder + u'/' + program + u'-' + QString::fromLatin1(id) +
         QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& executablePath, const QString& program)
    : lock_(std::make_unique<QLockFile>(lockPath(executablePath, program))) {
  // tryLock(0) does not wait, so a lock held elsewhere leaves acquired_ false at once.
  acquired_ = lock_->tryLock(0);
}

void SingleInstance::release() {
  if (acquired_) lock_->unlock();
  acquired_ = false;
}

bool SingleInstance::heldByAnother(const QString& executablePath, const QString& program) {
  QLockFile probe(lockPath(executablePath, program));
  // Only LockFailedError means another process holds the lock; other errors, such as a missing
  // permission, count as not held.
  if (!probe.tryLock(0)) return probe.error() == QLockFile::LockFailedError;
  probe.unlock();
  return false;
}

}  // namespace ovu
