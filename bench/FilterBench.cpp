// Times each filter of the filters window on photos of 1152 x 864 and 4000 x 3000,
// beside the same operation done by ImageMagick (/usr/bin/convert, one thread) in the
// same run. ImageMagick's time is its run on the raw photo minus its run that only reads
// it. Prints medians in milliseconds and the ratio kit / ImageMagick.
//
//   filter_bench [--runs N] [--no-magick]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "platform/imagekit/ImageKit.h"

namespace {

// A photograph-like picture: gradients, soft discs, fine texture and noise.
QImage makePhoto(int w, int h, unsigned seed) {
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

double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

void die(const char* what) {
  std::fprintf(stderr, "filter_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

const QString kConvert = QStringLiteral("/usr/bin/convert");

double magickMs(int runs, const QString& input, const QStringList& operation) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    QStringList args{QStringLiteral("-limit"), QStringLiteral("thread"), QStringLiteral("1"), input};
    args << operation << QStringLiteral("null:");
    QElapsedTimer timer;
    timer.start();
    p.start(kConvert, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      std::fprintf(stderr, "filter_bench: convert %s failed: %s\n", qPrintable(operation.join(' ')),
                   p.readAllStandardError().constData());
      std::exit(1);
    }
    t.push_back(timer.nsecsElapsed() / 1e6);
  }
  return median(t);
}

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 5;
  bool magick = QFileInfo(kConvert).isExecutable();
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--no-magick") magick = false;
    else {
      std::fprintf(stderr, "usage: filter_bench [--runs N] [--no-magick]\n");
      return 2;
    }
  }
  qputenv("MAGICK_THREAD_LIMIT", "1");
  qputenv("OMP_NUM_THREADS", "1");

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
  std::printf("Filters, median of %d runs, milliseconds; ImageMagick on one thread (%s)\n", runs,
              magick ? "/usr/bin/convert" : "not run");
  std::printf("  %-10s %-20s %9s %9s %7s\n", "photo", "filter", "kit", "magick", "ratio");
  struct Size { const char* name; int w, h; };
  for (const Size& s : {Size{"1152x864", 1152, 864}, Size{"4000x3000", 4000, 3000}}) {
    ImageHandle photo = nullptr;
    if (!Convert_PictureToImage(makePhoto(s.w, s.h, static_cast<unsigned>(s.w)), photo)) die("make photo");
    const QString ppm = dir.filePath(QStringLiteral("%1.ppm").arg(QString::fromLatin1(s.name)));
    if (!IO_SaveImage(photo, ppm, 15 /* raw PPM */, 0, true)) die("write ppm");
    const double readMs = magick ? magickMs(runs, ppm, {}) : 0;
    for (const Filter& f : filters) {
      std::vector<double> t;
      for (int i = 0; i < runs; ++i) {
        ImageHandle work = nullptr;
        if (!IO_Copy(photo, work)) die("copy");
        QElapsedTimer timer;
        timer.start();
        if (!f.kit(work)) die(f.name);
        t.push_back(timer.nsecsElapsed() / 1e6);
        IO_DestroyImage(work);
      }
      const double kit = median(t);
      if (magick) {
        const double im = std::max(0.01, magickMs(runs, ppm, f.magick) - readMs);
        std::printf("  %-10s %-20s %9.2f %9.2f %7.2f\n", s.name, f.name, kit, im, kit / im);
      } else {
        std::printf("  %-10s %-20s %9.2f\n", s.name, f.name, kit);
      }
      std::fflush(stdout);
    }
    if (magick) std::printf("  %-10s %-20s %9s %9.2f\n", s.name, "(magick read only)", "", readMs);
    IO_DestroyImage(photo);
  }
  return 0;
}
