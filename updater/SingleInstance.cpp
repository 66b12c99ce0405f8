#include "updater/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovu {

QString SingleInstance::lockPath(const QString& executablePath) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QString canonical = QFileInfo(executablePath).absoluteFilePath();
  const QByteArray id =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return folder + QStringLiteral("/Ov_Update-") + QString::fromLatin1(id) +
         QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& executablePath)
    : lock_(std::make_unique<QLockFile>(lockPath(executablePath))) {
  acquired_ = lock_->tryLock(0);
}

}  // namespace ovu
