// The main of the updater's tests: offscreen Qt, a scratch home, no proxy, and short
// network time-outs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Qt and fontconfig keep caches for the life of the process; leaks are not our tests'.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch;
  qputenv("HOME", scratch.path().toUtf8());
  qunsetenv("OSTRAVEL_HOME");
  qunsetenv("OSTRAVEL_UI_SCRIPT");
  qunsetenv("OSTRAVEL_UI_LOG");
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
  // The test server is local: never through a proxy.
  for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    qunsetenv(v);
  qputenv("NO_PROXY", "127.0.0.1,localhost");
  qputenv("OV_UPDATE_LOW_SPEED_TIME", "2");
  qputenv("OV_UPDATE_CONNECT_TIMEOUT", "5");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
