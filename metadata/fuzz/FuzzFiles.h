#pragma once
// What the file harnesses share: the input written to a file in a private folder, read by
// the facade, written anew, and the result read again.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

#include "metadata/CImage.h"
#include "platform/AppError.h"

namespace fuzz {

inline QString folder() {
  static const QString f = [] {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString d = base + QStringLiteral("/ostravel-fuzz-%1").arg(::getpid());
    QDir().mkpath(d);
    return d;
  }();
  return f;
}

// Reads the bytes as a file of the given extension, lets `edit` change the model, writes
// the file anew and reads the result again.
template <class Edit>
void roundTrip(const uint8_t* data, size_t size, const char* extension, Edit edit) {
  const QString path = folder() + QStringLiteral("/input.") + QString::fromLatin1(extension);
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    CImage img;
    img.ReadImage(path);
    edit(img);
    if (img.WriteImage(path)) {
      CImage again;
      again.ReadImage(path);
    }
  } catch (const AppError&) {
    // Reported failures are fine; crashes and sanitizer reports are not.
  }
}

}  // namespace fuzz
