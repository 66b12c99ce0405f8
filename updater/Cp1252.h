#pragma once
// Windows-1252 text: the language file and the update scripts are written in it.
#include <QByteArray>
#include <QString>

namespace ovu {

// Each character outside Windows-1252 becomes "?".
QByteArray toCp1252(const QString& text);
// Every byte maps to one character; the five undefined bytes keep their own code point.
QString fromCp1252(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 holding non-ASCII (or start with its BOM),
// else Windows-1252.
QString decodeText(const QByteArray& bytes);

}  // namespace ovu
