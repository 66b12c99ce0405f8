// Pictures of the windows as a user sees them, written to $OSTRAVEL_SHOTS when it is set
// (scripts/screenshots.sh runs these under a virtual X server).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <QTabWidget>

#include "core/JobState.h"
#include "core/windows/frmConfig.h"
#include "core/windows/frmMain.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "metadata/windows/frmEditComments.h"
#include "tests/windows/WindowOpeners.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
QString shotsFolder() { return qEnvironmentVariable("OSTRAVEL_SHOTS"); }
// One round of events lets the widget paint; the name is joined to the shots folder and the save
// is asserted.
void save(QWidget* w, const char* name) {
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shotsFolder()).filePath(QString::fromLatin1(name))));
}
}  // namespace

class Screenshots : public WindowTest {
 protected:
  void SetUp() override {
    // The whole fixture is skipped unless OSTRAVEL_SHOTS names a folder.
    if (shotsFolder().isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
    WindowTest::SetUp();
    // The job goes back to its default values, so earlier tests leave nothing in the pictures.
    job = JobState{};
    // OV_Kill (an empty shell script) and Ov_Update are written to the test folder before any
    // window opens.
    testenv::writeFile(path("OV_Kill"), "#!/bin/sh\n");
    testenv::writeFile(path("Ov_Update"), "x");
  }
};

TEST_F(Screenshots, FirstRunAndTheMainWindowAfterSuite) {
  frmMain* m = frmMain::instance();
  save(m, "startup-first-run.png");
  // "No" is queued for the next dialog raised after Suite is clicked.
  ui().push("No");
  m->cmdSuite->DoClick();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Timer1_Timer();
  const QString photo = testimages::jpeg(path("photo.jpg"), 3000, 2000);
  // The result of the 3000 × 2000 load is not checked; the picture is saved either way.
  f->ChargerImage(photo);
  save(f, "main-window.png");
}

TEST_F(Screenshots, TheComposerWithADrawnEscutelle) {
  frmAjouterEscutelle* c = openers::drawnEscutelle();
  ASSERT_NE(c, nullptr);
  c->ComboEclairage->setEditText(QStringLiteral("Fond clair"));
  c->comboProvenance->setEditText(QStringLiteral("Saclay"));
  c->cmdDessiner->DoClick();
  save(c, "composer.png");
  // Besides the whole composer, the drawn escutelle is saved alone from its picture box.
  ASSERT_TRUE(c->picEscutelle->image().save(QDir(shotsFolder()).filePath(QStringLiteral("escutelle.png"))));
}

TEST_F(Screenshots, TheOptionsWindowOnEachTab) {
  frmFichierPhoto::instance()->Show();
  frmConfig* o = frmConfig::instance();
  o->Show();
  // One picture per tab, named by index: options-0.png, options-1.png and so on.
  for (int i = 0; i < o->SSTab1->count(); ++i) {
    o->SSTab1->setCurrentIndex(i);
    save(o, QStringLiteral("options-%1.png").arg(i).toLatin1().constData());
  }
}

TEST_F(Screenshots, TheMetadataEditor) {
  QWidget* w = nullptr;
  // The editor is opened through the opener registered under its class name; w stays null when
  // none matches, and the assert stops the test.
  for (const openers::Opener& op : openers::all())
    if (op.name == QStringLiteral("frmEditComments")) w = op.open();
  ASSERT_NE(w, nullptr);
  save(w, "metadata-editor.png");
}

TEST_F(Screenshots, TheMainWindowWithTheFinalImage) {
  openers::finalImage();
  save(frmFichierPhoto::instance(), "main-window-final.png");
}
