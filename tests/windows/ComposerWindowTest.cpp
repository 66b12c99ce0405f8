// The escutelle composer, its keyword window and its colour picker, driven through
// their controls, and the whole road from an opened photo to a saved composed image.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/Settings.h"
#include "core/windows/frmConfig.h"
#include "escutelle/Appearance.h"
#include "escutelle/ComposerState.h"
#include "escutelle/InputChecks.h"
#include "escutelle/Keywords.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "escutelle/windows/frmMotClef.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/support/ConsoleOutput.h"
#include "tests/windows/WindowTestSupport.h"

using namespace escutelle;

namespace {

// The main photo window's single instance; calling it early makes sure the window exists before
// the job fields it reads are set.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }
// The composer's single instance. After the composer is unloaded, a call here gives the fresh
// window that the next step of a test drives.
frmAjouterEscutelle* composeur() { return frmAjouterEscutelle::instance(); }

// A photo of `lo` x `ho` as loaded, brought to `formatee` as the resize leaves it (the
// working image is the formatted photo, step 2).
void formater(int lo, int ho, const QImage& formatee) {
  // Makes sure the main window exists before the job is filled in.
  principal();
  // Origin size, initial width and frame ratio all come from the loaded size. A 3000 x 2250 photo,
  // for example, gives a ratio of 1.333 and is not a portrait.
  job.LargeurOrigine = lo;
  job.HauteurOrigine = ho;
  job.LargeurInitiale = lo;
  job.CadrageOrigine = static_cast<float>(lo) / static_cast<float>(ho);
  // Portrait only when strictly taller than wide, so a square photo counts as landscape.
  job.ImagePortrait = ho > lo;
  ImageHandle h = nullptr;
  // ASSERT in a void helper only leaves the helper. The calling test goes on, with the failure
  // recorded.
  ASSERT_TRUE(Convert_PictureToImage(formatee, h));
  job.ImageFormatee = h;
  // The working image is filled from the formatted one through IO_Copy, so both handles are set
  // before the step is shown.
  ASSERT_TRUE(IO_Copy(job.ImageFormatee, job.ImageTravail));
  // Formatted size and current size start equal, as they do after a resize. The ratio is taken
  // from the formatted picture, not from the origin.
  job.LargeurFormatee = job.Largeur = formatee.width();
  job.HauteurFormatee = job.Hauteur = formatee.height();
  job.CadrageFormatee = job.Cadrage = static_cast<float>(formatee.width()) / static_cast<float>(formatee.height());
  // Step 2 is what the composer expects. AfficherEtape then shows that step in the main window.
  job.EtapeTravail = 2;
  AfficherEtape();
  testenv::ui().clearCalls();  // the step's tip
}

// A plain picture of one colour. Tests use it as a formatted photo whose pixels are all known, so
// a colour picked anywhere is predictable.
QImage uni(int w, int h, QRgb c) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(c);
  return im;
}

// What the user sees in a picture: how many pixels differ from its back colour.
int pixelsDessines(const QImage& im, QRgb fond) {
  // Counts pixels whose red, green and blue differ from the back colour.
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if ((im.pixel(x, y) & 0xFFFFFF) != (fond & 0xFFFFFF)) ++n;
  return n;
}

// The size inside the picture box's contents margins, so a border around the box does not count
// towards the picture's size.
QSize dedans(const PictureBox* p) { return p->contentsRect().size(); }

void ecrireTables(const std::vector<TableMesure>& tables) {
  // The file is opened once, takes every table in order, then is closed.
  TableMesureFile f;
  f.open();
  for (const TableMesure& t : tables) {
    // append writes the global current table, so each table is copied into it before its own
    // append.
    TableCourante = t;
    f.append();
  }
  f.close();
  // Leaves the current table empty afterwards, as SetUp does, so no table from the file stays
  // selected in the composer.
  TableCourante = TableMesure{};
}

// The step toolbar's resize with the method dialog: Lanczos (preselected), then keep it.
void redimensionner(frmFichierPhoto* f) {
  // The resize opens the method dialog. The ASSERT stops the helper if it did not open, before any
  // click on a missing window.
  f->Toolbar1_ButtonClick(QStringLiteral("RedimAuto"));
  ASSERT_TRUE(forms::isLoaded<frmChooseRessampl>());
  // Apply first, then keep: keeping before applying would have no resized image to keep.
  frmChooseRessampl::instance()->cmdAppliquer->DoClick();
  frmChooseRessampl::instance()->cmdConsever->DoClick();
}

// The header button of a collapsible frame, as the user clicks it.
void cliquerCadre(MaxBox* m) { m->findChild<QToolButton*>()->click(); }

// Lets the window's pending events run, at least once and for `ms` milliseconds.
void attendre(int ms) {
  // With ms set to 0 the loop still runs processEvents once, because the test comes after the
  // body.
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents();
  } while (t.elapsed() < ms);
}

}  // namespace

// Fixture for the composer tests. Each test starts with a fixed clock, the default objectives
// written, no current measure table, and output format 3 applied to the job.
class ComposerWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fixed clock makes the composer's "date du jour" fields read 15/03/2024, and the saved
    // image carry that date.
    clockseam::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33)));
    // Default objectives on disk fill the objective lists the composer offers.
    objectives::writeDefault();
    TableCourante = TableMesure{};
    principal();
    job.IndexFormatSortie = 3;  // 1024 x 768
    // Applies the chosen output format to the job before any photo is formatted.
    G_FormatSortie();
    // Drops the dialog calls recorded while the fixture was set up, so each test sees only its
    // own.
    ui().clearCalls();
  }
  void TearDown() override {
    // The base teardown runs first. Only then is the fixed clock cleared, by setting an empty date
    // and time.
    WindowTest::TearDown();
    clockseam::setFixed(QDateTime());
  }
};

