// The input boxes of a table: cleaning, checks with their messages, normalised texts,
// the stored bytes; and the file buttons and backup date of the manager.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "core/SharedRoutines.h"
#include "measure/TableEntry.h"
#include "measure/TableMaintenance.h"
#include "platform/Numbers.h"
#include "tests/measure/TableFixtures.h"

using namespace tableentry;

namespace {
// The French locale used by every test here, so that typed numbers take a decimal comma.
const QLocale kFrench(QLocale::French, QLocale::France);

// A set of eight boxes that both checks accept; each case changes one box.
Champs valides() {
  return Champs{"Cam A", "2048", "Micro", "Trinoc", "40", "850", "100", "7,1"};
}
}  // namespace

class TableEntryTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The locale and the job's decimal separator are both set to the comma, since both are used
    // when boxes are read and shown again.
    num::setLocale(kFrench);
    job.SeparateurDecimal = QStringLiteral(",");
  }
  // The locale is put back before the base fixture's own teardown.
  void TearDown() override {
    num::resetLocale();
    TableTest::TearDown();
  }
};

TEST_F(TableEntryTest, ATypedTableIsCleanedRoundedAndStoredAsItsBytes) {
  Champs c{" Cam A ", "2048", "Micro é", "Projectif=2,5x", "40", "850,5", "100", "7,125"};
  // Cleaning trims the spaces around a box and turns "=" into a space.
  NettoyerChamps(c);
  EXPECT_EQ(c[kApPhoto], "Cam A");
  EXPECT_EQ(c[kCommentaire], "Projectif 2,5x");
  // With the zoom box ticked every box is checked, and a table that passes shows no message.
  ASSERT_TRUE(VerifierCreation(c, true));
  EXPECT_TRUE(ui().calls().empty());
  NormaliserChamps(c);
  EXPECT_EQ(c[kPixels], "851");   // halves away from zero, as the "0" format
  EXPECT_EQ(c[kFocale], "7,13");  // "0.00"
  EXPECT_EQ(c[kObjectif], "40");  // as typed
  // The table is built from the normalised boxes, so the stored record holds the rounded values.
  const TableMesure t = TableDepuisChamps(c, true);
  EXPECT_EQ(tablefile::encodeRecord(t),
            fromHex("0500" "43616d2041"        // "Cam A"
                    "0008"                     // 2048
                    "0700" "4d6963726f20e9"    // "Micro é", one byte a letter
                    "0e00" "50726f6a65637469662032""2c3578"  // "Projectif 2,5x"
                    "00002042"                 // 40
                    "5303" "6400"              // 851, 100
                    "f628e440"));              // 7.13

  // Without the zoom box the focal length stays 0, whatever box 7 holds.
  EXPECT_EQ(TableDepuisChamps(c, false).Focale, 0.0f);
  // Reading the table back gives texts with the decimal comma and the rounded values, not what was
  // first typed.
  EXPECT_EQ(ChampsDepuisTable(t), (Champs{"Cam A", "2048", "Micro é", "Projectif 2,5x", "40", "851", "100", "7,13"}));
}

