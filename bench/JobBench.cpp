// The whole job of the main road, like for like: load a JPEG, resize it to 1024 x 768
// (Lanczos 3), save it as a JPEG at quality 94.
// - the kit: IO_LoadImage (its real path: the decoding helper, the pixels handed over in
//   shared memory), Effect_Resize, IO_SaveImage (temp file, renamed), in this process;
// - ImageMagick's library (MagickCore) in this process: ReadImage, ResizeImage,
//   WriteImage, with 2x2 chroma subsampling as the others write it;
// - Pillow (bench/pillow_bench.py) in a Python interpreter of its own, timing itself
//   inside the interpreter: Image.open + load, resize, save.
// Warm figures: the file in the page cache, each contender run twice before the clock,
// the helper running; runs alternate between the contenders; median and minimum. Images
// are freed after the clock stops. A first, cold row times each contender's first job in
// this process, with the photo dropped from the page cache first.
//
//   job_bench [--runs N]
#include <FreeImage.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bench/BenchSupport.h"
#include "bench/MagickJob.h"
#include "bench/PillowPipe.h"
#include "platform/imagekit/ImageKit.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kQuality = 94;

void die(const char* what) {
  std::fprintf(stderr, "job_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

// Drops a file's pages from the page cache, so that the next read comes from the disk.
void dropFromCache(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

struct KitSplit {
  bench::Stats load, resize, save;
};

// One kit job; the image is freed by the caller after the clock stops.
double kitJob(const QString& src, const QString& dst, ImageHandle& h, KitSplit* split) {
  QElapsedTimer t;
  t.start();
  if (!IO_LoadImage(src, h, -1, 0)) die("load");
  const double a = t.nsecsElapsed() / 1e6;
  if (!Effect_Resize(h, kWidth, kHeight, 3)) die("resize");
  const double b = t.nsecsElapsed() / 1e6;
  if (!IO_SaveImage(h, dst, imageformat::JPEG, kQuality, true)) die("save");
  const double c = t.nsecsElapsed() / 1e6;
  if (split) {
    split->load.ms.push_back(a);
    split->resize.ms.push_back(b - a);
    split->save.ms.push_back(c - b);
  }
  return c;
}

// The first job of a new process: this program started again with
// --first CONTENDER SRC DST, which runs one job and prints its milliseconds.
double firstJobInNewProcess(const QString& contender, const QString& src, const QString& dst) {
  dropFromCache(src);
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), contender, src, dst});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  bool ok = false;
  const double ms = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? ms : -1;
}

// The child's side of firstJobInNewProcess.
int firstJob(const QString& contender, const QString& src, const QString& dst, const char* argv0) {
  double ms = -1;
  if (contender == u"kit") {
    ImageHandle h = nullptr;
    ms = kitJob(src, dst, h, nullptr);
  } else if (contender == u"magick") {
    magickjob::start(argv0);
    magickjob::Kept kept;
    ms = magickjob::job(QFile::encodeName(src).toStdString(), QFile::encodeName(dst).toStdString(), kWidth, kHeight,
                        kQuality, kept);
    magickjob::release(kept);
    magickjob::stop();
  } else if (contender == u"pillow") {
    bench::PillowPipe pillow;
    if (pillow.start()) {
      const auto r = pillow.ask(
          QStringLiteral("job %1 %2 %3 %4 %5").arg(src, dst).arg(kWidth).arg(kHeight).arg(kQuality));
      if (r.size() == 4) ms = r[0];
    }
  }
  if (ms < 0) return 1;
  std::printf("%.3f\n", ms);
  return 0;
}

