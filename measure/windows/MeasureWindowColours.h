#pragma once
// Colours of the measuring window, and the back colour of its boxes and buttons.
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "core/JobState.h"
#include "platform/Canvas.h"

namespace measurewindow {

constexpr OleColor kVertClair = 0x80FF80;
constexpr OleColor kFaceBouton = static_cast<OleColor>(0x8000000F);
constexpr OleColor kVert = 0x0000FF00;
// The six swatches of the left menu, in order.
constexpr OleColor kCouleurs[6] = {0x000000FF, 0x00000000, 0x00FF0000, 0x0000FF00, 0x00FFFFFF, 0x00C0C0C0};

// The back colour of a text box or button, kept where tests and the blink read it.
inline void setBackColor(QWidget* w, OleColor colour) {
  w->setProperty("BackColor", colour);
  const QString c = ole::toColor(colour).name();
  if (qobject_cast<QLineEdit*>(w))
    w->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(c));
  else
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(c));
}

inline OleColor backColor(const QWidget* w) { return w->property("BackColor").toInt(); }

}  // namespace measurewindow
