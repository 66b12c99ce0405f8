// The main of the desktop tests: a private X server with a window manager, then a Qt
// application on it. --screen=WIDTHxHEIGHT chooses the screen (1024x768 by default).
// Without Xvfb or openbox every test skips and says why.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "tests/desktop/Desktop.h"

namespace testenv {
void installFreshUi();
}

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  int width = 1024, height = 768;
  bool listing = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    const auto m = QRegularExpression(QStringLiteral("^--screen=(\\d+)x(\\d+)$")).match(a);
    if (m.hasMatch()) {
      width = m.captured(1).toInt();
      height = m.captured(2).toInt();
      continue;
    }
    if (a.startsWith(QStringLiteral("--gtest_list_tests"))) listing = true;
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);

  QTemporaryDir scratch;
  qputenv("OSTRAVEL_HOME", scratch.path().toUtf8());
  qputenv("HOME", scratch.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
  // Listing the tests needs no X server.
  QString why;
  if (!listing && desktop::start(width, height, &why)) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int status = 0;
  {
    QApplication app(count, args.data());
    testenv::installFreshUi();
    ::testing::InitGoogleTest(&count, args.data());
    status = RUN_ALL_TESTS();
  }
  desktop::stop();
  return status;
}
