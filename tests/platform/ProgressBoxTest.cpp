/*
 * Checks the progress box: it appears after its delay and follows the percent, with -1 meaning an
 * unknown total and values above 100 held at 100. A cancel is asked by the button, Escape or
 * closing the window. The first request emits cancelRequested once, switches the label, hides the
 * button, sets a wait cursor and freezes the bar. The box itself stays visible and in place until
 * it is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "platform/widgets/ProgressBox.h"
#include "tests/support/TestSupport.h"

namespace {

// Pumps events in 20 ms slices until `done` holds or 60 seconds pass; callers assert afterwards,
// so a timeout shows as a failure rather than a hang.
void runEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer limit(60000);
  while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// The button, Escape and the window's close each ask the cancel; the first is taken at
// once, the box staying as and where it was, and nothing asks it a second time.
TEST(ProgressBoxTest, ACancelIsTakenOnceAtOnceAndTheBoxStaysWhereItWas) {
  struct Way {
    const char* what;
    std::function<void(ProgressBox&)> ask;
  };
  const Way ways[] = {
      {"button", [](ProgressBox& box) { box.cancelButton->click(); }},
      {"Escape",
       [](ProgressBox& box) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&box, &escape);
       }},
      {"close", [](ProgressBox& box) { box.close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    {
      // Even with a zero delay the box appears only once the event loop runs.
      ProgressBox box(QStringLiteral("Recherche des sources d'acquisition ..."), nullptr, 0);
      int asked = 0;
      QObject::connect(&box, &ProgressBox::cancelRequested, [&] { ++asked; });
      runEventsUntil([&] { return box.isVisible(); });
      ASSERT_TRUE(box.isVisible());
      EXPECT_TRUE(box.isModal());
      EXPECT_TRUE(box.cancelButton->isVisible());
      EXPECT_EQ(box.cancelButton->text(), QStringLiteral("Annuler"));
      box.setPercent(40);
      // The geometry is recorded so that any move or resize caused by the cancel is caught.
      const QRect place = box.geometry();

      way.ask(box);
      // After the first request, every way is asked again; none may emit a second cancelRequested
      // or close the box.
      for (const Way& again : ways) again.ask(box);
      QCoreApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(box.cancelAsked());
      EXPECT_TRUE(box.isVisible());
      EXPECT_EQ(box.geometry(), place);
      EXPECT_EQ(box.label->text(), QStringLiteral("Annulation en cours ..."));
      EXPECT_FALSE(box.cancelButton->isVisible());
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      // The work's progress no longer shows: what is under way is the cancel.
      box.setPercent(90);
      // Once cancelling, neither a new percent nor -1 changes the bar: it stays at 40 of 100.
      box.setPercent(-1);
      EXPECT_EQ(box.bar->maximum(), 100);
      EXPECT_EQ(box.bar->value(), 40);
    }
    // Destroying the box removes the wait cursor it set for the cancel.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST(ProgressBoxTest, ItShowsOnceTheWorkHasLastedAMomentAndFollowsThePercent) {
  ProgressBox box(QStringLiteral("Acquisition en cours ..."), nullptr, 300);
  EXPECT_FALSE(box.isVisible());
  runEventsUntil([&] { return box.isVisible(); });
  EXPECT_TRUE(box.isVisible());
  // No wait cursor is set while the work runs normally.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // An unknown total gives a 0..0 range, which QProgressBar shows as busy.
  box.setPercent(-1);  // the total is not known
  EXPECT_EQ(box.bar->minimum(), 0);
  EXPECT_EQ(box.bar->maximum(), 0);
  box.setPercent(25);
  EXPECT_EQ(box.bar->maximum(), 100);
  EXPECT_EQ(box.bar->value(), 25);
  // Values above 100 are held at 100.
  box.setPercent(101);
  EXPECT_EQ(box.bar->value(), 100);
}
