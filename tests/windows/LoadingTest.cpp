/*
 * Tests opening photos in the main window and the steps that follow. A large JPEG loads in two
 * stages: a reduced decode is shown first, and a background decode supplies the whole image later.
 * The file also covers progressive files that decode whole at once, failed loads, output-format
 * adjustment, rotation, resizing through the dialog or directly, and loading by drop, clipboard
 * and command line. Helpers build JPEGs with a known size, comment and EXIF, and compare pixels
 * with FreeImage's own decode in this process. The fixture's open() queues a path as the file
 * dialog's answer and runs the Open handler, and holdBackground pauses the whole decode so each
 * test can see the state before and after it.
 */
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <atomic>
#include <thread>

#include "core/JobState.h"
#include "core/Settings.h"
#include "mainwindow/windows/ImageActions.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/IniFile.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
// Several tests call this only to bring the window up before acting; the window comes from its
// single instance accessor.
frmFichierPhoto* mainWindow() { return frmFichierPhoto::instance(); }


// A JPEG this program made: its comment is the program's metadata text.
QString programJpeg(const QString& path, int width, int height) {
  ImageHandle h = nullptr;
  IO_CreateNew(h, width, height, 24);
  Metadata_Set_Comments(h, QStringLiteral("[Main]\r\nApplication=Ostravel 2.1.7\r\nTitre=Diatomée\r\n"));
  IO_SaveImage(h, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(h);
  return path;
}

// A camera-sized photo with detail, its EXIF block and a comment: larger than the main
// window shows it, so it opens in two steps.
QString largePhoto(const QString& path, int saveFlags = 90) {
  ImageHandle h = nullptr;
  IO_CreateNew(h, 2400, 1600, 24);
  // Each byte mixes x and y so that the JPEG carries real detail rather than a flat image; a 24
  // bpp row is 2400 * 3 bytes.
  for (unsigned y = 0; y < 1600; ++y) {
    BYTE* row = FreeImage_GetScanLine(h, y);
    for (unsigned x = 0; x < 2400 * 3; ++x) row[x] = BYTE((x * 7 + y * 3) ^ (x * y >> 6));
  }
  Metadata_Set_Comments(h, QStringLiteral("Frustule de diatomée"));
  // saveFlags is quality 90 by default and can be OR-ed with JPEG_PROGRESSIVE, as the progressive
  // test does.
  IO_SaveImage(h, path, imageformat::JPEG, saveFlags, true);
  IO_DestroyImage(h);
  // EXIF is added to the saved file on disk afterwards, with a main block and a sub block; the
  // tests later look for the model text from the main block.
  kittest::addExif(path, kittest::exifBlock({{0x010F, 2, "Nikon"}, {0x0110, 2, "Coolpix 4500"}},
                                            {{0x920A, 5, {}, 314, 10}, {0x829D, 5, {}, 56, 10}}));
  return path;
}

// FreeImage's own decode of a file we made, in this process.
FIBITMAP* decodedHere(const QString& path, int flags = 0) {
  // QFile::encodeName gives the local 8-bit path that FreeImage's char* loader takes. The flags
  // choose the decode: JPEG_ACCURATE for the whole image, or a reduced size with JPEG_FAST. The
  // caller must unload the result, which is null on failure.
  return FreeImage_Load(FIF_JPEG, QFile::encodeName(path).constData(), flags);
}

// A null input, a different size or depth, or a header-only bitmap gives false. Each row is
// compared over FreeImage_GetLine bytes, the line's pixel bytes, so any pitch padding is left out.
bool samePixels(FIBITMAP* a, FIBITMAP* b) {
  if (!a || !b || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
      FreeImage_GetBPP(a) != FreeImage_GetBPP(b) || !FreeImage_HasPixels(a) || !FreeImage_HasPixels(b))
    return false;
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a, y), FreeImage_GetScanLine(b, y), FreeImage_GetLine(a)) != 0) return false;
  return true;
}
}  // namespace

class LoadingTest : public WindowTest {
 protected:
  // Releases the hold before the base teardown, so that a decode held by a test that stopped early
  // cannot stay blocked.
  void TearDown() override {
    imagekit::decoding::holdBackground(false);
    WindowTest::TearDown();
  }
  // The queued "path:" answer is what the file dialog takes, so this goes through the same handler
  // as a user's Open.
  void open(const QString& p) {
    ui().push("path:" + p);
    mainWindow()->mnuOuvriFichier_Click();
  }
};

