// The search window on real widgets: opening, filters, sub-folders, stop with Escape,
// preview, opening an image, deleting, the open-mode box and the folder buttons.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSemaphore>
#include <QTimer>
#include <atomic>
#include <functional>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/frmSearch.h"
#include "platform/IniFile.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Creates the parent folders and a blank 24-bit image, adds the comment only when one is given,
// and saves it as JPEG at quality 90.
void makeJpeg(const QString& path, int w, int h, const QString& comment = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ImageHandle img = nullptr;
  ASSERT_TRUE(IO_CreateNew(img, w, h, 24));
  if (!comment.isEmpty()) Metadata_Set_Comments(img, comment);
  ASSERT_TRUE(IO_SaveImage(img, path, imageformat::JPEG, 90, true));
  IO_DestroyImage(img);
}

// Returns the item texts in row order.
QStringList items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QString text(QPlainTextEdit* box) { return box->toPlainText(); }

// Sends one Escape press straight to the widget, with no release and without going through the
// event queue.
void pressEscape(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  QApplication::sendEvent(target, &press);
}

// Delivers only deferred deletions, so windows closed and scheduled for deletion are really
// destroyed before the next check.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Holds a search at its `at`-th entry until `act` has run from the window's own event
// handling, once the first entries are listed; then lets it go on. So `act` always comes
// during the search, however busy the machine.
class HeldSearch {
 public:
  HeldSearch(frmSearch* f, int at, std::function<void()> act) : act_(std::move(act)) {
    // Entries are counted in an atomic counter that the timer also reads; at the at-th entry the
    // search waits up to 60 seconds for the semaphore.
    f->onSearchEntry = [this, at](const search::Entry&) {
      if (++seen_ == at) release_.tryAcquire(1, 60000);
    };
    // Every 5 ms the timer checks that the hold is reached and the visible list has a row; only
    // then does it stop, run act and release the search.
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this, f, at] {
      if (seen_ < at || f->List2->count() == 0) return;
      poll_.stop();
      act_();
      release_.release();
    });
    poll_.start();
  }
  // Releasing here frees a search still waiting when act never ran.
  ~HeldSearch() { release_.release(); }

 private:
  std::function<void()> act_;
  std::atomic<int> seen_{0};
  QSemaphore release_;
  QTimer poll_;
};

}  // namespace

class SearchWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The search window lists the current folder, and tests change it, so the old one is kept for
    // TearDown.
    previousCwd_ = QDir::currentPath();
    root_ = testenv::home() + "/photos/";
    makeJpeg(root_ + "abc.jpg", 800, 600);
    // The upper-case extension and the comment are both checked by later tests.
    makeJpeg(root_ + "abd.JPG", 40, 30, "[Main]\r\nTitre=Radiolaire");
    makeJpeg(root_ + "xyz.jpg", 40, 30);
    makeJpeg(root_ + "sub/a2.jpg", 40, 30);
    // A folder named like an image, which the search lists as a match.
    QDir().mkpath(root_ + "old.jpg");
    QDir::setCurrent(root_);
    job.RepTravail = testenv::home() + "/travail";
    job.RepEtalon = testenv::home() + "/etalons";
    job.RepApPhoto = root_ + "sub";
    job.ModeOuvrir = QStringLiteral("0");
    QDir().mkpath(job.RepTravail);
    makeJpeg(job.RepTravail + "/w.jpg", 20, 20);
    // The main window is up before the search window, as in the program.
    frmFichierPhoto::instance()->Show();
    // The current folder is set again after the main window is shown, so the search starts from
    // the photos whatever that opening did.
    QDir::setCurrent(root_);
    QCoreApplication::processEvents();  // whatever earlier work left queued
    ui().clearCalls();
  }
  void TearDown() override {
    WindowTest::TearDown();
    // Deletions are delivered after the base teardown, so windows it closed are gone before the
    // folder is restored.
    settle();
    QDir::setCurrent(previousCwd_);
  }
  frmSearch* open() {
    frmSearch* f = frmSearch::instance();
    f->Show();
    return f;
  }
  QString root_;
  QString previousCwd_;
};