TEST_F(TableEntryTest, LimitsAndRefusalsOfTheCreation) {
  // One fixed message lists every limit, and each limit failure shows it whole.
  const QString limites = MessageLimites();
  EXPECT_EQ(limites, QStringLiteral("Valeurs limites dépassées ...\r\n-----------------------------\r\n"
                                    "Microns max = 32767\r\nPixels max = 15000\r\nObjectif max = 200\r\n"
                                    "Largeur photo max = 15000\r\nFocale max = 1200\r\n"));
  struct Case {
    const char* what;
    int box;
    const char* value;
    bool zoom;
    const char* message;  // nullptr: accepted
    const char* title;
  };
  // Values at their limit pass and values just over fail. A value of 0 gets the limits message
  // when it comes from rounding, such as "0,4", but a "Chiffres uniquement" message when typed as
  // 0. A focal length with a dot is refused under the comma locale, and without zoom the focal box
  // is not checked at all.
  const Case cases[] = {
      {"width at its limit", kLargeurPix, "15000", true, nullptr, nullptr},
      {"objective at its limit", kObjectif, "200", true, nullptr, nullptr},
      {"pixels at their limit", kPixels, "15000", true, nullptr, nullptr},
      {"microns at their limit", kMicrons, "32767", true, nullptr, nullptr},
      {"focal at its limit", kFocale, "1200", true, nullptr, nullptr},
      {"width one over", kLargeurPix, "15001", true, "limits", " Erreur sur les champs numériques"},
      {"pixels one over", kPixels, "15001", true, "limits", " Erreur sur les champs numériques"},
      {"objective over", kObjectif, "200,5", true, "limits", " Erreur sur les champs numériques"},
      {"focal over", kFocale, "1200,01", true, "limits", " Erreur sur les champs numériques"},
      {"focal over, zoom unticked", kFocale, "5000", false, nullptr, nullptr},
      {"pixels that round to 0", kPixels, "0,4", true, "limits", " Erreur sur les champs numériques"},
      {"microns that round to 0", kMicrons, "0,49", true, "limits", " Erreur sur les champs numériques"},
      {"width 0", kLargeurPix, "0", true, "limits", " Erreur sur les champs numériques"},
      {"width not a number", kLargeurPix, "abc", true, "limits", " Erreur sur les champs numériques"},
      {"pixels 0", kPixels, "0", true, "Chiffres uniquement et non nul !", "Erreur sur les champs numériques"},
      {"objective not a number", kObjectif, "x40", true, "Chiffres uniquement et non nul !",
       "Erreur sur les champs numériques"},
      {"focal not a number", kFocale, "7.1", true, "Chiffres uniquement !", "Erreur sur les champs numériques"},
      {"focal empty with zoom", kFocale, "", true, "Chiffres uniquement !", "Erreur sur les champs numériques"},
      {"focal empty without zoom", kFocale, "", false, nullptr, nullptr},
      {"camera empty", kApPhoto, "", true, "Vous devez saisir tous les champs !", "Erreur de saisie"},
      {"connection empty", kCommentaire, "", true, "Vous devez saisir tous les champs !", "Erreur de saisie"},
  };
  for (const Case& k : cases) {
    ui().clearCalls();
    Champs c = valides();
    // Only the box named by the case changes, so any message comes from that box alone.
    c[static_cast<size_t>(k.box)] = QString::fromUtf8(k.value);
    const bool ok = VerifierCreation(c, k.zoom);
    EXPECT_EQ(ok, k.message == nullptr) << k.what;
    if (!k.message) {
      EXPECT_TRUE(ui().calls().empty()) << k.what;
      continue;
    }
    ASSERT_EQ(ui().calls().size(), 1u) << k.what;
    const ui::Call& m = ui().calls()[0];
    // "limits" in a case stands for the whole limits message.
    EXPECT_EQ(m.text, QString::fromUtf8(k.message) == "limits" ? limites : QString::fromUtf8(k.message)) << k.what;
    // The titles differ: the limits message's title starts with a space, the others' do not.
    EXPECT_EQ(m.title, QString::fromUtf8(k.title)) << k.what;
    EXPECT_EQ(m.icon, "warning") << k.what;
  }

  // Several limits over: one message for all.
  ui().clearCalls();
  // Two boxes over their limits still give one limits message, not one for each box.
  Champs c = valides();
  c[kLargeurPix] = "20000";
  c[kMicrons] = "40000";
  EXPECT_FALSE(VerifierCreation(c, true));
  EXPECT_EQ(ui().messageTexts(), QStringList{limites});
}

