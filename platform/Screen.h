#pragma once
// The desktop's properties, read through one seam so tests can set them.
#include <QRect>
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
  // The part of the screen left to windows (without panels and docks); an empty one
  // stands for the whole screen.
  int availableLeft = 0;
  int availableTop = 0;
  int availableWidth = 0;
  int availableHeight = 0;
};

namespace screen {
// Nothing when no screen can be read.
std::optional<ScreenInfo> info();
// The screen's free area in pixels (the whole screen when nothing else is known); empty
// when no screen can be read.
QRect availableArea();
// Tests replace the desktop; nothing restores the real one.
void setOverride(std::optional<ScreenInfo> s);
// Twips per pixel, horizontally and vertically (15 at 96 dpi).
double twipsPerPixelX();
double twipsPerPixelY();
}  // namespace screen
