#pragma once
// The program's one printer: the printer dialogs set it up, every printing uses it.
#include <QString>

#include "platform/Ui.h"

class QPrinter;
class QTextDocument;

namespace printing {

QPrinter& sharedPrinter();
// Shows the print or page set-up dialog through the Ui service; a confirmed choice is
// kept on the shared printer. False when cancelled.
bool choose(const QString& title, ui::PrintDialog dialog);
// Prints the document on the shared printer; false with the reason when it could not.
bool printDocument(const QTextDocument& document, QString* error);

}  // namespace printing
