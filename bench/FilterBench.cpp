// Times each filter of the filters window on photos of 1152 x 864 and 4000 x 3000,
// beside the same operation done by ImageMagick on one thread: both in this process, on
// a photo decoded once before any timing, each run on a copy made before the clock and
// freed after it (ImageMagick through its wand's MogrifyImages, with the options convert
// would take). The kit runs as the program runs it: gamma on every core, the others on
// one. Runs alternate; medians and minimums in milliseconds and the ratio kit /
// ImageMagick of the medians; every figure is warm (the photo in memory).
//
// First, the gamma goal, one thread against one thread: the kit's table on one thread
// (with the processor's 64-byte look-up where it has one, and the portable way),
// FreeImage_AdjustGamma (the kit's former way) and ImageMagick's GammaImageChannel on
// 12 MP, with how far their pixels are apart. --goals prints that part only.
// Without ImageMagick's wand library (libmagickwand-6.q16-dev) the kit is timed alone.
//
//   filter_bench [--runs N] [--no-magick] [--goals]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <FreeImage.h>

#include "bench/BenchSupport.h"
#ifdef OSTRAVEL_BENCH_MAGICKWAND
#include "bench/MagickFilter.h"
#endif
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"

namespace {

// A photograph-like picture: gradients, soft discs, fine texture and noise.
QImage makePhoto(int w, int h, unsigned seed) {
  // Builds a repeatable test photo: left-to-right and top-to-bottom gradients, a bright disc at
  // the centre, a sine texture and Gaussian noise of spread 5, each channel clamped to 0..255. The
  // disc weight is 1 at the centre and reaches 0 where dx² + dy² = 0.1·w², so at 4000 wide its
  // radius is about 1265 pixels.
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0.0f, 5.0f);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float dx = x - w * 0.5f, dy = y - h * 0.5f;
      const float disc = std::max(0.0f, 1.0f - (dx * dx + dy * dy) / (0.1f * w * w));
      const float t = 14.0f * std::sin(x * 0.13f) * std::cos(y * 0.11f);
      auto c = [&](float v) { return static_cast<int>(std::clamp(v + t + noise(rng), 0.0f, 255.0f)); };
      line[x] = qRgb(c(70 + 110.0f * x / w + 60 * disc), c(100 + 80.0f * y / h + 40 * disc), c(150 - 50.0f * x / w));
    }
  }
  return img;
}

