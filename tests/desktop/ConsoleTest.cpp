// Not a word on the console while a user goes through the whole job (open, resize,
// escutelle, save) and the tool windows (composer, measuring and its notebook with the
// real page set-up dialog, crop, filters, annotations, the metadata editor), under the
// window manager, the traces drawn with the real mouse: Qt's warnings, the libraries' and
// the decoding helper's messages all reach the program's standard error, which stays empty.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "metadata/windows/frmEditComments.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/QtUi.h"
#include "retouch/windows/frmAnnotations2.h"
#include "retouch/windows/frmFiltres.h"
#include "retouch/windows/frmRecadrage.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/support/ConsoleOutput.h"
#include "tests/windows/WindowOpeners.h"

namespace {

// The whole screen as the user sees it, into $OSTRAVEL_SHOTS when it names a folder.
void screenshot(const QString& name) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) return;
  QDir().mkpath(shots);
  const auto area = desktop::workArea();
  const QString file = QDir(shots).filePath(QStringLiteral("%1-%2").arg(area ? area->width() : 0).arg(name));
  EXPECT_TRUE(desktop::tool(QStringLiteral("import"), {"-window", "root", file}).has_value()) << file.toStdString();
}

// The next modal dialog, once the window manager shows it: pictured, then accepted.
void acceptNextDialog(const QString& picture, bool* seen) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, picture, seen] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !desktop::frameOf(d)) return;
    timer->stop();
    timer->deleteLater();
    screenshot(picture);
    *seen = true;
    d->accept();
  });
  timer->start();
}

}  // namespace

class ConsoleTest : public DesktopTest {
 protected:
  void TearDown() override {
    imagekit::decoding::setPolicy(imagekit::decoding::Policy::KeepRunning);
    DesktopTest::TearDown();
  }
};

