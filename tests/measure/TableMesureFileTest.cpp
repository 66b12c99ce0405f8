/*
 * Checks the table file byte by byte and through its handles: a 4-byte header of tag and N, each
 * two bytes low byte first, at the start of slot 1, then one table per 400-byte slot from slot 2
 * to slot N, with the last slot left unpadded. Tests set the global TableCourante buffer before
 * append or rewrite. They read results back through readAll, readTable or raw slot bytes, and
 * compare the file before and after to see which bytes each write touched. Handles must be opened
 * first, and each write checks the file as it is at that moment, so two handles can share one
 * file. Damaged files are refused by every reader and writer and never changed; companion copies
 * and start-up clean-up are checked last.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "measure/TableMesureFile.h"
#include "measure/TableQueries.h"
#include "platform/ItemList.h"
#include "tests/measure/TableFixtures.h"

namespace {
// kExampleHex is the record kExample must encode to; it is checked both from encodeRecord and in
// the file at slot 2.
const TableMesure kExample = makeTable("Cam A", 2048, "Micro", "", 40, 850, 100, 0);
const char* kExampleHex = "050043616d2041000805004d6963726f0000000020425203640000000000";
const TableMesure kT1 = makeTable("Nikon D70", 3008, "Zeiss", "Proj 2,5x", 10, 1200, 100, 0);
// kT2 and kT3 differ only in pixels and focal length, so comparisons tell which of the two a move
// carried.
const TableMesure kT2 = makeTable("Canon G9", 4000, "Olympus", "Bague T2", 40, 800, 50, 7.4f);
const TableMesure kT3 = makeTable("Canon G9", 4000, "Olympus", "Bague T2", 40, 1000, 50, 9.2f);
const TableMesure kT4 = makeTable("Sony", 640, "Leitz", "Afocal", 100, 300, 20, 5.8f);
}  // namespace

class TableFileTest : public TableTest {};

TEST_F(TableFileTest, TheFirstTableIsWrittenByteForByte) {
  EXPECT_EQ(tablefile::encodeRecord(kExample), fromHex(kExampleHex));

  TableMesureFile f;
  // The first open creates a header-only file, so lastSlot is 1 and no table exists yet.
  f.open();
  EXPECT_TRUE(fileExists());  // a first use creates the file
  EXPECT_EQ(f.lastSlot(), 1);
  TableCourante = kExample;
  // append returns the slot it wrote, and tableCount is lastSlot - 1, here 2 - 1.
  EXPECT_EQ(f.append(), 2);
  EXPECT_EQ(f.tableCount(), 1);

  const QByteArray b = fileBytes();
  // 430 bytes is the 400-byte header slot plus the 30-byte record, which is not padded because it
  // sits in the last slot.
  ASSERT_EQ(b.size(), 430);
  // Tag 2 then N = 2, each two bytes low byte first, as header() builds them.
  EXPECT_EQ(b.left(4), fromHex("02000200"));
  EXPECT_EQ(b.mid(4, 396), QByteArray(396, '\0'));
  EXPECT_EQ(b.mid(400), fromHex(kExampleHex));
}

TEST_F(TableFileTest, ATableReadsBackWithItsFieldsAndAccentsAreOneByte) {
  // 32767 is the largest int16_t, and both texts hold characters outside ASCII.
  const TableMesure t = makeTable(QString::fromUtf8("Caméra é"), 15000, "Zeiss Axio",
                                  QString::fromUtf8("projectif 2,5x œ"), 2.5f, 15000, 32767, 7.13f);
  TableMesureFile f;
  f.open();
  TableCourante = kExample;
  f.append();
  TableCourante = t;
  f.append();
  f.close();

  const QByteArray slot3 = slotBytes(fileBytes(), 3);
  // A two-byte length of 8, then eight bytes: each é is stored as the single byte 0xE9.
  EXPECT_EQ(slot3.left(10), QByteArray("\x08\x00" "Cam\xe9ra \xe9", 10));
  // œ is stored as the single byte 0x9C.
  EXPECT_TRUE(slot3.contains(QByteArray("projectif 2,5x \x9c")));

  // The buffer is cleared so the equality below can only come from the read.
  TableCourante = {};
  ASSERT_TRUE(tablefile::readTable(3));
  EXPECT_EQ(TableCourante, t);
  ASSERT_TRUE(tablefile::readTable(2));
  EXPECT_EQ(TableCourante, kExample);
  EXPECT_TRUE(TableCourante.Commentaire.isEmpty());

  // A second handle opened later takes N = 3 from the file and reads slot 3 through itself.
  TableMesureFile again;
  again.open();
  EXPECT_EQ(again.lastSlot(), 3);
  again.readTable(3);
  EXPECT_EQ(TableCourante, t);
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kExample, t}));
}

TEST_F(TableFileTest, FilesWithoutATableHoldNone) {
  // Every case is shorter than a header or has N of 1 or less, and all count as no table, not as
  // damage; the last case puts a record with its length zeroed, as a delete leaves it, behind N =
  // 1, and the header wins.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"0 bytes", QByteArray()},
      {"1 byte", QByteArray("\x02", 1)},
      {"3 bytes", QByteArray("\x02\x00\x05", 3)},
      {"N = 1", fromHex("02000100")},
      {"N = 0", fromHex("02000000")},
      {"N = -1", fromHex("0200ffff")},
      {"N = 1 over a deleted table", fromHex("02000100") + QByteArray(396, '\0') + fromHex("0000") +
                                          tablefile::encodeRecord(kT1).mid(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::writeFile(tablefile::path(), c.bytes);
    EXPECT_EQ(tablefile::status().state, tablefile::State::NoTable);
    EXPECT_TRUE(tablefile::readAll().empty());
    // The free readTable answers false, while a handle's readTable below throws kBadRecordNumber
    // for the same slot.
    EXPECT_FALSE(tablefile::readTable(2));
    MemoryList list;
    RemplirComboTable(list);
    // Even with no table the list keeps its blank first entry.
    EXPECT_EQ(list.items(), QStringList{QString()});
    TableMesureFile f;
    f.open();
    EXPECT_EQ(f.lastSlot(), 1);
    EXPECT_EQ(errorOf([&] { f.readTable(2); }), tablefile::kBadRecordNumber);
  }
  QFile::remove(tablefile::path());
  // A missing file has its own state, distinct from NoTable.
  EXPECT_EQ(tablefile::status().state, tablefile::State::Missing);
  EXPECT_FALSE(tablefile::readTable(2));
  // None of these cases shows a message.
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(TableFileTest, AHeaderOfThreeHoldsTwoTables) {
  writeTables({kT1, kT2});
  // fileOf writes N as the table count plus one, because slot 1 is the header.
  EXPECT_EQ(fileBytes().left(4), fromHex("02000300"));
  const auto s = tablefile::status();
  EXPECT_EQ(s.state, tablefile::State::Tables);
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT1, kT2}));
  // Slot 4 lies past N = 3, so it reads as no table.
  EXPECT_FALSE(tablefile::readTable(4));
}

// Two junk bytes are too short for a header, so the append writes a fresh header with N = 2
// instead of keeping them.
TEST_F(TableFileTest, AnAppendOverAShortFileStartsAFreshHeader) {
  testenv::writeFile(tablefile::path(), QByteArray("\x07\x07", 2));
  TableMesureFile f;
  f.open();
  TableCourante = kT1;
  EXPECT_EQ(f.append(), 2);
  const QByteArray b = fileBytes();
  EXPECT_EQ(b.left(4), fromHex("02000200"));
  EXPECT_EQ(b.mid(400), tablefile::encodeRecord(kT1));
}

TEST_F(TableFileTest, DeletingAMiddleTableMovesTheLastOneIntoTheHole) {
  // Tables sit in slots 2 to 5; removing slot 3 copies slot 5 into it and sets N to 4.
  writeTables({kT1, kT2, kT3, kT4});  // N = 5
  const QByteArray before = fileBytes();
  TableMesureFile f;
  f.open();
  // remove returns the slot that now holds the moved table; the move goes through the buffer,
  // which therefore ends up holding kT4.
  EXPECT_EQ(f.remove(3), 3);  // table 2
  EXPECT_EQ(f.lastSlot(), 4);
  EXPECT_EQ(TableCourante, kT4);

  const QByteArray after = fileBytes();
  // The file keeps its length: the freed slot 5 only has its two-byte length zeroed, and its other
  // bytes stay.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.left(4), fromHex("02000400"));
  EXPECT_EQ(after.mid(4, 396), before.mid(4, 396));
  EXPECT_EQ(slotBytes(after, 2), slotBytes(before, 2));
  const QByteArray t4 = tablefile::encodeRecord(kT4);
  EXPECT_EQ(slotBytes(after, 3).left(t4.size()), t4);
  EXPECT_EQ(slotBytes(after, 4), slotBytes(before, 4));
  EXPECT_EQ(slotBytes(after, 5).left(2), fromHex("0000"));
  EXPECT_EQ(slotBytes(after, 5).mid(2), slotBytes(before, 5).mid(2));
  // File order is now kT1, kT4, kT3.
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT1, kT4, kT3}));

  // The lists show the moved table under its new number.
  MemoryList list;
  RemplirComboTable(list);
  ASSERT_EQ(list.count(), 4);
  // List numbers are slot - 1, so the moved table in slot 3 shows as 2.
  EXPECT_TRUE(list.item(2).startsWith("2: Sony  (640)"));
}

// Removing the last slot moves nothing: remove returns the new last slot, 4, and only N and that
// slot's length change.
TEST_F(TableFileTest, DeletingTheLastTableLeavesTheOthersUntouched) {
  writeTables({kT1, kT2, kT3, kT4});
  const QByteArray before = fileBytes();
  TableCourante = kExample;
  TableMesureFile f;
  f.open();
  EXPECT_EQ(f.remove(5), 4);
  EXPECT_EQ(TableCourante, kExample);  // nothing moved through the buffer
  const QByteArray after = fileBytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.left(4), fromHex("02000400"));
  // Bytes 400 to 1599 are slots 2 to 4 and stay untouched; 1600 is where slot 5's length starts.
  EXPECT_EQ(after.mid(400, 1200), before.mid(400, 1200));
  EXPECT_EQ(after.mid(1600, 2), fromHex("0000"));
  EXPECT_EQ(after.mid(1602), before.mid(1602));
}

TEST_F(TableFileTest, DeletingTheOnlyTableLetsTheFileBeDeleted) {
  writeTables({kT1});
  TableMesureFile f;
  f.open();
  // With one table nothing moves; remove returns the new last slot, 1, and the header holds N = 1.
  EXPECT_EQ(f.remove(2), 1);
  EXPECT_EQ(f.tableCount(), 0);
  EXPECT_EQ(fileBytes().left(4), fromHex("02000100"));
  EXPECT_TRUE(tablefile::deleteIfNoTable());
  EXPECT_FALSE(fileExists());
}

// deleteIfNoTable deletes only an empty file or a tag-2 header with N = 1, whatever follows it;
// short files, other tags, N = 0, tables and damage are all kept.
TEST_F(TableFileTest, OnlyAnEmptyFileOrASoundHeaderOfOneIsDeleted) {
  const struct {
    const char* name;
    QByteArray bytes;
    bool deleted;
  } cases[] = {
      {"0 bytes", QByteArray(), true},
      {"N = 1", fromHex("02000100"), true},
      {"N = 1 and a stale slot", fromHex("02000100") + QByteArray(396, '\0') + fromHex("0000aaaa"), true},
      {"3 bytes", QByteArray("\x02\x00\x01", 3), false},
      {"tag 3", fromHex("03000100"), false},
      {"N = 0", fromHex("02000000"), false},
      {"one table", fileOf({kT1}), false},
      {"damaged table", fromHex("02000200") + QByteArray(396, '\0') + fromHex("ff01"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::writeFile(tablefile::path(), c.bytes);
    // The return value is true exactly when the file is gone afterwards.
    EXPECT_EQ(tablefile::deleteIfNoTable(), c.deleted);
    EXPECT_EQ(fileExists(), !c.deleted);
  }
  QFile::remove(tablefile::path());
  // A file that is already missing also counts as success.
  EXPECT_TRUE(tablefile::deleteIfNoTable());
}

// rewrite keeps N and the file length and replaces only slot 3; the first 800 bytes are the header
// slot and slot 2.
TEST_F(TableFileTest, ARewriteReplacesOneSlotAndKeepsN) {
  writeTables({kT1, kT2, kT3});
  const QByteArray before = fileBytes();
  TableMesureFile f;
  f.open();
  TableCourante = kExample;
  f.rewrite(3);
  EXPECT_EQ(f.lastSlot(), 4);
  const QByteArray after = fileBytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.left(800), before.left(800));
  const QByteArray rec = fromHex(kExampleHex);
  // Slot 3 is not the last, so the shorter record is followed by zeros up to 400 and no byte of
  // kT2 remains.
  EXPECT_EQ(slotBytes(after, 3), rec + QByteArray(400 - rec.size(), '\0'));  // no stale text
  EXPECT_EQ(slotBytes(after, 4), slotBytes(before, 4));
}

TEST_F(TableFileTest, WritesToASlotThatHoldsNoTableAreRefused) {
  writeTables({kT1, kT2});
  const QByteArray before = fileBytes();
  TableMesureFile f;
  f.open();
  TableCourante = kExample;
  // Slots 0 and 1 come before the tables, 4 is past N = 3, and 40000 is beyond any N an int16_t
  // can hold.
  for (int slot : {0, 1, 4, 40000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(errorOf([&] { f.rewrite(slot); }), tablefile::kBadRecordNumber);
    EXPECT_EQ(errorOf([&] { f.remove(slot); }), tablefile::kBadRecordNumber);
    EXPECT_EQ(errorOf([&] { f.readTable(slot); }), tablefile::kBadRecordNumber);
  }
  // The refused calls leave every byte alone.
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(TableFileTest, ARewriteChecksItsSlotAgainstTheFileAsItIsNow) {
  writeTables({kT1, kT2, kT3});
  TableMesureFile manager, other;
  manager.open();
  other.open();
  // manager still holds N = 4 from its open, so its rewrite must read the header again to see N =
  // 3.
  other.remove(4);  // another window deletes the last table
  const QByteArray before = fileBytes();
  TableCourante = kExample;
  EXPECT_EQ(errorOf([&] { manager.rewrite(4); }), tablefile::kBadRecordNumber);
  // The refused rewrite still updates manager's last slot from the file.
  EXPECT_EQ(manager.lastSlot(), 3);
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(TableFileTest, TwoHandlesDeleteThenAppendKeepBothTables) {
  writeTables({kT1, kT2});
  TableMesureFile manager, creator;
  manager.open();
  creator.open();  // both read N = 3
  // manager moves kT2 into slot 2 and sets N to 2; creator's append returning 3 shows it takes N
  // from the file as it is now, not from its own open.
  manager.remove(2);
  TableCourante = kT3;
  EXPECT_EQ(creator.append(), 3);
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT2, kT3}));
}

TEST_F(TableFileTest, TwoHandlesAppendThenDeleteKeepBothTables) {
  writeTables({kT1, kT2});
  TableMesureFile manager, creator;
  manager.open();
  creator.open();
  TableCourante = kT3;
  // creator's table goes to slot 4 with N = 4; manager's remove of slot 2 then moves that table
  // in, returns 2 and leaves last slot 3.
  creator.append();
  EXPECT_EQ(manager.remove(2), 2);
  EXPECT_EQ(manager.lastSlot(), 3);
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT3, kT2}));
}

TEST_F(TableFileTest, AnAppendAfterTheFileWasDeletedCreatesItAgain) {
  writeTables({kT1});
  TableMesureFile manager, creator;
  manager.open();
  creator.open();
  // Once the file is deleted, creator's append starts a new file and writes slot 2.
  manager.remove(2);
  ASSERT_TRUE(tablefile::deleteIfNoTable());
  TableCourante = kT2;
  EXPECT_EQ(creator.append(), 2);
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT2}));
}

TEST_F(TableFileTest, ATableTooLongForItsSlotIsNeverWritten) {
  writeTables({kT1});
  const QByteArray before = fileBytes();
  TableMesureFile f;
  f.open();
  // 20 bytes of numbers and prefixes + 381 bytes of text: one over the slot.
  TableCourante = makeTable(QString(127, 'a'), 1, QString(127, 'b'), QString(127, QChar(0xe9)), 1, 1, 1, 0);
  // Both append and rewrite refuse before writing anything, so lastSlot stays 2 and no byte
  // changes.
  EXPECT_EQ(errorOf([&] { f.append(); }), tablefile::kBadRecordLength);
  EXPECT_EQ(errorOf([&] { f.rewrite(2); }), tablefile::kBadRecordLength);
  EXPECT_EQ(f.lastSlot(), 1 + 1);
  EXPECT_EQ(fileBytes(), before);

  // Exactly 400 bytes fits, and the next table still starts at its own slot.
  const TableMesure full = makeTable(QString(127, 'a'), 1, QString(127, 'b'), QString(126, 'c'), 1, 1, 1, 0);
  // 127 + 127 + 126 text bytes plus 20 is exactly 400.
  EXPECT_EQ(tablefile::encodeRecord(full).size(), 400);
  TableCourante = full;
  // The full record fills slot 3 to its end, so kT2 must start at byte 1200, which is slot 4.
  f.append();
  TableCourante = kT2;
  f.append();
  EXPECT_EQ(tablefile::readAll(), (std::vector<TableMesure>{kT1, full, kT2}));
}

// A handle that was never opened also refuses, and a second close is harmless.
TEST_F(TableFileTest, AClosedHandleRefusesEveryOperation) {
  writeTables({kT1});
  const QByteArray before = fileBytes();
  TableMesureFile f;
  EXPECT_EQ(errorOf([&] { f.append(); }), tablefile::kBadFileNumber);
  f.open();
  f.close();
  f.close();
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(errorOf([&] { f.readHeader(); }), tablefile::kBadFileNumber);
  EXPECT_EQ(errorOf([&] { f.readTable(2); }), tablefile::kBadFileNumber);
  EXPECT_EQ(errorOf([&] { f.rewrite(2); }), tablefile::kBadFileNumber);
  EXPECT_EQ(errorOf([&] { f.remove(2); }), tablefile::kBadFileNumber);
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(TableFileTest, AFullFileRefusesOneMoreTable) {
  // Header N = kMaxSlot with a padded kT1 in every slot from 2 to kMaxSlot; reserve avoids
  // regrowing the array on each append.
  QByteArray b = header(tablefile::kMaxSlot) + QByteArray(396, '\0');
  const QByteArray rec = tablefile::encodeRecord(kT1) + QByteArray(400 - tablefile::encodeRecord(kT1).size(), '\0');
  b.reserve(qsizetype(tablefile::kMaxSlot) * 400);
  for (int slot = 2; slot <= tablefile::kMaxSlot; ++slot) b += rec;
  testenv::writeFile(tablefile::path(), b);
  TableMesureFile f;
  f.open();
  EXPECT_EQ(f.tableCount(), tablefile::kMaxSlot - 1);
  TableCourante = kT2;
  // Another table would need slot kMaxSlot + 1, so append throws errors::kOverflow and leaves the
  // header and size unchanged.
  EXPECT_EQ(errorOf([&] { f.append(); }), errors::kOverflow);
  EXPECT_EQ(fileBytes().left(4), header(tablefile::kMaxSlot));
  EXPECT_EQ(fileBytes().size(), b.size());
}

// Each parameter is a case name and the error number that status and every reader must report for
// it.
class DamagedTableFileTest : public TableTest,
                             public ::testing::WithParamInterface<std::pair<const char*, int>> {
 protected:
  static QByteArray damaged(const char* name) {
    // The base is a sound file with two tables: N = 3, slots 2 and 3.
    const QByteArray good = fileOf({kT1, kT2});
    const QString n = QString::fromLatin1(name);
    // Only the tag changes, to 3; N and the tables stay valid.
    if (n == "tag 3") return header(3, 3) + good.mid(4);
    if (n == "text past its slot") {
      QByteArray b = good;
      b[800] = '\x90';  // an ApPhoto of 400 bytes cannot fit after its length
      b[801] = '\x01';
      // The 1000 extra bytes give the text room in the file, so what breaks is the slot bound and
      // not the end of the file.
      return b + QByteArray(1000, 'x');
    }
    // The last record loses its last three bytes.
    if (n == "table cut by the end") return good.left(good.size() - 3);
    // N = 5 while the file ends inside slot 3.
    if (n == "N past the end") return header(5) + good.mid(4);
    return {};
  }
};

TEST_P(DamagedTableFileTest, IsReportedReadAsNoTableNeverWrittenNorDeleted) {
  const QByteArray bytes = damaged(GetParam().first);
  testenv::writeFile(tablefile::path(), bytes);

  const auto s = tablefile::status();
  EXPECT_EQ(s.state, tablefile::State::Damaged);
  EXPECT_EQ(s.error.number, GetParam().second);
  EXPECT_TRUE(s.error.description.contains("table_mesure.dat is damaged"));
  EXPECT_EQ(errorOf([] { tablefile::readAll(); }), GetParam().second);
  EXPECT_EQ(errorOf([] { tablefile::readTable(2); }), GetParam().second);

  MemoryList list;
  RemplirComboTable(list);
  EXPECT_EQ(list.items(), QStringList{QString()});
  // RemplirComboTable shows exactly one message, built from the status number and description.
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_EQ(ui().messageTexts()[0],
            QStringLiteral("Error %1 (%2) in procedure RemplirComboTable of Module modOpTableMesure")
                .arg(s.error.number)
                .arg(s.error.description));

  TableMesureFile f;
  // open throws the damage number yet leaves the handle open at last slot 1, so the writes below
  // fail on the damage and not with kBadFileNumber.
  EXPECT_EQ(errorOf([&] { f.open(); }), GetParam().second);
  EXPECT_TRUE(f.isOpen());
  EXPECT_EQ(f.lastSlot(), 1);
  TableCourante = kExample;
  EXPECT_EQ(errorOf([&] { f.append(); }), GetParam().second);
  EXPECT_EQ(errorOf([&] { f.rewrite(2); }), GetParam().second);
  EXPECT_EQ(errorOf([&] { f.remove(2); }), GetParam().second);
  EXPECT_FALSE(tablefile::deleteIfNoTable());
  // Start-up clean-up does not delete a damaged file either.
  EffacerFichierMesureVide();
  EXPECT_EQ(fileBytes(), bytes);
}

// The tag case is reported with a different number from the three layout cases.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTableFileTest,
                         ::testing::Values(std::make_pair("tag 3", 13),
                                           std::make_pair("text past its slot", 62),
                                           std::make_pair("table cut by the end", 62),
                                           std::make_pair("N past the end", 62)),
                         [](const auto& info) {
                           // Test names may not contain spaces, so spaces in the case names become
                           // underscores.
                           QString name = QString::fromLatin1(info.param.first);
                           name.replace(u' ', u'_');
                           return name.toStdString();
                         });

// At start-up EffacerFichierMesureVide removes a 0-byte table file and a 0-byte backup, each on
// its own.
TEST_F(TableFileTest, EmptyFilesAreRemovedAtStartUp) {
  testenv::writeFile(tablefile::path(), {});
  testenv::writeFile(tablefile::backupPath(), {});
  EffacerFichierMesureVide();
  EXPECT_FALSE(fileExists());
  EXPECT_FALSE(testenv::exists(tablefile::backupPath()));

  testenv::writeFile(tablefile::path(), fromHex("02000100"));
  testenv::writeFile(tablefile::backupPath(), {});
  EffacerFichierMesureVide();
  // A header-only file with N = 1 is kept here, though deleteIfNoTable would delete it; only the
  // empty backup goes.
  EXPECT_EQ(fileBytes(), fromHex("02000100"));
  EXPECT_FALSE(testenv::exists(tablefile::backupPath()));

  testenv::writeFile(tablefile::path(), {});
  testenv::writeFile(tablefile::backupPath(), fileOf({kT1}));
  EffacerFichierMesureVide();
  EXPECT_FALSE(fileExists());
  // A backup holding a table is kept while the empty table file goes.
  EXPECT_EQ(testenv::readFile(tablefile::backupPath()), fileOf({kT1}));

  QFile::remove(tablefile::backupPath());
  EffacerFichierMesureVide();  // nothing there: nothing to say
  // The whole start-up run, including the removals above, showed no message.
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(TableFileTest, CompanionFilesAreWholeCopies) {
  EXPECT_TRUE(tablefile::path().endsWith("/table_mesure.dat"));
  EXPECT_TRUE(tablefile::backupPath().endsWith("/table_mesure.bak"));
  EXPECT_TRUE(tablefile::installerPath().endsWith("/table_mesure.cfg"));
  EXPECT_TRUE(tablefile::rescuePath().endsWith("/table_mesure_secours.bak"));

  // Nothing to copy: nothing made.
  EXPECT_TRUE(tablefile::adoptInstallerCopy());
  EXPECT_TRUE(tablefile::writeRescueCopy());
  EXPECT_TRUE(tablefile::backupTables());
  EXPECT_TRUE(tablefile::restoreTables());
  EXPECT_FALSE(fileExists());
  EXPECT_FALSE(testenv::exists(tablefile::rescuePath()));
  EXPECT_FALSE(testenv::exists(tablefile::backupPath()));

  const QByteArray installer = fileOf({kT1, kT2});
  testenv::writeFile(tablefile::installerPath(), installer);
  writeTables({kT3});
  // adoptInstallerCopy replaces the table file with the installer copy and then removes the
  // installer copy.
  EXPECT_TRUE(tablefile::adoptInstallerCopy());
  EXPECT_EQ(fileBytes(), installer);
  EXPECT_FALSE(testenv::exists(tablefile::installerPath()));

  // The rescue copy and the backup are whole copies of the table file, and restore copies the
  // backup back over it.
  EXPECT_TRUE(tablefile::writeRescueCopy());
  EXPECT_EQ(testenv::readFile(tablefile::rescuePath()), installer);
  EXPECT_TRUE(tablefile::backupTables());
  EXPECT_EQ(testenv::readFile(tablefile::backupPath()), installer);
  writeTables({kT4});
  EXPECT_TRUE(tablefile::restoreTables());
  EXPECT_EQ(fileBytes(), installer);
}

TEST_F(TableFileTest, AFailedInstallerCopyKeepsTheInstallerFile) {
  testenv::writeFile(tablefile::installerPath(), fileOf({kT1}));
  // A folder where the table file should be: the copy cannot replace it.
  QDir().mkpath(tablefile::path());
  ErrorValue e;
  // The failure comes back through the ErrorValue argument as kPathAccess, and the installer file
  // is kept.
  EXPECT_FALSE(tablefile::adoptInstallerCopy(&e));
  EXPECT_EQ(e.number, errors::kPathAccess);
  EXPECT_TRUE(testenv::exists(tablefile::installerPath()));
}

TEST_F(TableFileTest, AFileThatCannotBeRemovedIsReportedAtStartUp) {
  testenv::writeFile(tablefile::path(), {});
  testenv::writeFile(tablefile::backupPath(), {});
  const QString folder = testenv::programFolder();
  const auto mode = QFile::permissions(folder);
  // With owner read and execute only, files in the folder cannot be removed; the probe finds out
  // whether this user is actually held to that.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(folder + "/probe");
  const bool locked = !probe.open(QIODevice::WriteOnly);
  // A user who can still write there would make the test prove nothing, so the probe file is
  // removed, the mode restored and the test skipped.
  if (!locked) {
    probe.remove();
    QFile::setPermissions(folder, mode);
    GTEST_SKIP() << "this user can write a read-only folder";
  }
  EffacerFichierMesureVide();
  // The mode is restored before any assertion, so a failing ASSERT does not leave the folder
  // read-only.
  QFile::setPermissions(folder, mode);
  ASSERT_EQ(ui().messageTexts().size(), 1);  // reported once, then it returns
  // Error 75 is reported as a path access failure, and both files stay in place.
  EXPECT_TRUE(ui().messageTexts()[0].startsWith("Error 75 (Path/File access error: "));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(
      ") in procedure EffacerFichierMesureVide of Module modOpTableMesure"));
  EXPECT_TRUE(fileExists());
  EXPECT_TRUE(testenv::exists(tablefile::backupPath()));
}
