#pragma once
// The export window: the icons of the configured outside editors; a click starts that
// editor on the exported work file.
#include <array>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"

class QLabel;
class QPlainTextEdit;

class frmApExterne : public forms::Form {
  Q_OBJECT
 public:
  frmApExterne();
  static frmApExterne* instance() { return forms::get<frmApExterne>(); }

  QPlainTextEdit* txtInfos = nullptr;
  std::array<PictureBox*, 4> picIcone{};
  CommandButton* cmdQuitter = nullptr;
  QLabel* lblAttention = nullptr;
  QLabel* lblCliquez = nullptr;

  void picIcone_Click(int index);
  void cmdQuitter_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
};
