/*
 * Tests the ui layer's dialog service with scripted answers. Queued answer strings are used in
 * order, and each call records its kind, title, icon, buttons, default and answer. Once the
 * answers run out, message boxes return their default button and other dialogs are cancelled.
 * Prefixed answers (text:, path:, color:, font:) fill input, file, colour and font dialogs, and
 * environment variables can load a script and a JSON-lines log.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Ui.h"
#include "tests/support/TestSupport.h"

class UiTest : public Fresh {};

TEST_F(UiTest, MessageBoxesTakeScriptedAnswersThenTheirDefault) {
  ui().pushAll({"No", "Yes"});
  EXPECT_EQ(ui::MsgBox("Q1", ui::vbYesNo + ui::vbQuestion, "T"), ui::vbNo);
  // vbDefaultButton2 changes only the default, not the scripted "Yes"; for Q3 the answers are used
  // up, so the default, No, is returned.
  EXPECT_EQ(ui::MsgBox("Q2", ui::vbYesNo + ui::vbDefaultButton2), ui::vbYes);
  EXPECT_EQ(ui::MsgBox("Q3", ui::vbYesNo + ui::vbDefaultButton2), ui::vbNo);
  EXPECT_EQ(ui::MsgBox("Q4", ui::vbOKOnly), ui::vbOK);
  const auto& calls = ui().calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].title, QStringLiteral("T"));
  EXPECT_EQ(calls[0].icon, QStringLiteral("question"));
  EXPECT_EQ(calls[0].buttons, (QStringList{"Yes", "No"}));
  EXPECT_EQ(calls[0].defaultButton, QStringLiteral("Yes"));
  // With no title given, the call records "Ostravel".
  EXPECT_EQ(calls[1].title, QStringLiteral("Ostravel"));
  EXPECT_EQ(calls[1].defaultButton, QStringLiteral("No"));
  EXPECT_EQ(calls[2].answer, QStringLiteral("No"));
}

TEST_F(UiTest, CustomCaptionsAndDialogs) {
  ui().pushAll({"Ne plus afficher", "text:42", "path:/a/b.jpg|/a/c.jpg", "color:255,0,0",
                "font:Arial,12,1,0"});
  // ask returns the index of the scripted caption among those offered, here 1.
  EXPECT_EQ(ui::ask("tip", {"OK", "Ne plus afficher"}), 1);
  EXPECT_EQ(ui::InputBox("n ?"), std::optional<QString>("42"));
  ui::FileRequest fr;
  fr.multiple = true;
  // A path answer lists several files separated by '|'.
  EXPECT_EQ(ui::service().open(fr), std::optional<QStringList>({"/a/b.jpg", "/a/c.jpg"}));
  EXPECT_EQ(ui::service().color(Qt::black, "c"), std::optional<QColor>(QColor(255, 0, 0)));
  // "Arial,12,1,0" is read as name, size, bold and italic, replacing the font passed in.
  auto f = ui::service().font({"Comic Sans MS", 10, true, false}, "f");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->name, QStringLiteral("Arial"));
  EXPECT_EQ(f->size, 12);
  EXPECT_TRUE(f->bold);
  EXPECT_FALSE(f->italic);
  // Out of answers: dialogs are cancelled.
  EXPECT_FALSE(ui::service().save({}));
  EXPECT_FALSE(ui::InputBox("again"));
}

TEST_F(UiTest, EnvironmentScriptAndLog) {
  const QString script = path("script.txt");
  const QString log = path("log.jsonl");
  testenv::writeFile(script, "Yes\r\ntext:abc\r\n");
  qputenv("OSTRAVEL_UI_SCRIPT", script.toUtf8());
  qputenv("OSTRAVEL_UI_LOG", log.toUtf8());
  // The answers still come after both variables are unset, so the variables are needed only during
  // this call.
  ui::installFromEnvironment(nullptr);
  qunsetenv("OSTRAVEL_UI_SCRIPT");
  qunsetenv("OSTRAVEL_UI_LOG");
  // The CRLF in the text is logged as \n, vbExclamation is logged as icon "warning", and the JSON
  // keys come out in alphabetical order.
  EXPECT_EQ(ui::MsgBox("line1\r\nline2", ui::vbYesNo + ui::vbExclamation, "Titre"), ui::vbYes);
  EXPECT_EQ(ui::InputBox("p", "t"), std::optional<QString>("abc"));
  // The script is used up, so vbDefaultButton2 makes Cancel the answer.
  EXPECT_EQ(ui::MsgBox("x", ui::vbOKCancel + ui::vbDefaultButton2), ui::vbCancel);
  const QList<QByteArray> lines = testenv::readFile(log).split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0],
            QByteArray(R"({"answer":"Yes","buttons":["Yes","No"],"default":"Yes","icon":"warning","kind":"message","text":"line1\nline2","title":"Titre"})"));
  EXPECT_TRUE(lines[1].contains(R"("kind":"input")"));
  EXPECT_TRUE(lines[2].contains(R"("answer":"Cancel")"));
}

TEST_F(UiTest, PrinterDialogsAnswerOkAPdfFileOrCancel) {
  // "OK" accepts with no output file, "path:/..." accepts with a PDF file, and "Cancel" cancels;
  // "path:" with no file and an empty queue also cancel.
  ui().pushAll({"OK", "path:/tmp/carnet.pdf", "Cancel", "path:"});
  auto a = ui::service().print({"Impression", ui::PrintDialog::Print});
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->outputFile.isEmpty());
  auto b = ui::service().print({"Configuration", ui::PrintDialog::PageSetup});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->outputFile, QStringLiteral("/tmp/carnet.pdf"));
  EXPECT_FALSE(ui::service().print({"Impression", ui::PrintDialog::Print}));
  EXPECT_FALSE(ui::service().print({"Impression", ui::PrintDialog::Print}));  // no file named
  EXPECT_FALSE(ui::service().print({"Impression", ui::PrintDialog::Print}));  // out of answers
  const auto& calls = ui().calls();
  // All five calls are recorded, the cancelled ones included.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, QStringLiteral("print"));
  EXPECT_EQ(calls[0].text, QStringLiteral("print"));
  EXPECT_EQ(calls[0].answer, QStringLiteral("OK"));
  EXPECT_EQ(calls[1].text, QStringLiteral("page setup"));
  EXPECT_EQ(calls[1].answer, QStringLiteral("/tmp/carnet.pdf"));
  EXPECT_EQ(calls[2].answer, QStringLiteral("Cancel"));

  // The log writes the same.
  const QString log = path("print.jsonl");
  // LoggingService wraps another service and writes one JSON line for each call it passes on.
  ui::LoggingService logging(std::make_unique<ui::ScriptedService>(QStringList{"path:/tmp/x.pdf"}), log);
  logging.print({"Impression", ui::PrintDialog::Print});
  EXPECT_EQ(testenv::readFile(log).trimmed(),
            QByteArray(R"({"answer":"/tmp/x.pdf","buttons":["OK","Cancel"],"default":"OK","icon":"none","kind":"print","text":"print","title":"Impression"})"));
}
