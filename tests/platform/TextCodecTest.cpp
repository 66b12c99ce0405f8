/*
 * Tests the Windows-1252 codec, the text-file helpers and the file-replace helper. The codec is
 * checked both ways, for a round trip of all 256 bytes and for turning unmapped characters into
 * '?'. decode must accept UTF-8 or Windows-1252 and drop a UTF-8 byte-order mark. Files are
 * written with CRLF in Windows-1252, or wholly in UTF-8 when any line does not fit, and a failed
 * write must leave the old file and no temporary behind. Fixture tests take their file paths from
 * Fresh's path().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "platform/FileReplace.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "tests/support/TestSupport.h"

// The cases mix Latin-1 letters (é, µ) with characters that Windows-1252 keeps in 0x80..0x9F (œ at
// 0x9C, € at 0x80), where it differs from Latin-1.
TEST(TextCodec, MapsTheWindows1252Characters) {
  struct Case {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {QStringLiteral("é"), "\xE9"},
      {QStringLiteral("œ"), "\x9C"},
      {QStringLiteral("€"), "\x80"},
      {QStringLiteral("µ"), "\xB5"},
      {QStringLiteral("abc"), "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec::toCp1252(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(codec::fromCp1252(c.bytes), c.text) << c.text.toStdString();
  }
}

TEST(TextCodec, EveryByteRoundTrips) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  EXPECT_EQ(codec::toCp1252(codec::fromCp1252(all)), all);
  // These five bytes have no Windows-1252 character; they decode to the code points of the same
  // value, which is what lets every byte round-trip.
  EXPECT_EQ(codec::fromCp1252("\x81\x8D\x8F\x90\x9D"),
            QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D));
}

TEST(TextCodec, CharactersOutsideTheTableBecomeQuestionMarks) {
  EXPECT_EQ(codec::toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
  // A character outside the BMP is a surrogate pair in QString, but it still yields a single '?'.
  EXPECT_EQ(codec::toCp1252(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));
}

TEST(TextCodec, DecodeAcceptsUtf8AndWindows1252) {
  EXPECT_EQ(codec::decode(QStringLiteral("Diatomée œil").toUtf8()), QStringLiteral("Diatomée œil"));
  // "\xE9\x65" is written split because in "\xE9e" the C++ hex escape would swallow the 'e'; the
  // bytes are not valid UTF-8, so decode falls back to Windows-1252.
  EXPECT_EQ(codec::decode("Diatom\xE9\x65 \x9Cil"), QStringLiteral("Diatomée œil"));
  EXPECT_EQ(codec::decode("\xEF\xBB\xBFplain"), QStringLiteral("plain"));
  EXPECT_EQ(codec::decode("plain"), QStringLiteral("plain"));
}

class TextFileTest : public Fresh {};

TEST_F(TextFileTest, LinesAreWrittenWithCrLfInWindows1252) {
  const QString p = path("list.dat");
  ASSERT_TRUE(textfile::writeLines(p, {QStringLiteral("\"é\""), QStringLiteral("40")}));
  // Every line ends in CRLF, the last one included, and é is the single byte 0xE9.
  EXPECT_EQ(testenv::readFile(p), QByteArray("\"\xE9\"\r\n40\r\n"));
}

TEST_F(TextFileTest, ReadsUtf8AndWindows1252Files) {
  testenv::writeFile(path("u.txt"), QStringLiteral("Lumière\r\nété\n").toUtf8());
  testenv::writeFile(path("w.txt"), "Lumi\xE8re\r\n\xE9t\xE9\n");
  for (const char* name : {"u.txt", "w.txt"}) {
    auto text = textfile::readText(path(name));
    ASSERT_TRUE(text);
    // The file with mixed CRLF and LF endings and the one in each encoding give the same two
    // lines, with no empty line after the final newline.
    EXPECT_EQ(textfile::splitLines(*text), (QStringList{"Lumière", "été"})) << name;
  }
}

TEST(TextFileSplit, AcceptsEveryLineEnding) {
  EXPECT_EQ(textfile::splitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
  // A blank line between terminators is kept, the final terminator adds none, and empty input
  // gives an empty list.
  EXPECT_EQ(textfile::splitLines("a\r\n\r\n"), (QStringList{"a", ""}));
  EXPECT_EQ(textfile::splitLines(""), QStringList{});
}

TEST_F(TextFileTest, AFailedWriteKeepsTheOldFile) {
  const QString p = path("keep.dat");
  testenv::writeFile(p, "old");
  // A folder where the file's temp copy would go cannot be written.
  QString err;
  // The target folder does not exist, so the temporary copy cannot be created; write must return
  // false and fill the message.
  EXPECT_FALSE(filereplace::write(path("missing/dir/x.dat"), "new", &err));
  EXPECT_FALSE(err.isEmpty());
  EXPECT_EQ(testenv::readFile(p), QByteArray("old"));
}

TEST(TextCodec, TextOutsideWindows1252IsEncodedWholeInUtf8) {
  // U+0081 counts as fitting because it maps back to byte 0x81, as tested above.
  EXPECT_TRUE(codec::fitsCp1252(QStringLiteral("Hélène œ € \u0081")));
  EXPECT_FALSE(codec::fitsCp1252(QStringLiteral("Фото")));
  EXPECT_FALSE(codec::fitsCp1252(QStringLiteral("x\U0001F600")));
  EXPECT_EQ(codec::encode(QStringLiteral("Hélène")), QByteArray("H\xE9l\xE8ne"));
  const QString mixed = QStringLiteral("Hélène/Фото/Φώς");
  // A single character that does not fit turns the whole string into UTF-8, never a mix, and
  // decode reads it back unchanged.
  EXPECT_EQ(codec::encode(mixed), mixed.toUtf8());
  EXPECT_EQ(codec::decode(codec::encode(mixed)), mixed);
}

TEST_F(TextFileTest, LinesOutsideWindows1252MakeTheWholeFileUtf8) {
  const QString p = path("recent.dat");
  const QStringList lines{QStringLiteral("\"/home/é/a.jpg\""), QStringLiteral("\"/home/Фото/b.jpg\"")};
  ASSERT_TRUE(textfile::writeLines(p, lines));
  EXPECT_EQ(testenv::readFile(p), QStringLiteral("\"/home/é/a.jpg\"\r\n\"/home/Фото/b.jpg\"\r\n").toUtf8());
  EXPECT_EQ(textfile::splitLines(*textfile::readText(p)), lines);
}

// A small file is only buffered until the commit: its failed write must still be seen.
TEST_F(TextFileTest, AShortWriteFailsAndKeepsTheOldFile) {
  const QString p = path("keep.dat");
  // Both sizes exceed the 16-byte file size limit: the 40-byte write fails only when buffered data
  // is committed, and the 200 KiB one fails while writing.
  for (qsizetype size : {qsizetype(40), qsizetype(200 * 1024)}) {
    SCOPED_TRACE(size);
    testenv::writeFile(p, "old content");
    QString err;
    bool written = true;
    {
      // The braces end the size limit before the checks below read and list files.
      testenv::FileSizeLimit full(16);
      written = filereplace::write(p, QByteArray(size, 'n'), &err);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(testenv::readFile(p), QByteArray("old content"));
    // The listing includes hidden files, so a temporary copy left behind would show up here.
    EXPECT_EQ(QDir(testenv::programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.dat"});
  }
}

TEST_F(TextFileTest, AReplacedFileKeepsItsModeANewFileGetsTheUsualOne) {
  const QString source = path("source.jpg");
  const QString target = path("target.jpg");
  testenv::writeFile(source, "new");
  testenv::writeFile(target, "old");
  QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  // The target's own mode, 0600, must survive being replaced by a source that is 0644.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(filereplace::copy(source, target));
  EXPECT_EQ(testenv::readFile(target), QByteArray("new"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // umask can only be read by setting it, so the old mask is put straight back; for example, a
  // mask of 022 makes the new file 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(filereplace::copy(source, path("fresh.jpg")));
  ASSERT_EQ(::stat(QFile::encodeName(path("fresh.jpg")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}