TEST_F(LoadingTest, ALargePhotoShowsTheDecodersReducedPictureFirstThenTheWholeImage) {
  const QString p = largePhoto(path("large.jpg"));
  frmFichierPhoto* f = mainWindow();
  // The whole decode waits until told: what the window shows meanwhile is the first picture.
  imagekit::decoding::holdBackground(true);
  open(p);
  // ASSERT, because the rest assumes the two-stage state: the header's size is known and the job
  // is at step 1 while the pixels are still pending.
  ASSERT_TRUE(Info_PixelsPending(job.ImageTravail));
  EXPECT_EQ(job.PathOrigine, p);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.Largeur, 2400);
  EXPECT_EQ(job.Hauteur, 1600);
  EXPECT_EQ(Info_Width(job.ImageTravail), 2400);
  // The load time is shown only once the whole image is in, so the label is still empty here.
  EXPECT_TRUE(f->lblTickCount->text().isEmpty());

  // The first picture: the decoder's own reduced decode, at the size the window shows.
  const QSize shown = f->imaOrigine->size();
  // A width below 1200, half of 2400, leaves room for the decoder to scale down, so the first
  // picture really is smaller than the photo.
  ASSERT_LT(shown.width(), 1200);
  // The expected picture is built the way the window is expected to build it: a reduced decode
  // sized from the larger shown side, then scaled to the shown size.
  FIBITMAP* reduced = decodedHere(p, jpegReducedTo(std::max(shown.width(), shown.height())) | JPEG_FAST);
  ASSERT_TRUE(reduced);
  EXPECT_LT(FreeImage_GetWidth(reduced), 2400u);
  EXPECT_GE(FreeImage_GetWidth(reduced), unsigned(shown.width()));
  QImage expected;
  ASSERT_TRUE(Convert_ImageToPictureScaled(reduced, shown, QRect(QPoint(0, 0), shown), expected));
  EXPECT_EQ(f->imaOrigine->picture(), expected);
  FreeImage_Unload(reduced);

  // The metadata are there already, as a whole decode gives them.
  ImageHandle whole = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, whole)) << Error_GetLast().toStdString();
  QString main, sub, comment;
  ASSERT_TRUE(Metadata_Get_EXIF(whole, main, metamodel::ExifMain));
  ASSERT_TRUE(Metadata_Get_EXIF(whole, sub, metamodel::ExifSub));
  ASSERT_TRUE(Metadata_Get_Comments(whole, comment));
  EXPECT_TRUE(main.contains(QStringLiteral("Coolpix 4500"))) << main.toStdString();
  // The job's EXIF texts come from the pending image, yet they equal those of a whole decode.
  EXPECT_EQ(job.TexteExif1, main);
  EXPECT_EQ(job.TexteExif2, sub);
  QString pendingComment;
  ASSERT_TRUE(Metadata_Get_Comments(job.ImageTravail, pendingComment));
  EXPECT_EQ(pendingComment, comment);
  EXPECT_EQ(comment, QStringLiteral("Frustule de diatomée"));
  EXPECT_TRUE(Info_PixelsPending(job.ImageTravail));

  // Then the whole image: the working image is a whole decode's, byte for byte, and the
  // window shows it and the load's time.
  imagekit::decoding::holdBackground(false);
  // After the hold is released, this waits until the completed decode has reached the window.
  waitForWholePhoto();
  EXPECT_FALSE(Info_PixelsPending(job.ImageTravail));
  FIBITMAP* here = decodedHere(p, JPEG_ACCURATE);
  EXPECT_TRUE(samePixels(job.ImageTravail, here));
  // The working image must match, byte for byte, both FreeImage's accurate decode here and
  // IO_LoadImage's decode.
  EXPECT_TRUE(samePixels(job.ImageTravail, whole));
  FreeImage_Unload(here);
  IO_DestroyImage(whole);
  EXPECT_TRUE(f->imaOrigine->picture().isNull());  // drawn from the working image now
  // A non-zero changes() shows that the view was redrawn from the whole image.
  EXPECT_NE(f->imaOrigine->changes(), 0);
  EXPECT_TRUE(QRegularExpression("^charg\\. = \\d+ ms$").match(f->lblTickCount->text()).hasMatch());
}

