/*
 * Tests the num:: conversions and the error report texts. The locale given to num::setLocale
 * governs both parsing and writing. Text-to-integer conversion rounds half to even, while
 * formatFixed and roundHalfAway round half away from zero whatever the C library's locale. Bad
 * input throws AppError with errors::kOverflow or errors::kTypeMismatch. val reads only a leading
 * number written with a point.
 */
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

namespace {
// Returns the number of the AppError that f throws, or 0 when f returns normally; other exceptions
// propagate.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppError& e) {
    return e.number();
  }
  return 0;
}
const QLocale kFrench(QLocale::French, QLocale::France);
}  // namespace

class NumbersTest : public Fresh {};

TEST_F(NumbersTest, RoundsHalfToEven) {
  struct {
    double in;
    int out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {562.5, 562}, {0.5, 0}, {1.5, 2}, {2.4999, 2}};
  for (auto c : cases) EXPECT_EQ(num::toInt16(c.in), c.out) << c.in;
  EXPECT_EQ(num::toInt32(562.5f), 562);
}

TEST_F(NumbersTest, ConvertsTextInTheUserLocale) {
  num::setLocale(kFrench);
  // Under the French locale "12,5" is 12.5, which rounds to even 12, while "13,5" rounds to 14.
  EXPECT_EQ(num::toInt16(QStringLiteral("12,5")), 12);
  EXPECT_EQ(num::toInt16(QStringLiteral("13,5")), 14);
  EXPECT_EQ(num::toDouble(QStringLiteral(" 7,5 ")), 7.5);
  // With French numbers a point is not a decimal separator, so "7.5" is a type mismatch. Under the
  // C locale the comma fails instead.
  EXPECT_EQ(errorOf([] { num::toDouble(QStringLiteral("7.5")); }), errors::kTypeMismatch);
  num::setLocale(QLocale::c());
  EXPECT_EQ(num::toDouble(QStringLiteral("7.5")), 7.5);
  EXPECT_EQ(errorOf([] { num::toDouble(QStringLiteral("7,5")); }), errors::kTypeMismatch);
}

TEST_F(NumbersTest, ReportsOverflowAndTypeMismatch) {
  // Int16 holds -32768 to 32767: 40000 and -32769 overflow, 32767 fits. 3000000000 is above the
  // Int32 maximum of 2147483647.
  EXPECT_EQ(errorOf([] { num::toInt16(QStringLiteral("40000")); }), errors::kOverflow);
  EXPECT_EQ(errorOf([] { num::toInt16(QStringLiteral("-32769")); }), errors::kOverflow);
  EXPECT_EQ(errorOf([] { num::toInt16(QStringLiteral("32767")); }), 0);
  EXPECT_EQ(errorOf([] { num::toInt32(QStringLiteral("3000000000")); }), errors::kOverflow);
  EXPECT_EQ(errorOf([] { num::toInt16(QStringLiteral("abc")); }), errors::kTypeMismatch);
  // Empty text is a type mismatch, not zero.
  EXPECT_EQ(errorOf([] { num::toInt16(QStringLiteral("")); }), errors::kTypeMismatch);
  EXPECT_EQ(errorOf([] { num::toBool(QStringLiteral("xyz")); }), errors::kTypeMismatch);
}

TEST_F(NumbersTest, ReadsBooleanWordsInAnyCaseAndLocale) {
  for (const QLocale& l : {kFrench, QLocale::c()}) {
    num::setLocale(l);
    // French and English words, in any case, are accepted under either locale, as are -1, 1 and 0.
    for (const char* t : {"VRAI", "vrai", "True", "TRUE", "-1", "1"})
      EXPECT_TRUE(num::toBool(QString::fromLatin1(t))) << t;
    for (const char* t : {"FAUX", "Faux", "false", "0"})
      EXPECT_FALSE(num::toBool(QString::fromLatin1(t))) << t;
  }
  // The written words stay French even with the C locale that the loop leaves set.
  EXPECT_EQ(num::boolWord(true), QStringLiteral("VRAI"));
  EXPECT_EQ(num::boolWord(false), QStringLiteral("FAUX"));
}