TEST_F(TableEntryTest, TheManagerAlwaysChecksTheFocalLengthAndTheWidth) {
  Champs c = valides();
  // The manager accepts a focal length of 0 but still refuses an empty focal box, whatever the
  // zoom setting.
  c[kFocale] = "0";  // a camera without zoom
  EXPECT_TRUE(VerifierModification(c));
  c[kFocale] = "";
  EXPECT_FALSE(VerifierModification(c));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Chiffres uniquement !"});
  ui().clearCalls();
  c = valides();
  // The space makes the width unreadable as a number, and this is reported with the limits
  // message.
  c[kLargeurPix] = "2 048";  // not a number: the limits message, not an error report
  EXPECT_FALSE(VerifierModification(c));
  EXPECT_EQ(ui().messageTexts(), QStringList{MessageLimites()});
  ui().clearCalls();
  c = valides();
  c[kMicroscope] = "";
  EXPECT_FALSE(VerifierModification(c));
  // An empty box in the manager shows its message under the program's title.
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, ui::programTitle());  // no title of its own

  // "7,25" is stored as 7.25 and shown back as "7,25".
  c = valides();
  // Normalising "7,25" leaves it as is, since it already has two decimals, and the value shown
  // back again uses the comma.
  c[kFocale] = "7,25";
  NormaliserChamps(c);
  const TableMesure t = TableDepuisChamps(c, true);
  EXPECT_EQ(tablefile::encodeRecord(t).right(4), fromHex("0000e840"));
  EXPECT_EQ(ChampsDepuisTable(t)[kFocale], "7,25");
}

// The file keeps its texts in Windows-1252: a character it has no byte for is refused,
// naming the box and the character, in both windows and before any other check but the
// empty boxes; never stored as a "?".
TEST_F(TableEntryTest, ATextTheFileCannotStoreIsRefusedNamingItsBoxAndTheCharacter) {
  // Builds the expected refusal, which gives the box's label, the character itself and its code
  // point.
  auto refus = [](const char* box, const char* character, const char* code) {
    return QStringLiteral("Le champ « %1 » contient le caractère « %2 » (%3), que la table ne peut pas "
                          "enregistrer.\r\nRemplacez-le ou supprimez-le.")
        .arg(QString::fromUtf8(box), QString::fromUtf8(character), QString::fromLatin1(code));
  };
  struct Case {
    const char* what;
    int box;
    const char* value;
    QString message;  // empty: accepted
  };
  const Case cases[] = {
      {"almost equal", kApPhoto, "Caméra Œil ≈ 1", refus("Appareil photo", "≈", "U+2248")},
      {"Greek beta", kMicroscope, "Micro β", refus("Microscope", "β", "U+03B2")},
      {"beyond the basic plane", kCommentaire, "Projectif 😀 x2", refus("Connexion optique", "😀", "U+1F600")},
      {"a space the code page lacks", kCommentaire, "2\u2009x", refus("Connexion optique", "\u2009", "U+2009")},
      {"letters the code page has", kApPhoto, "Caméra Œil µ € ÿ", {}},
  };
  // Each case runs in both the creation check and the manager check, and both give the same
  // message text.
  for (const Case& k : cases) {
    for (const bool creation : {true, false}) {
      SCOPED_TRACE(std::string(k.what) + (creation ? ", creation" : ", manager"));
      ui().clearCalls();
      Champs c = valides();
      c[static_cast<size_t>(k.box)] = QString::fromUtf8(k.value);
      // Accepted input shows no message; refused input shows exactly one warning.
      EXPECT_EQ(creation ? VerifierCreation(c, true) : VerifierModification(c), k.message.isEmpty());
      if (k.message.isEmpty()) {
        EXPECT_TRUE(ui().calls().empty());
        continue;
      }
      ASSERT_EQ(ui().calls().size(), 1u);
      const ui::Call& m = ui().calls()[0];
      EXPECT_EQ(m.text, k.message);
      EXPECT_EQ(m.icon, "warning");
      // Each window's title for its input errors: the manager's have none of their own.
      EXPECT_EQ(m.title, creation ? QStringLiteral("Erreur de saisie") : ui::programTitle());
    }
  }

  // The first box in field order; an empty box is said first; the numbers wait.
  Champs c = valides();
  // Two boxes hold characters the code page lacks and a third holds a 0. The check reports only
  // the character in the box that comes first in field order, and the number check is never
  // reached.
  c[kMicroscope] = QStringLiteral("Micro β");
  c[kApPhoto] = QStringLiteral("Cam ≈");
  c[kPixels] = QStringLiteral("0");
  ui().clearCalls();
  // Only the character in the camera box is named, though the microscope box also fails.
  EXPECT_FALSE(VerifierCreation(c, true));
  EXPECT_EQ(ui().messageTexts(), QStringList{refus("Appareil photo", "≈", "U+2248")});
  // Once a box is empty, the empty-box message comes before any character refusal.
  c[kCommentaire].clear();
  ui().clearCalls();
  EXPECT_FALSE(VerifierModification(c));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Vous devez saisir tous les champs !"});

  // What fits is stored one byte a letter; what does not is never written as a "?".
  TableMesure t = TableDepuisChamps(valides(), true);
  // Letters the code page has are each stored as a single byte after the 2-byte length.
  t.ApPhoto = QStringLiteral("Caméra Œil µ €");
  EXPECT_EQ(tablefile::encodeRecord(t).left(16), fromHex("0e00" "43616de97261" "20" "8c696c" "20" "b5" "20" "80"));
  // A character outside the code page makes encodeRecord throw an AppError with kInvalidArgument
  // instead of writing a replacement character.
  t.Microscope = QStringLiteral("Micro β");
  try {
    tablefile::encodeRecord(t);
    ADD_FAILURE() << "a text the file cannot store was encoded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.value().number, errors::kInvalidArgument);
  }
}