TEST_F(SearchWindow, OpeningListsTheJpegsOfTheCurrentFolderAndPreviewsTheFirst) {
  frmSearch* f = open();
  EXPECT_EQ(f->windowTitle(), " Rechercher - Visionner");
  EXPECT_TRUE(f->optDossier[3]->value());
  EXPECT_EQ(f->txtRepTravail->text() + "/", root_);
  EXPECT_EQ(f->combFileExt->currentText(), ".jpg");
  EXPECT_EQ(f->combFileExt->count(), 6);
  EXPECT_EQ(f->chkSousDir->value(), 0);
  EXPECT_FALSE(f->lblInfos->isVisible());
  // The folder named like an image counts as a match.
  EXPECT_EQ(items(f->List2), QStringList({"abc.jpg", "abd.JPG", "old.jpg", "xyz.jpg"}));
  EXPECT_EQ(items(f->List1).first(), root_ + "abc.jpg");
  // The count of 4 includes the folder old.jpg.
  EXPECT_EQ(text(f->Text3), "4 fichiers trouvés");
  EXPECT_EQ(f->FichierSelectionne, root_ + "abc.jpg");
  EXPECT_EQ(f->List2->currentRow(), 0);
  EXPECT_EQ(f->List1->currentRow(), 0);
  const QStringList info = text(f->Text4).split('\n');
  ASSERT_GE(info.size(), 4);
  EXPECT_EQ(info[0], "Image sélectionnée = 800 x 600");
  EXPECT_TRUE(info[1].startsWith("Poids = ") && info[1].endsWith(" oct.)"));
  EXPECT_EQ(info[2], "Couleurs = 24 bits par pixel");
  EXPECT_TRUE(info[3].startsWith("Résolution = ")) << info[3].toStdString();
  // Nothing of the imaging layer's own words, no address of the pixels.
  EXPECT_FALSE(text(f->Text4).contains("Pointer")) << text(f->Text4).toStdString();
  EXPECT_FALSE(text(f->Text4).contains("Pitch"));
  // The 800 × 600 preview keeps its 4:3 ratio at a width of 193: 193 × 600 / 800 = 144.75, shown
  // as 145.
  EXPECT_EQ(f->picVignette->Picture().size(), QSize(193, 145));
  EXPECT_EQ(f->picVignette->ScaleWidth(), 193);
  EXPECT_TRUE(ui().calls().empty()) << ui().messageTexts().join(" / ").toStdString();
  // The main window owns it.
  EXPECT_EQ(forms::owner(f), frmFichierPhoto::instance());
}

TEST_F(SearchWindow, TheWholeTreeWarningNamesTheRealFolder) {
  frmSearch* f = open();
  const QString home = QDir::cleanPath(job.RacineDisque);
  // The folder of the test's photos is no whole tree: the warning names the home folder.
  EXPECT_EQ(f->Label1->text(), "Attention : " + home + "/*.jpg = tout le lecteur !");
  struct {
    QString folder, extension, pattern;
  } cases[] = {{"/", ".jpg", "/*.jpg"}, {home, ".png", home + "/*.png"}, {root_ + "sub", ".gif", home + "/*.gif"}};
  for (const auto& c : cases) {
    f->combFileExt->setCurrentText(c.extension);
    f->txtRepTravail->setText(c.folder);
    EXPECT_EQ(f->Label1->text(), "Attention : " + c.pattern + " = tout le lecteur !") << c.folder.toStdString();
    EXPECT_EQ(f->chkSousDir->toolTip(),
              "Attention : Une recherche avec [ " + c.pattern + " ]  cherchera TOUTES les images du dique !!!");
    EXPECT_FALSE(f->Label1->text().contains("c:", Qt::CaseInsensitive));
  }
}

