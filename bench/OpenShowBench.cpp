// Opening a photo in the main window and showing it, against FreeImage's own decode of
// the same file. Prints the medians and their ratio.
//   open_show_bench [--runs N] [--width W --height H]
#include <FreeImage.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/JobState.h"
#include "core/Startup.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace {
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A photo-like picture: smooth gradients with some grain, so the JPEG has real work.
QString makePhoto(const QString& folder, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  auto* rng = QRandomGenerator::global();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int n = static_cast<int>(rng->bounded(24));
      line[x] = qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, ((x + y) * 127 / (w + h) + n) & 255);
    }
  }
  ImageHandle handle = nullptr;
  Convert_PictureToImage(img, handle);
  const QString path = folder + "/photo.jpg";
  IO_SaveImage(handle, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(handle);
  return path;
}
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("OSTRAVEL_HOME", dir.path().toUtf8());
  qputenv("HOME", dir.path().toUtf8());
  QApplication app(argc, argv);
  int runs = 7, width = 6000, height = 4000;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = args[i + 1].toInt();
    if (args[i] == "--width") width = args[i + 1].toInt();
    if (args[i] == "--height") height = args[i + 1].toInt();
  }
  ui::install(std::make_unique<ui::ScriptedService>());
  screen::setOverride(ScreenInfo{1920, 1080, 24, 60, false, 0, 96, 96});
  startup::readMachineFacts();
  const QString photo = makePhoto(dir.path(), width, height);

  std::vector<double> decode, open;
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->resize(1920, 1080);
  f->Show();
  QImage target(f->size(), QImage::Format_RGB32);
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    FIBITMAP* bmp = FreeImage_Load(FIF_JPEG, photo.toUtf8().constData(), 0);
    decode.push_back(t.nsecsElapsed() / 1e6);
    FreeImage_Unload(bmp);

    t.restart();
    f->ChargerImage(photo);
    // Showing it: the picture is painted at its fitted size.
    QPainter p(&target);
    f->render(&p);
    p.end();
    open.push_back(t.nsecsElapsed() / 1e6);
  }
  const double d = median(decode), o = median(open);
  std::printf("photo %dx%d, %d runs\n", width, height, runs);
  std::printf("FreeImage decode  median %8.1f ms\n", d);
  std::printf("open and show     median %8.1f ms\n", o);
  std::printf("ratio %.2f (goal: at most 1.5)\n", o / d);
  return 0;
}
