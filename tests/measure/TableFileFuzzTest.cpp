// Random, truncated and mangled table files: every reader and writer must cope, never
// read outside the file, and never write to a file it found damaged.
#include <gtest/gtest.h>

#include <random>

#include "measure/TableMesureFile.h"
#include "measure/TableQueries.h"
#include "platform/ItemList.h"
#include "platform/TextCodec.h"
#include "tests/measure/TableFixtures.h"

namespace {

// A text of the characters the file stores, its bytes 0x20 to 0xFF.
QString randomText(std::mt19937& rng, int maxLen) {
  // Lengths run from 0 to maxLen, so empty fields come up too; each byte then passes through
  // codec::fromCp1252.
  std::uniform_int_distribution<int> len(0, maxLen), ch(0x20, 0xff);
  QByteArray bytes;
  for (int i = len(rng); i > 0; --i) bytes += static_cast<char>(ch(rng));
  return codec::fromCp1252(bytes);
}

// Texts are capped at 90 characters, so the three texts together stay well under a 400-byte slot
// even with the 20 bytes of numbers and prefixes.
TableMesure randomTable(std::mt19937& rng) {
  std::uniform_int_distribution<int> i16(-32768, 32767);
  std::uniform_real_distribution<float> f(-10, 2000);
  return makeTable(randomText(rng, 90), static_cast<int16_t>(i16(rng)), randomText(rng, 90),
                   randomText(rng, 90), f(rng), static_cast<int16_t>(i16(rng)),
                   static_cast<int16_t>(i16(rng)), f(rng));
}

// kind picks one of four shapes of file; the test passes round % 4, so each shape gets 250 of the
// 1000 rounds.
QByteArray randomFile(std::mt19937& rng, int kind) {
  std::uniform_int_distribution<int> byte(0, 255), count(0, 8);
  QByteArray b;
  switch (kind) {
    case 0: {  // noise
      const int size = std::uniform_int_distribution<int>(0, 3000)(rng);
      for (int i = 0; i < size; ++i) b += static_cast<char>(byte(rng));
      break;
    }
    case 1: {  // a sound file cut anywhere
      std::vector<TableMesure> tables;
      for (int i = count(rng); i > 0; --i) tables.push_back(randomTable(rng));
      // A random fill byte makes the padding between tables arbitrary, so readers must skip it
      // rather than read it.
      b = fileOf(tables, static_cast<char>(byte(rng)));
      // The cut point runs from 0 to the whole size, so files end inside the header, inside a
      // record, or not at all.
      b.truncate(std::uniform_int_distribution<int>(0, static_cast<int>(b.size()))(rng));
      break;
    }
    case 2: {  // a sound file with bytes changed
      std::vector<TableMesure> tables;
      // count + 1 guarantees at least one table, which keeps b non-empty so the index range 0 to
      // size - 1 below is valid.
      for (int i = count(rng) + 1; i > 0; --i) tables.push_back(randomTable(rng));
      b = fileOf(tables);
      // One to six bytes are overwritten anywhere: in the header, a length prefix, text or
      // padding, where the file may well stay sound.
      for (int i = std::uniform_int_distribution<int>(1, 6)(rng); i > 0; --i)
        b[std::uniform_int_distribution<int>(0, static_cast<int>(b.size()) - 1)(rng)] =
            static_cast<char>(byte(rng));
      break;
    }
    default: {  // a sound header over noise, N anywhere
      // N from -3 to 12 covers negative counts, zero, one, and counts far past the noise that
      // follows.
      b = header(static_cast<int16_t>(std::uniform_int_distribution<int>(-3, 12)(rng)));
      const int size = std::uniform_int_distribution<int>(0, 5000)(rng);
      // A draw under 200 gives a zero byte, so about 78 percent of the noise is zero and lengths
      // read from it are often zero or small.
      for (int i = 0; i < size; ++i) b += static_cast<char>(byte(rng) < 200 ? 0 : byte(rng));
      break;
    }
  }
  return b;
}

}  // namespace

