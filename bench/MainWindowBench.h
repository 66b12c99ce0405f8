#pragma once
// Shared by the timing programs that open photos in the main window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "mainwindow/windows/frmFichierPhoto.h"

namespace bench {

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
