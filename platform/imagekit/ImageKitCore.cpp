#include "platform/imagekit/ImageKit.h"

namespace {
QString& lastError() {
  static QString e;
  return e;
}
}  // namespace

namespace imagekit {
void setLastError(const QString& text) { lastError() = text; }
}  // namespace imagekit

QString Error_GetLast() { return lastError(); }

bool Screen_Info(ScreenInfo& out) {
  auto s = screen::info();
  if (!s) {
    imagekit::setLastError(QStringLiteral("Screen_Info: no screen can be read"));
    return false;
  }
  out = *s;
  return true;
}
