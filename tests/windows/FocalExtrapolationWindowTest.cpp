// The focal extrapolation window, opened from the composer's table chooser, through to the
// scale it hands back to the composer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "escutelle/ComposerState.h"
#include "escutelle/EscutelleText.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmExtrapolFocale.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Graph.h"
#include "tests/windows/WindowTestSupport.h"

using namespace escutelle;

namespace {

frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }
frmAjouterEscutelle* composeur() { return frmAjouterEscutelle::instance(); }

// Each table is written by copying it into the global TableCourante and calling append, so the
// file receives the tables in the given order; TableCourante is reset afterwards so no test
// inherits the last written table.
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

// Only the microscope, focal length and pixel count vary. The model text and the 2048 width are
// the same ones photo() puts into the job, so the window lists these tables for the test photo.
TableMesure zoom(const QString& micro, float focale, int16_t pixels) {
  return TableMesure{QStringLiteral("E995"), 2048, micro, QStringLiteral("Trinoc"), 10, pixels, 100, focale};
}

// A 2048 x 1536 photo of a zoom camera, resized to 1024 x 768 (step 2).
void photo(const QString& modele, float focale) {
  // principal() creates the main window before the job is filled, because AfficherEtape below
  // displays through it.
  principal();
  job.Modele = modele;
  job.FocaleAPN = focale;
  job.LargeurOrigine = job.LargeurInitiale = 2048;
  job.HauteurOrigine = 1536;
  job.CadrageOrigine = 2048.0f / 1536.0f;
  QImage im(1024, 768, QImage::Format_RGB32);
  im.fill(qRgb(90, 140, 60));
  ImageHandle h = nullptr;
  // ASSERT in a void helper only returns from photo(); the calling test goes on with a partly
  // built job.
  ASSERT_TRUE(Convert_PictureToImage(im, h));
  job.ImageFormatee = h;
  ASSERT_TRUE(IO_Copy(job.ImageFormatee, job.ImageTravail));
  job.LargeurFormatee = job.Largeur = 1024;
  job.HauteurFormatee = job.Hauteur = 768;
  job.CadrageFormatee = job.Cadrage = 1024.0f / 768.0f;
  job.EtapeTravail = 2;
  AfficherEtape();
  // Messages raised while showing step 2 are cleared so that each test counts only its own.
  testenv::ui().clearCalls();
}

void ouvrirChoixTables(frmAjouterEscutelle* c) {
  // Calibration comes first; clicking the chooser's header toolbutton then expands the table
  // chooser, which is when the extrapolation button's visibility is decided.
  c->cmdEtalonner->DoClick();
  c->fraChoixTable->findChild<QToolButton*>()->click();
}

QStringList lignes(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

void choisirTable(frmExtrapolFocale* x, int numero) {
  // The table number is looked up in the hidden index combo, whose rows line up with comboTable.
  // Row 0 is the empty entry, so a real table is always at 1 or more.
  const int i = x->comboIndexTable->findText(QString::number(numero));
  ASSERT_GE(i, 1);
  x->comboTable->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, which only follows user interaction in Qt, so the
  // signal is emitted by hand to run the window's table handler.
  emit x->comboTable->activated(i);
}

}  // namespace

class FocalExtrapolationWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    objectives::writeDefault();
    // With the French locale and a comma separator, decimals show as "41,25", and typed "18.5"
    // comes back as "18,5".
    num::setLocale(QLocale(QLocale::French, QLocale::France));
    job.SeparateurDecimal = QStringLiteral(",");
    principal();
    job.IndexFormatSortie = 3;  // 1024 x 768
    // Output format 3 is applied before the tables are written; clearing the calls keeps its
    // messages out of the tests.
    G_FormatSortie();
    ui().clearCalls();
    // Tables 1, 2 and 4 form one configuration; 3 is through another microscope.
    ecrireTables({zoom("BH2", 10, 400), zoom("BH2", 20, 850), zoom("Ortholux", 15, 600), zoom("BH2", 30, 1320)});
  }
  void TearDown() override {
    WindowTest::TearDown();
    num::resetLocale();
  }
};

