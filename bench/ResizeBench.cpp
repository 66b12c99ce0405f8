// Resize, like for like: the kit (our resampler on one thread and on every core),
// FreeImage's own rescaler and ImageMagick's library (one thread, and as many as it
// allows itself), all in this process; Pillow in a Python interpreter of its own, timed
// inside it. The same photos, the four methods of the resize dialog.
//
// Every figure is warm: the source image is decoded once, before any timing, and every
// result is freed outside the timed region. Runs alternate between the contenders; the
// table gives the median and the minimum of each, and "IM/this", ImageMagick's median
// over the contender's with as many threads: one thread against ImageMagick on one
// thread, every core against ImageMagick on the threads it allows itself.
//
// ImageMagick 6.9 sizes its OpenMP team by the output (the horizontal pass by its width,
// the vertical pass by its height): one thread for an output of 1024 pixels or less,
// whatever its thread limit, all of them only from 8192 pixels. The table shows the
// largest team it asked for (counted here, around libgomp's GOMP_parallel).
// Pillow has no B-spline, and its bicubic is Keys' cubic (a = -0.5), not Mitchell's: the
// same width, the same work.
//
//   resize_bench [--runs N]
#include <FreeImage.h>
#include <dlfcn.h>
#include <magick/MagickCore.h>

#include <omp.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PillowPipe.h"
#include "platform/imagekit/Resample.h"

namespace {

// The largest OpenMP team asked for since the last reset.
std::atomic<unsigned> largestTeam{0};

}  // namespace

// Counts the team of every OpenMP parallel region (ImageMagick's among them) and hands
// the region to libgomp.
extern "C" void GOMP_parallel(void (*fn)(void*), void* data, unsigned threads, unsigned flags) {
  using Real = void (*)(void (*)(void*), void*, unsigned, unsigned);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "GOMP_parallel"));
  const unsigned team = threads ? threads : static_cast<unsigned>(omp_get_max_threads());
  unsigned seen = largestTeam.load();
  while (team > seen && !largestTeam.compare_exchange_weak(seen, team)) {
  }
  real(fn, data, threads, flags);
}

namespace {

// A synthetic photograph with gradients, blobs, fine texture and noise.
FIBITMAP* makePhoto(int w, int h) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  std::mt19937 rng(7);
  std::normal_distribution<float> noise(0.0f, 4.0f);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < w; ++x, row += 3) {
      const float t = 40.0f * std::sin(x * 0.021f) * std::cos(y * 0.017f);
      const float g = 200.0f * x / w;
      for (int c = 0; c < 3; ++c)
        row[c] = static_cast<BYTE>(std::clamp(g * (c + 1) / 3 + 30 + t + noise(rng), 0.0f, 255.0f));
    }
  }
  return dib;
}

struct Stats {
  std::vector<double> ms;
  double median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
  }
  double minimum() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

struct Contender {
  const char* name;
  // Runs one resize and returns its result, freed by `release` outside the timing.
  std::function<void*()> run;
  std::function<void(void*)> release;
  Stats stats;
};

