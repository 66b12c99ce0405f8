/*
 * Captures what the program writes to its console during a test. QtWarnings instances share one
 * message handler through a counter: the first one clears the collected texts and installs the
 * handler, and the last one reinstalls the previous handler. Warning, critical and fatal texts are
 * appended under a mutex and every message is still passed on. StandardError points file
 * descriptor 2 at an anonymous memory file and restores the saved descriptor when it is destroyed.
 */
#include "tests/support/ConsoleOutput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace testenv {

namespace {

QMutex& lock() {
  static QMutex m;
  return m;
}
QStringList& collected() {
  static QStringList l;
  return l;
}
QtMessageHandler previous = nullptr;
int collectors = 0;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
    QMutexLocker l(&lock());
    collected().append(text);
  }
  if (previous) previous(type, context, text);
}

}  // namespace

QtWarnings::QtWarnings() {
  QMutexLocker l(&lock());
  // Nested instances share one handler. Reinstalling the handler at a second construction would
  // make it its own "previous", so it would call itself.
  if (collectors++ == 0) {
    collected().clear();
    previous = qInstallMessageHandler(collect);
  }
}

QtWarnings::~QtWarnings() {
  QMutexLocker l(&lock());
  if (--collectors == 0) qInstallMessageHandler(previous);
}

QStringList QtWarnings::texts() const {
  QMutexLocker l(&lock());
  return collected();
}

QStringList QtWarnings::withoutOffscreenNotes() const {
  QStringList out;
  for (const QString& t : texts())
    if (!t.startsWith(QStringLiteral("This plugin does not support"))) out.append(t);
  return out;
}

StandardError::StandardError() {
  // The flush sends text already buffered to the old standard error rather than into the capture.
  std::fflush(stderr);
  file_ = ::memfd_create("test-stderr", MFD_CLOEXEC);
  saved_ = ::dup(STDERR_FILENO);
  if (file_ >= 0 && saved_ >= 0) ::dup2(file_, STDERR_FILENO);
}

StandardError::~StandardError() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  if (file_ >= 0) ::close(file_);
}

QByteArray StandardError::text() const {
  std::fflush(stderr);
  QByteArray out;
  if (file_ < 0) return out;
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    // pread reads from offset 0 without moving the descriptor's write position, so later output
    // still lands at the end.
    const ssize_t n = ::pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<qsizetype>(n));
    at += n;
  }
  return out;
}

}  // namespace testenv
