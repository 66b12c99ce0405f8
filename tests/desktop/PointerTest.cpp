// The pointer the X server shows while a box waits for the user in the middle of busy
// work: the normal one over the box, the busy one again after it while the work goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/JobState.h"
#include "core/Settings.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/IniFile.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/ProgressBox.h"
#include "platform/widgets/QtUi.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/platform/SaneTestConfig.h"

namespace {

// Real boxes, the photo taken from the open dialog without showing it.
class PhotoChosen : public QtUi {
 public:
  explicit PhotoChosen(QString photo) : photo_(std::move(photo)) {}
  std::optional<QStringList> open(const ui::FileRequest&) override { return QStringList{photo_}; }

 private:
  QString photo_;
};

// The pointer shows `wanted` (or, with `same` false, anything but it).
bool pointerIs(const desktop::Pointer& wanted, bool same, desktop::Pointer* seen) {
  const auto p = desktop::pointer();
  if (!p) return false;
  *seen = *p;
  return p->looksLike(wanted) == same;
}

std::string described(const desktop::Pointer& p) {
  return QStringLiteral("\"%1\", hot spot %2,%3 at %4,%5")
      .arg(p.name)
      .arg(p.hotSpot.x())
      .arg(p.hotSpot.y())
      .arg(p.at.x())
      .arg(p.at.y())
      .toStdString();
}

// The pointer the X server shows once the real pointer is moved over `at` of `spot`.
std::optional<desktop::Pointer> pointerMovedOver(QWidget* spot, QPoint at) {
  if (!desktop::hover(spot, at)) return std::nullopt;
  std::optional<desktop::Pointer> there;
  const bool moved = desktop::waitUntil([&] {
    there = desktop::pointer();
    return there && there->at == spot->mapToGlobal(at);
  });
  return moved ? there : std::nullopt;
}

// Over the next message box, once the window manager shows it: the real pointer moves onto
// its OK button, the pointer it shows there is kept, and the button is clicked.
class OverTheBox {
 public:
  explicit OverTheBox(const desktop::Pointer& normal)
      : normal_(normal),
        next_([](QMessageBox* box) { return desktop::frameOf(box).has_value(); },
              [this](QMessageBox* box) { answer(box); }) {}
  QString text() const { return text_; }
  bool normalOverTheBox() const { return normalOverBox_; }
  const desktop::Pointer& seen() const { return seen_; }

 private:
  void answer(QMessageBox* box) {
    text_ = box->text();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (!ok || !desktop::hover(ok, ok->rect().center())) {
      box->reject();
      return;
    }
    normalOverBox_ = desktop::waitUntil([this] { return pointerIs(normal_, true, &seen_); });
    // The pointer is on the button already (a move to where it is waits in vain).
    if (!desktop::xdotool({"click", "1"})) box->reject();
  }

  desktop::Pointer normal_, seen_;
  QString text_;
  bool normalOverBox_ = false;
  desktop::NextBox next_;
};

}  // namespace

class PointerTest : public DesktopTest {};

// A 640 x 480 photo opened from the menu, inside busy work of the test's own that goes on
// after the load: the load ends with "Format de sortie réinitialisé".
TEST_F(PointerTest, ABoxInTheMiddleOfBusyWorkWaitsUnderTheNormalPointer) {
  if (!desktop::pointer()) GTEST_SKIP() << "the X server does not give the pointer's image (XFixes)";
  ini::write(CheminUserConfig(), "FormatImage", "ApnLarg", "800");
  ini::write(CheminUserConfig(), "FormatImage", "ApnHaut", "600");
  RecupereValeurIni();
  const QString photo = testimages::jpeg(path(QStringLiteral("photo.jpg")), 640, 480);
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  ASSERT_TRUE(desktop::waitPlaced(f));

  // The normal pointer, over a label of the main window.
  QWidget* spot = f->lblFormatSortie;
  const QPoint centre = spot->rect().center();
  const std::optional<desktop::Pointer> over = pointerMovedOver(spot, centre);
  ASSERT_TRUE(over);
  const desktop::Pointer normal = *over;

  desktop::Pointer seen;
  {
    BusyCursor work;
    ASSERT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, false, &seen); }))
        << "no busy pointer over the main window";
    auto scripted = ui::install(std::make_unique<PhotoChosen>(photo));
    OverTheBox box(normal);
    f->mnuOuvriFichier_Click();
    ui::install(std::move(scripted));
    ASSERT_EQ(job.PathOrigine, photo);
    EXPECT_EQ(box.text(), QStringLiteral("Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"));
    EXPECT_TRUE(box.normalOverTheBox()) << "over the box: " << described(box.seen()) << ", normal: " << described(normal);

    // The work goes on: the busy pointer again.
    ASSERT_TRUE(desktop::hover(spot, centre));
    EXPECT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, false, &seen); }))
        << "after the box: " << described(seen);
  }
  EXPECT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, true, &seen); }))
      << "after the work: " << described(seen);
}

