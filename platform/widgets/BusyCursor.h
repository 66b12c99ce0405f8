#pragma once
// The hourglass for the life of a scope (or until released): long image operations show it.
#include <QApplication>
#include <QCursor>
#include <vector>

#include "platform/widgets/WindowSystem.h"

class BusyCursor {
 public:
  // On the screen at once: the work that follows holds the event loop.
  BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    windowsystem::flush();
  }
  ~BusyCursor() { release(); }
  void release() {
    if (held_) QApplication::restoreOverrideCursor();
    held_ = false;
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool held_ = true;
};

// The normal pointer for the life of a scope, in the middle of busy actions too: a box that
// waits for the user must not say the program is working. Every hourglass set before comes
// back after it, as many as there were, for the work that goes on.
class NormalPointer {
 public:
  NormalPointer() {
    while (const QCursor* c = QApplication::overrideCursor()) {
      held_.push_back(*c);
      QApplication::restoreOverrideCursor();
    }
  }
  ~NormalPointer() {
    for (auto c = held_.rbegin(); c != held_.rend(); ++c) QApplication::setOverrideCursor(*c);
  }
  NormalPointer(const NormalPointer&) = delete;
  NormalPointer& operator=(const NormalPointer&) = delete;

 private:
  std::vector<QCursor> held_;  // the top of Qt's stack first
};