TEST_F(SearchWindow, FiltersExtensionsAndSubFolders) {
  frmSearch* f = open();
  // "a*" with ".jpg" matches both abc.jpg and abd.JPG, so the extension is matched without regard
  // to case.
  f->txtFiltre->setText("a*");
  f->cmdActualiserList->DoClick();
  EXPECT_EQ(items(f->List2), QStringList({"abc.jpg", "abd.JPG"}));
  EXPECT_EQ(text(f->Text3), "2 fichiers trouvés");

  f->chkSousDir->setValue(1);
  f->cmdActualiserList->DoClick();
  // With sub-folders on, sub/a2.jpg comes after the matches of the top folder.
  EXPECT_EQ(items(f->List2), QStringList({"abc.jpg", "abd.JPG", "a2.jpg"}));
  EXPECT_EQ(items(f->List1).last(), root_ + "sub/a2.jpg");

  // A filter with its own extension looks for ".jpg.jpg".
  f->txtFiltre->setText("a*.jpg");
  f->cmdActualiserList->DoClick();
  EXPECT_TRUE(items(f->List2).isEmpty());
  EXPECT_EQ(text(f->Text3), "0 fichiers trouvés");
  EXPECT_TRUE(f->FichierSelectionne.isEmpty());
  EXPECT_TRUE(text(f->Text4).isEmpty());

  // Picking an extension resets the filter and searches again.
  f->combFileExt->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's pick would
  // send it.
  emit f->combFileExt->activated(2);
  EXPECT_EQ(f->txtFiltre->text(), "*");
  EXPECT_TRUE(items(f->List2).isEmpty());  // no PNG here
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SearchWindow, AFolderWithoutMatchesReadsZeroAndPreviewsNothing) {
  const QString empty = testenv::home() + "/empty";
  QDir().mkpath(empty);
  QDir::setCurrent(empty);
  frmSearch* f = open();
  EXPECT_EQ(text(f->Text3), "0 fichiers trouvés");
  EXPECT_TRUE(f->FichierSelectionne.isEmpty());
  EXPECT_TRUE(f->picVignette->Picture().isNull());
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SearchWindow, EscapeStopsARunningSearchAndKeepsWhatWasFound) {
  // Four hundred empty files with four-digit names, such as 0007.jpg, make a search long enough to
  // stop midway.
  for (int i = 0; i < 400; ++i) testenv::writeFile(root_ + QString("big/%1.jpg").arg(i, 4, 10, QChar('0')), "");
  frmSearch* f = open();
  f->chkSousDir->setValue(1);
  bool infoShownDuringSearch = false;
  // The hold at the 40th entry makes Escape arrive while the search runs; the lambda also records
  // whether the info label was shown and Open disabled at that moment.
  HeldSearch held(f, 40, [&] {
    infoShownDuringSearch = f->lblInfos->isVisible() && !f->cmdOuvrir->isEnabled();
    pressEscape(f->List2);
  });
  f->cmdActualiserList->DoClick();
  EXPECT_TRUE(infoShownDuringSearch);
  EXPECT_TRUE(f->ArretRecherche);
  EXPECT_FALSE(f->RechercheEnCours);
  EXPECT_FALSE(f->lblInfos->isVisible());
  EXPECT_TRUE(f->cmdOuvrir->isEnabled());
  const QStringList msgs = ui().messageTexts();
  ASSERT_GE(msgs.size(), 1);
  EXPECT_EQ(msgs[0], "Recherche stopée par l'utilisateur ...");
  EXPECT_EQ(ui().calls()[0].title, "Ostravel");
  const int found = f->List2->count();
  EXPECT_GT(found, 0);
  // A count under 404, below what a full run over big/ and the other matches lists, shows the
  // search stopped early.
  EXPECT_LT(found, 404);
  // Both lists keep the same number of rows after a stop.
  EXPECT_EQ(f->List1->count(), found);
  EXPECT_EQ(text(f->Text3), QString("%1 fichiers trouvés\nProcessus interrompu !").arg(found));
  EXPECT_EQ(f->FichierSelectionne, root_ + "abc.jpg");  // the first is still previewed

  // Escape outside a search shows nothing.
  ui().clearCalls();
  pressEscape(f->List2);
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SearchWindow, ClosingDuringASearchStopsItAndThenCloses) {
  for (int i = 0; i < 200; ++i) testenv::writeFile(root_ + QString("big/%1.jpg").arg(i), "");
  frmSearch* f = open();
  f->chkSousDir->setValue(1);
  // The pointer becomes null once the window is deleted, which settle makes happen.
  QPointer<frmSearch> guard(f);
  HeldSearch held(f, 40, [f] {
    // Quit is clicked while the search is held; the window closes once the search has stopped.
    f->cmdQuitter->DoClick();
    // Other commands meanwhile change nothing.
    f->optDossier[0]->setValue(true);
    f->cmdSupprimerImage->DoClick();
  });
  f->cmdActualiserList->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmSearch>());
  EXPECT_TRUE(ui().calls().empty());
  settle();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(SearchWindow, PreviewShowsTheCommentOrOneErrorForAFileThatIsNoImage) {
  // aaa.jpg sorts first, so the preview on opening hits the broken file.
  testenv::writeFile(root_ + "aaa.jpg", "not a picture");
  frmSearch* f = open();
  // The first entry is the broken file: one message, nothing else shown.
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith("Error - "));
  EXPECT_TRUE(text(f->Text4).isEmpty());
  EXPECT_TRUE(f->picVignette->Picture().isNull());

  ui().clearCalls();
  // abd.JPG is at row 2 because aaa.jpg now comes before it.
  f->List2->setCurrentRow(2);  // abd.JPG, with a comment
  EXPECT_EQ(f->FichierSelectionne, root_ + "abd.JPG");
  // The comment is shown with "\n" where the file has "\r\n".
  EXPECT_EQ(text(f->txtExif), "[Main]\nTitre=Radiolaire");
  EXPECT_EQ(f->picVignette->Picture().size(), QSize(40, 30));  // never enlarged
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SearchWindow, OpeningLoadsTheImageRecordsItAndClosesTheWindow) {
  frmSearch* f = open();
  f->List2->setCurrentRow(3);  // xyz.jpg
  const QString chosen = root_ + "xyz.jpg";
  // The current folder is moved away so the test can see opening set it back.
  QDir::setCurrent(testenv::home());
  emit f->List2->itemDoubleClicked(f->List2->item(3));
  EXPECT_FALSE(forms::isLoaded<frmSearch>());
  EXPECT_EQ(job.PathOrigine, chosen);
  EXPECT_EQ(job.EtapeTravail, 1);
  // The search folder becomes the current folder again.
  EXPECT_EQ(QDir::currentPath() + "/", root_);
  // The check of the opened image ran, and the file is the newest recent file.
  EXPECT_EQ(ui().messageTexts(),
            QStringList({"Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"}));
  // Index 1 holds the newest recent file.
  EXPECT_EQ(job.FichiersRecents[1], chosen);
}

