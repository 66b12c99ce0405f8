// The cancel of a scan, clicked for real in the progress box, with a device that does not
// let go: from the click until the scan ends, seconds later, the box stays where it is,
// says the cancel is under way and no longer offers it, and the main window under it takes
// no input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/JobState.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Acquisition.h"
#include "platform/widgets/ProgressBox.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/platform/SaneTestConfig.h"
#include "tests/windows/CancelledBoxWatch.h"

namespace {

// Input that reaches a widget of `window`.
class InputWatch : public QObject {
 public:
  explicit InputWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~InputWatch() override { qApp->removeEventFilter(this); }
  QStringList seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == window_)
          seen << QStringLiteral("%1 on %2").arg(int(e->type())).arg(w->objectName());
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* window_;
};

// Clicks "Annuler" once the window manager shows the box, then clicks the main window
// beside the box and types there, and at every turn until the box goes, looks at it as Qt
// and as the X server have it.
class CancelAndWatch : public CancelledBoxWatch {
 public:
  explicit CancelAndWatch(QWidget* main) : main_(main) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    timer_.start();
  }
  bool clicked() const { return clicked_; }
  bool triedTheMainWindow() const { return triedMain_; }
  QStringList inputToTheMainWindow() const { return input_ ? input_->seen : QStringList(); }

 private:
  void look() {
    if (!clicked_) {
      auto* box = qobject_cast<ProgressBox*>(QApplication::activeModalWidget());
      if (!box) return;
      const std::optional<QRect> frame = desktop::frameOf(box);
      if (!frame) return;
      frame_ = *frame;
      follow(box);
      clicked_ = desktop::click(box->cancelButton, box->cancelButton->rect().center());
      if (!clicked_) {
        timer_.stop();
        return;
      }
    }
    if (!box()) {
      timer_.stop();
      return;
    }
    lookAsBoth();
    if (!triedMain_ && box()) {
      // A place of the main window clear of the box, clicked and typed into.
      triedMain_ = true;
      const QRect window = desktop::globalRect(main_);
      QPoint beside;
      for (const QPoint at : {window.topLeft() + QPoint(8, 8), window.bottomLeft() + QPoint(8, -8),
                              window.topRight() + QPoint(-8, 8), window.bottomRight() + QPoint(-8, -8)})
        if (!frame_.contains(at) && QApplication::screens().first()->geometry().contains(at)) beside = at;
      if (beside.isNull()) {
        fault(QStringLiteral("no place of the main window clear of the box"));
        return;
      }
      input_ = std::make_unique<InputWatch>(main_);
      if (!desktop::click(main_, main_->mapFromGlobal(beside)) || !desktop::type(QStringLiteral("az")))
        fault(QStringLiteral("the main window could not be tried"));
      lookAsBoth();
    }
  }

  // As Qt has it, then as the X server shows it: mapped, in its frame, where it was.
  void lookAsBoth() {
    check();
    const std::optional<QRect> frame = box() ? desktop::frameOf(box()) : std::nullopt;
    if (box() && frame != frame_)
      fault(frame ? QStringLiteral("framed elsewhere on the screen") : QStringLiteral("not on the screen"));
  }

  QWidget* main_;
  QTimer timer_;
  QRect frame_;
  bool clicked_ = false, triedMain_ = false;
  std::unique_ptr<InputWatch> input_;
};

}  // namespace

class CancelTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    sanetest::useConfig({"faulty"});
  }
  void TearDown() override {
    acquisition::setSelectedSource({});
    DesktopTest::TearDown();
  }
  sanetest::FaultyBackend faulty_;
};

TEST_F(CancelTest, FromTheClickOnAnnulerToTheEndTheBoxStaysSaysSoAndTheMainWindowTakesNoInput) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  ASSERT_TRUE(desktop::waitPlaced(f));
  {
    // The watch sees what reaches the main window when nothing holds it.
    InputWatch free(f);
    ASSERT_TRUE(desktop::click(f, QPoint(8, f->height() - 8)));
    ASSERT_TRUE(desktop::waitUntil([&] { return !free.seen.isEmpty(); }));
  }
  // "stall" sends half its image, then neither sends more nor lets go after the cancel:
  // its helper is ended a few seconds later.
  acquisition::setSelectedSource(QStringLiteral("faulty:stall"));
  CancelAndWatch watch(f);
  f->mnuAcquireTwain->trigger();
  ASSERT_TRUE(watch.clicked());
  EXPECT_TRUE(watch.triedTheMainWindow());
  EXPECT_GT(watch.looks(), 1);
  EXPECT_EQ(watch.faults(), "");
  EXPECT_EQ(watch.inputToTheMainWindow().join(QStringLiteral(", ")).toStdString(), "");
  EXPECT_EQ(ui().messageTexts(), QStringList({QStringLiteral("Opération annulée ...")}));
  EXPECT_EQ(job.EtapeTravail, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