TEST_F(ConsoleTest, TheWholeJobAndTheToolWindowsSayNothingOnTheConsole) {
  objectives::writeDefault();
  job.IndexFormatSortie = 2;  // 800 x 600
  G_FormatSortie();
  const QString source = testimages::jpeg(path(QStringLiteral("photos/diatomee.jpg")), 3000, 2250);
  // A 16-bit TIFF as ImageMagick writes it, when ImageMagick is there.
  QString tiff;
  if (QFileInfo(QStringLiteral("/usr/bin/convert")).isExecutable()) {
    tiff = path(QStringLiteral("photos/plaque.tif"));
    QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "1200x900", "gradient:navy-khaki", "-depth", "16", tiff});
  }
  // Every image read by a helper started now, whose messages go where the program's go.
  imagekit::decoding::setPolicy(imagekit::decoding::Policy::PerDecode);
  testenv::QtWarnings warnings;
  testenv::StandardError console;

  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  ASSERT_TRUE(desktop::waitPlaced(f));

  // 1. Open.
  if (!tiff.isEmpty()) {
    ASSERT_TRUE(QFileInfo::exists(tiff));
    ASSERT_TRUE(f->ChargerImage(tiff)) << ui().messageTexts().join(" | ").toStdString();
    f->ControleImage();
  }
  ASSERT_TRUE(f->ChargerImage(source)) << ui().messageTexts().join(" | ").toStdString();
  waitForWholePhoto();
  f->ControleImage();
  ASSERT_EQ(job.Largeur, 3000);

  // The crop window, opened and left.
  f->Toolbar2_ButtonClick(QStringLiteral("Recadrer"));
  ASSERT_TRUE(forms::isLoaded<frmRecadrage>());
  ASSERT_TRUE(desktop::waitPlaced(frmRecadrage::instance()));
  frmRecadrage::instance()->cmdAnnuler->DoClick();

  // 2. Resize, with the method asked for.
  f->Toolbar1_ButtonClick(QStringLiteral("RedimAuto"));
  ASSERT_TRUE(forms::isLoaded<frmChooseRessampl>());
  ASSERT_TRUE(desktop::waitPlaced(frmChooseRessampl::instance()));
  frmChooseRessampl::instance()->cmdAppliquer->DoClick();
  frmChooseRessampl::instance()->cmdConsever->DoClick();
  ASSERT_EQ(job.EtapeTravail, 2);

  // The filters window and its strip, opened and left.
  f->Toolbar2_ButtonClick(QStringLiteral("Filtres"));
  ASSERT_TRUE(forms::isLoaded<frmFiltres>());
  ASSERT_TRUE(desktop::waitPlaced(frmFiltres::instance()));
  frmFiltres::instance()->cmdSortir->DoClick();
  forms::unload<frmFiltres>();

  // 3. The composer: a title and a typed scale, drawn, then built.
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  ASSERT_TRUE(desktop::waitPlaced(c));
  openers::drawEscutelle(c);
  ASSERT_FALSE(c->cmdSuite->isHidden()) << ui().messageTexts().join(" | ").toStdString();
  screenshot(QStringLiteral("console-composer.png"));
  c->cmdSuite->DoClick();
  ASSERT_EQ(job.EtapeTravail, 3);

  // 4. Save.
  f->Toolbar1_ButtonClick(QStringLiteral("Sauver"));
  ASSERT_TRUE(forms::isLoaded<frmEnregistrer>());
  frmEnregistrer* s = frmEnregistrer::instance();
  ASSERT_TRUE(desktop::waitPlaced(s));
  s->cmdPreparer->DoClick();
  const QString saved = QDir(testenv::home()).filePath(QStringLiteral("navicula_radiosa.jpg"));
  ui().push(QStringLiteral("path:") + saved);
  s->cmdConfirmer->DoClick();
  ASSERT_EQ(job.EtapeTravail, 4);
  ASSERT_TRUE(QFileInfo::exists(saved));

  // Measuring: a trace with the mouse, the notebook, its real page set-up dialog.
  f->Toolbar1_ButtonClick(QStringLiteral("Mesure"));
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  frmMesure* m = frmMesure::instance();
  ASSERT_TRUE(desktop::waitPlaced(m));
  ASSERT_TRUE(desktop::drag(m->picImage, QPoint(80, 90), QPoint(300, 170)));
  ASSERT_TRUE(desktop::waitUntil([m] { return !m->txtMesurePixel->text().isEmpty(); }));
  screenshot(QStringLiteral("console-measure.png"));
  m->cmdListeMesure->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmListeMesure>());
  frmListeMesure* carnet = frmListeMesure::instance();
  ASSERT_TRUE(desktop::waitPlaced(carnet));
  {
    auto scripted = ui::install(std::make_unique<QtUi>());
    bool seen = false;
    acceptNextDialog(QStringLiteral("console-page-setup.png"), &seen);
    carnet->mnuFilePageSetup->trigger();
    ui::install(std::move(scripted));
    EXPECT_TRUE(seen) << "no page set-up dialog";
  }
  m->cmdSortirMesurerEtalon->DoClick();
  ASSERT_FALSE(forms::isLoaded<frmMesure>());

  // Annotations: a line with the mouse, kept.
  f->Toolbar1_ButtonClick(QStringLiteral("anotations"));
  ASSERT_TRUE(forms::isLoaded<frmAnnotations2>());
  frmAnnotations2* a = frmAnnotations2::instance();
  ASSERT_TRUE(desktop::waitPlaced(a));
  a->optTexteEtLigne[1]->setValue(true);
  ASSERT_TRUE(desktop::drag(a->picImage, QPoint(60, 60), QPoint(260, 140)));
  ASSERT_TRUE(desktop::waitUntil([a] { return a->NbUndo == 1; }));
  screenshot(QStringLiteral("console-annotations.png"));
  ui().push(QStringLiteral("Yes"));
  a->cmdValiderSortir->DoClick();
  ASSERT_EQ(job.EtapeTravail, 6);

  // The metadata editor, on the saved file opened again.
  ASSERT_TRUE(f->ChargerImage(saved));
  f->ControleImage();
  programactions::mnuEditComments_Click();
  ASSERT_TRUE(forms::isLoaded<frmEditComments>()) << ui().messageTexts().join(" | ").toStdString();
  ASSERT_TRUE(desktop::waitPlaced(frmEditComments::instance()));
  frmEditComments::instance()->cmdQuitter->DoClick();

  EXPECT_EQ(warnings.texts().join(u'\n').toStdString(), std::string());
  EXPECT_EQ(console.text().toStdString(), std::string());
}
