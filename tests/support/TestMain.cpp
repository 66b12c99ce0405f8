// The main of every test program: a Qt application on the offscreen platform unless
// another is named, and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Ui.h"

namespace testenv {
void installFreshUi();
}

// Qt and fontconfig keep caches for the life of the process; leaks are not our tests'.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never touch the real home or program folder, even outside a fixture.
  QTemporaryDir scratch;
  qputenv("OSTRAVEL_HOME", scratch.path().toUtf8());
  qputenv("HOME", scratch.path().toUtf8());
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
  // Every temporary folder of the run lies in this one, removed at its end: also those of
  // the death tests' children, which end without cleaning up.
  // (Searchable, as the system's is, by the ordinary user some tests become.)
  const QString temporary = scratch.path() + QStringLiteral("/tmp");
  QDir().mkpath(temporary);
  QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) | QFile::ExeGroup | QFile::ExeOther);
  qputenv("TMPDIR", temporary.toUtf8());
  QApplication app(argc, argv);
  testenv::installFreshUi();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
