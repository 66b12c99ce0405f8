#pragma once
// The fixture of the desktop tests: a window test on the real screen of the private X
// session; without the session the test skips and says why.
#include <QApplication>
#include <QRect>
#include <QWidget>

#include "core/ScreenInfo.h"
#include "platform/Screen.h"
#include "tests/desktop/Desktop.h"
#include "tests/windows/WindowTestSupport.h"

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    if (!desktop::running()) GTEST_SKIP() << "no X session with a window manager: " << desktop::whyNot().toStdString();
    WindowTest::SetUp();
    // The real screen, not the one window tests pretend.
    screen::setOverride(std::nullopt);
    LireInfosEcran(0, 0);
  }
};

namespace desktop {
// The window in front, the one that receives the keys.
inline bool isActive(QWidget* window) { return QApplication::activeWindow() == window; }
inline bool hasFocus(QWidget* control) {
  return QApplication::activeWindow() == control->window() && QApplication::focusWidget() == control;
}
// The widget's place on the screen.
inline QRect globalRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
}  // namespace desktop
