/*
 * Routes every message box, input box and common dialog through one process-wide Service held by
 * current(). DefaultService answers until install swaps in another. installFromEnvironment may
 * replace the interactive service with a ScriptedService fed from a file of answer lines, and then
 * wraps whichever service results in a LoggingService. MsgBox turns classic style bits into a
 * MessageRequest and maps the chosen index back to vb result codes. ScriptedService consumes its
 * answers in order and records a Call for each request; LoggingService forwards each call to its
 * inner service and appends a JSON line.
 */
#include "platform/Ui.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "platform/TextFile.h"

namespace ui {
namespace {

// Takes every default: used when nothing else is installed.
class DefaultService : public Service {
 public:
  // Every box takes its default button and every dialog reports a cancel.
  int message(const MessageRequest& r) override { return r.defaultIndex; }
  std::optional<QString> input(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QStringList> open(const FileRequest&) override { return std::nullopt; }
  std::optional<QString> save(const FileRequest&) override { return std::nullopt; }
  std::optional<QString> folder(const FolderRequest&) override { return std::nullopt; }
  std::optional<QColor> color(const QColor&, const QString&) override { return std::nullopt; }
  std::optional<FontChoice> font(const FontChoice&, const QString&) override {
    return std::nullopt;
  }
  std::optional<PrintChoice> print(const PrintRequest&) override { return std::nullopt; }
};

std::unique_ptr<Service>& current() {
  // Created on first use; install never leaves it null, so service() can always dereference it.
  static std::unique_ptr<Service> s = std::make_unique<DefaultService>();
  return s;
}

struct ButtonSet {
  QStringList captions;
  QList<int> results;
};

ButtonSet buttonSet(int style) {
  // The low three bits pick the captions and their result codes; for example, 36 (vbYesNo +
  // vbQuestion) & 7 is 4, which gives Yes/No. Values 6 and 7 fall back to OK only.
  switch (style & 7) {
    case vbOKCancel: return {{"OK", "Cancel"}, {vbOK, vbCancel}};
    case vbAbortRetryIgnore: return {{"Abort", "Retry", "Ignore"}, {vbAbort, vbRetry, vbIgnore}};
    case vbYesNoCancel: return {{"Yes", "No", "Cancel"}, {vbYes, vbNo, vbCancel}};
    case vbYesNo: return {{"Yes", "No"}, {vbYes, vbNo}};
    case vbRetryCancel: return {{"Retry", "Cancel"}, {vbRetry, vbCancel}};
    default: return {{"OK"}, {vbOK}};
  }
}

Icon iconOf(int style) {
  // Bits 4 to 6 pick the icon; for example, 36 & 0x70 is 32, which gives Question. Values with no
  // case, such as 80, show no icon.
  switch (style & 0x70) {
    case vbCritical: return Icon::Critical;
    case vbQuestion: return Icon::Question;
    case vbExclamation: return Icon::Warning;
    case vbInformation: return Icon::Information;
    default: return Icon::None;
  }
}

}  // namespace

QString printDialogName(PrintDialog d) {
  return d == PrintDialog::PageSetup ? QStringLiteral("page setup") : QStringLiteral("print");
}

namespace {

QString printAnswer(const std::optional<PrintChoice>& c) {
  if (!c) return QStringLiteral("Cancel");
  // A confirmed dialog with an output file records that path as its answer; otherwise it records
  // "OK".
  return c->outputFile.isEmpty() ? QStringLiteral("OK") : c->outputFile;
}

QString fileText(const FileRequest& r) {
  QStringList parts;
  // Only the non-empty fields, in this order, one per line; a request with none of them gives
  // empty text.
  if (!r.proposedName.isEmpty()) parts << r.proposedName;
  if (!r.initialFolder.isEmpty()) parts << r.initialFolder;
  if (!r.filter.isEmpty()) parts << r.filter;
  return parts.join(QStringLiteral("\n"));
}

}  // namespace

Service& service() { return *current(); }

std::unique_ptr<Service> install(std::unique_ptr<Service> s) {
  // The previous service goes back to the caller so it can be reinstalled later; a null `s`
  // reinstalls the defaults.
  auto old = std::move(current());
  current() = s ? std::move(s) : std::make_unique<DefaultService>();
  return old;
}

void installFromEnvironment(std::unique_ptr<Service> interactive) {
  // A script replaces the interactive service outright. An unreadable script file still installs a
  // ScriptedService, with an empty queue, so every box takes its default and every dialog cancels.
  std::unique_ptr<Service> s = std::move(interactive);
  const QString script = qEnvironmentVariable("OSTRAVEL_UI_SCRIPT");
  if (!script.isEmpty()) {
    QStringList answers;
    if (auto text = textfile::readText(script)) answers = textfile::splitLines(*text);
    s = std::make_unique<ScriptedService>(answers);
  }
  const QString log = qEnvironmentVariable("OSTRAVEL_UI_LOG");
  // The log wraps whichever service is in place, scripted or interactive.
  if (!log.isEmpty()) s = std::make_unique<LoggingService>(std::move(s), log);
  install(std::move(s));
}

QString programTitle() { return QStringLiteral("Ostravel"); }

QString iconName(Icon i) {
  switch (i) {
    case Icon::Information: return QStringLiteral("information");
    case Icon::Question: return QStringLiteral("question");
    case Icon::Warning: return QStringLiteral("warning");
    case Icon::Critical: return QStringLiteral("critical");
    case Icon::None: break;
  }
  return QStringLiteral("none");
}

int MsgBox(const QString& text, int style, const QString& title) {
  const ButtonSet set = buttonSet(style);
  MessageRequest r;
  r.title = title.isEmpty() ? programTitle() : title;
  r.text = text;
  r.icon = iconOf(style);
  r.buttons = set.captions;
  // Bits 8 and 9 pick the default button, clamped to the last caption. For example,
  // vbDefaultButton3 (512) gives 2; with OK only that becomes min(2, 0) = 0.
  r.defaultIndex = std::min<int>((style >> 8) & 3, set.captions.size() - 1);
  const int i = service().message(r);
  // An index the button set does not have, such as -1, yields the default button's result code.
  return set.results.value(i, set.results.value(r.defaultIndex));
}

int ask(const QString& text, const QStringList& buttons, int defaultIndex, const QString& title,
        Icon icon) {
  MessageRequest r{title.isEmpty() ? programTitle() : title, text, icon, buttons, defaultIndex};
  const int i = service().message(r);
  // An out-of-range index yields defaultIndex as given, which is not itself checked against the
  // buttons.
  return (i >= 0 && i < buttons.size()) ? i : defaultIndex;
}

std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                const QString& defaultText) {
  return service().input(prompt, title.isEmpty() ? programTitle() : title, defaultText);
}

// ---- scripted ----

ScriptedService::ScriptedService(QStringList answers) : answers_(std::move(answers)) {}

// Answers are taken from the front. An empty queue gives nothing, and each caller then applies its
// default or cancel.
std::optional<QString> ScriptedService::next() {
  if (answers_.isEmpty()) return std::nullopt;
  return answers_.takeFirst();
}

std::optional<QString> ScriptedService::nextWithPrefix(const QString& prefix) {
  auto a = next();
  // An answer of the wrong kind is still consumed: a "Yes" that reaches an input box is lost, and
  // the input is cancelled.
  if (!a || !a->startsWith(prefix)) return std::nullopt;
  return a->mid(prefix.size());
}

QStringList ScriptedService::messageTexts() const {
  QStringList out;
  for (const Call& c : calls_)
    if (c.kind == u"message") out << c.text;
  return out;
}

int ScriptedService::message(const MessageRequest& r) {
  int chosen = r.defaultIndex;
  if (auto a = next()) {
    // Captions are matched exactly and case-sensitively. An answer that names no button is
    // consumed, and the default is chosen.
    const qsizetype i = r.buttons.indexOf(*a);
    if (i >= 0) chosen = static_cast<int>(i);
  }
  // The default and the answer are recorded as captions; an index outside the buttons records an
  // empty string.
  calls_.push_back({"message", r.title, iconName(r.icon), r.buttons,
                    r.buttons.value(r.defaultIndex), r.text, r.buttons.value(chosen)});
  return chosen;
}

std::optional<QString> ScriptedService::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
  auto v = nextWithPrefix(QStringLiteral("text:"));
  // Recorded as an OK/Cancel box whose answer is the text or "Cancel". defaultText plays no part,
  // so no script answer yields it.
  calls_.push_back({"input", title, "none", {"OK", "Cancel"}, "OK", prompt,
                    v ? *v : QStringLiteral("Cancel")});
  Q_UNUSED(defaultText);
  return v;
}

