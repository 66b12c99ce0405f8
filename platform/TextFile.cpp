/*
 * Reads whole files as bytes or as decoded text, splits text into lines, and writes lines back as
 * one encoded block. readText decodes what readBytes returns with codec::decode. writeLines
 * encodes through joinLines and codec::encode, then hands the bytes to filereplace::write.
 */
#include "platform/TextFile.h"

#include <QFile>

#include "platform/FileReplace.h"
#include "platform/TextCodec.h"

namespace textfile {

std::optional<QByteArray> readBytes(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return std::nullopt;
  }
  QByteArray data = f.readAll();
  // A read that fails partway returns nothing and the error text, never the bytes read so far.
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
      // A CR directly followed by LF is one break, so "a\r\nb" gives "a", "b" with no empty line
      // between them.
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      start = i + 1;
    }
  }
  // Text after the last break becomes the final line, so "a\nb" gives "a", "b", while "a\n" gives
  // only "a" and empty text gives no lines.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QByteArray joinLines(const QStringList& lines) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return codec::encode(text);
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
  return filereplace::write(path, joinLines(lines), error);
}

}  // namespace textfile
