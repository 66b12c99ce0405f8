// The calibration-table windows driven through their controls: the creation window typed
// by hand, the manager with its browsing, rewrite and delete, the file panel (export,
// backup, restore, erase), and the main window's entries for them.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/SharedRoutines.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableEntry.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmGestionTables.h"
#include "platform/Numbers.h"
#include "platform/widgets/InputBoxes.h"
#include "tests/windows/WindowTestSupport.h"

using namespace tableentry;

namespace {

// The photo window, which the table windows use as owner and whose menus open them.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// Every table built here has the connection "Trinoc" and 100 microns; the remaining fields follow
// the aggregate's order.
TableMesure table(const QString& photo, int16_t largeur, const QString& micro, float objectif, int16_t pixels,
                  float focale = 0) {
  return TableMesure{photo, largeur, micro, QStringLiteral("Trinoc"), objectif, pixels, 100, focale};
}

// The file writes whatever is in the global `TableCourante`, so each table is copied there before
// `append`. The global is cleared afterwards so that no window loaded later finds the last table
// in it.
void ecrireTables(const std::vector<TableMesure>& tables) {
  TableMesureFile f;
  f.open();
  for (const TableMesure& t : tables) {
    TableCourante = t;
    f.append();
  }
  f.close();
  TableCourante = TableMesure{};
}

// The bytes of a file of one table.
QByteArray uneTable() {
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500)});
  const QByteArray b = testenv::readFile(tablefile::path());
  QFile::remove(tablefile::path());
  return b;
}

std::vector<TableMesure> tablesDuFichier() { return tablefile::readAll(); }

// Keys typed one by one, as the user types them.
void taper(QWidget* w, const QString& texte) {
  for (QChar ch : texte) {
    const int touche = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &appui);
  }
}

// A choice in a combo box, as a click in its list.
void choisir(QComboBox* c, const QString& texte) {
  const int i = c->findText(texte);
  ASSERT_GE(i, 0) << texte.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}

// Clicks the first tool button inside the box, the one that folds and unfolds it.
void cliquerCadre(MaxBox* m) { m->findChild<QToolButton*>()->click(); }

bool menuGestionActif() { return principal()->mnuGestionTables->isEnabled(); }

}  // namespace

class TableWindowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Writes the default objectives file, which gives the creation window's objective list its
    // five entries.
    objectives::writeDefault();
    TableCourante = TableMesure{};
  }
  void TearDown() override {
    WindowTest::TearDown();
    // Restored after the base teardown, so later tests start in the default number locale.
    num::resetLocale();
  }
  // The windows take the separator from the job state and parse numbers through the number locale,
  // so both are set together.
  static void francais() {
    num::setLocale(QLocale(QLocale::French, QLocale::France));
    job.SeparateurDecimal = QStringLiteral(",");
  }
};

