// Opening a 24 MP JPEG in the main window, as the user sees it, against FreeImage's own
// decode of the same file in this process:
// - the first picture painted: from the call of ChargerImage until the window's picture
//   is painted (the window rendered), and the whole load: until the window's load label
//   ("charg. = N ms") is set, which the program does when the full image is in place;
// - the memory of the program and of its decoding helpers while the photo opens, above
//   the program left idle (no image, no helper), against the image's 72 MB: the sum over
//   the processes of their proportional anonymous and shared memory (Pss_Anon +
//   Pss_Shmem of /proc/PID/smaps_rollup, sampled every millisecond or so, its peak).
//   File-backed pages (the libraries) are left out: they are shared with every program
//   on the machine that maps them, and opening a photo adds none.
// - the decoding helper's own cost: one helper kept running against a new one for each
//   decode, on the large photo and on a small one.
// Timings are warm (the file in the page cache, the helper started once before), runs
// alternated with FreeImage's decode; medians and minimums. --goals prints the goal rows
// only.
//   open_show_bench [--runs N] [--goals]
#include <FreeImage.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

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

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kImageBytes = double(kWidth) * kHeight * 3;

void row(const char* what, const bench::Stats& s, const char* unit = "ms") {
  std::printf("  %-44s median %8.2f %s   min %8.2f %s\n", what, s.median(), unit, s.minimum(), unit);
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Written by a process of its own: the large pictures it takes never touch this one's heap.
QString makePhoto(const QString& folder, int w, int h, const QString& name) {
  const QString path = folder + "/" + name;
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--write-photo"), path, QString::number(w), QString::number(h)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0 || !QFile::exists(path)) {
    std::fprintf(stderr, "open_show_bench: cannot make %s\n", qPrintable(path));
    std::exit(1);
  }
  return path;
}

int writePhoto(const QString& path, int w, int h) {
  ImageHandle handle = nullptr;
  if (!Convert_PictureToImage(bench::makePhoto(w, h, 5), handle)) return 1;
  return IO_SaveImage(handle, path, imageformat::JPEG, 90, true) ? 0 : 1;
}

// ---- memory

// Proportional anonymous and shared memory of one process, in bytes; 0 when it is gone.
double memoryOf(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  double kb = 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("Pss_Anon:") || line.startsWith("Pss_Shmem:")) kb += line.simplified().split(' ').value(1).toDouble();
  }
  return kb * 1024;
}

// This process's children (the decoding helpers).
std::vector<pid_t> children() {
  std::vector<pid_t> out;
  const pid_t self = ::getpid();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray stat = f.readAll();
    // pid (name) state ppid ...: the name may hold spaces, the last ')' ends it.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 1 && rest[1].toInt() == self) out.push_back(pid);
  }
  return out;
}

double processesMemory() {
  double total = memoryOf(::getpid());
  for (pid_t c : children()) total += memoryOf(c);
  return total;
}

