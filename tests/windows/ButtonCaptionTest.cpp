// Every push button of every window, on every tab and panel, is wide enough for its
// caption with the style's margins, lies inside its panel and covers none of its
// neighbours.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "platform/widgets/Controls.h"
#include "tests/windows/WindowOpeners.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// The room a caption needs, from the style's metrics: the text (with the icon beside it)
// and, on each side, the button's margin and its frame (the style's own size hint puts
// only half the margin on each side, which leaves the text against the edges); for a
// default button the indicator on both sides too.
int needed(const QPushButton* b) {
  const QStyle* s = b->style();
  int w = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
  if (!b->icon().isNull()) w += b->iconSize().width() + 4;
  w += 2 * (s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
  if (b->isDefault() || b->autoDefault()) w += 2 * s->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, b);
  return w;
}

bool shown(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) && w->width() > 0; }

// Shows what the window holds out of sight, so its buttons are laid out and looked at
// too: closed frames are opened as the user opens them (their header clicked), other
// hidden panels are shown by force (those are returned: the window would give them their
// place when it shows them, so only their buttons' widths are looked at).
QSet<QWidget*> showEverything(QWidget* window) {
  for (MaxBox* m : window->findChildren<MaxBox*>())
    if (m->window() == window && !m->isExpanded())
      if (auto* header = m->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) header->click();
  QSet<QWidget*> forced;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isHidden() && !qobject_cast<QAbstractButton*>(w) &&
        !qobject_cast<QStackedWidget*>(w->parentWidget()) && !qobject_cast<MaxBox*>(w->parentWidget())) {
      w->setVisible(true);
      forced.insert(w);
    }
  QCoreApplication::processEvents();
  return forced;
}

bool placedByForce(const QWidget* w, const QSet<QWidget*>& forced) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (forced.contains(const_cast<QWidget*>(p))) return true;
  return false;
}

enum class Pass { AsOpened, Everything };

void checkButtons(QWidget* window, const QString& name, Pass pass, const QSet<QWidget*>& forced = {}) {
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  for (QPushButton* b : buttons) {
    if (b->window() != window || !shown(b, window) || b->text().trimmed().isEmpty()) continue;
    EXPECT_GE(b->width(), needed(b)) << name.toStdString() << ": \"" << b->text().toStdString() << "\" ("
                                     << b->objectName().toStdString() << ") is " << b->width() << " wide";
    if (placedByForce(b, forced)) continue;
    EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry()))
        << name.toStdString() << ": \"" << b->text().toStdString() << "\" sticks out of its panel";
    // Opened panels may lie over each other as they never do in use.
    if (pass != Pass::AsOpened) continue;
    // A widened button covers none of its neighbours.
    for (QWidget* other : b->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == b || !shown(other, window)) continue;
      const auto* ob = qobject_cast<QAbstractButton*>(other);
      EXPECT_FALSE(b->geometry().intersects(other->geometry()))
          << name.toStdString() << ": \"" << b->text().toStdString() << "\" covers "
          << other->metaObject()->className() << " " << other->objectName().toStdString() << " "
          << (ob ? ob->text().toStdString() : std::string());
    }
  }
}

// The buttons as the window opens, then those of each of its tabs.
void checkEveryTab(QWidget* window, const QString& name, Pass pass, const QSet<QWidget*>& forced = {}) {
  checkButtons(window, name, pass, forced);
  for (QTabWidget* t : window->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabEnabled(i)) continue;
      t->setCurrentIndex(i);
      QCoreApplication::processEvents();
      checkButtons(window, name + QStringLiteral(", ") + t->tabText(i), pass, forced);
    }
}

}  // namespace

class ButtonCaptionTest : public WindowTest {};

TEST_F(ButtonCaptionTest, EveryCaptionFitsItsButtonWithTheStylesMargins) {
  for (const openers::Opener& o : openers::all()) {
    SCOPED_TRACE(o.name.toStdString());
    QWidget* w = o.open();
    ASSERT_NE(w, nullptr) << "cannot open " << o.name.toStdString() << ": "
                          << ui().messageTexts().join(" | ").toStdString();
    QCoreApplication::processEvents();
    checkEveryTab(w, o.name, Pass::AsOpened);
    const QSet<QWidget*> forced = showEverything(w);
    checkEveryTab(w, o.name + QStringLiteral(" (all panels)"), Pass::Everything, forced);
    unloadAll();
    QCoreApplication::processEvents();
  }
}

TEST_F(ButtonCaptionTest, AButtonWhoseCaptionGrowsGrowsWithIt) {
  auto* parent = new QWidget;
  auto* b = new CommandButton(QStringLiteral("+"), parent);
  b->setGeometry(10, 10, 25, 25);
  EXPECT_EQ(b->width(), 25);
  b->setText(QStringLiteral("Voir nouvelles Méta-Données"));
  b->setGeometry(10, 10, 60, 25);
  EXPECT_GE(b->width(), needed(b));
  b->setText(QStringLiteral("-"));
  b->setGeometry(10, 10, 25, 25);
  EXPECT_EQ(b->width(), 25);
  delete parent;
}