// "Charger image" shows the busy pointer for the load, as the main window's own opening
// does, and gives the pointer back after it, when the file opened and when it did not.
TEST_F(SearchWindow, OpeningShowsTheBusyPointerForTheLoadAsTheMainWindowDoes) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  // The pointer while the load puts the photo's path into the main window.
  QList<int> pendant;
  // The path box changes during the load; each change records the override cursor's shape, or -1
  // when there is none.
  QObject::connect(f->txtPathOrigine, &QLineEdit::textChanged, f, [&pendant] {
    const QCursor* c = QApplication::overrideCursor();
    pendant << (c ? int(c->shape()) : -1);
  });
  const std::pair<const char*, std::function<void(const QString&)>> chemins[] = {
      {"main window", [this, f](const QString& p) {
         ui().push("path:" + p);
         f->mnuOuvriFichier_Click();
       }},
      {"search window", [this](const QString& p) {
         frmSearch* s = open();
         const QList<QListWidgetItem*> found = s->List1->findItems(p, Qt::MatchExactly);
         ASSERT_EQ(found.size(), 1);
         // List1 holds full paths row for row with List2, so the row found in List1 selects the
         // same file in List2.
         s->List2->setCurrentRow(s->List1->row(found.first()));
         s->cmdOuvrir->DoClick();
       }}};
  for (const auto& [nom, ouvrir] : chemins) {
    SCOPED_TRACE(nom);
    for (const char* fichier : {"abc.jpg", "xyz.jpg"}) {
      pendant.clear();
      ouvrir(root_ + fichier);
      EXPECT_EQ(job.PathOrigine, root_ + fichier);
      // Exactly one path change, seen under the wait cursor.
      EXPECT_EQ(pendant, QList<int>{int(Qt::WaitCursor)});
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A file that is no image: the load fails, the pointer comes back all the same.
    testenv::writeFile(root_ + "faux.jpg", "pas une image");
    ouvrir(root_ + "faux.jpg");
    // A failed load leaves the path of the previous file, xyz.jpg.
    EXPECT_EQ(job.PathOrigine, root_ + "xyz.jpg");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QFile::remove(root_ + "faux.jpg");
    ui().clearCalls();
  }
}

