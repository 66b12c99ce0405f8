// The filters window's arithmetic, memorised pairs and kept results, without the window.
#include <QLocale>

#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/FilterArithmetic.h"
#include "retouch/KeptResults.h"
#include "retouch/MemorisedPairs.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using namespace retouch;

// Go by the expected values: position p gives the p-th gamma of 0.6 to 1.4 and a step of p − 5, so
// position 1 is 0.6 with step −4 and position 5 is 1.0 with step 0.
class FilterArithmeticTest : public Fresh {};

TEST_F(FilterArithmeticTest, GammaPositionsGiveTheirValueAndStep) {
  const float gammas[] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f};
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(gammaAt(p).gamma, gammas[p - 1]) << p;
    EXPECT_EQ(gammaAt(p).step, p - 5) << p;
  }
  // The value reaches the kit as the float nearest to 0.6, not the double.
  EXPECT_EQ(static_cast<double>(gammaAt(1).gamma), static_cast<double>(0.6f));
  // 0.6 has no exact binary form, so the float nearest to it, once widened, differs from the
  // double literal. The check fails if gammaAt ever widens to double before the kit gets the
  // value.
  EXPECT_NE(static_cast<double>(gammaAt(1).gamma), 0.6);
  // Totals print as plain integers, with the minus sign kept and no sign added to a positive
  // value.
  EXPECT_EQ(totalText(-40), "-40");
  EXPECT_EQ(totalText(60), "60");
}

TEST_F(FilterArithmeticTest, PresetsByButtonAndStrength) {
  EXPECT_EQ(presetCorrection(0, false), (RgbChange{3, 0, 0}));
  EXPECT_EQ(presetCorrection(1, false), (RgbChange{0, 0, 3}));
  EXPECT_EQ(presetCorrection(2, false), (RgbChange{-3, -3, 0}));
  EXPECT_EQ(presetCorrection(2, true), (RgbChange{-10, -10, 0}));
  EXPECT_EQ(presetCorrection(0, true), (RgbChange{10, 0, 0}));
  // kGreyReferenceStart indexes this list of nine grey levels, and the list has no 200 between 190
  // and 210.
  EXPECT_EQ(greyReferences().join(' '), "160 170 180 190 210 220 230 240 250");
  EXPECT_EQ(greyReferences().at(kGreyReferenceStart), "210");
}

TEST_F(FilterArithmeticTest, GreyCorrectionGoesHalfwayInTheLocale) {
  struct Case { int16_t c; double ref; const char* c_locale; const char* fr; };
  // The expected texts are half of (ref − c) / ref × 100. For example, 200 against 210 gives
  // 4.7619…, halved to 2.38…, and 250 against 210 gives −19.047…, halved to −9.52…. The 180 case
  // ends in 5 because 14.285714285714286 is first written to 15 significant digits and then
  // halved.
  const Case cases[] = {
      {200, 210, "2.38095238095238", "2,38095238095238"},
      {190, 210, "4.76190476190476", "4,76190476190476"},
      // The halving reads back the first text: 14.2857142857143 / 2.
      {180, 210, "7.14285714285715", "7,14285714285715"},
      {250, 210, "-9.52380952380955", "-9,52380952380955"},
      {0, 210, "50", "50"},  // "corriger %" before any pick
      {210, 210, "0", "0"},
      {160, 160, "0", "0"},
  };
  for (const Case& k : cases) {
    // The locale is set again on each pass so that every case is checked with both the '.' and the
    // ',' decimal mark.
    num::setLocale(QLocale::c());
    EXPECT_EQ(greyCorrectionText(k.c, k.ref), k.c_locale) << k.c;
    num::setLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(greyCorrectionText(k.c, k.ref), k.fr) << k.c;
  }
}

TEST_F(FilterArithmeticTest, TypedChannelChangesAreCheckedBeforeUse) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  struct Case {
    std::array<QString, 3> in;
    RgbInput::Outcome outcome;
    std::array<QString, 3> after;
  };
  // Go by the expected values: an empty field becomes "0", and a text that is not a number resets
  // all three fields to "0". A number past ±100 keeps the texts as typed, and ±100 itself is
  // accepted.
  const Case cases[] = {
      {{"", "abc", "5"}, RgbInput::NotNumeric, {"0", "0", "0"}},
      {{"100", "-100", "0"}, RgbInput::Ok, {"100", "-100", "0"}},
      {{"100,5", "", ""}, RgbInput::OutOfRange, {"100,5", "0", "0"}},
      {{"2,5", "", "-7"}, RgbInput::Ok, {"2,5", "0", "-7"}},
      {{"2.5", "0", "0"}, RgbInput::NotNumeric, {"0", "0", "0"}},  // not this locale's mark
  };
  for (const Case& c : cases) {
    const RgbInput r = checkRgbTexts(c.in);
    EXPECT_EQ(r.outcome, c.outcome) << c.in[0].toStdString();
    EXPECT_EQ(r.texts, c.after) << c.in[0].toStdString();
  }
  // The change carries the parsed floats, with "2,5" read in the French locale as 2.5.
  EXPECT_EQ(checkRgbTexts({"2,5", "", "-7"}).change, (RgbChange{2.5f, 0, -7}));
}