void row(const char* what, const bench::Stats& s, double reference = 0) {
  if (reference > 0)
    std::printf("  %-44s %9.1f %9.1f %8.2f\n", what, s.median(), s.minimum(), s.median() / reference);
  else
    std::printf("  %-44s %9.1f %9.1f\n", what, s.median(), s.minimum());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  if (argc == 5 && std::strcmp(argv[1], "--first") == 0)
    return firstJob(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                    argv[0]);
  int runs = 9;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
  magickjob::start(argv[0]);
  bench::PillowPipe pillow;
  const bool withPillow = pillow.start();
  QTemporaryDir tmp;
  std::printf("The whole job: load a JPEG, resize to %d x %d (Lanczos 3), save at quality %d\n", kWidth, kHeight,
              kQuality);
  std::printf("(%u cores; medians and minimums of %d alternated warm runs, ms; ratio = median / kit's)\n",
              std::max(1u, std::thread::hardware_concurrency()), runs);

  struct Photo {
    const char* name;
    int w, h;
  };
  for (const Photo& p : {Photo{"12 MP", 4000, 3000}, Photo{"24 MP", 6000, 4000}}) {
    const QString src = tmp.path() + QStringLiteral("/photo%1.jpg").arg(p.w);
    {
      ImageHandle h = nullptr;
      if (!Convert_PictureToImage(bench::makePhoto(p.w, p.h, p.w), h)) die("make photo");
      if (!IO_SaveImage(h, src, imageformat::JPEG, 90, true)) die("write photo");
      IO_DestroyImage(h);
    }
    const QString outKit = tmp.path() + "/kit.jpg", outMagick = tmp.path() + "/magick.jpg",
                  outPillow = tmp.path() + "/pillow.jpg";
    ImageHandle kitImage = nullptr;
    magickjob::Kept magickImages;
    auto freeMagick = [&] { magickjob::release(magickImages); };
    KitSplit split;
    bench::Stats pillowLoad, pillowResize, pillowSave;
    std::vector<bench::Contender> cs;
    cs.push_back({"kit (helper decode, every core)", [&] { return kitJob(src, outKit, kitImage, &split); },
                  [&] { IO_DestroyImage(kitImage); }, {}});
    cs.push_back({"ImageMagick (MagickCore, in process)", [&] {
                    const double ms = magickjob::job(QFile::encodeName(src).toStdString(),
                                                     QFile::encodeName(outMagick).toStdString(), kWidth, kHeight,
                                                     kQuality, magickImages);
                    if (ms < 0) die("ImageMagick's job");
                    return ms;
                  },
                  freeMagick, {}});
    if (withPillow)
      cs.push_back({"Pillow (timed inside Python)",
                     [&] {
                       const auto ms = pillow.ask(QStringLiteral("job %1 %2 %3 %4 %5")
                                                      .arg(src, outPillow)
                                                      .arg(kWidth)
                                                      .arg(kHeight)
                                                      .arg(kQuality));
                       if (ms.size() != 4) die("Pillow gave no answer");
                       pillowLoad.ms.push_back(ms[1]);
                       pillowResize.ms.push_back(ms[2]);
                       pillowSave.ms.push_back(ms[3]);
                       return ms[0];
                     },
                     nullptr, {}});

    std::printf("\n%s: %d x %d, %lld KB, quality 90\n", p.name, p.w, p.h, QFileInfo(src).size() / 1024);
    // Cold: each contender's first job in a new process, the photo read from the disk.
    std::printf("  %-44s %9s\n", "cold: first job of a new process, file not cached", "ms");
    const std::pair<const char*, const char*> firsts[] = {
        {"kit", "kit (helper decode, every core)"}, {"magick", "ImageMagick (MagickCore, in process)"},
        {"pillow", "Pillow (timed inside Python)"}};
    for (const auto& [key, name] : firsts) {
      if (QLatin1String(key) == u"pillow" && !withPillow) continue;
      const double ms = firstJobInNewProcess(QLatin1String(key), src, tmp.path() + "/first.jpg");
      if (ms < 0) std::printf("  %-44s %9s\n", name, "failed");
      else std::printf("  %-44s %9.1f\n", name, ms);
    }
    // Warm-up, then the alternated runs.
    for (bench::Contender& c : cs) {
      c.run();
      if (c.after) c.after();
    }
    split = KitSplit{};
    pillowLoad = pillowResize = pillowSave = bench::Stats{};
    bench::alternate(cs, runs);
    std::printf("  %-44s %9s %9s %8s\n", "warm, alternated", "median", "min", "ratio");
    const double kit = cs[0].stats.median();
    for (const bench::Contender& c : cs) row(c.name.c_str(), c.stats, kit);
    std::printf("  where the time goes:\n");
    row("kit: load (helper decode + hand-over)", split.load);
    row("kit: resize (Lanczos 3, every core)", split.resize);
    row("kit: save (encode, temp file, rename)", split.save);
    if (withPillow) {
      row("Pillow: open + load", pillowLoad);
      row("Pillow: resize", pillowResize);
      row("Pillow: save", pillowSave);
    }
    freeMagick();
  }
  magickjob::stop();
  return 0;
}
