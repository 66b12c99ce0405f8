// A 600 dpi colour scan (8 bits a sample) from SANE's test device into an image handle,
// as the program's windows make one (acquisition::acquireImage, without a progress
// handler): its time, the program's peak memory above the idle program (VmHWM, reset
// before each scan), and the peak memory of the largest scanning helper so far (the
// helpers' own processes, RUSAGE_CHILDREN). Two areas: the test device's default one
// (80 x 100 mm, 13 MB of samples) and an A4 page (210 x 297 mm, about 100 MB); all the
// runs of the first, then those of the second, so that each has its helpers' peak. Medians.
//   scan_bench [--runs N]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/Acquisition.h"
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

// Starts the count of this process's peak memory afresh from what it holds now.
void resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

long helpersPeakKb() {
  rusage r{};
  ::getrusage(RUSAGE_CHILDREN, &r);
  return r.ru_maxrss;
}

struct Area {
  const char* name;
  QStringList options;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--runs") runs = std::max(1, atoi(argv[i + 1]));

  const QStringList colour = {"mode Color", "depth 8", "resolution 600.0"};
  const Area areas[] = {
      {"default area, 80 x 100 mm", colour},
      {"A4, 210 x 297 mm", colour + QStringList{"geometry_max 300.0", "br_x 210.0", "br_y 297.0"}},
  };
  std::printf("%-28s %12s %10s %16s %16s\n", "scan at 600 dpi, colour", "image", "time ms", "program +MB",
              "helper peak MB");
  for (const Area& area : areas) {
    sanetest::useConfig({"test"}, area.options);
    bench::Stats time, memory;
    int width = 0, height = 0;
    for (int r = 0; r < runs; ++r) {
      ImageHandle image = nullptr;
      const long idle = statusKb("VmRSS:");
      resetPeak();
      QString error;
      int result = 0;
      time.ms.push_back(bench::timeMs([&] { result = acquisition::acquireImage(nullptr, "test:0", image, &error); }));
      memory.ms.push_back((statusKb("VmHWM:") - idle) / 1024.0);
      if (result != acquisition::kOk) {
        std::fprintf(stderr, "the scan failed (%d): %s\n", result, qPrintable(error));
        return 1;
      }
      width = Info_Width(image);
      height = Info_Height(image);
      IO_DestroyImage(image);
    }
    std::printf("%-28s %5d x %4d %10.0f %16.0f %16.0f\n", area.name, width, height, time.median(), memory.median(),
                helpersPeakKb() / 1024.0);
  }
  return 0;
}
