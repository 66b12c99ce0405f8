#pragma once
// Every message box, input box and common dialog goes through this one service, so the
// program can run headless from a script and tests can answer and inspect every call.
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// Message-box styles and results, with their classic values.
enum : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

enum class Icon { None, Information, Question, Warning, Critical };

struct MessageRequest {
  QString title;
  QString text;
  Icon icon = Icon::None;
  QStringList buttons;   // captions, left to right
  int defaultIndex = 0;  // index into buttons
};

struct FileRequest {
  QString title;
  QString filter;          // Qt form: "Images (*.jpg *.bmp);;Tous (*)"
  QString initialFolder;
  QString proposedName;    // file name (or full path) shown first
  QString defaultExtension;
  bool multiple = false;   // open dialog only
};

struct FolderRequest {
  QString title;
  QString root;            // browsing is limited to it; empty for none
};

// The two printer dialogs: printing, and the page set-up of later printing.
enum class PrintDialog { Print, PageSetup };

struct PrintRequest {
  QString title;
  PrintDialog dialog = PrintDialog::Print;
};

// A confirmed printer dialog. The shared printer keeps what the user set in the dialog;
// outputFile, when not empty, sends the printing into that PDF file instead.
struct PrintChoice {
  QString outputFile;
};

struct FontChoice {
  QString name;
  int size = 10;
  bool bold = false;
  bool italic = false;
};

// One recorded call, as the log writes it.
struct Call {
  QString kind;  // message, input, open, save, folder, color, font, print
  QString title;
  QString icon;  // none, information, question, warning, critical
  QStringList buttons;
  QString defaultButton;
  QString text;
  QString answer;
};

class Service {
 public:
  virtual ~Service() = default;
  // Index of the chosen button.
  virtual int message(const MessageRequest& r) = 0;
  virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                       const QString& defaultText) = 0;
  virtual std::optional<QStringList> open(const FileRequest& r) = 0;
  virtual std::optional<QString> save(const FileRequest& r) = 0;
  virtual std::optional<QString> folder(const FolderRequest& r) = 0;
  virtual std::optional<QColor> color(const QColor& initial, const QString& title) = 0;
  virtual std::optional<FontChoice> font(const FontChoice& initial, const QString& title) = 0;
  // The print or page set-up dialog over the program's shared printer; nothing when
  // cancelled.
  virtual std::optional<PrintChoice> print(const PrintRequest& r) = 0;
};

// The service in use. Without one installed, calls take their default answer.
Service& service();
// Installs `s` (owned); returns the previous one.
std::unique_ptr<Service> install(std::unique_ptr<Service> s);
// Installs the scripted service when OSTRAVEL_UI_SCRIPT is set, and the JSON Lines log
// around whichever service is in use when OSTRAVEL_UI_LOG is set.
void installFromEnvironment(std::unique_ptr<Service> interactive);

// The program's title, used where a box names no title of its own.
QString programTitle();
QString iconName(Icon i);

// A classic message box: style = buttons + icon + default button; returns vbOK..vbNo.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = {});
// A box with custom captions; returns the index of the chosen one.
int ask(const QString& text, const QStringList& buttons, int defaultIndex = 0,
        const QString& title = {}, Icon icon = Icon::None);
std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                const QString& defaultText = {});

// Answers from a queue and records every call. Answers: Yes, No, OK, Cancel, Retry,
// Ignore, Abort or a custom caption; text:VALUE; path:VALUE (several joined by "|");
// color:R,G,B; font:NAME,SIZE,BOLD,ITALIC. A printer dialog takes OK (the printer as it
// is set up), path:FILE.pdf (print into that PDF file) or Cancel. An empty queue takes the
// default button and cancels dialogs.
class ScriptedService : public Service {
 public:
  ScriptedService() = default;
  explicit ScriptedService(QStringList answers);
  void push(const QString& answer) { answers_.append(answer); }
  void pushAll(const QStringList& answers) { answers_.append(answers); }
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  qsizetype pending() const { return answers_.size(); }
  // Messages only, in order; handy for tests.
  QStringList messageTexts() const;

  int message(const MessageRequest& r) override;
  std::optional<QString> input(const QString& prompt, const QString& title,
                               const QString& defaultText) override;
  std::optional<QStringList> open(const FileRequest& r) override;
  std::optional<QString> save(const FileRequest& r) override;
  std::optional<QString> folder(const FolderRequest& r) override;
  std::optional<QColor> color(const QColor& initial, const QString& title) override;
  std::optional<FontChoice> font(const FontChoice& initial, const QString& title) override;
  std::optional<PrintChoice> print(const PrintRequest& r) override;

 private:
  std::optional<QString> next();
  std::optional<QString> nextWithPrefix(const QString& prefix);
  QStringList answers_;
  std::vector<Call> calls_;
};

// Writes each call of the wrapped service as one JSON object a line.
class LoggingService : public Service {
 public:
  LoggingService(std::unique_ptr<Service> inner, QString logPath);
  int message(const MessageRequest& r) override;
  std::optional<QString> input(const QString& prompt, const QString& title,
                               const QString& defaultText) override;
  std::optional<QStringList> open(const FileRequest& r) override;
  std::optional<QString> save(const FileRequest& r) override;
  std::optional<QString> folder(const FolderRequest& r) override;
  std::optional<QColor> color(const QColor& initial, const QString& title) override;
  std::optional<FontChoice> font(const FontChoice& initial, const QString& title) override;
  std::optional<PrintChoice> print(const PrintRequest& r) override;
  Service& inner() { return *inner_; }

 private:
  void log(const Call& c);
  std::unique_ptr<Service> inner_;
  QString path_;
};

QString toJsonLine(const Call& c);
// The text a printer dialog is logged with: "print" or "page setup".
QString printDialogName(PrintDialog d);

}  // namespace ui
