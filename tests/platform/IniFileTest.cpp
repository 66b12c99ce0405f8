/*
 * Exercises ini::write, ini::read and ini::remove against real files under the Fresh fixture's
 * path(). A write creates a missing file or edits only the line or section it touches, and every
 * line it writes ends in CRLF. A read matches section and key in any case and returns the given
 * default when the file, section or key is absent. Text is stored in Windows-1252 unless the file
 * is already UTF-8 or a value cannot be encoded, in which case the whole file becomes UTF-8. A
 * failed write returns false and fills the optional error text.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

class IniFileTest : public Fresh {};

TEST_F(IniFileTest, WritingToAMissingFileCreatesIt) {
  const QString p = path("UserConfig.ini");
  ASSERT_TRUE(ini::write(p, "General", "NumVersion", "217"));
  // A new file holds just the section header and the pair, each followed by CRLF.
  EXPECT_EQ(testenv::readFile(p), QByteArray("[General]\r\nNumVersion=217\r\n"));
}

TEST_F(IniFileTest, RewritingAKeyChangesOnlyItsLine) {
  const QString p = path("a.ini");
  // The target line has leading spaces, spaces around '=' and a bare LF ending. The rewrite
  // replaces its text with the caller's spelling of the key but keeps that LF. The comment line
  // and the other section stay byte for byte.
  const QByteArray before =
      "; my settings\r\n[General]\r\nNomAuteur=Jean\r\n  numversion = 210\n\r\n[Dossier]\r\nRepTravail=/x\r\n";
  testenv::writeFile(p, before);
  // Section and key are given in a different case from the file's, so matching ignores case.
  ASSERT_TRUE(ini::write(p, "general", "NUMVERSION", "217"));
  EXPECT_EQ(testenv::readFile(p),
            QByteArray("; my settings\r\n[General]\r\nNomAuteur=Jean\r\nNUMVERSION=217\n\r\n[Dossier]\r\nRepTravail=/x\r\n"));
}

TEST_F(IniFileTest, NewKeysGoAtTheEndOfTheirSectionAndNewSectionsAtTheEnd) {
  const QString p = path("a.ini");
  // The file's last line has no ending. Appending a new section first gives that line a CRLF, and
  // the new key C lands after A=1, ahead of the blank line.
  testenv::writeFile(p, "[General]\r\nA=1\r\n\r\n[Dossier]\r\nB=2");
  ASSERT_TRUE(ini::write(p, "General", "C", "3"));
  ASSERT_TRUE(ini::write(p, "Navigateur", "PathNav", "Explorer"));
  EXPECT_EQ(testenv::readFile(p), QByteArray("[General]\r\nA=1\r\nC=3\r\n\r\n[Dossier]\r\nB=2\r\n"
                                             "[Navigateur]\r\nPathNav=Explorer\r\n"));
}

TEST_F(IniFileTest, ReadingFollowsProfileRules) {
  const QString p = path("a.ini");
  // Spaces around key and value are trimmed and one pair of surrounding quotes is removed. Of two
  // Dup lines, the first wins.
  testenv::writeFile(p,
                     "[General]\r\nNomAuteur =  \"Jean Paul\"  \r\nEmpty=\r\nDup=first\r\nDup=second\r\n"
                     "Quoted=\"\"x\"\"\r\n[general]\r\nLater=no\r\n[Other]\r\nKey=other\r\n");
  EXPECT_EQ(ini::read(p, "general", "nomauteur", "d"), QStringLiteral("Jean Paul"));
  EXPECT_EQ(ini::read(p, "General", "Empty", "d"), QString(""));
  EXPECT_EQ(ini::read(p, "General", "Missing", "d"), QStringLiteral("d"));
  EXPECT_EQ(ini::read(p, "General", "Dup", "d"), QStringLiteral("first"));
  // Only the outer pair of quotes goes, so ""x"" reads as "x" with its inner quotes.
  EXPECT_EQ(ini::read(p, "General", "Quoted", "d"), QStringLiteral("\"x\""));
  EXPECT_EQ(ini::read(p, "Nowhere", "Key", "d"), QStringLiteral("d"));
  // A file that does not exist reads like a missing key: the default comes back.
  EXPECT_EQ(ini::read(path("none.ini"), "General", "Key", "d"), QStringLiteral("d"));
  EXPECT_EQ(ini::read(p, "Other", "Key"), QStringLiteral("other"));
}

TEST_F(IniFileTest, TextIsWindows1252AndLongValuesReadWhole) {
  const QString p = path("a.ini");
  ASSERT_TRUE(ini::write(p, "General", "NomAuteur", QStringLiteral("Hélène")));
  // Each accented letter is stored as one Windows-1252 byte, not as a UTF-8 pair.
  EXPECT_EQ(testenv::readFile(p), QByteArray("[General]\r\nNomAuteur=H\xE9l\xE8ne\r\n"));
  EXPECT_EQ(ini::read(p, "General", "NomAuteur"), QStringLiteral("Hélène"));
  // A 600-character value comes back whole from the read.
  const QString longValue(600, u'x');
  ASSERT_TRUE(ini::write(p, "Dossier", "RepTravail", longValue));
  EXPECT_EQ(ini::read(p, "Dossier", "RepTravail"), longValue);
}

TEST_F(IniFileTest, AUtf8FileStaysUtf8) {
  const QString p = path("a.ini");
  // The file starts out UTF-8, so the appended key is written in UTF-8 too rather than in
  // Windows-1252.
  testenv::writeFile(p, QStringLiteral("[General]\r\nNomAuteur=Hélène\r\n").toUtf8());
  EXPECT_EQ(ini::read(p, "General", "NomAuteur"), QStringLiteral("Hélène"));
  ASSERT_TRUE(ini::write(p, "General", "Lieu", QStringLiteral("Orléans")));
  EXPECT_EQ(testenv::readFile(p), QStringLiteral("[General]\r\nNomAuteur=Hélène\r\nLieu=Orléans\r\n").toUtf8());
}

TEST_F(IniFileTest, AFailedWriteIsReported) {
  QString err;
  EXPECT_FALSE(ini::write(path("no/such/folder/a.ini"), "General", "A", "1", &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST_F(IniFileTest, AValueOutsideWindows1252TurnsTheWholeFileToUtf8) {
  const QString p = path("UserConfig.ini");
  // The file is in Windows-1252. The Cyrillic and Greek value has no Windows-1252 form, so the
  // comment and the earlier values are re-encoded to UTF-8 along with it, and both later reads
  // decode correctly.
  testenv::writeFile(p, "; r\xE9glages\r\n[General]\r\nNomAuteur=H\xE9l\xE8ne\r\n");
  ASSERT_TRUE(ini::write(p, "Dossier", "RepTravail", QStringLiteral("/home/Фото/Ελλάδα")));
  EXPECT_EQ(testenv::readFile(p),
            QStringLiteral("; réglages\r\n[General]\r\nNomAuteur=Hélène\r\n[Dossier]\r\nRepTravail=/home/Фото/Ελλάδα\r\n")
                .toUtf8());
  EXPECT_EQ(ini::read(p, "Dossier", "RepTravail"), QStringLiteral("/home/Фото/Ελλάδα"));
  EXPECT_EQ(ini::read(p, "General", "NomAuteur"), QStringLiteral("Hélène"));
}

// A file that is there but cannot be read is not an empty file: writing one key into it
// would lose every other setting.
TEST_F(IniFileTest, AFileThatCannotBeReadIsLeftAloneAndTheWriteFails) {
  const QString p = path("UserConfig.ini");
  const QByteArray before("[General]\r\nNomAuteur=Jean\r\nPoidsMax=500\r\n");
  testenv::writeFile(p, before);
  // Owner write only, no read: the file exists but its settings cannot be loaded.
  QFile::setPermissions(p, QFile::WriteOwner);
  QString err;
  // Both flags start true, so the later EXPECT_FALSE checks pass only if the calls really return
  // false.
  bool written = true, removed = true;
  {
    testenv::OrdinaryUser user(testenv::programFolder());
    written = ini::write(p, "General", "NumVersion", "217", &err);
    removed = ini::remove(p, "General", "PoidsMax");
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(removed);
  EXPECT_FALSE(err.isEmpty());
  // Read permission is restored so the test can check the bytes are unchanged.
  QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(testenv::readFile(p), before);
}
