#include "platform/imagekit/Resample.h"

#include "platform/imagekit/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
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
// pixels from there on; computed in double as the reference does. Sums run in floats; the
// doubles settle the rare sums that land too near a half to round the same way.
struct Weights {
  std::vector<int> left;
  std::vector<int> count;
  std::vector<float> w;   // `window` per destination index
  std::vector<double> d;  // the same in double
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
  t.d.assign(static_cast<size_t>(dstSize) * t.window, 0.0);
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
    for (int i = 0; i < n; ++i) {
      t.w[static_cast<size_t>(u) * t.window + i] = static_cast<float>(wd[i]);
      t.d[static_cast<size_t>(u) * t.window + i] = wd[i];
    }
  }
  return t;
}

// ---------------------------------------------------------------- passes

template <class T>
inline uint8_t toByte(T v) {
  const int i = static_cast<int>(v + T(0.5));
  return static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// A float sum this near a half may round the other way than the exact one. Sums outside
// [0, 255.5) round to 0 or 255 whichever way they go.
inline bool nearHalf(float v) {
  const float f = v + 0.5f;
  if (!(f > 0.0f && f < 256.0f)) return false;
  const float r = f - static_cast<float>(static_cast<int>(f));
  return r < 1e-3f || r > 0.999f;
}

// Four channels side by side: one multiply-add handles a whole pixel.
typedef float v4f __attribute__((vector_size(16)));

// A plane of rows of T: the bitmaps (bytes) and the intermediate image, which holds the
// rounded bytes of the first pass as floats so the second pass converts nothing.
template <class T>
struct Plane {
  uint8_t* base;
  int width, height;
  size_t pitch;  // bytes
  T* row(int y) const { return reinterpret_cast<T*>(base + static_cast<size_t>(y) * pitch); }
};

template <class T>
inline void put(T* d, float v);
template <>
inline void put<uint8_t>(uint8_t* d, float v) { *d = toByte(v); }
template <>
inline void put<float>(float* d, float v) { *d = toByte(v); }
template <class T>
inline void putExact(T* d, double v) { *d = toByte(v); }

typedef int v4i __attribute__((vector_size(16)));

// Rounds four sums as toByte does; `tie` tells whether one of the first `lanes` lies too
// near a half for a float sum to be trusted.
inline v4i roundLanes(v4f acc, int lanes, bool* tie) {
  const v4f f = acc + 0.5f;
  v4i i = __builtin_convertvector(f, v4i);
  const v4f r = f - __builtin_convertvector(i, v4f);
  const v4i near = ((r < 1e-3f) | (r > 0.999f)) & (f > 0.0f) & (f < 256.0f);
  *tie = near[0] | near[1] | near[2] | (lanes == 4 ? near[3] : 0);
  i = i < 0 ? 0 : i;
  i = i > 255 ? 255 : i;
  return i;
}

struct ByteToFloat {
  float v[256];
  ByteToFloat() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i);
  }
};
const ByteToFloat kByteToFloat;
inline float asFloat(uint8_t b) { return kByteToFloat.v[b]; }
inline float asFloat(float f) { return f; }

// One row through the horizontal pass: `line` is scratch room for the source row as
// pixels of four floats.
template <int C, class S, class D>
void horizontalRow(const S* s, int srcWidth, D* d, int dstWidth, const Weights& t, v4f* line) {
  if (srcWidth == dstWidth) {
    for (int i = 0; i < srcWidth * C; ++i) d[i] = static_cast<D>(s[i]);
    return;
  }
  const S* p0 = s;
  for (int x = 0; x < srcWidth; ++x, p0 += C) {
    const v4f p = {asFloat(p0[0]), asFloat(p0[1]), asFloat(p0[2]), C == 4 ? asFloat(p0[3]) : 0.0f};
    line[x] = p;
  }
  for (int u = 0; u < dstWidth; ++u, d += C) {
    const float* w = &t.w[static_cast<size_t>(u) * t.window];
    const v4f* p = &line[t.left[u]];
    const int n = t.count[u];
    v4f a0 = {0, 0, 0, 0}, a1 = {0, 0, 0, 0};
    int k = 0;
    for (; k + 1 < n; k += 2) {
      a0 += w[k] * p[k];
      a1 += w[k + 1] * p[k + 1];
    }
    if (k < n) a0 += w[k] * p[k];
    bool tie;
    const v4i i = roundLanes(a0 + a1, C, &tie);
    for (int c = 0; c < C; ++c) d[c] = static_cast<D>(i[c]);
    if (!tie) continue;
    // Again in double, channel by channel.
    const double* wd = &t.d[static_cast<size_t>(u) * t.window];
    for (int c = 0; c < C; ++c) {
      const S* q = s + static_cast<size_t>(t.left[u]) * C + c;
      double exact = 0;
      for (int j = 0; j < n; ++j) exact += wd[j] * q[static_cast<size_t>(j) * C];
      putExact(d + c, exact);
    }
  }
}

template <int C, class S, class D>
void horizontalRows(const Plane<S>& src, const Plane<D>& dst, const Weights& t, int y0, int y1) {
  std::vector<v4f> line(src.width);
  for (int y = y0; y < y1; ++y) horizontalRow<C>(src.row(y), src.width, dst.row(y), dst.width, t, line.data());
}