// A French user's desktop: Qt and (where the locale is installed) the C library both write
// a decimal comma.
TEST_F(TableWindowsTest, AFirstTableTypedByHandInACommaLocale) {
  const testenv::CLibraryNumbers french("fr_FR.UTF-8");
  francais();
  principal()->Show();
  // Neither the table file nor its backup exists yet, so the manager entry is disabled.
  EXPECT_FALSE(menuGestionActif());  // neither the table file nor its backup
  EXPECT_TRUE(principal()->mnuAjoutTable->isEnabled());
  principal()->mnuAjoutTable->trigger();
  ASSERT_TRUE(forms::isLoaded<frmGenMesures>());
  frmGenMesures* g = frmGenMesures::instance();
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(g->windowTitle(), QStringLiteral(" Création d'une table de mesure"));
  EXPECT_EQ(forms::owner(g), principal());
  EXPECT_TRUE(g->cmdAfficherConfig->isHidden());
  EXPECT_TRUE(g->cmdGestionTable->isHidden());
  EXPECT_TRUE(g->picInfos->isHidden());
  EXPECT_TRUE(g->txtFields[kFocale]->isHidden());
  for (CommandButton* b : g->cmdAfficherChoixLst) EXPECT_FALSE(b->isEnabled());  // no file at the load
  EXPECT_EQ(g->lblNbConfig->text(), QStringLiteral("Vous n'avez pas encore créé de tables"));
  // Loading the creation window creates an empty table file.
  EXPECT_EQ(testenv::readFile(tablefile::path()), QByteArray());  // made empty at the load
  EXPECT_EQ(g->comboListeObjectif->count(), 5);
  EXPECT_EQ(inputbox::backColor(g->txtFields[kApPhoto]), 0xC0FFFF);
  EXPECT_EQ(inputbox::backColor(g->txtFields[kPixels]), 0xE0E0E0);

  taper(g->txtFields[kApPhoto], QStringLiteral("Cam A"));
  taper(g->txtFields[kLargeurPix], QStringLiteral("2048"));
  taper(g->txtFields[kMicroscope], QStringLiteral("Micro é"));
  taper(g->txtFields[kCommentaire], QStringLiteral("Projectif=2.5x"));  // a text: kept as typed
  EXPECT_EQ(g->txtFields[kCommentaire]->text(), QStringLiteral("Projectif=2.5x"));
  // Choosing from the objective list fills the objective box.
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  EXPECT_EQ(g->txtFields[kObjectif]->text(), QStringLiteral("40"));
  EXPECT_EQ(inputbox::backColor(g->txtFields[kObjectif]), 0x80FF80);
  // Halves typed with the comma round away from zero, whatever the C library's locale.
  taper(g->txtFields[kPixels], QStringLiteral("850,5"));
  taper(g->txtFields[kMicrons], QStringLiteral("62,5"));
  // Ticking the zoom box while the focal length is 0 shows this warning and reveals the focal box.
  g->chkZoomApn->click();
  EXPECT_FALSE(g->txtFields[kFocale]->isHidden());
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Focale = 0mm, êtes vous sûr d'utiliser un APN (ou "
                                                            "app. à zoom variable) ?\r\n(si non, ne cochez pas ce choix)")});
  taper(g->txtFields[kFocale], QStringLiteral("7,125"));
  // Cleared so that only the create click's message is checked below.
  ui().clearCalls();

  g->cmdCreFichier->click();
  EXPECT_EQ(ui().messageTexts(),
            QStringList{QStringLiteral("OK, cette configuration à été ajoutée !\r\nCliquez sur Voir/Editer ou Sortir")});
  const QByteArray octets = testenv::readFile(tablefile::path());
  EXPECT_EQ(octets.left(4), QByteArray::fromHex("02000200"));
  // Records take 400-byte slots. The table count lives in slot 1 at offset 0, so the first table
  // starts at offset 400.
  EXPECT_EQ(octets.mid(400), QByteArray::fromHex("0500" "43616d2041" "0008" "0700" "4d6963726f20e9" "0e00"
                                                 "50726f6a656374696620322e3578" "00002042" "5303" "3f00"
                                                 "f628e440"));
  // After the write, the boxes show the stored values: 850,5 gives 851, 62,5 gives 63, and 7,125
  // gives 7,13.
  EXPECT_EQ(g->txtFields[kPixels]->text(), QStringLiteral("851"));
  EXPECT_EQ(g->txtFields[kMicrons]->text(), QStringLiteral("63"));
  EXPECT_EQ(g->txtFields[kFocale]->text(), QStringLiteral("7,13"));
  EXPECT_EQ(g->lblNbConfig->text(), QStringLiteral("Vous avez en ce moment 1 table(s) en mémoire"));
  // After a successful write, the create button is hidden and the button to the manager is shown.
  EXPECT_TRUE(g->cmdCreFichier->isHidden());
  EXPECT_FALSE(g->cmdGestionTable->isHidden());
  EXPECT_TRUE(menuGestionActif());  // the file exists now

  // "Voir / Editer": the manager on the table just made.
  g->cmdGestionTable->click();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  ASSERT_TRUE(forms::isLoaded<frmGestionTables>());
  frmGestionTables* m = frmGestionTables::instance();
  // Set while the manager is open from the creation window, and cleared again when the manager
  // quits.
  EXPECT_TRUE(job.AppelDepuisGenMesures);
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("1 de #1"));
  // The creation box kept '=' as typed, but the stored comment comes back with a space in its
  // place.
  EXPECT_EQ(m->txtFields[kCommentaire]->text(), QStringLiteral("Projectif 2.5x"));
  EXPECT_EQ(m->txtFields[kFocale]->text(), QStringLiteral("7,13"));
  m->cmdQuitter->click();
  EXPECT_FALSE(forms::isLoaded<frmGestionTables>());
  EXPECT_FALSE(job.AppelDepuisGenMesures);
  EXPECT_TRUE(principal()->isVisible());
}

