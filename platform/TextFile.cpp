#include "platform/TextFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>

#include "platform/TextCodec.h"

namespace textfile {

std::optional<QByteArray> readBytes(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return std::nullopt;
  }
  QByteArray data = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return std::nullopt;
  }
  return data;
}

std::optional<QString> readText(const QString& path, QString* error) {
  auto bytes = readBytes(path, error);
  if (!bytes) return std::nullopt;
  return codec::decode(*bytes);
}

QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

bool writeAtomic(const QString& path, const QByteArray& data, QString* error) {
  struct stat before {};
  const bool replacing = ::stat(QFile::encodeName(path).constData(), &before) == 0;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // A small file is only buffered, and commit() reports success even when its final
  // write fails (a full disk): the flush is checked here, before the rename.
  if (f.write(data) != data.size() || !f.flush()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  // The copy always gets read and write for its owner; the replaced file's own mode
  // (a write-only file, say) is given back.
  if (replacing) ::chmod(QFile::encodeName(path).constData(), before.st_mode & 07777);
  return true;
}

QByteArray joinLines(const QStringList& lines) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return codec::encode(text);
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
  return writeAtomic(path, joinLines(lines), error);
}

bool copyAtomic(const QString& from, const QString& to, QString* error) {
  auto data = readBytes(from, error);
  if (!data) return false;
  return writeAtomic(to, *data, error);
}

}  // namespace textfile