// Output row v of the vertical pass, `n` values wide, from the source rows rowAt(y).
template <class S, class D, class Rows>
void verticalRow(const Rows& rowAt, D* d, size_t n, const Weights& t, int v, float* acc) {
  std::fill(acc, acc + n, 0.0f);
  const float* w = &t.w[static_cast<size_t>(v) * t.window];
  const int taps = t.count[v];
  for (int k = 0; k < taps; ++k) {
    const S* s = rowAt(t.left[v] + k);
    const float wk = w[k];
    for (size_t i = 0; i < n; ++i) acc[i] += wk * s[i];
  }
  for (size_t i = 0; i < n; ++i) put(d + i, acc[i]);
  // The rare sums too near a half, again in double.
  for (size_t i = 0; i < n; ++i) {
    if (!nearHalf(acc[i])) continue;
    const double* wd = &t.d[static_cast<size_t>(v) * t.window];
    double exact = 0;
    for (int k = 0; k < taps; ++k) exact += wd[k] * rowAt(t.left[v] + k)[i];
    putExact(d + i, exact);
  }
}

template <class S, class D>
void verticalRows(const Plane<S>& src, const Plane<D>& dst, const Weights& t, int channels, int v0, int v1) {
  const size_t n = static_cast<size_t>(dst.width) * channels;
  std::vector<float> acc(n);
  auto rowAt = [&](int y) -> const S* { return src.row(y); };
  for (int v = v0; v < v1; ++v) {
    D* d = dst.row(v);
    if (src.height == dst.height) {
      const S* s = src.row(v);
      for (size_t i = 0; i < n; ++i) d[i] = static_cast<D>(s[i]);
      continue;
    }
    verticalRow<S>(rowAt, d, n, t, v, acc.data());
  }
}

// Both passes over output rows [v0, v1) when the width shrinks: the horizontal pass
// makes each intermediate row once, as the vertical pass comes to need it, into a ring
// of as many rows as one output row takes. The intermediate image never exists whole,
// and what is read again stays in the cache.
template <int C>
void shrinkRows(const Plane<uint8_t>& src, const Plane<uint8_t>& dst, const Weights& tx, const Weights& ty, int v0,
                int v1) {
  const size_t n = static_cast<size_t>(dst.width) * C;
  const int ringRows = std::max(1, ty.window);
  std::vector<float> ring(n * ringRows);
  std::vector<float> acc(n);
  std::vector<v4f> line(src.width);
  auto slot = [&](int y) { return ring.data() + static_cast<size_t>(y % ringRows) * n; };
  auto rowAt = [&](int y) -> const float* { return slot(y); };
  int next = 0;  // the first intermediate row not made yet
  for (int v = v0; v < v1; ++v) {
    const int lo = ty.left[v], hi = lo + ty.count[v];
    next = std::max(next, lo);
    for (; next < hi; ++next) horizontalRow<C>(src.row(next), src.width, slot(next), dst.width, tx, line.data());
    verticalRow<float>(rowAt, dst.row(v), n, ty, v, acc.data());
  }
}

Plane<uint8_t> view(FIBITMAP* dib) {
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

// The intermediate image, or an empty one when memory runs out.
struct FloatPlane {
  std::unique_ptr<float[]> data;
  Plane<float> plane{};
  FloatPlane(int width, int height, int channels) {
    const size_t n = static_cast<size_t>(width) * channels;
    data.reset(new (std::nothrow) float[n * static_cast<size_t>(height)]);
    if (data) plane = {reinterpret_cast<uint8_t*>(data.get()), width, height, n * sizeof(float)};
  }
};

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
  threads = threadsFor(threads);

  const Weights tx = weights(filter, width, srcW);
  const Weights ty = weights(filter, height, srcH);
  auto horizontal = [&](const auto& from, const auto& to) {
    return parallelRows(from.height, threads, [&](int a, int b) {
      if (channels == 3)
        horizontalRows<3>(from, to, tx, a, b);
      else
        horizontalRows<4>(from, to, tx, a, b);
    });
  };
  auto vertical = [&](const auto& from, const auto& to) {
    return parallelRows(to.height, threads, [&](int a, int b) { verticalRows(from, to, ty, channels, a, b); });
  };

  // Horizontal first when the width shrinks or stays, as the reference orders the passes:
  // the rounding of the intermediate image then falls where it falls there.
  Bitmap dst = allocateLike(src, width, height);
  if (!dst) return nullptr;
  bool done;
  if (height == srcH) {
    done = horizontal(view(src), view(dst.get()));
  } else if (width == srcW) {
    // The horizontal pass would copy: the vertical one reads the bitmap itself.
    done = vertical(view(src), view(dst.get()));
  } else if (width < srcW) {
    done = parallelRows(height, threads, [&](int a, int b) {
      if (channels == 3)
        shrinkRows<3>(view(src), view(dst.get()), tx, ty, a, b);
      else
        shrinkRows<4>(view(src), view(dst.get()), tx, ty, a, b);
    });
  } else {
    FloatPlane tmp(srcW, height, channels);
    if (!tmp.data) return nullptr;
    done = vertical(view(src), tmp.plane) && horizontal(tmp.plane, view(dst.get()));
  }
  if (!done) return nullptr;
  FreeImage_CloneMetadata(dst.get(), src);
  FreeImage_SetDotsPerMeterX(dst.get(), FreeImage_GetDotsPerMeterX(src));
  FreeImage_SetDotsPerMeterY(dst.get(), FreeImage_GetDotsPerMeterY(src));
  return dst.release();
}

}  // namespace imagekit
