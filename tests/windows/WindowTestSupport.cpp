#include "tests/windows/WindowTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Forms.h"

void WindowTest::SetUp() {
  Fresh::SetUp();
  job = JobState{};
  startup::readMachineFacts();
  screen::setOverride(ScreenInfo{1280, 1024, 24, 60, false, 0, 96, 96});
  RecupereValeurIni();
}

void WindowTest::unloadAll() {
  const auto loaded = forms::loadedForms();
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    testenv::ui().push(QStringLiteral("Yes"));
    forms::unload(*it);
  }
}

void WindowTest::TearDown() {
  unloadAll();
  screen::setOverride(std::nullopt);
  Fresh::TearDown();
}

namespace testimages {
QString jpeg(const QString& path, int width, int height) {
  ImageHandle h = nullptr;
  IO_CreateNew(h, width, height, 24);
  QDir().mkpath(QFileInfo(path).absolutePath());
  IO_SaveImage(h, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(h);
  return path;
}
}  // namespace testimages
