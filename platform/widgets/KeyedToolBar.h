#pragma once
// A toolbar whose buttons are reached by key: enabled flag, style (0 plain, 1 check) and
// value (0 raised, 1 pressed). A click emits ButtonClick with the button's key; a check
// button's value follows the click, a plain one keeps its value.
#include <QIcon>
#include <QList>
#include <QToolBar>
#include <QToolButton>

class QAction;

// The button of one key. Assistive technology sees a button whose action runs the same
// handler as a click; a plain checkable tool button would offer only "Toggle", which
// changes its look and runs nothing.
class KeyedToolButton : public QToolButton {
  Q_OBJECT
 public:
  explicit KeyedToolButton(QWidget* parent = nullptr);
};

class KeyedToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit KeyedToolBar(QWidget* parent = nullptr);

  QAction* addButton(const QString& key, const QString& caption, const QIcon& icon = {},
                     const QString& toolTip = {}, int style = 0);
  // The button's action; nullptr for an unknown key.
  QAction* button(const QString& key) const;
  QStringList keys() const;

  void setButtonEnabled(const QString& key, bool enabled);
  bool buttonEnabled(const QString& key) const;
  void setButtonStyle(const QString& key, int style);
  int buttonStyle(const QString& key) const;
  void setButtonValue(const QString& key, int value);
  int buttonValue(const QString& key) const;

 signals:
  void ButtonClick(const QString& key);

 private:
  struct Entry {
    QString key;
    QAction* action;
    int style;
  };
  Entry* find(const QString& key);
  const Entry* find(const QString& key) const;
  QList<Entry> entries_;
};
