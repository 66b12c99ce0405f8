/*
 * Reads the primary screen's size, depth, refresh rate, logical dpi and free area into a
 * ScreenInfo, unless a test has set an override, which info() then returns in its place.
 * availableArea() is built on info(), so an override drives it too.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace screen {
namespace {
std::optional<ScreenInfo>& overrideInfo() {
  static std::optional<ScreenInfo> s;
  return s;
}
}  // namespace

std::optional<ScreenInfo> info() {
  if (overrideInfo()) return overrideInfo();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  const QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return std::nullopt;
  ScreenInfo i;
  i.width = s->geometry().width();
  i.height = s->geometry().height();
  i.depth = s->depth();
  // Rounded to the nearest whole hertz, so 59.94 Hz becomes 60.
  i.refreshRate = static_cast<int>(s->refreshRate() + 0.5);
  i.usesPalette = i.depth <= 8;
  // A depth of 8 gives 256 palette colours; deeper screens report 0.
  i.paletteColors = i.usesPalette ? (1 << i.depth) : 0;
  i.dpiX = static_cast<int>(s->logicalDotsPerInchX() + 0.5);
  i.dpiY = static_cast<int>(s->logicalDotsPerInchY() + 0.5);
  const QRect free = s->availableGeometry();
  i.availableLeft = free.left();
  i.availableTop = free.top();
  i.availableWidth = free.width();
  i.availableHeight = free.height();
  return i;
}

QRect availableArea() {
  const auto s = info();
  if (!s || s->width <= 0 || s->height <= 0) return {};
  if (s->availableWidth > 0 && s->availableHeight > 0)
    return QRect(s->availableLeft, s->availableTop, s->availableWidth, s->availableHeight);
  // A free area with no width or height is taken to be the whole screen, from the origin.
  return QRect(0, 0, s->width, s->height);
}

void setOverride(std::optional<ScreenInfo> s) { overrideInfo() = s; }

// Window sizes in the program are kept in twips at 15 per pixel whatever the desktop's
// resolution, so positions given in twips stay where they were designed.
double twipsPerPixelX() { return 15.0; }
double twipsPerPixelY() { return 15.0; }
}  // namespace screen
