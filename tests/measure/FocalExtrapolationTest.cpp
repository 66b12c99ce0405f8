// The focal extrapolation's arithmetic, plot rules and parallel-list routines, without a
// window.
#include <gtest/gtest.h>

#include "core/JobState.h"
#include "measure/FocalExtrapolation.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "tests/measure/TableFixtures.h"

using namespace extrapolation;

namespace {
const QLocale kFrench(QLocale::French, QLocale::France);

// A measure table that differs from the others only in focal length, pixel count and micrometres,
// 100 by default.
TableMesure zoom(float focale, int16_t pixels, int16_t microns = 100) {
  return makeTable("E995", 2048, "BH2", "Trinoc", 10, pixels, microns, focale);
}

// The item data of each row, in row order, to check that numbers moved with their rows.
QList<int32_t> dataOf(const ItemList& l) {
  QList<int32_t> out;
  for (int i = 0; i < l.count(); ++i) out << l.itemData(i);
  return out;
}
}  // namespace

class FocalExtrapolationTest : public TableTest {
 protected:
  // French locale and a comma as the job's decimal separator for every test, so numbers read and
  // print as "41,25"; TearDown puts the locale back.
  void SetUp() override {
    TableTest::SetUp();
    num::setLocale(kFrench);
    job.SeparateurDecimal = QStringLiteral(",");
  }
  void TearDown() override {
    num::resetLocale();
    TableTest::TearDown();
  }
};

TEST_F(FocalExtrapolationTest, TwoTablesAndAPhotoBetweenThem) {
  // 400 pixels per 100 µm at 10 mm and 850 at 20 mm give 40 and 42.5 per millimetre of focal
  // length; their mean is the coefficient 41.25.
  writeTables({zoom(10, 400), zoom(20, 850)});
  MemoryList deviations({"", ""});
  const Resultat r = CalculerCoefficient({"1", "2"}, 15, deviations);
  ASSERT_TRUE(r.lu);
  EXPECT_FLOAT_EQ(r.coefficient, 41.25f);
  EXPECT_EQ(r.txtCoefficient, QStringLiteral("41,25"));
  // Each row's gap to the coefficient relative to its own ratio: (40 - 41.25) / 40 is -3.1 %, and
  // (42.5 - 41.25) / 42.5 is 2.9 %.
  EXPECT_EQ(deviations.items(), (QStringList{"-3,1", "2,9"}));
  // At 15 mm, 41.25 x 15 = 618.75 pixels per 100 µm, so 1000 pixels are 161.6 µm, rounded to 162;
  // the pixel count is then taken back from that rounded value, 100000 / 162 = 617.3, hence 617
  // and not 619.
  EXPECT_EQ(r.micronsPourMillePix, 162);
  EXPECT_EQ(r.pixelsPour100Microns, 617);
  EXPECT_EQ(r.legende, QStringLiteral("F:15mm    100 \u00b5m = 617 pixels"));
  EXPECT_EQ(TableCourante, zoom(20, 850));

  // With no kept range the bound is twice the largest deviation rounded half to even: 3.1 gives 3,
  // so the plot runs from -6 to 6 and the values round to -3 and 3.
  const Trace t = TracerDeviation(deviations.items(), 0);
  EXPECT_TRUE(t.calculee);
  EXPECT_FALSE(t.avertir);
  EXPECT_FLOAT_EQ(t.borneDeviation, 6);
  EXPECT_EQ(t.bas, -6);
  EXPECT_EQ(t.haut, 6);
  EXPECT_EQ(t.valeurs, (QList<int32_t>{-3, 3}));

  // The caption writes the photo's focal length as the locale writes it.
  EXPECT_EQ(LegendeResultat(5.8f, 1200), QStringLiteral("F:5,8mm    100 \u00b5m = 1200 pixels"));
}

