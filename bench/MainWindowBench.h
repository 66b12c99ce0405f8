#pragma once
// Shared by the timing programs that open photos in the main window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "core/Startup.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "tests/platform/SaneTestConfig.h"

namespace bench {

// A program folder and home of the timing program's own, made before its application, which
// runs on the X server when there is one, else offscreen.
struct OwnFolders {
  OwnFolders() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OSTRAVEL_HOME", dir.path().toUtf8());
    qputenv("HOME", dir.path().toUtf8());
  }
  QTemporaryDir dir;
};

// The main window as a timing program shows it: boxes answered by script, on a screen of
// 1920 x 1080.
inline frmFichierPhoto* showMainWindow() {
  ui::install(std::make_unique<ui::ScriptedService>());
  screen::setOverride(ScreenInfo{1920, 1080, 24, 60, false, 0, 96, 96});
  startup::readMachineFacts();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  QCoreApplication::processEvents();
  return f;
}

// Runs the events until the window's load label is set: the whole image is in place.
// A load that has not ended within two minutes ends the program, named by `program`.
inline void waitForFullLoad(frmFichierPhoto* f, const char* program) {
  QElapsedTimer t;
  t.start();
  while (!f->lblTickCount->text().startsWith(QStringLiteral("charg."))) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (t.elapsed() > 120000) {
      std::fprintf(stderr, "%s: the load did not end\n", program);
      std::exit(1);
    }
  }
}

}  // namespace bench
