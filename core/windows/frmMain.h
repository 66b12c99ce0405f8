#pragma once
// The start-up window: prepares the machine, then opens the main window at once, or
// on a first run shows the welcome text and waits for "Suite =>".
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QLabel;
class QPlainTextEdit;

// The manifest and compatibility-layer step, which only one old system version needs.
class AfCls_Manifest {
 public:
  // False when the program had to end (never here).
  bool Run(bool restart);
  static bool IsWindowsXP();
};

class frmMain : public forms::Form {
  Q_OBJECT
 public:
  frmMain();
  static frmMain* instance() { return forms::get<frmMain>(); }

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblVersion = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  CommandButton* cmdSuite = nullptr;

  void cmdSuite_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;

 private:
  AfCls_Manifest manifest_;
  bool closedByUser_ = false;
};
