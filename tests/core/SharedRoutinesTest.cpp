/*
 * Checks the shared helpers that clean text, build file names, check numbers, filter keys, tidy
 * and sort lists, compute small values, test paths and launch an external program. The fixture
 * gives every test a fresh default JobState, so a field set in one test, such as the decimal
 * separator, cannot reach the next one. Tests that use ui() read the message boxes it recorded,
 * which shows whether a helper warned the user.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

class SharedRoutinesTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
  }
};

// Each input is run through each cleaner on its own. Accents become their base letters, while
// accented letters and spaces survive the special-character cleaner. The last row shows that "œ"
// and "€" pass through both unchanged.
TEST(TextCleaners, CaseTable) {
  struct {
    const char* in;
    const char* accents;
    const char* special;
  } cases[] = {
      {"Diatomée (x40).jpg", "Diatomee (x40).jpg", "Diatomée x40jpg"},
      {"image.v2", "image.v2", "imagev2"},
      {"ÀÉÎÕÜÿÑç", "AEIOUyNc", "ÀÉÎÕÜÿÑç"},
      {"a+b\\c/d*e%f&g(h)i=j?k¦l@m#n|o.p;q:r,s<t>u$v£w!x[y]z~'", "a+b\\c/d*e%f&g(h)i=j?k¦l@m#n|o.p;q:r,s<t>u$v£w!x[y]z~'",
       "abcdefghijklmnopqrstuvwxyz"},
      {"œ €", "œ €", "œ €"},
  };
  for (const auto& c : cases) {
    const QString in = QString::fromUtf8(c.in);
    EXPECT_EQ(SupprimerAccents(in), QString::fromUtf8(c.accents)) << c.in;
    EXPECT_EQ(SupprimerCaracteresSpeciaux(in), QString::fromUtf8(c.special)) << c.in;
  }
  // Chaining the two cleaners removes both kinds of character: "Diatomée (x40).jpg" loses its
  // brackets and dot, then its accent.
  EXPECT_EQ(SupprimerAccents(SupprimerCaracteresSpeciaux(QStringLiteral("Diatomée (x40).jpg"))),
            QStringLiteral("Diatomee x40jpg"));
}

// Control characters, including 0x85 and NUL, are dropped. The extension is always kept, and the
// base is cut at whole characters so the UTF-8 name fits in 255 bytes.
TEST(TextCleaners, FileNamesDropControlCharactersAndFitIn255Bytes) {
  const QString a250(250, u'a');
  const QString e = QString(1, QChar(0xE9));            // 2 bytes
  const QString smile = QString::fromUcs4(U"\U0001F600");  // 4 bytes, two UTF-16 units
  const struct {
    QString base;
    QString extension;
    QString name;
  } cases[] = {
      {QStringLiteral("vue_generale"), QStringLiteral(".jpg"), QStringLiteral("vue_generale.jpg")},
      {QString(), QStringLiteral(".jpg"), QStringLiteral(".jpg")},
      {QStringLiteral("a\tb\rc\nd\x01" "e\x7F"), QStringLiteral(".txt"), QStringLiteral("abcde.txt")},
      {QStringLiteral("x") + QChar(0x85) + QChar(0) + QStringLiteral("y"), QStringLiteral(".rtf"), QStringLiteral("xy.rtf")},
      // 251 bytes of name and ".jpg" make 255: kept whole; one more byte is cut.
      {a250 + u'b', QStringLiteral(".jpg"), a250 + QStringLiteral("b.jpg")},
      {a250 + QStringLiteral("bc"), QStringLiteral(".jpg"), a250 + QStringLiteral("b.jpg")},
      // A character that would cross the limit goes whole.
      {a250 + e, QStringLiteral(".jpg"), a250 + QStringLiteral(".jpg")},
      {QString(249, u'a') + e, QStringLiteral(".jpg"), QString(249, u'a') + e + QStringLiteral(".jpg")},
      {QString(248, u'a') + smile, QStringLiteral(".tif"), QString(248, u'a') + QStringLiteral(".tif")},
      {QString(247, u'a') + smile + u'z', QStringLiteral(".tif"), QString(247, u'a') + smile + QStringLiteral(".tif")},
  };
  for (const auto& c : cases) {
    const QString got = fileNameFor(c.base, c.extension);
    EXPECT_EQ(got, c.name) << c.base.toStdString();
    EXPECT_LE(got.toUtf8().size(), 255);
  }
}

// Each cleaner takes its string by reference, returns the result and also writes it back into the
// argument.
TEST(TextCleaners, NettoyerStoresBackAndLeavesEmptyAlone) {
  struct {
    QString (*fn)(QString&);
    const char* in;
    const char* out;
  } cases[] = {
      {NettoyerEgal, "  a=b  ", "a b"},
      {NettoyerEgal, "x==y", "x  y"},
      {NettoyerGuillemets, "  \"Jean\" \"Paul\"  ", "Jean Paul"},
      {NettoyerSautsDeLigne, " un\r\ndeux\rtrois\nquatre ", "un deux\rtrois\nquatre"},
  };
  for (const auto& c : cases) {
    QString v = QString::fromUtf8(c.in);
    EXPECT_EQ(c.fn(v), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(v, QString::fromUtf8(c.out)) << c.in;
  }
  QString empty;
  EXPECT_EQ(NettoyerEgal(empty), QString());
}

// Under the French locale "2,5" is accepted. Accepted values show nothing, and each rejection
// records one warning box.
TEST_F(SharedRoutinesTest, NumberChecksShowTheirMessages) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_TRUE(VerifierNombrePositif("2,5"));
  EXPECT_TRUE(VerifierNombre("0"));
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_FALSE(VerifierNombrePositif("0"));
  EXPECT_FALSE(VerifierNombre("-1"));
  EXPECT_FALSE(VerifierNombre("abc"));
  const auto& calls = ui().calls();
  // There are three rejections, so there are three boxes. The texts of the first two are checked,
  // and the shared title and icon of all three.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, QStringLiteral("Chiffres uniquement et non nul !"));
  EXPECT_EQ(calls[1].text, QStringLiteral("Chiffres uniquement !"));
  for (const auto& c : calls) {
    EXPECT_EQ(c.title, QStringLiteral("Erreur sur les champs numériques"));
    EXPECT_EQ(c.icon, QStringLiteral("warning"));
  }
}

// The key code is changed in place. Code 46 becomes 44 when the separator is ",", and 44 becomes
// 46 when it is ".". Other codes, such as 49, and an empty separator leave the key as it was.
TEST_F(SharedRoutinesTest, KeyFilterFollowsTheSeparator) {
  struct {
    const char* sep;
    int16_t in;
    int16_t out;
  } cases[] = {{",", 46, 44}, {",", 44, 44}, {".", 44, 46}, {".", 46, 46}, {",", 49, 49}, {"", 46, 46}};
  for (auto c : cases) {
    job.SeparateurDecimal = QString::fromLatin1(c.sep);
    int16_t k = c.in;
    ConvertirSeparateurDecimal(k);
    EXPECT_EQ(k, c.out) << c.sep << " " << c.in;
  }
}

// The function returns true only when it removed something, and it keeps the first of each group
// in its original order.
TEST(Lists, DuplicatesInACombo) {
  MemoryList a({"10", "40", "10", "10"});
  EXPECT_TRUE(SupprimerDoublonsCombo(a));
  EXPECT_EQ(a.items(), (QStringList{"10", "40"}));
  MemoryList b({"10", "40"});
  EXPECT_FALSE(SupprimerDoublonsCombo(b));
  MemoryList empty;
  EXPECT_FALSE(SupprimerDoublonsCombo(empty));
  // The box's own search does not look at case.
  MemoryList c({"Eosine", "eosine", "Lugol"});
  EXPECT_TRUE(SupprimerDoublonsCombo(c));
  EXPECT_EQ(c.items(), (QStringList{"Eosine", "Lugol"}));
}

// Only neighbours that are equal, case included, are merged, so "b" and "B" both stay. Repeated
// empty entries are kept.
TEST(Lists, DuplicatesInASortedList) {
  MemoryList l({"", "", "a", "a", "a", "b", "B", "c"});
  SupprimerDoublonsListe(l);
  EXPECT_EQ(l.items(), (QStringList{"", "", "a", "b", "B", "c"}));
}

// The sort is by number, not by text, so "4" comes before "10". Each item's data, set to ten times
// its value, must still match its item after the sort.
TEST(Lists, NumericSortMovesItemDataWithItsItem) {
  MemoryList l({"40", "10", "100", "4"});
  for (int i = 0; i < 4; ++i) l.setItemData(i, l.item(i).toInt() * 10);
  TrierListeNumerique(l);
  EXPECT_EQ(l.items(), (QStringList{"4", "10", "40", "100"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.itemData(i), l.item(i).toInt() * 10);
}

// Entries sharing a text prefix are sorted among themselves, and "Plan 20" stays after them. An
// empty item stops the sort, so "40", "", "10" stays unchanged.
TEST(Lists, NumericSortWithinPrefixGroupsAndStopsAtAnEmptyItem) {
  MemoryList prefixed({"x 40", "x 10", "x 4", "Plan 20"});
  TrierListeNumerique(prefixed);
  EXPECT_EQ(prefixed.items(), (QStringList{"x 4", "x 10", "x 40", "Plan 20"}));
  MemoryList gap({"40", "", "10"});
  TrierListeNumerique(gap);
  EXPECT_EQ(gap.items(), (QStringList{"40", "", "10"}));
}

// The argument order is x1, x2, y1, y2: (0, 3, 0, 4) gives dx 3 and dy 4, so the distance is 5.
TEST(Other, DistanceAndBinaryValue) {
  EXPECT_FLOAT_EQ(CalculerDistance(0, 3, 0, 4), 5);
  EXPECT_FLOAT_EQ(CalculerDistance(2, 7, 1, 1), 5);
  EXPECT_FLOAT_EQ(CalculerDistance(1, 1, 9, 2), 7);
  EXPECT_FLOAT_EQ(CalculerDistance(1, 1, 1, 1), 0);
  EXPECT_EQ(ValeurBinaire("101"), 5);
  EXPECT_EQ(ValeurBinaire("011"), 3);
  // Digits are weighted by powers of two without checking that they are 0 or 1: "20" is 2×2 + 0 =
  // 4.
  EXPECT_EQ(ValeurBinaire("20"), 4);
  EXPECT_EQ(ValeurBinaire(""), 0);
  // Seventeen digits are rejected with an AppError.
  EXPECT_THROW(ValeurBinaire(QString(17, u'1')), AppError);
}

// Surrounding spaces are trimmed before the lookup, and "*" is not matched as a wildcard. Empty or
// blank names are false, and a file and a folder never pass each other's test.
TEST_F(SharedRoutinesTest, FileAndFolderTestsTakeNamesLiterally) {
  testenv::writeFile(path("a.jpg"), "x");
  QDir().mkpath(path("dir"));
  EXPECT_TRUE(FileExists(path("a.jpg")));
  EXPECT_TRUE(FileExists("  " + path("a.jpg") + " "));
  EXPECT_FALSE(FileExists(path("*.jpg")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("   "));
  EXPECT_FALSE(FileExists(path("dir")));
  EXPECT_TRUE(FolderExists(path("dir")));
  EXPECT_FALSE(FolderExists(path("a.jpg")));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_EQ(NomFichierSeul("/x/y/photo.jpg"), QStringLiteral("photo.jpg"));
  EXPECT_EQ(CouperAuNul(QStringLiteral("abc") + QChar(0) + "def"), QStringLiteral("abc"));
  // None of these helpers shows a message box.
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SharedRoutinesTest, LaunchPassesTheFileAsOneArgumentWithoutAShell) {
  const QString record = path("argv.txt");
  const QString editor = path("editor.sh");
  // The script writes each argument it gets on its own line, first to a .part file and then
  // renames it, so waitForFile never reads a half-written record.
  testenv::writeFile(editor, ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                              ".part' && mv '" + record + ".part' '" + record + "'\n")
                                 .toUtf8());
  QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The name holds a space, a ";" and a "$(...)". Getting back exactly one line equal to the whole
  // path, with no "pwned" file created, shows that it went through as a single argument and no
  // shell read it.
  const QString file = path("Mes images/a b;$(touch pwned).jpg");
  LancerApplication(nullptr, editor, file);
  EXPECT_EQ(testenv::waitForFile(record), (file + "\n").toUtf8());
  EXPECT_FALSE(testenv::exists(path("pwned")));
}