std::optional<QStringList> ScriptedService::open(const FileRequest& r) {
  auto v = nextWithPrefix(QStringLiteral("path:"));
  calls_.push_back({"open", r.title, "none", {}, {}, fileText(r), v ? *v : "Cancel"});
  if (!v) return std::nullopt;
  // Empty parts are dropped, so "a||b" gives "a", "b" and "path:" alone gives an empty list rather
  // than a cancel. A single-file dialog keeps only the first path.
  QStringList paths = v->split(u'|', Qt::SkipEmptyParts);
  if (!r.multiple && paths.size() > 1) paths = paths.mid(0, 1);
  return paths;
}

std::optional<QString> ScriptedService::save(const FileRequest& r) {
  auto v = nextWithPrefix(QStringLiteral("path:"));
  calls_.push_back({"save", r.title, "none", {}, {}, fileText(r), v ? *v : "Cancel"});
  return v;
}

std::optional<QString> ScriptedService::folder(const FolderRequest& r) {
  auto v = nextWithPrefix(QStringLiteral("path:"));
  calls_.push_back({"folder", r.title, "none", {}, {}, r.root, v ? *v : "Cancel"});
  return v;
}

std::optional<QColor> ScriptedService::color(const QColor& initial, const QString& title) {
  auto v = nextWithPrefix(QStringLiteral("color:"));
  std::optional<QColor> c;
  if (v) {
    const QStringList p = v->split(u',');
    // Exactly three comma-separated parts are required; a part that is not a number becomes 0, and
    // any other count cancels.
    if (p.size() == 3) c = QColor(p[0].trimmed().toInt(), p[1].trimmed().toInt(), p[2].trimmed().toInt());
  }
  calls_.push_back({"color", title, "none", {}, {},
                    QStringLiteral("%1,%2,%3").arg(initial.red()).arg(initial.green()).arg(initial.blue()),
                    c ? QStringLiteral("%1,%2,%3").arg(c->red()).arg(c->green()).arg(c->blue())
                      : QStringLiteral("Cancel")});
  return c;
}