Image* toMagick(FIBITMAP* dib) {
  const int w = static_cast<int>(FreeImage_GetWidth(dib)), h = static_cast<int>(FreeImage_GetHeight(dib));
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const BYTE* row = FreeImage_GetScanLine(dib, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      rgb[(static_cast<size_t>(y) * w + x) * 3 + 0] = row[3 * x + FI_RGBA_RED];
      rgb[(static_cast<size_t>(y) * w + x) * 3 + 1] = row[3 * x + FI_RGBA_GREEN];
      rgb[(static_cast<size_t>(y) * w + x) * 3 + 2] = row[3 * x + FI_RGBA_BLUE];
    }
  }
  ExceptionInfo* e = AcquireExceptionInfo();
  Image* im = ConstituteImage(w, h, "RGB", CharPixel, rgb.data(), e);
  DestroyExceptionInfo(e);
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 9;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
  MagickCoreGenesis(argv[0], MagickFalse);
  FreeImage_Initialise();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  bench::PillowPipe pillow;
  const bool withPillow = pillow.start();
  QTemporaryDir tmp;
  std::printf("Resize, warm: median / minimum of %d alternated runs, ms (%u cores); IM/this: one thread against\n"
              "ImageMagick's one thread, every core against ImageMagick's threads\n",
              runs, cores);

  struct Method {
    FREE_IMAGE_FILTER fi;
    FilterTypes magick;
    const char* name;
    const char* pillow;  // nullptr: Pillow has none
  };
  const Method methods[] = {{FILTER_BILINEAR, TriangleFilter, "bilinear", "bilinear"},
                            {FILTER_BSPLINE, SplineFilter, "b-spline", nullptr},
                            {FILTER_LANCZOS3, LanczosFilter, "lanczos3", "lanczos"},
                            {FILTER_BICUBIC, MitchellFilter, "bicubic", "bicubic"}};
  struct Job {
    int sw, sh, dw, dh;
  };
  const Job jobs[] = {{4000, 3000, 1024, 768}, {4000, 3000, 800, 600}, {6000, 4000, 1024, 683}, {6000, 4000, 800, 533}};

  for (const Job& job : jobs) {
    FIBITMAP* src = makePhoto(job.sw, job.sh);
    Image* msrc = toMagick(src);
    const QString ppm = tmp.path() + QStringLiteral("/photo%1.ppm").arg(job.sw);
    if (withPillow && !FreeImage_Save(FIF_PPMRAW, src, QFile::encodeName(ppm).constData(), 0)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(ppm));
      return 1;
    }
    std::printf("\n%d x %d -> %d x %d\n", job.sw, job.sh, job.dw, job.dh);
    std::printf("  %-9s %-30s %9s %9s %12s %8s\n", "method", "contender", "median", "min", "IM/this", "threads");
    for (const Method& m : methods) {
      auto freeDib = [](void* p) { FreeImage_Unload(static_cast<FIBITMAP*>(p)); };
      auto freeMagick = [](void* p) { DestroyImage(static_cast<Image*>(p)); };
      auto magick = [&, m](unsigned threads) {
        return [&, m, threads]() -> void* {
          SetMagickResourceLimit(ThreadResource, threads);
          omp_set_num_threads(static_cast<int>(threads));
          ExceptionInfo* e = AcquireExceptionInfo();
          Image* out = ResizeImage(msrc, job.dw, job.dh, m.magick, 1.0, e);
          DestroyExceptionInfo(e);
          return out;
        };
      };
      std::vector<unsigned> teams;
      std::vector<Contender> cs = {
          {"kit, 1 thread", [&, m] { return static_cast<void*>(imagekit::resample(src, job.dw, job.dh, m.fi, 1)); },
           freeDib, {}},
          {"kit, every core", [&, m] { return static_cast<void*>(imagekit::resample(src, job.dw, job.dh, m.fi, 0)); },
           freeDib, {}},
          {"FreeImage_Rescale", [&, m] { return static_cast<void*>(FreeImage_Rescale(src, job.dw, job.dh, m.fi)); },
           freeDib, {}},
          {"ImageMagick, 1 thread", magick(1), freeMagick, {}},
          {"ImageMagick, threads allowed", magick(cores), freeMagick, {}},
      };
      const size_t pillowAt = cs.size();
      if (withPillow && m.pillow) cs.push_back({"Pillow (timed inside Python)", nullptr, nullptr, {}});
      teams.assign(cs.size(), 0);
      for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < cs.size(); ++i) {
          Contender& c = cs[i];
          if (i == pillowAt) {
            const auto ms = pillow.ask(
                QStringLiteral("resize %1 %2 %3 %4").arg(ppm).arg(job.dw).arg(job.dh).arg(QLatin1String(m.pillow)));
            if (ms.size() != 1) {
              std::fprintf(stderr, "Pillow gave no answer\n");
              return 1;
            }
            c.stats.ms.push_back(ms[0]);
            continue;
          }
          largestTeam = 0;
          QElapsedTimer t;
          t.start();
          void* out = c.run();
          c.stats.ms.push_back(t.nsecsElapsed() / 1e6);
          c.release(out);
          teams[i] = std::max(teams[i], largestTeam.load());
        }
      }
      // Like with like: each contender against ImageMagick on as many threads, the one-
      // thread contenders (FreeImage's and Pillow's resize are) against its one thread.
      const double im1 = cs[3].stats.median(), imAll = cs[4].stats.median();
      for (size_t i = 0; i < cs.size(); ++i) {
        const Contender& c = cs[i];
        const bool everyCore = i == 1 || i == 4;
        char team[16] = "1";
        if (i == 1) std::snprintf(team, sizeof team, "%u", cores);
        if (i == 3 || i == 4) std::snprintf(team, sizeof team, "%u", teams[i]);
        std::printf("  %-9s %-30s %9.1f %9.1f %12.2f %8s\n", m.name, c.name, c.stats.median(), c.stats.minimum(),
                    (everyCore ? imAll : im1) / c.stats.median(), team);
      }
    }
    DestroyImage(msrc);
    FreeImage_Unload(src);
  }
  FreeImage_DeInitialise();
  MagickCoreTerminus();
  return 0;
}