class TableFileFuzzTest : public TableTest {};

TEST_F(TableFileFuzzTest, AThousandBadFilesAreReadWithoutHarm) {
  // A fixed seed gives the same thousand files on every run, and SCOPED_TRACE names the failing
  // round.
  std::mt19937 rng(20240611);
  // 2048 is also the width value that ComboTableSelonChoix is asked for below.
  job.LargeurOrigine = 2048;
  job.HauteurOrigine = 1536;
  int damaged = 0, sound = 0;
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    const QByteArray bytes = randomFile(rng, round % 4);
    testenv::writeFile(tablefile::path(), bytes);
    // Calls are cleared each round so the message count below sees only this round's reports.
    ui().clearCalls();

    // The state is read before any query, so it classifies the file as it was written.
    const tablefile::Status s = tablefile::status();
    MemoryList tables, index, pick;
    RemplirComboTable(tables);
    const int listed = tables.count();
    RemplirComboTableFiltre(tables, index, true);
    for (int field = 1; field <= 4; ++field) ExtraireChoix(pick, field);
    ComboTableSelonChoix(tables, index, 4, "2048");
    RemplirComboTableExrapol(tables, index);
    SelectionnerGroupe(1, tables, index);
    EXPECT_EQ(testenv::readFile(tablefile::path()), bytes);  // readers never write

    TableMesureFile f;
    if (s.state == tablefile::State::Damaged) {
      ++damaged;
      EXPECT_EQ(listed, 1);
      // The calls above run 1 + 1 + 4 + 1 + 1 + 1 = 9 queries.
      EXPECT_EQ(ui().messageTexts().size(), 9);  // each query once
      EXPECT_NE(errorOf([] { tablefile::readTable(2); }), 0);
      EXPECT_NE(errorOf([&] { f.open(); }), 0);
      // A fresh table in the buffer gives append a record to write, so only the damage can refuse
      // it.
      TableCourante = randomTable(rng);
      EXPECT_NE(errorOf([&] { f.append(); }), 0);
      EXPECT_NE(errorOf([&] { f.remove(2); }), 0);
      EXPECT_FALSE(tablefile::deleteIfNoTable());
      EXPECT_EQ(testenv::readFile(tablefile::path()), bytes);
      continue;
    }
    EXPECT_TRUE(ui().calls().empty());
    // A file not reported damaged must not be unreadable either; the round stops here if it is.
    ASSERT_NE(s.state, tablefile::State::Unreadable);
    f.open();
    // The header N is the last slot; the list holds a blank entry plus N - 1 tables, so its count
    // is also N, and readAll returns N - 1 tables.
    EXPECT_EQ(f.lastSlot(), s.n);
    EXPECT_EQ(listed, s.n);
    EXPECT_EQ(tablefile::readAll().size(), static_cast<size_t>(s.n - 1));
    // Files in any other state end here; only files holding tables go through the writes.
    if (s.state != tablefile::State::Tables) continue;
    ++sound;
    // Writes keep the file sound and its length never shrinks.
    TableCourante = randomTable(rng);
    const TableMesure added = TableCourante;
    // The appended table takes slot N + 1; removing slot 2 then moves it into the hole, returns 2
    // and brings the last slot back to N.
    EXPECT_EQ(f.append(), s.n + 1);
    EXPECT_EQ(f.remove(2), 2);
    EXPECT_EQ(f.lastSlot(), s.n);
    const auto after = tablefile::readAll();
    ASSERT_EQ(after.size(), static_cast<size_t>(s.n - 1));
    EXPECT_EQ(after[0].LargeurPix, added.LargeurPix);  // the last table filled the hole
    EXPECT_EQ(after[0].Microns, added.Microns);
    // Deletes clear a slot in place instead of truncating, so the file is at least as long as the
    // one written.
    EXPECT_GE(testenv::readFile(tablefile::path()).size(), bytes.size());
  }
  // Both counts must pass 100, so neither branch is checked only a handful of times.
  EXPECT_GT(damaged, 100);
  EXPECT_GT(sound, 100);
}
