#pragma once
// The time of day, fixed by tests where dates matter.
#include <QDateTime>

namespace clockseam {
QDateTime now();
void setFixed(const QDateTime& t);  // an invalid time goes back to the real clock
}  // namespace clockseam
