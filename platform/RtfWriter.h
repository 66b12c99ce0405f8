#pragma once
// Rich text (RTF 1.x) from a text document, for what the program's rich-text boxes hold:
// fonts by name and size, bold, italic, underline, text colour, paragraphs and pictures
// (written as PNG). Text is written in Windows-1252, with \uN? for the characters beyond.
#include <QByteArray>

class QTextDocument;

namespace rtf {

QByteArray write(const QTextDocument& document);

}  // namespace rtf
