// JPEGs of many scans through the decoding helper, one step (IO_LoadImage), warm, a new
// helper for each load (its peak memory, VmHWM, and its CPU time are the load's own):
// - crafted ones, small files of thousands of scans over large grey images: how long each
//   holds the load before it is refused (or opened);
// - valid progressive photos, of 12 MP in 98 scans (the JPEG library's transcoder, from a
//   script) and of 48 MP in the 10 scans of the library's usual progression: their time
//   and memory.
//   scans_bench [--runs N] [--valid]   (--valid: the valid photos only)
#include <FreeImage.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/HelperLoad.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "tests/platform/KitTestHelpers.h"

namespace {

struct Figures {
  QString name;
  QString file;
  bench::Stats ms, peakMb, cpuS;
  QString outcome;
};

void loadOnce(Figures& f) {
  const bench::HelperLoad l = bench::loadByNewHelper(f.file);
  f.ms.ms.push_back(l.ms);
  f.cpuS.ms.push_back(l.cpuS);
  f.peakMb.ms.push_back(l.peakMb);
  // A refusal's reason: in brackets after the file's name, or after it.
  const QString file = f.file + QStringLiteral(": ");
  const QString reason = l.error.contains(file) ? l.error.section(file, -1) : l.error.section(u'(', -1).chopped(1);
  f.outcome = l.opened ? QStringLiteral("opened") : QStringLiteral("refused: ") + reason;
}

void run(std::vector<Figures>& files, int runs) {
  for (Figures& f : files) loadOnce(f);  // the page cache warm
  for (Figures& f : files) f = Figures{f.name, f.file, {}, {}, {}, {}};
  for (int r = 0; r < runs; ++r)
    for (Figures& f : files) loadOnce(f);
}

void print(const Figures& f) {
  std::printf("  %-52s %9.0f ms  helper peak %6.0f MB  CPU %7.2f s  %s\n", qPrintable(f.name), f.ms.median(),
              f.peakMb.median(), f.cpuS.median(), qPrintable(f.outcome));
}

uint64_t scansOf(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const uchar* at = f.map(0, f.size());
  return decoder::readFacts(at, size_t(f.size()), FIF_JPEG).scans;
}

QString crafted(const QString& folder, int side, int acScans, int runsPerScan = -1) {
  const QString path = QStringLiteral("%1/crafted-%2-%3.jpg").arg(folder).arg(side).arg(acScans + 1);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(kittest::manyScansJpeg(side, acScans, runsPerScan)) < 0) std::exit(1);
  return path;
}

// A photo-like picture, saved progressive (the library's usual 10 scans) or baseline.
QString photo(const QString& path, int width, int height, int flags) {
  const QImage tile = bench::makePhoto(1000, 1000, 7);
  FIBITMAP* dib = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, height - 1 - y);
    const auto* src = reinterpret_cast<const QRgb*>(tile.constScanLine(y % 1000));
    for (int x = 0; x < width; ++x, row += 3) {
      const QRgb c = src[(x + y / 1000 * 337) % 1000];
      row[FI_RGBA_RED] = BYTE(qRed(c));
      row[FI_RGBA_GREEN] = BYTE(qGreen(c));
      row[FI_RGBA_BLUE] = BYTE(qBlue(c));
    }
  }
  const bool ok = FreeImage_Save(FIF_JPEG, dib, QFile::encodeName(path).constData(), flags);
  FreeImage_Unload(dib);
  if (!ok) std::exit(1);
  return path;
}

QString scripted(const QString& folder, const QString& from, const std::vector<int>& acScans) {
  const QString script = folder + "/script.txt", out = folder + "/scripted.jpg";
  QFile s(script);
  if (!s.open(QIODevice::WriteOnly) || s.write(kittest::scanScript(acScans)) < 0) std::exit(1);
  s.close();
  bool ok = false;
  kittest::run(QStringLiteral("/usr/bin/jpegtran"), {QStringLiteral("-scans"), script, QStringLiteral("-outfile"), out, from},
               &ok);
  if (!ok) {
    std::fprintf(stderr, "scans_bench: jpegtran (libjpeg-turbo-progs) failed\n");
    std::exit(1);
  }
  return out;
}

QString named(const QString& what, const QString& file) {
  return QStringLiteral("%1, %2 scans (%3 KB)").arg(what).arg(scansOf(file)).arg(QFile(file).size() / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  FreeImage_Initialise(FALSE);
  int runs = 5;
  bool validOnly = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--valid") validOnly = true;
  }
  QTemporaryDir dir;
  if (!validOnly) {
    // Once each: before the scan limit, the largest held the helper for minutes.
    std::vector<Figures> hostile;
    for (const auto& [side, acScans, runsPerScan] :
         {std::tuple{4096, 3999, -1}, std::tuple{8192, 1999, -1}, std::tuple{16384, 27999, 14}}) {
      const QString file = crafted(dir.path(), side, acScans, runsPerScan);
      hostile.push_back({named(QStringLiteral("crafted %1 x %1 grey").arg(side), file), file, {}, {}, {}, {}});
    }
    std::printf("Crafted JPEGs, one load each, a new helper a load\n");
    for (Figures& f : hostile) {
      loadOnce(f);
      print(f);
    }
  }
  const QString source12 = photo(dir.path() + "/12mp.jpg", 4000, 3000, 90);
  std::vector<Figures> valid{
      {{}, scripted(dir.path(), source12, {32, 32, 32}), {}, {}, {}, {}},
      {{}, photo(dir.path() + "/48mp.jpg", 8000, 6000, 90 | JPEG_PROGRESSIVE), {}, {}, {}, {}}};
  valid[0].name = named(QStringLiteral("valid 4000 x 3000 progressive"), valid[0].file);
  valid[1].name = named(QStringLiteral("valid 8000 x 6000 progressive"), valid[1].file);
  run(valid, runs);
  std::printf("Valid progressive photos, warm, a new helper a load, median of %d runs\n", runs);
  for (const Figures& f : valid) print(f);
  return 0;
}
