/*
 * Routes every message box through one replaceable service held in a function-local static, which
 * starts as the Qt implementation. The Qt service shows a plain-text QMessageBox kept on top and
 * maps the clicked button back to its index in the request. The scripted service takes captions
 * from a queue and records each box. The logging service wraps another service and appends one
 * compact JSON line per box once its answer is known. installBoxesFromEnvironment builds that
 * chain from two environment variables, and callers reach whatever is installed through boxes().
 */
#include "updater/Boxes.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

#include "updater/Cp1252.h"

namespace ovu {
namespace {

// installBoxes fills the slot again right after moving out of it, so outside that call it always
// holds a service and boxes() can dereference it.
std::unique_ptr<BoxService>& current() {
  static std::unique_ptr<BoxService> s = std::make_unique<QtBoxService>();
  return s;
}

QMessageBox::Icon qtIcon(BoxIcon i) {
  switch (i) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Critical: return QMessageBox::Critical;
    case BoxIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Matching is exact and case-sensitive, so "OK", "yes" or any unknown caption becomes an Ok
// button.
QMessageBox::StandardButton qtButton(const QString& caption) {
  if (caption == u"Yes") return QMessageBox::Yes;
  if (caption == u"No") return QMessageBox::No;
  if (caption == u"Cancel") return QMessageBox::Cancel;
  return QMessageBox::Ok;
}

// QStringList::value gives an empty string for an out-of-range index, so a bad default or answer
// is logged as "" instead of failing. Example: buttons {"Yes","No"}, defaultIndex 1, chosen 0
// gives default "No" and answer "Yes".
BoxRecord recordOf(const BoxRequest& r, int chosen) {
  return {r.title, boxIconName(r.icon), r.buttons, r.buttons.value(r.defaultIndex), r.text,
          r.buttons.value(chosen)};
}

}  // namespace

QString boxTitle() { return QStringLiteral("Ostravel Update"); }

QString boxIconName(BoxIcon i) {
  switch (i) {
    case BoxIcon::Information: return QStringLiteral("information");
    case BoxIcon::Question: return QStringLiteral("question");
    case BoxIcon::Warning: return QStringLiteral("warning");
    case BoxIcon::Critical: return QStringLiteral("critical");
    case BoxIcon::None: break;
  }
  return QStringLiteral("none");
}

int QtBoxService::show(const BoxRequest& r) {
  QString text = r.text;
  // "\r\n" must be replaced before lone '\r', or "a\r\nb" would become "a\n\nb" instead of "a\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QMessageBox box(qtIcon(r.icon), r.title, text);
  // Texts may come from the network: never rendered as rich text.
  box.setTextFormat(Qt::PlainText);
  QList<QAbstractButton*> made;
  // Buttons are added in request order, so a position in made is the caption's index in r.buttons.
  for (const QString& caption : r.buttons) made << box.addButton(qtButton(caption));
  // An out-of-range default index gives nullptr here, and the box then keeps Qt's own default.
  if (QAbstractButton* d = made.value(r.defaultIndex))
    box.setDefaultButton(qobject_cast<QPushButton*>(d));
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.show();
  box.raise();
  box.activateWindow();
  box.exec();
  const qsizetype i = made.indexOf(box.clickedButton());
  // If the box closes without any of these buttons being clicked, indexOf gives -1 and the
  // request's default index is returned.
  return i >= 0 ? static_cast<int>(i) : r.defaultIndex;
}

int ScriptedBoxService::show(const BoxRequest& r) {
  int chosen = r.defaultIndex;
  if (!answers_.isEmpty()) {
    // The answer is trimmed and matched exactly against the captions. It is consumed even when it
    // matches none, and then the default is taken. Example: buttons {"Yes","No"}, default 1, queue
    // [" Yes ","maybe"] answers 0 and then 1.
    const qsizetype i = r.buttons.indexOf(answers_.takeFirst().trimmed());
    if (i >= 0) chosen = static_cast<int>(i);
  }
  records_.push_back(recordOf(r, chosen));
  return chosen;
}

QStringList ScriptedBoxService::texts() const {
  QStringList out;
  for (const BoxRecord& b : records_) out << b.text;
  return out;
}

// Compact JSON escapes the normalized newlines inside the text, so each record stays on exactly
// one line of the log.
QString boxJsonLine(const BoxRecord& r) {
  QJsonObject o;
  o["kind"] = QStringLiteral("message");
  o["title"] = r.title;
  o["icon"] = r.icon;
  o["buttons"] = QJsonArray::fromStringList(r.buttons);
  o["default"] = r.defaultButton;
  QString text = r.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  o["text"] = text;
  o["answer"] = r.answer;
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

int LoggingBoxService::show(const BoxRequest& r) {
  // The inner service answers first, so the logged line carries the real answer.
  const int chosen = inner_->show(r);
  QFile f(path_);
  // The file is opened in append mode for each box, so earlier lines are kept. If it cannot be
  // opened, the box goes unlogged but its answer is still returned.
  if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    f.write(boxJsonLine(recordOf(r, chosen)).toUtf8());
    f.write("\n");
  }
  return chosen;
}

BoxService& boxes() { return *current(); }

std::unique_ptr<BoxService> installBoxes(std::unique_ptr<BoxService> s) {
  auto old = std::move(current());
  // A null service restores the Qt one. The previous service is handed back so a caller can
  // reinstall it.
  current() = s ? std::move(s) : std::make_unique<QtBoxService>();
  return old;
}

void installBoxesFromEnvironment() {
  std::unique_ptr<BoxService> s = std::make_unique<QtBoxService>();
  const QString script = qEnvironmentVariable("OSTRAVEL_UI_SCRIPT");
  if (!script.isEmpty()) {
    QStringList answers;
    QFile f(script);
    if (f.open(QIODevice::ReadOnly)) {
      QString text = decodeText(f.readAll());
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
      // Inner empty lines stay in the queue and match no caption, so each takes its box's default.
      // A file that cannot be read leaves the queue empty, so every box gets its default but none
      // is actually shown.
      answers = text.split(u'\n');
      while (!answers.isEmpty() && answers.last().isEmpty()) answers.removeLast();
    }
    s = std::make_unique<ScriptedBoxService>(answers);
  }
  const QString log = qEnvironmentVariable("OSTRAVEL_UI_LOG");
  // The log wraps whichever service was chosen above, scripted or Qt.
  if (!log.isEmpty()) s = std::make_unique<LoggingBoxService>(std::move(s), log);
  installBoxes(std::move(s));
}

}  // namespace ovu
