/*
 * Checks how the taxonomic rank lists and keywords are loaded, cleaned and stored. ChargerArbre
 * fills one in-memory list per rank from the rank files, and writes the kingdoms file when it is
 * missing or empty. NettoyerMotsClef and NettoyerRang clean the text. ValiderMotsClef stores the
 * cleaned keywords and ranks in the job and adds new names to the files of ticked ranks. Files are
 * compared byte for byte with the layout that fichier builds.
 */
#include "escutelle/Keywords.h"

#include "platform/ItemList.h"
#include "platform/TextCodec.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class KeywordsTest : public EscutelleTest {
 protected:
  // Expected file bytes: each value in double quotes, encoded as Windows-1252 and ended by CRLF.
  // For example {"", "Navicula"} gives two lines, "" and "Navicula", the first one empty.
  static QByteArray fichier(std::initializer_list<const char*> valeurs) {
    QByteArray out;
    for (const char* v : valeurs) out += codec::toCp1252(u'"' + QString::fromUtf8(v) + u'"') + "\r\n";
    return out;
  }
  // One MemoryList per rank, owned by the fixture. boites hands out pointers to them, so the test
  // can read what ChargerArbre put in each list.
  std::array<MemoryList, kRangs> listes;
  std::array<ItemList*, kRangs> boites() {
    std::array<ItemList*, kRangs> b{};
    for (int i = 0; i < kRangs; ++i) b[i] = &listes[i];
    return b;
  }
};

TEST_F(KeywordsTest, FirstUseWritesTheKingdoms) {
  // With no files present, only the rank 0 file is written: an empty first line and then the five
  // kingdoms. That is why list 0 counts 6 items and the other ranks stay empty with no file.
  ChargerArbre(boites());
  EXPECT_EQ(testenv::readFile(path("lstArbre_0.dat")),
            fichier({"", "Procaryotes", "Protistes", "Champignons", "Végétaux", "Animaux"}));
  EXPECT_EQ(listes[0].count(), 6);
  for (int i = 1; i < kRangs; ++i) {
    EXPECT_EQ(listes[i].count(), 0);
    EXPECT_FALSE(testenv::exists(CheminArbre(i)));
  }
  EXPECT_EQ(LibelleRang(0), u"Règne");
  EXPECT_EQ(LibelleRang(6), u"Espèce");
}

TEST_F(KeywordsTest, CleaningOfKeywordsAndRanks) {
  // Quotes are dropped, and '=' and each line break become one space. CRLF counts as a single
  // break, so "rare\r\nlac" gives "rare lac". Outer spaces are trimmed.
  EXPECT_EQ(NettoyerMotsClef(QStringLiteral("  \"Diatomée\"=rare\r\nlac  ")), u"Diatomée rare lac");
  EXPECT_EQ(NettoyerMotsClef(QStringLiteral("un\ndeux\rtrois")), u"un deux trois");
  EXPECT_EQ(NettoyerRang(QStringLiteral(" \"Navicula\"=x ")), u"Navicula x");
}

TEST_F(KeywordsTest, ValidationStoresCleansAndRemembers) {
  ChargerArbre(boites());
  std::array<QString, kRangs> rangs = {QStringLiteral("\"Protistes\"=x"), QStringLiteral("Bacillariophyta"),
                                       QString(), QString(), QString(),
                                       QStringLiteral(" \"Navicula\" "), QStringLiteral("radiosa")};
  // The assertions show that coches[i] governs the file of rank i+1. coches[0] lets
  // "Bacillariophyta" into rank 1, coches[4] lets "Navicula" into rank 5, and rank 6 with
  // coches[5] false gets no file. The kingdoms file is left unchanged.
  std::array<bool, kRangs - 1> coches = {true, false, false, false, true, false};
  std::array<QStringList, kRangs> items;
  for (int i = 0; i < kRangs; ++i) items[i] = listes[i].items();
  const ValidationMotsClef v =
      ValiderMotsClef(QStringLiteral("  \"Diatomée\"=rare\r\nlac  "), rangs, coches, items, job);
  EXPECT_EQ(v.motClef, u"Diatomée rare lac");
  EXPECT_EQ(job.MotClef, u"Diatomée rare lac");
  // The kingdom is stored raw, while rank 5 is stored cleaned of its quotes and padding.
  EXPECT_EQ(job.Classement[0], u"\"Protistes\"=x");  // the kingdom is kept as typed
  EXPECT_EQ(job.Classement[5], u"Navicula");
  EXPECT_EQ(job.Classement[6], u"radiosa");
  EXPECT_TRUE(v.marqueurVisible);
  EXPECT_EQ(testenv::readFile(CheminArbre(1)), fichier({"", "Bacillariophyta"}));
  EXPECT_EQ(testenv::readFile(CheminArbre(5)), fichier({"", "Navicula"}));
  EXPECT_FALSE(testenv::exists(CheminArbre(6)));  // its box is not ticked
  EXPECT_EQ(testenv::readFile(CheminArbre(0)),
            fichier({"", "Procaryotes", "Protistes", "Champignons", "Végétaux", "Animaux"}));

  // A second phylum goes to line 2; a name already listed is not added again.
  ChargerArbre(boites());
  for (int i = 0; i < kRangs; ++i) items[i] = listes[i].items();
  rangs[1] = QStringLiteral("Chlorophyta");
  ValiderMotsClef(QString(), rangs, coches, items, job);
  EXPECT_EQ(testenv::readFile(CheminArbre(1)), fichier({"", "Chlorophyta", "Bacillariophyta"}));
  EXPECT_EQ(testenv::readFile(CheminArbre(5)), fichier({"", "Navicula"}));

  // All empty: the marker goes.
  const ValidationMotsClef vide =
      ValiderMotsClef(QString(), {}, {}, {}, job);
  EXPECT_FALSE(vide.marqueurVisible);
  EXPECT_TRUE(job.MotClef.isEmpty());
  EXPECT_TRUE(job.Classement[5].isEmpty());
}

// A rank 3 file holding only an empty quoted line, and an empty kingdoms file. The rank 3 file is
// kept and loads as one empty item. The kingdoms are restored at once with exactly one UI call. A
// later AjouterEntreeListe still appends after the empty line.
TEST_F(KeywordsTest, DamagedRankFilesAreNeverDeleted) {
  testenv::writeFile(CheminArbre(3), "\"\"\r\n");
  testenv::writeFile(CheminArbre(0), "");
  ChargerArbre(boites());
  EXPECT_TRUE(testenv::exists(CheminArbre(3)));
  EXPECT_EQ(listes[3].items(), QStringList{QString()});
  // The kingdoms come back at once, with a word to the user.
  EXPECT_EQ(listes[0].count(), 6);
  EXPECT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(AjouterEntreeListe(CheminArbre(3), QStringLiteral("Naviculales")));
  EXPECT_EQ(testenv::readFile(CheminArbre(3)), fichier({"", "Naviculales"}));
}
