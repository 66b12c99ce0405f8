/*
 * Checks that once a PDF path is chosen through the print dialog, the shared printer writes there,
 * and pdftotext reads the document's text back. It also covers a cancel and a path that cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QTextDocument>

#include "platform/widgets/Printing.h"
#include "tests/support/TestSupport.h"

class PrintingTest : public Fresh {};

TEST_F(PrintingTest, TheSharedPrinterPrintsIntoTheChosenPdf) {
  OV_SKIP_WITHOUT("pdftotext");
  const QString pdf = testenv::home() + "/carnet.pdf";
  // Queues the path as the answer of the next dialog that choose opens.
  ui().push("path:" + pdf);
  ASSERT_TRUE(printing::choose("Impression", ui::PrintDialog::Print));
  EXPECT_EQ(printing::sharedPrinter().outputFileName(), pdf);
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Liste de mesures\nMesure 1 = 12,5 µm : noyau"));
  QString error;
  ASSERT_TRUE(printing::printDocument(doc, &error)) << error.toStdString();
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Liste de mesures"));
  EXPECT_TRUE(text.contains("12,5 µm"));

  // A cancelled dialog keeps the set-up; a file that cannot be written is reported.
  EXPECT_FALSE(printing::choose("Impression", ui::PrintDialog::Print));
  ui().push("path:" + testenv::home() + "/absent/carnet.pdf");
  ASSERT_TRUE(printing::choose("Impression", ui::PrintDialog::PageSetup));
  EXPECT_FALSE(printing::printDocument(doc, &error));
  EXPECT_TRUE(error.contains("absent/carnet.pdf"));
  // The failed print reports the path but does not create the missing folder.
  EXPECT_FALSE(testenv::exists(testenv::home() + "/absent"));
}
