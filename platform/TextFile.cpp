#include "platform/TextFile.h"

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
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  if (f.write(data) != data.size()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

QByteArray joinLinesCp1252(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) {
    out += codec::toCp1252(l);
    out += "\r\n";
  }
  return out;
}

bool writeLinesCp1252(const QString& path, const QStringList& lines, QString* error) {
  return writeAtomic(path, joinLinesCp1252(lines), error);
}

bool copyAtomic(const QString& from, const QString& to, QString* error) {
  auto data = readBytes(from, error);
  if (!data) return false;
  if (!writeAtomic(to, *data, error)) return false;
  QFile::setPermissions(to, QFile::permissions(from));
  return true;
}

}  // namespace textfile