TEST_F(TableEntryTest, CountAndPositionLabels) {
  // The number shown is one less than the argument, and an argument of 1 gives the "no tables yet"
  // text.
  EXPECT_EQ(TexteNombreTables(1), QStringLiteral("Vous n'avez pas encore créé de tables"));
  EXPECT_EQ(TexteNombreTables(2), QStringLiteral("Vous avez en ce moment 1 table(s) en mémoire"));
  // The labels do not show the raw arguments: 3 and 4 give "2" and "#3".
  EXPECT_EQ(TexteNumeroTable(3, 4), QStringLiteral("2 de #3"));
}

TEST_F(TableEntryTest, FileButtonsFollowTheTableFileAndItsBackup) {
  using tablemaintenance::EtatBoutonsTables;
  struct Case {
    bool d, b, menu;
    std::optional<bool> combo, recup, autres;
  } const cases[] = {
      {false, false, false, std::nullopt, std::nullopt, std::nullopt},
      {true, false, true, true, false, true},
      {false, true, true, false, true, false},
      {true, true, true, true, true, true},
  };
  // With both flags false the menu is off and the three buttons are left unset. Otherwise the menu
  // is on, the table list and the other buttons follow the first flag, and the recovery button
  // follows the second.
  for (const Case& k : cases) {
    const auto e = EtatBoutonsTables(k.d, k.b);
    EXPECT_EQ(e.menuGestion, k.menu) << k.d << k.b;
    EXPECT_EQ(e.comboTable, k.combo) << k.d << k.b;
    EXPECT_EQ(e.recup, k.recup) << k.d << k.b;
    EXPECT_EQ(e.autres, k.autres) << k.d << k.b;
  }
  // Read from the program folder.
  EXPECT_FALSE(tablemaintenance::MenuGestionTablesActif());
  // The form without arguments reads the files. With only the backup present, recovery is on and
  // the other buttons are off.
  testenv::writeFile(tablefile::backupPath(), header(1));
  EXPECT_TRUE(tablemaintenance::MenuGestionTablesActif());
  EXPECT_EQ(EtatBoutonsTables().recup, true);
  EXPECT_EQ(EtatBoutonsTables().autres, false);
}

TEST_F(TableEntryTest, TheBackupDateIsTheFilesLastChange) {
  EXPECT_EQ(tablemaintenance::TexteDateCopieSecours(), QStringLiteral("Pas de copie de secours"));
  // The date shown is the file's modification time, set here directly, so the test does not depend
  // on when it runs.
  testenv::writeFile(tablefile::backupPath(), fileOf({makeTable("A", 640, "M", "C", 10, 1, 1, 0)}));
  QFile f(tablefile::backupPath());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime quand(QDate(2024, 3, 15), QTime(10, 22, 33));
  ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
  f.close();
  // The time is shown as day/month/year, then hours:minutes:seconds, after a fixed label.
  EXPECT_EQ(tablemaintenance::TexteDateCopieSecours(),
            QStringLiteral("Copie de secours: Dernière modification le : 15/03/2024 10:22:33"));
}
