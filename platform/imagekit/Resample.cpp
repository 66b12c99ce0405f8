#include "platform/imagekit/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace imagekit {
namespace {

// ---------------------------------------------------------------- filters

constexpr double kPi = 3.1415926535897932384626433832795;

struct Filter {
  double width;
  double (*f)(double);
};

double box(double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }
double bilinear(double x) {
  x = std::fabs(x);
  return x < 1 ? 1 - x : 0;
}
double bspline(double x) {
  x = std::fabs(x);
  if (x < 1) return (4 + x * x * (-6 + 3 * x)) / 6;
  if (x < 2) {
    const double t = 2 - x;
    return t * t * t / 6;
  }
  return 0;
}
// Mitchell and Netravali's cubic with B = C = 1/3.
double bicubic(double x) {
  constexpr double b = 1.0 / 3, c = 1.0 / 3;
  constexpr double p0 = (6 - 2 * b) / 6, p2 = (-18 + 12 * b + 6 * c) / 6, p3 = (12 - 9 * b - 6 * c) / 6;
  constexpr double q0 = (8 * b + 24 * c) / 6, q1 = (-12 * b - 48 * c) / 6, q2 = (6 * b + 30 * c) / 6,
                   q3 = (-b - 6 * c) / 6;
  x = std::fabs(x);
  if (x < 1) return p0 + x * x * (p2 + x * p3);
  if (x < 2) return q0 + x * (q1 + x * (q2 + x * q3));
  return 0;
}
double catmullRom(double x) {
  x = std::fabs(x);
  if (x < 1) return 0.5 * (2 + x * x * (-5 + x * 3));
  if (x < 2) return 0.5 * (4 + x * (-8 + x * (5 - x)));
  return 0;
}
double sinc(double x) {
  x *= kPi;
  return x != 0 ? std::sin(x) / x : 1.0;
}
double lanczos3(double x) { return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0; }

bool filterFor(FREE_IMAGE_FILTER f, Filter* out) {
  switch (f) {
    case FILTER_BOX: *out = {0.5, box}; return true;
    case FILTER_BILINEAR: *out = {1, bilinear}; return true;
    case FILTER_BSPLINE: *out = {2, bspline}; return true;
    case FILTER_BICUBIC: *out = {2, bicubic}; return true;
    case FILTER_CATMULLROM: *out = {2, catmullRom}; return true;
    case FILTER_LANCZOS3: *out = {3, lanczos3}; return true;
  }
  return false;
}

// ---------------------------------------------------------------- weights

// For each destination index, the first source index and the weights of the source
// pixels from there on; computed in double as the reference does, kept as floats.
struct Weights {
  std::vector<int> left;
  std::vector<int> count;
  std::vector<float> w;  // `window` per destination index
  int window = 0;
};

Weights weights(const Filter& filter, int dstSize, int srcSize) {
  Weights t;
  const double scale = double(dstSize) / double(srcSize);
  double width = filter.width, fscale = 1.0;
  if (scale < 1.0) {
    width = filter.width / scale;
    fscale = scale;
  }
  t.window = 2 * static_cast<int>(std::ceil(width)) + 1;
  t.left.resize(dstSize);
  t.count.resize(dstSize);
  t.w.assign(static_cast<size_t>(dstSize) * t.window, 0.0f);
  const double offset = 0.5 / scale;
  std::vector<double> wd(t.window);
  for (int u = 0; u < dstSize; ++u) {
    const double centre = u / scale + offset;
    const int left = std::max(0, static_cast<int>(centre - width + 0.5));
    const int right = std::min(static_cast<int>(centre + width + 0.5), srcSize);
    double total = 0;
    for (int i = left; i < right; ++i) {
      const double v = fscale * filter.f(fscale * (i + 0.5 - centre));
      wd[i - left] = v;
      total += v;
    }
    int n = right - left;
    if (total > 0 && total != 1)
      for (int i = 0; i < n; ++i) wd[i] /= total;
    while (n > 0 && wd[n - 1] == 0) --n;
    t.left[u] = left;
    t.count[u] = n;
    for (int i = 0; i < n; ++i) t.w[static_cast<size_t>(u) * t.window + i] = static_cast<float>(wd[i]);
  }
  return t;
}

// ---------------------------------------------------------------- passes

inline uint8_t toByte(float v) {
  const int i = static_cast<int>(v + 0.5f);
  return static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// Four channels side by side: one multiply-add handles a whole pixel.
typedef float v4f __attribute__((vector_size(16)));

struct Image {
  uint8_t* bits;
  int width, height;
  unsigned pitch;
  uint8_t* row(int y) const { return bits + static_cast<size_t>(y) * pitch; }
};

template <int C>
void horizontalRows(const Image& src, const Image& dst, const Weights& t, int y0, int y1) {
  if (src.width == dst.width) {
    for (int y = y0; y < y1; ++y) std::memcpy(dst.row(y), src.row(y), static_cast<size_t>(src.width) * C);
    return;
  }
  std::vector<v4f> line(src.width);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = src.row(y);
    for (int x = 0; x < src.width; ++x) {
      v4f p = {float(s[0]), float(s[1]), float(s[2]), C == 4 ? float(s[3]) : 0.0f};
      line[x] = p;
      s += C;
    }
    uint8_t* d = dst.row(y);
    for (int u = 0; u < dst.width; ++u) {
      const float* w = &t.w[static_cast<size_t>(u) * t.window];
      const v4f* p = &line[t.left[u]];
      v4f acc = {0, 0, 0, 0};
      for (int k = 0, n = t.count[u]; k < n; ++k) acc += w[k] * p[k];
      for (int c = 0; c < C; ++c) d[c] = toByte(acc[c]);
      d += C;
    }
  }
}

void verticalRows(const Image& src, const Image& dst, const Weights& t, int bytesPerPixel, int v0, int v1) {
  const size_t n = static_cast<size_t>(dst.width) * bytesPerPixel;
  if (src.height == dst.height) {
    for (int v = v0; v < v1; ++v) std::memcpy(dst.row(v), src.row(v), n);
    return;
  }
  std::vector<float> acc(n);
  for (int v = v0; v < v1; ++v) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const float* w = &t.w[static_cast<size_t>(v) * t.window];
    for (int k = 0, taps = t.count[v]; k < taps; ++k) {
      const uint8_t* s = src.row(t.left[v] + k);
      const float wk = w[k];
      float* a = acc.data();
      for (size_t i = 0; i < n; ++i) a[i] += wk * s[i];
    }
    uint8_t* d = dst.row(v);
    for (size_t i = 0; i < n; ++i) d[i] = toByte(acc[i]);
  }
}

