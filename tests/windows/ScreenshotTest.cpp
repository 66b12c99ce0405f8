// Pictures of the windows as a user sees them, written to $OSTRAVEL_SHOTS when it is set
// (scripts/screenshots.sh runs these under a virtual X server).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "core/JobState.h"
#include "core/windows/frmMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
QString shotsFolder() { return qEnvironmentVariable("OSTRAVEL_SHOTS"); }
void save(QWidget* w, const char* name) {
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shotsFolder()).filePath(QString::fromLatin1(name))));
}
}  // namespace

class Screenshots : public WindowTest {
 protected:
  void SetUp() override {
    if (shotsFolder().isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
    WindowTest::SetUp();
    job = JobState{};
    testenv::writeFile(path("OV_Kill"), "#!/bin/sh\n");
    testenv::writeFile(path("Ov_Update"), "x");
  }
};

TEST_F(Screenshots, FirstRunAndTheMainWindowAfterSuite) {
  frmMain* m = frmMain::instance();
  save(m, "startup-first-run.png");
  ui().push("No");
  m->cmdSuite->DoClick();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Timer1_Timer();
  const QString photo = testimages::jpeg(path("photo.jpg"), 3000, 2000);
  f->ChargerImage(photo);
  save(f, "main-window.png");
}
