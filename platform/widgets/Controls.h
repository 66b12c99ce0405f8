#pragma once
// Controls with the event rules the windows rely on:
// - CheckBox and OptionButton emit Click whenever their value changes, from code or from
//   the user, and not when set to the value they already have;
// - CommandButton::DoClick runs the Click handlers even when the button is disabled or
//   hidden;
// - SwitchButton is a two-state button (MouseDown, Click; value 1 = raised);
// - MaxBox is a frame that opens and closes (Expand when the user opens it).
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

class QToolButton;

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(const QString& text = {}, QWidget* parent = nullptr);
  explicit CheckBox(QWidget* parent) : CheckBox(QString(), parent) {}
  // 0 unticked, 1 ticked, 2 greyed.
  int value() const;
  void setValue(int value);

 signals:
  void Click();

 protected:
  // A click ticks an unticked or greyed box and unticks a ticked one.
  void nextCheckState() override;
};

// Option buttons with the same parent form one group.
class OptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit OptionButton(const QString& text = {}, QWidget* parent = nullptr);
  explicit OptionButton(QWidget* parent) : OptionButton(QString(), parent) {}
  bool value() const { return isChecked(); }
  // True selects it (the others of its group clear) and runs Click when it was not
  // selected; false clears it, leaving its group with none selected, and runs nothing.
  void setValue(bool value);

 signals:
  void Click();
};

// A push button is never narrower than its caption with the style's margins on both
// sides: a window may place it at any width, a width too small for the caption grows.
class CaptionButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CaptionButton(const QString& text = {}, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setIcon(const QIcon& icon);

 protected:
  bool event(QEvent* e) override;

 private:
  void fitCaption();
};

class CommandButton : public CaptionButton {
  Q_OBJECT
 public:
  explicit CommandButton(const QString& text = {}, QWidget* parent = nullptr);
  explicit CommandButton(QWidget* parent) : CommandButton(QString(), parent) {}
  // Runs the click handlers as a user's click does, whatever the button's state.
  void DoClick() { emit Click(); }

 signals:
  void Click();
};

class SwitchButton : public CaptionButton {
  Q_OBJECT
 public:
  explicit SwitchButton(const QString& text = {}, QWidget* parent = nullptr);
  explicit SwitchButton(QWidget* parent) : SwitchButton(QString(), parent) {}
  // 1 raised (at rest), 0 held down; a click switches it. Setting it runs nothing.
  int value() const { return isChecked() ? 0 : 1; }
  void setValue(int value) { setChecked(value == 0); }

 signals:
  // Mouse buttons 1 left, 2 right, 4 middle; shift 1, ctrl 2, alt 4; pixels.
  void MouseDown(int button, int shift, int x, int y);
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

class MaxBox : public QFrame {
  Q_OBJECT
 public:
  explicit MaxBox(const QString& caption = {}, QWidget* parent = nullptr);
  explicit MaxBox(QWidget* parent) : MaxBox(QString(), parent) {}
  // The frame's controls go here.
  QWidget* body() const { return body_; }
  QString caption() const;
  void setCaption(const QString& caption);
  bool isExpanded() const { return expanded_; }
  // Opening or closing from code runs no event.
  void setExpanded(bool expanded);
  // Height when open; by default the height it was shown at when last closed, never
  // less than its controls ask for.
  void setExpandedHeight(int height) {
    expandedHeight_ = height;
    explicitHeight_ = height > 0;
  }
  int collapsedHeight() const;

 signals:
  void Expand();    // opened by the user
  void Collapse();  // closed by the user

 private:
  void apply(bool expanded);
  QToolButton* header_;
  QWidget* body_;
  bool expanded_ = true;
  int expandedHeight_ = -1;
  bool explicitHeight_ = false;
};

namespace controls {
// Mouse state in the classic numbering: buttons 1 left, 2 right, 4 middle; shift 1,
// ctrl 2, alt 4.
int buttonCode(Qt::MouseButtons b);
int shiftCode(Qt::KeyboardModifiers m);
// The width a push button needs for its caption (and icon): the text, and on each side
// the style's button margin and frame.
int captionWidth(const QPushButton* button);
}  // namespace controls