// A progressive photo: any picture of it, even a reduced one, reads every scan; the
// whole image comes first, from the one decode, its metadata with it.
TEST_F(LoadingTest, AProgressivePhotoComesWholeFromOneDecode) {
  const QString p = largePhoto(path("progressive.jpg"), 90 | JPEG_PROGRESSIVE);
  frmFichierPhoto* f = mainWindow();
  // A decode left to the background would wait until the end of the test.
  imagekit::decoding::holdBackground(true);
  open(p);
  // The pixels are in at open even with the background held, so the load took one stage and the
  // time is shown at once.
  EXPECT_FALSE(Info_PixelsPending(job.ImageTravail));
  EXPECT_EQ(job.PathOrigine, p);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_TRUE(QRegularExpression("^charg\\. = \\d+ ms$").match(f->lblTickCount->text()).hasMatch());
  FIBITMAP* here = decodedHere(p, JPEG_ACCURATE);
  EXPECT_TRUE(samePixels(job.ImageTravail, here));
  FreeImage_Unload(here);
  EXPECT_TRUE(job.TexteExif1.contains(QStringLiteral("Coolpix 4500"))) << job.TexteExif1.toStdString();
  QString comment;
  ASSERT_TRUE(Metadata_Get_Comments(job.ImageTravail, comment));
  EXPECT_EQ(comment, QStringLiteral("Frustule de diatomée"));
}

TEST_F(LoadingTest, AResizeStartedRightAfterOpeningWaitsForTheWholeImage) {
  const QString p = largePhoto(path("large.jpg"));
  // MethodeRedim "1" makes the resize menu resize directly, with no dialog.
  job.MethodeRedim = "1";
  mainWindow();
  imagekit::decoding::holdBackground(true);
  open(p);
  ASSERT_TRUE(Info_PixelsPending(job.ImageTravail));
  // These are set after opening, so the resize aims at 1024 x 768 whatever the load did to the
  // output format.
  job.LargeurSortie = 1024;
  job.HauteurSortie = 768;
  job.CadrageSortie = 1024.0f / 768;
  // The decode goes on only once the resize waits for it.
  std::atomic<bool> resized{false}, waited{false};
  // The teller spins until settling() reports a waiter or the resize has returned, and only then
  // releases the hold. If the resize never waits, the resized flag still lets the thread end, and
  // waited stays false, so the test fails instead of hanging.
  std::thread teller([&] {
    while (imagekit::decoding::settling() == 0 && !resized) std::this_thread::yield();
    waited = imagekit::decoding::settling() > 0;
    imagekit::decoding::holdBackground(false);
  });
  // Runs on this thread and blocks inside the resize until the teller lets the decode finish.
  mainWindow()->mnuRedimAuto->trigger();
  resized = true;
  teller.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(job.EtapeTravail, 2);
  ASSERT_EQ(job.Largeur, 1024);
  // What a resize of the whole image gives, not of the first picture.
  ImageHandle expected = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, expected));
  // The expected result uses filter 3 on the whole decode, so a resize of the first picture would
  // not match.
  ASSERT_TRUE(Effect_Resize(expected, job.Largeur, job.Hauteur, 3));
  EXPECT_TRUE(samePixels(job.ImageTravail, expected));
  IO_DestroyImage(expected);
  EXPECT_TRUE(QRegularExpression("^redim = \\d+ ms$").match(mainWindow()->lblTickCount->text()).hasMatch());
  // Nothing is kept to go back to: the photo had its pixels.
  EXPECT_FALSE(mainWindow()->previousJobKept());
  // The resized image is the job's now: the news of the whole decode changes nothing.
  waitForWholePhoto();
  // Once the decode's completion arrives, the label still shows the resize time: the late result
  // does not replace the job's image.
  EXPECT_TRUE(QRegularExpression("^redim = \\d+ ms$").match(mainWindow()->lblTickCount->text()).hasMatch());
}

