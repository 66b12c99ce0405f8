#pragma once
// Whole-file reads, and lines written as a whole file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace textfile {

std::optional<QByteArray> readBytes(const QString& path, QString* error = nullptr);
// Decoded with codec::decode.
std::optional<QString> readText(const QString& path, QString* error = nullptr);
// Lines split on CR LF, LF or CR; a final line break does not add an empty line.
QStringList splitLines(const QString& text);
// Each line followed by CR LF, in Windows-1252 when every line fits it, else the whole
// text in UTF-8 (codec::encode).
QByteArray joinLines(const QStringList& lines);
// The joined lines in place of the file (filereplace::write).
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace textfile
