#pragma once
// The desktop's properties, read through one seam so tests can set them.
#include <optional>

struct ScreenInfo {
  int width = 0;
  int height = 0;
  int depth = 0;         // bits per pixel
  int refreshRate = 0;   // Hz
  bool usesPalette = false;
  int paletteColors = 0;
  int dpiX = 96;
  int dpiY = 96;
};

namespace screen {
// Nothing when no screen can be read.
std::optional<ScreenInfo> info();
// Tests replace the desktop; nothing restores the real one.
void setOverride(std::optional<ScreenInfo> s);
// Twips per pixel, horizontally and vertically (15 at 96 dpi).
double twipsPerPixelX();
double twipsPerPixelY();
}  // namespace screen
