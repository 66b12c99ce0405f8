#pragma once
// A private SANE configuration for tests: never the system's device list.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sanetest {

// SANE reads SANE_CONFIG_DIR once per process, so every test of a process shares one
// folder and rewrites its files.
inline QString folder() {
  static QTemporaryDir dir(QDir::tempPath() + "/ov-sane-XXXXXX");
  return dir.path();
}

// Writes dll.conf with `backends` and test.conf (the system's copy, then `testOptions`,
// which override it line by line) into the folder, and points SANE_CONFIG_DIR at it.
inline void useConfig(const QStringList& backends, const QStringList& testOptions = {}) {
  const QString folder = sanetest::folder();
  QFile dll(folder + "/dll.conf");
  dll.open(QIODevice::WriteOnly | QIODevice::Truncate);
  for (const QString& b : backends) dll.write((b + "\n").toUtf8());
  dll.close();
  QByteArray conf;
  QFile system("/etc/sane.d/test.conf");
  if (system.open(QIODevice::ReadOnly)) conf = system.readAll();
  if (!conf.endsWith('\n')) conf += '\n';
  for (const QString& o : testOptions) conf += (o + "\n").toUtf8();
  QFile test(folder + "/test.conf");
  test.open(QIODevice::WriteOnly | QIODevice::Truncate);
  test.write(conf);
  test.close();
  // No trailing colon: SANE then reads this folder only.
  qputenv("SANE_CONFIG_DIR", QDir(folder).absolutePath().toUtf8());
}

// Where the tests' faulty backend (libsane-faulty.so.1) is built: beside the test programs.
// SANE's dll backend looks for backends in LD_LIBRARY_PATH before its own folder.
inline QString faultyBackendFolder() { return QCoreApplication::applicationDirPath() + "/sane"; }

// While it lives, SANE's dll backend finds the tests' faulty backend (for "faulty" in
// useConfig); then LD_LIBRARY_PATH is as it was, and no fault is asked of the listing
// (OSTRAVEL_FAULTY_SANE).
class FaultyBackend {
 public:
  FaultyBackend() { qputenv("LD_LIBRARY_PATH", faultyBackendFolder().toUtf8()); }
  ~FaultyBackend() {
    if (had_)
      qputenv("LD_LIBRARY_PATH", before_);
    else
      qunsetenv("LD_LIBRARY_PATH");
    qunsetenv("OSTRAVEL_FAULTY_SANE");
  }
  FaultyBackend(const FaultyBackend&) = delete;
  FaultyBackend& operator=(const FaultyBackend&) = delete;

 private:
  bool had_ = qEnvironmentVariableIsSet("LD_LIBRARY_PATH");
  QByteArray before_ = qgetenv("LD_LIBRARY_PATH");
};

}  // namespace sanetest
