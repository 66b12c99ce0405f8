// Times the imaging kit on two photos, 4000 x 3000 and 640 x 480: load (against
// FreeImage's own decode in this process, runs alternated), the display picture, resize
// by each method, JPEG save; and open-and-show of a 24-megapixel photo against
// FreeImage's decode. Every figure is warm (the file in the page cache, the decoding
// helper running); each image a step makes is freed after the clock stops, except the
// source of a resize, which Effect_Resize itself frees (that is part of the step).
// Prints medians and minimums in milliseconds. The comparisons with other libraries
// are resize_bench and job_bench.
//
//   kit_bench [--runs N]
#include <FreeImage.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/imagekit/ImageKit.h"

namespace {

void die(const char* what) {
  std::fprintf(stderr, "kit_bench: %s: %s\n", what, qPrintable(Error_GetLast()));
  std::exit(1);
}

void row(const char* photo, const std::string& step, const bench::Stats& s) {
  std::printf("  %-10s %-26s %9.2f %9.2f\n", photo, step.c_str(), s.median(), s.minimum());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 7;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) {
      runs = std::max(1, args[++i].toInt());
    } else {
      std::fprintf(stderr, "usage: kit_bench [--runs N]\n");
      return 2;
    }
  }
  QTemporaryDir scratch;
  const QString dir = scratch.path();

  struct Photo { const char* name; int w, h, tw, th; };
  const Photo photos[] = {{"photo4000", 4000, 3000, 1024, 768}, {"photo640", 640, 480, 480, 360}};
  const char* methodNames[] = {"", "bilinear", "b-spline", "lanczos3", "bicubic"};

  std::printf("Imaging kit (%s), warm, median and minimum of alternated runs, ms\n", FreeImage_GetVersion());
  std::printf("  %-10s %-26s %9s %9s\n", "photo", "step", "median", "min");
  for (const Photo& p : photos) {
    const QString jpg = dir + "/" + p.name + ".jpg";
    {
      ImageHandle src = nullptr;
      if (!Convert_PictureToImage(bench::makePhoto(p.w, p.h, p.w), src)) die("make photo");
      if (!IO_SaveImage(src, jpg, imageformat::JPEG, 90, true)) die("write photo");
      IO_DestroyImage(src);
    }
    const int n = p.w * p.h > 1000000 ? runs : runs * 3;
    std::printf("%s: %d x %d, %lld KB, %d runs\n", p.name, p.w, p.h, QFile(jpg).size() / 1024, n);

    // The kit's load against FreeImage's decode in this process.
    const QByteArray native = QFile::encodeName(jpg);
    FIBITMAP* decoded = nullptr;
    ImageHandle h = nullptr;
    std::vector<bench::Contender> load = {
        {"decode (FreeImage)", [&] { return bench::timeMs([&] { decoded = FreeImage_Load(FIF_JPEG, native.constData(), 0); }); },
         [&] {
           if (!decoded) die("FreeImage_Load");
           FreeImage_Unload(decoded);
         }, {}},
        {"load (IO_LoadImage)", [&] { return bench::timeMs([&] { if (!IO_LoadImage(jpg, h, -1, 0)) die("load"); }); },
         [&] { IO_DestroyImage(h); }, {}},
    };
    bench::alternate(load, n);
    for (const bench::Contender& c : load) row(p.name, c.name, c.stats);

    if (!IO_LoadImage(jpg, h, -1, 0)) die("load");
    QImage picture;
    bench::Contender show{"picture", [&] { return bench::timeMs([&] { if (!Convert_ImageToPicture(h, picture)) die("picture"); }); },
                          [&] { picture = QImage(); }, {}};
    std::vector<bench::Contender> one{show};
    bench::alternate(one, n);
    row(p.name, one[0].name, one[0].stats);

    std::vector<bench::Contender> resizes;
    ImageHandle work = nullptr;
    for (int m = 1; m <= 4; ++m)
      resizes.push_back({std::string("resize ") + std::to_string(m) + " " + methodNames[m],
                         [&, m] {
                           if (!IO_Copy(h, work)) die("copy");
                           return bench::timeMs([&] { if (!Effect_Resize(work, p.tw, p.th, m)) die("resize"); });
                         },
                         [&] { IO_DestroyImage(work); }, {}});
    bench::alternate(resizes, n);
    for (const bench::Contender& c : resizes) row(p.name, c.name, c.stats);

    const QString out = dir + "/" + p.name + "-out.jpg";
    std::vector<bench::Contender> save{{"save jpeg 94", [&] {
                                          return bench::timeMs([&] {
                                            if (!IO_SaveImage(h, out, imageformat::JPEG, 94, true)) die("save");
                                          });
                                        },
                                        nullptr, {}}};
    bench::alternate(save, n);
    row(p.name, save[0].name, save[0].stats);
    IO_DestroyImage(h);
  }
  {
    // The main window shows an opened photo from the kit's load and picture: against
    // FreeImage's own decode of a 24-megapixel JPEG.
    const QString jpg = dir + "/photo6000.jpg";
    ImageHandle src = nullptr;
    if (!Convert_PictureToImage(bench::makePhoto(6000, 4000, 6000), src)) die("make photo");
    if (!IO_SaveImage(src, jpg, imageformat::JPEG, 90, true)) die("write photo");
    IO_DestroyImage(src);
    const QByteArray native = QFile::encodeName(jpg);
    FIBITMAP* decoded = nullptr;
    ImageHandle h = nullptr;
    QImage picture;
    std::vector<bench::Contender> cs = {
        {"decode (FreeImage)", [&] { return bench::timeMs([&] { decoded = FreeImage_Load(FIF_JPEG, native.constData(), 0); }); },
         [&] {
           if (!decoded) die("FreeImage_Load");
           FreeImage_Unload(decoded);
         }, {}},
        {"load + picture", [&] {
           return bench::timeMs([&] {
             if (!IO_LoadImage(jpg, h, -1, 0) || !Convert_ImageToPicture(h, picture)) die("load and show");
           });
         },
         [&] {
           IO_DestroyImage(h);
           picture = QImage();
         }, {}},
    };
    bench::alternate(cs, runs);
    std::printf("photo6000: 6000 x 4000, %lld KB, %d runs\n", QFile(jpg).size() / 1024, runs);
    for (const bench::Contender& c : cs) row("photo6000", c.name, c.stats);
    std::printf("  %-10s %-26s %9.2f\n", "photo6000", "ratio of medians (<= 1.5)", cs[1].stats.median() / cs[0].stats.median());
  }
  return 0;
}