// In both windows a number box turns a typed "." or "," into the user's decimal separator;
// the camera, microscope and connection boxes keep what is typed, in either locale.
TEST_F(TableWindowsTest, NumberBoxesTakeTheDecimalSeparatorTextBoxesKeepWhatIsTyped) {
  // One table is written so the manager, opened in each round, has something to load.
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500)});
  const struct {
    QLocale locale;
    QString separateur;
  } locales[] = {{QLocale(QLocale::French, QLocale::France), QStringLiteral(",")}, {QLocale::c(), QStringLiteral(".")}};
  for (const auto& l : locales) {
    SCOPED_TRACE(l.locale.name().toStdString());
    num::setLocale(l.locale);
    job.SeparateurDecimal = l.separateur;
    // Both windows are opened from the menus and stay loaded together while every box is tested.
    principal()->mnuAjoutTable->trigger();
    principal()->mnuGestionTables->trigger();
    const std::pair<const char*, std::array<QLineEdit*, kNombreChamps>> fenetres[] = {
        {"frmGenMesures", frmGenMesures::instance()->txtFields},
        {"frmGestionTables", frmGestionTables::instance()->txtFields}};
    for (const auto& [nom, boites] : fenetres) {
      for (int i = 0; i < kNombreChamps; ++i) {
        SCOPED_TRACE(std::string(nom) + " box " + std::to_string(i));
        QLineEdit* b = boites[static_cast<size_t>(i)];
        b->clear();
        taper(b, QStringLiteral("1.5,2"));  // within the shortest box's length
        // Text boxes keep "1.5,2" as typed. Number boxes turn both marks into the separator,
        // giving "1,5,2" in French and "1.5.2" in the C locale.
        const QString attendu = champTexte(i) ? QStringLiteral("1.5,2") : "1" + l.separateur + "5" + l.separateur + "2";
        EXPECT_EQ(b->text().toStdString(), attendu.toStdString());
      }
    }
    // Unloaded so the next locale's round loads both windows again.
    forms::unload<frmGestionTables>();
    forms::unload<frmGenMesures>();
    ui().clearCalls();
  }
}

TEST_F(TableWindowsTest, CreationPickListsLimitsAndAFailedWrite) {
  // Two tables with different cameras, microscopes and widths fill the pick lists.
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500), table("Alpha", 3000, "Ortholux", 40, 800)});
  const QByteArray avant = testenv::readFile(tablefile::path());
  frmGenMesures* g = frmGenMesures::instance();
  g->Show();
  EXPECT_EQ(g->lblNbConfig->text(), QStringLiteral("Vous avez en ce moment 2 table(s) en mémoire"));
  for (CommandButton* b : g->cmdAfficherChoixLst) EXPECT_TRUE(b->isEnabled());
  // The prompt is entry 0 and the cameras follow in sorted order, so "Alpha" comes before
  // "Coolpix" and the list holds 3 entries.
  EXPECT_EQ(g->comboModele->itemText(0), QStringLiteral(" *** Choisir *** "));
  EXPECT_EQ(g->comboModele->count(), 3);
  EXPECT_EQ(g->comboModele->itemText(1), QStringLiteral("Alpha"));
  EXPECT_TRUE(g->comboModele->isHidden());

  // The show-list button reveals the camera list. A choice fills the box and hides the list again.
  g->cmdAfficherChoixLst[0]->click();
  EXPECT_FALSE(g->comboModele->isHidden());
  choisir(g->comboModele, QStringLiteral("Coolpix"));
  EXPECT_EQ(g->txtFields[kApPhoto]->text(), QStringLiteral("Coolpix"));
  EXPECT_EQ(inputbox::backColor(g->txtFields[kApPhoto]), 0x80FF80);
  EXPECT_TRUE(g->comboModele->isHidden());
  g->cmdAfficherChoixLst[0]->click();
  // Choosing the prompt empties the box.
  choisir(g->comboModele, QStringLiteral(" *** Choisir *** "));
  EXPECT_TRUE(g->txtFields[kApPhoto]->text().isEmpty());
  g->cmdAfficherChoixLst[1]->click();
  choisir(g->comboMicro, QStringLiteral("Ortholux"));
  g->cmdAfficherChoixLst[2]->click();
  choisir(g->comboConfig, QStringLiteral("Trinoc"));
  EXPECT_EQ(g->txtFields[kMicroscope]->text(), QStringLiteral("Ortholux"));
  EXPECT_EQ(g->txtFields[kCommentaire]->text(), QStringLiteral("Trinoc"));

  // Over a limit: the message, nothing written, the boxes kept.
  g->txtFields[kApPhoto]->setText(QStringLiteral("E995"));
  // Only the width changes before the next attempt, so 15001 is the value over a limit.
  g->txtFields[kLargeurPix]->setText(QStringLiteral("15001"));
  g->txtFields[kObjectif]->setText(QStringLiteral("20"));
  g->txtFields[kPixels]->setText(QStringLiteral("640"));
  g->txtFields[kMicrons]->setText(QStringLiteral("100"));
  g->txtFields[kFocale]->setText(QStringLiteral("9999"));  // zoom unticked: neither checked nor kept
  ui().clearCalls();
  g->cmdCreFichier->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  // Exactly one call is made: the limits message, with this title.
  EXPECT_EQ(ui().calls()[0].text, MessageLimites());
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral(" Erreur sur les champs numériques"));
  EXPECT_EQ(testenv::readFile(tablefile::path()), avant);
  EXPECT_EQ(g->txtFields[kLargeurPix]->text(), QStringLiteral("15001"));

  // A file that changed under the window into a damaged one: the write fails, the window
  // stays with its values and its create button, the file is left as it is.
  QByteArray abime = avant;
  abime[0] = 7;  // no table count in slot 1
  testenv::writeFile(tablefile::path(), abime);
  g->txtFields[kLargeurPix]->setText(QStringLiteral("3000"));
  ui().clearCalls();
  g->cmdCreFichier->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  // The failed write shows a generic warning, and the window keeps its buttons as they were before
  // the click.
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Erreur non déterminée ..."));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_EQ(testenv::readFile(tablefile::path()), abime);
  EXPECT_FALSE(g->cmdCreFichier->isHidden());
  EXPECT_TRUE(g->cmdGestionTable->isHidden());

  // Sound again: the same click adds the table, the focal length 0 without the zoom box.
  testenv::writeFile(tablefile::path(), avant);
  ui().clearCalls();
  g->cmdCreFichier->click();
  const auto tables = tablesDuFichier();
  ASSERT_EQ(tables.size(), 3u);
  // The focal length is stored as 0 even though its box holds 9999, because the zoom box is
  // unticked.
  EXPECT_EQ(tables[2], (TableMesure{"E995", 3000, "Ortholux", "Trinoc", 20, 640, 100, 0}));
  // Quitting unloads the creation window.
  g->cmdQuitter->click();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
}

