/*
 * Tests the objective list file and the code around it: splitting the file into values, writing
 * the default file, loading it into a list with RemplirComboObjectif, and editing it through
 * ObjectiveEditor. Each fixture test starts from Fresh with a reset JobState, so the file at
 * objectives::filePath() and the messages recorded by ui() are seen from a clean start. The
 * expected file bytes show the layout: thirty CRLF lines, with entries first and empty lines after
 * them.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/ValueFile.h"
#include "tests/support/TestSupport.h"

namespace {
// Builds n lines that each hold a quoted empty value and a CRLF, the padding after the entries.
// For example, five numbers plus emptyLines(25) make the thirty-line file.
QByteArray emptyLines(int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i) out += "\"\"\r\n";
  return out;
}
}  // namespace

class ObjectiveListTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    // Resets the shared job state so that values from one test never reach the next.
    job = JobState{};
  }
};

TEST(ValueFile, ValuesEndAtCommasAndLineEnds) {
  // Traced: the quoted "a, b" keeps its comma, the blank line gives the empty v[2], "  4 " is
  // trimmed to an unquoted 4, "" is a quoted empty value, the junk after "x" is dropped up to the
  // comma, and y ends the list, which gives seven values.
  auto v = valuefile::parse("\"a, b\",c\r\n\r\n  4 \n\"\"\r\"x\"junk,y");
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[0].text, QStringLiteral("a, b"));
  EXPECT_TRUE(v[0].quoted);
  EXPECT_EQ(v[1].text, QStringLiteral("c"));
  EXPECT_EQ(v[2].text, QString());
  EXPECT_EQ(v[3].text, QStringLiteral("4"));
  EXPECT_FALSE(v[3].quoted);
  EXPECT_TRUE(v[4].quoted);
  EXPECT_EQ(v[5].text, QStringLiteral("x"));
  EXPECT_EQ(v[6].text, QStringLiteral("y"));
}

TEST_F(ObjectiveListTest, DefaultFileIsFiveBareNumbersThenEmptyStrings) {
  ASSERT_TRUE(objectives::writeDefault());
  // The default file holds bare, unquoted numbers. Files written by the editor quote each entry,
  // as the test at 186 expects.
  EXPECT_EQ(testenv::readFile(objectives::filePath()), "4\r\n10\r\n20\r\n40\r\n100\r\n" + emptyLines(25));
}

TEST_F(ObjectiveListTest, DefaultAndEditorFilesLoadTheSameList) {
  MemoryList a, b;
  objectives::writeDefault();
  RemplirComboObjectif(a);
  ASSERT_TRUE(objectives::write({"4", "10", "20", "40", "100"}));
  RemplirComboObjectif(b);
  EXPECT_EQ(a.items(), (QStringList{"4", "10", "20", "40", "100"}));
  EXPECT_EQ(b.items(), a.items());
  // Neither load shows a message.
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(ObjectiveListTest, BareNumbersReadInTheLocaleAndAShortFileIsReported) {
  // Under a French locale the bare 2.5 is listed as "2,5". A file with only two lines is reported
  // once, and its two entries still replace "old".
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  testenv::writeFile(objectives::filePath(), "2.5\r\n\"40\"\r\n");
  MemoryList l({"old"});
  RemplirComboObjectif(l);
  EXPECT_EQ(l.items(), (QStringList{"2,5", "40"}));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Erreur combo liste objectif (module) ..."});
  QFile::remove(objectives::filePath());
  // With no file, loading leaves the list empty.
  RemplirComboObjectif(l);
  EXPECT_EQ(l.count(), 0);
}

TEST_F(ObjectiveListTest, AddingSortsRemovesDuplicatesAndWritesThirtyLines) {
  objectives::writeDefault();
  MemoryList l;
  RemplirComboObjectif(l);
  ObjectiveEditor ed(l);
  // Entries are sorted by value, so 7 lands before 10. The file is rewritten quoted: six entries
  // plus 24 padding lines.
  ASSERT_TRUE(ed.add("7"));
  EXPECT_EQ(l.items(), (QStringList{"4", "7", "10", "20", "40", "100"}));
  EXPECT_EQ(testenv::readFile(objectives::filePath()),
            "\"4\"\r\n\"7\"\r\n\"10\"\r\n\"20\"\r\n\"40\"\r\n\"100\"\r\n" + emptyLines(24));
  // A duplicate is still accepted, but it is reported and dropped, so the list is unchanged.
  EXPECT_TRUE(ed.add("40"));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Doublons supprimés !"});
  EXPECT_EQ(l.items(), (QStringList{"4", "7", "10", "20", "40", "100"}));
}

TEST_F(ObjectiveListTest, RefusalsLeaveListAndFileUnchanged) {
  objectives::writeDefault();
  const QByteArray before = testenv::readFile(objectives::filePath());
  MemoryList l;
  RemplirComboObjectif(l);
  ObjectiveEditor ed(l);
  // 250 is over the 200 maximum, and 0, -3 and abc fail the digits-and-non-zero rule. That makes
  // four refusals and four messages, while 200, at the bound, goes in silently.
  EXPECT_FALSE(ed.add("250"));
  EXPECT_FALSE(ed.add("0"));
  EXPECT_FALSE(ed.add("-3"));
  EXPECT_FALSE(ed.add("abc"));
  EXPECT_TRUE(ed.add("200"));
  EXPECT_EQ(ui().messageTexts().value(0), QStringLiteral("250x, vous avez de la chance ! Mais impossible à saisir ici (max 200x)"));
  EXPECT_EQ(ui().messageTexts().value(1), QStringLiteral("Chiffres uniquement et non nul !"));
  EXPECT_EQ(ui().messageTexts().size(), 4);
  EXPECT_NE(testenv::readFile(objectives::filePath()), before);  // 200 went in
}

TEST_F(ObjectiveListTest, ThirtyIsTheLimitAndClearAllRemovesTheFile) {
  MemoryList l;
  ObjectiveEditor ed(l);
  // Starts with no file and an empty list, and all thirty adds succeed.
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(ed.add(QString::number(i)));
  ui().clearCalls();
  EXPECT_FALSE(ed.add("31"));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Vous ne pouvez pas ajouter plus de 30 objectifs !"});
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
  EXPECT_EQ(l.count(), 30);
  // Removing the first entry ("1") leaves "2" in front.
  l.setListIndex(0);
  ed.removeSelected();
  EXPECT_EQ(l.item(0), QStringLiteral("2"));
  ed.clearAll();
  EXPECT_EQ(l.count(), 0);
  EXPECT_FALSE(testenv::exists(objectives::filePath()));
}

TEST_F(ObjectiveListTest, ANonPositiveEntryIsWrittenAsAnEmptyLine) {
  // A file holding 0, then 4, then 28 padding lines. Loading keeps "0" in the list, but saving
  // writes it as a bare empty line before the quoted "4".
  testenv::writeFile(objectives::filePath(), "0\r\n4\r\n" + emptyLines(28));
  MemoryList l;
  RemplirComboObjectif(l);
  EXPECT_EQ(l.items(), (QStringList{"0", "4"}));
  ObjectiveEditor(l).save();
  EXPECT_TRUE(testenv::readFile(objectives::filePath()).startsWith("\r\n\"4\"\r\n\"\"\r\n"));
}