// A 3000 x 2250 photo formatted to 1024 x 768 opens the composer from the step toolbar while the
// options window is open. The test checks the default captions, the yellow required boxes and the
// hidden scale, then that "Sortir" restores the main window.
TEST_F(ComposerWindowTest, OpensOnTheFormattedPhotoWithItsDefaults) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmConfig::instance()->Show();
  // Collects Qt warnings from here on, so anything printed while the composer opens can be
  // checked.
  testenv::QtWarnings warnings;
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  EXPECT_FALSE(forms::isLoaded<frmConfig>());  // the step's button closes the options
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  // Nothing on the console (no painter on a picture box not laid out yet).
  EXPECT_EQ(warnings.withoutOffscreenNotes().join(u'\n').toStdString(), std::string());
  frmAjouterEscutelle* c = composeur();
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(c->windowTitle(), QStringLiteral(" Ajouter le escutelle,  l'échelle et les métadonnées"));
  // The composer is owned by the main window, whose Outils menu stays disabled while it is open.
  EXPECT_EQ(forms::owner(c), principal());
  EXPECT_FALSE(principal()->mnuOutils->menuAction()->isEnabled());

  // Captions and texts as the opening leaves them.
  EXPECT_EQ(c->ComboEclairage->currentText(), QStringLiteral("Fond clair"));
  EXPECT_EQ(c->comboColoration->currentText(), QStringLiteral("Aucune"));
  EXPECT_EQ(c->comboMontage->currentText(), QStringLiteral("Eau"));
  EXPECT_EQ(c->comboProvenance->currentText(), QString());
  EXPECT_EQ(c->comboMontage->itemText(1), QStringLiteral("+++ Choisir ou ajouter"));
  EXPECT_EQ(c->txtNomAuteur->text(), job.NomAuteurDefaut);
  EXPECT_EQ(c->txtLongueur->text(), QStringLiteral("100"));
  EXPECT_EQ(c->lblDatePhoto->text(), QStringLiteral("(date du jour)"));
  EXPECT_EQ(c->comboJour->currentText() + "/" + c->comboMois->currentText() + "/" + c->comboAnnee->currentText(),
            QStringLiteral("15/03/2024"));
  // The automatic table choice starts active, with a reminder to check the objective, microscope
  // and connection.
  EXPECT_EQ(c->txtChoixTableAuto->toPlainText(), QStringLiteral("Etat = activé !\nVérifiez : obj/micro/connection"));
  const QStringList traitements{"Niveaux", "Poussières", "Bruit", "Déconvolution"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c->chkTraitNum[i]->text(), traitements[i]);
  // The width shown is the origin width of 3000, not the formatted 1024.
  EXPECT_EQ(c->txtLargeur->text(), QStringLiteral("3000 pix"));
  EXPECT_EQ(c->txtModele->text(), QStringLiteral("N/A"));
  EXPECT_EQ(c->txtFocale->text(), QStringLiteral("0 mm ou N/A"));
  EXPECT_EQ(c->txtPoliceTitre->text(), QStringLiteral("10-Comic Sans MS"));
  EXPECT_EQ(c->ComboObjectif->itemText(c->ComboObjectif->count() - 1), QStringLiteral("*Nouv.val*"));
  EXPECT_EQ(c->ComboObjectifMan->itemText(c->ComboObjectifMan->count() - 1), QStringLiteral("*Nouv.val*"));
  // "*Nouv.val*" closes the two objective combos but is not offered in the table objective list.
  EXPECT_EQ(c->comboListeObjectif->findText(QStringLiteral("*Nouv.val*")), -1);
  EXPECT_EQ(c->ComboObjectif->currentText(), QString());
  EXPECT_EQ(c->comboListeObjectif->currentIndex(), -1);
  // Every box the scale needs starts light yellow: pixels, micrometres, objective and lighting.
  for (QWidget* w : {static_cast<QWidget*>(c->txtPix), static_cast<QWidget*>(c->txtMic),
                     static_cast<QWidget*>(c->ComboObjectif), static_cast<QWidget*>(c->ComboEclairage)})
    EXPECT_EQ(frmAjouterEscutelle::BackColorOf(w), kJauneClair) << w->objectName().toStdString();

  // Scale off, appearance frames closed, only the commands of a first drawing.
  EXPECT_TRUE(c->fraEchelle->isHidden());
  EXPECT_TRUE(c->fraChoixTable->isHidden());
  EXPECT_FALSE(c->fraMicroPhoto->isHidden());
  EXPECT_FALSE(c->cmdEtalonner->isHidden());
  EXPECT_TRUE(c->cmdRecupMetaEchelle->isHidden());
  EXPECT_TRUE(c->cmdSuite->isHidden());
  for (MaxBox* m : {c->fraPolices, c->fraChoixChamp, c->fraListe}) EXPECT_FALSE(m->isExpanded());
  EXPECT_EQ(c->fraEchelle->title(),
            QStringLiteral("Etalonnage, en réf. à votre photo d'origine (avant redimensionnement)"));
  EXPECT_TRUE(c->cmdExtrapolFoc->isHidden());

  // "Ajouter une échelle ?" switches the scale on.
  c->cmdEtalonner->DoClick();
  // Switching the scale on shows the scale frame and the table frame, and hides the
  // microscope/photo frame and the button itself.
  EXPECT_FALSE(c->fraEchelle->isHidden());
  EXPECT_FALSE(c->fraChoixTable->isHidden());
  EXPECT_TRUE(c->fraMicroPhoto->isHidden());
  EXPECT_TRUE(c->cmdEtalonner->isHidden());

  // The window fits its content; "Sortir" gives the main window its menus back.
  EXPECT_GE(c->width(), c->picEscutelle->width() + 25);
  c->cmdQuitter->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  EXPECT_TRUE(principal()->mnuOutils->menuAction()->isEnabled());
  // Opening the composer leaves an undo copy of the image before any retouch. Quitting keeps that
  // copy.
  EXPECT_NE(job.ImageAvantRetouche, nullptr);  // the undo copy
}

// For each case: the escutelle's placement (EscutelleHB "1" or "0") and the formatted size set the
// background, the escutelle's height, which options are offered, and the info line.
TEST_F(ComposerWindowTest, BackgroundAndVariantSizeThePictures) {
  struct Case {
    const char* hb;
    int lf, hf;
    int largeurFond, hauteurFond, hauteurEscutelle;
    bool ombrage, transparence, choixChamps;
    const char* infos;
  };
  // Each case gives: placement, formatted width and height, expected background width and height,
  // escutelle height, shadow shown, transparency enabled, field choice shown, info text. With "1"
  // a 1024 x 768 image gets a 1024 x 828 background; with "0" the background stays at 768.
  for (const Case& k : {Case{"1", 1024, 768, 1024, 828, 60, false, false, true,
                             "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
                        Case{"1", 1024, 683, 1024, 828, 103, true, false, true,
                             "Infos: Escutelle RN (3 lignes) sera placé sous l'image"},
                        Case{"0", 1024, 683, 1024, 768, 64, true, true, false,
                             "Infos: Escutelle RN (2 lignes) sera placé sur le fond"},
                        Case{"0", 1024, 768, 1024, 768, 40, false, true, false,
                             "Infos: Le escutelle (2 lignes) sera collé sur l'image"},
                        Case{"1", 600, 450, 640, 540, 60, false, false, true,
                             "Infos: Le escutelle (3 lignes) sera placé sous l'image"}}) {
    // Placement is read from the job when the composer opens, so it is set before formater and
    // composeur.
    job.EscutelleHB = QString::fromLatin1(k.hb);
    formater(3000, 2250, uni(k.lf, k.hf, qRgb(100, 100, 100)));
    frmAjouterEscutelle* c = composeur();
    const std::string cas = std::to_string(k.lf) + "x" + std::to_string(k.hf) + " HB " + k.hb;
    // The composer's state holds the sizes used for the background and the escutelle picture.
    EXPECT_EQ(c->st.LargeurFond, k.largeurFond) << cas;
    EXPECT_EQ(c->st.HauteurFond, k.hauteurFond) << cas;
    EXPECT_EQ(c->st.HauteurEscutelle, k.hauteurEscutelle) << cas;
    EXPECT_EQ(dedans(c->picEscutelle), QSize(k.largeurFond, k.hauteurEscutelle)) << cas;
    EXPECT_EQ(c->picFond->size(), QSize(k.largeurFond, k.hauteurFond)) << cas;
    // The background picture is sized but stays hidden while composing.
    EXPECT_TRUE(c->picFond->isHidden()) << cas;
    EXPECT_EQ(!c->chkOmbrage->isHidden(), k.ombrage) << cas;
    EXPECT_EQ(c->optTransparence[0]->isEnabled(), k.transparence) << cas;
    EXPECT_EQ(!c->fraChoixChamp->isHidden(), k.choixChamps) << cas;
    EXPECT_EQ(c->lblInfosEscutelle->text(), QString::fromUtf8(k.infos)) << cas;

    // A drawing fills exactly the escutelle's picture, and the border comes back.
    c->txtCommentaire->setText(QStringLiteral("Navicula"));
    c->cmdDessiner->DoClick();
    // After a drawing, the escutelle's image matches the background width and the escutelle height
    // exactly.
    EXPECT_EQ(c->picEscutelle->image().size(), QSize(k.largeurFond, k.hauteurEscutelle)) << cas;
    EXPECT_EQ(c->picEscutelle->BorderStyle(), 1) << cas;
    EXPECT_FALSE(c->cmdSuite->isHidden()) << cas;
    // Unloading the composer and freeing both images lets the next case open a new composer on a
    // new formatted photo.
    forms::unload<frmAjouterEscutelle>();
    IO_DestroyImage(job.ImageTravail);
    IO_DestroyImage(job.ImageFormatee);
  }
}

// At the default screen size the window is exactly its content container, with no scroll bar. On a
// 1000 x 740 screen the bar appears at the container's right edge.
TEST_F(ComposerWindowTest, MediumScreensScrollTheContentOthersFitTheWindow) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  EXPECT_TRUE(c->VScroll1->isHidden());
  EXPECT_EQ(c->size(), c->picConteneur->size());
  EXPECT_EQ(c->picConteneur->pos(), QPoint(0, 0));
  EXPECT_EQ(c->picConteneur->width(), c->picEscutelle->width() + 25);
  forms::unload<frmAjouterEscutelle>();

  // Only the first two fields, width and height, matter here. The override holds for the composer
  // opened next.
  screen::setOverride(ScreenInfo{1000, 740, 24, 60, false, 0, 96, 96});
  c = composeur();
  c->Show();
  EXPECT_FALSE(c->VScroll1->isHidden());
  EXPECT_TRUE(c->VScroll1->isEnabled());
  EXPECT_EQ(c->VScroll1->x(), c->picConteneur->width());
  EXPECT_EQ(c->VScroll1->minimum(), 0);
  // The bar's range runs from 0 to a tenth of the sheet height in pixels, rounded half to even.
  EXPECT_EQ(c->VScroll1->maximum(), static_cast<int>(num::roundHalfEven(job.HauteurFeuillePix / 10.0)));
  EXPECT_GE(c->frameGeometry().width(), 800);
  // A value of 10 moves the content up by 50 pixels, so each step of the bar is five pixels here.
  c->VScroll1->setValue(10);
  EXPECT_EQ(c->picConteneur->y(), -50);
}