namespace {

// Polls, on a thread of its own, until `done` holds or `limitMs` have passed.
bool holdsWithin(const std::function<bool()>& done, int limitMs) {
  for (int waited = 0; waited < limitMs; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

// A scan through the menu's direct acquisition, held at half its image by our faulty
// backend's "gate" device until the progress box is on the screen; then the work file read
// back by a stand-in decoder, held while a thread of the test's own looks at the screen
// through a connection of its own. While the program works, the X server shows the busy
// pointer over the main window, and where the progress box was, the main window as it was
// before the scan. Then the box that follows waits under the normal pointer.
TEST_F(PointerTest, TheWorkAfterAScanShowsTheBusyPointerAndNotTheClosedProgressBox) {
  if (!desktop::pointer()) GTEST_SKIP() << "the X server does not give the pointer's image (XFixes)";
  const QString bin = QCoreApplication::applicationDirPath();
  const QString scanGate = path(QStringLiteral("scan-open")), decodeGate = path(QStringLiteral("decode"));
  QDir().mkpath(decodeGate);
  sanetest::FaultyBackend faulty;
  qputenv("OSTRAVEL_FAULTY_GATE", scanGate.toUtf8());
  sanetest::useConfig({"faulty"});
  acquisition::setSelectedSource(QStringLiteral("faulty:gate"));
  imagekit::decoding::stopHelper();
  imagekit::decoding::setProgram(bin + QStringLiteral("/fake_decoder"));
  qputenv("OSTRAVEL_FAKE_DECODER", "gate");
  qputenv("OSTRAVEL_FAKE_GATE", decodeGate.toUtf8());

  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  ASSERT_TRUE(desktop::waitPlaced(f));
  // Not where the other test leaves the pointer: a move to where it is waits in vain.
  const std::optional<desktop::Pointer> over = pointerMovedOver(f->lblFormatSortie, QPoint(4, 4));
  ASSERT_TRUE(over);
  const desktop::Pointer normal = *over;

  // Until the box comes, the main window as the screen shows it (settled by then); once
  // the box is on the screen, the watcher starts and the scan goes on.
  QRect window;
  std::optional<QImage> before;
  QRect boxArea;
  std::atomic<bool> busyShown{false}, boxGone{false};
  desktop::Pointer seen;
  std::thread watcher;
  QTimer poll;
  int polls = 0;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    ProgressBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<ProgressBox*>(w); p && p->isVisible()) box = p;
    if (!box) {
      window = desktop::globalRect(f) & f->screen()->geometry();
      before = desktop::screenArea(window);
    }
    const std::optional<QRect> frame = box ? desktop::frameOf(box) : std::nullopt;
    if (!frame && ++polls < 3000) return;
    poll.stop();
    if (frame && before) boxArea = *frame & window;
    // While the program works: the busy pointer, and the main window where the box was.
    auto workShown = [&] {
      const auto p = desktop::pointer();
      if (p) seen = *p;
      busyShown = p && !p->looksLike(normal);
      const auto shown = desktop::screenArea(boxArea);
      boxGone = shown && *shown == before->copy(boxArea.translated(-window.topLeft()));
      return busyShown && boxGone;
    };
    watcher = std::thread([&, workShown] {
      const bool asked = !boxArea.isEmpty() &&
                         holdsWithin([&] { return testenv::exists(decodeGate + QStringLiteral("/asked")); }, 60000);
      // Within the program's wait for its decoder (40 s at the least).
      if (asked) holdsWithin(workShown, 20000);
      testenv::writeFile(decodeGate + QStringLiteral("/open"), {});
    });
    testenv::writeFile(scanGate, {});
  });
  poll.start();

  auto scripted = ui::install(std::make_unique<QtUi>());
  OverTheBox next(normal);
  f->mnuAcquireTwain->trigger();
  ui::install(std::move(scripted));
  if (watcher.joinable()) watcher.join();

  imagekit::decoding::stopHelper();
  imagekit::decoding::setProgram({});
  for (const char* name : {"OSTRAVEL_FAKE_DECODER", "OSTRAVEL_FAKE_GATE", "OSTRAVEL_FAULTY_GATE"}) qunsetenv(name);

  ASSERT_TRUE(before) << "the screen could not be read";
  ASSERT_FALSE(boxArea.isEmpty()) << "the progress box was not seen over the main window";
  EXPECT_TRUE(busyShown) << "while the work file was read back: " << described(seen);
  EXPECT_TRUE(boxGone) << "the progress box's picture stayed where it was";
  EXPECT_EQ(job.PathOrigine, path(QStringLiteral("twain_temp.jpg")));
  EXPECT_EQ(next.text(), QStringLiteral("Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"));
  EXPECT_TRUE(next.normalOverTheBox()) << "over the box: " << described(next.seen());
}
