#pragma once
// Windows-1252 text, as the program's data files have always been written.
#include <QByteArray>
#include <QString>
#include <optional>

namespace codec {

// Each character outside Windows-1252 becomes "?".
QByteArray toCp1252(const QString& text);
// The byte of one character, nothing when Windows-1252 has none for it.
std::optional<char> cp1252Byte(char16_t c);
// True when every character of `text` has a Windows-1252 byte.
bool fitsCp1252(const QString& text);
// The first character of `text` without a Windows-1252 byte (both halves of a character
// beyond the basic plane); empty when every character has one.
QString firstOutsideCp1252(const QString& text);
// Windows-1252 when the text fits it (the files stay as they always were), else UTF-8,
// which the readers take back: no character is ever lost to a "?".
QByteArray encode(const QString& text);
// Every byte maps to one character; the five undefined bytes map to U+0081.. and back.
QString fromCp1252(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 and hold non-ASCII, else Windows-1252.
QString decode(const QByteArray& bytes);
// True when the bytes are valid UTF-8 and hold at least one non-ASCII byte.
bool looksLikeUtf8(const QByteArray& bytes);

}  // namespace codec
