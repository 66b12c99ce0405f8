/*
 * Builds a toolbar whose buttons are looked up by string key and whose clicks come out as a single
 * ButtonClick signal carrying that key. addButton creates a KeyedButtonAction, whose createWidget
 * makes the KeyedToolButton shown in the bar, and records the key, action and style in entries_.
 * Every action is checkable, and the triggered handler reverts the check state of non-check
 * buttons. The first KeyedToolButton built installs an accessibility factory, so assistive clients
 * see a press action.
 */
#include "platform/widgets/KeyedToolBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QDebug>
#include <QWidgetAction>

namespace {

// A click through the accessibility interface: the same handler as the mouse's.
class KeyedButtonAccessible : public QAccessibleWidget {
 public:
  explicit KeyedButtonAccessible(KeyedToolButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      if (!button()->accessibleName().isEmpty()) return button()->accessibleName();
      QString caption = button()->text();
      // Mnemonic ampersands are stripped while a doubled one survives as a single "&": "Save &&
      // &Close" becomes "Save & Close". A blank caption falls back to the tooltip.
      caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
      return caption.trimmed().isEmpty() ? button()->toolTip() : caption.trimmed();
    }
    if (t == QAccessible::Description && button()->accessibleDescription().isEmpty()) return button()->toolTip();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    // Only a press is offered, and nothing while disabled, so clients are not steered to a toggle
    // that would bypass the click handler.
    return button()->isEnabled() ? QStringList{pressAction()} : QStringList();
  }
  void doAction(const QString& name) override {
    // "Toggle" is what clients expect of a button shown pressed: it is a click too.
    if (button()->isEnabled() && (name == pressAction() || name == toggleAction())) button()->click();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  KeyedToolButton* button() const { return static_cast<KeyedToolButton*>(widget()); }
};

QAccessibleInterface* keyedButtonFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("KeyedToolButton") && object && object->isWidgetType())
    return new KeyedButtonAccessible(static_cast<KeyedToolButton*>(object));
  return nullptr;
}

// The action of one key; its button in a toolbar is a KeyedToolButton, set up as the
// toolbar sets up its own.
class KeyedButtonAction : public QWidgetAction {
 public:
  using QWidgetAction::QWidgetAction;

 protected:
  QWidget* createWidget(QWidget* parent) override {
    auto* b = new KeyedToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Copies the bar's icon size and button style, then follows later changes, so the button
    // matches the ones the toolbar creates itself. Outside a toolbar the button keeps its
    // defaults.
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
      b->setIconSize(bar->iconSize());
      b->setToolButtonStyle(bar->toolButtonStyle());
      QObject::connect(bar, &QToolBar::iconSizeChanged, b, &QToolButton::setIconSize);
      QObject::connect(bar, &QToolBar::toolButtonStyleChanged, b, &QToolButton::setToolButtonStyle);
    }
    b->setDefaultAction(this);
    return b;
  }
};

}  // namespace

KeyedToolButton::KeyedToolButton(QWidget* parent) : QToolButton(parent) {
  // The function-local static makes the factory install once per process, on the first button
  // constructed.
  static const bool installed = [] {
    QAccessible::installFactory(keyedButtonFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

KeyedToolBar::KeyedToolBar(QWidget* parent) : QToolBar(parent) {}

QAction* KeyedToolBar::addButton(const QString& key, const QString& caption, const QIcon& icon,
                                 const QString& toolTip, int style) {
  auto* a = new KeyedButtonAction(this);
  a->setIcon(icon);
  a->setText(caption);
  addAction(a);
  a->setObjectName(key);
  if (!toolTip.isEmpty()) a->setToolTip(toolTip);
  // Every button can show pressed; a plain one just does not change on a click.
  a->setCheckable(true);
  entries_.append({key, a, style});
  // The key is captured rather than the Entry, because entries_ may reallocate and setButtonStyle
  // may change the style later. Both are looked up at click time.
  connect(a, &QAction::triggered, this, [this, key](bool checked) {
    if (Entry* e = find(key); e && e->style != 1) {
      // Undo the toggle of a plain button.
      QSignalBlocker block(e->action);
      e->action->setChecked(!checked);
    }
    emit ButtonClick(key);
  });
  return a;
}

KeyedToolBar::Entry* KeyedToolBar::find(const QString& key) {
  for (Entry& e : entries_)
    if (e.key == key) return &e;
  // With duplicate keys the first entry wins. An unknown key logs a warning and yields nullptr,
  // which each caller turns into a no-op or a zero.
  qWarning() << "toolbar" << objectName() << "has no button" << key;
  return nullptr;
}

const KeyedToolBar::Entry* KeyedToolBar::find(const QString& key) const {
  return const_cast<KeyedToolBar*>(this)->find(key);
}

QAction* KeyedToolBar::button(const QString& key) const {
  const Entry* e = find(key);
  return e ? e->action : nullptr;
}

QStringList KeyedToolBar::keys() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.key;
  return out;
}

void KeyedToolBar::setButtonEnabled(const QString& key, bool enabled) {
  if (Entry* e = find(key)) e->action->setEnabled(enabled);
}

bool KeyedToolBar::buttonEnabled(const QString& key) const {
  const Entry* e = find(key);
  return e && e->action->isEnabled();
}

void KeyedToolBar::setButtonStyle(const QString& key, int style) {
  if (Entry* e = find(key)) e->style = style;
}

int KeyedToolBar::buttonStyle(const QString& key) const {
  const Entry* e = find(key);
  return e ? e->style : 0;
}

void KeyedToolBar::setButtonValue(const QString& key, int value) {
  // Any value other than 1 shows the button raised. setChecked does not emit triggered, so no
  // ButtonClick follows.
  if (Entry* e = find(key)) e->action->setChecked(value == 1);
}

int KeyedToolBar::buttonValue(const QString& key) const {
  const Entry* e = find(key);
  return e && e->action->isChecked() ? 1 : 0;
}
