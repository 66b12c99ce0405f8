/*
 * Tests the main photo window's "create empty image" command and its copy panel, which sends the
 * current image to the clipboard or to a file. The tests drive menu actions, toolbar buttons and
 * panel buttons through a scripted UI. That UI records every message box and dialog, and answers
 * pushed beforehand ("Yes", "No", "path:…") reply to the dialogs that follow. SetUp shows the
 * window and creates a working folder under the test home. openPhoto loads a JPEG the way the file
 * dialog does, then clears the recorded calls so each test sees only its own dialogs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>

#include "core/JobState.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/SaveActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

class CopyAndEmptyImageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    f = frmFichierPhoto::instance();
    f->Show();
    job.MessageBox = 1;
    job.RepTravail = testenv::home() + "/Dossier de travail";
    // The working folder must exist on disk; EmptyImageNeedsTheWorkingFolder points RepTravail at
    // a folder that was never created to get the warning instead.
    QDir().mkpath(job.RepTravail);
  }
  // A photo opened the way the file dialog opens it.
  QString openPhoto(int w, int h) {
    const QString p = testimages::jpeg(testenv::home() + "/photos/photo.jpg", w, h);
    EXPECT_TRUE(f->ChargerImage(p));
    f->ControleImage();
    // Loading may itself show dialogs, so the record is wiped and later size checks on calls()
    // count only the action under test.
    ui().clearCalls();
    return p;
  }
  // Looked up by object name on each call because the panel is created by the Copy button; before
  // that it returns null, which is why the first copy test asserts the pointer.
  CopyPanel* panel() { return f->findChild<CopyPanel*>(QStringLiteral("picDialogueCopier")); }
  frmFichierPhoto* f = nullptr;
};

}  // namespace

// With no photo open there is no confirmation, so the success message is the only recorded text.
// Three sample pixels, two corners and one inside, must be pure white. The JPEG quality check
// through ImageMagick's identify runs only where the tool is installed.
TEST_F(CopyAndEmptyImageTest, EmptyImageOfTheOutputSizeBecomesThePhoto) {
  ui().clearCalls();
  ASSERT_TRUE(f->mnuCreateEmptyImage->isEnabled());
  f->mnuCreateEmptyImage->trigger();
  const QString p = job.RepTravail + "/image_vide.jpg";
  ASSERT_TRUE(testenv::exists(p));
  const QImage img(p);
  ASSERT_EQ(img.size(), QSize(800, 600));
  for (const QPoint pt : {QPoint(0, 0), QPoint(799, 599), QPoint(321, 123)}) EXPECT_EQ(img.pixel(pt), qRgb(255, 255, 255));
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("100"));
  }
  EXPECT_EQ(ui().messageTexts(), QStringList{"Image vide de 800 x 600 pixels créée !"});
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.PathOrigine, p);
  EXPECT_EQ(job.Largeur, 800);
  EXPECT_EQ(job.Hauteur, 600);
}

TEST_F(CopyAndEmptyImageTest, EmptyImageOverAnOpenPhotoAsksWithNoAsDefault) {
  const QString photo = openPhoto(1024, 768);
  job.IndexFormatSortie = 1;
  // Output format index 1 is applied here, which is why the second attempt below expects 750 x 562
  // instead of the 800 x 600 of the previous test.
  G_FormatSortie();
  ui().push("No");
  f->mnuCreateEmptyImage->trigger();
  // Answering No stops after the question: no success message, PathOrigine still the photo, and no
  // file written.
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Une image est en cours de travail ...\r\nCette opération va la "
                                                 "fermer.\r\n\r\nVoulez-vous continuer ?"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Créer une image vide"));
  EXPECT_EQ(ui().calls()[0].defaultButton, QStringLiteral("No"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
  EXPECT_EQ(job.PathOrigine, photo);
  EXPECT_FALSE(testenv::exists(job.RepTravail + "/image_vide.jpg"));

  ui().clearCalls();
  ui().push("Yes");
  f->mnuCreateEmptyImage->trigger();
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Image vide de 750 x 562 pixels créée !"));
  EXPECT_EQ(QImage(job.RepTravail + "/image_vide.jpg").size(), QSize(750, 562));
  EXPECT_EQ(job.Largeur, 750);
  EXPECT_EQ(job.EtapeTravail, 1);
}

TEST_F(CopyAndEmptyImageTest, EmptyImageNeedsTheWorkingFolder) {
  job.RepTravail = testenv::home() + "/absent";
  ui().clearCalls();
  f->mnuCreateEmptyImage->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Vous devez avoir configuré un dossier de travail valide !\r\n"
                                                 "( cf menu Outils/Options/Dossiers )"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Dossier de travail innexistant"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  // The warning leaves the job at step 0, so nothing counts as loaded.
  EXPECT_EQ(job.EtapeTravail, 0);
}

// The clipboard import belongs to the loading work; the copy is read back with the kit.
TEST_F(CopyAndEmptyImageTest, CopyPanelToTheClipboardKeepsTheSize) {
  openPhoto(640, 480);
  ASSERT_TRUE(f->Toolbar2->buttonEnabled("Copier"));
  f->Toolbar2->button("Copier")->trigger();
  CopyPanel* p = panel();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->pos(), QPoint(120, 88));
  EXPECT_EQ(p->lblQuestion->text(), QStringLiteral("Où voulez-vous copier l'image courrante ?"));
  EXPECT_TRUE(p->lblAttention->text().startsWith(QStringLiteral("Attention : Ne pas confondre")));
  EXPECT_EQ(p->cmdSauverTemp[0]->text(), QStringLiteral("Presse-papier"));
  EXPECT_EQ(p->cmdSauverTemp[1]->text(), QStringLiteral("Fichier"));
  EXPECT_TRUE(p->cmdSauverTemp[2]->text().isEmpty());

  p->cmdSauverTemp[0]->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{"Ok, votre image est copiée dans le presse-papier !"});
  EXPECT_EQ(ui().calls()[0].title, ui::programTitle());
  EXPECT_FALSE(p->isVisible());
  // "Acquérir une image du p.papier" opens the copy at the same size.
  job.Largeur = job.Hauteur = 0;
  frmFichierPhoto::instance()->mnuChargerClipBoard->trigger();
  EXPECT_EQ(job.Largeur, 640);
  EXPECT_EQ(job.Hauteur, 480);
  EXPECT_EQ(job.EtapeTravail, 1);
}

TEST_F(CopyAndEmptyImageTest, ClipboardCopyWithoutImageFails) {
  // Called directly with no image ever loaded in this test, so there is nothing to copy.
  saveactions::mnuSauverTempPapier_Click(f);
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Erreur: Impossible de copier l'image en cours ..."));
}

TEST_F(CopyAndEmptyImageTest, CopyToAFileAtStepsOneAndTwo) {
  openPhoto(640, 480);
  f->Toolbar2_ButtonClick("Copier");
  // Cancelled: the panel stays.
  panel()->cmdSauverTemp[1]->DoClick();
  EXPECT_TRUE(panel()->isVisible());
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, QStringLiteral("save"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("  Sauver l'image en cours ..."));
  // The first three lines of the recorded save request are the suggested name, the start folder
  // and the file filter.
  EXPECT_EQ(ui().calls()[0].text.split(u'\n').mid(0, 3),
            (QStringList{"AAA_Copie_1", job.RepTravail, "Jpeg (*.jpg)"}));

  // A name typed without extension takes ".jpg".
  for (int step : {1, 2}) {
    job.EtapeTravail = static_cast<int16_t>(step);
    f->Toolbar2_ButtonClick("Copier");
    // Cleared after reopening the panel so messageTexts holds only this pass's message.
    ui().clearCalls();
    const QString typed = job.RepTravail + QStringLiteral("/copie%1").arg(step);
    ui().push("path:" + typed);
    panel()->cmdSauverTemp[1]->DoClick();
    EXPECT_EQ(ui().messageTexts(), QStringList{"Ok, Image sauvegardée !"});
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(QImage(typed + ".jpg").size(), QSize(640, 480));
    if (testenv::hasTool("/usr/bin/identify")) {
      EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", typed + ".jpg"}).trimmed(), QByteArray("100"));
    }
  }
}

TEST_F(CopyAndEmptyImageTest, CopyToAFileIsRefusedAfterStepTwo) {
  // Step 3 is past the steps where a copy to a file is allowed.
  jobimages::put(f, jobimages::picture(200, 100), 3);
  job.RepTravail.clear();
  f->Toolbar2_ButtonClick("Copier");
  ui().clearCalls();
  ui().push("path:" + testenv::home() + "/copie.jpg");
  saveactions::mnuSauverTempFichier_Click(f);
  // The refusal happens after the dialog has been answered: no file is written and the panel is
  // hidden anyway.
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Erreur : Impossible de copier cette image à cette étape !"));
  EXPECT_FALSE(testenv::exists(testenv::home() + "/copie.jpg"));
  EXPECT_FALSE(panel()->isVisible());
  // Without a working folder the dialog starts at the home folder.
  EXPECT_EQ(ui().calls()[0].text.section(u'\n', 1, 1), job.RacineDisque);
}

TEST_F(CopyAndEmptyImageTest, ThePanelsCloseButtonHidesIt) {
  openPhoto(320, 240);
  f->Toolbar2_ButtonClick("Copier");
  ASSERT_TRUE(panel()->isVisible());
  // The third button, whose caption is empty, only hides the panel and opens no dialog.
  panel()->cmdSauverTemp[2]->DoClick();
  EXPECT_FALSE(panel()->isVisible());
  EXPECT_TRUE(ui().calls().empty());
}