TEST_F(SearchWindow, OpeningAFileThatWentAwaySaysSoAndStays) {
  frmSearch* f = open();
  // The file is removed after the list and preview were built, so only opening finds it missing.
  QFile::remove(root_ + "abc.jpg");
  f->cmdOuvrir->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList({"Fichier introuvable !"}));
  EXPECT_TRUE(forms::isLoaded<frmSearch>());
  EXPECT_TRUE(job.PathOrigine.isEmpty());
}

TEST_F(SearchWindow, DeletingAsksWithNoAsTheDefault) {
  frmSearch* f = open();
  f->cmdSupprimerImage->DoClick();  // no answer: the default
  ASSERT_EQ(ui().calls().size(), 1u);
  const ui::Call& ask = ui().calls()[0];
  EXPECT_EQ(ask.title, "Supprimer une image");
  EXPECT_EQ(ask.icon, "warning");
  EXPECT_EQ(ask.buttons, QStringList({"Yes", "No"}));
  EXPECT_EQ(ask.defaultButton, "No");
  EXPECT_EQ(ask.text, "Souhaitez-vous effacer définitivement l'image sélectionnée ?\r\nabc.jpg\r\n");
  EXPECT_TRUE(QFile::exists(root_ + "abc.jpg"));

  ui().push("Yes");
  f->cmdSupprimerImage->DoClick();
  EXPECT_FALSE(QFile::exists(root_ + "abc.jpg"));
  EXPECT_EQ(items(f->List2), QStringList({"abd.JPG", "old.jpg", "xyz.jpg"}));
  // After the deletion the selection moves to the next file.
  EXPECT_EQ(f->FichierSelectionne, root_ + "abd.JPG");
}

TEST_F(SearchWindow, TheOpenModeBoxWritesTheSettingAtOnce) {
  frmSearch* f = open();
  const QString ini = CheminUserConfig();
  f->chkModeOuvrir->setValue(1);
  EXPECT_EQ(LireValeurIni("Dossier", "ModeOuvrir", ini, "?"), "1");
  EXPECT_EQ(job.ModeOuvrir.text(), "1");
  f->chkModeOuvrir->setValue(0);
  EXPECT_EQ(LireValeurIni("Dossier", "ModeOuvrir", ini, "?"), "0");
  EXPECT_EQ(job.ModeOuvrir.text(), "0");
  forms::unload<frmSearch>();
  // The window is unloaded and deleted, so the next open() builds a new one that reads ModeOuvrir
  // again.
  settle();

  job.ModeOuvrir = QStringLiteral("1");
  EXPECT_EQ(open()->chkModeOuvrir->value(), 1);
}

