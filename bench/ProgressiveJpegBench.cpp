// Opening a progressive 48 MP JPEG against the same picture saved baseline, in one run:
// - djpeg's whole decode of each file (accurate integer DCT, as the kit decodes), a
//   process of its own writing to /dev/null;
// - the main window's flow: the first picture painted, and the whole image in place (the
//   window's load label set), from the call of ChargerImage;
// - the one-step IO_LoadImage (the decoding helper, the pixels handed over).
// Warm (the files in the page cache, the helper started once before), runs alternated
// between the two files; medians and minimums. The goals: the whole load of the
// progressive file, by either way, within 1.3 x (djpeg's decode of it + the baseline
// file's load the same way), and its first picture no later. --goals prints the goal rows.
//   progressive_jpeg_bench [--runs N] [--goals]
#include <FreeImage.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/MainWindowBench.h"
#include "core/JobState.h"
#include "core/Startup.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"

namespace {

constexpr int kWidth = 8000, kHeight = 6000;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void row(const char* what, const bench::Stats& s) {
  std::printf("  %-52s median %8.1f ms   min %8.1f ms\n", what, s.median(), s.minimum());
}

// Written by a process of its own: the large pictures it takes never touch this one's heap.
QString makePhoto(const QString& folder, const QString& name, bool progressive) {
  const QString path = folder + "/" + name;
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--write-photo"), path, progressive ? QStringLiteral("1") : QStringLiteral("0")});
  if (!p.waitForFinished(600000) || p.exitCode() != 0 || !QFile::exists(path)) {
    std::fprintf(stderr, "progressive_jpeg_bench: cannot make %s\n", qPrintable(path));
    std::exit(1);
  }
  return path;
}

int writePhoto(const QString& path, bool progressive) {
  ImageHandle handle = nullptr;
  if (!Convert_PictureToImage(bench::makePhoto(kWidth, kHeight, 7), handle)) return 1;
  return IO_SaveImage(handle, path, imageformat::JPEG, 90 | (progressive ? JPEG_PROGRESSIVE : 0), true) ? 0 : 1;
}

double djpeg(const QString& djpegPath, const QString& file) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  p.start(djpegPath, {QStringLiteral("-dct"), QStringLiteral("int"), QStringLiteral("-outfile"),
                      QStringLiteral("/dev/null"), file});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    std::fprintf(stderr, "progressive_jpeg_bench: djpeg failed on %s\n", qPrintable(file));
    std::exit(1);
  }
  return ms(t);
}

double kitLoad(const QString& file) {
  ImageHandle h = nullptr;
  QElapsedTimer t;
  t.start();
  if (!IO_LoadImage(file, h)) {
    std::fprintf(stderr, "progressive_jpeg_bench: %s\n", qPrintable(Error_GetLast()));
    std::exit(1);
  }
  const double d = ms(t);
  IO_DestroyImage(h);
  return d;
}

struct Flow {
  bench::Stats djpeg, first, whole, kit;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && QByteArray(argv[1]) == "--write-photo") {
    QCoreApplication app(argc, argv);
    bench::numbersInCLocale();
    return writePhoto(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "1");
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("OSTRAVEL_HOME", dir.path().toUtf8());
  qputenv("HOME", dir.path().toUtf8());
  QApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 5;
  bool goalsOnly = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--goals") goalsOnly = true;
  }
  const QString djpegPath = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
  if (djpegPath.isEmpty()) {
    std::fprintf(stderr, "progressive_jpeg_bench: djpeg (libjpeg-turbo-progs) is not installed\n");
    return 1;
  }
  ui::install(std::make_unique<ui::ScriptedService>());
  screen::setOverride(ScreenInfo{1920, 1080, 24, 60, false, 0, 96, 96});
  startup::readMachineFacts();
  const QString files[2] = {makePhoto(dir.path(), QStringLiteral("baseline.jpg"), false),
                            makePhoto(dir.path(), QStringLiteral("progressive.jpg"), true)};

  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->resize(1920, 1080);
  f->Show();
  QCoreApplication::processEvents();
  QImage target(f->size(), QImage::Format_RGB32);

  // Warm: each file read once each way, the helper started.
  for (const QString& file : files) {
    djpeg(djpegPath, file);
    kitLoad(file);
    f->ChargerImage(file);
    bench::waitForFullLoad(f, "progressive_jpeg_bench");
  }
  Flow flows[2];
  for (int r = 0; r < runs; ++r) {
    for (int k = 0; k < 2; ++k) {
      Flow& s = flows[k];
      s.djpeg.ms.push_back(djpeg(djpegPath, files[k]));
      QElapsedTimer t;
      t.start();
      f->ChargerImage(files[k]);
      QPainter p(&target);
      f->render(&p);
      p.end();
      s.first.ms.push_back(ms(t));
      bench::waitForFullLoad(f, "progressive_jpeg_bench");
      s.whole.ms.push_back(ms(t));
      s.kit.ms.push_back(kitLoad(files[k]));
    }
  }
  FermerImage();
  imagekit::decoding::stopHelper();

  const Flow& base = flows[0];
  const Flow& prog = flows[1];
  const double windowBound = 1.3 * (prog.djpeg.median() + base.whole.median());
  const double kitBound = 1.3 * (prog.djpeg.median() + base.kit.median());
  if (!goalsOnly) {
    std::printf("Opening a %d x %d JPEG (quality 90), baseline (%lld KB) and progressive (%lld KB), warm, %d "
                "alternated runs\n",
                kWidth, kHeight, QFile(files[0]).size() / 1024, QFile(files[1]).size() / 1024, runs);
    const char* names[2] = {"baseline", "progressive"};
    for (int k = 0; k < 2; ++k) {
      std::printf(" %s\n", names[k]);
      row("djpeg -dct int, whole decode", flows[k].djpeg);
      row("main window: first picture painted", flows[k].first);
      row("main window: whole image in place (label set)", flows[k].whole);
      row("one-step IO_LoadImage", flows[k].kit);
    }
    std::printf("  progressive / baseline: djpeg %.2f, first picture %.2f, whole image %.2f, IO_LoadImage %.2f\n",
                prog.djpeg.median() / base.djpeg.median(), prog.first.median() / base.first.median(),
                prog.whole.median() / base.whole.median(), prog.kit.median() / base.kit.median());
  }
  auto goal = [](const char* what, double figure, double bound) {
    std::printf("GOAL %s: %.0f ms -- goal <= %.0f ms (1.3 x (djpeg's decode of it + the baseline file's load)) %s\n",
                what, figure, bound, figure <= bound ? "MET" : "MISSED");
  };
  goal("progressive 48 MP JPEG, main window, whole image in place", prog.whole.median(), windowBound);
  goal("progressive 48 MP JPEG, main window, first picture painted", prog.first.median(), windowBound);
  goal("progressive 48 MP JPEG, one-step IO_LoadImage", prog.kit.median(), kitBound);
  return 0;
}
