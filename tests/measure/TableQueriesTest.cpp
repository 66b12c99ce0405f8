/*
 * Checks the queries that fill lists from the table file. Each list starts with a blank entry,
 * then one line per table in file order; a table's number is its slot minus one and is kept as the
 * item's data. Filtered queries also fill an index list, parallel to the table list, whose texts
 * are those numbers; the filters read the photo size, orientation, focal length and model from the
 * job state. Text lines come from tableLine over the table in the TableCourante buffer, numbers
 * follow the locale set through num::setLocale, and a failure shows a single message naming the
 * query.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "measure/TableMesureFile.h"
#include "measure/TableQueries.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "tests/measure/TableFixtures.h"

namespace {
// The French locale writes a decimal comma, so the expected texts below show which locale was
// used.
const QLocale kFrench(QLocale::French, QLocale::France);

// Collects the data number of each entry, the blank entry included.
QList<int32_t> dataOf(const ItemList& list) {
  QList<int32_t> out;
  for (int i = 0; i < list.count(); ++i) out << list.itemData(i);
  return out;
}

// The table numbers a filtered query listed, read from its index list.
QStringList numbersOf(const ItemList& index) { return index.items().mid(1); }
}  // namespace

class TableQueriesTest : public TableTest {};

TEST_F(TableQueriesTest, TheTableLineUsesTheUserLocale) {
  num::setLocale(kFrench);
  TableCourante = makeTable("Cam A", 2048, "Micro", "", 40, 850, 100, 0);
  // Fields are joined as number, photo, width in brackets, objective, focal and microscope /
  // comment; an empty comment leaves the space after the slash.
  EXPECT_EQ(tableLine(1), QStringLiteral("1: Cam A  (2048) obj. x40 - F: 0 mm - Micro / "));

  // Spaces around each text are trimmed in the line.
  TableCourante = makeTable("  Canon G9 ", 4000, " Olympus BX41 ", "  Bague T2  ", 2.5f, 1, 1, 7.13f);
  EXPECT_EQ(tableLine(12),
            QStringLiteral("12: Canon G9  (4000) obj. x2,5 - F: 7,13 mm - Olympus BX41 / Bague T2"));

  TableCourante.Objectif = 1.0f / 3;
  TableCourante.Focale = 123456.78f;
  // Floats show at most seven significant digits: one third gives 0,3333333 and 123456.78 gives
  // 123456,8.
  EXPECT_TRUE(tableLine(3).contains(" obj. x0,3333333 - F: 123456,8 mm"));

  num::setLocale(QLocale::c());
  TableCourante.Focale = 7.13f;
  // With the C locale the decimal separator is a dot.
  EXPECT_TRUE(tableLine(3).contains("F: 7.13 mm"));
}

TEST_F(TableQueriesTest, EveryTableIsListedInFileOrder) {
  // The old content is cleared first; with no file only the blank entry is left.
  MemoryList list({"old"});
  RemplirComboTable(list);
  EXPECT_EQ(list.items(), QStringList{QString()});  // no file

  const auto a = makeTable("A", 640, "M", "C", 10, 1, 1, 0);
  const auto b = makeTable("B", 800, "M", "C", 20, 1, 1, 0);
  const auto c = makeTable("C", 1024, "M", "C", 40, 1, 1, 0);
  writeTables({a, b, c});
  RemplirComboTable(list);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.item(0), QString());
  EXPECT_TRUE(list.item(1).startsWith("1: A  (640)"));
  EXPECT_TRUE(list.item(2).startsWith("2: B  (800)"));
  EXPECT_TRUE(list.item(3).startsWith("3: C  (1024)"));
  // Data 0 belongs to the blank entry, then 1 to 3 to the tables.
  EXPECT_EQ(dataOf(list), (QList<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(TableCourante, c);  // the buffer holds the last table read
  EXPECT_TRUE(ui().calls().empty());
}

// Tables of the filter fixture: numbers 1..6.
class FilterTest : public TableQueriesTest {
 protected:
  // The six tables differ in model case, width and focal length, so each case below selects a
  // different subset.
  void SetUp() override {
    TableQueriesTest::SetUp();
    writeTables({
        makeTable("CAM A", 4000, "M", "C", 10, 1, 1, 7.0f),  // 1
        makeTable("Cam B", 4000, "M", "C", 10, 1, 1, 7.0f),  // 2
        makeTable("CAM A", 3000, "M", "C", 10, 1, 1, 7.0f),  // 3
        makeTable("CAM A", 4000, "M", "C", 10, 1, 1, 0),     // 4
        makeTable("CAM A", 4000, "M", "C", 10, 1, 1, 7.1f),  // 5
        makeTable("cam a", 3000, "M", "C", 10, 1, 1, 0),     // 6
    });
  }
};

TEST_F(FilterTest, TablesFitThePhotoWidthAndFocalLength) {
  const struct {
    const char* name;
    int32_t width, height;
    bool portrait, turned;
    float focal;
    QString model;
    bool withModel;
    QStringList numbers;
  } cases[] = {
      {"landscape", 4000, 3000, false, false, 7.04f, "", false, {"1", "2"}},
      {"landscape turned", 4000, 3000, false, true, 7.0f, "", false, {"3"}},
      {"portrait not turned: its height", 3000, 4000, true, false, 7.0f, "", false, {"1", "2"}},
      {"portrait turned back: its width", 3000, 4000, true, true, 7.0f, "", false, {"3"}},
      {"7.06 is 7.1", 4000, 3000, false, false, 7.06f, "", false, {"5"}},
      {"7.05 rounds to 7.1 too", 4000, 3000, false, false, 7.05f, "", false, {"5"}},
      {"no focal: tables without zoom", 4000, 3000, false, false, 0, "", false, {"4"}},
      {"model trimmed, any case", 4000, 3000, false, false, 7.0f, " cam a ", true, {"1"}},
      {"model of no table", 4000, 3000, false, false, 7.0f, "Cam C", true, {}},
      {"model, no focal", 3000, 2000, false, false, 0, "CAM A", true, {"6"}},
      {"no width fits", 1024, 768, false, false, 7.0f, "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    job.LargeurOrigine = c.width;
    job.HauteurOrigine = c.height;
    // The width compared is the photo width when portrait and turned agree and its height
    // otherwise: a 4000x3000 landscape matches 4000-wide tables, and turned it matches 3000.
    job.ImagePortrait = c.portrait;
    job.ImagePivotee = c.turned;
    // Focal lengths are compared at one decimal, so 7.04 matches the 7.0 tables and 7.06 the 7.1
    // table; a focal of 0 matches only tables whose focal is 0.
    job.FocaleAPN = c.focal;
    // When the model is used it is trimmed and compared ignoring case, so " cam a " matches CAM A.
    job.Modele = c.model;
    MemoryList tables({"x"}), index({"y"});
    RemplirComboTableFiltre(tables, index, c.withModel);
    EXPECT_EQ(numbersOf(index), c.numbers);
    // Both lists keep the same length, with a blank first table entry and "0" as the index's first
    // text.
    ASSERT_EQ(tables.count(), index.count());
    EXPECT_EQ(tables.item(0), QString());
    EXPECT_EQ(index.item(0), QStringLiteral("0"));
    for (int i = 1; i < tables.count(); ++i) {
      // Each table line begins with the number its index entry holds, and both lists keep that
      // number as item data.
      EXPECT_TRUE(tables.item(i).startsWith(index.item(i) + ": ")) << tables.item(i).toStdString();
      EXPECT_EQ(tables.itemData(i), index.item(i).toInt());
      EXPECT_EQ(index.itemData(i), index.item(i).toInt());
    }
  }
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(FilterTest, TheModelIsLeftTrimmedOnlyWhenTheModelCounts) {
  job.LargeurOrigine = 4000;
  job.FocaleAPN = 7.0f;
  job.Modele = " cam a ";
  MemoryList tables, index;
  RemplirComboTableFiltre(tables, index, false);
  // With the model ignored, job.Modele is left as given; with it used, the function trims it in
  // place at both ends, and only table 1 matches, since table 5 is 7.1.
  EXPECT_EQ(job.Modele, QStringLiteral(" cam a "));
  RemplirComboTableFiltre(tables, index, true);
  EXPECT_EQ(job.Modele, QStringLiteral("cam a"));
  EXPECT_EQ(numbersOf(index), QStringList{"1"});
}

TEST_F(FilterTest, ExtrapolationCandidatesShareModelAndWidthWhateverTheFocal) {
  job.LargeurOrigine = 4000;
  job.HauteurOrigine = 3000;
  job.FocaleAPN = 12;
  job.Modele = "  Cam A\t";
  MemoryList tables, index;
  RemplirComboTableExrapol(tables, index);
  // The model in the job loses its spaces and tab; focal 12 matches no table yet 1, 4 and 5 are
  // listed, so focal is not compared.
  EXPECT_EQ(job.Modele, QStringLiteral("Cam A"));
  EXPECT_EQ(numbersOf(index), (QStringList{"1", "4", "5"}));
  // Four entries: the blank one plus three tables.
  EXPECT_EQ(tables.count(), 4);

  job.ImagePortrait = true;  // compared on its height
  RemplirComboTableExrapol(tables, index);
  // A portrait that is not turned is compared on its height, 3000, giving tables 3 and 6.
  EXPECT_EQ(numbersOf(index), (QStringList{"3", "6"}));
}

TEST_F(TableQueriesTest, DistinctValuesAreSortedAsTextAfterTwoSpaces) {
  MemoryList pick({"old"});
  ExtraireChoix(pick, 1);
  // With no file, only the two-space entry remains in place of the old content.
  EXPECT_EQ(pick.items(), QStringList{"  "});  // no file

  writeTables({
      makeTable("Nikon", 2048, "Zeiss", "Proj", 10, 1, 1, 0),
      makeTable("canon", 640, " Leitz", "Proj", 10, 1, 1, 0),
      makeTable(QString::fromUtf8("Éclair"), 2048, "Zeiss", "Afocal", 10, 1, 1, 0),
      makeTable("Canon", 1024, "Zeiss", "Proj", 10, 1, 1, 0),
      makeTable("Nikon", 2048, "Zeiss", "Proj", 10, 1, 1, 0),
  });
  // Each value appears once, so the two Nikon tables give one entry; the order is not byte order,
  // as Canon sits next to canon and Éclair comes before Nikon, and the leading space of " Leitz"
  // is kept.
  const struct {
    int field;
    QStringList items;
  } cases[] = {
      {1, {"  ", "Canon", "canon", QString::fromUtf8("Éclair"), "Nikon"}},
      {2, {"  ", " Leitz", "Zeiss"}},
      {3, {"  ", "Afocal", "Proj"}},
      {4, {"  ", "1024", "2048", "640"}},
      {0, {"  "}},
      {5, {"  "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    ExtraireChoix(pick, c.field);
    EXPECT_EQ(pick.items(), c.items);
  }
}

TEST_F(TableQueriesTest, WidthsOf2048And640Give2048Then640) {
  writeTables({makeTable("A", 2048, "M", "C", 10, 1, 1, 0), makeTable("B", 640, "M", "C", 10, 1, 1, 0),
               makeTable("C", 2048, "M", "C", 10, 1, 1, 0)});
  MemoryList pick;
  ExtraireChoix(pick, 4);
  // As text, "640" sorts after "2048".
  EXPECT_EQ(pick.items(), (QStringList{"  ", "2048", "640"}));
}

TEST_F(TableQueriesTest, TablesAreChosenByTheValueOfOneField) {
  writeTables({
      makeTable("Cam A", 2048, "Zeiss", "Proj", 10, 1, 1, 0),   // 1
      makeTable("CAM A", 640, "Zeiss", "Proj", 10, 1, 1, 0),    // 2
      makeTable("Cam A", 2048, "Leitz", "Afocal", 10, 1, 1, 0), // 3
  });
  // Field 4 values are parsed in the French locale, so "640,0" reads as 640.
  num::setLocale(kFrench);
  // Text fields match exactly and case-sensitively; the blank pick entry, the empty string and
  // fields outside 1 to 4 match nothing.
  const struct {
    int field;
    QString value;
    QStringList numbers;
  } cases[] = {
      {1, "Cam A", {"1", "3"}},  // exact and case-sensitive
      {1, "CAM A", {"2"}},
      {1, "Cam A ", {}},
      {2, "Zeiss", {"1", "2"}},
      {3, "Afocal", {"3"}},
      {4, "2048", {"1", "3"}},
      {4, "640,0", {"2"}},  // read as a number in the user's locale
      {1, "  ", {}},        // the blank entry of the pick list
      {4, "  ", {}},
      {4, "", {}},
      {0, "Cam A", {}},
      {7, "Cam A", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 '%2'").arg(c.field).arg(c.value).toStdString());
    MemoryList tables({"x"}), index;
    ComboTableSelonChoix(tables, index, c.field, c.value);
    EXPECT_EQ(numbersOf(index), c.numbers);
    EXPECT_EQ(tables.count(), index.count());
    EXPECT_EQ(tables.item(0), QString());
  }
  // None of these cases is reported.
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(TableQueriesTest, AWidthThatIsNotANumberIsReported) {
  writeTables({makeTable("Cam A", 2048, "Zeiss", "Proj", 10, 1, 1, 0)});
  MemoryList tables, index;
  // A width that cannot be read as a number shows Error 13 and leaves only the blank entries.
  ComboTableSelonChoix(tables, index, 4, "2048 px");
  EXPECT_EQ(tables.items(), QStringList{QString()});
  EXPECT_EQ(index.items(), QStringList{"0"});
  EXPECT_EQ(ui().messageTexts(),
            QStringList{"Error 13 (Type mismatch) in procedure ComboTableSelonChoix of Module modOpTableMesure"});
}

class GroupTest : public TableQueriesTest {
 protected:
  void SetUp() override {
    TableQueriesTest::SetUp();
    // Tables 1, 3 and 6 form a group, alike in model, microscope, comment, width and objective up
    // to case; 2, 4 and 5 each differ in one of these, 4 by a trailing space.
    writeTables({
        makeTable("Canon G9", 4000, "Olympus", "Bague", 40, 800, 50, 7.4f),   // 1
        makeTable("Canon G9", 4000, "Olympus", "Bague", 10, 800, 50, 9.2f),   // 2 other objective
        makeTable("CANON G9", 4000, "OLYMPUS", "BAGUE", 40, 900, 50, 12.5f),  // 3 same up to case
        makeTable("Canon G9 ", 4000, "Olympus", "Bague", 40, 900, 50, 10),    // 4 not trimmed
        makeTable("Canon G9", 3264, "Olympus", "Bague", 40, 900, 50, 10),     // 5 other width
        makeTable("Canon G9", 4000, "Olympus", "Bague", 40, 1000, 50, 18),    // 6
    });
  }
};

TEST_F(GroupTest, TheGroupListsFocalLengthsAndNumbersInFileOrder) {
  num::setLocale(kFrench);
  // Whichever member is chosen, the same whole group is listed.
  for (int chosen : {1, 3, 6}) {
    SCOPED_TRACE(chosen);
    MemoryList focals({"x"}), numbers({"y"});
    SelectionnerGroupe(chosen, focals, numbers);
    // Focal lengths are written in the locale, in file order, each carrying its table number as
    // data.
    EXPECT_EQ(focals.items(), (QStringList{"7,4", "12,5", "18"}));
    EXPECT_EQ(numbers.items(), (QStringList{"1", "3", "6"}));
    EXPECT_EQ(dataOf(focals), (QList<int32_t>{1, 3, 6}));
  }
  MemoryList focals, numbers;
  // A table alone in its group lists only itself.
  SelectionnerGroupe(2, focals, numbers);
  EXPECT_EQ(numbers.items(), QStringList{"2"});
  job.Modele = "mine";
  job.Microscope = "mine";
  // Table 4 differs only by its trailing space, so it stands alone.
  SelectionnerGroupe(4, focals, numbers);
  EXPECT_EQ(numbers.items(), QStringList{"4"});
  EXPECT_EQ(job.Modele, QStringLiteral("mine"));  // only from the composer
  EXPECT_EQ(job.Microscope, QStringLiteral("mine"));
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(GroupTest, FromTheComposerTheLastMemberSetsModelAndMicroscope) {
  // With the flag set, model and microscope come from the group's last member in file order: table
  // 6 here, and table 2 in the file written below.
  job.ExtrapolDepuisEscutelle = true;
  MemoryList focals, numbers;
  SelectionnerGroupe(6, focals, numbers);
  EXPECT_EQ(job.Modele, QStringLiteral("Canon G9"));
  EXPECT_EQ(job.Microscope, QStringLiteral("Olympus"));
  writeTables({makeTable("Canon G9", 4000, "Olympus", "Bague", 40, 800, 50, 7.4f),
               makeTable("CANON G9", 4000, "OLYMPUS", "Bague", 40, 900, 50, 12.5f)});
  SelectionnerGroupe(1, focals, numbers);
  EXPECT_EQ(job.Modele, QStringLiteral("CANON G9"));
  EXPECT_EQ(job.Microscope, QStringLiteral("OLYMPUS"));
}

TEST_F(GroupTest, ANumberThatIsNoTableIsReported) {
  // Numbers 0 and 7 name slots 1 and 8, which hold no table; each shows Error 63 and leaves both
  // lists empty.
  for (int n : {0, 7}) {
    MemoryList focals({"x"}), numbers({"y"});
    SelectionnerGroupe(n, focals, numbers);
    EXPECT_EQ(focals.count(), 0);
    EXPECT_EQ(numbers.count(), 0);
  }
  EXPECT_EQ(ui().messageTexts(),
            (QStringList{"Error 63 (Bad record number: slot 1 holds no table) in procedure "
                         "SelectionnerGroupe of Module modOpTableMesure",
                         "Error 63 (Bad record number: slot 8 holds no table) in procedure "
                         "SelectionnerGroupe of Module modOpTableMesure"}));
  QFile::remove(tablefile::path());
  MemoryList focals, numbers;
  SelectionnerGroupe(1, focals, numbers);  // no file: nothing, quietly
  EXPECT_EQ(ui().messageTexts().size(), 2);
}

TEST_F(TableQueriesTest, EveryQueryReportsADamagedFileUnderItsOwnName) {
  // Tag 9 makes the file damaged even though its one record is sound.
  testenv::writeFile(tablefile::path(), header(2, 9) + QByteArray(396, '\0') +
                                            tablefile::encodeRecord(makeTable("A", 1, "M", "C", 1, 1, 1, 0)));
  job.LargeurOrigine = 1;
  const struct {
    const char* name;
    std::function<void(MemoryList&, MemoryList&)> run;
    QStringList first;
  } cases[] = {
      {"RemplirComboTable", [](MemoryList& t, MemoryList&) { RemplirComboTable(t); }, {""}},
      {"RemplirComboTableFiltre", [](MemoryList& t, MemoryList& i) { RemplirComboTableFiltre(t, i, true); }, {""}},
      {"ExtraireChoix", [](MemoryList& t, MemoryList&) { ExtraireChoix(t, 1); }, {"  "}},
      {"ComboTableSelonChoix", [](MemoryList& t, MemoryList& i) { ComboTableSelonChoix(t, i, 1, "A"); }, {""}},
      {"RemplirComboTableExrapol", [](MemoryList& t, MemoryList& i) { RemplirComboTableExrapol(t, i); }, {""}},
      {"SelectionnerGroupe", [](MemoryList& t, MemoryList& i) { SelectionnerGroupe(1, t, i); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui().clearCalls();
    MemoryList tables({"x"}), index({"y"});
    c.run(tables, index);
    // After the failure each list holds only its blank first entry, two spaces for ExtraireChoix,
    // and nothing at all for SelectionnerGroupe.
    EXPECT_EQ(tables.items(), c.first);
    ASSERT_EQ(ui().messageTexts().size(), 1);
    // Each query reports the damage once as Error 13, naming itself as the procedure.
    EXPECT_TRUE(ui().messageTexts()[0].startsWith("Error 13 (Type mismatch: table_mesure.dat is damaged"));
    EXPECT_TRUE(ui().messageTexts()[0].endsWith(QStringLiteral(" in procedure %1 of Module modOpTableMesure").arg(c.name)));
  }
}
