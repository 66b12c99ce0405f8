#pragma once
// The about window: title, version, notice, contact, credits and the system-information
// program.
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QLabel;
class QPlainTextEdit;

class frmAbout : public forms::Form {
  Q_OBJECT
 public:
  frmAbout();
  static frmAbout* instance() { return forms::get<frmAbout>(); }

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblCopyright = nullptr;
  QLabel* lblMail = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QLabel* lblPicture = nullptr;
  CommandButton* cmdOK = nullptr;
  CommandButton* cmdSysInfo = nullptr;

  void StartSysInfo();
  // The contact address the mail link opens.
  static QString contactAddress();

 protected:
  void Form_Load() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