TEST_F(FocalExtrapolationTest, ACoefficientNeedsEveryTableToHaveAFocalPixelsAndMicrons) {
  MemoryList deviations({"", "", ""});
  // Any zero focal length, pixel count or micrometre value, or empty lists, gives no coefficient,
  // leaves the deviation rows untouched and shows no message.
  EXPECT_EQ(CoeffFocale({10, 20, 0}, {400, 850, 500}, {100, 100, 100}, deviations), 0.0f);
  EXPECT_EQ(CoeffFocale({10, 20}, {400, 0}, {100, 100}, deviations), 0.0f);
  EXPECT_EQ(CoeffFocale({10, 20}, {400, 850}, {100, 0}, deviations), 0.0f);
  EXPECT_EQ(CoeffFocale({0, 0}, {0, 0}, {0, 0}, deviations), 0.0f);
  EXPECT_EQ(CoeffFocale({}, {}, {}, deviations), 0.0f);
  EXPECT_EQ(deviations.items(), (QStringList{"", "", ""}));  // left as they were
  EXPECT_TRUE(ui().calls().empty());

  // Same pixels per millimetre: k is that value and nothing deviates.
  EXPECT_FLOAT_EQ(CoeffFocale({10, 20}, {400, 800}, {100, 100}, deviations), 40.0f);
  EXPECT_EQ(deviations.items(), (QStringList{"0", "0"}));

  // Through the file: a table without zoom in the group gives no coefficient, so no pixel
  // count to send, and its rows stay blank.
  writeTables({zoom(10, 400), zoom(0, 850)});
  MemoryList rows({"", ""});
  const Resultat r = CalculerCoefficient({"1", "2"}, 15, rows);
  EXPECT_TRUE(r.lu);
  EXPECT_EQ(r.coefficient, 0.0f);
  EXPECT_EQ(r.pixelsPour100Microns, 0);
  EXPECT_TRUE(r.legende.isEmpty());
  EXPECT_EQ(rows.items(), (QStringList{"", ""}));
  EXPECT_TRUE(TracerDeviation(rows.items(), 0).valeurs.isEmpty());

  // A row that names no table of the file stops the computation.
  EXPECT_FALSE(CalculerCoefficient({"1", "5"}, 15, rows).lu);
  EXPECT_FALSE(CalculerCoefficient({"0", "1"}, 15, rows).lu);
}

TEST_F(FocalExtrapolationTest, MicronsPerThousandPixels) {
  struct Case {
    float focale, k;
    int16_t attendu;
  } const cases[] = {{15, 41.25f, 162}, {10000, 25, 0}, {0, 41.25f, 0}, {15, 0, 0}, {-5, 41.25f, 0}, {18.5f, 41.25f, 131}};
  for (const Case& c : cases) EXPECT_EQ(UmPourMillePix(c.focale, c.k), c.attendu) << c.focale << " " << c.k;
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_EQ(UmPourMillePix(1, 2), 0);  // 50000: beyond 16 bits
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(QStringLiteral("Error 6 (")));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(QStringLiteral(") in procedure UmPourMillePix of Module modOpTableMesure")));
}

TEST_F(FocalExtrapolationTest, PlotRangeAndWarning) {
  struct Case {
    QStringList lignes;
    float borne;
    float attendue;
    bool avertir;
  } const cases[] = {
      {{"2,5", "-1"}, 0, 4, false},   // 2.5 rounds to 2 (ties to even)
      {{"3,5", "1"}, 0, 8, false},    // 3.5 rounds to 4
      {{"15", "-2"}, 0, 30, false},   // exactly 15: no warning
      {{"-15,2", "3"}, 0, 30, true},  // above 15
      {{"-15,2", "3"}, 10, 10, false},  // a kept range: no new warning
      {{"", ""}, 0, 0, false},        // not computed: no numbers
  };
  for (const Case& c : cases) {
    const Trace t = TracerDeviation(c.lignes, c.borne);
    EXPECT_FLOAT_EQ(t.borneDeviation, c.attendue) << c.lignes.join('/').toStdString();
    EXPECT_EQ(t.avertir, c.avertir) << c.lignes.join('/').toStdString();
    EXPECT_EQ(t.calculee, c.borne == 0);
    EXPECT_EQ(t.bas, -t.haut);
  }
  // With a kept bound of 6 the values still round half to even: 2.5 to 2 and 3.5 to 4.
  EXPECT_EQ(TracerDeviation({"-3,1", "2,5", "3,5"}, 6).valeurs, (QList<int32_t>{-3, 2, 4}));
}

