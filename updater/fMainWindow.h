#pragma once
// The updater's window: start-up, the update sequence and its log.
#include <QPointer>
#include <QWidget>

#include "updater/ScriptInterpreter.h"
#include "updater/fHelpAbout.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ovu {

class fMainWindow : public QWidget, public UpdaterHost {
  Q_OBJECT
 public:
  // `appPath`: the program folder; `ownName`: the program's file name, which names its
  // language file and start script.
  fMainWindow(const QString& appPath, const QString& ownName, QWidget* parent = nullptr);
  ~fMainWindow() override;

  // False when the program must end at once (missing language file or start script).
  bool Form_Load();
  void cbUpdate_Click();
  void cbClose_Click();
  void InterpretScript() { script.InterpretScript(); }
  void showAbout();

  QString languageFile() const;
  QString startScriptFile() const;
  // The message log as stored (lines joined by CR LF).
  const QString& logText() const { return log_; }
  bool ended() const { return ended_; }
  fHelpAbout* aboutBox() const { return about_; }

  ScriptInterpreter script;
  qint16 CanClose = 1;

  QLabel* lTitle = nullptr;
  QLabel* imgHeader = nullptr;
  QLabel* lblNotice = nullptr;
  QPlainTextEdit* tbDialog = nullptr;
  QProgressBar* pbProgressBar = nullptr;
  QPushButton* cbUpdate = nullptr;
  QPushButton* cbClose = nullptr;
  QAction* mnuHelpAbout = nullptr;

  // UpdaterHost
  QString text(const QString& key) override;
  void log(const QString& line) override;
  int box(const BoxRequest& request) override;
  void setMaximum(int maximum) override;
  void setValue(int value) override;
  void processEvents() override;

 signals:
  // The program is to end.
  void programEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setLog(const QString& text);
  void endProgram();
  void finishCheck(const QString& infoFile);

  QString ownName_;
  QString log_;
  QMenu* contextMenu_ = nullptr;
  QPointer<fHelpAbout> about_;
  bool ended_ = false;
};

}  // namespace ovu