TEST_F(ComposerWindowTest, AScreenTooShortForEveryFrameMakesTheComposerScroll) {
  // Wide enough to be a large screen, too short for the composer with every frame open.
  screen::setOverride(ScreenInfo{1024, 640, 24, 60, false, 0, 96, 96});
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  c->cmdEtalonner->DoClick();
  for (MaxBox* m : {c->fraChoixTable, c->fraPolices, c->fraChoixChamp, c->fraListe}) cliquerCadre(m);
  // Opening frames changes layouts through posted events. The pause lets the window take its final
  // size before it is measured.
  attendre(50);
  EXPECT_LE(c->frameGeometry().height(), 640);
  EXPECT_LE(c->frameGeometry().width(), 1024);
  ASSERT_FALSE(c->VScroll1->isHidden());
  EXPECT_EQ(c->VScroll1->x(), c->picConteneur->width());
  // The scroll bar lies wholly inside the window's width.
  EXPECT_LE(c->VScroll1->geometry().right(), c->width() - 1);
  // Each end of the content can be brought into the window.
  auto dansLaFenetre = [c](QWidget* w) { return c->rect().contains(QRect(w->mapTo(c, QPoint(0, 0)), w->size())); };
  // At the top the title box is reachable; at the bottom the last commands are reachable.
  c->VScroll1->setValue(c->VScroll1->minimum());
  EXPECT_TRUE(dansLaFenetre(c->txtCommentaire));
  c->VScroll1->setValue(c->VScroll1->maximum());
  EXPECT_TRUE(dansLaFenetre(c->cmdQuitter));
  EXPECT_TRUE(dansLaFenetre(c->cmdViderChamps));

  // Every frame closed again: the whole window fits, nothing scrolls.
  for (MaxBox* m : {c->fraChoixTable, c->fraPolices, c->fraChoixChamp, c->fraListe}) cliquerCadre(m);
  attendre(50);
  EXPECT_TRUE(c->VScroll1->isHidden());
  EXPECT_EQ(c->picConteneur->pos(), QPoint(0, 0));
  EXPECT_EQ(c->size(), c->picConteneur->size());
}

// A 1200 x 900 formatted image exceeds the 1024 x 768 output format. The composer refuses to open,
// shows one message asking for a resize, makes no undo copy and leaves the menus enabled.
TEST_F(ComposerWindowTest, APhotoLargerThanTheFormatIsRefused) {
  formater(3000, 2250, uni(1200, 900, qRgb(100, 100, 100)));
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].contains(QStringLiteral("redimensionnez")));
  EXPECT_EQ(job.ImageAvantRetouche, nullptr);
  EXPECT_TRUE(principal()->mnuOutils->menuAction()->isEnabled());
}

// Drawing validates the title and the scale bar. Construire only appears after a valid drawing,
// and a direct click on it while hidden builds nothing.
TEST_F(ComposerWindowTest, DrawingChecksItsInputsAndOffersTheBuildOnlyWhenValid) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  // The appearance frame is opened so the test can see that a refused drawing closes it.
  cliquerCadre(c->fraPolices);
  EXPECT_TRUE(c->fraPolices->isExpanded());

  // An empty title is refused: no build offered.
  c->cmdDessiner->DoClick();
  // The only message is the one MessageTitre gives.
  EXPECT_EQ(ui().messageTexts(), QStringList{MessageTitre()});
  EXPECT_TRUE(c->cmdSuite->isHidden());
  EXPECT_FALSE(c->fraPolices->isExpanded());
  EXPECT_EQ(c->cmdDessiner->text(), QStringLiteral("(re)Dessiner le escutelle"));

  // A title with quotes and "=": cleaned in its box, drawn on the right.
  ui().clearCalls();
  // Quotes are dropped, "=" becomes a space and the ends are trimmed. So `  "Navicula" = radiosa `
  // becomes "Navicula", three spaces, "radiosa".
  c->txtCommentaire->setText(QStringLiteral("  \"Navicula\" = radiosa "));
  c->cmdDessiner->DoClick();
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  EXPECT_EQ(c->txtCommentaire->text(), QStringLiteral("Navicula   radiosa"));
  EXPECT_FALSE(c->cmdSuite->isHidden());
  const QImage dessin = c->picEscutelle->image();
  // The right half of the top 60 rows holds more than 50 non-white pixels, so the title was drawn
  // there.
  EXPECT_GT(pixelsDessines(dessin.copy(512, 0, 512, 60), qRgb(255, 255, 255)), 50);

  // A bar that does not fit: its message, no bar, and "Construire" builds nothing.
  ui().clearCalls();
  // 250 pixels for 10 micrometres on the 3000-wide origin is 25 per micrometre. Scaled to 1024
  // wide that is about 8.533. A 60 micrometre bar would need 512 pixels and is refused.
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("60"));
  c->cmdDessiner->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Echelle trop longue (saisir une valeur plus petite)")});
  EXPECT_TRUE(c->cmdSuite->isHidden());
  // Construire is hidden, but DoClick is called on it anyway. The job stays at step 2, with the
  // same working image, no final image and no image comment.
  ImageHandle avant = job.ImageTravail;
  c->cmdSuite->DoClick();
  EXPECT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  EXPECT_EQ(job.EtapeTravail, 2);
  EXPECT_EQ(job.ImageTravail, avant);
  EXPECT_FALSE(job.ImageFinale);
  EXPECT_TRUE(job.CommentaireImage.isEmpty());

  // 50 micrometres fit: the bar is drawn in the left block.
  ui().clearCalls();
  c->txtLongueur->setText(QStringLiteral("50"));
  c->cmdDessiner->DoClick();
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  EXPECT_FALSE(c->cmdSuite->isHidden());
  // 50 micrometres × 25 × 1024 / 3000 = 426.667 pixels.
  EXPECT_FLOAT_EQ(c->st.LongueurEchellePix, 426.667f);
  const QImage barre = c->picEscutelle->image();
  EXPECT_EQ(barre.pixel(12 + 200, 26) & 0xFFFFFF, 0u);  // the bar's row, black
}

