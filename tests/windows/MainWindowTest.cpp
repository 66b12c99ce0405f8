/*
 * Tests the main window and its about box through a fixture whose ui() records every message box
 * and answers them from queued replies. The tests cover the layout, menus and toolbars, the output
 * format, the reduced display copy, zoom and scrolling, what each step enables and the tips it
 * shows. They also cover the recent-files list and its file, shutdown, screen-size checks, and the
 * fallback boxes when no browser or mail program starts. A small Browser object registered as a
 * URL handler records the addresses the desktop is asked to open. Shared state is read through the
 * global job and the settings file at CheminUserConfig().
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QUrl>

#include "core/ImageState.h"
#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/frmAbout.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
frmFichierPhoto* mainWindow() { return frmFichierPhoto::instance(); }

// Loads a picture the way the file dialog does.
void openThroughDialog(const QString& path) {
  // The queued "path:" answer is taken by the file dialog, so the load goes through the same
  // handler as the Open menu.
  testenv::ui().push("path:" + path);
  mainWindow()->mnuOuvriFichier_Click();
}

// Keys are checked with toolButtonWanted in the toolbar's own order, so the comparisons below
// depend on order.
QStringList enabledKeys(frmFichierPhoto* f, KeyedToolBar* bar) {
  QStringList on;
  for (const QString& k : bar->keys())
    if (f->toolButtonWanted(bar, k)) on << k;
  return on;
}
}  // namespace

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, ShowsWithItsToolbarsMenusAndPanels) {
  frmFichierPhoto* f = mainWindow();
  f->Show();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->menuBar->actions().size(), 5);
  QStringList menus;
  for (QAction* a : f->menuBar->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&Fichier", "F&ormatage", "&Mesures", "&Outils", "&Aide"}));
  EXPECT_EQ(f->Toolbar1->keys(), (QStringList{"Ouvrir", "RedimAuto", "Escutelle", "Sauver", "Mesure", "anotations"}));
  EXPECT_EQ(f->Toolbar2->keys(),
            (QStringList{"Etalonner", "Rotation", "Recadrer", "Filtres", "Exporter", "Importer", "Copier"}));
  // Each named child must exist; a failure prints the missing name.
  for (const char* name : {"picCadre", "imaOrigine", "HScroll1", "VScroll1", "Slider1", "lblValueSlider", "cmdLargeur",
                           "cmdCentpCent", "txtExif", "cmdAgrandirTxtExif", "cmdReduirTxtExif", "txtPoidsFichier",
                           "txtPathOrigine", "txtTaille", "txtCadrage", "txtFocale", "txtDigitalZoom", "imgInfoCadrage",
                           "imgInfoTaille", "imgInfoZoom", "lblFormatSortie", "lblTickCount", "imgAccueil", "Toolbar1",
                           "Toolbar2", "Frame1", "Frame2", "lstRecentName", "lstRecentFull"})
    EXPECT_TRUE(f->findChild<QObject*>(QString::fromLatin1(name))) << name;
  for (const char* name : {"mnuOuvriFichier", "mnuSearch", "mnuQuitter", "mnuRedimAuto", "mnuOptions", "mnuApropos",
                           "mnuUpdate", "mnuHelp", "mnuScreenInfos"})
    EXPECT_TRUE(f->findChild<QAction*>(QString::fromLatin1(name))) << name;
  EXPECT_EQ(f->windowTitle(), QStringLiteral(" Ostravel : ") + versionDotted());
  // The output format shown by default is 800 x 600.
  EXPECT_EQ(f->lblFormatSortie->text(), QStringLiteral("800 x 600"));
}

namespace {
// Takes the addresses the desktop is asked to open, as a browser would.
class Browser : public QObject {
  Q_OBJECT
 public:
  // Addresses in the order they were asked for, as text.
  QStringList opened;
 public slots:
  // QDesktopServices::setUrlHandler calls the slot by its name through Qt's meta-object system.
  // That is why this is a QObject with Q_OBJECT, and why the file ends by including its moc
  // output.
  void open(const QUrl& url) { opened << url.toString(); }
};
}  // namespace

TEST_F(MainWindowTest, HelpWithoutABrowserGivesItsAddress) {
  frmFichierPhoto* f = mainWindow();
  f->Show();
  const QString address = QStringLiteral("https://exemple.org/ostravel/aide.html");
  ASSERT_TRUE(ini::write(CheminUserConfig(), "Navigateur", "AideWeb", address));

  // A browser takes the address: nothing else is said.
  Browser browser;
  // The handler is registered only around this trigger and then removed, so the next trigger finds
  // no handler.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
  f->mnuHelp->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(browser.opened, QStringList{address});
  EXPECT_TRUE(ui().calls().empty());

  // None can be started (no handler, no program on the PATH): a box gives the address.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "");
  for (const char* v : {"BROWSER", "DEFAULT_BROWSER"}) qunsetenv(v);
  f->mnuHelp->trigger();
  qputenv("PATH", path);
  ASSERT_EQ(ui().calls().size(), 1);
  const ui::Call& box = ui().calls()[0];
  EXPECT_EQ(box.kind, QStringLiteral("message"));
  EXPECT_EQ(box.title, QStringLiteral("Aide (web)"));
  EXPECT_EQ(box.icon, QStringLiteral("warning"));
  EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(box.text, QStringLiteral("Aucun navigateur web n'a pu être lancé.\r\nL'aide en ligne se trouve à l'adresse :\r\n") +
                          address);
  // Still one entry, because the second attempt reached no handler.
  EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(MainWindowTest, OutputFormatIsAppliedAndShown) {
  mainWindow();
  // Index 1 gives 750 x 562. G_FormatSortie writes it to the settings, sets the job's output size
  // and ratio, and shows it on the label in its colour.
  job.IndexFormatSortie = 1;
  G_FormatSortie();
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnLarg"), QStringLiteral("750"));
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnHaut"), QStringLiteral("562"));
  EXPECT_EQ(job.LargeurSortie, 750);
  EXPECT_EQ(job.HauteurSortie, 562);
  EXPECT_FLOAT_EQ(job.CadrageSortie, 750.0f / 562.0f);
  EXPECT_EQ(mainWindow()->lblFormatSortie->text(), QStringLiteral("750 x 562"));
  EXPECT_TRUE(mainWindow()->lblFormatSortie->styleSheet().contains("#c0ffff"));
}

TEST_F(MainWindowTest, ChangingTheFormatAsksWithNoAsDefault) {
  mainWindow();
  openThroughDialog(testimages::jpeg(path("a.jpg"), 1600, 1200));
  ASSERT_TRUE(job.ImageTravail);
  ui().clearCalls();
  // No is the default answer. No keeps the image and the 800-wide format, while Yes closes the
  // image, returns to step 0 and applies 1024 x 768.
  ui().push("No");
  mainWindow()->PicFormat_Click(3);
  ASSERT_EQ(ui().calls().size(), 1u);
  const auto& q = ui().calls()[0];
  EXPECT_EQ(q.text, QStringLiteral("Format de sortie: 1024 x 768\r\nSi une image est en cours de travail, celle-ci "
                                   "sera fermée.\r\nContinuer ... ?"));
  EXPECT_EQ(q.title, QStringLiteral("Modification du format de sortie"));
  EXPECT_EQ(q.defaultButton, QStringLiteral("No"));
  EXPECT_TRUE(job.ImageTravail);
  EXPECT_EQ(job.LargeurSortie, 800);
  ui().push("Yes");
  mainWindow()->PicFormat_Click(3);
  EXPECT_FALSE(job.ImageTravail);
  EXPECT_EQ(job.EtapeTravail, 0);
  EXPECT_EQ(job.LargeurSortie, 1024);
}

TEST_F(MainWindowTest, ReducedDisplayCopy) {
  // Each case gives a photo size, ChoixFormatMesure and the expected display size. With "0" the
  // copy fits 640 x 480: 2048 x 1536 is scaled by 3.2, 600 x 1000 is bound by its height to 600 *
  // 480 / 1000 = 288, and 500 x 300 already fits and is not enlarged. With "1" the copy is 750
  // wide: 1536 * 750 / 2048 = 562.5, giving 562.
  struct {
    int w, h;
    const char* choix;
    int dw, dh;
  } cases[] = {{2048, 1536, "0", 640, 480}, {600, 1000, "0", 288, 480}, {500, 300, "0", 500, 300},
               {2048, 1536, "1", 750, 562}};
  for (const auto& c : cases) {
    // The previous case's image is freed first, so each case starts from a fresh working image.
    IO_DestroyImage(job.ImageTravail);
    IO_CreateNew(job.ImageTravail, c.w, c.h, 24);
    job.Largeur = c.w;
    job.Hauteur = c.h;
    job.ChoixFormatMesure = c.choix;
    RecalerImageTravail();
    EXPECT_EQ(job.LargeurAffichage, c.dw) << c.w << "x" << c.h;
    EXPECT_EQ(job.HauteurAffichage, c.dh) << c.w << "x" << c.h;
    EXPECT_EQ(Info_Width(job.ImageAffichageReduit), c.dw);
    EXPECT_EQ(Info_Height(job.ImageAffichageReduit), c.dh);
    EXPECT_NEAR(job.RatioAffichage, static_cast<float>(c.w) / c.dw, 1e-5) << c.w;
  }
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(MainWindowTest, AFailedReducedCopyLeavesNothingBehind) {
  // A stale reduced copy and its values are set first, to show that all are cleared when there is
  // no working image, with one error box.
  IO_CreateNew(job.ImageAffichageReduit, 10, 10, 24);
  job.LargeurAffichage = 10;
  job.RatioAffichage = 2;
  RecalerImageTravail();  // no working image
  EXPECT_FALSE(job.ImageAffichageReduit);
  EXPECT_EQ(job.LargeurAffichage, 0);
  EXPECT_EQ(job.RatioAffichage, 0);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].text.startsWith("Error - "));
}

TEST_F(MainWindowTest, FitsAPhotoAndFillsTheInformationPanel) {
  frmFichierPhoto* f = mainWindow();
  f->Show();
  f->resize(1190, 890);
  job.CadrageSortie = 1024.0f / 768;
  openThroughDialog(testimages::jpeg(path("big.jpg"), 4000, 3000));
  ASSERT_TRUE(job.ImageTravail);
  job.LargeurFeuillePix = 1190;
  job.HauteurFeuillePix = 890;
  f->picCadre->resize(1010, 710);  // free area 1000 x 700
  // The frame's 1010 x 710 leaves 1000 x 700 free. 4000 x 3000 is bound by its height: 700 / 3000
  // = 0.233, shown as 23 %, so the picture is 920 x 690 and needs no scroll bars.
  f->ResizePhoto();
  EXPECT_EQ(f->Slider1->value(), 23);
  EXPECT_EQ(f->imaOrigine->size(), QSize(920, 690));
  EXPECT_FALSE(f->HScroll1->isVisible());
  EXPECT_FALSE(f->VScroll1->isVisible());
  EXPECT_EQ(f->lblValueSlider->text(), QStringLiteral("23 %"));
  f->AfficherInfosImage();
  EXPECT_EQ(f->txtTaille->text(), QStringLiteral("4000 x 3000"));
  // 4000 / 3000 to three decimals. The photo has no EXIF, so the focal length is N/A and the zoom
  // icon is the empty one.
  EXPECT_EQ(f->txtCadrage->text(), QStringLiteral("1.333 x 1"));
  EXPECT_EQ(f->txtFocale->text(), QStringLiteral("N/A"));
  EXPECT_EQ(f->imgInfoCadrage->pixmap().toImage(), frmFichierPhoto::iconCadrage("Apn").toImage());
  EXPECT_EQ(f->imgInfoZoom->pixmap().toImage(), frmFichierPhoto::iconCadrage("ZoomVide").toImage());
}

TEST_F(MainWindowTest, HundredPercentShowsScrollBarsThatMoveThePicture) {
  frmFichierPhoto* f = mainWindow();
  f->Show();
  openThroughDialog(testimages::jpeg(path("big.jpg"), 4000, 3000));
  // At 100 % the 4000 x 3000 picture is larger than the frame, so both bars appear.
  f->cmdCentpCent->DoClick();
  EXPECT_EQ(f->Slider1->value(), 100);
  EXPECT_EQ(f->imaOrigine->size(), QSize(4000, 3000));
  EXPECT_TRUE(f->HScroll1->isVisible());
  EXPECT_TRUE(f->VScroll1->isVisible());
  // With this out-of-range value, the expectation is that the picture's right edge meets the
  // frame's right edge.
  f->HScroll1->setValue(-100);
  EXPECT_EQ(f->imaOrigine->x() + f->imaOrigine->width(), f->picCadre->width());
  // Fit to width takes the zoom below 100 % and puts the picture back at the origin.
  f->cmdLargeur->DoClick();
  EXPECT_LT(f->Slider1->value(), 100);
  EXPECT_EQ(f->imaOrigine->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, DigitalZoomWarningWaitsForTheLayoutToEnd) {
  frmFichierPhoto* f = mainWindow();
  openThroughDialog(testimages::jpeg(path("a.jpg"), 800, 600));
  job.DigitalZoom = 2;
  ui().clearCalls();
  // Two layouts in a row show no box at once, though the zoom text is set immediately. The warning
  // appears once, after events are processed.
  f->layoutWindow();
  f->layoutWindow();
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_EQ(f->txtDigitalZoom->text(), QStringLiteral("Z.num = x2"));
  QCoreApplication::processEvents();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text,
            QStringLiteral("Attention, vous avez utilisé un zoom numérique x2\r\nVous ne pourrez pas étallonner avec cette photo !"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Zoom numérique !"));
}

TEST_F(MainWindowTest, StepDisplayEnablesTheStepsSets) {
  frmFichierPhoto* f = mainWindow();
  // MessageBox 1 turns off the step tips, so AfficherEtape only changes what is enabled.
  job.MessageBox = 1;
  job.EtapeTravail = 0;
  AfficherEtape();
  EXPECT_EQ(enabledKeys(f, f->Toolbar1), QStringList{"Ouvrir"});
  EXPECT_EQ(enabledKeys(f, f->Toolbar2), QStringList{"Etalonner"});
  job.EtapeTravail = 1;
  AfficherEtape();
  EXPECT_EQ(enabledKeys(f, f->Toolbar1), (QStringList{"Ouvrir", "RedimAuto"}));
  EXPECT_EQ(enabledKeys(f, f->Toolbar2), (QStringList{"Etalonner", "Rotation", "Recadrer", "Copier"}));
  EXPECT_TRUE(f->mnuMesurerEtalon->isEnabled());
  EXPECT_TRUE(f->Toolbar2->buttonEnabled("Etalonner"));
  EXPECT_TRUE(f->menuItemWanted(f->mnuEdition->menuAction()));
  EXPECT_TRUE(f->menuItemWanted(f->mnuEditComments));
  EXPECT_FALSE(f->menuItemWanted(f->mnuSauveResult));
  job.EtapeTravail = 2;
  AfficherEtape();
  EXPECT_EQ(enabledKeys(f, f->Toolbar1), (QStringList{"Ouvrir", "Escutelle"}));
  EXPECT_EQ(enabledKeys(f, f->Toolbar2), (QStringList{"Etalonner", "Filtres", "Exporter", "Copier"}));
  EXPECT_FALSE(f->menuItemWanted(f->mnuEdition->menuAction()));
  EXPECT_TRUE(f->menuItemWanted(f->mnuFiltre->menuAction()));
  job.EtapeTravail = 3;
  AfficherEtape();
  EXPECT_EQ(enabledKeys(f, f->Toolbar1), (QStringList{"Ouvrir", "Escutelle", "Sauver", "Mesure", "anotations"}));
  EXPECT_EQ(enabledKeys(f, f->Toolbar2), QStringList{"Etalonner"});
  EXPECT_EQ(f->Toolbar1->buttonStyle("Escutelle"), 1);
  EXPECT_EQ(f->Toolbar1->buttonValue("Escutelle"), 1);
  EXPECT_EQ(f->txtPoidsFichier->text(), QStringLiteral("N/A"));
  EXPECT_TRUE(f->menuItemWanted(f->mnuSauveResult));
  EXPECT_TRUE(f->Toolbar1->buttonEnabled("Mesure"));
  EXPECT_TRUE(f->mnuMesureImage->isEnabled());
  EXPECT_TRUE(f->Toolbar1->buttonEnabled("anotations"));
  // Calibration: a calibration image can always be opened; the open image is calibrated
  // only before it is resized.
  EXPECT_TRUE(f->Toolbar2->buttonEnabled("Etalonner"));
  EXPECT_TRUE(f->mnuOuvriFichierEtalon->isEnabled());
  EXPECT_FALSE(f->mnuMesurerEtalon->isEnabled());
  job.PoidsFichier = 245.5f;
  job.EtapeTravail = 4;
  AfficherEtape();
  // At step 4 the save button shows as pressed, and the file weight is shown in ko.
  EXPECT_EQ(f->Toolbar1->buttonValue("Sauver"), 1);
  EXPECT_EQ(f->txtPoidsFichier->text(), QStringLiteral("245.5 ko"));
  EXPECT_TRUE(ui().calls().empty());  // MessageBox 1: no tips
}

TEST_F(MainWindowTest, StepTipsAndTheirStopButton) {
  mainWindow();
  // MessageBox 0 shows a tip at each step. OK leaves the setting at 0; "Ne plus afficher" sets it
  // to 1 in the job and in the settings, after which a step shows no tip.
  job.MessageBox = 0;
  ui().push("OK");
  job.EtapeTravail = 2;
  AfficherEtape();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Formatage OK"));
  EXPECT_TRUE(ui().calls()[0].text.startsWith("Votre image est maintenant redimensionnée.\r\n\r\n"));
  EXPECT_EQ(ui().calls()[0].buttons, (QStringList{"OK", "Ne plus afficher", "+ d'infos"}));
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "MessageBox"), QStringLiteral("0"));
  ui().push("Ne plus afficher");
  job.EtapeTravail = 3;
  AfficherEtape();
  EXPECT_EQ(ui().calls()[1].title, QStringLiteral("Escutelle OK"));
  EXPECT_EQ(job.MessageBox, 1);
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "MessageBox"), QStringLiteral("1"));
  job.EtapeTravail = 2;
  AfficherEtape();
  EXPECT_EQ(ui().calls().size(), 2u);
}

TEST_F(MainWindowTest, RecentFilesAreKeptNewestFirst) {
  const QString a = testimages::jpeg(path("photos/A.jpg"), 640, 480);
  const QString b = testimages::jpeg(path("photos/B.jpg"), 640, 480);
  openThroughDialog(a);
  openThroughDialog(b);
  // There is one more slot than entries: entry 1 is the newest, and index 0 is not an entry.
  EXPECT_EQ(mainWindow()->mnuRecent.size(), 3);
  EXPECT_EQ(mainWindow()->mnuRecent[1]->text(), QStringLiteral("B.jpg"));
  ui().push("Yes");
  // Closing asks first. Yes lets the window close, and the list is written to recent.dat newest
  // first, one quoted path per CRLF line.
  ASSERT_TRUE(forms::unload<frmFichierPhoto>());
  EXPECT_EQ(testenv::readFile(path("recent.dat")), ("\"" + b + "\"\r\n\"" + a + "\"\r\n").toUtf8());
}

TEST_F(MainWindowTest, SixOpensKeepFiveAndAMissingFileIsSkippedInTheMenu) {
  QStringList files;
  for (int i = 1; i <= 6; ++i) files << testimages::jpeg(path(QStringLiteral("p%1.jpg").arg(i)), 64, 48);
  // Six entries go into a list of five: the newest ends up at 1, and the oldest, files[0], is
  // dropped.
  for (const QString& p : files) mainWindow()->EcrireListeRecent(p);
  EXPECT_EQ(job.FichiersRecents[1], files[5]);
  EXPECT_EQ(job.FichiersRecents[5], files[1]);
  ui().push("Yes");
  forms::unload<frmFichierPhoto>();
  EXPECT_EQ(testenv::readFile(path("recent.dat")).count("\r\n"), 5);

  QFile::remove(files[4]);  // the second line's file
  // The job is reset so that the list is read back from recent.dat when the window is built again.
  job = JobState{};
  frmFichierPhoto* f = mainWindow();
  ASSERT_EQ(f->mnuRecent.size(), 6);
  EXPECT_TRUE(f->mnuRecent[1]);
  // A missing file leaves its menu slot empty, while the list keeps the path.
  EXPECT_FALSE(f->mnuRecent[2]);
  EXPECT_EQ(f->mnuRecent[3]->text(), QStringLiteral("p4.jpg"));
  EXPECT_EQ(job.FichiersRecents[2], files[4]);
  f->mnuRecent[3]->trigger();
  EXPECT_EQ(job.PathOrigine, files[3]);
  // Clicking the missing entry directly reports it and leaves the open photo as it was.
  f->mnuRecent_Click(2);
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Fichier introuvable !"));
  EXPECT_EQ(job.PathOrigine, files[3]);
}

TEST_F(MainWindowTest, ShutdownAsksAndKeepsTheTablesCopy) {
  // A measurement table file exists before the window comes up; its backup copy is written only on
  // a confirmed quit.
  testenv::writeFile(tablefile::path(), QByteArray("\x02\x00\x01\x00", 4) + QByteArray(396, '\0'));
  frmFichierPhoto* f = mainWindow();
  ui().push("No");
  // Answering No cancels the unload.
  EXPECT_FALSE(forms::unload<frmFichierPhoto>());
  EXPECT_TRUE(forms::isLoaded<frmFichierPhoto>());
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Voulez-vous vraiment quitter l'application?"));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Quitter Ostravel"));
  EXPECT_FALSE(testenv::exists(path("table_mesure_secours.bak")));
  Q_UNUSED(f);
  ui().push("Yes");
  EXPECT_TRUE(forms::unload<frmFichierPhoto>());
  EXPECT_EQ(testenv::readFile(path("table_mesure_secours.bak")), testenv::readFile(tablefile::path()));
}

TEST_F(MainWindowTest, AMediumScreenWarnsAndASmallOneEndsTheProgram) {
  // A 1000 x 768 screen is narrower than 1024, so the program warns, stores ChoixFormatMesure 0
  // and goes on. 799 x 600 is under 800 x 600, so it gives one warning and requests the end.
  screen::setOverride(ScreenInfo{1000, 768, 24, 60, false, 0, 96, 96});
  mainWindow();
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ChoixFormatMesure"), QStringLiteral("0"));
  EXPECT_EQ(ui().messageTexts().value(0),
            QStringLiteral("Votre affichage est plus petit que 1024 x 768\r\nVous pouvez utiliser l'application mais "
                           "moins confortablement qu'avec une résolution suppérieur ..."));
  EXPECT_FALSE(programactions::endRequested());
  // All windows are unloaded so the next mainWindow() builds a new one under the new screen.
  unloadAll();
  ui().clearCalls();
  screen::setOverride(ScreenInfo{799, 600, 24, 60, false, 0, 96, 96});
  mainWindow();
  EXPECT_EQ(ui().messageTexts(),
            QStringList{"Votre affichage est plus petit que 800 x 600\r\nAugmentez votre résolution d'écran "
                        "(l'application va se terminer)"});
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_TRUE(programactions::endRequested());
}

TEST_F(MainWindowTest, AFailedLoadKeepsTheCurrentJob) {
  // The previous photo, its step and the recent list stay as they were. The loader's error box
  // comes first, then the window's box.
  const QString good = testimages::jpeg(path("good.jpg"), 640, 480);
  openThroughDialog(good);
  const QByteArray recentBefore = testenv::readFile(path("recent.dat"));
  testenv::writeFile(path("bad.jpg"), "this is not an image");
  openThroughDialog(path("bad.jpg"));
  const QStringList msgs = ui().messageTexts();
  ASSERT_GE(msgs.size(), 2);
  EXPECT_TRUE(msgs[msgs.size() - 2].startsWith("Error(A) - "));
  EXPECT_EQ(msgs.last(), QStringLiteral("Votre fichier n'est pas une image reconnue par l'application !"));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Erreur chargement ..."));
  EXPECT_TRUE(job.ImageTravail);
  EXPECT_EQ(job.PathOrigine, good);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.FichiersRecents[1], good);
  EXPECT_TRUE(job.FichiersRecents[2].isEmpty());
}

TEST_F(MainWindowTest, AboutShowsVersionYearAndReportsAMissingSystemProgram) {
  // The variable points the system-information button at a path that does not exist.
  qputenv("OSTRAVEL_SYSINFO", path("none").toUtf8());
  frmAbout* a = frmAbout::instance();
  a->Show();
  EXPECT_EQ(a->lblVersion->text(), QStringLiteral("Version ") + versionDotted());
  EXPECT_TRUE(a->lblCopyright->text().endsWith(QString::number(QDate::currentDate().year())));
  EXPECT_TRUE(a->Text1->toPlainText().contains("FreeImage"));
  EXPECT_TRUE(a->Text1->toPlainText().contains(QRegularExpression("SANE ver\\. \\d+\\.\\d+")));
  a->cmdSysInfo->DoClick();
  // The box is shown while the about window stays open.
  EXPECT_EQ(ui().messageTexts(), QStringList{"Les informations système ne sont pas disponibles pour l'instant"});
  EXPECT_TRUE(forms::isLoaded<frmAbout>());
  qunsetenv("OSTRAVEL_SYSINFO");
}

TEST_F(MainWindowTest, AboutsMailAddressWithoutAMailProgramIsGivenInABox) {
  frmAbout* a = frmAbout::instance();
  a->Show();
  // A left-button release on the mail label is what opens the mailto address.
  const auto click = [a] {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a->lblMail, &release);
  };
  Browser mail;
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
  click();
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  EXPECT_EQ(mail.opened, QStringList{"mailto:" + frmAbout::contactAddress()});
  EXPECT_TRUE(ui().calls().empty());

  // As in the help test, emptying PATH and unsetting the browser variables leaves no program to
  // start, so the address is given in a warning box.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "");
  for (const char* v : {"BROWSER", "DEFAULT_BROWSER"}) qunsetenv(v);
  click();
  qputenv("PATH", path);
  ASSERT_EQ(ui().calls().size(), 1);
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_EQ(ui().calls()[0].text,
            QStringLiteral("Aucun logiciel de messagerie n'a pu être lancé.\r\nVous pouvez écrire à l'adresse :\r\n") +
                frmAbout::contactAddress());
}

#include "MainWindowTest.moc"
