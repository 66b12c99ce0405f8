// Opening very large files through the decoding helper, one step (IO_LoadImage), warm
// (the files in the page cache), a new helper for each load, so that its peak memory
// (VmHWM, read by the program before it ends the helper) and its CPU time (utime +
// stime of /proc/PID/stat, every thread's) are the load's own:
// - 24-bit bitmaps of 7000 x 5000 and 12000 x 9000 pixels, the same photo-like pixels
//   with the first bitmap header (40 bytes) and the fifth (124): the goal, the fifth read
//   within 1.2 x the first's time and 1.1 x its memory;
// - progressive JPEGs of 20000 x 20000 pixels, a smooth one (a few MB) and a photo-like
//   one: their time and memory, and their CPU time against the CPU time their decode may
//   take (decodeTimeLimitMs), which is to leave room for a computer several times slower.
// Runs alternated between the files of a kind; medians. --goals: the bitmaps' goal rows
// only (the JPEGs take minutes to make).
//   large_file_bench [--runs N] [--goals]
#include <FreeImage.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/HelperLoad.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "tests/platform/KitTestHelpers.h"

namespace {

constexpr int kJpegSide = 20000;
constexpr int kTile = 1000;

// A photo-like tile, repeated over the picture.
const QImage& tile() {
  static const QImage t = bench::makePhoto(kTile, kTile, 11);
  return t;
}

// A 24-bit bitmap of the tile's pixels with a bitmap header of `infoSize` bytes.
QString writeBitmap(const QString& folder, int width, int height, int infoSize) {
  const QString path = QStringLiteral("%1/%2x%3-%4.bmp").arg(folder).arg(width).arg(height).arg(infoSize);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(kittest::bmpHeader(width, height, 24, 0, infoSize));
  QByteArray row((width * 3 + 3) / 4 * 4, '\0');
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(tile().constScanLine(y % kTile));
    for (int x = 0; x < width; ++x) {
      const QRgb c = src[x % kTile];
      row[3 * x] = char(qBlue(c));
      row[3 * x + 1] = char(qGreen(c));
      row[3 * x + 2] = char(qRed(c));
    }
    f.write(row);
  }
  return path;
}

// Written by a process of its own: its 1.2 GB picture never touches this one's heap.
int writeJpeg(const QString& path, bool smooth) {
  FIBITMAP* dib = FreeImage_Allocate(kJpegSide, kJpegSide, 24);
  if (!dib) return 1;
  for (int y = 0; y < kJpegSide; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    const auto* src = reinterpret_cast<const QRgb*>(tile().constScanLine(y % kTile));
    for (int x = 0; x < kJpegSide; ++x, row += 3) {
      const QRgb c = smooth ? qRgb(x * 255 / kJpegSide, y * 255 / kJpegSide, (x + y) * 255 / (2 * kJpegSide))
                            : src[x % kTile];
      row[FI_RGBA_RED] = BYTE(qRed(c));
      row[FI_RGBA_GREEN] = BYTE(qGreen(c));
      row[FI_RGBA_BLUE] = BYTE(qBlue(c));
    }
  }
  const bool ok = FreeImage_Save(FIF_JPEG, dib, QFile::encodeName(path).constData(), 90 | JPEG_PROGRESSIVE);
  FreeImage_Unload(dib);
  return ok ? 0 : 1;
}

QString makeJpeg(const QString& folder, bool smooth) {
  const QString path = folder + (smooth ? "/smooth.jpg" : "/photo.jpg");
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--write-jpeg"), path, smooth ? QStringLiteral("1") : QStringLiteral("0")});
  if (!p.waitForFinished(1800000) || p.exitCode() != 0 || !QFile::exists(path)) {
    std::fprintf(stderr, "large_file_bench: cannot make %s\n", qPrintable(path));
    std::exit(1);
  }
  return path;
}

struct Figures {
  QString name;
  QString file;
  bench::Stats ms, peakMb, cpuS;
};

void loadOnce(Figures& f) {
  const bench::HelperLoad l = bench::loadByNewHelper(f.file);
  if (!l.opened) {
    std::fprintf(stderr, "large_file_bench: %s\n", qPrintable(l.error));
    std::exit(1);
  }
  f.ms.ms.push_back(l.ms);
  f.cpuS.ms.push_back(l.cpuS);
  f.peakMb.ms.push_back(l.peakMb);
}

void run(std::vector<Figures>& files, int runs) {
  for (Figures& f : files) loadOnce(f);  // the page cache warm
  for (Figures& f : files) f = Figures{f.name, f.file, {}, {}, {}};
  for (int r = 0; r < runs; ++r)
    for (Figures& f : files) loadOnce(f);
}

// The CPU time a decode of the file may take, in seconds.
double limitSeconds(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const uchar* at = f.map(0, f.size());
  const decoder::ImageFacts facts = decoder::readFacts(at, size_t(f.size()), FIF_JPEG);
  return decoder::decodeTimeLimitMs(uint64_t(f.size()), facts) / 1000.0;
}

void print(const Figures& f, bool withLimit) {
  std::printf("  %-44s %9.0f ms  helper peak %6.0f MB", qPrintable(f.name), f.ms.median(), f.peakMb.median());
  if (!f.cpuS.ms.empty()) std::printf("  CPU %6.2f s", f.cpuS.median());
  if (withLimit) std::printf("  limit %5.0f s of CPU", limitSeconds(f.file));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && QByteArray(argv[1]) == "--write-jpeg") {
    QCoreApplication app(argc, argv);
    return writeJpeg(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "1");
  }
  QCoreApplication app(argc, argv);
  int runs = 3;
  bool goalsOnly = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--goals") goalsOnly = true;
  }
  QTemporaryDir dir;
  std::vector<Figures> bitmaps;
  for (const auto& [w, h] : {std::pair{7000, 5000}, std::pair{12000, 9000}})
    for (int header : {40, 124})
      bitmaps.push_back({QStringLiteral("%1 x %2, 24 bits, %3-byte header").arg(w).arg(h).arg(header),
                         writeBitmap(dir.path(), w, h, header), {}, {}, {}});
  run(bitmaps, runs);
  if (!goalsOnly) {
    std::printf("Opening large files through the decoding helper, one step, warm, a new helper a load, %d runs\n", runs);
    for (const Figures& f : bitmaps) print(f, false);
  }
  for (size_t i = 0; i + 1 < bitmaps.size(); i += 2) {
    const Figures &first = bitmaps[i], &fifth = bitmaps[i + 1];
    const double t = first.ms.median() * 1.2, m = first.peakMb.median() * 1.1;
    std::printf("GOAL %s: %.0f ms, %.0f MB -- goal <= %.0f ms, %.0f MB (1.2 x the time, 1.1 x the memory of the "
                "40-byte header's) %s\n",
                qPrintable(fifth.name), fifth.ms.median(), fifth.peakMb.median(), t, m,
                fifth.ms.median() <= t && fifth.peakMb.median() <= m ? "MET" : "MISSED");
  }
  if (goalsOnly) return 0;
  for (const Figures& f : bitmaps) QFile::remove(f.file);
  std::vector<Figures> jpegs{{QStringLiteral("20000 x 20000 progressive, smooth"), makeJpeg(dir.path(), true), {}, {}, {}},
                             {QStringLiteral("20000 x 20000 progressive, photo-like"), makeJpeg(dir.path(), false), {}, {}, {}}};
  run(jpegs, runs);
  for (Figures& f : jpegs) {
    f.name += QStringLiteral(" (%1 MB)").arg(QFile(f.file).size() / 1e6, 0, 'f', 1);
    print(f, true);
  }
  return 0;
}