TEST_F(TableWindowsTest, ManagerBrowsesRewritesAndDeletes) {
  francais();
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500), table("Alpha", 3000, "Ortholux", 40, 800),
                table("Coolpix", 3000, "BH2", 20, 600), table("Delta", 640, "Zeiss", 100, 900)});
  principal()->mnuGestionTables->trigger();
  EXPECT_TRUE(ui().calls().empty());
  frmGestionTables* m = frmGestionTables::instance();
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Gestion des tables"));
  EXPECT_EQ(forms::owner(m), principal());
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("1 de #4"));
  EXPECT_EQ(m->txtFields[kApPhoto]->text(), QStringLiteral("Coolpix"));
  // The list has one more entry than there are tables, and entry n selects table n.
  EXPECT_EQ(m->comboTable->count(), 5);
  EXPECT_FALSE(m->MaxBox1->isExpanded());
  // The window's folded height, used to check that unfolding grows it and folding restores it.
  const int replie = m->height();
  cliquerCadre(m->MaxBox1);
  EXPECT_GT(m->height(), replie);
  cliquerCadre(m->MaxBox1);
  EXPECT_EQ(m->height(), replie);

  // Browsing stops at both ends.
  m->cmdPrevious->click();
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("1 de #4"));
  // Four clicks from table 1 would pass the end, but browsing stops at table 4.
  for (int i = 0; i < 4; ++i) m->cmdNext->click();
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("4 de #4"));
  EXPECT_EQ(m->txtFields[kApPhoto]->text(), QStringLiteral("Delta"));

  // A table from the list, then through the "Largeur" filter (widths sorted as text).
  choisir(m->comboTable, m->comboTable->itemText(2));
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("2 de #4"));
  // Filter 4 is the width filter. Its list holds the prompt and the three distinct widths, sorted
  // as text, so "640" comes after "3000".
  m->optFiltre[4]->click();
  EXPECT_FALSE(m->comboChoixExtract->isHidden());
  EXPECT_TRUE(m->comboTable->isHidden());
  EXPECT_EQ(m->comboChoixExtract->count(), 4);
  EXPECT_EQ(m->comboChoixExtract->itemText(1), QStringLiteral("2048"));
  EXPECT_EQ(m->comboChoixExtract->itemText(2), QStringLiteral("3000"));
  EXPECT_EQ(m->comboChoixExtract->itemText(3), QStringLiteral("640"));
  // Choosing width 3000 narrows the table list to its extra entry plus tables 2 and 3, so entry 2
  // is table 3.
  choisir(m->comboChoixExtract, QStringLiteral("3000"));
  EXPECT_FALSE(m->comboTable->isHidden());
  ASSERT_EQ(m->comboTable->count(), 3);
  choisir(m->comboTable, m->comboTable->itemText(2));
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("3 de #4"));

  // A rewrite answered No changes nothing; Yes stores the focal length as typed.
  const QByteArray avant = testenv::readFile(tablefile::path());
  m->txtFields[kFocale]->clear();
  taper(m->txtFields[kFocale], QStringLiteral("7.25"));
  // The typed '.' shows as the French ',' in the number box.
  EXPECT_EQ(m->txtFields[kFocale]->text(), QStringLiteral("7,25"));
  ui().push(QStringLiteral("No"));
  m->cmdModif->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral(" Modification des tables"));
  // The rewrite question's default is its second button.
  EXPECT_EQ(ui().calls()[0].defaultButton, ui().calls()[0].buttons.value(1));
  EXPECT_EQ(testenv::readFile(tablefile::path()), avant);
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  m->cmdModif->click();
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Mise à jour ok !"));
  const QByteArray apres = testenv::readFile(tablefile::path());
  // Table 3 (index 2) sits in the slot at 3 × 400. Its encoded record, read back from the file,
  // must match the start of that slot.
  const QByteArray slot4 = apres.mid(3 * 400, 400);
  const QByteArray record = tablefile::encodeRecord(tablesDuFichier()[2]);
  // The record ends with the four bytes of the focal length.
  EXPECT_EQ(record.right(4), QByteArray::fromHex("0000e840"));
  EXPECT_EQ(slot4.left(record.size()), record);
  EXPECT_EQ(m->txtFields[kFocale]->text(), QStringLiteral("7,25"));
  // After a rewrite, the filter goes back to option 0, the extract list is hidden and all five
  // entries return.
  EXPECT_TRUE(m->optFiltre[0]->isChecked());
  EXPECT_TRUE(m->comboChoixExtract->isHidden());
  EXPECT_EQ(m->comboTable->count(), 5);

  // Pixels that round to 0 are refused before anything is written.
  m->txtFields[kPixels]->setText(QStringLiteral("0,4"));
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  m->cmdModif->click();
  EXPECT_EQ(ui().messageTexts().last(), MessageLimites());
  EXPECT_EQ(testenv::readFile(tablefile::path()), apres);

  // Deleting table 2 of 4: the former table 4 takes its place.
  choisir(m->comboTable, m->comboTable->itemText(2));
  ui().clearCalls();
  ui().push(QStringLiteral("No"));
  // The delete question answered No leaves all four tables.
  m->cmdSuppr->click();
  EXPECT_EQ(tablesDuFichier().size(), 4u);
  ui().push(QStringLiteral("Yes"));
  m->cmdSuppr->click();
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("2 de #3"));
  EXPECT_EQ(m->txtFields[kApPhoto]->text(), QStringLiteral("Delta"));
  EXPECT_EQ(tablesDuFichier().size(), 3u);
  EXPECT_EQ(m->comboTable->count(), 4);
  // The last one: the one before it is shown.
  m->cmdNext->click();
  ui().push(QStringLiteral("Yes"));
  m->cmdSuppr->click();
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("2 de #2"));
}

