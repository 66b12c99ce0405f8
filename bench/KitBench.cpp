// Times the imaging kit on two photos, 4000 x 3000 and 640 x 480: load (with the
// display picture), resize by each method, JPEG save. Prints medians in milliseconds.
//
//   kit_bench [--runs N] [--inputs DIR] [--csv FILE]
//
// --inputs DIR keeps the generated photos there (JPEG, and PPM for other programs);
// --csv FILE writes "photo,step,ms" lines for bench/compare_imagemagick.sh.
#include <FreeImage.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "platform/imagekit/ImageKit.h"

namespace {

// A synthetic photograph: soft gradients, round shapes, fine texture and sensor noise,
// so that the JPEG codec and the filters have the work of a real picture.
QImage makePhoto(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0.0f, 4.0f);
  struct Blob { float x, y, r, cr, cg, cb; };
  std::vector<Blob> blobs;
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int i = 0; i < 40; ++i) {
    blobs.push_back({u(rng) * w, u(rng) * h, (0.03f + 0.12f * u(rng)) * w, u(rng) * 255, u(rng) * 255, u(rng) * 255});
  }
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      float r = 60 + 120.0f * x / w, g = 90 + 100.0f * y / h, b = 140 - 60.0f * x / w;
      for (const Blob& bl : blobs) {
        const float dx = x - bl.x, dy = y - bl.y;
        const float d2 = (dx * dx + dy * dy) / (bl.r * bl.r);
        if (d2 < 1.0f) {
          const float k = 1.0f - d2;
          r += (bl.cr - r) * k * 0.7f;
          g += (bl.cg - g) * k * 0.7f;
          b += (bl.cb - b) * k * 0.7f;
        }
      }
      const float t = 12.0f * std::sin(x * 0.21f) * std::cos(y * 0.17f);
      auto c = [&](float v) { return static_cast<int>(std::clamp(v + t + noise(rng), 0.0f, 255.0f)); };
      line[x] = qRgb(c(r), c(g), c(b));
    }
  }
  return img;
}

double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& body) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    if (setup) setup();
    QElapsedTimer timer;
    timer.start();
    body();
    t.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(t.begin(), t.end());
  return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

void die(const char* what) {
  std::fprintf(stderr, "kit_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 7;
  QString inputs, csvPath;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--inputs" && i + 1 < args.size()) inputs = args[++i];
    else if (args[i] == "--csv" && i + 1 < args.size()) csvPath = args[++i];
    else {
      std::fprintf(stderr, "usage: kit_bench [--runs N] [--inputs DIR] [--csv FILE]\n");
      return 2;
    }
  }
  QTemporaryDir scratch;
  const QString dir = inputs.isEmpty() ? scratch.path() : inputs;
  QDir().mkpath(dir);

  struct Photo { const char* name; int w, h, tw, th; };
  const Photo photos[] = {{"photo4000", 4000, 3000, 1024, 768}, {"photo640", 640, 480, 480, 360}};
  const char* methodNames[] = {"", "bilinear", "b-spline", "lanczos3", "bicubic"};

  QString csv;
  std::printf("Imaging kit, median of %d runs, milliseconds (%s)\n", runs, FreeImage_GetVersion());
  for (const Photo& p : photos) {
    const QString jpg = dir + "/" + p.name + ".jpg";
    {
      ImageHandle src = nullptr;
      if (!Convert_PictureToImage(makePhoto(p.w, p.h, p.w), src)) die("make photo");
      if (!IO_SaveImage(src, jpg, imageformat::JPEG, 90, true)) die("write photo");
      if (!inputs.isEmpty() && !IO_SaveImage(src, dir + "/" + p.name + ".ppm", 15 /* raw PPM */, 0, true)) die("write ppm");
      IO_DestroyImage(src);
    }
    const int n = p.w * p.h > 1000000 ? runs : runs * 3;
    auto row = [&](const QString& step, double ms) {
      std::printf("  %-10s %-22s %9.2f\n", p.name, qPrintable(step), ms);
      csv += QStringLiteral("%1,%2,%3\n").arg(p.name, step).arg(ms, 0, 'f', 3);
    };
    std::printf("%s: %d x %d, %lld KB\n", p.name, p.w, p.h, QFile(jpg).size() / 1024);

    const QByteArray native = QFile::encodeName(jpg);
    row("decode (FreeImage)", medianMs(n, nullptr, [&] {
      FIBITMAP* d = FreeImage_Load(FIF_JPEG, native.constData(), 0);
      if (!d) die("FreeImage_Load");
      FreeImage_Unload(d);
    }));
    ImageHandle h = nullptr;
    row("load", medianMs(n, nullptr, [&] {
      if (!IO_LoadImage(jpg, h, -1, 0)) die("load");
    }));
    QImage picture;
    row("picture", medianMs(n, nullptr, [&] {
      if (!Convert_ImageToPicture(h, picture)) die("picture");
    }));
    for (int m = 1; m <= 4; ++m) {
      ImageHandle work = nullptr;
      row(QStringLiteral("resize %1 %2").arg(m).arg(methodNames[m]),
          medianMs(n, [&] { IO_Copy(h, work); }, [&] {
            if (!Effect_Resize(work, p.tw, p.th, m)) die("resize");
          }));
      IO_DestroyImage(work);
    }
    const QString out = dir + "/" + p.name + "-out.jpg";
    row("save jpeg 94", medianMs(n, nullptr, [&] {
      if (!IO_SaveImage(h, out, imageformat::JPEG, 94, true)) die("save");
    }));
    IO_DestroyImage(h);
  }
  {
    // The main window shows an opened photo from the kit's load and picture: against
    // FreeImage's own decode of a 24-megapixel JPEG.
    const QString jpg = dir + "/photo6000.jpg";
    ImageHandle src = nullptr;
    if (!Convert_PictureToImage(makePhoto(6000, 4000, 6000), src)) die("make photo");
    if (!IO_SaveImage(src, jpg, imageformat::JPEG, 90, true)) die("write photo");
    IO_DestroyImage(src);
    const QByteArray native = QFile::encodeName(jpg);
    const double decode = medianMs(runs, nullptr, [&] {
      FIBITMAP* d = FreeImage_Load(FIF_JPEG, native.constData(), 0);
      if (!d) die("FreeImage_Load");
      FreeImage_Unload(d);
    });
    ImageHandle h = nullptr;
    QImage picture;
    const double shown = medianMs(runs, [&] { IO_DestroyImage(h); picture = QImage(); }, [&] {
      if (!IO_LoadImage(jpg, h, -1, 0) || !Convert_ImageToPicture(h, picture)) die("load and show");
    });
    IO_DestroyImage(h);
    std::printf("photo6000: 6000 x 4000, %lld KB\n", QFile(jpg).size() / 1024);
    std::printf("  %-10s %-22s %9.2f\n", "photo6000", "decode (FreeImage)", decode);
    std::printf("  %-10s %-22s %9.2f\n", "photo6000", "load + picture", shown);
    std::printf("  %-10s %-22s %9.2f\n", "photo6000", "ratio (goal <= 1.5)", shown / decode);
    csv += QStringLiteral("photo6000,show ratio,%1\n").arg(shown / decode, 0, 'f', 3);
  }
  if (!csvPath.isEmpty()) {
    QFile f(csvPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    f.write(csv.toUtf8());
  }
  return 0;
}
