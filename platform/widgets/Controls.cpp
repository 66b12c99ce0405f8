/*
 * Builds the controls on Qt's own widgets, turning Qt signals into the Click, MouseDown, Expand
 * and Collapse events and keeping captions and frame heights in bounds. Each CaptionButton re-runs
 * fitCaption whenever its text, icon, font or style changes, so its minimum width follows
 * controls::captionWidth. MaxBox keeps its open height in expandedHeight_; the user's header click
 * and setExpanded both go through apply, and only the click emits a signal.
 */
#include "platform/widgets/Controls.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

// Each Qt flag sets one bit, so buttons held together combine: left plus middle gives 1|4 = 5.
int buttonCode(Qt::MouseButtons b) {
  int code = 0;
  if (b & Qt::LeftButton) code |= 1;
  if (b & Qt::RightButton) code |= 2;
  if (b & Qt::MiddleButton) code |= 4;
  return code;
}

int captionWidth(const QPushButton* button) {
  const QStyle* s = button->style();
  // TextShowMnemonic measures a caption such as "&OK" as drawn, without the ampersand.
  int w = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
  if (!button->icon().isNull()) w += button->iconSize().width() + 4;
  w += 2 * (s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
            s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
  // A default or auto-default button reserves room for the style's default indicator on both
  // sides.
  if (button->isDefault() || button->autoDefault())
    w += 2 * s->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
  return w;
}

int shiftCode(Qt::KeyboardModifiers m) {
  int code = 0;
  if (m & Qt::ShiftModifier) code |= 1;
  if (m & Qt::ControlModifier) code |= 2;
  if (m & Qt::AltModifier) code |= 4;
  return code;
}

}  // namespace controls

// ---- CheckBox ----

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  // stateChanged comes only from a real change of state, by code or by the user.
  connect(this, &QCheckBox::stateChanged, this, &CheckBox::Click);
}

int CheckBox::value() const {
  switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void CheckBox::setValue(int value) {
  // Any value other than 1 or 2, such as -1 or 5, unticks the box.
  setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckBox::nextCheckState() {
  // Clicks never reach the greyed state that a tristate box would cycle through, so greyed comes
  // only from setValue.
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// ---- OptionButton ----

OptionButton::OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  // toggled also fires on the button that loses the selection; only the one turning on emits, so a
  // change within a group gives one Click.
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit Click();
  });
}

void OptionButton::setValue(bool value) {
  if (value) {
    setChecked(true);
    return;
  }
  // Clearing a button that is already clear changes nothing.
  if (!isChecked()) return;
  // An exclusive group refuses to clear its selected button.
  const bool exclusive = autoExclusive();
  // Auto-exclusion is off only while clearing and is then restored as it was.
  setAutoExclusive(false);
  setChecked(false);
  setAutoExclusive(exclusive);
}

// ---- CaptionButton ----

CaptionButton::CaptionButton(const QString& text, QWidget* parent) : QPushButton(text, parent) { fitCaption(); }

void CaptionButton::setText(const QString& text) {
  QPushButton::setText(text);
  fitCaption();
}

void CaptionButton::setIcon(const QIcon& icon) {
  QPushButton::setIcon(icon);
  fitCaption();
}

bool CaptionButton::event(QEvent* e) {
  // The base handler runs first, so a new font or style is in place before the width is measured.
  const bool handled = QPushButton::event(e);
  switch (e->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      fitCaption();
      break;
    default:
      break;
  }
  return handled;
}

void CaptionButton::fitCaption() {
  // A button without a caption (a picture button) keeps the width it is given.
  setMinimumWidth(text().trimmed().isEmpty() ? 0 : controls::captionWidth(this));
}

// ---- CommandButton ----

CommandButton::CommandButton(const QString& text, QWidget* parent) : CaptionButton(text, parent) {
  // Not auto-default, so the button does not become the dialog's default on focus and captionWidth
  // adds no indicator room.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

// ---- SwitchButton ----

SwitchButton::SwitchButton(const QString& text, QWidget* parent) : CaptionButton(text, parent) {
  // Checked means held down, which is why value() reads 0 when checked.
  setCheckable(true);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &SwitchButton::Click);
}

void SwitchButton::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // Emitted before the base press handling, so MouseDown always comes ahead of any Click.
  emit MouseDown(controls::buttonCode(e->button()), controls::shiftCode(e->modifiers()), p.x(), p.y());
  QPushButton::mousePressEvent(e);
}

// ---- MaxBox ----

MaxBox::MaxBox(const QString& caption, QWidget* parent)
    : QFrame(parent), header_(new QToolButton(this)), body_(new QWidget(this)) {
  setFrameShape(QFrame::StyledPanel);
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setAutoRaise(true);
  header_->setText(caption);
  header_->setArrowType(Qt::DownArrow);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(header_);
  // Stretch 1 gives the body all height beyond the header.
  layout->addWidget(body_, 1);
  connect(header_, &QToolButton::clicked, this, [this] {
    // The state flips before the signal, so Expand and Collapse handlers already see the new
    // isExpanded.
    apply(!expanded_);
    if (expanded_) {
      emit Expand();
    } else {
      emit Collapse();
    }
  });
}

QString MaxBox::caption() const { return header_->text(); }
void MaxBox::setCaption(const QString& caption) { header_->setText(caption); }

int MaxBox::collapsedHeight() const {
  const QMargins m = layout()->contentsMargins();
  // For example a 22-pixel header, margins 2 and 2 and a 1-pixel frame give 28.
  return header_->sizeHint().height() + m.top() + m.bottom() + 2 * frameWidth();
}

void MaxBox::setExpanded(bool expanded) {
  if (expanded != expanded_) apply(expanded);
}

void MaxBox::apply(bool expanded) {
  if (expanded == expanded_) return;
  // Only a height the frame was shown at is worth keeping: a frame closed before its
  // window was ever laid out has the placeholder height of a new widget.
  if (!expanded && !explicitHeight_ && isVisible() && height() > collapsedHeight()) expandedHeight_ = height();
  expanded_ = expanded;
  header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  body_->setVisible(expanded);
  // Never smaller than its controls ask for.
  const int h = expanded ? std::max(expandedHeight_, sizeHint().height()) : collapsedHeight();
  resize(width(), h);
}
