/*
 * Two sizing rules: the target of an opened photo's resize, and the output format an opened photo
 * selects.
 */
#include "mainwindow/OutputSizing.h"

#include "platform/Numbers.h"

namespace sizing {

QSize resizeTarget(int ws, int hs, float ratio, int outW, int outH, float outRatio) {
  if (ratio >= outRatio) {
    // With an output width of 800, a source 2000 wide gives 800, 700 gives 640, and 500 stays 500.
    const int wt = ws >= outW ? outW : (ws >= 640 ? 640 : ws);
    const float f = wt > 0 ? static_cast<float>(ws) / static_cast<float>(wt) : 1.0f;
    // The height keeps the proportion: 2000 x 1500 brought to 800 wide gives a factor of 2.5 and a
    // height of 600.
    const float ht = f > 0 ? static_cast<float>(hs) / f : 0.0f;
    return {wt, static_cast<int>(num::roundHalfEven(ht))};
  }
  const int ht = hs >= outH ? outH : (hs >= 480 ? 480 : hs);
  const float f = ht > 0 ? static_cast<float>(hs) / static_cast<float>(ht) : 1.0f;
  const float wt = f > 0 ? static_cast<float>(ws) / f : 0.0f;
  return {static_cast<int>(num::roundHalfEven(wt)), ht};
}

std::optional<int> formatForOpenedImage(int width, int storedOutputWidth, bool madeByProgram) {
  if (madeByProgram) {
    switch (width) {
      case 640: return 0;
      case 750: return 1;
      case 800: return 2;
      case 1024: return 3;
      case 1152: return 4;
      default: return std::nullopt;
    }
  }
  // A photo 900 wide against a stored 1024 gives format 2.
  if (width >= storedOutputWidth) return std::nullopt;
  if (width >= 1152 && storedOutputWidth > 1152) return 4;
  if (width >= 1024 && storedOutputWidth > 1024) return 3;
  if (width >= 800 && storedOutputWidth > 800) return 2;
  if (width >= 750 && storedOutputWidth > 750) return 1;
  if (storedOutputWidth > 640) return 0;
  return std::nullopt;
}

}  // namespace sizing