// Two tables are written: one for camera model E995 at width 3000 with focal length 7.1, and one
// for a camera at width 3008. The job's model and focal length match the first, so the automatic
// choice applies.
TEST_F(ComposerWindowTest, ATableGivesGreenLockedScaleBoxes) {
  ecrireTables({{"E995", 3000, "BH2", "Trinoc", 10, 500, 100, 7.1f},
                {"D70", 3008, "Ortholux", "Phototube", 20, 800, 100, 0}});
  job.Modele = QStringLiteral("E995");
  job.FocaleAPN = 7.1f;
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  c->txtCommentaire->setText(QStringLiteral("Navicula"));
  c->cmdEtalonner->DoClick();
  c->txtLongueur->setText(QStringLiteral("50"));
  cliquerCadre(c->fraChoixTable);
  ASSERT_TRUE(c->fraChoixTable->isExpanded());
  EXPECT_EQ(c->comboTables->count(), 2);
  // With a matching table the "show every table" box stays off and the list holds 2 entries.
  EXPECT_EQ(c->chkAfficherTouteTable->value(), 0);
  EXPECT_TRUE(c->txtChoixTableAuto->toPlainText().startsWith(QStringLiteral("Etat = activé !")));

  // No objective yet: refused, nothing filled.
  c->comboTables->setCurrentIndex(1);
  EXPECT_EQ(c->txtObjRef->text(), QStringLiteral("(Table : obj. de réf = x10)"));
  // A table alone is not enough: without an objective nothing is filled in.
  c->cmdAppliquerTable->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Vous devez choisir une table et un objectif !")});
  EXPECT_TRUE(c->txtPix->text().isEmpty());

  ui().clearCalls();
  c->comboListeObjectif->setCurrentIndex(c->comboListeObjectif->findText(QStringLiteral("40")));
  c->cmdAppliquerTable->DoClick();
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  // The table gives 500 pixels for 100 micrometres at x10. At x40 that becomes 500 × 40 / 10 =
  // 2000 pixels for the same 100 micrometres.
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("2000"));
  EXPECT_EQ(c->txtMic->text(), QStringLiteral("100"));
  EXPECT_EQ(c->ComboObjectif->currentText(), QStringLiteral("40"));
  // Values from a table turn the three boxes light green and lock them.
  for (QWidget* w : {static_cast<QWidget*>(c->txtPix), static_cast<QWidget*>(c->txtMic),
                     static_cast<QWidget*>(c->ComboObjectif)}) {
    EXPECT_EQ(frmAjouterEscutelle::BackColorOf(w), kVertClair) << w->objectName().toStdString();
    EXPECT_TRUE(frmAjouterEscutelle::isLocked(w)) << w->objectName().toStdString();
  }
  EXPECT_EQ(c->txtMicroMan->text(), QStringLiteral("BH2"));
  EXPECT_EQ(c->txtApPhotoMan->text(), QStringLiteral("E995"));
  EXPECT_EQ(frmAjouterEscutelle::BackColorOf(c->txtMicroMan), kVertClair);
  EXPECT_TRUE(c->st.TableAppliquee);
  EXPECT_EQ(job.Microscope, QStringLiteral("BH2"));
  // Applying a table closes its frame and redraws the escutelle.
  EXPECT_FALSE(c->fraChoixTable->isExpanded());
  EXPECT_FALSE(c->cmdSuite->isHidden());  // redrawn with the table's scale
  EXPECT_TRUE(c->cmdModifDefinition->isHidden());

  // A locked box takes no typing.
  QKeyEvent touche(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QCoreApplication::sendEvent(c->txtPix, &touche);
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("2000"));

  // "Effacer valeurs échelle": empty, yellow and free again; the manual fields stay.
  c->cmdDebloquer->DoClick();
  for (QWidget* w : {static_cast<QWidget*>(c->txtPix), static_cast<QWidget*>(c->txtMic),
                     static_cast<QWidget*>(c->ComboObjectif)}) {
    EXPECT_EQ(frmAjouterEscutelle::BackColorOf(w), kJauneClair) << w->objectName().toStdString();
    EXPECT_FALSE(frmAjouterEscutelle::isLocked(w)) << w->objectName().toStdString();
  }
  EXPECT_TRUE(c->txtPix->text().isEmpty());
  EXPECT_TRUE(c->ComboObjectif->currentText().isEmpty());
  EXPECT_EQ(c->txtMicroMan->text(), QStringLiteral("BH2"));
  EXPECT_FALSE(c->st.TableAppliquee);

  // A table of another width, with every table shown: the question, then the correction.
  job.Modele = QStringLiteral("Coolpix");
  job.FocaleAPN = 0;
  cliquerCadre(c->fraChoixTable);
  EXPECT_EQ(c->chkAfficherTouteTable->value(), 1);
  EXPECT_TRUE(c->txtChoixTableAuto->toPlainText().startsWith(QStringLiteral("Aucune correspondance")));
  EXPECT_EQ(c->comboTables->count(), 3);
  c->comboTables->setCurrentIndex(2);
  c->comboListeObjectif->setCurrentIndex(c->comboListeObjectif->findText(QStringLiteral("20")));
  // The queued "Yes" answers the question about the table being made for another width.
  ui().push(QStringLiteral("Yes"));
  c->cmdAppliquerTable->DoClick();
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("800"));
  EXPECT_FALSE(c->cmdModifDefinition->isHidden());
  ui().push(QStringLiteral("Yes"));
  c->cmdModifDefinition->DoClick();
  // The correction scales by the widths: 800 × 3000 / 3008 = 797.87. The box turns light red and
  // the correction button hides.
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("797.87"));
  EXPECT_EQ(frmAjouterEscutelle::BackColorOf(c->txtPix), kRougeClair);
  EXPECT_TRUE(c->cmdModifDefinition->isHidden());
}

// Unchecking the title field warns once, replaces its text with the unused marker and locks the
// box. Other fields do the same without a warning. "tous" restores every text and check.
TEST_F(ComposerWindowTest, FieldBoxesSetTextsAsideAndWarnForTheTitle) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->txtCommentaire->setText(QStringLiteral("Navicula radiosa"));
  // Setting the value to 0 through the check box triggers the same handling as a user's click.
  c->chkChoixChamp[ChampTitre]->setValue(0);
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Attention : Il est déconseillé d'enlever le titre !")});
  EXPECT_EQ(c->txtCommentaire->text(), champInutilise());
  EXPECT_TRUE(frmAjouterEscutelle::isLocked(c->txtCommentaire));

  c->comboColoration->setEditText(QStringLiteral("Lugol"));
  c->chkChoixChamp[ChampColoration]->setValue(0);
  c->chkChoixChamp[ChampDate]->setValue(0);
  c->chkChoixChamp[ChampMicroscope]->setValue(0);
  // Coloration keeps the typed "Lugol" aside and shows the unused marker.
  EXPECT_EQ(c->comboColoration->currentText(), champInutilise());
  EXPECT_TRUE(frmAjouterEscutelle::isLocked(c->comboColoration));
  // Unchecking the date hides its day combo; unchecking the microscope hides its list button.
  EXPECT_TRUE(c->comboJour->isHidden());
  EXPECT_TRUE(c->cmdListeMicro->isHidden());
  // Only the title's warning was shown. The three other fields added no message.
  EXPECT_EQ(ui().messageTexts().size(), 1);

  // "tous" brings every text back.
  c->cmdTousChamps->DoClick();
  EXPECT_EQ(c->txtCommentaire->text(), QStringLiteral("Navicula radiosa"));
  EXPECT_EQ(c->comboColoration->currentText(), QStringLiteral("Lugol"));
  EXPECT_FALSE(frmAjouterEscutelle::isLocked(c->txtCommentaire));
  EXPECT_FALSE(frmAjouterEscutelle::isLocked(c->comboColoration));
  EXPECT_FALSE(c->comboJour->isHidden());
  EXPECT_FALSE(c->cmdListeMicro->isHidden());
  for (CheckBox* b : c->chkChoixChamp) EXPECT_EQ(b->value(), 1);
}

// A chosen font is written to the user settings under FormatImage and shown in the sample box. A
// cancelled dialog writes nothing and leaves the sample as it was.
TEST_F(ComposerWindowTest, FontDialogWritesTheSettingsAndACancelNothing) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  const QString ini = CheminUserConfig();
  const QString avantSousTitre = ini::read(ini, "FormatImage", "FontName2");

  // The queued answer picks Arial 12, not bold, not italic.
  ui().push(QStringLiteral("font:Arial,12,false,false"));
  c->cmdPoliceTitre->DoClick();
  EXPECT_EQ(ini::read(ini, "FormatImage", "FontName1"), QStringLiteral("Arial"));
  EXPECT_EQ(ini::read(ini, "FormatImage", "FontSize1"), QStringLiteral("12"));
  EXPECT_EQ(c->txtPoliceTitre->text(), QStringLiteral("12-Arial"));
  EXPECT_EQ(c->txtPoliceTitre->font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(job.FontNameTitre, QStringLiteral("Arial"));
  EXPECT_EQ(job.FontName1, QStringLiteral("Comic Sans MS"));  // the settings field waits for a reload
  ASSERT_EQ(ui().calls().size(), 1u);
  // Exactly one dialog was shown, under the title's caption.
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("  Police du titre"));

  // A cancelled dialog: no message, nothing written, the sample as it was.
  ui().clearCalls();
  const QString echantillon = c->txtPoliceSousTitre->text();
  // With no answer queued the font dialog is cancelled, but it is still recorded as a "font" call.
  c->cmdPoliceSousTitre->DoClick();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, QStringLiteral("font"));
  EXPECT_EQ(ini::read(ini, "FormatImage", "FontName2"), avantSousTitre);
  EXPECT_EQ(c->txtPoliceSousTitre->text(), echantillon);
}