// Every failure ends the program with exit code 1 and the kit's last error text, so no timing ever
// goes on from a step that failed.
void die(const char* what) {
  std::fprintf(stderr, "filter_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

// One row of the filter table: `kit` works on the handle in place and reports success, and
// `magick` holds the options handed to ImageMagick for the matching run.
struct Filter {
  const char* name;
  std::function<bool(ImageHandle&)> kit;
  QStringList magick;  // the same operation for ImageMagick
};

QStringList convolve(const char* kernel, const char* scale = nullptr, const char* bias = nullptr) {
  QStringList a;
  if (scale) a << QStringLiteral("-define") << QStringLiteral("convolve:scale=%1").arg(QLatin1String(scale));
  if (bias) a << QStringLiteral("-define") << QStringLiteral("convolve:bias=%1").arg(QLatin1String(bias));
  a << QStringLiteral("-morphology") << QStringLiteral("Convolve") << QString::fromLatin1(kernel);
  return a;
}

// The image's pixels as 8-bit red, green, blue, top row first.
std::vector<unsigned char> rgbOf(FIBITMAP* dib) {
  // FreeImage stores the bottom row first, so reading scan line h-1-y yields rows top first.
  // `step` is the bytes per pixel (3 at 24 bpp, 4 at 32 bpp), and the FI_RGBA offsets pick each
  // channel in the platform's byte order. The output is packed at w·3 bytes per row, with no
  // padding.
  const int w = static_cast<int>(FreeImage_GetWidth(dib)), h = static_cast<int>(FreeImage_GetHeight(dib));
  const int step = static_cast<int>(FreeImage_GetBPP(dib) / 8);
  std::vector<unsigned char> out(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const BYTE* p = FreeImage_GetScanLine(dib, h - 1 - y);
    unsigned char* o = out.data() + size_t(y) * w * 3;
    for (int x = 0; x < w; ++x, p += step, o += 3) {
      o[0] = p[FI_RGBA_RED];
      o[1] = p[FI_RGBA_GREEN];
      o[2] = p[FI_RGBA_BLUE];
    }
  }
  return out;
}

// Gamma 1.2 on 12 MP, one thread against one thread: the goal row of `make bench`.
void gammaGoal(int runs, bool magick, const QString& folder) {
  const double gamma = 1.2;
  ImageHandle photo = nullptr;
  // Seed 4000 gives the same 12 MP photo on every run, so the figures stay comparable between
  // invocations.
  if (!Convert_PictureToImage(makePhoto(4000, 3000, 4000), photo)) die("make photo");
  void* magickPhoto = nullptr;
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  // ImageMagick reads the kit's own pixels back from a raw PPM, so both sides start from identical
  // data.
  const QString ppm = folder + QStringLiteral("/gamma.ppm");
  if (!IO_SaveImage(photo, ppm, 15 /* raw PPM */, 0, true)) die("write ppm");
  if (magick && !(magickPhoto = magickfilter::read(QFile::encodeName(ppm).toStdString()))) die("ImageMagick read");
#else
  (void)folder;
#endif
  // All the kit contenders share `work`. Each run copies the photo before its clock starts, and
  // the `after` step frees the copy before the next contender runs.
  ImageHandle work = nullptr;
  auto copy = [&] {
    if (!IO_Copy(photo, work)) die("copy");
  };
  // The order matters: the goal line further down reads index 0 (table, one thread), 1 (portable
  // look-up), 3 (FreeImage) and 4 (ImageMagick).
  std::vector<bench::Contender> cs = {
      {"kit: table, 1 thread", [&] {
         copy();
         return bench::timeMs([&] { if (!imagekit::adjustGamma(work, gamma, 1)) die("gamma"); });
       },
       [&] { IO_DestroyImage(work); }, {}},
      {"kit: table, 1 thread, portable look-up", [&] {
         copy();
         return bench::timeMs([&] { if (!imagekit::adjustGamma(work, gamma, 1, false)) die("gamma"); });
       },
       [&] { IO_DestroyImage(work); }, {}},
      {"kit: Effect_Gamma, as the program runs it", [&] {
         copy();
         return bench::timeMs([&] { if (!Effect_Gamma(work, gamma)) die("gamma"); });
       },
       [&] { IO_DestroyImage(work); }, {}},
      {"FreeImage_AdjustGamma (former way)", [&] {
         copy();
         return bench::timeMs([&] { if (!FreeImage_AdjustGamma(work, gamma)) die("gamma"); });
       },
       [&] { IO_DestroyImage(work); }, {}},
  };
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  if (magick)
    cs.push_back({"ImageMagick GammaImageChannel, 1 thread", [&] {
                    const double ms = magickfilter::gamma(magickPhoto, gamma);
                    if (ms < 0) die("ImageMagick");
                    return ms;
                  },
                  nullptr, {}});
#endif
  // Rounds run in the same order each time, unlike the crop timing, which passes bothWays.
  bench::alternate(cs, runs);
  std::printf("Gamma %.1f on 4000 x 3000 (12 MP), warm, median and minimum of %d alternated runs, ms\n", gamma, runs);
  for (const bench::Contender& c : cs)
    std::printf("  %-44s %9.2f %9.2f\n", c.name.c_str(), c.stats.median(), c.stats.minimum());

  // The same pixels: the kit's against FreeImage's, byte for byte, and against ImageMagick's.
  ImageHandle ours = nullptr, theirs = nullptr;
  // Outside any clock, both images are gammed once more, so the pixel comparison uses the
  // one-thread kit path against FreeImage's.
  IO_Copy(photo, ours);
  IO_Copy(photo, theirs);
  imagekit::adjustGamma(ours, gamma, 1);
  FreeImage_AdjustGamma(theirs, gamma);
  const std::vector<unsigned char> kit = rgbOf(ours);
  const bool sameAsFreeImage = kit == rgbOf(theirs);
  std::printf("  pixels: the kit's and FreeImage's %s", sameAsFreeImage ? "are identical" : "DIFFER");
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  if (magick) {
    std::vector<unsigned char> im;
    magickfilter::gamma(magickPhoto, gamma, &im);
    size_t differ = 0;
    int worst = 0;
    // Only the overlapping length is compared. `differ` counts bytes that are not equal, and
    // `worst` keeps the largest absolute gap.
    for (size_t i = 0; i < kit.size() && i < im.size(); ++i) {
      const int d = std::abs(int(kit[i]) - int(im[i]));
      differ += d != 0;
      worst = std::max(worst, d);
    }
    std::printf("; against ImageMagick's, %.2f %% of the values differ, by at most %d", 100.0 * differ / kit.size(), worst);
  }
#endif
  std::printf("\n");
  IO_DestroyImage(ours);
  IO_DestroyImage(theirs);
  // More than four contenders exist only when the ImageMagick one was added. The ratio is
  // ImageMagick's median over the kit's, so above 1 means the kit is faster. For example, 30 ms
  // against 15 ms prints 2.00x, which is MET against the 1.5 goal.
  if (cs.size() > 4) {
    const double magick = cs[4].stats.median();
    const double ratio = magick / cs[0].stats.median();
    std::printf("GOAL gamma 1.2, 12 MP, one thread, ImageMagick GammaImageChannel / kit: %.2fx faster "
                "(portable look-up %.2fx; FreeImage_AdjustGamma, the former way, %.2fx) -- goal >= 1.5x %s\n",
                ratio, magick / cs[1].stats.median(), magick / cs[3].stats.median(), ratio >= 1.5 ? "MET" : "MISSED");
  }
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  magickfilter::release(magickPhoto);
#endif
  IO_DestroyImage(photo);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  // Five rounds by default. The gamma goal below still takes at least seven.
  int runs = 5;
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  bool magick = true;
#else
  bool magick = false;
#endif
  bool goalsOnly = false;
  const QStringList args = app.arguments();
  // An unknown option, or --runs with no value after it, falls through to the usage line and exit
  // code 2.
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--no-magick") magick = false;
    else if (args[i] == "--goals") goalsOnly = true;
    else {
      std::fprintf(stderr, "usage: filter_bench [--runs N] [--no-magick] [--goals]\n");
      return 2;
    }
  }
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  // Starts the wand library once per process. Both ways out of main below stop it again.
  if (magick) magickfilter::start(argv[0]);
#endif

  // Each kit filter is paired with the ImageMagick options taken as its equivalent. For contrast
  // -20, the polynomial 0.8·v + 0.1004 leaves mid-grey in place: 0.8 × 128/255 + 0.1004 ≈ 0.502.
  // "blur plus" is applied as a 5-wide row pass followed by a 5-tall column pass.
  const std::vector<Filter> filters = {
      {"brightness +10", [](ImageHandle& h) { return Effect_Brightness(h, 10); },
       {"-evaluate", "multiply", "1.1"}},
      {"contrast -20", [](ImageHandle& h) { return Effect_Contrast(h, -20); },
       {"-function", "polynomial", "0.8,0.1004"}},
      {"gamma 1.2", [](ImageHandle& h) { return Effect_Gamma(h, 1.2f); }, {"-gamma", "1.2"}},
      {"grey", [](ImageHandle& h) { return Effect_Grayscale(h); }, {"-grayscale", "Rec601Luma"}},
      {"invert", [](ImageHandle& h) { return Effect_Invert(h); }, {"-negate"}},
      {"sharpen", [](ImageHandle& h) { return Effect_Sharpen(h, false); }, convolve("3x3: 0,-1,0 -1,5,-1 0,-1,0")},
      {"sharpen plus", [](ImageHandle& h) { return Effect_Sharpen(h, true); },
       convolve("3x3: -1,-1,-1 -1,9,-1 -1,-1,-1")},
      {"blur", [](ImageHandle& h) { return Effect_Blur(h, false); }, convolve("3x3: 1,2,1 2,4,2 1,2,1", "!")},
      {"blur plus", [](ImageHandle& h) { return Effect_Blur(h, true); },
       convolve("5x1: 1,4,6,4,1", "!") + convolve("1x5: 1,4,6,4,1", "!")},
      {"emboss grey", [](ImageHandle& h) { return Effect_Emboss(h, false, true); },
       QStringList{"-grayscale", "Rec601Luma"} + convolve("3x3: 1,0,-1 2,0,-2 1,0,-1", "0.125", "50%")},
      {"etch colour strong", [](ImageHandle& h) { return Effect_Etch(h, true, false); },
       convolve("3x3: -1,0,1 -2,0,2 -1,0,1", "0.25", "50%")},
      {"channels +3, 0, -3", [](ImageHandle& h) { return Effect_RGB_Filter(h, 3, 0, -3); },
       {"-channel", "R", "-evaluate", "multiply", "1.03", "-channel", "B", "-evaluate", "multiply", "0.97", "+channel"}},
  };

  QTemporaryDir dir;
  // The temporary folder holds the PPM files for the lifetime of main. ImageMagick reads them from
  // there.
  gammaGoal(std::max(runs, 7), magick, dir.path());
  if (goalsOnly) {
#ifdef OSTRAVEL_BENCH_MAGICKWAND
    if (magick) magickfilter::stop();
#endif
    return 0;
  }
  std::printf("\nFilters, warm, median and minimum of %d alternated runs, ms; the kit as the program runs it, "
              "ImageMagick in this process on one thread%s\n",
              runs, magick ? "" : " (not run)");
  std::printf("  %-10s %-20s %9s %9s %9s %9s %7s\n", "photo", "filter", "kit", "kit min", "magick", "min", "ratio");
  struct Size { const char* name; int w, h; };
  // Seeding with the width gives each size its own repeatable photo.
  for (const Size& s : {Size{"1152x864", 1152, 864}, Size{"4000x3000", 4000, 3000}}) {
    ImageHandle photo = nullptr;
    if (!Convert_PictureToImage(makePhoto(s.w, s.h, static_cast<unsigned>(s.w)), photo)) die("make photo");
    // The PPM is written even when ImageMagick is off, so both builds do the same preparation
    // work.
    const QString ppm = dir.filePath(QStringLiteral("%1.ppm").arg(QString::fromLatin1(s.name)));
    if (!IO_SaveImage(photo, ppm, 15 /* raw PPM */, 0, true)) die("write ppm");
    void* magickPhoto = nullptr;
#ifdef OSTRAVEL_BENCH_MAGICKWAND
    if (magick && !(magickPhoto = magickfilter::read(QFile::encodeName(ppm).toStdString()))) die("ImageMagick read");
#endif
    for (const Filter& f : filters) {
      ImageHandle work = nullptr;
      // One kit contender per filter, built the same way as the gamma runs: copy before the clock,
      // destroy in the untimed step after.
      std::vector<bench::Contender> cs = {{"kit", [&] {
                                             if (!IO_Copy(photo, work)) die("copy");
                                             return bench::timeMs([&] { if (!f.kit(work)) die(f.name); });
                                           },
                                           [&] { IO_DestroyImage(work); }, {}}};
#ifdef OSTRAVEL_BENCH_MAGICKWAND
      // The options are converted once, outside the timed lambda. They must outlive alternate(),
      // because the lambda captures them by reference.
      std::vector<std::string> options;
      for (const QString& o : f.magick) options.push_back(o.toStdString());
      if (magick)
        cs.push_back({"magick", [&] {
                        const double ms = magickfilter::apply(magickPhoto, options);
                        if (ms < 0) die("ImageMagick");
                        return ms;
                      },
                      nullptr, {}});
#endif
      bench::alternate(cs, runs);
      const bench::Stats& k = cs[0].stats;
      // Here the ratio is kit over ImageMagick, the inverse of the gamma goal line, so a value
      // below 1 means the kit is faster.
      if (cs.size() > 1) {
        const bench::Stats& m = cs[1].stats;
        std::printf("  %-10s %-20s %9.2f %9.2f %9.2f %9.2f %7.2f\n", s.name, f.name, k.median(), k.minimum(), m.median(),
                    m.minimum(), k.median() / m.median());
      } else {
        std::printf("  %-10s %-20s %9.2f %9.2f\n", s.name, f.name, k.median(), k.minimum());
      }
      // Flushing after each row makes progress visible as it happens when the output goes to a
      // pipe or file.
      std::fflush(stdout);
    }
#ifdef OSTRAVEL_BENCH_MAGICKWAND
    // Releases the ImageMagick copy of this size's photo before the next size is read.
    magickfilter::release(magickPhoto);
#endif
    IO_DestroyImage(photo);
  }
#ifdef OSTRAVEL_BENCH_MAGICKWAND
  if (magick) magickfilter::stop();
#endif
  return 0;
}