TEST_F(LoadingTest, AWholeDecodeThatFailsAfterTheFirstPictureEndsTheLoad) {
  const QString p = largePhoto(path("large.jpg"));
  imagekit::decoding::holdBackground(true);
  open(p);
  ASSERT_TRUE(Info_PixelsPending(job.ImageTravail));
  ui().clearCalls();
  // Another photo in its place before the whole decode reads it.
  testimages::jpeg(p, 1000, 800);
  imagekit::decoding::holdBackground(false);
  waitForWholePhoto();
  const QStringList texts = ui().messageTexts();
  // Exactly two messages, the loader's error then the window's not-an-image box; the job is then
  // cleared to step 0 rather than left with a pending image.
  ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
  EXPECT_EQ(texts[0], "Error(A) - IO_LoadImage: cannot read the image in " + p + ": the file changed while it was read");
  EXPECT_EQ(texts[1], QStringLiteral("Votre fichier n'est pas une image reconnue par l'application !"));
  EXPECT_EQ(job.ImageTravail, nullptr);
  EXPECT_EQ(job.EtapeTravail, 0);
}

TEST_F(LoadingTest, TheOutputFormatFollowsTheOpenedImage) {
  // The output format is 1152 x 864 and the photo is 1000 wide. The format is wider than the
  // photo, so it is reset to 800 x 600 in the settings, with one box.
  ini::write(CheminUserConfig(), "FormatImage", "ApnLarg", "1152");
  ini::write(CheminUserConfig(), "FormatImage", "ApnHaut", "864");
  RecupereValeurIni();
  open(testimages::jpeg(path("w1000.jpg"), 1000, 750));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"});
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Format de sortie"));
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnLarg"), QStringLiteral("800"));
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnHaut"), QStringLiteral("600"));

  // Only the width goes back to 1152. A 1200-wide photo is wide enough, so no box appears and the
  // setting stays.
  ini::write(CheminUserConfig(), "FormatImage", "ApnLarg", "1152");
  RecupereValeurIni();
  ui().clearCalls();
  open(testimages::jpeg(path("w1200.jpg"), 1200, 900));
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnLarg"), QStringLiteral("1152"));
}

TEST_F(LoadingTest, AnImageThisProgramMadeSetsItsOwnFormat) {
  // The [Main] comment marks the image as made here. Loading it sets SecondFormatage, format index
  // 3 and a 1024 width, shows the EXIF panel and ends with the formatted-image box.
  open(programJpeg(path("made.jpg"), 1024, 768));
  EXPECT_TRUE(job.SecondFormatage);
  EXPECT_EQ(job.IndexFormatSortie, 3);
  EXPECT_EQ(ini::read(CheminUserConfig(), "FormatImage", "ApnLarg"), QStringLiteral("1024"));
  ASSERT_FALSE(ui().calls().empty());
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Image formatée OV"));
  EXPECT_TRUE(ui().calls().back().text.startsWith("Votre image est formatée OV !"));
  EXPECT_TRUE(mainWindow()->txtExif->isVisibleTo(mainWindow()));
}

TEST_F(LoadingTest, AFailedLoadChangesNeitherRecentFilesNorTheFormat) {
  // The settings file is read raw first, so any byte the failed load writes shows up in the
  // comparison below.
  const QByteArray settings = testenv::readFile(CheminUserConfig());
  testenv::writeFile(path("bad.jpg"), "not an image at all");
  open(path("bad.jpg"));
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Votre fichier n'est pas une image reconnue par l'application !"));
  EXPECT_EQ(testenv::readFile(CheminUserConfig()), settings);
  // FichiersRecents starts at 1, where the newest entry is kept.
  EXPECT_TRUE(job.FichiersRecents[1].isEmpty());
  EXPECT_EQ(job.EtapeTravail, 0);
}