// The colour buttons set the text, scale and background colours. The picker, opened on a uniform
// 200, 100, 50 image, takes that colour as the escutelle's and the background's.
TEST_F(ComposerWindowTest, ColourButtonsAndThePickerColourTheEscutelle) {
  formater(3000, 2250, uni(1024, 768, qRgb(200, 100, 50)));
  frmAjouterEscutelle* c = composeur();
  c->Show();

  ui().push(QStringLiteral("color:255,0,0"));
  c->cmdCouleurTexte->DoClick();
  // The text colour also colours the scale and the picture's drawing colour.
  EXPECT_EQ(c->shpTexte->FillColor(), ole::rgb(255, 0, 0));
  EXPECT_EQ(c->shpEchelle->FillColor(), ole::rgb(255, 0, 0));
  EXPECT_EQ(c->picEscutelle->ForeColor(), ole::rgb(255, 0, 0));
  ui().push(QStringLiteral("color:0,0,255"));
  c->cmdCouleurEchelle->DoClick();
  // A scale colour set afterwards changes the scale only, not the text.
  EXPECT_EQ(c->shpEchelle->FillColor(), ole::rgb(0, 0, 255));
  EXPECT_EQ(c->shpTexte->FillColor(), ole::rgb(255, 0, 0));
  c->cmdCouleurFond->DoClick();  // cancelled
  EXPECT_EQ(c->shpFond->FillColor(), kBlanc);

  // The picker shows the working image reduced to 480 x 360.
  c->cmdPipette->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmPipette>());
  frmPipette* p = frmPipette::instance();
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->windowTitle(), QStringLiteral(" Pipette"));
  // The 1024 x 768 working image is shown reduced to 480 x 360, the same 4:3 shape.
  EXPECT_EQ(dedans(p->imgImage), QSize(480, 360));
  EXPECT_EQ(p->imgImage->image().size(), QSize(480, 360));
  // The RGB readout and OK stay hidden until a colour is clicked.
  EXPECT_TRUE(p->txtRGB->isHidden());
  EXPECT_TRUE(p->cmdOK->isHidden());

  // Near the edge only the points inside the picture count.
  emit p->imgImage->MouseMove(0, 0, 1, 358);
  // The test expects the readout x=1 and y=358 from this move, near the picture's lower edge.
  EXPECT_EQ(p->txt_x->text(), QStringLiteral("x=1"));
  EXPECT_EQ(p->txt_y->text(), QStringLiteral("y=358"));
  emit p->imgImage->Click();
  // Every pixel of the uniform photo is 200, 100, 50, so the clicked point reads that colour.
  EXPECT_EQ(p->txtRGB->text(), QStringLiteral("RVB = 200 - 100 - 50"));
  EXPECT_FALSE(p->txtRGB->isHidden());
  EXPECT_FALSE(p->cmdOK->isHidden());
  EXPECT_EQ(p->shpColor->FillColor(), ole::rgb(200, 100, 50));

  p->cmdOK->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmPipette>());
  const OleColor pris = ole::rgb(200, 100, 50);
  // OK closes the picker and applies the colour to the escutelle's shape, the background's shape,
  // the picture's back colour and the title sample's back colour.
  EXPECT_EQ(c->shpEscutelle->FillColor(), pris);
  EXPECT_EQ(c->shpFond->FillColor(), pris);
  EXPECT_EQ(c->picEscutelle->BackColor(), pris);
  EXPECT_EQ(frmAjouterEscutelle::BackColorOf(c->txtPoliceTitre), pris);
  EXPECT_EQ(c->picFond->BackColor(), kBlanc);  // until the appearance frame is closed

  c->fraPolices->setExpanded(true);
  c->txtCommentaire->setText(QStringLiteral("Navicula"));
  // Reducing the appearance frame with a title set passes the colour on to the background picture.
  c->cmdReduireFraPolice->DoClick();
  EXPECT_FALSE(c->fraPolices->isExpanded());
  EXPECT_EQ(c->picFond->BackColor(), pris);

  // Default colours.
  c->cmdEscutelleDefaut->DoClick();
  EXPECT_EQ(c->shpEscutelle->FillColor(), kBlanc);
  EXPECT_EQ(c->shpTexte->FillColor(), kNoir);
  EXPECT_EQ(c->picEscutelle->BackColor(), kBlanc);
}