TEST_F(FocalExtrapolationTest, RowsSortByTheirFocalLengthAndCarryTheirNumbers) {
  struct Case {
    QStringList focales;
    QStringList triees;
    QStringList numeros;
  } const cases[] = {
      {{"30", "10", "20"}, {"10", "20", "30"}, {"2", "3", "1"}},
      {{"10", "12,9", "12,1"}, {"10", "12,1", "12,9"}, {"1", "3", "2"}},
      {{"12,9", "12,1", "10"}, {"10", "12,1", "12,9"}, {"3", "2", "1"}},
      {{"7,85", "15,2", "10"}, {"7,85", "10", "15,2"}, {"1", "3", "2"}},
  };
  for (const Case& c : cases) {
    MemoryList a(c.focales);
    MemoryList b({"1", "2", "3"});
    for (int i = 0; i < 3; ++i) {
      a.setItemData(i, i + 1);
      b.setItemData(i, i + 1);
    }
    // Rows are ordered by the numeric focal length, commas read as decimals, so "7,85" comes
    // before "10" and "12,1" before "12,9"; each row of b and the item data of both lists move
    // with their partner in a.
    TrierListesParalleles(a, b);
    EXPECT_EQ(a.items(), c.triees) << c.focales.join('/').toStdString();
    EXPECT_EQ(b.items(), c.numeros) << c.focales.join('/').toStdString();
    EXPECT_EQ(dataOf(b), dataOf(a));
  }
}

TEST_F(FocalExtrapolationTest, DuplicateFocalLengthsGoWithTheirNumbers) {
  MemoryList a({"10", "20", "10", "20", "30"});
  MemoryList b({"1", "2", "3", "4", "5"});
  // The later copy of a focal length goes with its partner number and the first is kept, so rows 3
  // and 4 are dropped; true means something was removed, so a second pass returns false.
  EXPECT_TRUE(RetirerDoublonsParalleles(a, b));
  EXPECT_EQ(a.items(), (QStringList{"10", "20", "30"}));
  EXPECT_EQ(b.items(), (QStringList{"1", "2", "5"}));
  EXPECT_FALSE(RetirerDoublonsParalleles(a, b));
}

TEST_F(FocalExtrapolationTest, FlatteningKeepsTheNearestFocalLengthOnEachSide) {
  // An exact match counts as neither side: at 20 the nearest below is row 0 (10) and above row 2
  // (30).
  auto e = AplatirCourbe({"10", "20", "30"}, 20);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->dessous, 0);
  EXPECT_EQ(e->dessus, 2);
  e = AplatirCourbe({"10", "20"}, 15);
  ASSERT_TRUE(e);
  EXPECT_FLOAT_EQ(e->focaleDessous, 10);
  EXPECT_FLOAT_EQ(e->focaleDessus, 20);
  e = AplatirCourbe({"7,85", "10", "12,5", "15,2"}, 11);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->dessous, 1);
  EXPECT_EQ(e->dessus, 2);
  EXPECT_FALSE(AplatirCourbe({"10", "20"}, 25));
  EXPECT_FALSE(AplatirCourbe({"10", "20"}, 5));
  EXPECT_FALSE(AplatirCourbe({"0", "20"}, 10));  // a focal length of 0 below
}

TEST_F(FocalExtrapolationTest, TheTestCalculator) {
  QString focale = QStringLiteral("18.5");
  // The entry is rewritten with the locale's separator before use, even when it is then refused,
  // as with 5.8 below.
  auto e = EssaiFocale(focale, 41.25f);
  EXPECT_EQ(focale, QStringLiteral("18,5"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->micronsPourMillePix, 131);
  // 100000 / 131 = 763.36 pixels per 100 µm, written with a comma.
  EXPECT_EQ(e->pixelsPour100Microns, QStringLiteral("763,36"));

  focale = QStringLiteral("5.8");
  EXPECT_FALSE(EssaiFocale(focale, 0));  // no coefficient yet
  EXPECT_EQ(focale, QStringLiteral("5,8"));
  for (const char* t : {"", "abc", "0", "-3"}) {
    focale = QString::fromLatin1(t);
    EXPECT_FALSE(EssaiFocale(focale, 41.25f)) << t;
  }
  focale = QStringLiteral("100000");  // 0 µm for 1000 pixels: no pixel count
  e = EssaiFocale(focale, 41.25f);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->micronsPourMillePix, 0);
  EXPECT_TRUE(e->pixelsPour100Microns.isEmpty());
}
