/*
 * Tests two widgets. For Graph, values are checked against the plot area's vertical scale, points
 * must advance left to right in painted order, and the colours are read from a grab. For
 * KeyedToolBar, buttons are reached by string key; the tests cover enabling, the value kept by
 * style 0 and toggled by style 1, and the ButtonClick signal. The same clicks are checked through
 * QAction::trigger, a real QToolButton click and the accessibility action interface.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QToolButton>

#include "platform/widgets/Graph.h"
#include "platform/widgets/KeyedToolBar.h"
#include "tests/support/TestSupport.h"

TEST(GraphTest, PointsSitAtTheirValuesInOrder) {
  Graph g;
  g.resize(300, 200);
  g.setTitle("                    Déviation du zoom");
  g.setColors(0xC0FFC0, 0x0000FF, 0xFF8080);
  g.setPointCount(4);
  g.setRange(-8, 8);
  // With a range of -8..8, the value 8 maps to the top of the plot area, -8 to its bottom and 0
  // (the second point) to its middle.
  for (double v : {-3.0, 0.0, 8.0, -8.0}) g.addValue(v);
  const QRect a = g.plotArea();
  EXPECT_DOUBLE_EQ(g.valueToY(8), a.top());
  EXPECT_DOUBLE_EQ(g.valueToY(-8), a.top() + a.height());
  EXPECT_NEAR(g.pointPosition(1).y(), a.top() + a.height() / 2.0, 0.01);
  for (int i = 1; i < 4; ++i) EXPECT_GT(g.pointPosition(i).x(), g.pointPosition(i - 1).x());

  const QImage shot = g.grab().toImage();
  const QRgb red = qRgb(255, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const QPoint p = g.pointPosition(i).toPoint();
    // Each point's centre pixel must be pure red, and the pixel 3 px inside the plot area's corner
    // must be the first colour, 0xC0FFC0.
    EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, red & 0xFFFFFF) << "point " << i;
  }
  EXPECT_EQ(shot.pixel(a.left() + 3, a.top() + 3) & 0xFFFFFF, qRgb(192, 255, 192) & 0xFFFFFF);

  // clear empties the values but keeps the range set before.
  g.clear();
  EXPECT_TRUE(g.values().isEmpty());
  EXPECT_EQ(g.low(), -8);
  EXPECT_EQ(g.high(), 8);
}

TEST(KeyedToolBarTest, ButtonsByKeyWithEnabledStyleAndValue) {
  KeyedToolBar bar;
  for (const char* key : {"Ouvrir", "RedimAuto", "Escutelle"}) bar.addButton(key, key);
  QStringList clicked;
  QObject::connect(&bar, &KeyedToolBar::ButtonClick, [&](const QString& k) { clicked << k; });
  EXPECT_EQ(bar.keys(), (QStringList{"Ouvrir", "RedimAuto", "Escutelle"}));

  bar.setButtonEnabled("RedimAuto", false);
  EXPECT_FALSE(bar.buttonEnabled("RedimAuto"));
  bar.button("RedimAuto")->trigger();
  // QAction::trigger does nothing on a disabled action, so no ButtonClick is recorded.
  EXPECT_TRUE(clicked.isEmpty());  // a disabled button cannot be pressed

  // A plain button keeps its value on a click; a check button follows it.
  bar.button("Ouvrir")->trigger();
  EXPECT_EQ(bar.buttonValue("Ouvrir"), 0);
  bar.setButtonStyle("Escutelle", 1);
  bar.setButtonValue("Escutelle", 1);
  EXPECT_EQ(bar.buttonValue("Escutelle"), 1);
  // With style 1 each click toggles the value, 1 to 0 and back to 1; after going back to style 0
  // the value stays 1 through a click.
  bar.button("Escutelle")->trigger();
  EXPECT_EQ(bar.buttonValue("Escutelle"), 0);
  bar.button("Escutelle")->trigger();
  EXPECT_EQ(bar.buttonValue("Escutelle"), 1);
  bar.setButtonStyle("Escutelle", 0);
  bar.button("Escutelle")->trigger();
  EXPECT_EQ(bar.buttonValue("Escutelle"), 1);  // shown pressed, stays so
  // Every click on an enabled button emits ButtonClick, whatever its style.
  EXPECT_EQ(clicked, (QStringList{"Ouvrir", "Escutelle", "Escutelle", "Escutelle"}));

  // A real click on the tool button does the same.
  bar.show();
  // widgetForAction gives the QToolButton the toolbar made for the action; clicking it takes the
  // widget path, not the action path.
  auto* tb = qobject_cast<QToolButton*>(bar.widgetForAction(bar.button("Ouvrir")));
  ASSERT_TRUE(tb);
  tb->click();
  EXPECT_EQ(clicked.last(), QStringLiteral("Ouvrir"));
  EXPECT_EQ(bar.buttonValue("Ouvrir"), 0);

  // An unknown key gives a null action and a value of 0.
  EXPECT_EQ(bar.button("Inconnu"), nullptr);
  EXPECT_EQ(bar.buttonValue("Inconnu"), 0);
}

// Screen readers and automation press the buttons through the accessibility interface:
// every action it offers runs the same handler as a click, and the pressed look follows
// the button's style as a click leaves it.
TEST(KeyedToolBarTest, TheAccessibleActionOfAButtonIsAClick) {
  KeyedToolBar bar;
  // The accessible name is the caption when one is given ("1"), and otherwise the description
  // text, as the checks below show for Exporter.
  bar.addButton("Ouvrir", "1", {}, "Charger une image");
  bar.addButton("Exporter", QString(), {}, "Exporter cette image dans un programme externe");
  bar.setButtonStyle("Exporter", 1);
  QStringList clicked;
  QObject::connect(&bar, &KeyedToolBar::ButtonClick, [&](const QString& k) { clicked << k; });
  bar.show();
  for (const char* key : {"Ouvrir", "Exporter"}) {
    SCOPED_TRACE(key);
    QWidget* w = bar.widgetForAction(bar.button(key));
    ASSERT_TRUE(w);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_TRUE(iface);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    // For each offered action, only a style 1 button flips its value, and the accessible checked
    // state follows the value.
    for (const QString& action : actions->actionNames()) {
      SCOPED_TRACE(action.toStdString());
      clicked.clear();
      const int before = bar.buttonValue(key);
      actions->doAction(action);
      // Events are processed before checking, so a click delivered through queued events is also
      // counted.
      QCoreApplication::processEvents();
      EXPECT_EQ(clicked, QStringList{QString::fromLatin1(key)});
      EXPECT_EQ(bar.buttonValue(key), bar.buttonStyle(key) == 1 ? 1 - before : before);
      EXPECT_EQ(iface->state().checked, bar.buttonValue(key) == 1);
    }
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar.widgetForAction(bar.button("Ouvrir")))->text(QAccessible::Name),
            QStringLiteral("1"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar.widgetForAction(bar.button("Exporter")))->text(QAccessible::Name),
            QStringLiteral("Exporter cette image dans un programme externe"));

  // A disabled button offers nothing and runs nothing.
  bar.setButtonEnabled("Ouvrir", false);
  QAccessibleInterface* off = QAccessible::queryAccessibleInterface(bar.widgetForAction(bar.button("Ouvrir")));
  clicked.clear();
  // Every offered name and an explicit press are tried, and none may emit ButtonClick.
  for (const QString& action : off->actionInterface()->actionNames()) off->actionInterface()->doAction(action);
  off->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(clicked.isEmpty());
}
