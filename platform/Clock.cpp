/*
 * now() gives the time set by setFixed while it is valid, else the current time.
 */
#include "platform/Clock.h"

namespace clockseam {
namespace {
QDateTime& fixed() {
  static QDateTime t;
  return t;
}
}  // namespace
QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
void setFixed(const QDateTime& t) { fixed() = t; }
}  // namespace clockseam