std::optional<FontChoice> ScriptedService::font(const FontChoice& initial, const QString& title) {
  auto v = nextWithPrefix(QStringLiteral("font:"));
  std::optional<FontChoice> f;
  if (v) {
    const QStringList p = v->split(u',');
    if (p.size() == 4) {
      auto flag = [](const QString& s) {
        const QString t = s.trimmed().toLower();
        // A flag is true for 1, true, bold, italic or vrai, in any case; anything else is false.
        // For example, "font:Arial, 12, Bold, 0" gives Arial 12, bold, not italic.
        return t == u"1" || t == u"true" || t == u"bold" || t == u"italic" || t == u"vrai";
      };
      f = FontChoice{p[0].trimmed(), p[1].trimmed().toInt(), flag(p[2]), flag(p[3])};
    }
  }
  auto describe = [](const FontChoice& x) {
    return QStringLiteral("%1,%2,%3,%4").arg(x.name).arg(x.size).arg(x.bold ? 1 : 0).arg(x.italic ? 1 : 0);
  };
  calls_.push_back({"font", title, "none", {}, {}, describe(initial), f ? describe(*f) : "Cancel"});
  return f;
}

std::optional<PrintChoice> ScriptedService::print(const PrintRequest& r) {
  const auto a = next();
  std::optional<PrintChoice> choice;
  // Any answer is consumed here. OK or Yes confirms the printer as it is set up; "path:" followed
  // by at least one character prints into that file; anything else, including "path:" alone or an
  // empty queue, cancels.
  if (a && (*a == u"OK" || *a == u"Yes")) {
    choice = PrintChoice{};
  } else if (a && a->startsWith(QStringLiteral("path:")) && a->size() > 5) {
    choice = PrintChoice{a->mid(5)};
  }
  calls_.push_back({"print", r.title, "none", {"OK", "Cancel"}, "OK", printDialogName(r.dialog),
                    printAnswer(choice)});
  return choice;
}

