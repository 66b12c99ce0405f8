/*
 * Gives line edits and combo boxes three shared behaviours: a back colour remembered as a widget
 * property, a lock that makes the text read-only or disables the control, and a hook that rewrites
 * a typed "." or ",". A LockableComboBox handles the hook and the lock in its own key, wheel and
 * popup handlers. Other line edits and editable combo boxes get DecimalKeys event filters instead.
 * A locked LockableComboBox ignores keys before the filter can run.
 */
#include "platform/widgets/InputBoxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

#include "platform/Canvas.h"

namespace {

// Dynamic property holding the last colour passed to setBackColor, so backColor returns the
// caller's integer instead of reading it back from the palette.
const char* const kBackColor = "ovBackColor";

bool isSeparatorKey(const QKeyEvent* k) {
  return k->text() == QStringLiteral(".") || k->text() == QStringLiteral(",");
}

// Called only after isSeparatorKey, so the text has exactly one character. The filter may
// overwrite the code, for example turning "," into ".", and whatever it leaves is inserted.
QChar filtered(const QKeyEvent* k, inputbox::KeyFilter filter) {
  int16_t code = static_cast<int16_t>(k->text().at(0).unicode());
  if (filter) filter(code);
  return QChar(static_cast<char16_t>(code));
}

// Types the filtered character into a line edit in place of the typed one. It watches the
// widget that receives the keys: the line edit itself, or the editable combo box that holds
// it (which keeps the focus and hands the keys on to its line edit directly).
class DecimalKeys : public QObject {
 public:
  DecimalKeys(QObject* owner, QLineEdit* edit, inputbox::KeyFilter filter)
      : QObject(owner), edit_(edit), filter_(filter) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Keys of a read-only edit and keys other than separators go on unchanged. Returning true
    // below swallows the original key, so only the filtered character appears.
    if (edit_->isReadOnly() || !isSeparatorKey(k)) return false;
    edit_->insert(QString(filtered(k, filter_)));
    return true;
  }

 private:
  QLineEdit* edit_;
  inputbox::KeyFilter filter_;
};

}  // namespace

// ---------------------------------------------------------------- LockableComboBox

LockableComboBox::LockableComboBox(bool editable, QWidget* parent) : QComboBox(parent) {
  setEditable(editable);
  setInsertPolicy(QComboBox::NoInsert);
}

void LockableComboBox::setLocked(bool locked) {
  locked_ = locked;
  if (lineEdit()) lineEdit()->setReadOnly(locked);
}

void LockableComboBox::showPopup() {
  if (!locked_) QComboBox::showPopup();
}

void LockableComboBox::keyPressEvent(QKeyEvent* e) {
  if (locked_) {
    e->ignore();
    return;
  }
  // Runs before QComboBox sees the key, so the raw separator never reaches the line edit.
  if (keyFilter_ && lineEdit() && isSeparatorKey(e)) {
    lineEdit()->insert(QString(filtered(e, keyFilter_)));
    return;
  }
  QComboBox::keyPressEvent(e);
}

void LockableComboBox::wheelEvent(QWheelEvent* e) {
  if (locked_) {
    e->ignore();
    return;
  }
  QComboBox::wheelEvent(e);
}

// ---------------------------------------------------------------- inputbox

namespace inputbox {

void filterDecimalKeys(QWidget* box, KeyFilter filter) {
  if (auto* combo = qobject_cast<LockableComboBox*>(box)) {
    combo->setKeyFilter(filter);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(box)) {
    edit->installEventFilter(new DecimalKeys(edit, edit, filter));
  } else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) {
    combo->installEventFilter(new DecimalKeys(combo, combo->lineEdit(), filter));
    combo->lineEdit()->installEventFilter(new DecimalKeys(combo->lineEdit(), combo->lineEdit(), filter));
  }
}

void setBackColor(QWidget* box, int32_t colour) {
  if (!box) return;
  box->setProperty(kBackColor, colour);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, ole::toColor(colour));
  box->setPalette(pal);
}

int32_t backColor(const QWidget* box, int32_t fallback) {
  const QVariant v = box ? box->property(kBackColor) : QVariant();
  return v.isValid() ? v.toInt() : fallback;
}

void setTextColor(QWidget* box, int32_t colour) {
  if (!box) return;
  QPalette pal = box->palette();
  pal.setColor(QPalette::Text, ole::toColor(colour));
  box->setPalette(pal);
}

void setLocked(QWidget* box, bool locked) {
  if (auto* combo = qobject_cast<LockableComboBox*>(box)) {
    combo->setLocked(locked);
  } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
    edit->setReadOnly(locked);
  } else if (box) {
    box->setEnabled(!locked);
  }
}

bool isLocked(const QWidget* box) {
  if (auto* combo = qobject_cast<const LockableComboBox*>(box)) return combo->isLocked();
  if (auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->isReadOnly();
  return box && !box->isEnabled();
}

}  // namespace inputbox