// A text the table file cannot store is refused in both windows with the box and the
// character named; the text stays in its box for the user to mend, the file as it was.
TEST_F(TableWindowsTest, ATextTheFileCannotStoreIsRefusedAndLeftToMend) {
  const QString refusAppareil = QStringLiteral(
      "Le champ « Appareil photo » contient le caractère « ≈ » (U+2248), que la table ne peut pas "
      "enregistrer.\r\nRemplacez-le ou supprimez-le.");
  principal()->Show();
  principal()->mnuAjoutTable->trigger();
  frmGenMesures* g = frmGenMesures::instance();
  // The "≈" sign cannot be stored, while the accented letters and "Œ" can.
  taper(g->txtFields[kApPhoto], QStringLiteral("Caméra Œil ≈ 1"));
  taper(g->txtFields[kLargeurPix], QStringLiteral("2048"));
  taper(g->txtFields[kMicroscope], QStringLiteral("Micro β"));
  taper(g->txtFields[kCommentaire], QStringLiteral("Trinoc"));
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  taper(g->txtFields[kPixels], QStringLiteral("850"));
  taper(g->txtFields[kMicrons], QStringLiteral("100"));
  g->cmdCreFichier->click();
  // Only the refusal is shown: nothing is written and the create button stays.
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, refusAppareil);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_EQ(testenv::readFile(tablefile::path()), QByteArray());  // as the load made it
  EXPECT_EQ(g->txtFields[kApPhoto]->text(), QStringLiteral("Caméra Œil ≈ 1"));
  EXPECT_FALSE(g->cmdCreFichier->isHidden());

  // Mended box by box: the next one is named, then the table is stored as typed.
  g->txtFields[kApPhoto]->setText(QStringLiteral("Caméra Œil 1"));
  ui().clearCalls();
  g->cmdCreFichier->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral(
                                     "Le champ « Microscope » contient le caractère « β » (U+03B2), que la table ne "
                                     "peut pas enregistrer.\r\nRemplacez-le ou supprimez-le.")});
  EXPECT_EQ(testenv::readFile(tablefile::path()), QByteArray());
  // "µ" and "€" are accepted and stored as typed.
  g->txtFields[kMicroscope]->setText(QStringLiteral("Micro µ €"));
  ui().clearCalls();
  g->cmdCreFichier->click();
  EXPECT_EQ(ui().messageTexts().value(0).left(9), QStringLiteral("OK, cette"));
  const std::vector<TableMesure> tables = tablesDuFichier();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].ApPhoto, QStringLiteral("Caméra Œil 1"));
  EXPECT_EQ(tables[0].Microscope, QStringLiteral("Micro µ €"));
  // Past the first record's start at 400, the code steps over 2 + 12 + 2 bytes (the camera entry
  // and the width) to reach the microscope's 2-byte length and its 9 bytes.
  EXPECT_EQ(testenv::readFile(tablefile::path()).mid(400 + 2 + 12 + 2, 2 + 9),
            QByteArray::fromHex("0900" "4d6963726f20b52080"));

  // The manager's "Valider les modifications".
  g->cmdGestionTable->click();
  frmGestionTables* m = frmGestionTables::instance();
  const QByteArray avant = testenv::readFile(tablefile::path());
  m->txtFields[kApPhoto]->setText(QStringLiteral("Caméra Œil ≈ 1"));
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  m->cmdModif->click();
  // In the manager, the rewrite question comes first and the refusal follows once Yes is given.
  ASSERT_EQ(ui().calls().size(), 2u);  // the question, then the refusal
  EXPECT_EQ(ui().calls()[1].text, refusAppareil);
  EXPECT_EQ(ui().calls()[1].icon, "warning");
  EXPECT_EQ(testenv::readFile(tablefile::path()), avant);
  EXPECT_EQ(m->txtFields[kApPhoto]->text(), QStringLiteral("Caméra Œil ≈ 1"));
  m->cmdQuitter->click();
}

