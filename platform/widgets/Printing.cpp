/*
 * Keeps one printer for the whole program and prints text documents on it. choose runs the print
 * or page set-up dialog through the Ui service; when the choice names an output file, it switches
 * the shared printer to PDF into that file. printDocument then prints to whatever that printer was
 * last set to, checking before and after that the output really went somewhere.
 */
#include "platform/widgets/Printing.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextDocument>

namespace printing {

QPrinter& sharedPrinter() {
  // Created on first use and never deleted, so the dialogs' settings last for the whole run.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

bool choose(const QString& title, ui::PrintDialog dialog) {
  const std::optional<ui::PrintChoice> choice = ui::service().print({title, dialog});
  if (!choice) return false;
  // An empty file name leaves the printer's format as the dialog left it.
  if (!choice->outputFile.isEmpty()) {
    QPrinter& p = sharedPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(choice->outputFile);
  }
  return true;
}

bool printDocument(const QTextDocument& document, QString* error) {
  QPrinter& p = sharedPrinter();
  // A printer set to PDF output needs no printer device, so it is not refused on isValid.
  const bool toFile = p.outputFormat() == QPrinter::PdfFormat;
  if (!p.isValid() && !toFile) {
    if (error) *error = QStringLiteral("no printer is available");
    return false;
  }
  if (toFile) {
    // The PDF engine only warns when it cannot open its file: try it first.
    QFile probe(p.outputFileName());
    // Append keeps an existing file's content, and a file the probe itself created is removed
    // again, so the probe leaves nothing behind.
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
      if (error) *error = p.outputFileName() + QStringLiteral(": ") + probe.errorString();
      return false;
    }
    probe.close();
    if (!existed) probe.remove();
  }
  document.print(&p);
  if (p.printerState() == QPrinter::Error || p.printerState() == QPrinter::Aborted) {
    if (error) *error = QStringLiteral("the printer refused the document");
    return false;
  }
  // A missing file also reports size 0, so both cases count as nothing written.
  if (toFile && QFileInfo(p.outputFileName()).size() <= 0) {
    if (error) *error = p.outputFileName() + QStringLiteral(": nothing was written");
    return false;
  }
  return true;
}

}  // namespace printing
