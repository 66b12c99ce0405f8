/*
 * Windows are loaded the first time forms::get reaches them, and unloaded through a query-unload
 * handler and an unload handler, either of which can cancel. An unloaded window is destroyed only
 * when deferred deletes run. Each test window's handlers write to one global journal, which SetUp
 * resets. TearDown clears both cancel flags, unloads every window still loaded and flushes
 * deferred deletes, so no window passes to the next test. Further tests cover owners kept in a
 * shared slot, ownership cycles, object names, and placement inside a screen overridden to have a
 * panel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <functional>
#include <stdexcept>

#include "platform/Screen.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "tests/support/TestSupport.h"

namespace {

// Unloaded forms are deleted through posted deferred-delete events. Sending them now lets a test
// see a QPointer turn null, or forms::get make a new instance.
void destroyUnloaded() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// What the handlers of the test windows saw.
struct Journal {
  int loads = 0;
  int resizes = 0;
  QList<int> queryModes;
  int unloads = 0;
  // What the query-unload and unload handlers return as cancel. Any nonzero value keeps the window
  // loaded.
  int cancelQuery = 0;
  int cancelUnload = 0;
  bool unloadingWhileLoaded = false;  // what the unload handler saw of its own window
  void reset() { *this = Journal{}; }
};
// One journal is shared by every test window, because the handlers have no other place to report
// to.
Journal journal;

class frmProbe : public forms::Form {
 public:
  QPushButton* cmdOK = new QPushButton("OK", this);
  int loadsOfThisInstance = 0;

 protected:
  void Form_Load() override {
    ++journal.loads;
    ++loadsOfThisInstance;
    // The size set here is the one Show later displays, which is why the first test counts at
    // least one resize.
    resize(300, 200);
  }
  void Form_QueryUnload(int& cancel, int mode) override {
    journal.queryModes << mode;
    cancel = journal.cancelQuery;
  }
  void Form_Unload(int& cancel) override {
    ++journal.unloads;
    // Records whether the window, inside its own unload handler, reports itself both unloading and
    // still loaded.
    journal.unloadingWhileLoaded = isUnloading() && isLoaded();
    cancel = journal.cancelUnload;
  }
  void Form_Resize() override { ++journal.resizes; }
};

// Unloads itself in its own load, then tries to show itself and to reach itself again.
class frmSelfUnload : public forms::Form {
 public:
  QPushButton* cmdOK = new QPushButton("OK", this);
  frmSelfUnload* reached = nullptr;

 protected:
  void Form_Load() override {
    ++journal.loads;
    // The window unloads, then asks to be shown, then reaches itself through forms::get. The test
    // expects forms::get to return this same instance and neither Show to display it.
    Unload();
    Show();
    reached = forms::get<frmSelfUnload>();
    reached->cmdOK->setText("still here");
    Show();
  }
  void Form_Unload(int&) override { ++journal.unloads; }
};

class frmFailingLoad : public forms::Form {
 protected:
  void Form_Load() override {
    ++journal.loads;
    // The test expects forms::get to pass this exception on and keep no window. A second get
    // therefore runs the load again, and loads reaches 2.
    throw std::runtime_error("load failed");
  }
};

class FormsTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    journal.reset();
  }
  void TearDown() override {
    // Both cancels are cleared before each unload, so a handler set to refuse in a test cannot
    // leave its window for the next one.
    for (forms::Form* f : forms::loadedForms()) {
      journal.cancelQuery = journal.cancelUnload = 0;
      f->Unload();
    }
    destroyUnloaded();
    Fresh::TearDown();
  }
};

}  // namespace

TEST_F(FormsTest, ReachingAControlLoadsTheWindowOnceAndUnseen) {
  EXPECT_FALSE(forms::isLoaded<frmProbe>());
  QPushButton* ok = forms::get<frmProbe>()->cmdOK;
  EXPECT_EQ(forms::get<frmProbe>()->cmdOK, ok);
  frmProbe* f = forms::get<frmProbe>();
  EXPECT_EQ(journal.loads, 1);
  EXPECT_EQ(f->loadsOfThisInstance, 1);
  EXPECT_TRUE(forms::isLoaded<frmProbe>());
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(f->isWindow());
  // Only this instance is loaded, and reaching a control loaded it without showing it.
  EXPECT_EQ(forms::loadedForms(), QList<forms::Form*>{f});

  f->Show();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(journal.loads, 1);
  EXPECT_GE(journal.resizes, 1);  // shown at its load-time size
}

TEST_F(FormsTest, UnloadThenReuseCreatesANewInstance) {
  QPointer<frmProbe> first = forms::get<frmProbe>();
  first->Show();
  EXPECT_FALSE(first->isUnloading());
  ASSERT_TRUE(forms::unload<frmProbe>());
  // forms::unload reports the mode vbFormCode to the query-unload handler.
  EXPECT_EQ(journal.queryModes, QList<int>{forms::vbFormCode});
  EXPECT_EQ(journal.unloads, 1);
  EXPECT_TRUE(journal.unloadingWhileLoaded);
  EXPECT_FALSE(first->isUnloading());
  EXPECT_FALSE(forms::isLoaded<frmProbe>());
  ASSERT_TRUE(first);  // destroyed later, not under the caller's feet
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(forms::loadedForms().isEmpty());
  // The deferred delete runs here, and only here does the QPointer turn null.
  destroyUnloaded();
  EXPECT_FALSE(first);

  frmProbe* second = forms::get<frmProbe>();
  EXPECT_EQ(journal.loads, 2);
  EXPECT_EQ(second->loadsOfThisInstance, 1);
  EXPECT_FALSE(second->isVisible());
  // Unloading what is not loaded does nothing.
  ASSERT_TRUE(forms::unload<frmProbe>());
  // Nothing is loaded now, so this returns true without calling either handler, and the unload
  // count stays at 2.
  ASSERT_TRUE(forms::unload<frmProbe>());
  EXPECT_EQ(journal.unloads, 2);
}

TEST_F(FormsTest, EitherUnloadHandlerMayCancel) {
  struct Case {
    int cancelQuery, cancelUnload, unloads;
  } cases[] = {{1, 0, 0}, {0, 1, 1}};
  for (const Case& c : cases) {
    journal.reset();
    frmProbe* f = forms::get<frmProbe>();
    f->Show();
    journal.cancelQuery = c.cancelQuery;
    journal.cancelUnload = c.cancelUnload;
    EXPECT_FALSE(forms::unload<frmProbe>());
    EXPECT_EQ(journal.unloads, c.unloads);
    EXPECT_TRUE(forms::isLoaded<frmProbe>());
    EXPECT_FALSE(f->isUnloading());
    EXPECT_TRUE(f->isVisible());
    destroyUnloaded();
    // After deferred deletes run, the same instance is still reached, so a cancelled unload left
    // it alive.
    EXPECT_EQ(forms::get<frmProbe>(), f);
    journal.cancelQuery = journal.cancelUnload = 0;
    EXPECT_TRUE(f->Unload());
    destroyUnloaded();
  }
}

TEST_F(FormsTest, CloseBoxGoesThroughTheSameUnload) {
  frmProbe* f = forms::get<frmProbe>();
  f->Show();
  journal.cancelQuery = 1;
  // The close box goes through the same handlers with the mode vbFormControlMenu. QWidget::close
  // returns false when the query handler refuses.
  EXPECT_FALSE(f->close());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(journal.queryModes, QList<int>{forms::vbFormControlMenu});
  journal.cancelQuery = 0;
  EXPECT_TRUE(f->close());
  EXPECT_FALSE(forms::isLoaded<frmProbe>());
  EXPECT_EQ(journal.unloads, 1);
  destroyUnloaded();
  // Closing did not load the window again.
  EXPECT_EQ(journal.loads, 1);
}

TEST_F(FormsTest, AWindowUnloadedInItsOwnLoadIsNeverShown) {
  frmSelfUnload* f = forms::get<frmSelfUnload>();
  QPointer<frmSelfUnload> watch = f;
  EXPECT_EQ(f->reached, f);  // reaching it again in its load path makes no second one
  f->Show();
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(forms::isLoaded<frmSelfUnload>());
  EXPECT_EQ(journal.loads, 1);
  EXPECT_EQ(journal.unloads, 1);
  destroyUnloaded();
  EXPECT_FALSE(watch);
  // No top-level window is visible, so neither Show call made during the load displayed it.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
}

TEST_F(FormsTest, AFailedLoadLeavesNoWindow) {
  EXPECT_THROW(forms::get<frmFailingLoad>(), std::runtime_error);
  EXPECT_FALSE(forms::isLoaded<frmFailingLoad>());
  EXPECT_THROW(forms::get<frmFailingLoad>(), std::runtime_error);
  EXPECT_EQ(journal.loads, 2);
  destroyUnloaded();
  EXPECT_TRUE(forms::loadedForms().isEmpty());
}

namespace {
class frmOwner : public forms::Form {
 protected:
  void Form_Unload(int&) override { ++journal.unloads; }
};
}  // namespace

TEST_F(FormsTest, OwnedWindowsUnloadWithTheirOwnerInLoadOrder) {
  frmOwner* owner = forms::get<frmOwner>();
  frmProbe* tool = forms::get<frmProbe>();
  // Windows are listed in the order they were loaded.
  EXPECT_EQ(forms::loadedForms(), (QList<forms::Form*>{owner, tool}));
  owner->Show();
  tool->Show(owner);
  EXPECT_EQ(forms::owner(tool), owner);
  EXPECT_TRUE(tool->isWindow());
  EXPECT_TRUE(tool->isVisible());
  ASSERT_TRUE(forms::unload<frmOwner>());
  // Only the owned window's query handler is frmProbe's, and it sees vbFormOwner. frmOwner does
  // not record query modes, while both unload handlers count, which gives 2.
  EXPECT_EQ(journal.queryModes, QList<int>{forms::vbFormOwner});
  EXPECT_EQ(journal.unloads, 2);
  EXPECT_FALSE(forms::isLoaded<frmProbe>());
  destroyUnloaded();
  EXPECT_TRUE(forms::loadedForms().isEmpty());
}

TEST_F(FormsTest, AnOwnedWindowThatRefusesStaysWithoutOwner) {
  frmOwner* owner = forms::get<frmOwner>();
  QPointer<frmProbe> tool = forms::get<frmProbe>();
  tool->Show(owner);
  journal.cancelQuery = 1;
  // The owner's unload still succeeds when an owned window refuses. The refusing window stays
  // loaded and visible, with no owner.
  ASSERT_TRUE(forms::unload<frmOwner>());
  destroyUnloaded();
  ASSERT_TRUE(tool);
  EXPECT_EQ(forms::owner(tool), nullptr);
  EXPECT_TRUE(tool->isVisible());
}

// ---- owner slot ----

namespace {

// takeOwner keeps a window's previous owner in this slot, and restoreOwner gives the slot's window
// back. Because all tool windows share it, each takeOwner overwrites the last.
QPointer<QObject> ownerSlot;   // the one slot all tool windows share
QWidget* mainWindow = nullptr;
QWidget* firstOwnerOfB = nullptr;
QWidget* ownerAfterUnload = nullptr;

class frmToolA : public forms::Form {
 protected:
  void Form_Load() override { forms::takeOwner(this, mainWindow, ownerSlot); }
  void Form_Unload(int&) override {
    forms::restoreOwner(this, ownerSlot);
    ownerAfterUnload = forms::owner(this);
  }
};

// Created owned by another window, so its previous owner is not empty.
class frmToolB : public forms::Form {
 public:
  // The owner is set in the constructor, before Form_Load runs takeOwner, so the value takeOwner
  // saves is this window.
  frmToolB() { forms::setOwner(this, firstOwnerOfB); }

 protected:
  void Form_Load() override { forms::takeOwner(this, mainWindow, ownerSlot); }
  void Form_Unload(int&) override {
    forms::restoreOwner(this, ownerSlot);
    ownerAfterUnload = forms::owner(this);
  }
};

}  // namespace

TEST_F(FormsTest, OwnerSlotIsOneForAllToolWindows) {
  QWidget main;
  QWidget other;
  mainWindow = &main;
  firstOwnerOfB = &other;
  ownerSlot = nullptr;

  frmToolA* a = forms::get<frmToolA>();
  EXPECT_EQ(forms::owner(a), &main);
  EXPECT_EQ(ownerSlot.data(), nullptr);  // A had no owner before

  frmToolB* b = forms::get<frmToolB>();
  EXPECT_EQ(forms::owner(b), &main);
  EXPECT_EQ(ownerSlot.data(), &other);  // B's previous owner overwrote the slot

  // The first to close gets the second one's previous owner back.
  ASSERT_TRUE(forms::unload<frmToolA>());
  // A had no owner of its own, yet unloading it restores the slot's window, which B put there:
  // other. B then restores the same.
  EXPECT_EQ(ownerAfterUnload, &other);
  ASSERT_TRUE(forms::unload<frmToolB>());
  EXPECT_EQ(ownerAfterUnload, &other);
  EXPECT_EQ(ownerSlot.data(), &other);
  destroyUnloaded();
  EXPECT_TRUE(forms::loadedForms().isEmpty());
}

TEST_F(FormsTest, OwnerChangeKeepsVisibilityAndRefusesCycles) {
  QWidget main;
  main.show();
  frmProbe* f = forms::get<frmProbe>();
  f->Show();
  forms::setOwner(f, &main);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->isWindow());
  EXPECT_EQ(forms::owner(f), &main);
  // Owned, a tool window of its owner (the window manager keeps it above the owner).
  EXPECT_EQ(f->windowType(), Qt::Tool);
  // A window cannot own one of its owners.
  forms::setOwner(&main, f);
  // f is owned by main, so making f the owner of main would form a cycle. The call leaves main
  // without an owner.
  EXPECT_EQ(forms::owner(&main), nullptr);
  forms::setOwner(f, nullptr);
  EXPECT_EQ(forms::owner(f), nullptr);
  // Without an owner, the window is a plain window again and stays visible.
  EXPECT_EQ(f->windowType(), Qt::Window);
  EXPECT_TRUE(f->isVisible());
  // A slot whose window is gone gives no owner.
  QPointer<QObject> slot;
  {
    QWidget gone;
    slot = &gone;
  }
  forms::setOwner(f, &main);
  forms::restoreOwner(f, slot);
  // The slot's QPointer turned null when its widget left scope, so restoreOwner leaves f with no
  // owner rather than main.
  EXPECT_EQ(forms::owner(f), nullptr);
}

namespace {
// Q_OBJECT gives this class a meta-object of its own, whose class name becomes the window's object
// name. The included moc file below supplies that meta-object.
class frmNamed : public forms::Form {
  Q_OBJECT
};
}  // namespace

TEST_F(FormsTest, AWindowIsNamedAfterItsClass) {
  EXPECT_EQ(forms::get<frmNamed>()->objectName(), QStringLiteral("frmNamed"));
  EXPECT_EQ(forms::get<frmProbe>()->objectName(), QString());  // no meta-object of its own
}

#include "FormsTest.moc"

namespace {
// A screen of 800 x 600 whose top 30 pixels hold a panel; its free area.
QRect screenWithAPanel() {
  ScreenInfo s;
  s.width = 800;
  s.height = 600;
  s.availableTop = 30;
  s.availableWidth = 800;
  s.availableHeight = 570;
  // Placement uses this override until each placement test resets it with std::nullopt.
  screen::setOverride(s);
  // The free area runs from y 30 to y 599, the full 800 pixels wide.
  return QRect(0, 30, 800, 570);
}
}  // namespace

TEST_F(FormsTest, APlacedWindowsFrameStaysInsideTheScreensFreeArea) {
  const QRect area = screenWithAPanel();
  struct Case {
    const char* name;
    QSize size;
    forms::Placement where;
    std::function<void(const QRect& frame)> check;
  };
  const Case cases[] = {
      {"top right", {300, 200}, forms::place::topRight(),
       [&](const QRect& f) { EXPECT_EQ(f.topRight(), area.topRight()); }},
      {"centred at the top", {300, 200}, forms::place::centredAtTop(),
       [&](const QRect& f) {
         EXPECT_EQ(f.top(), area.top());
         EXPECT_NEAR(f.center().x(), area.center().x(), 1);
       }},
      {"centred", {300, 200}, forms::place::centred(),
       [&](const QRect& f) { EXPECT_NEAR((f.center() - area.center()).manhattanLength(), 0, 2); }},
      {"beyond the right and bottom", {300, 200}, forms::place::at(700, 550),
       [&](const QRect& f) { EXPECT_EQ(f.bottomRight(), area.bottomRight()); }},
      {"above the screen", {300, 200}, forms::place::at(-40, -20),
       [&](const QRect& f) { EXPECT_EQ(f.topLeft(), area.topLeft()); }},
      // Larger than the area: made smaller, and then inside.
      {"too large", {1000, 900}, forms::place::at(0, 0), [](const QRect&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = new forms::Form;
    w->resize(c.size);
    forms::placeWindow(w, c.where);
    w->show();
    // Events are processed so the show and any placement finish before the frame is read.
    QCoreApplication::processEvents();
    const QRect frame = w->frameGeometry();
    // The frame, title bar and border included, must lie inside the free area.
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    c.check(frame);
    delete w;
  }
  screen::setOverride(std::nullopt);
}

TEST_F(FormsTest, APlacedWindowThatGrowsIsPlacedAgainFromWhereItStands) {
  const QRect area = screenWithAPanel();
  struct Case {
    const char* name;
    QPoint at;
    QSize grown;
    std::function<void(const QRect& before, const QRect& after)> check;
  };
  const Case cases[] = {
      {"still inside: it stays", {100, 100}, {400, 250},
       [](const QRect& before, const QRect& after) { EXPECT_EQ(after.topLeft(), before.topLeft()); }},
      {"past the right and bottom: moved just inside", {400, 300}, {500, 400},
       [&](const QRect&, const QRect& after) { EXPECT_EQ(after.bottomRight(), area.bottomRight()); }},
      {"past the right only: it keeps its height", {400, 100}, {500, 200},
       [&](const QRect& before, const QRect& after) {
         EXPECT_EQ(after.right(), area.right());
         EXPECT_EQ(after.top(), before.top());
       }},
      {"larger than the area: made smaller", {100, 100}, {1000, 900}, [](const QRect&, const QRect&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = new forms::Form;
    w->resize(300, 200);
    forms::placeWindow(w, forms::place::at(c.at.x(), c.at.y()));
    w->show();
    QCoreApplication::processEvents();
    const QRect before = w->frameGeometry();
    ASSERT_TRUE(area.contains(before));
    // The program makes it larger (a frame of its own opens).
    w->resize(c.grown);
    QCoreApplication::processEvents();
    const QRect after = w->frameGeometry();
    EXPECT_TRUE(area.contains(after)) << after.x() << "," << after.y() << " " << after.width() << "x" << after.height();
    c.check(before, after);
    delete w;
  }
  screen::setOverride(std::nullopt);
}
