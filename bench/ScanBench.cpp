// A 600 dpi colour scan (8 bits a sample) from SANE's test device into an image handle,
// as the program's windows make one (acquisition::acquireImage, without a progress
// handler): its time, the program's peak memory above the idle program (VmHWM) and the
// scanning helper's (VmHWM, read as it answers). Two areas: the test device's default one
// (80 x 100 mm, 13 MB of samples) and an A4 page (210 x 297 mm, about 100 MB). Each scan
// runs in a fresh process of this program, as a user's scan in a program that has not
// scanned yet, so that no heap kept from an earlier scan hides its memory; runs
// alternated between the areas, medians.
//   scan_bench [--runs N]
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "platform/Acquisition.h"
#include "platform/ScanClient.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/SaneTestConfig.h"

namespace {

// A line of /proc/self/status, in kilobytes.
long statusKb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
  return 0;
}

const QStringList kColour = {"mode Color", "depth 8", "resolution 600.0"};

struct Area {
  const char* name;
  QStringList options;
  bench::Stats time, program, helper;
  QString size;
};

// One scan in this process: "milliseconds programKb helperKb width height".
int scanOnce(const QStringList& options) {
  sanetest::useConfig({"test"}, options);
  ImageHandle image = nullptr;
  QString error;
  const long idle = statusKb("VmRSS:");
  int result = 0;
  const double ms = bench::timeMs([&] { result = acquisition::acquireImage(nullptr, "test:0", image, &error); });
  const long programKb = statusKb("VmHWM:") - idle;
  if (result != acquisition::kOk) {
    std::fprintf(stderr, "the scan failed (%d): %s\n", result, qPrintable(error));
    return 1;
  }
  std::printf("%.1f %ld %ld %u %u\n", ms, programKb, acquisition::scanhelper::lastHelperPeakKb(), Info_Width(image),
              Info_Height(image));
  IO_DestroyImage(image);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  const QStringList args = app.arguments();
  if (args.value(1) == "--one") return scanOnce(args.mid(2));
  const int runs = args.value(1) == "--runs" ? std::max(1, args.value(2).toInt()) : 5;

  Area areas[] = {
      {"default area, 80 x 100 mm", kColour, {}, {}, {}, {}},
      {"A4, 210 x 297 mm", kColour + QStringList{"geometry_max 300.0", "br_x 210.0", "br_y 297.0"}, {}, {}, {}, {}},
  };
  for (int r = 0; r < runs; ++r)
    for (Area& area : areas) {
      const std::optional<QList<QByteArray>> run = bench::runAlone(QStringList{"--one"} + area.options, 5);
      if (!run) return 1;
      const QList<QByteArray>& f = *run;
      area.time.ms.push_back(f[0].toDouble());
      area.program.ms.push_back(f[1].toDouble() / 1024);
      area.helper.ms.push_back(f[2].toDouble() / 1024);
      area.size = QString::fromLatin1(f[3] + " x " + f[4]);
    }
  std::printf("%-28s %12s %10s %12s %12s\n", "scan at 600 dpi, colour", "image", "time ms", "program +MB",
              "helper MB");
  for (const Area& area : areas)
    std::printf("%-28s %12s %10.0f %12.0f %12.0f\n", area.name, qPrintable(area.size), area.time.median(),
                area.program.median(), area.helper.median());
  return 0;
}
