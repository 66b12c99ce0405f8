#include "platform/widgets/KeyedToolBar.h"

#include <QAction>
#include <QDebug>

KeyedToolBar::KeyedToolBar(QWidget* parent) : QToolBar(parent) {}

QAction* KeyedToolBar::addButton(const QString& key, const QString& caption, const QIcon& icon,
                                 const QString& toolTip, int style) {
  QAction* a = addAction(icon, caption);
  a->setObjectName(key);
  if (!toolTip.isEmpty()) a->setToolTip(toolTip);
  // Every button can show pressed; a plain one just does not change on a click.
  a->setCheckable(true);
  entries_.append({key, a, style});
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
  if (Entry* e = find(key)) e->action->setChecked(value == 1);
}

int KeyedToolBar::buttonValue(const QString& key) const {
  const Entry* e = find(key);
  return e && e->action->isChecked() ? 1 : 0;
}
