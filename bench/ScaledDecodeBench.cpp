// Would a resize that starts from the untouched JPEG gain by decoding it smaller first?
// For each photo and each method: the program's way (the whole decode, then the
// resize) against the scaled way (the decoder's own DCT scaling to the smallest size at
// least twice the target, then the same resize). Prints how far apart the results are
// (PSNR over the three channels, largest difference) and the times, warm, medians of
// alternated runs: both ways from the file, and the resize alone from the decoded image
// (what the program does, the photo being open already).
//
//   scaled_decode_bench [--runs N] [JPEG files...]
// Without files: a synthetic 24 MP photo and a pattern of fine lines.
#include <FreeImage.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/imagekit/ImageKit.h"

namespace {

void die(const char* what) {
  std::fprintf(stderr, "scaled_decode_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

struct Diff {
  double psnr = 0;
  int worst = 0;
};

Diff compare(ImageHandle a, ImageHandle b) {
  const int w = Info_Width(a), h = Info_Height(a);
  const unsigned bytes = FreeImage_GetBPP(a) / 8;
  double se = 0;
  Diff d;
  for (int y = 0; y < h; ++y) {
    const BYTE* p = FreeImage_GetScanLine(a, y);
    const BYTE* q = FreeImage_GetScanLine(b, y);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int e = int(p[x * bytes + c]) - int(q[x * bytes + c]);
        se += double(e) * e;
        d.worst = std::max(d.worst, std::abs(e));
      }
  }
  const double mse = se / (3.0 * w * h);
  d.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
  return d;
}

// Stripes of one to three pixels at a slant, the worst case for aliasing.
QImage fineLines(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int period = 2 + (x * 3 / w);
      const bool on = ((x + y / 7) / period) % 2;
      line[x] = on ? qRgb(240, 235, 220) : qRgb(20, 30, 60);
    }
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 5;
  QStringList files;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else files << args[i];
  }
  QTemporaryDir tmp;
  if (files.isEmpty()) {
    struct Made {
      const char* name;
      QImage picture;
    };
    for (const Made& m : {Made{"photo6000.jpg", bench::makePhoto(6000, 4000, 5)}, Made{"lines6000.jpg", fineLines(6000, 4000)}}) {
      ImageHandle h = nullptr;
      if (!Convert_PictureToImage(m.picture, h)) die("make picture");
      const QString p = tmp.path() + "/" + m.name;
      if (!IO_SaveImage(h, p, imageformat::JPEG, 92, true)) die("write picture");
      IO_DestroyImage(h);
      files << p;
    }
  }
  const char* methods[] = {"", "bilinear", "b-spline", "lanczos3", "bicubic"};
  std::printf("Scaled decode then resize, against the whole decode then the same resize\n");
  std::printf("(warm, median / minimum of %d alternated runs, ms; PSNR in dB over R, G, B)\n", runs);
  for (const QString& file : files) {
    ImageHandle whole = nullptr;
    if (!IO_LoadImage(file, whole)) die("load");
    const int sw = Info_Width(whole), sh = Info_Height(whole);
    for (const double target : {1024.0, 800.0}) {
      const int tw = sw >= sh ? int(target) : std::max(1, int(std::lround(target * sw / sh)));
      const int th = sw >= sh ? std::max(1, int(std::lround(target * sh / sw))) : int(target);
      // The decoder's reduction keeps the longer side at least the size asked.
      const int asked = 2 * std::max(tw, th);
      ImageHandle scaled = nullptr;
      if (!IO_LoadImage(file, scaled, imageformat::JPEG, jpegReducedTo(asked))) die("scaled load");
      const int rw = Info_Width(scaled), rh = Info_Height(scaled);
      std::printf("\n%s, %d x %d -> %d x %d; decoded at %d x %d\n", qPrintable(QFileInfo(file).fileName()), sw, sh, tw,
                  th, rw, rh);
      if (rw == sw) {
        std::printf("  no reduction keeps twice the target: nothing to compare\n");
        IO_DestroyImage(scaled);
        continue;
      }
      std::printf("  %-9s %8s %6s %16s %16s %16s\n", "method", "PSNR", "worst", "whole+resize", "scaled+resize",
                  "resize alone");
      for (int m = 1; m <= 4; ++m) {
        ImageHandle a = nullptr, b = nullptr, c = nullptr;
        if (!IO_Copy(whole, a) || !Effect_Resize(a, tw, th, m)) die("resize");
        if (!IO_Copy(scaled, b) || !Effect_Resize(b, tw, th, m)) die("resize");
        const Diff d = compare(a, b);
        IO_DestroyImage(a);
        IO_DestroyImage(b);
        std::vector<bench::Contender> cs = {
            {"whole", [&] {
               return bench::timeMs([&] {
                 if (!IO_LoadImage(file, a) || !Effect_Resize(a, tw, th, m)) die("whole way");
               });
             },
             [&] { IO_DestroyImage(a); }, {}},
            {"scaled", [&] {
               return bench::timeMs([&] {
                 if (!IO_LoadImage(file, b, imageformat::JPEG, jpegReducedTo(asked)) || !Effect_Resize(b, tw, th, m))
                   die("scaled way");
               });
             },
             [&] { IO_DestroyImage(b); }, {}},
            {"alone", [&] {
               if (!IO_Copy(whole, c)) die("copy");
               return bench::timeMs([&] {
                 if (!Effect_Resize(c, tw, th, m)) die("resize alone");
               });
             },
             [&] { IO_DestroyImage(c); }, {}},
        };
        bench::alternate(cs, runs);
        std::printf("  %-9s %8.2f %6d %8.1f/%-7.1f %8.1f/%-7.1f %8.1f/%-7.1f\n", methods[m], d.psnr, d.worst,
                    cs[0].stats.median(), cs[0].stats.minimum(), cs[1].stats.median(), cs[1].stats.minimum(),
                    cs[2].stats.median(), cs[2].stats.minimum());
      }
      IO_DestroyImage(scaled);
    }
    IO_DestroyImage(whole);
  }
  return 0;
}