TEST_F(FocalExtrapolationWindowTest, TheButtonNeedsACameraModelAndAFocalLength) {
  struct Case {
    const char* modele;
    float focale;
    bool montre;
  } const cases[] = {{"", 15, false}, {"E995", 0, false}, {"E995", 15, true}};
  photo(QStringLiteral("E995"), 15);
  frmAjouterEscutelle* c = composeur();
  c->Show();
  c->cmdEtalonner->DoClick();
  EXPECT_TRUE(c->cmdExtrapolFoc->isHidden());  // until the chooser opens
  QToolButton* entete = c->fraChoixTable->findChild<QToolButton*>();
  for (const Case& k : cases) {
    job.Modele = QString::fromLatin1(k.modele);
    job.FocaleAPN = k.focale;
    // The chooser is collapsed and opened again for each case, so the button is re-evaluated with
    // the new model and focal length. Case by case, an empty model or a zero focal keeps it
    // hidden.
    if (c->fraChoixTable->isExpanded()) entete->click();
    entete->click();
    EXPECT_EQ(!c->cmdExtrapolFoc->isHidden(), k.montre) << k.modele << " " << k.focale;
  }
  EXPECT_EQ(c->cmdExtrapolFoc->text(), QStringLiteral("Extrapoler"));
  EXPECT_EQ(c->cmdExtrapolFoc->toolTip(), QStringLiteral("Uniquement si votre focale n'existe pas déjà dans une table !"));
}

TEST_F(FocalExtrapolationWindowTest, FromTheComposerToItsScaleBoxes) {
  photo(QStringLiteral("E995"), 15);
  frmAjouterEscutelle* c = composeur();
  c->Show();
  ouvrirChoixTables(c);
  c->cmdExtrapolFoc->click();
  EXPECT_TRUE(job.ExtrapolDepuisEscutelle);
  EXPECT_FALSE(c->fraChoixTable->isExpanded());
  ASSERT_TRUE(forms::isLoaded<frmExtrapolFocale>());
  frmExtrapolFocale* x = frmExtrapolFocale::instance();
  EXPECT_TRUE(x->isVisible());
  EXPECT_EQ(x->windowTitle(), QStringLiteral(" Extrapolation des focales intermédiaires"));
  EXPECT_EQ(forms::owner(x), c);
  EXPECT_EQ(x->txtModele->text(), QStringLiteral("E995"));
  EXPECT_EQ(x->txtLargeur->text(), QStringLiteral("2048 pix"));
  EXPECT_EQ(x->txtFocale->text(), QStringLiteral("15 mm"));
  EXPECT_EQ(x->lblRefFoc->text(), QStringLiteral("Cliché = 15 mm"));
  // The window is opened on top of the composer, and opening it raises no message.
  EXPECT_EQ(x->comboTable->count(), 5);  // the empty entry and the four tables of the camera
  EXPECT_TRUE(ui().calls().empty());

  // Sending before any computation.
  x->cmdEnvoyerAuEscutelle->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Effectuez d'abord le calcul ...")});
  ui().clearCalls();

  // The group of table 2: three focal lengths, sorted, computed and plotted.
  job.Microscope.clear();
  choisirTable(x, 2);
  // Table 2 brings in its whole configuration, tables 1, 2 and 4; Ortholux table 3 stays out.
  // Focal lengths come sorted as 10, 20, 30.
  EXPECT_EQ(lignes(x->lstSelTable[0]), (QStringList{"1", "2", "4"}));
  EXPECT_EQ(lignes(x->lstSelTable[1]), (QStringList{"10", "20", "30"}));
  EXPECT_EQ(job.Microscope, QStringLiteral("BH2"));
  EXPECT_EQ(job.Modele, QStringLiteral("E995"));
  EXPECT_EQ(x->lstSelTable[2]->count(), 3);
  EXPECT_FALSE(x->txtValeur[0]->text().isEmpty());

  // Flattening keeps the two focal lengths around 15 mm: the worked example.
  x->cmdAplatir->click();
  EXPECT_EQ(lignes(x->lstSelTable[0]), (QStringList{"1", "2"}));
  EXPECT_EQ(lignes(x->lstSelTable[1]), (QStringList{"10", "20"}));
  EXPECT_EQ(lignes(x->lstSelTable[2]), (QStringList{"-3,1", "2,9"}));
  // 41,25 matches the mean of 400/10 = 40 and 850/20 = 42,5, the two tables that bracket the 15 mm
  // photo.
  EXPECT_EQ(x->txtValeur[0]->text(), QStringLiteral("41,25"));
  EXPECT_EQ(x->lblxPixMic->text(), QStringLiteral("F:15mm    100 \u00b5m = 617 pixels"));
  EXPECT_EQ(x->PixelsPour100Microns, 617);
  // The plotted points are the two deviations, -3,1 and 2,9, rounded to whole numbers.
  EXPECT_EQ(x->Graph1->values(), (QList<double>{-3, 3}));
  // The scale of the group's first plot stays (largest deviation 5,4 of three tables).
  EXPECT_EQ(x->Graph1->low(), -10);
  EXPECT_EQ(x->Graph1->high(), 10);
  EXPECT_TRUE(ui().calls().empty());

  // Rows follow each other.
  x->lstSelTable[1]->setCurrentRow(0);
  EXPECT_EQ(x->lstSelTable[0]->currentRow(), 0);
  EXPECT_EQ(x->lstSelTable[2]->currentRow(), 0);

  // The test calculator.
  x->txtValeur[1]->setText(QStringLiteral("18.5"));
  x->cmdCalculerUmPourMillePix->click();
  EXPECT_EQ(x->txtValeur[1]->text(), QStringLiteral("18,5"));
  // The two results are reciprocal: 131 µm per 1000 pixels and 763,36 pixels per 1000 µm give 131
  // × 763,36 ≈ 100000.
  EXPECT_EQ(x->txtValeur[2]->text(), QStringLiteral("131"));
  EXPECT_EQ(x->txtValeur[3]->text(), QStringLiteral("763,36"));

  // Sending: the composer's scale boxes, the mark, the reminder.
  x->cmdEnvoyerAuEscutelle->click();
  EXPECT_FALSE(forms::isLoaded<frmExtrapolFocale>());
  EXPECT_FALSE(job.ExtrapolDepuisEscutelle);
  EXPECT_TRUE(job.ExtrapolationFoc);
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("N'oubliez pas de sélectionner un objectif ...")});
  // Sending copies PixelsPour100Microns (617) and 100 µm into the composer, leaves the objective
  // empty and colours all three boxes light red so the user fills in the objective.
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("617"));
  EXPECT_EQ(c->txtMic->text(), QStringLiteral("100"));
  EXPECT_TRUE(c->ComboObjectif->currentText().isEmpty());
  for (QWidget* w : {static_cast<QWidget*>(c->txtPix), static_cast<QWidget*>(c->txtMic),
                     static_cast<QWidget*>(c->ComboObjectif)})
    EXPECT_EQ(frmAjouterEscutelle::BackColorOf(w), kRougeClair) << w->objectName().toStdString();

  // The user picks the objective; the drawn scale and the metadata carry the mark.
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("50"));
  c->txtCommentaire->setText(QStringLiteral("Navicula"));
  // Drawing needs an objective, a length and a comment; only then does cmdSuite appear.
  c->cmdDessiner->DoClick();
  ASSERT_FALSE(c->cmdSuite->isHidden());
  bool marque = false;
  for (const TexteEscutelle& t : PlanifierEscutelle(c->lireChamps(), c->st, job).textes)
    marque = marque || t.texte.contains(QStringLiteral("[*]   obj. x40"));
  EXPECT_TRUE(marque);
  c->cmdSuite->DoClick();
  // The mark is saved into the image comment as its own CRLF-delimited key line.
  EXPECT_TRUE(job.CommentaireImage.contains(QStringLiteral("\r\nExtrapolationFoc=1\r\n")));
}

