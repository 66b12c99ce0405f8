#include <QImage>

#include "tests/desktop/Desktop.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace desktop {

std::optional<Pointer> pointer() {
  // A connection of its own for each reading: nothing is left open on a server that ends.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<Pointer> out;
  int event = 0, error = 0;
  if (XFixesQueryExtension(display, &event, &error)) {
    if (XFixesCursorImage* c = XFixesGetCursorImage(display)) {
      Pointer p;
      p.picture = QImage(c->width, c->height, QImage::Format_ARGB32_Premultiplied);
      // One pixel a long, premultiplied ARGB in its low 32 bits.
      for (int y = 0; y < c->height; ++y)
        for (int x = 0; x < c->width; ++x)
          p.picture.setPixel(x, y, static_cast<QRgb>(c->pixels[y * c->width + x] & 0xFFFFFFFFu));
      p.hotSpot = QPoint(c->xhot, c->yhot);
      p.at = QPoint(c->x, c->y);
      p.name = QString::fromLatin1(c->name ? c->name : "");
      out = p;
      XFree(c);
    }
  }
  XCloseDisplay(display);
  return out;
}

std::optional<QImage> screenArea(const QRect& area) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<QImage> out;
  if (XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                               unsigned(area.height()), AllPlanes, ZPixmap)) {
    QImage picture(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)));
    out = picture;
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return out;
}

}  // namespace desktop