// A 4500 x 3000 photo formats to 1024 x 683, which offers the shadow. The test also covers both
// answers to the texts reset, and putting the mounting list back to its defaults.
TEST_F(ComposerWindowTest, ShadowAndTheResetsOfTextsAndLists) {
  formater(4500, 3000, uni(1024, 683, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  c->txtCommentaire->setText(QStringLiteral("Navicula"));
  // The escutelle is coloured navy first, so the shadow's return to default colours is visible.
  ui().push(QStringLiteral("color:0,0,128"));
  c->cmdCouleurEscutelle->DoClick();

  // The shadow: default colours, the band under the drawing, a redraw.
  ASSERT_FALSE(c->chkOmbrage->isHidden());
  // Turning the shadow on restores white and redraws at once, without cmdDessiner.
  c->chkOmbrage->setValue(1);
  EXPECT_EQ(c->picEscutelle->BackColor(), kBlanc);
  EXPECT_EQ(c->picEscutelle->Picture().size(), QSize(1024, 64));
  EXPECT_FALSE(c->cmdSuite->isHidden());
  const QImage ombre = c->picEscutelle->image();
  // Near the top the shadow darkens red below 200. At row 90 the picture is white again.
  EXPECT_LT(qRed(ombre.pixel(700, 1)), 200);      // the shadow's dark top
  EXPECT_EQ(ombre.pixel(700, 90) & 0xFFFFFF, 0xFFFFFFu);

  // "Ré-Initialiser les textes": No keeps everything; Yes resets and the shadow goes.
  ui().push(QStringLiteral("No"));
  c->cmdViderChamps->DoClick();
  EXPECT_EQ(c->txtCommentaire->text(), QStringLiteral("Navicula"));
  EXPECT_EQ(c->chkOmbrage->value(), 1);
  // The "Yes" is queued before the edits below, and it answers the next reset.
  ui().push(QStringLiteral("Yes"));
  c->comboMontage->setEditText(QStringLiteral("Styrax"));
  c->chkMontage->setValue(1);
  c->cmdViderChamps->DoClick();
  // The reset puts back placeholder texts and default lists, unchecks mounting and shadow, drops
  // the drawing and whitens the escutelle.
  EXPECT_EQ(c->txtCommentaire->text(), QStringLiteral("Genre, espèce, divers"));
  EXPECT_EQ(c->ComboEclairage->currentText(), QStringLiteral("Fond Clair"));
  EXPECT_EQ(c->comboMontage->currentText(), QStringLiteral("Eau"));
  EXPECT_EQ(c->comboColoration->currentText(), QStringLiteral("Aucune"));
  EXPECT_EQ(c->chkMontage->value(), 0);
  EXPECT_EQ(c->chkOmbrage->value(), 0);
  EXPECT_TRUE(c->picEscutelle->Picture().isNull());
  EXPECT_EQ(c->shpEscutelle->FillColor(), kBlanc);

  // "nettoyer" puts the mounting list back to its defaults after its question.
  const QString montage = paths::inProgramFolder(QStringLiteral("lstMontage.dat"));
  // The mounting list on disk holds a blank line, the "Choisir ou ajouter" entry and "Styrax".
  // Each line is quoted and ends in CRLF.
  testenv::writeFile(montage, "\"\"\r\n\"+++ Choisir ou ajouter\"\r\n\"Styrax\"\r\n");
  cliquerCadre(c->fraListe);
  // The check box at index 1 selects the mounting list for the reset.
  c->chkLstDefaut[1]->setValue(1);
  c->comboMontage->setEditText(QStringLiteral("Styrax"));
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  // After a single "Listes par défaut" question, the list holds its 15 default entries with "Eau"
  // selected. The frame closes and the check box is cleared.
  c->cmdListeDefaut->DoClick();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Listes par défaut"));
  EXPECT_EQ(c->comboMontage->currentText(), QStringLiteral("Eau"));
  EXPECT_EQ(c->comboMontage->count(), 15);
  EXPECT_FALSE(c->fraListe->isExpanded());
  EXPECT_EQ(c->chkLstDefaut[1]->value(), 0);
}

// Each collapsible frame lays out its controls at their size the first time it opens,
// alone or after others: every visible control lies inside the open frame, as tall as
// it asks to be.
TEST_F(ComposerWindowTest, EachFrameOpensLaidOutAtItsSize) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  // An ASSERT in the lambda returns from the lambda only, so the remaining checks for that frame
  // are skipped.
  auto verifier = [](MaxBox* m) {
    SCOPED_TRACE(m->objectName().toStdString());
    ASSERT_TRUE(m->isExpanded());
    const QRect cadre = m->rect();
    int controles = 0;
    for (QWidget* w : m->body()->findChildren<QWidget*>()) {
      // Skipped: controls hidden inside the frame, parts internal to a combo box, and widgets
      // without a valid size hint.
      if (!w->isVisibleTo(m) || w->parentWidget()->inherits("QComboBox") || !w->sizeHint().isValid()) continue;
      // Only buttons, combos, labels, line edits and plain text edits are measured.
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QLabel*>(w) &&
          !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
        continue;
      ++controles;
      SCOPED_TRACE(w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString());
      const QRect r(w->mapTo(m, QPoint(0, 0)), w->size());
      EXPECT_TRUE(cadre.contains(r)) << "at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                     << " in " << cadre.width() << "x" << cadre.height();
      // A control may be shorter than its hint only when its maximum height caps it.
      EXPECT_GE(w->height(), std::min(w->sizeHint().height(), w->maximumHeight()));
    }
    // More than two controls counted, so a frame whose controls are all hidden still fails.
    EXPECT_GT(controles, 2);
  };
  // These four frames serve only for their object names. Each pass looks its frame up by name in a
  // newly opened composer.
  const QList<MaxBox*> cadres = {composeur()->fraPolices, composeur()->fraChoixChamp, composeur()->fraListe,
                                 composeur()->fraChoixTable};
  for (MaxBox* seul : cadres) {
    // A fresh window each time: the first opening is what matters.
    frmAjouterEscutelle* c = composeur();
    c->Show();
    // The table frame only shows once the scale is on, so it is switched on before that frame is
    // tested.
    if (seul == cadres.last()) c->cmdEtalonner->DoClick();
    MaxBox* m = c->findChild<MaxBox*>(seul->objectName());
    ASSERT_FALSE(m->isExpanded());
    attendre(50);  // the window laid out and shown, as the user finds it
    cliquerCadre(m);
    attendre(50);
    verifier(m);
    // Quitting unloads the composer, so the next composeur() call builds a new one whose frames
    // have never been opened.
    c->cmdQuitter->DoClick();
    attendre(10);
  }
  // All open at once, in the order a user might take.
  frmAjouterEscutelle* c = composeur();
  c->Show();
  c->cmdEtalonner->DoClick();
  attendre(50);
  // The frames are opened in an order different from the single-frame passes, so the test depends
  // on neither.
  for (MaxBox* m : {c->fraListe, c->fraChoixChamp, c->fraPolices, c->fraChoixTable}) cliquerCadre(m);
  attendre(50);
  for (MaxBox* m : {c->fraListe, c->fraChoixChamp, c->fraPolices, c->fraChoixTable}) verifier(m);
}

// The keyword window starts from the job's keywords and classification. "Tout effacer" empties
// only its boxes, Annuler keeps the job as it was, OK writes the boxes into the job, and the
// composer's marker follows whether keywords are set.
TEST_F(ComposerWindowTest, KeywordWindowEmptiesItsBoxesAndTheJobChangesOnOk) {
  job.MotClef = QStringLiteral("algue");
  job.Classement[5] = QStringLiteral("Navicula");
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  frmAjouterEscutelle* c = composeur();
  c->Show();
  // The job already holds keywords, so the marker shows as soon as the composer opens.
  EXPECT_FALSE(c->imgMotClef->isHidden());

  c->cmdMotClef->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmMotClef>());
  frmMotClef* m = frmMotClef::instance();
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Mots clés métadonnées"));
  EXPECT_EQ(m->txtMotClef->toPlainText(), QStringLiteral("algue"));
  EXPECT_EQ(m->combClassement[5]->currentText(), QStringLiteral("Navicula"));
  QStringList regnes;
  for (int i = 0; i < m->combClassement[0]->count(); ++i) regnes << m->combClassement[0]->itemText(i);
  // The kingdom list starts with an empty entry, then five kingdoms in order.
  EXPECT_EQ(regnes, (QStringList{"", "Animaux", "Champignons", "Procaryotes", "Protistes", "Végétaux"}));
  EXPECT_EQ(m->lblClassement[6]->text(), QStringLiteral("Espèce"));

  // "Tout effacer" then "Annuler": the boxes only were emptied.
  m->cmdEffacer->DoClick();
  EXPECT_TRUE(m->txtMotClef->toPlainText().isEmpty());
  for (QComboBox* b : m->combClassement) EXPECT_TRUE(b->currentText().isEmpty());
  EXPECT_EQ(job.MotClef, QStringLiteral("algue"));
  EXPECT_EQ(job.Classement[5], QStringLiteral("Navicula"));
  m->cmdAnnuler->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmMotClef>());
  EXPECT_EQ(job.MotClef, QStringLiteral("algue"));
  EXPECT_FALSE(c->imgMotClef->isHidden());

  // "Tout effacer" then "Ok": the job is emptied and the marker goes.
  c->cmdMotClef->DoClick();
  m = frmMotClef::instance();
  EXPECT_EQ(m->txtMotClef->toPlainText(), QStringLiteral("algue"));
  m->cmdEffacer->DoClick();
  m->cmdOK->DoClick();
  EXPECT_TRUE(job.MotClef.isEmpty());
  for (const QString& r : job.Classement) EXPECT_TRUE(r.isEmpty());
  EXPECT_TRUE(c->imgMotClef->isHidden());

  // A genus remembered in its list: the marker comes back, the file gets the name.
  c->cmdMotClef->DoClick();
  m = frmMotClef::instance();
  m->combClassement[5]->setEditText(QStringLiteral("Pinnularia"));
  // With the check box at index 4 set, OK stores the genus typed at index 5 in its list file.
  m->chkClassement[4]->setValue(1);
  m->txtMotClef->setPlainText(QStringLiteral("  \"Diatomée\"=rare\nlac  "));
  m->cmdOK->DoClick();
  // Quotes are dropped, "=" and the line break become spaces, and the ends are trimmed.
  EXPECT_EQ(job.MotClef, QStringLiteral("Diatomée rare lac"));
  EXPECT_EQ(job.Classement[5], QStringLiteral("Pinnularia"));
  EXPECT_FALSE(c->imgMotClef->isHidden());
  // The genus file holds an empty first entry and the new name, each quoted with CRLF.
  EXPECT_EQ(testenv::readFile(CheminArbre(5)), QByteArray("\"\"\r\n\"Pinnularia\"\r\n"));

  // The composer's unload takes the keyword window with it.
  c->cmdMotClef->DoClick();
  c->cmdQuitter->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmMotClef>());
}

// Loading another photo into the main window unloads an open composer.
TEST_F(ComposerWindowTest, ANewImageClosesTheComposer) {
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  composeur()->Show();
  const QString photo = testimages::jpeg(path("autre.jpg"), 640, 480);
  ASSERT_TRUE(principal()->ChargerImage(photo));
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
}