TEST_F(FocalExtrapolationWindowTest, RefusalsAndTheWindowsWays) {
  photo(QStringLiteral("E995"), 15);
  frmAjouterEscutelle* c = composeur();
  c->Show();
  ouvrirChoixTables(c);
  c->cmdExtrapolFoc->click();
  frmExtrapolFocale* x = frmExtrapolFocale::instance();

  // The empty entry: nothing listed, the two-row message.
  x->comboTable->setCurrentIndex(0);
  emit x->comboTable->activated(0);
  EXPECT_EQ(ui().messageTexts(),
            QStringList{QStringLiteral("Il faut au moins 2 éléments pour calculer un coefficient !")});
  EXPECT_EQ(x->lstSelTable[0]->count(), 0);

  // "Effacer élément" without a chosen row removes nothing; with one, that row of each list.
  choisirTable(x, 1);
  x->lstSelTable[0]->setCurrentRow(-1);
  // With no current row, cmdCommand[0] removes nothing and leaves the coefficient box empty.
  x->cmdCommand[0]->click();
  EXPECT_EQ(x->lstSelTable[1]->count(), 3);
  EXPECT_TRUE(x->txtValeur[0]->text().isEmpty());
  const int16_t pixels = x->PixelsPour100Microns;
  // 633 comes from all three BH2 tables of table 1's group.
  EXPECT_EQ(pixels, 633);
  x->lstSelTable[1]->setCurrentRow(2);
  x->cmdCommand[0]->click();
  EXPECT_EQ(lignes(x->lstSelTable[1]), (QStringList{"10", "20"}));
  EXPECT_EQ(x->lstSelTable[2]->count(), 2);
  EXPECT_EQ(x->PixelsPour100Microns, pixels);  // the result stays until the next computation
  // cmdCommand[2] recomputes from the two rows left, giving the same 41,25 as the flattening did.
  // cmdCommand[1] then empties the lists and the graph.
  x->cmdCommand[2]->click();
  EXPECT_EQ(x->txtValeur[0]->text(), QStringLiteral("41,25"));
  x->cmdCommand[1]->click();
  EXPECT_EQ(x->lstSelTable[0]->count(), 0);
  EXPECT_TRUE(x->Graph1->values().isEmpty());

  // A photo at 30 mm: no focal length above it, the flattening refuses.
  choisirTable(x, 1);
  // A 35 mm photo lies above the largest listed focal length (30), so no upper value can be found.
  // Flattening refuses and keeps all three rows.
  job.FocaleAPN = 35;
  ui().clearCalls();
  x->cmdAplatir->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Impossible de trouver les valeurs sup. et/ou inf. !")});
  EXPECT_EQ(x->lstSelTable[0]->count(), 3);

  // The help panel.
  EXPECT_TRUE(x->picAide->isHidden());
  // The help panel opens at the window's top-left corner (8, 8) and closes again with its own
  // button.
  x->cmdAide->click();
  EXPECT_FALSE(x->picAide->isHidden());
  EXPECT_EQ(x->picAide->pos(), QPoint(8, 8));
  EXPECT_TRUE(x->txtAide->toPlainText().startsWith(
      QStringLiteral("Quelques recommandation importantes pour l'extrapolation de focale:\n\nEn aucun cas")));
  x->cmdFermerAide->click();
  EXPECT_TRUE(x->picAide->isHidden());

  // "Annuler" drops the mark; closing the composer closes the window.
  job.ExtrapolationFoc = true;
  // Cancelling clears ExtrapolationFoc and unloads the window. Reopening from the composer and
  // then quitting the composer unloads it too and clears ExtrapolDepuisEscutelle.
  x->cmdAnnuler->click();
  EXPECT_FALSE(job.ExtrapolationFoc);
  EXPECT_FALSE(forms::isLoaded<frmExtrapolFocale>());
  c->cmdExtrapolFoc->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmExtrapolFocale>());
  c->cmdQuitter->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmExtrapolFocale>());
  EXPECT_FALSE(job.ExtrapolDepuisEscutelle);
}

