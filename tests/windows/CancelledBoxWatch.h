#pragma once
// Watches the progress box once its "Annuler" is clicked, until it goes: it must stay shown,
// where it was, holding the other windows, saying the cancel is under way under the busy
// pointer, and offer "Annuler" nowhere. Each fault is noted once.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <string>

#include "platform/widgets/ProgressBox.h"

class CancelledBoxWatch : public QObject {
 public:
  void follow(ProgressBox* box) {
    box_ = box;
    place_ = box->geometry();
    box->installEventFilter(this);
  }
  ProgressBox* box() const { return box_; }

  // Looks at the box as it is now.
  void check() {
    if (!box_) return;
    ++looks_;
    if (!box_->isVisible()) fault(QStringLiteral("not shown"));
    if (box_->geometry() != place_) fault(QStringLiteral("moved"));
    if (box_->label->text() != QStringLiteral("Annulation en cours ..."))
      fault(QStringLiteral("says ") + box_->label->text());
    if (QApplication::activeModalWidget() != box_) fault(QStringLiteral("not modal"));
    const QCursor* pointer = QApplication::overrideCursor();
    if (!pointer || pointer->shape() != Qt::WaitCursor) fault(QStringLiteral("not the busy pointer"));
    for (QWidget* w : QApplication::topLevelWidgets())
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Annuler") && b->isVisible() && b->isEnabled())
          fault(QStringLiteral("offers Annuler"));
  }
  void fault(const QString& what) {
    if (!faults_.contains(what)) faults_ << what;
  }
  int looks() const { return looks_; }
  std::string faults() const { return faults_.join(QStringLiteral("; ")).toStdString(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Still a ProgressBox: its own destruction hides a plain widget.
    if (qobject_cast<ProgressBox*>(watched) && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
      fault(e->type() == QEvent::Show ? QStringLiteral("shown again") : QStringLiteral("hidden"));
    return false;
  }

 private:
  QPointer<ProgressBox> box_;
  QRect place_;
  int looks_ = 0;
  QStringList faults_;
};