TEST_F(LoadingTest, ResizeTargetsAndTheTimingTexts) {
  // The target is set before the window exists and again after opening, so the resize aims at 1024
  // x 768 whatever either of them sets.
  job.LargeurSortie = 1024;
  job.HauteurSortie = 768;
  job.CadrageSortie = 1024.0f / 768;
  mainWindow();
  job.MethodeRedim = "1";
  open(testimages::jpeg(path("p.jpg"), 3000, 2000));
  job.LargeurSortie = 1024;
  job.HauteurSortie = 768;
  job.CadrageSortie = 1024.0f / 768;
  // The load's time is the whole load's: told once the photo's pixels are in.
  waitForWholePhoto();
  EXPECT_TRUE(QRegularExpression("^charg\\. = \\d+ ms$").match(mainWindow()->lblTickCount->text()).hasMatch());
  mainWindow()->mnuRedimAuto->trigger();
  // 3000 x 2000 is 1.5:1. Fitting it into 1024 x 768 keeps the ratio, so the width of 1024 bounds
  // it and the height is 1024 / 1.5 = 682.7, rounded to 683. The formatted image gets the same
  // size.
  EXPECT_EQ(job.Largeur, 1024);
  EXPECT_EQ(job.Hauteur, 683);
  EXPECT_EQ(job.LargeurFormatee, 1024);
  EXPECT_EQ(job.HauteurFormatee, 683);
  EXPECT_EQ(Info_Width(job.ImageFormatee), 1024);
  EXPECT_EQ(job.EtapeTravail, 2);
  EXPECT_TRUE(QRegularExpression("^redim = \\d+ ms$").match(mainWindow()->lblTickCount->text()).hasMatch());
}

TEST_F(LoadingTest, ACropThatTurnsWithThePhotoKeepsItsProportions) {
  job.MethodeRedim = "1";
  open(testimages::jpeg(path("p.jpg"), 2000, 1500));
  // A crop of 1500 x 1000 in the landscape photo, then a quarter turn.
  job.LargeurRecadrer = 1500;
  job.HauteurRecadrer = 1000;
  job.CadrageRecadrer = 1.5f;
  // Crops the working image to the top-left 1500 x 1000, so the image agrees with the crop values.
  ASSERT_TRUE(Effect_Zoom(job.ImageTravail, 0, 0, 1500, 1000));
  imageactions::PivoterImage(mainWindow(), 90);
  // A quarter turn swaps the crop's sides, from 1500 x 1000 to 1000 x 1500.
  EXPECT_EQ(job.LargeurRecadrer, 1000);
  EXPECT_EQ(job.HauteurRecadrer, 1500);
  ASSERT_TRUE(imageactions::CalculRedim(mainWindow(), 3));
  // Resizing with method 3 keeps the turned crop's 2:3 ratio, about 0.667, to within 0.01.
  EXPECT_NEAR(static_cast<double>(job.Largeur) / job.Hauteur, 1000.0 / 1500.0, 0.01);
}

TEST_F(LoadingTest, QuarterTurnsBackToTheLoadedSize) {
  open(testimages::jpeg(path("p.jpg"), 1600, 1200));
  // A quarter turn makes 1600 x 1200 into 1200 x 1600 and sets ImagePivotee. A further 270 brings
  // it back and clears the flag, and 180 changes neither the size nor the flag.
  imageactions::PivoterImage(mainWindow(), 90);
  EXPECT_EQ(job.Largeur, 1200);
  EXPECT_EQ(job.Hauteur, 1600);
  EXPECT_TRUE(job.ImagePivotee);
  imageactions::PivoterImage(mainWindow(), 270);
  EXPECT_EQ(job.Largeur, 1600);
  EXPECT_EQ(job.Hauteur, 1200);
  EXPECT_FALSE(job.ImagePivotee);
  imageactions::PivoterImage(mainWindow(), 180);
  EXPECT_EQ(job.Largeur, 1600);
  EXPECT_FALSE(job.ImagePivotee);
}

