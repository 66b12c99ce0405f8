/*
 * Tests the table chooser against a table file written through the global TableCourante.
 * OuvrirChoixTables fills a visible list and an index list: it filters to tables of the photo's
 * camera model and original width or, when none fit, shows every table with "Sans filtrage"
 * ticked. ChoisirTable, AppliquerTable and AnnulerTable then work on those lists and on the
 * composer fields. Applying a table scales its pixels to the chosen objective, and first asks
 * before using an unfiltered table of another width. The manual pick lists gather distinct values
 * from the same file.
 */
#include "escutelle/TableChooser.h"

#include "escutelle/Scale.h"
#include "measure/TableMesureFile.h"
#include "platform/ItemList.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class TableChooserTest : public EscutelleTest {
 protected:
  // TableCourante is global and the file writer appends from it, so each test starts with an empty
  // record.
  void SetUp() override {
    EscutelleTest::SetUp();
    TableCourante = TableMesure{};
  }
  // Loads each record into TableCourante before append, then resets it to empty.
  static void tables(const std::vector<TableMesure>& liste) {
    TableMesureFile f;
    f.open();
    for (const TableMesure& t : liste) {
      TableCourante = t;
      f.append();
    }
    f.close();
    TableCourante = TableMesure{};
  }
  MemoryList lignes, index;
  // The visible list and the index that maps filtered lines to record numbers; both are reused by
  // every call.
  ListesTables listes() { return {&lignes, &index}; }
};

TEST_F(TableChooserTest, MatchingTablesOrEveryTable) {
  tables({{"E995", 3000, "BH2", "Trinoc", 10, 500, 100, 7.1f},
          {"E995", 4000, "BH2", "Trinoc", 10, 500, 100, 7.1f},
          {"D70", 3000, "BH2", "Trinoc", 10, 500, 100, 7.1f}});
  job.Modele = QStringLiteral(" e995 ");
  job.FocaleAPN = 7.1f;
  job.LargeurOrigine = 3000;
  job.HauteurOrigine = 2250;
  EtatChoixTables e = OuvrirChoixTables(listes(), job);
  EXPECT_FALSE(e.sansFiltrage);
  EXPECT_TRUE(e.extrapolation);
  EXPECT_EQ(e.txtChoixTableAuto, u"Etat = activé !\r\nVérifiez : obj/micro/connection");
  ASSERT_EQ(lignes.count(), 2);
  EXPECT_TRUE(lignes.item(1).startsWith(u"1: E995  (3000) obj. x10"));

  // No table of that camera: every table, "Sans filtrage" ticked.
  job.Modele = QStringLiteral("Coolpix");
  e = OuvrirChoixTables(listes(), job);
  EXPECT_TRUE(e.sansFiltrage);
  EXPECT_EQ(e.txtChoixTableAuto, u"Aucune correspondance\r\ntoutes les tables sont visibles");
  EXPECT_EQ(lignes.count(), 4);
  EXPECT_EQ(index.count(), 0);

  // Unticking when nothing fits ticks it again at once.
  e = BasculerSansFiltrage(false, listes(), job);
  EXPECT_TRUE(e.sansFiltrage);
  EXPECT_EQ(lignes.count(), 4);

  // A focal length without a model: no filtering.
  job.Modele.clear();
  // Extrapolation is not offered without a model.
  e = OuvrirChoixTables(listes(), job);
  EXPECT_TRUE(e.sansFiltrage);
  EXPECT_FALSE(e.extrapolation);
}

TEST_F(TableChooserTest, ChoiceAndApplyFillTheScale) {
  tables({{"D70", 2000, "Leitz", "C-mount", 20, 400, 100, 0},
          {"E995", 3000, "BH2", "Trinoc", 10, 500, 100, 7.1f}});
  job.Modele = QStringLiteral("E995");
  job.FocaleAPN = 7.1f;
  job.LargeurOrigine = 3000;
  job.ExtrapolationFoc = true;
  OuvrirChoixTables(listes(), job);
  ASSERT_EQ(lignes.count(), 2);
  EXPECT_EQ(NumeroTableChoisi(1, true, listes()), 2);
  EXPECT_EQ(ChoisirTable(1, true, listes()), u"(Table : obj. de réf = x10)");
  EXPECT_EQ(ChoisirTable(0, true, listes()), u"");

  ComposerFields f;
  f.modeEchelle = true;
  ComposerState st;
  // The table holds 500 pixels per 100 µm at x10, so applied at x40 it gives 500 × 40/10 = 2000;
  // the manual fields are filled from the table and ExtrapolationFoc is cleared.
  const ApplicationTable a =
      AppliquerTable(f, st, job, QStringLiteral("40"), lignes.item(1), 1, true, listes());
  EXPECT_TRUE(a.appliquee);
  EXPECT_FALSE(a.corrigerLargeur);
  EXPECT_EQ(f.txtPix, u"2000");
  EXPECT_EQ(f.txtMic, u"100");
  EXPECT_EQ(f.ComboObjectif, u"40");
  EXPECT_EQ(f.txtMicroMan, u"BH2");
  EXPECT_EQ(f.txtApPhotoMan, u"E995");
  EXPECT_EQ(f.ComboObjectifMan, u"40");
  EXPECT_EQ(job.Microscope, u"BH2");
  EXPECT_EQ(job.MemoApPhoto, u"E995");
  EXPECT_TRUE(st.TableAppliquee);
  EXPECT_FALSE(job.ExtrapolationFoc);
  EXPECT_TRUE(ui().calls().empty());  // filtered: never asked

  // Applied again with x10: a quarter of the pixels.
  AppliquerTable(f, st, job, QStringLiteral("10"), lignes.item(1), 1, true, listes());
  EXPECT_EQ(f.txtPix, u"500");

  // Cancel: back to empty editable fields.
  EXPECT_EQ(AnnulerTable(f, st, job, listes()), TexteAucuneCorrespondance());
  EXPECT_FALSE(st.TableAppliquee);
  EXPECT_TRUE(f.txtPix.isEmpty() && f.txtMic.isEmpty() && f.ComboObjectif.isEmpty());
  EXPECT_EQ(lignes.listIndex(), 0);
}