TEST_F(TableWindowsTest, DeletingTheOnlyTableClosesTheManager) {
  // Deleting the only table closes the manager and removes the file. The manager entry stays
  // enabled only when a backup exists.
  for (bool copie : {false, true}) {
    SCOPED_TRACE(copie ? "with a backup" : "without a backup");
    ecrireTables({table("Coolpix", 2048, "BH2", 10, 500)});
    if (copie) ASSERT_TRUE(tablefile::backupTables());
    principal()->Show();
    principal()->mnuGestionTables->trigger();
    frmGestionTables* m = frmGestionTables::instance();
    ui().clearCalls();
    ui().push(QStringLiteral("Yes"));
    m->cmdSuppr->click();
    EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Il n'y a plus d'enregistrement !"));
    EXPECT_FALSE(forms::isLoaded<frmGestionTables>());
    EXPECT_FALSE(testenv::exists(tablefile::path()));
    EXPECT_TRUE(principal()->isVisible());
    EXPECT_EQ(menuGestionActif(), copie);
    // The backup is removed so each round starts without one.
    QFile::remove(tablefile::backupPath());
  }
}

TEST_F(TableWindowsTest, BackupExportEraseAndRestore) {
  francais();
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500), table("Alpha", 3000, "Ortholux", 40, 800)});
  const QByteArray tables = testenv::readFile(tablefile::path());
  frmGestionTables* m = frmGestionTables::instance();
  m->Show();
  EXPECT_EQ(m->lblDateCopieSecours->text(), QStringLiteral("Pas de copie de secours"));
  EXPECT_TRUE(m->cmdRecupTables->isHidden());
  for (QWidget* b : {m->cmdExporterTables, m->cmdBackupMesure, m->cmdEffacerTables}) EXPECT_FALSE(b->isHidden());

  // The backup copies the table file, shows its date and reveals the restore button.
  m->cmdBackupMesure->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Tables de secours sauvegardées !")});
  EXPECT_EQ(testenv::readFile(tablefile::backupPath()), tables);
  EXPECT_TRUE(m->lblDateCopieSecours->text().startsWith(
      QStringLiteral("Copie de secours: Dernière modification le : ")));
  EXPECT_TRUE(m->lblDateCopieSecours->text().endsWith(DateGenerale(QFileInfo(tablefile::backupPath()).lastModified())));
  EXPECT_FALSE(m->cmdRecupTables->isHidden());
  EXPECT_EQ(m->cmdBackupMesure->value(), 1);  // raised again

  // Export: onto the table file itself it is refused; elsewhere it is a copy.
  ui().clearCalls();
  // Exporting onto the table file itself is refused with a message, after the save dialog titled
  // as below.
  ui().push(QStringLiteral("path:") + tablefile::path());
  m->cmdExporterTables->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Erreur : Fichier non copié")});
  ASSERT_GE(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, QStringLiteral("save"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("  Choisir un dossier pour l'exportation ..."));
  ui().clearCalls();
  const QString dehors = testenv::home() + QStringLiteral("/mes tables.dat");
  ui().push(QStringLiteral("path:") + dehors);
  m->cmdExporterTables->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Fichier exporté avec succès")});
  EXPECT_EQ(testenv::readFile(dehors), tables);
  ui().clearCalls();
  // No answer is queued, so the dialog returns nothing and no message appears.
  m->cmdExporterTables->click();  // cancelled: nothing
  EXPECT_TRUE(ui().messageTexts().isEmpty());

  // Erase: No keeps everything, Yes closes the manager; the backup stays.
  ui().clearCalls();
  ui().push(QStringLiteral("No"));
  m->cmdEffacerTables->click();
  EXPECT_TRUE(testenv::exists(tablefile::path()));
  ASSERT_EQ(ui().calls().size(), 1u);
  // The erase question is asked with the critical icon, and No keeps the file.
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("critical"));
  ui().push(QStringLiteral("Yes"));
  m->cmdEffacerTables->click();
  EXPECT_FALSE(forms::isLoaded<frmGestionTables>());
  EXPECT_FALSE(testenv::exists(tablefile::path()));
  EXPECT_TRUE(testenv::exists(tablefile::backupPath()));
  // The entry stays enabled because the backup still exists.
  EXPECT_TRUE(menuGestionActif());

  // From the main window: the warning, then a manager that only offers the restore.
  ui().clearCalls();
  // With only the backup left, two messages come first, then a manager that offers nothing but the
  // restore.
  principal()->mnuGestionTables->trigger();
  EXPECT_EQ(ui().messageTexts(),
            (QStringList{QStringLiteral("Tables de mesure inexistantes !"),
                         QStringLiteral("Il n'y a pas d'enregistrement !\r\nSi vous possédez une copie de secours vous "
                                        "pouvez la restaurer ...")}));
  m = frmGestionTables::instance();
  EXPECT_FALSE(testenv::exists(tablefile::path()));  // the empty file made at the load is gone
  EXPECT_FALSE(m->cmdRecupTables->isHidden());
  for (QWidget* b : {m->cmdExporterTables, m->cmdBackupMesure, m->cmdEffacerTables}) EXPECT_TRUE(b->isHidden());
  // Delete, rewrite and the table list are disabled while there is no table.
  for (QWidget* w : {static_cast<QWidget*>(m->cmdSuppr), static_cast<QWidget*>(m->cmdModif),
                     static_cast<QWidget*>(m->comboTable)})
    EXPECT_FALSE(w->isEnabled());

  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  // Yes to the restore question copies the backup back and loads table 1 of 2, enabling every
  // control again.
  m->cmdRecupTables->click();
  EXPECT_EQ(ui().messageTexts(), (QStringList{QStringLiteral("Souhaitez-vous restaurer vos tables (dernière copie "
                                                             "de secours) ?\r\nAttention, cela écrasera vos tables "
                                                             "actuelles si existantes !"),
                                              QStringLiteral("Tables restaurées avec succès")}));
  EXPECT_EQ(testenv::readFile(tablefile::path()), tables);
  EXPECT_EQ(m->lblNum->text(), QStringLiteral("1 de #2"));
  EXPECT_EQ(m->txtFields[kApPhoto]->text(), QStringLiteral("Coolpix"));
  for (QWidget* w : {static_cast<QWidget*>(m->cmdSuppr), static_cast<QWidget*>(m->cmdModif),
                     static_cast<QWidget*>(m->comboTable)})
    EXPECT_TRUE(w->isEnabled());
  for (QWidget* b : {m->cmdExporterTables, m->cmdBackupMesure, m->cmdEffacerTables}) EXPECT_FALSE(b->isHidden());
}