// ---- log ----

QString toJsonLine(const Call& c) {
  // Compact JSON escapes newlines inside strings, so each Call stays on one line; CR LF and lone
  // CR in the text are first turned into LF.
  QJsonObject o;
  o["kind"] = c.kind;
  o["title"] = c.title;
  o["icon"] = c.icon;
  o["buttons"] = QJsonArray::fromStringList(c.buttons);
  o["default"] = c.defaultButton;
  QString text = c.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  o["text"] = text;
  o["answer"] = c.answer;
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

LoggingService::LoggingService(std::unique_ptr<Service> inner, QString logPath)
    : inner_(std::move(inner)), path_(std::move(logPath)) {}

void LoggingService::log(const Call& c) {
  QFile f(path_);
  // The file is opened and appended on every call, so each entry is written as soon as its call
  // returns; if the file cannot be opened, the entry is dropped without notice.
  if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    f.write(toJsonLine(c).toUtf8());
    f.write("\n");
  }
}

int LoggingService::message(const MessageRequest& r) {
  // The inner service answers first; the log then records the caption of the returned index, or an
  // empty answer when that index has no button.
  const int i = inner_->message(r);
  log({"message", r.title, iconName(r.icon), r.buttons, r.buttons.value(r.defaultIndex), r.text,
       r.buttons.value(i)});
  return i;
}

std::optional<QString> LoggingService::input(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
  auto v = inner_->input(prompt, title, defaultText);
  log({"input", title, "none", {"OK", "Cancel"}, "OK", prompt, v ? *v : "Cancel"});
  return v;
}

std::optional<QStringList> LoggingService::open(const FileRequest& r) {
  auto v = inner_->open(r);
  // Several chosen files are joined with "|", the same form a script uses for path answers.
  log({"open", r.title, "none", {}, {}, fileText(r), v ? v->join(u'|') : "Cancel"});
  return v;
}

std::optional<QString> LoggingService::save(const FileRequest& r) {
  auto v = inner_->save(r);
  log({"save", r.title, "none", {}, {}, fileText(r), v ? *v : "Cancel"});
  return v;
}

std::optional<QString> LoggingService::folder(const FolderRequest& r) {
  auto v = inner_->folder(r);
  log({"folder", r.title, "none", {}, {}, r.root, v ? *v : "Cancel"});
  return v;
}

std::optional<QColor> LoggingService::color(const QColor& initial, const QString& title) {
  auto c = inner_->color(initial, title);
  // The initial colour is logged as its QColor::name() string, and the answer as R,G,B.
  log({"color", title, "none", {}, {}, initial.name(),
       c ? QStringLiteral("%1,%2,%3").arg(c->red()).arg(c->green()).arg(c->blue()) : "Cancel"});
  return c;
}

std::optional<FontChoice> LoggingService::font(const FontChoice& initial, const QString& title) {
  auto f = inner_->font(initial, title);
  log({"font", title, "none", {}, {}, initial.name,
       f ? QStringLiteral("%1,%2,%3,%4").arg(f->name).arg(f->size).arg(f->bold).arg(f->italic)
         : "Cancel"});
  return f;
}

std::optional<PrintChoice> LoggingService::print(const PrintRequest& r) {
  auto c = inner_->print(r);
  log({"print", r.title, "none", {"OK", "Cancel"}, "OK", printDialogName(r.dialog), printAnswer(c)});
  return c;
}

}  // namespace ui
