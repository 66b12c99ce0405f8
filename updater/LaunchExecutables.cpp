/*
 * Splits command lines into arguments and starts programs through QProcess, either detached or
 * waited on while the caller's events run.
 */
#include "updater/LaunchExecutables.h"

#include <QProcess>

namespace ovu {

QStringList SplitCommandLine(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inToken = false;
  bool quoted = false;
  for (const QChar c : commandLine) {
    // A quote toggles grouping and marks a token, so `a "b c" ""` gives ["a", "b c", ""].
    // Backslashes have no special meaning.
    if (c == u'"') {
      quoted = !quoted;
      inToken = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (inToken) out << current;
      current.clear();
      inToken = false;
    } else {
      current += c;
      inToken = true;
    }
  }
  if (inToken) out << current;
  return out;
}

bool LaunchAndWait(const QString& program, const QStringList& arguments, bool wait,
                   const std::function<void()>& processEvents) {
  if (program.isEmpty()) return false;
  if (!wait) return QProcess::startDetached(program, arguments);
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.setInputChannelMode(QProcess::ForwardedInputChannel);
  p.start(program, arguments);
  if (!p.waitForStarted(-1)) return false;
  while (p.state() != QProcess::NotRunning) {
    // Waits in 10 ms steps and runs processEvents between them. True is returned whatever the exit
    // status.
    if (p.waitForFinished(10)) break;
    if (processEvents) processEvents();
  }
  return true;
}

}  // namespace ovu