TEST_F(SearchWindow, FolderOptionsAndTheFolderDialog) {
  frmSearch* f = open();
  f->txtFiltre->setText("zz");
  // Choosing the working folder resets the filter to "*" and searches there at once.
  f->optDossier[0]->setValue(true);
  EXPECT_EQ(f->DossierRecherche, job.RepTravail);
  EXPECT_EQ(f->txtFiltre->text(), "*");
  EXPECT_EQ(items(f->List2), QStringList({"w.jpg"}));

  // The dialog starts at the search folder; a chosen folder is searched.
  ui().push("path:" + root_ + "sub");
  f->cmdRepTravail->DoClick();
  ASSERT_GE(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, "folder");
  EXPECT_EQ(ui().calls()[0].title, "Choisir un dossier  ...");
  EXPECT_EQ(ui().calls()[0].text, job.RepTravail);
  EXPECT_EQ(f->txtRepTravail->text(), root_ + "sub");
  EXPECT_EQ(items(f->List2), QStringList({"a2.jpg"}));

  // A cancel keeps the folder and searches the box's folder again.
  ui().clearCalls();
  f->cmdRepTravail->DoClick();
  EXPECT_EQ(f->DossierRecherche, root_ + "sub");
  EXPECT_EQ(items(f->List2), QStringList({"a2.jpg"}));
  EXPECT_EQ(f->FichierSelectionne, root_ + "sub/a2.jpg");
}

TEST_F(SearchWindow, FolderSettingsOpenTheOptionsOnTheirTab) {
  frmSearch* f = open();
  f->cmdGererDossier->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmSearch>());
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  // The options open on tab index 1.
  EXPECT_EQ(frmConfig::instance()->SSTab1->currentIndex(), 1);
  EXPECT_TRUE(frmConfig::instance()->isVisible());
}

TEST_F(SearchWindow, AFolderOfPhotosWithItsPreview) {
  // A few pictures with something to see; a picture of the window when asked for.
  const QString folder = testenv::home() + "/diatomees/";
  QDir().mkpath(folder);
  const QStringList names = {"Amphora_ovalis.jpg", "Navicula_sp.jpg", "Pinnularia_viridis.jpg",
                             "Surirella_robusta.jpg", "Cymbella_lanceolata.jpg"};
  for (int n = 0; n < names.size(); ++n) {
    QImage img(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int dx = x - 512, dy = y - 384;
        // An ellipse with half-axes 300 and 90 + 20n around the centre, with every other 12-pixel
        // column 30 darker; the background is a gradient.
        const bool shell = (dx * dx) / (300.0 * 300.0) + (dy * dy) / ((90.0 + 20 * n) * (90.0 + 20 * n)) < 1.0;
        const int stripe = ((x / 12) % 2) * 30;
        img.setPixel(x, y, shell ? qRgb(200 - stripe, 170 - stripe, 60 + 25 * n)
                                 : qRgb(30 + y / 12, 60 + n * 20, 90 + x / 16));
      }
    ImageHandle h = nullptr;
    ASSERT_TRUE(Convert_PictureToImage(img, h));
    // Only the first picture gets a comment; it sorts first, so the opening preview shows it.
    if (n == 0) Metadata_Set_Comments(h, "[Main]\r\nApplication=Ostravel 2.1.7\r\nTitreImage=Amphora ovalis");
    ASSERT_TRUE(IO_SaveImage(h, folder + names[n], imageformat::JPEG, 90, true));
    IO_DestroyImage(h);
  }
  QDir::setCurrent(folder);
  frmSearch* f = open();
  EXPECT_EQ(f->List2->count(), names.size());
  EXPECT_EQ(text(f->txtExif), "[Main]\nApplication=Ostravel 2.1.7\nTitreImage=Amphora ovalis");
  const QString shot = qEnvironmentVariable("OV_SEARCH_SHOT");
  if (!shot.isEmpty()) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents();
    EXPECT_TRUE(f->grab().save(shot));
  }
}

TEST_F(SearchWindow, TheMainWindowsSearchItemShowsTheWindow) {
  frmFichierPhoto::instance()->mnuSearch->trigger();
  ASSERT_TRUE(forms::isLoaded<frmSearch>());
  EXPECT_TRUE(frmSearch::instance()->isVisible());
  // The four matches of the photos folder, as when the window is opened directly.
  EXPECT_EQ(frmSearch::instance()->List2->count(), 4);
}