TEST_F(TableChooserTest, EmptyChoiceIsRefused) {
  ComposerFields f;
  ComposerState st;
  st.TableAppliquee = true;
  const ApplicationTable a = AppliquerTable(f, st, job, QString(), QStringLiteral("1: x"), 1, false, listes());
  EXPECT_FALSE(a.appliquee);
  EXPECT_FALSE(st.TableAppliquee);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, u" Champs vide");
  EXPECT_EQ(ui().calls()[0].text, u"Vous devez choisir une table et un objectif !");
  EXPECT_TRUE(f.txtPix.isEmpty());
}

TEST_F(TableChooserTest, TableOfAnotherWidthThenTheCorrection) {
  tables({{"E995", 4000, "BH2", "Trinoc", 10, 400, 100, 7.1f}});
  job.Modele = QStringLiteral("E995");
  job.FocaleAPN = 7.1f;
  job.LargeurOrigine = 3000;
  job.HauteurOrigine = 2250;
  const EtatChoixTables e = OuvrirChoixTables(listes(), job);
  ASSERT_TRUE(e.sansFiltrage);
  ASSERT_EQ(lignes.count(), 2);
  ChoisirTable(1, false, listes());

  ComposerFields f;
  ComposerState st;
  ui().push(QStringLiteral("No"));
  // A 4000-wide table against a 3000-wide photo while unfiltered: No leaves the fields empty, and
  // Yes applies 400 pixels at x10 and sets corrigerLargeur.
  ApplicationTable a = AppliquerTable(f, st, job, QStringLiteral("10"), lignes.item(1), 1, false, listes());
  EXPECT_FALSE(a.appliquee);
  EXPECT_TRUE(f.txtPix.isEmpty());

  ui().push(QStringLiteral("Yes"));
  a = AppliquerTable(f, st, job, QStringLiteral("10"), lignes.item(1), 1, false, listes());
  ASSERT_TRUE(a.appliquee);
  EXPECT_TRUE(a.corrigerLargeur);
  EXPECT_EQ(f.txtPix, u"400");

  ui().push(QStringLiteral("Yes"));
  const auto corrige =
      DemanderCorrectionLargeur(f.txtPix, TableCourante.LargeurPix, TableCourante.Focale, job);
  ASSERT_TRUE(corrige.has_value());
  EXPECT_EQ(*corrige, u"300");
}

TEST_F(TableChooserTest, ManualPickLists) {
  MemoryList liste;
  // An empty table file returns false and shows a message.
  EXPECT_FALSE(RemplirListeManuelle(liste, 1));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Aucune table en mémoire ..."});

  tables({{"E995", 3000, "BH2", "Trinoc", 10, 500, 100, 7.1f},
          {"D70", 3000, "BH2", "Trinoc", 10, 500, 100, 0},
          {"E995", 4000, "Leitz", "C", 20, 500, 100, 7.1f}});
  ui().clearCalls();
  EXPECT_TRUE(RemplirListeManuelle(liste, 1));
  EXPECT_EQ(liste.items(), (QStringList{"*Choisir / Annuler*", "  ", "D70", "E995"}));
  EXPECT_EQ(liste.listIndex(), 0);
  EXPECT_TRUE(RemplirListeManuelle(liste, 2));
  EXPECT_EQ(liste.items(), (QStringList{"*Choisir / Annuler*", "  ", "BH2", "Leitz"}));
  EXPECT_TRUE(ui().calls().empty());
  // The cancel entry gives no value.
  EXPECT_FALSE(ChoixListeManuelle(QStringLiteral("*Choisir / Annuler*")).has_value());
  EXPECT_EQ(ChoixListeManuelle(QStringLiteral("BH2")).value_or(QString()), u"BH2");
}
