#pragma once
// Shared by the timing programs: run statistics, alternated runs, a photo-like picture.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

// The tables are read by scripts and by the timing programs themselves: numbers with a
// point, whatever the user's locale (a Qt application takes the C library's from the
// environment). Called after the application is made.
inline void numbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

// One run in a fresh process: this program again, with `args`. The blank-separated fields
// it printed, or nothing when it failed or printed other than `count` of them.
inline std::optional<QList<QByteArray>> runAlone(const QStringList& args, qsizetype count) {
  QProcess one;
  one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  one.start(QCoreApplication::applicationFilePath(), args);
  one.waitForFinished(-1);
  const QList<QByteArray> fields = one.readAllStandardOutput().trimmed().split(' ');
  if (one.exitCode() != 0 || fields.size() != count) return std::nullopt;
  return fields;
}

struct Stats {
  std::vector<double> ms;
  double median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double minimum() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

// One contender of an alternated comparison: `run` does the timed work and returns
// milliseconds (it may time itself, e.g. in another process); `after` runs untimed after
// each run (freeing what the run made).
struct Contender {
  std::string name;
  std::function<double()> run;
  std::function<void()> after;
  Stats stats;
};

// Times a function in this process.
inline double timeMs(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}

// runs rounds, each running every contender once, in turn; with bothWays every other
// round goes in the reverse order, so that no contender always runs first (after the
// same one, on caches it left).
inline void alternate(std::vector<Contender>& cs, int runs, bool bothWays = false) {
  for (int r = 0; r < runs; ++r)
    for (size_t i = 0; i < cs.size(); ++i) {
      Contender& c = cs[bothWays && r % 2 ? cs.size() - 1 - i : i];
      c.stats.ms.push_back(c.run());
      if (c.after) c.after();
    }
}

// A synthetic photograph: soft gradients, round shapes, fine texture and sensor noise,
// so that the JPEG codec and the filters have the work of a real picture.
inline QImage makePhoto(int w, int h, unsigned seed, float noiseLevel = 4.0f) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0.0f, noiseLevel);
  struct Blob {
    float x, y, r, cr, cg, cb;
  };
  std::vector<Blob> blobs;
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int i = 0; i < 24; ++i)
    blobs.push_back({u(rng) * w, u(rng) * h, (0.03f + 0.12f * u(rng)) * w, u(rng) * 255, u(rng) * 255, u(rng) * 255});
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

}  // namespace bench
