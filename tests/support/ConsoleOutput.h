#pragma once
// What the program says on its console while a test runs: Qt's warnings as they are
// raised, and everything written to the process's standard error (Qt's own messages,
// the libraries' and those of the helpers it starts, which inherit it).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testenv {

// Collects Qt's warnings, critical and fatal messages while it lives (they still reach
// the handler that was there before).
class QtWarnings {
 public:
  QtWarnings();
  ~QtWarnings();
  QtWarnings(const QtWarnings&) = delete;
  QtWarnings& operator=(const QtWarnings&) = delete;
  QStringList texts() const;
  // Without what the offscreen platform of the window tests says of what it cannot do
  // ("This plugin does not support raise()"): a real desktop never says it.
  QStringList withoutOffscreenNotes() const;
};

// While it lives, the process's standard error goes into a file of its own; text() is what
// was written there so far. The previous standard error comes back at the end.
class StandardError {
 public:
  StandardError();
  ~StandardError();
  StandardError(const StandardError&) = delete;
  StandardError& operator=(const StandardError&) = delete;
  QByteArray text() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace testenv
