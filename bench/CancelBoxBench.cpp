// What the progress box of the main window's direct acquisition shows from the click on
// its "Annuler" until the acquisition has ended, with the times: each change of the box
// (on the screen or not, where its frame is, its text, whether it offers "Annuler", whether
// it holds the other windows), looked at every 10 ms. Run it under an X server with a
// window manager to see what a user sees; the click is then a real one (xdotool).
//   cancel_box_bench a4 [--dpi D]      colour A4 page from SANE's test device, cancelled
//                                      as soon as the box says 100 %
//   cancel_box_bench stall FOLDER      the tests' faulty backend (libsane-faulty.so.1 in
//                                      FOLDER): half an image, then it never lets go
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "bench/A4Page.h"
#include "bench/BenchSupport.h"
#include "bench/MainWindowBench.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/Ui.h"
#include "tests/platform/SaneTestConfig.h"

namespace {

// The progress box, whatever its class: the modal window with a progress bar.
QWidget* progressBox() {
  QWidget* w = QApplication::activeModalWidget();
  return w && w->findChild<QProgressBar*>() ? w : nullptr;
}

QString describe(QWidget* box) {
  if (!box) return QStringLiteral("no box");
  if (!box->isVisible()) return QStringLiteral("box hidden");
  const QRect f = box->frameGeometry();
  QStringList shown;
  for (QLabel* l : box->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) shown << QStringLiteral("\"%1\"").arg(l->text());
  bool offers = false;
  for (QPushButton* b : box->findChildren<QPushButton*>())
    offers = offers || (b->isVisible() && b->isEnabled() && b->text() == QStringLiteral("Annuler"));
  const QProgressBar* bar = box->findChild<QProgressBar*>();
  return QStringLiteral("shown at %1,%2 %3 x %4, %5, bar %6, %7, %8")
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height())
      .arg(shown.join(QStringLiteral(" ")))
      .arg(bar->maximum() > 0 ? QStringLiteral("%1 %").arg(bar->value()) : QStringLiteral("busy"))
      .arg(offers ? QStringLiteral("offers Annuler") : QStringLiteral("no Annuler"))
      .arg(QApplication::activeModalWidget() == box ? QStringLiteral("modal") : QStringLiteral("not modal"));
}

// A real click where an X server is, else the button's own.
void press(QPushButton* button) {
  if (qEnvironmentVariableIsSet("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
    const QPoint at = button->mapToGlobal(button->rect().center());
    // Without --sync, which waits in vain when the pointer is there already.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                  QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
  } else {
    button->click();
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::OwnFolders folders;
  QApplication app(argc, argv);
  bench::numbersInCLocale();
  const QStringList args = app.arguments();
  const bool stall = args.value(1) == QStringLiteral("stall");
  if (stall) {
    qputenv("LD_LIBRARY_PATH", args.value(2).toUtf8());
    sanetest::useConfig({QStringLiteral("faulty")});
    acquisition::setSelectedSource(QStringLiteral("faulty:stall"));
  } else if (args.value(1) == QStringLiteral("a4")) {
    bench::useA4Page(args.value(2) == QStringLiteral("--dpi") ? args.value(3) : QStringLiteral("1200.0"));
  } else {
    std::fprintf(stderr, "usage: cancel_box_bench a4 [--dpi D] | stall FOLDER\n");
    return 2;
  }
  frmFichierPhoto* f = bench::showMainWindow();

  QElapsedTimer clock;
  qint64 clickedAt = -1;
  std::optional<qint64> shownAt;
  QString last;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* box = progressBox();
    if (clickedAt < 0) {
      if (!box || !box->isVisible()) return;
      // Framed by the window manager, where there is one (Qt is not always told: a second at
      // the most).
      if (!shownAt) shownAt = clock.elapsed();
      if (qEnvironmentVariableIsSet("DISPLAY") && box->frameGeometry() == box->geometry() &&
          clock.elapsed() - *shownAt < 1000)
        return;
      const QProgressBar* bar = box->findChild<QProgressBar*>();
      if (!stall && (bar->maximum() == 0 || bar->value() < bar->maximum())) return;
      std::printf("before the click: %s\n", qPrintable(describe(box)));
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Annuler")) {
          press(b);
          // The click is taken from here on: the events wait while xdotool runs.
          clickedAt = clock.nsecsElapsed();
          break;
        }
      if (clickedAt < 0) return;
    }
    const QString now = describe(progressBox());
    if (now == last) return;
    std::printf("%+8.0f ms  %s\n", (clock.nsecsElapsed() - clickedAt) / 1e6, qPrintable(now));
    std::fflush(stdout);
    last = now;
  });
  watch.start();
  clock.start();
  f->mnuAcquireTwain->trigger();
  std::printf("%+8.0f ms  the acquisition has ended: %s\n", (clock.nsecsElapsed() - clickedAt) / 1e6,
              qPrintable(static_cast<ui::ScriptedService&>(ui::service()).messageTexts().join(QStringLiteral(" | "))));
  return clickedAt < 0 ? 1 : 0;
}
