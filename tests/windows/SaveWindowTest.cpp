/*
 * Tests the save window on real widgets: opening on JPEG at quality 94, the test preparation that
 * writes a result file, the weight limit, the BMP and TIFF choice with its metadata question, the
 * proposed file name, confirming by copy, failures, cancelling, and the ways the window is opened.
 * Each test seeds the job with jobimages::put at a working step, then drives buttons and option
 * values directly. The ui() recorder keeps every message and file dialog, and answers pushed
 * beforehand ("Yes", "No", "path:…") are taken by the next dialog. A confirm only copies the file
 * that the last successful preparation left at saveresult::cheminResultat.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/SaveResult.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// The text holds two QualiteJpg= lines, one under each [TNum] section, so a filled comment carries
// the quality twice; the accented author name makes the CP1252 encoding of the written comment
// matter.
const QString kTexte = QStringLiteral(
    "[Main]\r\nTitreImage=Navicula\r\nApplication=Ostravel 217\r\nNomAuteur=Hélène\r\n\r\n"
    "[Scale]\r\nLargeurOrigine=2048\r\n\r\n"
    "[TNum]\r\nSecondFormatage=Non\r\nQualiteJpg=\r\nTraitementNum=Niveaux/\r\n\r\n"
    "[KeyWord]\r\n\r\n"
    "[OldExif]\r\n[TNum]\r\nQualiteJpg=\r\nMake=NIKON");

// QString::replace changes every occurrence, so filled(kTexte, 94) turns both "QualiteJpg="
// entries into "QualiteJpg=94".
QString filled(const QString& text, int q) {
  return QString(text).replace(QStringLiteral("QualiteJpg="), QStringLiteral("QualiteJpg=") + QString::number(q));
}

class SaveWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    f = frmFichierPhoto::instance();
    f->Show();
    target = testenv::home() + "/Mes résultats";
    QDir().mkpath(target);
  }
  // The job as the composer leaves it, and the save window open.
  frmEnregistrer* openAtStep(int step = 3, const QImage& img = jobimages::picture(400, 300),
                             const QString& comment = kTexte) {
    // The job is seeded before the call log is cleared, so the test sees only the messages raised
    // by Show and what follows it.
    jobimages::put(f, img, step, comment);
    ui().clearCalls();
    frmEnregistrer* w = frmEnregistrer::instance();
    w->Show();
    return w;
  }
  // Walks the recorded calls from newest to oldest and returns the text of the last "save" dialog,
  // or an empty string when none was shown; tests split it on newlines into name, folder and
  // filter.
  QString saveCallText() {
    for (auto it = ui().calls().rbegin(); it != ui().calls().rend(); ++it)
      if (it->kind == u"save") return it->text;
    return {};
  }
  frmFichierPhoto* f = nullptr;
  QString target;
};

}  // namespace

TEST_F(SaveWindowTest, OpensOnJpgAtQuality94WithoutResult) {
  // A nonzero weight lets the test see that opening the window resets it to 0.
  job.PoidsFichier = 12;
  frmEnregistrer* w = openAtStep();
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" Enregistrer votre travail"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->optExtension[0]->value());
  EXPECT_FALSE(w->optExtension[1]->value());
  EXPECT_FALSE(w->optExtension[2]->value());
  EXPECT_EQ(w->FormatResultat, 0);
  QStringList items;
  for (int i = 0; i < w->ComboQualite->count(); ++i) items << w->ComboQualite->itemText(i);
  EXPECT_EQ(items, (QStringList{"100", "99", "98", "97", "94", "90", "80", "70"}));
  // Index 4 of the list is "94", the quality selected on opening.
  EXPECT_EQ(w->ComboQualite->currentIndex(), 4);
  EXPECT_EQ(w->ComboQualite->currentText(), QStringLiteral("94"));
  EXPECT_FALSE(w->ComboQualite->isEditable());
  EXPECT_TRUE(w->fraCompression->isVisible());
  EXPECT_FALSE(w->fraResultat->isVisible());
  EXPECT_FALSE(w->optDossier[0]->value() || w->optDossier[1]->value());
  EXPECT_TRUE(w->txtPoidsImage->text().isEmpty());
  EXPECT_FLOAT_EQ(job.PoidsFichier, 0);
  EXPECT_EQ(w->y(), 0);
  // Centred on the screen by its outer width, which a frame may widen a little.
  EXPECT_NEAR(w->x(), (1280 - w->width()) / 2, 4);
  EXPECT_EQ(forms::owner(w), f);
  EXPECT_TRUE(ui().calls().empty());  // no second-formatting warning
}

TEST_F(SaveWindowTest, SecondFormattingIsWarnedOnOpen) {
  job.SecondFormatage = true;
  jobimages::put(f, jobimages::picture(200, 150), 3, kTexte);
  // SecondFormatage is set again after put, so it holds when Show runs whatever put did to the
  // job.
  job.SecondFormatage = true;
  ui().clearCalls();
  frmEnregistrer::instance()->Show();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Attention, second formatage !\r\nVérifiez bien la qualité du "
                                                 "résultat en fonction de la compression."));
  EXPECT_EQ(ui().calls()[0].title, ui::programTitle());
  EXPECT_EQ(ui().calls()[0].buttons, QStringList{"OK"});
}

TEST_F(SaveWindowTest, TestJpgWritesOneCommentWithTheQualityAndShowsTheResult) {
  frmEnregistrer* w = openAtStep();
  w->cmdPreparer->DoClick();
  EXPECT_TRUE(ui().calls().empty()) << ui().messageTexts().join("|").toStdString();

  // The prepared result is resultat.jpg in the test folder.
  const QString p = saveresult::cheminResultat();
  EXPECT_EQ(p, path("resultat.jpg"));
  const QByteArray bytes = testenv::readFile(p);
  // 0xFE is the JPEG COM marker; exactly one comment segment must be written, not the job's
  // comment plus a filled copy.
  const QList<QByteArray> com = kittest::jpegSegments(bytes, 0xFE);
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com.first(), codec::toCp1252(filled(kTexte, 94)));
  EXPECT_EQ(com.first().count("QualiteJpg=94\r\n"), 2);
  // When ImageMagick's identify is present, its %Q format gives the estimated quality of the
  // written file as a second check.
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("94"));
  }

  EXPECT_EQ(w->QualiteResultat, 94);
  // The weight is poidsKo of the real byte count, and the text box shows it cut to an int.
  EXPECT_FLOAT_EQ(job.PoidsFichier, saveresult::poidsKo(bytes.size()));
  EXPECT_EQ(w->txtPoidsImage->text(), QString::number(static_cast<int>(job.PoidsFichier)));
  EXPECT_TRUE(w->fraResultat->isVisible());
  EXPECT_TRUE(w->lblVerifierResult->isVisible());
  // The main window shows the compressed result and its comment; the job keeps its text.
  EXPECT_EQ(f->imaOrigine->picture(), QImage(p).convertToFormat(f->imaOrigine->picture().format()));
  EXPECT_EQ(f->txtExif->toPlainText().remove(u'\r'), filled(kTexte, 94).remove(u'\r'));
  EXPECT_EQ(job.CommentaireImage, kTexte);
  EXPECT_EQ(job.EtapeTravail, 3);
}

TEST_F(SaveWindowTest, AQualityChangeHidesTheResultUntilTheNextTest) {
  frmEnregistrer* w = openAtStep();
  w->cmdPreparer->DoClick();
  ASSERT_TRUE(w->fraResultat->isVisible());
  const float at94 = job.PoidsFichier;
  // Index 7 is "70"; changing the quality hides the result tested at 94 until a new test is run.
  w->ComboQualite->setCurrentIndex(7);  // 70
  EXPECT_FALSE(w->fraResultat->isVisible());
  w->cmdPreparer->DoClick();
  EXPECT_TRUE(w->fraResultat->isVisible());
  EXPECT_EQ(w->QualiteResultat, 70);
  // The lower quality must give a lighter file than the one made at 94.
  EXPECT_LT(job.PoidsFichier, at94);
  const QList<QByteArray> com = kittest::jpegSegments(testenv::readFile(saveresult::cheminResultat()), 0xFE);
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com.first(), codec::toCp1252(filled(kTexte, 70)));
}

// Results of exactly 255990 and 254966 bytes: the comment is padded to reach the size.
TEST_F(SaveWindowTest, WeightLimitWithRealFileSizes) {
  // The limit is in kilobytes, the unit of the refusal message.
  job.PoidsMax = 250;
  // A picture whose result is a little below the sizes, found by scaling its area.
  const int kTarget = 254966;
  int w = 520, h = 390;
  QString base = kTexte;
  qint64 size = 0;
  QImage img;
  // Aims for a result 3000 to 50000 bytes under the target, in at most eight tries; each retry
  // scales both sides by the square root of (target − 25000) / size, so the area scales by that
  // ratio. Example: a 400000-byte result gives a scale of about 0.758, turning 520 × 390 into 394
  // × 295.
  for (int attempt = 0; attempt < 8; ++attempt) {
    img = jobimages::picture(w, h);
    ImageHandle hd = jobimages::handle(img);
    const auto r = saveresult::preparerJpeg(hd, path("calibre.jpg"), 94, base);
    IO_DestroyImage(hd);
    ASSERT_TRUE(r.ok);
    size = QFileInfo(path("calibre.jpg")).size();
    if (size <= kTarget - 3000 && size >= kTarget - 50000) break;
    const double scale = std::sqrt(static_cast<double>(kTarget - 25000) / static_cast<double>(size));
    // Sides never go below 16 × 12.
    w = std::max(16, static_cast<int>(w * scale));
    h = std::max(12, static_cast<int>(h * scale));
  }
  ASSERT_LE(size, kTarget - 3000);
  ASSERT_GE(size, kTarget - 50000);

  // 254966 bytes (248.99 KB) weighs 250 and passes.
  frmEnregistrer* win = openAtStep(3, img, base + QString(kTarget - size, u'x'));
  win->cmdPreparer->DoClick();
  ASSERT_EQ(QFileInfo(saveresult::cheminResultat()).size(), 254966);
  // A weight of 250 equals the limit and passes; only a weight above the limit is refused.
  EXPECT_FLOAT_EQ(job.PoidsFichier, 250);
  EXPECT_EQ(win->txtPoidsImage->text(), QStringLiteral("250"));
  EXPECT_TRUE(win->fraResultat->isVisible());
  EXPECT_TRUE(ui().calls().empty());

  // 255990 bytes (249.99 KB) weighs 251 and is refused.
  job.CommentaireImage = base + QString(255990 - size, u'x');
  win->cmdPreparer->DoClick();
  ASSERT_EQ(QFileInfo(saveresult::cheminResultat()).size(), 255990);
  EXPECT_FLOAT_EQ(job.PoidsFichier, 251);
  // A refused result shows "N/A" and hides the result frame.
  EXPECT_EQ(win->txtPoidsImage->text(), QStringLiteral("N/A"));
  EXPECT_FALSE(win->fraResultat->isVisible());
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Le fichier image est trop lourd (>250 ko)\r\n"
                                                 "Abaissez la qualité d'image ou modifiez votre configuration"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_EQ(ui().calls()[0].title, ui::programTitle());
  // The refused result cannot be confirmed.
  win->cmdConfirmer->DoClick();
  // No save dialog is recorded, so the confirm did nothing with the refused file.
  EXPECT_TRUE(saveCallText().isEmpty());
}

TEST_F(SaveWindowTest, BmpAnsweredYesPreparesAtOnceAndTheConfirmCopiesItByteForByte) {
  // A 1 KB limit would refuse almost any file, so the result shown below proves BMP is not
  // weighed.
  job.PoidsMax = 1;  // never weighed against the limit
  job.OptionTitreImage = QStringLiteral("1");
  job.MemoTitre = QStringLiteral("Coupe");
  frmEnregistrer* w = openAtStep();
  // The answer is pushed before the option changes, because choosing BMP asks its question at
  // once.
  ui().push("Yes");
  w->optExtension[1]->setValue(true);
  ASSERT_GE(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Métadonnées"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
  EXPECT_EQ(ui().calls()[0].defaultButton, QStringLiteral("Yes"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("En enregistrant sous ce format vous perdrez \r\ntoutes les "
                                                 "métadonnées de l'image.\r\n(par ailleurs ce format n'est en genéral "
                                                 "pas conseillé sur le Net)\r\n\r\nConfirmez-vous ce choix ?\r\n"));
  // Only the question was recorded: answering Yes prepares the BMP with no further message.
  EXPECT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(w->FormatResultat, 1);
  const QByteArray bmp = testenv::readFile(saveresult::cheminResultat());
  // "BM" is the BMP file signature.
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_FALSE(w->fraCompression->isVisible());
  EXPECT_TRUE(w->fraResultat->isVisible());
  EXPECT_FALSE(w->lblVerifierResult->isVisible());
  EXPECT_FLOAT_EQ(job.PoidsFichier, saveresult::poidsKo(bmp.size()));

  // With OptionTitreImage "1" the name comes from the title "Coupe", proposed as coupe.bmp.
  const QString out = target + "/coupe.bmp";
  ui().push("path:" + out);
  w->cmdConfirmer->DoClick();
  EXPECT_TRUE(saveCallText().startsWith("coupe.bmp\n"));
  // The confirm copies the prepared file unchanged, so the saved bytes equal the result's.
  EXPECT_EQ(testenv::readFile(out), bmp);
  EXPECT_TRUE(ui().messageTexts().contains(QStringLiteral("Sauvegarde OK")));
  EXPECT_EQ(job.EtapeTravail, 4);
  EXPECT_EQ(f->txtPoidsFichier->text(), num::singleToText(job.PoidsFichier) + QStringLiteral(" ko"));
  EXPECT_EQ(f->Toolbar1->buttonValue("Sauver"), 1);
  EXPECT_FALSE(forms::isLoaded<frmEnregistrer>());
  EXPECT_TRUE(testenv::exists(saveresult::cheminResultat()));  // left in place
}

TEST_F(SaveWindowTest, TiffAndBmpAnsweredNo) {
  frmEnregistrer* w = openAtStep();
  ui().push("No");
  // Answering No puts the choice back on JPG, and no result file is written.
  w->optExtension[1]->setValue(true);
  EXPECT_TRUE(w->optExtension[0]->value());
  EXPECT_EQ(w->FormatResultat, 0);
  EXPECT_TRUE(w->fraCompression->isVisible());
  EXPECT_FALSE(w->fraResultat->isVisible());
  EXPECT_FALSE(testenv::exists(saveresult::cheminResultat()));

  ui().push("Yes");
  w->optExtension[2]->setValue(true);
  EXPECT_EQ(w->FormatResultat, 2);
  const QByteArray tif = testenv::readFile(saveresult::cheminResultat());
  // A TIFF starts with "II*\0" when little-endian or "MM\0*" when big-endian.
  EXPECT_TRUE(tif.startsWith(QByteArray("II*\0", 4)) || tif.startsWith(QByteArray("MM\0*", 4)));
  // Back to JPG: the result frame goes until the next test.
  w->optExtension[0]->setValue(true);
  EXPECT_EQ(w->FormatResultat, 0);
  EXPECT_FALSE(w->fraResultat->isVisible());
  EXPECT_TRUE(w->fraCompression->isVisible());
}

TEST_F(SaveWindowTest, ProposedNameFromTheTitle) {
  job.OptionTitreImage = QStringLiteral("1");
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"Vue générale 2.5", "vue_generale_25.jpg"}, {"  Vue Générale / été ", "vue_generale__ete.jpg"}};
  for (const auto& c : cases) {
    job.MemoTitre = QString::fromUtf8(c.title);
    frmEnregistrer* w = openAtStep();
    w->cmdPreparer->DoClick();
    w->cmdConfirmer->DoClick();  // no answer: the dialog is cancelled
    EXPECT_EQ(saveCallText().section(u'\n', 0, 0), QString::fromUtf8(c.name));
    EXPECT_TRUE(forms::isLoaded<frmEnregistrer>());
    EXPECT_EQ(job.EtapeTravail, 3);
    // Unloading lets the next round open a fresh window.
    forms::unload<frmEnregistrer>();
  }
}

TEST_F(SaveWindowTest, NumberedNameMovesTheCounterOnlyAfterASave) {
  job.OptionTitreImage = QStringLiteral("0");
  job.NomFichImage = QStringLiteral("forum_");
  job.NextNumberImage = 41;
  // The counter is written to the user INI too, so the test can see it stay 41 after a cancel and
  // become 42 after a save.
  ASSERT_TRUE(EcrireValeurIni("General", "NextNumberImage", "41", CheminUserConfig()));
  frmEnregistrer* w = openAtStep();
  w->cmdPreparer->DoClick();
  w->optDossier[0]->setValue(true);
  w->cmdConfirmer->DoClick();  // cancelled
  const QStringList parts = saveCallText().split(u'\n');
  ASSERT_GE(parts.size(), 3);
  // The counter is padded to three digits: 41 gives forum_041.
  EXPECT_EQ(parts[0], QStringLiteral("forum_041.jpg"));
  // With optDossier[0] set, the dialog starts in the working folder.
  EXPECT_EQ(parts[1], job.RepTravail);
  EXPECT_EQ(parts[2], QStringLiteral("Jpeg (*.jpg)"));
  EXPECT_EQ(job.NextNumberImage, 41);
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "NextNumberImage"), QStringLiteral("41"));
  EXPECT_TRUE(ui().messageTexts().isEmpty());

  const QString out = target + "/forum_041.jpg";
  // An older file of that name is overwritten by the copy.
  testenv::writeFile(out, "an older file");
  ui().push("path:" + out);
  w->cmdConfirmer->DoClick();
  EXPECT_EQ(testenv::readFile(out), testenv::readFile(saveresult::cheminResultat()));
  EXPECT_EQ(job.NextNumberImage, 42);
  EXPECT_EQ(ini::read(CheminUserConfig(), "General", "NextNumberImage"), QStringLiteral("42"));
  EXPECT_EQ(job.EtapeTravail, 4);
  // The main window keeps the saved JPEG on show.
  EXPECT_EQ(f->imaOrigine->picture(),
            QImage(saveresult::cheminResultat()).convertToFormat(f->imaOrigine->picture().format()));
}

TEST_F(SaveWindowTest, AFailedCopyIsReportedAndChangesNothing) {
  job.OptionTitreImage = QStringLiteral("0");
  job.NextNumberImage = 5;
  frmEnregistrer* w = openAtStep();
  w->cmdPreparer->DoClick();
  // The folder "absent" does not exist, so the copy cannot be written.
  ui().push("path:" + testenv::home() + "/absent/vue.jpg");
  w->cmdConfirmer->DoClick();
  // The number stays 0; the text names the file and why it could not be written.
  EXPECT_EQ(ui().messageTexts(), QStringList{"Error 0 (" + testenv::home() +
                                             "/absent/vue.jpg: No such file or directory) in procedure "
                                             "DialogueEnregistrer of Feuille frmEnregistrer"});
  EXPECT_TRUE(forms::isLoaded<frmEnregistrer>());
  EXPECT_EQ(job.NextNumberImage, 5);
  EXPECT_EQ(job.EtapeTravail, 3);
  EXPECT_FALSE(testenv::exists(testenv::home() + "/absent/vue.jpg"));
}

TEST_F(SaveWindowTest, AFailedPreparationHidesTheOlderResult) {
  frmEnregistrer* w = openAtStep();
  w->cmdPreparer->DoClick();
  ASSERT_TRUE(w->fraResultat->isVisible());
  const QByteArray older = testenv::readFile(saveresult::cheminResultat());
  const QImage shown = f->imaOrigine->picture();

  // The working image is set to null so preparation fails, and it is put back before any
  // assertion, so a failed ASSERT cannot leave the job without it.
  ImageHandle kept = job.ImageTravail;
  job.ImageTravail = nullptr;
  ui().clearCalls();
  w->cmdPreparer->DoClick();
  job.ImageTravail = kept;
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].text.startsWith(QStringLiteral("Error - ")));
  EXPECT_FALSE(w->fraResultat->isVisible());
  // The failed attempt leaves the older result file untouched.
  EXPECT_EQ(testenv::readFile(saveresult::cheminResultat()), older);
  EXPECT_EQ(f->imaOrigine->picture(), shown);

  // Nothing to confirm: the older file is never copied.
  ui().push("path:" + target + "/x.jpg");
  w->cmdConfirmer->DoClick();
  EXPECT_FALSE(testenv::exists(target + "/x.jpg"));
  EXPECT_EQ(job.EtapeTravail, 3);
}

TEST_F(SaveWindowTest, CancelAndCloseBoxShowTheWorkingImageAgain) {
  // The same checks run for the Cancel button and for the window's close box.
  for (bool closeBox : {false, true}) {
    frmEnregistrer* w = openAtStep();
    QImage working;
    ASSERT_TRUE(Convert_ImageToPicture(job.ImageTravail, working));
    w->cmdPreparer->DoClick();
    // After a preparation the main window shows the JPEG preview, not the working picture.
    ASSERT_NE(f->imaOrigine->picture(), working);  // the JPEG preview
    if (closeBox)
      w->close();
    else
      w->cmdAnnuler->DoClick();
    EXPECT_FALSE(forms::isLoaded<frmEnregistrer>()) << closeBox;
    EXPECT_EQ(f->imaOrigine->picture(), working) << closeBox;
    EXPECT_EQ(f->txtPoidsFichier->text(), QStringLiteral("N/A")) << closeBox;
    EXPECT_EQ(job.EtapeTravail, 3);
    EXPECT_TRUE(testenv::exists(saveresult::cheminResultat()));
    // Queued events are processed before the window is opened again in the next round.
    QCoreApplication::processEvents();
  }
}

TEST_F(SaveWindowTest, OpenedByTheMenuAndTheStepButtonFromEveryLaterStep) {
  // Step 3 is opened through the toolbar button, steps 4 and 6 through the menu item.
  for (int step : {3, 4, 6}) {
    jobimages::put(f, jobimages::picture(200, 150), step, kTexte);
    ASSERT_TRUE(f->mnuSauveResult->isEnabled()) << step;
    if (step == 3) {
      ASSERT_TRUE(f->Toolbar1->buttonEnabled("Sauver"));
      f->Toolbar1_ButtonClick("Sauver");
    } else {
      f->mnuSauveResult->trigger();
    }
    ASSERT_TRUE(forms::isLoaded<frmEnregistrer>()) << step;
    frmEnregistrer* w = frmEnregistrer::instance();
    EXPECT_TRUE(w->isVisible());
    w->cmdPreparer->DoClick();
    ui().push("path:" + target + QStringLiteral("/etape%1.jpg").arg(step));
    w->cmdConfirmer->DoClick();
    EXPECT_TRUE(testenv::exists(target + QStringLiteral("/etape%1.jpg").arg(step)));
    EXPECT_EQ(job.EtapeTravail, 4) << step;
    EXPECT_FALSE(forms::isLoaded<frmEnregistrer>());
    QCoreApplication::processEvents();
  }
}

TEST_F(SaveWindowTest, TheStepButtonClosesTheOptionsFirstAndShrinksTheMetadataBox) {
  jobimages::put(f, jobimages::picture(200, 150), 3, kTexte);
  frmConfig::instance()->Show();
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  // The metadata box is enlarged first, so its shrink to 61 pixels by the step button can be seen.
  f->cmdAgrandirTxtExif_Click();
  f->Toolbar1_ButtonClick("Sauver");
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_EQ(f->txtExif->height(), 61);
  EXPECT_TRUE(forms::isLoaded<frmEnregistrer>());
}