TEST_F(TableWindowsTest, ADamagedFileIsReportedAndKept) {
  // A file the manager cannot read; the bytes are kept as they are for the checks below.
  QByteArray abime = QByteArray::fromHex("02000300") + QByteArray(396, '\0') + QByteArray::fromHex("5000");
  testenv::writeFile(tablefile::path(), abime);
  principal()->mnuGestionTables->trigger();
  ASSERT_EQ(ui().messageTexts().size(), 1);
  // The error text names number 62 and the manager's load procedure.
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(QStringLiteral("Error 62 ")));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(QStringLiteral(" in procedure Form_Load of Feuille frmGestionTables")));
  EXPECT_EQ(testenv::readFile(tablefile::path()), abime);
  frmGestionTables* m = frmGestionTables::instance();
  // Delete stays disabled, and quitting leaves the file byte for byte.
  EXPECT_FALSE(m->cmdSuppr->isEnabled());
  m->cmdQuitter->click();
  EXPECT_EQ(testenv::readFile(tablefile::path()), abime);
}

TEST_F(TableWindowsTest, TheManagerEntryFollowsTheFilesAtStart) {
  struct Case {
    bool dat, bak, actif;
  } const cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(QStringLiteral("dat %1 bak %2").arg(k.dat).arg(k.bak).toStdString());
    if (k.dat) ecrireTables({table("Coolpix", 2048, "BH2", 10, 500)});
    if (k.bak) testenv::writeFile(tablefile::backupPath(), uneTable());
    EXPECT_EQ(menuGestionActif(), k.actif);  // the main window's load
    EXPECT_TRUE(principal()->mnuMesures->menuAction()->isEnabled());
    // Unloads every window so the next case's main window loads afresh, and removes both files.
    unloadAll();
    QFile::remove(tablefile::path());
    QFile::remove(tablefile::backupPath());
  }
  // With the backup alone: the warning, then the manager.
  testenv::writeFile(tablefile::backupPath(), uneTable());
  principal();
  ui().clearCalls();
  principal()->mnuGestionTables->trigger();
  EXPECT_EQ(ui().messageTexts().value(0), QStringLiteral("Tables de mesure inexistantes !"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_TRUE(forms::isLoaded<frmGestionTables>());
}

TEST_F(TableWindowsTest, TheOptionsWindowGivesTheCreationWindowItsNewObjectives) {
  frmGenMesures* g = frmGenMesures::instance();
  g->Show();
  EXPECT_EQ(g->comboListeObjectif->count(), 5);
  // The options button hides the creation window but keeps it loaded. It sets the shared flag and
  // opens the options window on tab 2.
  g->cmdAfficherConfig->DoClick();
  EXPECT_FALSE(g->isVisible());
  EXPECT_TRUE(forms::isLoaded<frmGenMesures>());
  EXPECT_TRUE(job.AppelDepuisGenMesures);
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  frmConfig* c = frmConfig::instance();
  EXPECT_EQ(c->SSTab1->currentIndex(), 2);  // "Objectifs"
  c->txtNewObjectif->setText(QStringLiteral("60"));
  c->cmdAjouterObjectif->click();
  // Even after Cancel, the objective added before it reaches the creation window's list, which
  // grows from 5 to 6 entries.
  c->cmdAnnuler->click();
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_FALSE(job.AppelDepuisGenMesures);
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(g->comboListeObjectif->count(), 6);
  EXPECT_NE(g->comboListeObjectif->findText(QStringLiteral("60")), -1);

  // The flag set by another window: the options close without opening a creation window.
  g->cmdQuitter->click();
  // The flag is set with no creation window loaded.
  job.AppelDepuisGenMesures = true;
  frmConfig::instance()->Show();
  frmConfig::instance()->cmdAnnuler->click();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_FALSE(job.AppelDepuisGenMesures);
}

TEST_F(TableWindowsTest, ANewImageOrAnotherStepClosesTheTableWindows) {
  ecrireTables({table("Coolpix", 2048, "BH2", 10, 500)});
  frmGenMesures::instance()->Show();
  frmGestionTables::instance()->Show();
  // Showing step 1 unloads both table windows.
  job.EtapeTravail = 1;
  AfficherEtape();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_FALSE(forms::isLoaded<frmGestionTables>());
  frmGenMesures::instance()->Show();
  frmGestionTables::instance()->Show();
  // Unloading the tool windows also closes both table windows, and the table file keeps its one
  // table.
  toolwindows::unloadAll(toolwindows::sauverUnloads());
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_FALSE(forms::isLoaded<frmGestionTables>());
  EXPECT_EQ(tablesDuFichier().size(), 1u);
}

TEST_F(TableWindowsTest, PicturesForPeopleToLookAt) {
  // Pictures are saved only when this variable names a folder; otherwise the test is skipped.
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  francais();
  ecrireTables({table("Coolpix 4500", 2272, "Olympus BH2", 10, 512, 7.85f),
                table("Coolpix 4500", 2272, "Olympus BH2", 10, 1030, 15.2f),
                table("Canon G9", 4000, "Zeiss Standard", 40, 2310, 0)});
  // The backup gives the manager a backup date to show in the picture.
  ASSERT_TRUE(tablefile::backupTables());
  principal()->Show();
  frmGenMesures* g = frmGenMesures::instance();
  g->Show();
  g->cmdAfficherChoixLst[1]->click();
  choisir(g->comboMicro, QStringLiteral("Olympus BH2"));
  g->txtFields[kApPhoto]->setText(QStringLiteral("Coolpix 4500"));
  g->txtFields[kLargeurPix]->setText(QStringLiteral("2272"));
  g->txtFields[kCommentaire]->setText(QStringLiteral("Projectif 2,5x + bague T2"));
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  g->txtFields[kPixels]->setText(QStringLiteral("2048"));
  g->txtFields[kMicrons]->setText(QStringLiteral("100"));
  g->chkZoomApn->click();
  g->txtFields[kFocale]->setText(QStringLiteral("10,5"));
  // Lets pending events run so both windows are laid out before they are grabbed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(g->grab().save(QDir(dossier).filePath(QStringLiteral("table-creation.png"))));
  g->cmdQuitter->click();

  frmGestionTables* m = frmGestionTables::instance();
  m->Show();
  m->cmdNext->click();
  // Unfolds the box so the picture shows its contents.
  cliquerCadre(m->MaxBox1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m->grab().save(QDir(dossier).filePath(QStringLiteral("table-manager.png"))));
}
