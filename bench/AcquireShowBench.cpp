// A direct acquisition from the main window's menu, as the user makes it: from the click
// until the picture is in the window (its load label set), for a colour A4 page at
// 1200 dpi from SANE's test device (9921 x 14031 pixels). Split where the progress box
// closes: the scan, then the work after it (the work file written at quality 100 and read
// back). Each run in a fresh process of this program, on the platform Qt is given (run it
// under an X server with a window manager to see what a user sees); medians.
//   acquire_show_bench [--runs N] [--dpi D]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "bench/A4Page.h"
#include "bench/BenchSupport.h"
#include "bench/MainWindowBench.h"
#include "core/JobState.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/Ui.h"
#include "platform/widgets/ProgressBox.h"

namespace {

// One acquisition in this process: "totalMs scanMs width height".
int acquireOnce(const QString& dpi) {
  bench::useA4Page(dpi);
  frmFichierPhoto* f = bench::showMainWindow();

  QElapsedTimer clock;
  double scanMs = -1;
  // The moment the progress box goes.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<ProgressBox*>(w)) {
        QObject::connect(box, &QObject::destroyed, [&] { scanMs = clock.nsecsElapsed() / 1e6; });
        watch.stop();
      }
  });
  watch.start();
  clock.start();
  f->mnuAcquireTwain->trigger();
  bench::waitForFullLoad(f, "acquire_show_bench");
  const double totalMs = clock.nsecsElapsed() / 1e6;
  if (job.PathOrigine.isEmpty() || !job.ImageTravail) {
    std::fprintf(stderr, "acquire_show_bench: the scan did not open: %s\n",
                 qPrintable(static_cast<ui::ScriptedService&>(ui::service()).messageTexts().join(" | ")));
    return 1;
  }
  std::printf("%.1f %.1f %u %u\n", totalMs, scanMs, Info_Width(job.ImageTravail), Info_Height(job.ImageTravail));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::OwnFolders folders;
  QApplication app(argc, argv);
  bench::numbersInCLocale();
  const QStringList args = app.arguments();
  if (args.value(1) == "--one") return acquireOnce(args.value(2));
  int runs = 3;
  QString dpi = QStringLiteral("1200.0");
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--dpi") dpi = args[++i];
  }
  bench::Stats total, scan, work;
  QString size;
  for (int r = 0; r < runs; ++r) {
    const std::optional<QList<QByteArray>> run = bench::runAlone({QStringLiteral("--one"), dpi}, 4);
    if (!run) return 1;
    const QList<QByteArray>& f = *run;
    total.ms.push_back(f[0].toDouble());
    scan.ms.push_back(f[1].toDouble());
    work.ms.push_back(f[0].toDouble() - f[1].toDouble());
    size = QString::fromLatin1(f[2] + " x " + f[3]);
  }
  std::printf("direct acquisition, A4 colour at %s dpi (%s), %d runs, median ms:\n", qPrintable(dpi), qPrintable(size),
              runs);
  std::printf("  click to picture %10.0f\n  scan             %10.0f\n  work after it    %10.0f\n", total.median(),
              scan.median(), work.median());
  return 0;
}
