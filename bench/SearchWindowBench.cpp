// Times the search window itself on a tree of 100 000 files: a whole search with every
// file listed, and how long Escape takes to end a running search (from the key to the
// window being ready again, lists filled and first file previewed). Every figure is
// warm: the tree is written just before, so its folders are in the kernel's cache (a
// search after a reboot reads them from the disk and takes longer). Medians and
// minimums of repeated runs; an Escape counts only when the search was still running
// at the key.
//
//   search_window_bench [--files N] [--runs N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"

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
  bench::numbersInCLocale();
  int files = 100000, runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QString(argv[i]) == "--files") files = std::max(1000, atoi(argv[++i]));
    else if (QString(argv[i]) == "--runs") runs = std::max(1, atoi(argv[++i]));
  }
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

  {
    bench::Stats whole;
    int listed = 0;
    for (int r = 0; r < runs; ++r) {
      whole.ms.push_back(bench::timeMs([&] { f->cmdActualiserList->DoClick(); }));
      listed = f->List2->count();
    }
    std::printf("whole search, %d entries listed (warm):      median %8.1f ms   min %8.1f ms\n", listed,
                whole.median(), whole.minimum());
  }

  // Escape once the lists hold a given number of entries; from the key to the window
  // being ready again. The points alternate from run to run.
  const std::vector<int> points = {1000, 20000, 50000, 90000};
  std::vector<bench::Stats> latency(points.size());
  std::vector<int> late(points.size(), 0), kept(points.size(), 0);
  std::vector<bench::Stats> listedAtKey(points.size());
  for (int r = 0; r < runs; ++r)
    for (size_t i = 0; i < points.size(); ++i) {
      const int at = points[i];
      QElapsedTimer sinceKey;
      bool wasRunning = false;
      int listed = 0;
      QTimer poll;
      poll.setInterval(2);
      QObject::connect(&poll, &QTimer::timeout, f, [&] {
        if (sinceKey.isValid() || f->List2->count() < at) return;
        wasRunning = f->RechercheEnCours;
        listed = f->List2->count();
        sinceKey.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(f->List2, &press);
      });
      poll.start();
      f->cmdActualiserList->DoClick();
      poll.stop();
      if (sinceKey.isValid() && wasRunning) {
        latency[i].ms.push_back(sinceKey.nsecsElapsed() / 1e6);
        listedAtKey[i].ms.push_back(listed);
        kept[i] = f->List2->count();
      } else {
        ++late[i];
      }
    }
  for (size_t i = 0; i < points.size(); ++i) {
    if (latency[i].ms.empty()) {
      std::printf("Escape at %5d listed: the search had always ended first (%d runs)\n", points[i], late[i]);
      continue;
    }
    // The lists fill in batches: the key goes at the first look that finds enough.
    std::printf("Escape asked at %5d listed, pressed at %6.0f listed (median): ready again after median %7.1f ms"
                "   min %7.1f ms (%zu runs, %d entries kept",
                points[i], listedAtKey[i].median(), latency[i].median(), latency[i].minimum(), latency[i].ms.size(),
                kept[i]);
    if (late[i]) std::printf("; %d runs left out: the search had ended before the key", late[i]);
    std::printf(")\n");
  }
  forms::unload<frmSearch>();
  return 0;
}
