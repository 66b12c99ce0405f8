/*
 * Drives the form controls from code and from simulated user input, and checks when their events
 * fire. CheckBox and OptionButton raise Click on each change of value whether the change comes
 * from code or from the user. OptionButtons and SwitchButtons sharing a parent widget act as one
 * exclusive group. CommandButton::DoClick runs its handler regardless of state. MaxBox opens and
 * closes through its header button, raising Expand and Collapse only for the user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "platform/widgets/Controls.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a mouse event at a widget-local point, with its global position, and delivers it
// synchronously.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A release reports no buttons still held; a press reports the pressed button as held.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, mods);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(CheckBoxTest, ClickRunsOnEveryChangeOfValueAndOnlyThen) {
  CheckBox chk("Ombrage");
  int clicks = 0;
  QObject::connect(&chk, &CheckBox::Click, [&] { ++clicks; });
  struct Step {
    int set, clicksAfter;
  } steps[] = {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {0, 3}, {1, 4}, {0, 5}};
  for (const Step& s : steps) {
    chk.setValue(s.set);
    EXPECT_EQ(chk.value(), s.set);
    EXPECT_EQ(clicks, s.clicksAfter) << "after setting " << s.set;
  }
  // The handler sees the new value.
  int seen = -1;
  // The second handler reads value() inside the signal, so the value is already stored when Click
  // is emitted.
  QObject::connect(&chk, &CheckBox::Click, [&] { seen = chk.value(); });
  chk.setValue(1);
  EXPECT_EQ(seen, 1);
}

TEST(CheckBoxTest, UserClicksTickUntickAndTickAGreyedBox) {
  CheckBox chk("x");
  int clicks = 0;
  QObject::connect(&chk, &CheckBox::Click, [&] { ++clicks; });
  chk.click();
  EXPECT_EQ(chk.value(), 1);
  chk.click();
  EXPECT_EQ(chk.value(), 0);
  chk.setValue(2);
  chk.click();
  EXPECT_EQ(chk.value(), 1);
  // Three user clicks and the code change from 0 to 2 make four Clicks; a click on a greyed box
  // ticks it.
  EXPECT_EQ(clicks, 4);
}

TEST(OptionButtonTest, ClickRunsWhenSelectedFromCodeOrUserButNotAgain) {
  QWidget frame;
  // The three buttons share the parent frame and so form one group; "alone" has another parent.
  std::array<OptionButton*, 3> opt{new OptionButton("H.G", &frame), new OptionButton("C.C", &frame),
                                   new OptionButton("H.D", &frame)};
  QWidget otherFrame;
  OptionButton* alone = new OptionButton("Non", &otherFrame);
  std::array<int, 3> clicks{};
  for (int i = 0; i < 3; ++i) QObject::connect(opt[i], &OptionButton::Click, [&, i] { ++clicks[i]; });

  opt[1]->setValue(true);
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 1, 0}));
  opt[1]->setValue(true);
  // Selecting the button already selected emits nothing.
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 1, 0}));
  opt[2]->setValue(true);
  EXPECT_FALSE(opt[1]->value());
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 1, 1}));
  // Another group is not touched.
  alone->setValue(true);
  EXPECT_TRUE(opt[2]->value());
  // Clearing from code leaves none selected and runs nothing; the group stays exclusive.
  opt[2]->setValue(false);
  // Clearing the selected button from code leaves the whole group empty.
  EXPECT_FALSE(opt[0]->value() || opt[1]->value() || opt[2]->value());
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 1, 1}));
  opt[0]->click();
  EXPECT_TRUE(opt[0]->value());
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 1, 1}));
  opt[2]->click();
  EXPECT_FALSE(opt[0]->value());
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 1, 2}));
}

TEST(CommandButtonTest, DoClickRunsTheHandlerEvenDisabledOrHidden) {
  QWidget form;
  CommandButton cmd("OK", &form);
  int clicks = 0;
  QObject::connect(&cmd, &CommandButton::Click, [&] { ++clicks; });
  cmd.setEnabled(false);
  // DoClick skips the enabled check that QAbstractButton::click applies.
  cmd.DoClick();
  EXPECT_EQ(clicks, 1);
  cmd.click();  // a user cannot press a disabled button
  EXPECT_EQ(clicks, 1);
  cmd.setEnabled(true);
  cmd.hide();
  cmd.DoClick();
  EXPECT_EQ(clicks, 2);
  cmd.show();
  cmd.click();
  EXPECT_EQ(clicks, 3);
}

TEST(SwitchButtonTest, PressRunsMouseDownThenClickAndStaysDown) {
  QWidget form;
  SwitchButton a("Défaut 750 x 562", &form);
  SwitchButton b("Défaut 800 x 600", &form);
  a.setGeometry(0, 0, 120, 25);
  form.show();
  QStringList events;
  // The shift code 1 in the expected text comes from the Shift modifier; x and y are the
  // widget-local point.
  QObject::connect(&a, &SwitchButton::MouseDown, [&](int button, int shift, int x, int y) {
    events << QStringLiteral("down %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
    b.setValue(1);  // the other shortcut is reset
  });
  QObject::connect(&a, &SwitchButton::Click, [&] { events << "click"; });
  // Putting b at 0 raises a to 1, since only one switch in the form may be at 0.
  b.setValue(0);
  EXPECT_EQ(a.value(), 1);
  mouse(&a, QEvent::MouseButtonPress, {10, 5}, Qt::LeftButton, Qt::ShiftModifier);
  mouse(&a, QEvent::MouseButtonRelease, {10, 5}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(events, (QStringList{"down 1 1 10 5", "click"}));
  // After the press, a stays at 0, and the handler's b.setValue(1) left b up.
  EXPECT_EQ(a.value(), 0);
  EXPECT_EQ(b.value(), 1);
  a.setValue(1);
  EXPECT_EQ(a.value(), 1);
  EXPECT_EQ(events.size(), 2);  // setting runs nothing
}

TEST(MaxBoxTest, OpensAndClosesAndTellsWhenTheUserOpensIt) {
  QWidget form;
  MaxBox box("Polices, couleurs, alignement  (+/-)", &form);
  CommandButton inside("ok", box.body());
  box.setGeometry(10, 10, 300, 200);
  form.show();
  int expands = 0, collapses = 0;
  QObject::connect(&box, &MaxBox::Expand, [&] { ++expands; });
  QObject::connect(&box, &MaxBox::Collapse, [&] { ++collapses; });

  box.setExpanded(false);
  EXPECT_FALSE(box.isExpanded());
  EXPECT_FALSE(box.body()->isVisible());
  // Collapsed, the box shrinks to just its header, well under 60 pixels.
  EXPECT_EQ(box.height(), box.collapsedHeight());
  EXPECT_LT(box.height(), 60);
  EXPECT_EQ(expands + collapses, 0);  // from code: no event

  auto* header = box.findChild<QToolButton*>();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text(), QStringLiteral("Polices, couleurs, alignement  (+/-)"));
  header->click();
  EXPECT_TRUE(box.isExpanded());
  EXPECT_TRUE(inside.isVisible());
  // Opening restores the 200-pixel height given by setGeometry.
  EXPECT_EQ(box.height(), 200);
  EXPECT_EQ(expands, 1);
  header->click();
  EXPECT_FALSE(box.isExpanded());
  EXPECT_EQ(collapses, 1);
  box.setExpandedHeight(150);
  box.setExpanded(true);
  EXPECT_EQ(box.height(), 150);
  // Opening from code uses the new expanded height and still emits no Expand.
  EXPECT_EQ(expands, 1);
}

// A frame closed while its window was still being built has no height of its own yet:
// opened later, it takes at once the height its controls ask for.
TEST(MaxBoxTest, AFrameClosedBeforeItsWindowWasShownOpensAtItsSize) {
  QWidget form;
  auto* column = new QVBoxLayout(&form);
  auto* box = new MaxBox(QStringLiteral("Champs affichés  (+/-)"), &form);
  auto* grid = new QGridLayout(box->body());
  for (int i = 0; i < 9; ++i) grid->addWidget(new CheckBox(QStringLiteral("Champ %1").arg(i)), i / 3, i % 3);
  column->addWidget(box, 0, Qt::AlignTop);
  column->addStretch(1);
  box->setExpanded(false);
  form.show();
  QCoreApplication::processEvents();
  // Shown while collapsed, the layout keeps the box within a few pixels of its header.
  EXPECT_LE(box->height(), box->collapsedHeight() + 4);
  box->findChild<QToolButton*>()->click();
  EXPECT_GE(box->height(), box->sizeHint().height());
  // Opened, the box must at least fit the three rows of the grid's check boxes.
  EXPECT_GT(box->height(), box->collapsedHeight() + 3 * QCheckBox().sizeHint().height());
}

TEST(MouseCodes, ClassicNumbering) {
  EXPECT_EQ(controls::buttonCode(Qt::LeftButton), 1);
  EXPECT_EQ(controls::buttonCode(Qt::RightButton), 2);
  // Buttons are bit flags: left is 1, right 2 and middle 4, so middle plus left gives 5; Shift,
  // Ctrl and Alt are 1, 2 and 4.
  EXPECT_EQ(controls::buttonCode(Qt::MiddleButton | Qt::LeftButton), 5);
  EXPECT_EQ(controls::shiftCode(Qt::ShiftModifier | Qt::AltModifier), 5);
  EXPECT_EQ(controls::shiftCode(Qt::ControlModifier), 2);
}