// The peak of processesMemory() while `work` runs, sampled on a thread of its own.
double peakWhile(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::atomic<double> peak{0};
  std::thread sampler([&] {
    std::vector<pid_t> kids;
    int n = 0;
    while (!done) {
      if (n++ % 16 == 0) kids = children();
      double total = memoryOf(::getpid());
      for (pid_t c : kids) total += memoryOf(c);
      if (total > peak) peak = total;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  work();
  done = true;
  sampler.join();
  return peak;
}

// ---- the window

void closeImage() {
  FermerImage();
  QCoreApplication::processEvents();
  imagekit::decoding::stopHelper();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && QByteArray(argv[1]) == "--write-photo") {
    QCoreApplication app(argc, argv);
    bench::numbersInCLocale();
    return writePhoto(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("OSTRAVEL_HOME", dir.path().toUtf8());
  qputenv("HOME", dir.path().toUtf8());
  QApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 7;
  bool goalsOnly = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--goals") goalsOnly = true;
  }
  ui::install(std::make_unique<ui::ScriptedService>());
  screen::setOverride(ScreenInfo{1920, 1080, 24, 60, false, 0, 96, 96});
  startup::readMachineFacts();
  const QString photo = makePhoto(dir.path(), kWidth, kHeight, QStringLiteral("photo.jpg"));
  const QString small = makePhoto(dir.path(), 640, 480, QStringLiteral("small.jpg"));
  const QByteArray native = QFile::encodeName(photo), nativeSmall = QFile::encodeName(small);

  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->resize(1920, 1080);
  f->Show();
  QCoreApplication::processEvents();
  QImage target(f->size(), QImage::Format_RGB32);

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

  // Memory first, while the program is as fresh as it will be: each run from the idle
  // program (no image, no helper) to the full image in place and shown.
  bench::Stats memory, memoryIdle;
  for (int r = 0; r < std::max(3, runs / 2); ++r) {
    closeImage();
    const double idle = processesMemory();
    const double peak = peakWhile([&] {
      f->ChargerImage(photo);
      QPainter p(&target);
      f->render(&p);
      p.end();
      bench::waitForFullLoad(f, "open_show_bench");
      f->render(&target);
      // A little longer: the helper's hand-over and its memory going back.
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    memory.ms.push_back((peak - idle) / kImageBytes);
    memoryIdle.ms.push_back(idle / (1 << 20));
  }

  // Timings, warm: the helper started once, the file in the page cache.
  bench::Stats decode, first, full, label;
  closeImage();
  kitLoad(small);
  f->ChargerImage(photo);
  bench::waitForFullLoad(f, "open_show_bench");
  for (int r = 0; r < runs; ++r) {
    decode.ms.push_back(freeImageDecode(native));
    QElapsedTimer t;
    t.start();
    f->ChargerImage(photo);
    QPainter p(&target);
    f->render(&p);
    p.end();
    first.ms.push_back(ms(t));
    bench::waitForFullLoad(f, "open_show_bench");
    full.ms.push_back(ms(t));
    label.ms.push_back(f->lblTickCount->text().section(u' ', 2, 2).toDouble());
  }

  const double firstRatio = first.median() / decode.median();
  const double memoryRatio = memory.median();
  if (!goalsOnly) {
    std::printf("Opening a %d x %d JPEG (%lld KB, quality 90) in the main window (1920 x 1080), warm, %d alternated runs\n",
                kWidth, kHeight, QFile(photo).size() / 1024, runs);
    row("FreeImage decode (in process)", decode);
    row("first picture painted", first);
    row("full image in place (label set)", full);
    row("the label's own figure (charg. = N ms)", label);
    std::printf("  ratio first picture / decode: median %.2f, min %.2f\n", firstRatio, first.minimum() / decode.minimum());
    std::printf("  ratio full image / decode: median %.2f\n", full.median() / decode.median());
    std::printf("Memory of the program and its helpers while it opens (Pss_Anon + Pss_Shmem, peak above idle), %zu runs\n",
                memory.ms.size());
    row("idle program", memoryIdle, "MiB");
    std::printf("  %-44s median %8.2f x     min %8.2f x   (%.1f MiB above idle)\n", "peak above idle / 72 MB image",
                memory.median(), memory.minimum(), memory.median() * kImageBytes / (1 << 20));
  }
  std::printf("GOAL first picture painted after opening a 24 MP JPEG / FreeImage's full decode: %.2fx "
              "(%.0f ms / %.0f ms) -- goal <= 0.3x %s\n",
              firstRatio, first.median(), decode.median(), firstRatio <= 0.3 ? "MET" : "MISSED");
  std::printf("GOAL peak memory of the program and its helper opening a 24 MP JPEG, above the idle program, "
              "/ the 72 MB image: %.2fx (%.0f MiB) -- goal <= 1.1x %s\n",
              memoryRatio, memoryRatio * kImageBytes / (1 << 20), memoryRatio <= 1.1 ? "MET" : "MISSED");
  if (goalsOnly) return 0;

  // The helper's cost: kept running, or a new one for each decode.
  using imagekit::decoding::Policy;
  using imagekit::decoding::setPolicy;
  closeImage();
  bench::Stats keptLoad, spawnLoad, keptSmall, spawnSmall, decodeSmall;
  kitLoad(small);
  for (int r = 0; r < runs; ++r) {
    setPolicy(Policy::KeepRunning);
    kitLoad(small);
    keptLoad.ms.push_back(kitLoad(photo));
    for (int i = 0; i < 5; ++i) keptSmall.ms.push_back(kitLoad(small));
    setPolicy(Policy::PerDecode);
    spawnLoad.ms.push_back(kitLoad(photo));
    for (int i = 0; i < 5; ++i) spawnSmall.ms.push_back(kitLoad(small));
    for (int i = 0; i < 5; ++i) decodeSmall.ms.push_back(freeImageDecode(nativeSmall));
  }
  setPolicy(Policy::KeepRunning);
  std::printf("The decoding helper, warm, %d alternated runs\n", runs);
  row("24 MP: kit load, helper kept running", keptLoad);
  row("24 MP: kit load, helper per decode", spawnLoad);
  row("640 x 480: FreeImage decode (in process)", decodeSmall);
  row("640 x 480: kit load, helper kept running", keptSmall);
  row("640 x 480: kit load, helper per decode", spawnSmall);
  return 0;
}
