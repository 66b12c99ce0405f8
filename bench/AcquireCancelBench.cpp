// A cancel once the device has sent everything: how long the acquisition takes to end
// after the user's "Annuler". A colour A4 page at 1200 dpi from SANE's test device
// (9921 x 14031 pixels), through the acquisition layer as the progress box drives it: the
// handler cancels a chosen delay after the progress first says 100 % (the device has sent
// its last bytes), and the time runs from that answer until the call returns. Each scan
// runs in a fresh process; medians and the worst run of each delay.
//   acquire_cancel_bench [--runs N] [--dpi D]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/A4Page.h"
#include "bench/BenchSupport.h"
#include "platform/Acquisition.h"
#include "platform/imagekit/ImageKit.h"

namespace {

// One scan cancelled `delayMs` after 100 %: "result cancelledAfterMs endedAfterCancelMs".
int cancelOnce(const QString& dpi, int delayMs) {
  bench::useA4Page(dpi);
  QElapsedTimer clock;
  qint64 sentAll = -1, cancelledAt = -1;
  acquisition::setProgressHandler({{},
                                   [&](int percent) {
                                     if (percent == 100 && sentAll < 0) sentAll = clock.nsecsElapsed();
                                     if (sentAll < 0 || clock.nsecsElapsed() - sentAll < qint64(delayMs) * 1000000)
                                       return true;
                                     cancelledAt = clock.nsecsElapsed();
                                     return false;
                                   },
                                   {}});
  ImageHandle image = nullptr;
  clock.start();
  const int result = acquisition::acquireImage(nullptr, "test:0", image);
  const qint64 ended = clock.nsecsElapsed();
  IO_DestroyImage(image);
  if (cancelledAt < 0) {
    std::printf("%d -1 -1\n", result);
  } else {
    std::printf("%d %.1f %.1f\n", result, (cancelledAt - sentAll) / 1e6, (ended - cancelledAt) / 1e6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  const QStringList args = app.arguments();
  if (args.value(1) == "--one") return cancelOnce(args.value(2), args.value(3).toInt());
  int runs = 3;
  QString dpi = QStringLiteral("1200.0");
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--dpi") dpi = args[++i];
  }
  std::printf("cancel after the device has sent everything, A4 colour at %s dpi, %d runs each\n", qPrintable(dpi), runs);
  std::printf("%14s %16s %22s %14s\n", "cancel at ms", "(as taken, ms)", "cancel to end, median", "worst");
  for (const int delay : {0, 100, 200, 300, 400, 500, 600, 800, 1000, 1500}) {
    bench::Stats taken, latency;
    int notCancelled = 0;
    for (int r = 0; r < runs; ++r) {
      const std::optional<QList<QByteArray>> run = bench::runAlone({QStringLiteral("--one"), dpi, QString::number(delay)}, 3);
      if (!run) return 1;
      const QList<QByteArray>& f = *run;
      if (f[1].toDouble() < 0) {
        ++notCancelled;  // the picture was made before the cancel came
        continue;
      }
      if (f[0].toInt() != acquisition::kCancelled) std::fprintf(stderr, "a cancelled scan ended with %s\n", f[0].constData());
      taken.ms.push_back(f[1].toDouble());
      latency.ms.push_back(f[2].toDouble());
    }
    if (latency.ms.empty()) {
      std::printf("%14d %16s %22s %14s\n", delay, "-", "ended before", "-");
      continue;
    }
    std::printf("%14d %16.0f %22.0f %14.0f%s\n", delay, taken.median(), latency.median(),
                *std::max_element(latency.ms.begin(), latency.ms.end()),
                notCancelled ? qPrintable(QStringLiteral("  (%1 ended before)").arg(notCancelled)) : "");
  }
  return 0;
}
