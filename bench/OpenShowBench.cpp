// Opening a photo in the main window and showing it, against FreeImage's own decode of
// the same file; and the decoding helper's cost: one helper kept running against a new
// one for each decode, on the large photo and on a small one. Every figure is warm (the
// file in the page cache, the helper already started where it is kept), timed in this
// one process, runs alternated; medians and minimums.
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
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"

namespace {
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void row(const char* what, const std::vector<double>& v) {
  std::printf("%-34s median %8.2f ms   min %8.2f ms\n", what, median(v), minimum(v));
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// A photo-like picture: smooth gradients with some grain, so the JPEG has real work.
QString makePhoto(const QString& folder, int w, int h, const QString& name = QStringLiteral("photo.jpg")) {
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
  const QString path = folder + "/" + name;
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

  using imagekit::decoding::Policy;
  using imagekit::decoding::setPolicy;
  const QString small = makePhoto(dir.path(), 640, 480, QStringLiteral("small.jpg"));

  std::vector<double> decode, open, keptLoad, spawnLoad, keptSmall, spawnSmall, decodeSmall;
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->resize(1920, 1080);
  f->Show();
  QImage target(f->size(), QImage::Format_RGB32);
  const QByteArray native = photo.toUtf8(), nativeSmall = small.toUtf8();
  auto freeImageDecode = [](const QByteArray& file) {
    QElapsedTimer t;
    t.start();
    FIBITMAP* bmp = FreeImage_Load(FIF_JPEG, file.constData(), 0);
    const double d = ms(t);
    FreeImage_Unload(bmp);
    return d;
  };
  auto kitLoad = [](const QString& file) {
    ImageHandle h = nullptr;
    QElapsedTimer t;
    t.start();
    if (!IO_LoadImage(file, h)) std::fprintf(stderr, "load: %s\n", qPrintable(Error_GetLast()));
    const double d = ms(t);
    IO_DestroyImage(h);
    return d;
  };
  // Started once before the timing, as the program's first load does.
  kitLoad(small);
  for (int r = 0; r < runs; ++r) {
    decode.push_back(freeImageDecode(native));

    setPolicy(Policy::KeepRunning);
    kitLoad(small);
    QElapsedTimer t;
    t.start();
    f->ChargerImage(photo);
    // Showing it: the picture is painted at its fitted size.
    QPainter p(&target);
    f->render(&p);
    p.end();
    open.push_back(ms(t));
    keptLoad.push_back(kitLoad(photo));
    for (int i = 0; i < 5; ++i) keptSmall.push_back(kitLoad(small));

    setPolicy(Policy::PerDecode);
    spawnLoad.push_back(kitLoad(photo));
    for (int i = 0; i < 5; ++i) spawnSmall.push_back(kitLoad(small));
    for (int i = 0; i < 5; ++i) decodeSmall.push_back(freeImageDecode(nativeSmall));
  }
  setPolicy(Policy::KeepRunning);
  std::printf("photo %dx%d, %d runs, warm\n", width, height, runs);
  row("FreeImage decode (in process)", decode);
  row("kit load, helper kept running", keptLoad);
  row("kit load, helper per decode", spawnLoad);
  row("open and show (ChargerImage)", open);
  std::printf("ratio open-and-show / decode: median %.2f (goal: at most 1.5)\n", median(open) / median(decode));
  std::printf("small photo 640x480, %d loads\n", runs * 5);
  row("FreeImage decode (in process)", decodeSmall);
  row("kit load, helper kept running", keptSmall);
  row("kit load, helper per decode", spawnSmall);
  return 0;
}