// Open a photo, bring it to the output format, compose it with a typed scale and
// keywords, build, save it with the save window, open it again.
TEST_F(ComposerWindowTest, TheWholeRoadFromPhotoToSavedComposedImage) {
  // Every step the user takes, from a new JPEG file through resize, composing, building and
  // saving, then reopening the saved file to check what its metadata bring back.
  job.IndexFormatSortie = 2;  // 800 x 600
  G_FormatSortie();
  QImage photo(3000, 2250, QImage::Format_RGB32);
  // A patterned photo rather than a uniform one, so the JPEG and its resize have real content.
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(60 + x % 150, 120, 40 + y % 180));
  ImageHandle h = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(photo, h));
  const QString source = path("photos/diatomee.jpg");
  QDir().mkpath(QFileInfo(source).absolutePath());
  ASSERT_TRUE(IO_SaveImage(h, source, imageformat::JPEG, 90, true));
  IO_DestroyImage(h);

  // 1. Open.
  frmFichierPhoto* f = principal();
  f->Show();
  ASSERT_TRUE(f->ChargerImage(source));
  f->ControleImage();
  // A fresh load puts the job at step 1, at the origin width of 3000.
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.Largeur, 3000);

  // 2. To the output format, with the method asked for.
  redimensionner(f);
  EXPECT_EQ(job.EtapeTravail, 2);
  EXPECT_EQ(job.LargeurFormatee, 800);
  EXPECT_EQ(job.HauteurFormatee, 600);
  EXPECT_TRUE(f->Toolbar1->buttonEnabled(QStringLiteral("Escutelle")));

  // 3. Compose: a typed scale, caption fields, keywords.
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  frmAjouterEscutelle* c = composeur();
  // The 800 x 600 image gets an 800 x 660 background.
  EXPECT_EQ(c->st.LargeurFond, 800);
  EXPECT_EQ(c->st.HauteurFond, 660);
  c->txtCommentaire->setText(QStringLiteral("Navicula radiosa"));
  c->txtNomAuteur->setText(QStringLiteral("Jean Martin"));
  c->comboMontage->setEditText(QStringLiteral("Glycérine phéniquée"));
  c->chkMontage->setValue(1);
  // Checks the second processing box, "Poussières".
  c->chkTraitNum[1]->setValue(1);
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("50"));
  c->cmdMotClef->DoClick();
  frmMotClef* m = frmMotClef::instance();
  m->txtMotClef->setPlainText(QStringLiteral("diatomée, lac"));
  m->combClassement[0]->setEditText(QStringLiteral("Protistes"));
  m->combClassement[5]->setEditText(QStringLiteral("Navicula"));
  m->combClassement[6]->setEditText(QStringLiteral("radiosa"));
  // OK with keywords set shows the marker in the composer.
  m->cmdOK->DoClick();
  EXPECT_FALSE(c->imgMotClef->isHidden());
  c->cmdDessiner->DoClick();
  // If the drawing failed, the messages shown are printed with the failure.
  ASSERT_FALSE(c->cmdSuite->isHidden()) << ui().messageTexts().join("|").toStdString();
  // 10 / 250 = 0.04 micrometres per origin pixel. Times 3000 / 800, that is 0.15 per formatted
  // pixel.
  EXPECT_FLOAT_EQ(job.MicronsParPixel, 0.15f);

  // 4. Build: the final image goes to the main window, step 3.
  c->cmdSuite->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  EXPECT_FALSE(forms::isLoaded<frmMotClef>());
  EXPECT_EQ(job.EtapeTravail, 3);
  EXPECT_TRUE(job.ImageFinale);
  EXPECT_EQ(job.Largeur, 800);
  EXPECT_EQ(job.Hauteur, 660);
  EXPECT_EQ(f->imaOrigine->picture().size(), QSize(800, 660));
  // The image comment starts with a "[Main]" section, and the file weight is not known yet.
  EXPECT_TRUE(f->txtExif->toPlainText().startsWith(QStringLiteral("[Main]")));
  EXPECT_EQ(f->txtPoidsFichier->text(), QStringLiteral("N/A"));
  EXPECT_EQ(f->cmdAgrandirTxtExif->text(), QStringLiteral("Voir nouvelles Méta-Données"));
  EXPECT_EQ(f->cmdAgrandirTxtExif->geometry().left(), 463);
  // 175 pixels, or wider when the caption needs more with the style's margins.
  EXPECT_EQ(f->cmdAgrandirTxtExif->width(), std::max(175, controls::captionWidth(f->cmdAgrandirTxtExif)));
  EXPECT_FALSE(f->cmdAgrandirTxtExif->isHidden());
  EXPECT_TRUE(f->Toolbar1->buttonEnabled(QStringLiteral("Escutelle")));
  EXPECT_EQ(job.MemoTitre, QStringLiteral("Navicula radiosa"));
  EXPECT_EQ(job.MemoLongueur, 50);
  // The new mounting entry is saved after the header entry and before "Eau", written in Latin-1.
  EXPECT_TRUE(testenv::readFile(paths::inProgramFolder(QStringLiteral("lstMontage.dat")))
                  .startsWith("\"\"\r\n\"+++ Choisir ou ajouter\"\r\n\"Glyc\xE9rine ph\xE9niqu\xE9" "e\"\r\n\"Eau\"\r\n"));
  // 50 micrometres / 0.15 = 333.333 pixels, as stored in the image comment.
  EXPECT_TRUE(job.CommentaireImage.contains(QStringLiteral("\r\nEchellePix=333.333\r\n")));

  // Opened again, the composer shows the composition it built.
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  // The composer reopens on what it built, and it reloads the keyword window hidden with its
  // classification.
  c = composeur();
  EXPECT_EQ(c->txtCommentaire->text(), QStringLiteral("Navicula radiosa"));
  EXPECT_EQ(c->comboMontage->currentText(), QStringLiteral("Glycérine phéniquée"));
  EXPECT_FALSE(c->fraEchelle->isHidden());
  EXPECT_TRUE(c->fraMicroPhoto->isHidden());
  EXPECT_EQ(c->txtPix->text(), QStringLiteral("250"));
  EXPECT_EQ(c->txtLongueur->text(), QStringLiteral("50"));
  EXPECT_EQ(c->chkTraitNum[1]->value(), 1);
  EXPECT_TRUE(forms::isLoaded<frmMotClef>());
  EXPECT_FALSE(frmMotClef::instance()->isVisible());
  EXPECT_EQ(frmMotClef::instance()->combClassement[5]->currentText(), QStringLiteral("Navicula"));
  c->cmdQuitter->DoClick();
  // Quitting without building leaves the job at step 3.
  EXPECT_EQ(job.EtapeTravail, 3);

  // 5. Save with the save window: a JPEG at its quality 94, under the name it proposes.
  f->Toolbar1_ButtonClick(QStringLiteral("Sauver"));
  ASSERT_TRUE(forms::isLoaded<frmEnregistrer>());
  frmEnregistrer* w = frmEnregistrer::instance();
  EXPECT_EQ(w->ComboQualite->currentText(), QStringLiteral("94"));
  w->cmdPreparer->DoClick();
  ui().clearCalls();
  w->cmdConfirmer->DoClick();  // no answer: the dialog is cancelled, its proposal recorded
  QString propose;
  // The last "save" call wins. Its text's first line is the file name the dialog proposed.
  for (const ui::Call& call : ui().calls())
    if (call.kind == u"save") propose = call.text.section(u'\n', 0, 0);
  ASSERT_FALSE(propose.isEmpty());
  // The test expects the name from the title "Navicula radiosa", in lower case with an underscore.
  EXPECT_EQ(propose, QStringLiteral("navicula_radiosa.jpg"));
  const QString fichier = QDir(testenv::home()).filePath(propose);
  // A path answer to the same dialog saves under the proposed name in the test home folder.
  ui().push(QStringLiteral("path:") + fichier);
  w->cmdConfirmer->DoClick();
  // Saving moves the job to step 4 and creates the file.
  EXPECT_EQ(job.EtapeTravail, 4);
  ASSERT_TRUE(QFileInfo::exists(fichier));

  // The step's escutelle button closes the save window before the composer shows.
  frmEnregistrer::instance()->Show();
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  EXPECT_FALSE(forms::isLoaded<frmEnregistrer>());
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  composeur()->cmdQuitter->DoClick();

  // 6. Reopen: the metadata come back into the job.
  ASSERT_TRUE(f->ChargerImage(fichier));
  f->ControleImage();
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_TRUE(job.SecondFormatage);
  EXPECT_EQ(job.TitreImage, QStringLiteral("Navicula radiosa"));
  EXPECT_EQ(job.NomAuteur, QStringLiteral("Jean Martin"));
  EXPECT_EQ(job.Preparation, QStringLiteral("Glycérine phéniquée"));
  EXPECT_EQ(job.EchellePix, QStringLiteral("333.333"));
  EXPECT_EQ(job.EchelleMic, QStringLiteral("50"));
  EXPECT_EQ(job.Objectif, QStringLiteral("40"));
  EXPECT_EQ(job.MotClef, QStringLiteral("diatomée, lac"));
  EXPECT_EQ(job.Classement[0], QStringLiteral("Protistes"));
  EXPECT_EQ(job.Classement[5], QStringLiteral("Navicula"));
  EXPECT_EQ(job.Classement[6], QStringLiteral("radiosa"));
  EXPECT_EQ(job.TraitementNum[1], 1);
  EXPECT_EQ(job.DateObservation, QStringLiteral("15/03/2024"));
  EXPECT_TRUE(job.CommentaireImage.contains(QStringLiteral("\r\nQualiteJpg=94\r\n")));
  // The saved image keeps the composed size of 800 x 660.
  EXPECT_EQ(Info_Width(job.ImageTravail), 800);
  EXPECT_EQ(Info_Height(job.ImageTravail), 660);
}

