// Pictures of the save window after a JPEG test, written to $OSTRAVEL_SHOTS when it is
// set (run under a virtual X server, as scripts/screenshots.sh does).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "core/JobState.h"
#include "mainwindow/windows/frmApExterne.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
// The folder comes from the environment; SetUp skips every test of the fixture when it is empty,
// so shotPath is only reached with a real folder.
QString shotsFolder() { return qEnvironmentVariable("OSTRAVEL_SHOTS"); }
QString shotPath(const char* name) { return QDir(shotsFolder()).filePath(QString::fromLatin1(name)); }
// Twenty rounds of event processing give layout and paint events, including those posted by
// earlier rounds, a chance to run before a grab.
void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}
}  // namespace

class SaveScreenshots : public WindowTest {
 protected:
  void SetUp() override {
    // The skip comes before WindowTest::SetUp, so no test environment is built when no pictures
    // are wanted.
    if (shotsFolder().isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
    WindowTest::SetUp();
  }
};

TEST_F(SaveScreenshots, SaveWindowAfterTestJpg) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  // The timer handler is called directly, so its work is done before the image is loaded instead
  // of waiting for the timer.
  f->Timer1_Timer();
  const QString photo = testimages::jpeg(path("photo.jpg"), 800, 600);
  ASSERT_TRUE(f->ChargerImage(photo));
  // The comment has an empty QualiteJpg= entry, which the save window fills with the chosen
  // quality when it writes the test JPEG.
  jobimages::put(f, QImage(photo), 3,
                 QStringLiteral("[Main]\r\nTitreImage=Navicula\r\nApplication=Ostravel 217\r\n\r\n"
                                "[TNum]\r\nSecondFormatage=Non\r\nQualiteJpg=\r\nTraitementNum=\r\n"));
  frmEnregistrer* w = frmEnregistrer::instance();
  w->Show();
  w->cmdPreparer->DoClick();
  settle();
  // The result frame is shown only after a successful preparation; a grab taken before that would
  // picture the window without its result.
  ASSERT_TRUE(w->fraResultat->isVisible());
  ASSERT_TRUE(w->grab().save(shotPath("save.png")));
  // The whole-screen grab is made only when a primary screen exists, and unlike the window grab
  // its save is not asserted.
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(shotPath("save-screen.png"));
}

TEST_F(SaveScreenshots, ExportWindowAndCopyPanel) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  f->Timer1_Timer();
  const QString photo = testimages::jpeg(path("photo.jpg"), 800, 600);
  ASSERT_TRUE(f->ChargerImage(photo));
  jobimages::put(f, QImage(photo), 2);
  testenv::writeFile(path("editeur"), "#!/bin/sh\n");
  QFile::setPermissions(path("editeur"), QFile::ReadOwner | QFile::ExeOwner);
  // The editor is an empty shell script made owner-executable, and its path fills the first two
  // entries of job.ApExt.
  job.ApExt = {path("editeur"), path("editeur"), QString(), QString()};
  // Copier is pressed before Exporter, and after settling the test requires frmApExterne to be
  // loaded.
  f->Toolbar2_ButtonClick("Copier");
  f->Toolbar2_ButtonClick("Exporter");
  settle();
  ASSERT_TRUE(forms::isLoaded<frmApExterne>());
  ASSERT_TRUE(frmApExterne::instance()->grab().save(shotPath("export.png")));
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(shotPath("export-screen.png"));
}
