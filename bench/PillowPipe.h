#pragma once
// Pillow's side of a comparison: bench/pillow_bench.py (copied beside the timing
// programs) in a Python interpreter of its own, asked one job at a time, so that its
// runs alternate with ours; it times itself inside the interpreter.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace bench {

class PillowPipe {
 public:
  // false (and a message) when Python or Pillow is not there.
  bool start() {
    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/pillow_bench.py");
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(script) || !QFile::exists(python)) {
      std::fprintf(stderr, "Pillow left out: %s or %s is missing\n", qPrintable(python), qPrintable(script));
      return false;
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, {script});
    if (!process_.waitForStarted(10000)) return false;
    ok_ = !ask(QStringLiteral("ping")).empty();
    if (!ok_) std::fprintf(stderr, "Pillow left out: %s did not answer (is python3-pil installed?)\n", qPrintable(script));
    return ok_;
  }
  bool ok() const { return ok_; }

  // Sends one command and reads its answer: the milliseconds it printed, empty on failure.
  std::vector<double> ask(const QString& command) {
    std::vector<double> out;
    if (process_.state() != QProcess::Running) return out;
    process_.write((command + u'\n').toUtf8());
    process_.waitForBytesWritten(10000);
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(120000)) return out;
    const QStringList words = QString::fromUtf8(process_.readLine()).split(u' ', Qt::SkipEmptyParts);
    for (const QString& w : words) {
      bool isNumber = false;
      const double v = w.trimmed().toDouble(&isNumber);
      if (!isNumber) return {};
      out.push_back(v);
    }
    return out;
  }

  ~PillowPipe() {
    if (process_.state() == QProcess::Running) {
      process_.write("quit\n");
      process_.closeWriteChannel();
      if (!process_.waitForFinished(5000)) process_.kill();
    }
  }

 private:
  QProcess process_;
  bool ok_ = false;
};

}  // namespace bench
