#pragma once
// The key filter of number boxes: a typed "." or "," becomes the locale's decimal
// separator. Install one on each box (it belongs to the box).
#include <QKeyEvent>
#include <QLineEdit>

#include "core/SharedRoutines.h"

class DecimalKeyFilter : public QObject {
 public:
  static void install(QLineEdit* box) { box->installEventFilter(new DecimalKeyFilter(box)); }

 protected:
  explicit DecimalKeyFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (!edit->isReadOnly() && (k->text() == u"." || k->text() == u",")) {
        int16_t key = static_cast<int16_t>(k->text().at(0).unicode());
        ConvertirSeparateurDecimal(key);
        edit->insert(QString(QChar(key)));
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};
