#pragma once
// Every message box of the updater goes through this seam, so the program can run
// headless from an answer script (OSTRAVEL_UI_SCRIPT) and record its boxes
// (OSTRAVEL_UI_LOG), and tests can answer and inspect each box.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ovu {

enum class BoxIcon { None, Information, Question, Warning, Critical };

struct BoxRequest {
  QString title;
  QString text;
  BoxIcon icon = BoxIcon::None;
  QStringList buttons;   // captions, left to right: "OK", "Yes", "No"
  int defaultIndex = 0;  // index into buttons
};

// One recorded box, as the log writes it.
struct BoxRecord {
  QString title;
  QString icon;
  QStringList buttons;
  QString defaultButton;
  QString text;
  QString answer;
};

class BoxService {
 public:
  virtual ~BoxService() = default;
  // Index of the chosen button.
  virtual int show(const BoxRequest& r) = 0;
};

// Real plain-text message boxes, brought to the foreground.
class QtBoxService : public BoxService {
 public:
  int show(const BoxRequest& r) override;
};

// Answers from a queue (a button caption a line); an empty queue takes the default.
class ScriptedBoxService : public BoxService {
 public:
  ScriptedBoxService() = default;
  explicit ScriptedBoxService(QStringList answers) : answers_(std::move(answers)) {}
  void push(const QString& answer) { answers_.append(answer); }
  int show(const BoxRequest& r) override;
  const std::vector<BoxRecord>& records() const { return records_; }
  QStringList texts() const;

 private:
  QStringList answers_;
  std::vector<BoxRecord> records_;
};

// Writes each box of the wrapped service as one JSON object a line.
class LoggingBoxService : public BoxService {
 public:
  LoggingBoxService(std::unique_ptr<BoxService> inner, QString path)
      : inner_(std::move(inner)), path_(std::move(path)) {}
  int show(const BoxRequest& r) override;

 private:
  std::unique_ptr<BoxService> inner_;
  QString path_;
};

QString boxIconName(BoxIcon i);
QString boxJsonLine(const BoxRecord& r);

// The service in use (the Qt one unless another is installed).
BoxService& boxes();
std::unique_ptr<BoxService> installBoxes(std::unique_ptr<BoxService> s);
// Scripted answers when OSTRAVEL_UI_SCRIPT is set; the log around whichever service is
// in use when OSTRAVEL_UI_LOG is set.
void installBoxesFromEnvironment();

// The title every box of the updater carries.
QString boxTitle();

}  // namespace ovu
