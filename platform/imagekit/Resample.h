#pragma once
// Our own separable resampler for 24- and 32-bit bitmaps: the same filters, widths,
// weights and rounding as FreeImage's rescaler, computed in single precision with
// pre-computed weights and the rows split across the machine's cores.
#include <FreeImage.h>

namespace imagekit {

// A new bitmap of width x height (both >= 1) resampled from `src` with `filter`, or nullptr
// when the image is of a kind this resampler does not handle (the caller then falls back to
// FreeImage_Rescale) or memory runs out. `threads` 0 takes every core.
FIBITMAP* resample(FIBITMAP* src, int width, int height, FREE_IMAGE_FILTER filter, int threads = 0);

}  // namespace imagekit