TEST_F(FocalExtrapolationWindowTest, WarningsOfTheGroup) {
  // Two tables with the same focal text, and a third that deviates by more than 15 %.
  ecrireTables({zoom("Zeiss", 10, 400), zoom("Zeiss", 10, 410), zoom("Zeiss", 20, 1200)});
  photo(QStringLiteral("E995"), 15);
  frmAjouterEscutelle* c = composeur();
  c->Show();
  ouvrirChoixTables(c);
  c->cmdExtrapolFoc->click();
  frmExtrapolFocale* x = frmExtrapolFocale::instance();
  choisirTable(x, 5);
  EXPECT_EQ(ui().messageTexts(),
            (QStringList{QStringLiteral("Doublons supprimés !"),
                         QStringLiteral("Une table affiche plus de 15% de déviation !\r\nIl y a peut-être une erreur "
                                        "dans vos tables ... ?")}));
  EXPECT_EQ(lignes(x->lstSelTable[0]), (QStringList{"5", "7"}));
  // The range stays, and so does the silence, until another table is chosen.
  ui().clearCalls();
  // Recomputing the same group repeats neither warning; choosing table 7 of the same group shows
  // both again.
  x->cmdCommand[2]->click();
  EXPECT_TRUE(ui().calls().empty());
  choisirTable(x, 7);
  EXPECT_EQ(ui().messageTexts().size(), 2);
}

TEST_F(FocalExtrapolationWindowTest, PicturesForPeopleToLookAt) {
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  // Screenshots are taken only when OSTRAVEL_SHOTS names a folder; otherwise the test is skipped.
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  ecrireTables({zoom("Leitz", 7.85f, 310), zoom("Leitz", 12.5f, 520), zoom("Leitz", 18.2f, 690),
                zoom("Leitz", 24, 1010), zoom("Leitz", 32, 1290)});
  photo(QStringLiteral("E995"), 15);
  frmAjouterEscutelle* c = composeur();
  c->Show();
  ouvrirChoixTables(c);
  c->cmdExtrapolFoc->click();
  frmExtrapolFocale* x = frmExtrapolFocale::instance();
  choisirTable(x, 5);
  x->txtValeur[1]->setText(QStringLiteral("18,5"));
  x->cmdCalculerUmPourMillePix->click();
  // Pending events are processed so the window and its graph are painted before grab().
  QCoreApplication::processEvents();
  EXPECT_TRUE(x->grab().save(QDir(dossier).filePath(QStringLiteral("focal-extrapolation.png"))));
}
