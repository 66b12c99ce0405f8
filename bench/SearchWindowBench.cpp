// Times the search window itself on a tree of 100 000 files: a whole search with every
// file listed, and how long Escape takes to end a running search (from the key to the
// window being ready again, lists filled and first file previewed).
//
//   search_window_bench [--files N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/frmSearch.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir tmp;
  qputenv("OSTRAVEL_HOME", tmp.path().toUtf8());
  QApplication app(argc, argv);
  int files = 100000;
  for (int i = 1; i + 1 < argc; ++i)
    if (QString(argv[i]) == "--files") files = std::max(1000, atoi(argv[++i]));
  ui::install(std::make_unique<ui::ScriptedService>());
  startup::readMachineFacts();
  screen::setOverride(ScreenInfo{1280, 1024, 24, 60, false, 0, 96, 96});
  RecupereValeurIni();

  // 100 folders of 10 folders of 100 files; a real picture first so a preview is made.
  const QString root = tmp.path() + "/tree/";
  for (int i = 0; i < files; ++i) {
    const QString dir = QString("%1d%2/e%3").arg(root).arg(i / 1000).arg(i / 100);
    if (i % 100 == 0) QDir().mkpath(dir);
    QFile f(QString("%1/f%2.jpg").arg(dir).arg(i));
    f.open(QIODevice::WriteOnly);
  }
  {
    ImageHandle h = nullptr;
    IO_CreateNew(h, 800, 600, 24);
    IO_SaveImage(h, root + "a.jpg", imageformat::JPEG, 90, true);
    IO_DestroyImage(h);
  }
  frmFichierPhoto::instance()->Show();
  QDir::setCurrent(tmp.path());
  frmSearch* f = frmSearch::instance();
  f->Show();
  f->txtRepTravail->setText(root);
  f->chkSousDir->setValue(1);

  for (const char* label : {"first (cold)", "again (warm)"}) {
    QElapsedTimer t;
    t.start();
    f->cmdActualiserList->DoClick();
    std::printf("whole search %-12s %6d entries listed:   %8.1f ms\n", label, f->List2->count(),
                t.nsecsElapsed() / 1e6);
  }

  // Escape once the lists hold a given number of entries; from the key to the window
  // being ready again.
  for (int at : {1000, 20000, 50000, 90000}) {
    QElapsedTimer sinceKey;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, f, [&] {
      if (sinceKey.isValid() || f->List2->count() < at) return;
      sinceKey.start();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
      QApplication::sendEvent(f->List2, &press);
    });
    poll.start();
    f->cmdActualiserList->DoClick();
    poll.stop();
    if (sinceKey.isValid())
      std::printf("Escape at %5d listed: ready again after %8.1f ms (%d entries kept)\n", at,
                  sinceKey.nsecsElapsed() / 1e6, f->List2->count());
    else
      std::printf("Escape at %5d listed: the search ended first\n", at);
  }
  forms::unload<frmSearch>();
  return 0;
}