TEST_F(LoadingTest, TheMethodSettingChoosesBetweenTheDialogAndTheDirectResize) {
  open(testimages::jpeg(path("p.jpg"), 1600, 1200));
  // Method "0" makes the resize menu open the choice dialog instead of resizing.
  job.MethodeRedim = "0";
  mainWindow()->mnuRedimAuto->trigger();
  ASSERT_TRUE(forms::isLoaded<frmChooseRessampl>());
  EXPECT_EQ(job.Largeur, 1600);  // untouched until applied
  frmChooseRessampl* d = frmChooseRessampl::instance();
  // Option 2 is selected when the dialog opens; the test picks option 0, which the label reports
  // as bilinear.
  EXPECT_TRUE(d->optRessampling[2]->value());
  d->optRessampling[0]->setValue(true);
  d->cmdAppliquer->DoClick();
  EXPECT_EQ(d->lblChoixOk->text(), QStringLiteral("Redimensionnement (bilinéaire) ok !"));
  // 1600 x 1200 fitted to the default 800 x 600 output gives a width of 800. Applying leaves the
  // job at step 1 until the result is kept.
  EXPECT_EQ(job.Largeur, 800);
  EXPECT_EQ(job.EtapeTravail, 1);
  // The checkbox writes MethodeRedim to the settings at once, in each direction.
  d->chkMethodeRedim->setValue(1);
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "MethodeRedim"), QStringLiteral("1"));
  d->chkMethodeRedim->setValue(0);
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "MethodeRedim"), QStringLiteral("0"));
  // Keeping the result closes the dialog and moves the job to step 2.
  d->cmdConsever->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmChooseRessampl>());
  EXPECT_EQ(job.EtapeTravail, 2);
}

TEST_F(LoadingTest, ResetGoesBackToThePhotoAsLoaded) {
  open(testimages::jpeg(path("p.jpg"), 1600, 1200));
  job.MethodeRedim = "0";
  mainWindow()->mnuRedimAuto->trigger();
  frmChooseRessampl* d = frmChooseRessampl::instance();
  d->cmdAppliquer->DoClick();
  // Reset restores the loaded 1600-wide photo and step 1 while the dialog stays open; leaving then
  // closes it.
  d->cmdReinit->DoClick();
  EXPECT_EQ(job.Largeur, 1600);
  EXPECT_EQ(job.EtapeTravail, 1);
  d->cmdSortir->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmChooseRessampl>());
}

TEST_F(LoadingTest, DropAndClipboardReachStepOne) {
  // A folder name with a space checks that the path reaches the loader whole.
  const QString a = testimages::jpeg(path("dir with space/a.jpg"), 640, 480);
  const QString b = testimages::jpeg(path("b.jpg"), 800, 600);
  // Both loads show the busy pointer while they put the photo's path in, and give it back.
  QList<int> pointers;
  // Records the override cursor each time the path field changes, or -1 if there is none. A single
  // WaitCursor entry means the field changed once, under the busy pointer.
  QObject::connect(mainWindow()->txtPathOrigine, &QLineEdit::textChanged, mainWindow(), [&pointers] {
    const QCursor* c = QApplication::overrideCursor();
    pointers << (c ? int(c->shape()) : -1);
  });
  // Two files are dropped and only the first one is opened.
  emit mainWindow()->imaOrigine->filesDropped({a, b});
  EXPECT_EQ(job.PathOrigine, a);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(pointers, QList<int>{int(Qt::WaitCursor)});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  pointers.clear();

  ImageHandle h = nullptr;
  // b goes onto the clipboard as pixels, not as a path, so the clipboard load has no EXIF or
  // metadata and says so in a box.
  ASSERT_TRUE(IO_LoadImage(b, h));
  ASSERT_TRUE(Clipboard_Set(h));
  IO_DestroyImage(h);
  mainWindow()->mnuChargerClipBoard->trigger();
  EXPECT_EQ(job.Largeur, 800);
  EXPECT_EQ(job.Hauteur, 600);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(pointers, QList<int>{int(Qt::WaitCursor)});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ui().messageTexts().contains(
      "Infos image du presse-papier:\r\nAttention vous ne pourrez récupérer\r\naucune information dans cette image !\r\n(Exif et Métadonnées)"));
  // The clipboard's work file is gone and the editors' temp.jpg was never touched.
  EXPECT_TRUE(QDir(job.RepTravail).entryList(QDir::Files).isEmpty());
}

TEST_F(LoadingTest, TheCommandLineOpensItsImageWithoutRecordingIt) {
  const QString a = testimages::jpeg(path("dir with space/a.jpg"), 640, 480);
  // The quoted path, with spaces around it, is parsed and opened when the window is created.
  // LigneCommande is then cleared so it is not opened again, and the recent list stays empty.
  job.LigneCommande = "  \"" + a + "\"  ";
  mainWindow();
  EXPECT_EQ(job.PathOrigine, a);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_TRUE(job.LigneCommande.isEmpty());
  EXPECT_TRUE(job.FichiersRecents[1].isEmpty());
}
