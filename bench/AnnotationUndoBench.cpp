// Memory and time of the annotation editor's undo stack on a 1152 x 1000 photo: 199
// commits (the most the editor accepts), then 199 undos. Three kinds of commit: one
// arrow and a short text each, a text with an opaque box, and a pasted 300 x 200
// picture each (the worst case: every snapshot differs by a block of photo).
// Warm: every picture is made in memory before its clock starts. Times are the median
// and the minimum of the 199 pushes and of the 199 undos of each kind (one contender:
// nothing to alternate with).
//
//   annotation_undo_bench
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/AnnotationUndo.h"

namespace {

QImage photo(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  std::normal_distribution<float> bruit(0.0f, 6.0f);
  for (int y = 0; y < h; ++y) {
    auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      auto c = [&](float v) { return static_cast<int>(std::clamp(v + bruit(rng), 0.0f, 255.0f)); };
      l[x] = qRgb(c(80 + 100.0f * x / w), c(100 + 80.0f * y / h), c(150 - 50.0f * x / w));
    }
  }
  return img;
}

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void run(const char* nom, int sorte) {
  const int w = 1152, h = 1000;
  QImage courante = photo(w, h, 1);
  const QImage collage = photo(300, 200, 9);
  ImageHandle depart = nullptr;
  Convert_PictureToImage(courante, depart);
  annotation::PileUndo pile;
  pile.chargerInitiale(depart);
  std::vector<double> empiler, depiler;
  QElapsedTimer t;
  for (int i = 0; i < 199; ++i) {
    {
      QPainter p(&courante);
      p.setPen(QPen(QColor(64, 64, 64), 2));
      const int x = 40 + (i * 37) % (w - 200), y = 40 + (i * 53) % (h - 120);
      if (sorte == 0) {
        p.drawLine(x, y, x + 120, y + 60);
        p.drawLine(x, y, x + 14, y + 2);
        p.drawLine(x, y, x + 6, y + 14);
        p.drawText(x + 125, y + 65, QStringLiteral(" %1 ").arg(i + 1));
      } else if (sorte == 1) {
        p.fillRect(x, y, 160, 22, Qt::white);
        p.drawText(x + 4, y + 16, QStringLiteral("Frustule n° %1").arg(i + 1));
      } else {
        p.drawImage((i * 97) % (w - 300), (i * 61) % (h - 200), collage);
      }
    }
    ImageHandle s = nullptr;
    Convert_PictureToImage(courante, s);
    t.start();
    pile.empiler(s, static_cast<int16_t>(i + 1));
    empiler.push_back(t.nsecsElapsed() / 1e6);
    IO_DestroyImage(s);
  }
  const int64_t tenu = pile.octets();
  for (int i = 0; i < 199; ++i) {
    ImageHandle r = nullptr;
    int16_t c = 0;
    t.start();
    pile.depiler(r, c);
    depiler.push_back(t.nsecsElapsed() / 1e6);
    IO_DestroyImage(r);
  }
  const double bitmap = 1152.0 * 3 * 1000 / 1048576.0;
  std::printf("%-26s held after 199 commits %8.1f MiB, peak %8.1f MiB (full copies: %.1f MiB); warm: "
              "push median %.1f ms (min %.1f), undo median %.1f ms (min %.1f)\n",
              nom, tenu / 1048576.0, pile.octetsMax() / 1048576.0, 200 * bitmap, median(empiler), minimum(empiler),
              median(depiler), minimum(depiler));
  IO_DestroyImage(depart);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  bench::numbersInCLocale();
  run("arrow and number", 0);
  run("text with opaque box", 1);
  run("300 x 200 collage", 2);
  std::printf("process peak resident size: %.1f MiB\n", peakRssKb() / 1024.0);
  return 0;
}
