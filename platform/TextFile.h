#pragma once
// Whole-file reads and safe whole-file writes.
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
// Writes a temp file in the target's folder and renames it over the target, so a
// failure (a full disk included) never leaves a half-written file and is never reported
// as success. A file replaced keeps its permissions; a new one gets the usual mode.
bool writeAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Each line followed by CR LF, in Windows-1252 when every line fits it, else the whole
// text in UTF-8 (codec::encode).
QByteArray joinLines(const QStringList& lines);
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// Copies through a temp file and rename; the target is replaced only on success and
// keeps its own permissions.
bool copyAtomic(const QString& from, const QString& to, QString* error = nullptr);

}  // namespace textfile
