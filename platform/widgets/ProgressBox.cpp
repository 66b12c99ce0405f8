/*
 * Builds the cancellable progress box: a centred label, a 0..100 bar and a cancel button, sized
 * once to its hint. The button, Escape (through reject) and the close box all lead to askCancel.
 * askCancel acts only the first time: it freezes the bar, relabels the box, hides the button,
 * holds a BusyCursor and emits cancelRequested.
 */
#include "platform/widgets/ProgressBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/BusyCursor.h"

ProgressBox::ProgressBox(const QString& text, QWidget* owner, int showAfterMs)
    : QDialog(owner),
      label(new QLabel(text, this)),
      bar(new QProgressBar(this)),
      cancelButton(new QPushButton(QStringLiteral("Annuler"), this)) {
  setObjectName(QStringLiteral("ProgressBox"));
  setWindowModality(Qt::ApplicationModal);
  label->setObjectName(QStringLiteral("label"));
  label->setAlignment(Qt::AlignCenter);
  bar->setObjectName(QStringLiteral("bar"));
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setMinimumWidth(300);
  // The button's place stays when it goes: the box keeps its size.
  QSizePolicy kept = cancelButton->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  cancelButton->setSizePolicy(kept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(bar);
  layout->addLayout(buttons);
  // The fixed size keeps later label changes from resizing the box.
  setFixedSize(sizeHint());

  connect(cancelButton, &QPushButton::clicked, this, &ProgressBox::askCancel);
  // Negative delays become 0, which shows the box at the next turn of the event loop; the box is
  // the timer's context, so the show is dropped if the box is deleted first.
  QTimer::singleShot(std::max(0, showAfterMs), this, [this] { show(); });
}

ProgressBox::~ProgressBox() = default;

void ProgressBox::setPercent(int percent) {
  if (cancelAsked_) return;
  if (percent < 0) {
    // An empty range makes QProgressBar show its busy indicator instead of a percentage.
    bar->setRange(0, 0);
  } else {
    bar->setRange(0, 100);
    // Values above 100 show as a full bar; for example, 130 shows 100.
    bar->setValue(std::min(percent, 100));
  }
}

void ProgressBox::askCancel() {
  if (cancelAsked_) return;
  cancelAsked_ = true;
  label->setText(QStringLiteral("Annulation en cours ..."));
  cancelButton->hide();
  // Nothing resets busy_ before the destructor, so the busy pointer stays until the owner deletes
  // the box.
  busy_ = std::make_unique<BusyCursor>();
  emit cancelRequested();
}

// Escape would otherwise close the dialog; here it only asks for the cancel.
void ProgressBox::reject() { askCancel(); }

void ProgressBox::closeEvent(QCloseEvent* event) {
  // Only its owner closes it, once the work has ended.
  event->ignore();
  askCancel();
}