// Runs body(begin, end) over [0, n) in slices on up to `threads` threads.
template <class F>
void parallelRows(int n, int threads, F&& body) {
  threads = std::max(1, std::min(threads, n / 16));
  if (threads == 1) {
    body(0, n);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (int i = 1; i < threads; ++i)
    pool.emplace_back([&, i] { body(static_cast<int>(int64_t(n) * i / threads), static_cast<int>(int64_t(n) * (i + 1) / threads)); });
  body(0, static_cast<int>(int64_t(n) / threads));
  for (std::thread& t : pool) t.join();
}

Image view(FIBITMAP* dib) {
  return {FreeImage_GetBits(dib), static_cast<int>(FreeImage_GetWidth(dib)), static_cast<int>(FreeImage_GetHeight(dib)),
          FreeImage_GetPitch(dib)};
}

struct Unloader {
  void operator()(FIBITMAP* d) const { FreeImage_Unload(d); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unloader>;

Bitmap allocateLike(FIBITMAP* src, int width, int height) {
  const unsigned bpp = FreeImage_GetBPP(src);
  return Bitmap(FreeImage_Allocate(width, height, static_cast<int>(bpp), FreeImage_GetRedMask(src),
                                   FreeImage_GetGreenMask(src), FreeImage_GetBlueMask(src)));
}

}  // namespace

FIBITMAP* resample(FIBITMAP* src, int width, int height, FREE_IMAGE_FILTER filterKind, int threads) {
  Filter filter;
  if (!src || width < 1 || height < 1 || !filterFor(filterKind, &filter)) return nullptr;
  if (FreeImage_GetImageType(src) != FIT_BITMAP || !FreeImage_HasPixels(src)) return nullptr;
  const unsigned bpp = FreeImage_GetBPP(src);
  if (bpp != 24 && bpp != 32) return nullptr;
  const int channels = static_cast<int>(bpp / 8);
  const int srcW = static_cast<int>(FreeImage_GetWidth(src));
  const int srcH = static_cast<int>(FreeImage_GetHeight(src));
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  const Weights tx = weights(filter, width, srcW);
  const Weights ty = weights(filter, height, srcH);
  auto horizontal = [&](const Image& from, const Image& to) {
    parallelRows(from.height, threads, [&](int a, int b) {
      if (channels == 3)
        horizontalRows<3>(from, to, tx, a, b);
      else
        horizontalRows<4>(from, to, tx, a, b);
    });
  };
  auto vertical = [&](const Image& from, const Image& to) {
    parallelRows(to.height, threads, [&](int a, int b) { verticalRows(from, to, ty, channels, a, b); });
  };

  // Horizontal first when the width shrinks or stays, as the reference orders the passes:
  // the rounding of the intermediate image then falls where it falls there.
  Bitmap dst = allocateLike(src, width, height);
  if (!dst) return nullptr;
  if (width <= srcW) {
    Bitmap tmp = allocateLike(src, width, srcH);
    if (!tmp) return nullptr;
    horizontal(view(src), view(tmp.get()));
    vertical(view(tmp.get()), view(dst.get()));
  } else {
    Bitmap tmp = allocateLike(src, srcW, height);
    if (!tmp) return nullptr;
    vertical(view(src), view(tmp.get()));
    horizontal(view(tmp.get()), view(dst.get()));
  }
  FreeImage_CloneMetadata(dst.get(), src);
  FreeImage_SetDotsPerMeterX(dst.get(), FreeImage_GetDotsPerMeterX(src));
  FreeImage_SetDotsPerMeterY(dst.get(), FreeImage_GetDotsPerMeterY(src));
  return dst.release();
}

}  // namespace imagekit
