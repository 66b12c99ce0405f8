// Times the search window's work: a search of a tree of 100 000 files (and of one folder
// holding them all), how soon a stop ends a search still running (stops that came after
// its end are left out and counted), and the preview (thumbnail,
// information lines, texts) of 24-megapixel JPEGs against the former way (a full decode,
// then the thumbnail). The searches print medians; the previews are warm (the file in
// the page cache, the decoding helper running), alternated with the former way, medians
// and minimums.
//
//   search_bench [--runs N] [--files N]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <FreeImage.h>

#include "bench/BenchSupport.h"
#include "mainwindow/SearchEngine.h"
#include "mainwindow/SearchPreview.h"
#include "platform/imagekit/ImageKit.h"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bench::Stats timeIt(int runs, const std::function<void()>& f) {
  bench::Stats s;
  for (int i = 0; i < runs; ++i) s.ms.push_back(bench::timeMs(f));
  return s;
}

// `files` empty files: a tenth of them image names, spread over folders of `perFolder`.
void makeTree(const QString& root, int files, int perFolder) {
  for (int i = 0; i < files; ++i) {
    const QString dir = perFolder > 0 ? QString("%1/d%2/e%3").arg(root).arg(i / (perFolder * 10)).arg(i / perFolder)
                                      : root;
    if (i % (perFolder > 0 ? perFolder : files) == 0) QDir().mkpath(dir);
    QFile f(QString("%1/f%2.%3").arg(dir).arg(i).arg(i % 10 == 0 ? "jpg" : "dat"));
    f.open(QIODevice::WriteOnly);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 5, files = 100000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QString(argv[i]) == "--runs") runs = std::max(1, atoi(argv[++i]));
    else if (QString(argv[i]) == "--files") files = std::max(100, atoi(argv[++i]));
  }
  QTemporaryDir tmp;
  const QString tree = tmp.path() + "/tree", flat = tmp.path() + "/flat";
  makeTree(tree, files, 1000);
  makeTree(flat, files, 0);
  std::printf("search of %d files (a tenth .jpg), warm (the tree in the page cache), median and minimum of %d runs:\n",
              files, runs);

  struct Case {
    const char* label;
    QString root;
    const char* pattern;
  };
  for (const Case& c : {Case{"tree of folders of 1000, *.jpg", tree, "*.jpg"},
                        Case{"tree of folders of 1000, * (all match)", tree, "*"},
                        Case{"one folder, *.jpg", flat, "*.jpg"}}) {
    int found = 0;
    const QString root = c.root;
    const char* label = c.label;
    const bench::Stats st = timeIt(runs, [&] {
      search::FolderSearch s(root, c.pattern, true);
      s.run();
      found = int(s.takeFound().size());
    });
    std::printf("  %-40s median %8.1f ms   min %8.1f ms  (%d found)\n", label, st.median(), st.minimum(), found);
  }

  // From stop() to the end of a threaded search, at random points of its run. Only a stop
  // that came while the search was running counts: one asked after it had ended, or one
  // that found it with every entry already listed, measures nothing.
  int whole = 0;
  {
    search::FolderSearch s(tree, "*", true);
    s.run();
    whole = s.count();
  }
  std::vector<double> latencies;
  int late = 0;
  std::mt19937 rng(3);
  for (int tries = 0; latencies.size() < 20 && tries < 200; ++tries) {
    search::FolderSearch s(tree, "*", true);
    s.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 60)(rng)));
    if (s.finished()) {
      ++late;
      continue;
    }
    QElapsedTimer t;
    t.start();
    s.stop();
    while (!s.finished()) std::this_thread::yield();
    const double ms = t.nsecsElapsed() / 1e6;
    if (s.count() >= whole) {
      ++late;
      continue;
    }
    latencies.push_back(ms);
  }
  if (latencies.empty()) {
    std::printf("  %-40s every search had ended before its stop (%d tries)\n", "stop to end of search", late);
  } else {
    std::printf("  %-40s median %.3f ms, min %.3f ms, worst %.3f ms of %zu stops of a running search"
                " (%d left out: the search had ended first)\n",
                "stop to end of search, warm", median(latencies), *std::min_element(latencies.begin(), latencies.end()),
                *std::max_element(latencies.begin(), latencies.end()), latencies.size(), late);
  }

  // The bench's usual photo (mild noise), and a dense one: strong grain, quality 95,
  // about three times the bytes, as a camera's fine JPEG.
  struct Photo {
    const char* label;
    float noise;
    int quality;
  };
  for (const Photo& ph : {Photo{"24 MP, quality 90", 4.0f, 90}, Photo{"24 MP, grainy, quality 95", 14.0f, 95}}) {
    const QString photo = tmp.path() + QStringLiteral("/24mp-%1.jpg").arg(ph.quality);
    {
      ImageHandle h = nullptr;
      Convert_PictureToImage(bench::makePhoto(6000, 4000, 11, ph.noise), h);
      IO_SaveImage(h, photo, imageformat::JPEG, ph.quality, true);
      IO_DestroyImage(h);
    }
    std::printf("preview of a 6000 x 4000 JPEG (%s, %lld KB), warm, %d alternated runs:\n", ph.label,
                static_cast<long long>(QFileInfo(photo).size() / 1024), runs);
    ImageHandle full = nullptr;
    FIBITMAP* thumb = nullptr;
    std::vector<bench::Contender> cs = {
        {"preview (header, reduced decode)", [&] { return bench::timeMs([&] { search::buildPreview(photo); }); },
         nullptr, {}},
        {"former: full decode + thumbnail", [&] {
           return bench::timeMs([&] {
             IO_LoadImage(photo, full);
             thumb = FreeImage_MakeThumbnail(full, search::kThumbnailSide, TRUE);
           });
         },
         [&] {
           FreeImage_Unload(thumb);
           IO_DestroyImage(full);
         }, {}},
        // Where the preview's time goes: its two reads.
        {"  its header read (IO_LoadHeader)", [&] {
           return bench::timeMs([&] {
             int format = 0;
             IO_LoadHeader(photo, full, format);
           });
         },
         [&] { IO_DestroyImage(full); }, {}},
        {"  its reduced decode (IO_LoadImage)", [&] {
           return bench::timeMs([&] {
             IO_LoadImage(photo, full, imageformat::JPEG, jpegReducedTo(2 * search::kThumbnailSide));
           });
         },
         [&] { IO_DestroyImage(full); }, {}},
        // For reference only: the decoder's own reduced decode in this process, which the
        // program never runs (every decode goes to the helper).
        {"reference: FreeImage's reduced decode", [&] {
           return bench::timeMs([&] {
             thumb = FreeImage_Load(FIF_JPEG, QFile::encodeName(photo).constData(), jpegReducedTo(2 * search::kThumbnailSide));
           });
         },
         [&] { FreeImage_Unload(thumb); }, {}},
    };
    bench::alternate(cs, runs);
    for (const bench::Contender& c : cs)
      std::printf("  %-40s median %8.1f ms   min %8.1f ms\n", c.name.c_str(), c.stats.median(), c.stats.minimum());
  }
  return 0;
}
