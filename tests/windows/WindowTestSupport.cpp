/*
 * Sets up and tears down window tests around the global job, and provides shared helpers. SetUp
 * resets the job, reads the machine facts, fixes a 1280 x 1024 screen and loads the settings;
 * TearDown unloads every window and removes the screen override. The helpers wait for a background
 * decode and generate gradient JPEGs of any size.
 */
#include "tests/windows/WindowTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "mainwindow/windows/frmFichierPhoto.h"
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
  // Windows are unloaded in reverse order of the list, and a Yes answer is queued before each
  // unload for any question it asks.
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

void waitForWholePhoto() {
  if (!forms::isLoaded<frmFichierPhoto>()) return;
  frmFichierPhoto* f = frmFichierPhoto::instance();
  // The pixels first (this waits on the helper's answer), then the window hears of them
  // through the event loop.
  IO_WaitForPixels(job.ImageTravail);
  while (f->pixelsAwaited()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

namespace testimages {
QString jpeg(const QString& path, int width, int height) {
  // A soft gradient with a disc, so pictures of the windows show something.
  QImage img(width, height, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, height);
  g.setColorAt(0, QColor(150, 200, 230));
  g.setColorAt(1, QColor(40, 110, 60));
  p.fillRect(img.rect(), g);
  p.setBrush(QColor(230, 210, 80));
  p.setPen(Qt::NoPen);
  // The disc's radius is a quarter of the height, so it fits inside any image wider than it is
  // tall.
  p.drawEllipse(QPointF(width / 2.0, height / 2.0), height / 4.0, height / 4.0);
  p.end();
  ImageHandle h = nullptr;
  Convert_PictureToImage(img, h);
  // Creates the parent folder first, so a path in a new subfolder such as photos/ can be written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  IO_SaveImage(h, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(h);
  return path;
}
}  // namespace testimages
