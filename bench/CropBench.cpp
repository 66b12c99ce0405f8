// The crop on a 6000 x 4000 photo: the kit's Effect_Zoom beside FreeImage's own copy of
// the same region, and the whole commit of the crop window as its timing label reports it.
// Warm: the photo is in memory, each run works on a copy made before the clock and frees
// what it made after it; runs alternate, every other round the other one first. Prints
// medians and minimums in milliseconds.
//   crop_bench [--runs N]
#include <FreeImage.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/JobState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Slider.h"
#include "retouch/windows/frmRecadrage.h"

namespace {

// A 24-bit photo-sized image with varied bytes (no compression involved here).
FIBITMAP* makePhoto(int w, int h) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < w; ++x) {
      line[3 * x] = static_cast<BYTE>(x * 3 + y);
      line[3 * x + 1] = static_cast<BYTE>((x ^ y) & 0xFF);
      line[3 * x + 2] = static_cast<BYTE>(y * 5 - x);
    }
  }
  return dib;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("OSTRAVEL_HOME", dir.path().toUtf8());
  qputenv("HOME", dir.path().toUtf8());
  QApplication app(argc, argv);
  bench::numbersInCLocale();
  int runs = 9;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());

  const int W = 6000, H = 4000;
  FIBITMAP* photo = makePhoto(W, H);
  std::printf("Crop of a %d x %d photo, warm, median and minimum of %d alternated runs, milliseconds\n", W, H, runs);

  struct Region { const char* name; int l, t, r, b; };
  for (const Region& g : {Region{"4000 x 3000 at (1000, 500)", 1000, 500, 5000, 3500},
                          Region{"800 x 600 at (0, 0)", 0, 0, 800, 600}}) {
    ImageHandle work = nullptr;
    FIBITMAP* source = nullptr;
    FIBITMAP* copy = nullptr;
    bench::Stats copyOnly;
    std::vector<bench::Contender> cs = {
        {"Effect_Zoom", [&] {
           IO_Copy(photo, work);
           return bench::timeMs([&] {
             if (!Effect_Zoom(work, g.l, g.t, g.r, g.b)) std::exit(1);
           });
         },
         [&] { IO_DestroyImage(work); }, {}},
        // FreeImage's own copy, and freeing the source as Effect_Zoom does.
        {"FreeImage_Copy + free", [&] {
           source = FreeImage_Clone(photo);
           QElapsedTimer t;
           t.start();
           copy = FreeImage_Copy(source, g.l, g.t, g.r, g.b);
           copyOnly.ms.push_back(t.nsecsElapsed() / 1e6);
           FreeImage_Unload(source);
           return t.nsecsElapsed() / 1e6;
         },
         [&] { FreeImage_Unload(copy); }, {}},
    };
    bench::alternate(cs, runs, true);
    const bench::Stats& k = cs[0].stats;
    const bench::Stats& o = cs[1].stats;
    std::printf("  %-28s Effect_Zoom %7.2f (min %7.2f)   FreeImage_Copy + free %7.2f (min %7.2f; copy alone %7.2f)"
                "   ratio %.2f (goal <= 1.2)\n",
                g.name, k.median(), k.minimum(), o.median(), o.minimum(), copyOnly.median(), k.median() / o.median());
  }

  // The whole commit in the window, as its label reports it.
  ui::install(std::make_unique<ui::ScriptedService>());
  screen::setOverride(ScreenInfo{1920, 1080, 24, 60, false, 0, 96, 96});
  startup::readMachineFacts();
  RecupereValeurIni();
  job.MessageBox = 1;
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->resize(1600, 1000);
  f->Show();
  const QRegularExpression label(QStringLiteral("^cadr\\. = (\\d+) ms$"));
  for (int slider : {0, 6667}) {
    bench::Stats reported, wall;
    for (int i = 0; i < runs; ++i) {
      IO_DestroyImage(job.ImageTravail);
      IO_Copy(photo, job.ImageTravail);
      IO_DestroyImage(job.ImageFormatee);
      job.Largeur = job.LargeurOrigine = W;
      job.Hauteur = job.HauteurOrigine = H;
      job.Cadrage = job.CadrageOrigine = static_cast<float>(W) / H;
      job.LargeurRecadrer = job.HauteurRecadrer = 0;
      f->showWorkingImage();
      job.EtapeTravail = 1;
      AfficherEtape();
      frmRecadrage* w = frmRecadrage::instance();
      w->Show();
      if (slider > 0) w->Slider1->setValue_(slider);
      QElapsedTimer t;
      t.start();
      w->cmdOK->DoClick();
      wall.ms.push_back(t.nsecsElapsed() / 1e6);
      const auto m = label.match(f->lblTickCount->text());
      if (!m.hasMatch() || forms::isLoaded<frmRecadrage>()) {
        std::fprintf(stderr, "crop_bench: the crop did not happen (%s)\n", qPrintable(f->lblTickCount->text()));
        return 1;
      }
      reported.ms.push_back(m.captured(1).toDouble());
      QApplication::processEvents();
    }
    std::printf("  commit to %d x %d, warm: label \"cadr. = %.0f ms\" (median; min %.0f), measured around OK "
                "median %.2f ms, min %.2f ms\n",
                job.Largeur, job.Hauteur, reported.median(), reported.minimum(), wall.median(), wall.minimum());
  }
  FreeImage_Unload(photo);
  return 0;
}