namespace {
// A bright-field photomicrograph of a few diatoms, drawn.
QImage photomicrographie(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient fond(QPointF(w * 0.45, h * 0.5), w * 0.7);
  fond.setColorAt(0, QColor(236, 232, 205));
  fond.setColorAt(0.7, QColor(212, 206, 170));
  fond.setColorAt(1, QColor(150, 142, 110));
  p.fillRect(im.rect(), fond);
  struct Cellule {
    double x, y, longueur, largeur, angle;
  };
  // Each cell gives centre x and y as fractions of the picture, length and width as fractions of
  // its width, and an angle in degrees.
  const Cellule cellules[] = {{0.38, 0.46, 0.42, 0.075, -18}, {0.70, 0.30, 0.22, 0.05, 35},
                              {0.66, 0.74, 0.28, 0.06, 8},    {0.18, 0.78, 0.16, 0.045, 70}};
  for (const Cellule& c : cellules) {
    p.save();
    p.translate(c.x * w, c.y * h);
    p.rotate(c.angle);
    // Length and width both scale with w, so a cell keeps its shape whatever the picture's height.
    const double lw = c.longueur * w, lh = c.largeur * w;
    p.setPen(QPen(QColor(95, 80, 40), w / 600.0));
    p.setBrush(QColor(196, 178, 112));
    p.drawEllipse(QPointF(0, 0), lw / 2, lh / 2);
    p.setPen(QPen(QColor(140, 120, 60, 160), w / 1500.0));
    // Striae every fortieth of the length, stopping half a cell width short of each end, with a
    // gap around the middle line.
    for (double x = -lw / 2 + lh / 2; x < lw / 2 - lh / 2; x += lw / 40) {
      p.drawLine(QPointF(x, -lh / 2.4), QPointF(x, -lh / 10));
      p.drawLine(QPointF(x, lh / 10), QPointF(x, lh / 2.4));
    }
    p.setPen(QPen(QColor(90, 70, 30), w / 1200.0));
    p.drawLine(QPointF(-lw / 2.3, 0), QPointF(lw / 2.3, 0));
    p.setBrush(QColor(120, 100, 50));
    p.drawEllipse(QPointF(0, 0), lh / 8, lh / 8);
    p.restore();
  }
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 60; ++i) {
    p.setBrush(QColor(120, 110, 80, 90));
    // Speck positions spread over the picture through remainders of products of i, so runs give
    // the same picture.
    p.drawEllipse(QPointF((i * 7919) % w, (i * 104729) % h), w / 500.0 + i % 4, w / 500.0 + i % 3);
  }
  return im;
}

}  // namespace

// Pictures of the composer and of a composed photo for people to look at, written into
// the folder named by OSTRAVEL_SHOTS (run under a real X server for real fonts).
TEST_F(ComposerWindowTest, PicturesForPeopleToLookAt) {
  // Without the variable naming a folder, the test is skipped and writes nothing.
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  ImageHandle h = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(photomicrographie(3000, 2000), h));
  const QString source = path("photos/navicula.jpg");
  QDir().mkpath(QFileInfo(source).absolutePath());
  ASSERT_TRUE(IO_SaveImage(h, source, imageformat::JPEG, 92, true));
  IO_DestroyImage(h);

  frmFichierPhoto* f = principal();
  f->Show();
  // The queued path answers the open dialog that the menu command shows.
  ui().push(QStringLiteral("path:") + source);
  f->mnuOuvriFichier_Click();
  ASSERT_EQ(job.EtapeTravail, 1);
  redimensionner(f);
  // The 3000 x 2000 photo is resized to the 1024 width of the fixture's format.
  ASSERT_EQ(job.LargeurFormatee, 1024);

  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  frmAjouterEscutelle* c = composeur();
  c->txtCommentaire->setText(QStringLiteral("Navicula radiosa Kützing"));
  c->txtNomAuteur->setText(QStringLiteral("Jean Martin"));
  c->ComboEclairage->setEditText(QStringLiteral("Contraste de phase"));
  c->comboMontage->setEditText(QStringLiteral("Naphrax"));
  c->comboProvenance->setEditText(QStringLiteral("Lac"));
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("50"));
  // Keywords are set on the job directly, so the marker is shown by hand, without the keyword
  // window.
  job.MotClef = QStringLiteral("diatomée, lac");
  c->imgMotClef->show();
  c->cmdDessiner->DoClick();
  cliquerCadre(c->fraPolices);
  cliquerCadre(c->fraChoixChamp);
  // Half a second lets the opened frames lay out and paint before the window is grabbed.
  attendre(500);
  EXPECT_TRUE(c->grab().save(QDir(dossier).filePath(QStringLiteral("composer.png"))));

  // Building goes to step 3, and the main window is grabbed showing the composed photo.
  c->cmdSuite->DoClick();
  ASSERT_EQ(job.EtapeTravail, 3);
  attendre(500);
  EXPECT_TRUE(f->grab().save(QDir(dossier).filePath(QStringLiteral("composed.png"))));
}

// The composer with each collapsible frame opened alone, the first time, for people to
// look at (OSTRAVEL_SHOTS names the folder).
TEST_F(ComposerWindowTest, PicturesOfEachFrameOpenAlone) {
  // Skipped unless the variable names a folder.
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  formater(3000, 2250, uni(1024, 768, qRgb(90, 140, 60)));
  for (const char* nom : {"fraPolices", "fraChoixChamp", "fraListe", "fraChoixTable"}) {
    frmAjouterEscutelle* c = composeur();
    c->Show();
    // The table frame needs the scale on before it can open.
    if (QLatin1String(nom) == QLatin1String("fraChoixTable")) c->cmdEtalonner->DoClick();
    attendre(200);
    cliquerCadre(c->findChild<MaxBox*>(QString::fromLatin1(nom)));
    attendre(300);
    // Each picture is named after its frame, for example composer-fraListe.png.
    EXPECT_TRUE(c->grab().save(QDir(dossier).filePath(QStringLiteral("composer-%1.png").arg(QString::fromLatin1(nom)))));
    // Quitting unloads the composer, so each frame is photographed on its first opening in a new
    // window.
    c->cmdQuitter->DoClick();
    attendre(50);
  }
}