TEST_F(FilterArithmeticTest, PairsFillFromTheFirstFreeRowUpToTwentyOne) {
  MemorisedPairs pairs;
  // A pair of two zeros is not memorised and takes no row.
  EXPECT_EQ(pairs.add(0, 0).outcome, MemorisedPairs::AddOutcome::Nothing);
  const auto first = pairs.add(12, -4);
  EXPECT_EQ(first.outcome, MemorisedPairs::AddOutcome::Added);
  EXPECT_EQ(first.row, 0);
  EXPECT_EQ(first.item, "filtre1 = 12 et -4");
  EXPECT_EQ(pairs.add(0, 15).item, "filtre2 = 0 et 15");
  // Pairs 3 to 21 land in rows 2 to 20, so rows are numbered from 0 and in the order they were
  // added.
  for (int i = 3; i <= 21; ++i) EXPECT_EQ(pairs.add(i, 1).row, i - 1);
  EXPECT_EQ(pairs.used(), 21);
  // A full list refuses a 22nd pair without changing the count.
  EXPECT_EQ(pairs.add(5, 5).outcome, MemorisedPairs::AddOutcome::Full);
  EXPECT_EQ(pairs.used(), 21);
  const QStringList items = pairs.reloadItems();
  ASSERT_EQ(items.size(), 21);
  // The reloaded list writes "Filtre" with a capital, where the text returned by add writes
  // "filtre".
  EXPECT_EQ(items.first(), "Filtre 1 = 12 et -4");
  EXPECT_EQ(items.at(1), "Filtre 2 = 0 et 15");
  // Row 20 holds the pair added with i = 21, whose first value is 21.
  EXPECT_EQ(pairs.row(20).luminosite, "21");
  pairs.clear();
  EXPECT_EQ(pairs.used(), 0);
  EXPECT_TRUE(pairs.reloadItems().isEmpty());
  // After clear, numbering starts again at 1 in row 0.
  EXPECT_EQ(pairs.add(-8, 0).item, "filtre1 = -8 et 0");
}

namespace {
// Makes an 8×6 grey image in which every channel is at `level`.
ImageHandle uniform(int level) { return kittest::solid(8, 6, Color_OLE(level, level, level)); }
int level(ImageHandle h) {
  OleColor c = 0;
  Color_GetPixel(h, 1, 1, c);
  // Only the low byte of the colour is kept, which for a grey image equals each channel.
  return c & 0xFF;
}
// Returns −1 for a null picture so that a missing thumbnail cannot pass for level 0.
int pictureLevel(const QImage& p) { return p.isNull() ? -1 : qRed(p.pixel(1, 1)); }
}  // namespace

TEST_F(FilterArithmeticTest, KeptResultsShiftOutTheOldestAndChooseCopies) {
  KeptResults kept;
  ImageHandle work = uniform(255);
  EXPECT_TRUE(kept.memoriserOriginal(work).isEmpty());
  EXPECT_EQ(pictureLevel(kept.originalPicture()), 255);

  int levels[6] = {};
  // Five results at levels 40, 80, 120, 160 and 200 go into four rows.
  for (int n = 1; n <= 5; ++n) {
    IO_DestroyImage(work);
    work = uniform(n * 40);
    levels[n] = level(work);
    EXPECT_TRUE(kept.keep(work).isEmpty());
  }
  // Results 2..5 in rows 0..3: result 1 was released.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(level(kept.row(i)), levels[i + 2]) << i;
    EXPECT_EQ(pictureLevel(kept.thumbnail(i)), levels[i + 2]) << i;
    // Each row holds its own image, never the work handle itself.
    EXPECT_NE(kept.row(i), work);
  }
  EXPECT_EQ(kept.row(4), nullptr);

  QStringList messages;
  ASSERT_TRUE(kept.choose(1, work, messages));
  EXPECT_TRUE(messages.isEmpty());
  // Row 1 holds result 3, so work is now at level 120.
  EXPECT_EQ(level(work), levels[3]);
  EXPECT_NE(work, kept.row(1));  // a copy: the kept one stays

  kept.clear();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(kept.row(i), nullptr);
    EXPECT_TRUE(kept.thumbnail(i).isNull());
  }
  // clear empties the rows but keeps the original.
  EXPECT_NE(kept.original(), nullptr);
  EXPECT_FALSE(kept.choose(0, work, messages));  // an empty row does nothing
  EXPECT_EQ(level(work), levels[3]);
  // After clearing, keeping starts again at the first row.
  EXPECT_TRUE(kept.keep(work).isEmpty());
  EXPECT_NE(kept.row(0), nullptr);
  EXPECT_EQ(kept.row(1), nullptr);
  IO_DestroyImage(work);
}

TEST_F(FilterArithmeticTest, KeptResultsReportKitFailures) {
  KeptResults kept;
  // No work image: the copy fails, and so does the picture; both are said.
  const QStringList messages = kept.memoriserOriginal(nullptr);
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith("Error - IO_Copy"));
  EXPECT_TRUE(messages[1].startsWith("Error - Convert_ImageToPicture"));
  // keep with no image reports the same two failures.
  EXPECT_EQ(kept.keep(nullptr).size(), 2);
  EXPECT_EQ(kept.row(0), nullptr);
}