TEST_F(NumbersTest, WritesSinglesWithSevenSignificantDigits) {
  num::setLocale(kFrench);
  // Seven significant digits: 0.1f prints as "0.1" rather than its binary tail, and 12345678, at
  // eight digits, switches to exponent form 1.234568E+07.
  EXPECT_EQ(num::singleToText(0.1171875f), QStringLiteral("0,1171875"));
  EXPECT_EQ(num::singleToText(3.0f), QStringLiteral("3"));
  EXPECT_EQ(num::singleToText(7.13f), QStringLiteral("7,13"));
  EXPECT_EQ(num::singleToText(123456.7f), QStringLiteral("123456,7"));
  EXPECT_EQ(num::singleToText(-2.5f), QStringLiteral("-2,5"));
  EXPECT_EQ(num::singleToText(1234567.0f), QStringLiteral("1234567"));
  num::setLocale(QLocale::c());
  EXPECT_EQ(num::singleToText(0.1171875f), QStringLiteral("0.1171875"));
  EXPECT_EQ(num::singleToText(0.1f), QStringLiteral("0.1"));
  EXPECT_EQ(num::singleToText(12345678.0f), QStringLiteral("1.234568E+07"));
}

TEST_F(NumbersTest, FixedFormatsRoundHalfAwayFromZero) {
  num::setLocale(kFrench);
  // Unlike toInt16, halves move away from zero: 2.5→3, -2.5→-3. 2.675 gives 2,68 even though its
  // double lies just below the half. -0.001 prints without a minus sign.
  EXPECT_EQ(num::formatFixed(2.5, 0), QStringLiteral("3"));
  EXPECT_EQ(num::formatFixed(-2.5, 0), QStringLiteral("-3"));
  EXPECT_EQ(num::formatFixed(2.675, 2), QStringLiteral("2,68"));
  EXPECT_EQ(num::formatFixed(1.0, 2), QStringLiteral("1,00"));
  EXPECT_EQ(num::formatFixed(-0.001, 2), QStringLiteral("0,00"));
}

// A French user's C library writes "62,5" and reads "62.5" as 62: the rounding of typed
// numbers must not go through it.
TEST_F(NumbersTest, RoundingIgnoresTheCLibrarysLocale) {
  // Switches the C library's number formatting to French for this test, which is skipped when that
  // locale is not installed.
  const testenv::CLibraryNumbers french("fr_FR.UTF-8");
  if (!french.installed()) GTEST_SKIP() << "the locale fr_FR.UTF-8 is not installed";
  num::setLocale(kFrench);
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{62.5, 0, "63"}, {63.5, 0, "64"}, {62.7, 0, "63"}, {850.5, 0, "851"}, {0.7, 0, "1"},
               {-2.5, 0, "-3"}, {7.125, 2, "7,13"}, {12.345, 2, "12,35"}, {2.675, 2, "2,68"}};
  for (const auto& c : cases) EXPECT_EQ(num::formatFixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
  // With 0 decimals roundHalfAway returns the integer, so 999.5 gives 1000.
  EXPECT_EQ(num::roundHalfAway(999.5, 0), 1000);
  EXPECT_EQ(num::roundHalfAway(250.5, 0), 251);
}

TEST_F(NumbersTest, ValReadsTheLeadingNumberWithAPoint) {
  struct {
    const char* in;
    double out;
  } cases[] = {{"12,5", 12}, {"12.5", 12.5}, {" 1 2 3", 123}, {"40x", 40}, {"abc", 0},
               {"-7.25mm", -7.25}, {"", 0}, {"1e2", 100}, {".5", 0.5}};
  // Reading stops at the first character that cannot continue the number. Spaces are skipped (" 1
  // 2 3"→123), a comma ends it ("12,5"→12), no digits gives 0, and an exponent or leading point is
  // accepted.
  for (auto c : cases) EXPECT_DOUBLE_EQ(num::val(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST_F(NumbersTest, ErrorReportFormat) {
  // The module and form reports differ only in the word before the container name: "Module" or
  // "Feuille".
  const ErrorValue e{6, QStringLiteral("Overflow")};
  EXPECT_EQ(errors::reportModule(e, "RecupereValeurIni", "modMain"),
            QStringLiteral("Error 6 (Overflow) in procedure RecupereValeurIni of Module modMain"));
  EXPECT_EQ(errors::reportForm(e, "cmdOK_Click", "frmConfig"),
            QStringLiteral("Error 6 (Overflow) in procedure cmdOK_Click of Feuille frmConfig"));
}
