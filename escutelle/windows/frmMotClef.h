#pragma once
// The keyword window: free keywords and the seven taxonomic ranks of the image, each
// rank with its own growing list.
#include <array>

#include "escutelle/Keywords.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

class frmMotClef : public forms::Form {
  Q_OBJECT
 public:
  frmMotClef();
  static frmMotClef* instance() { return forms::get<frmMotClef>(); }

  QGroupBox* fraMotClef = nullptr;
  QLabel* lblMotClef = nullptr;
  QPlainTextEdit* txtMotClef = nullptr;
  QGroupBox* fraArbre = nullptr;
  std::array<QLabel*, escutelle::kRangs> lblClassement{};
  std::array<QComboBox*, escutelle::kRangs> combClassement{};
  std::array<CheckBox*, escutelle::kRangs - 1> chkClassement{};
  CommandButton* cmdOK = nullptr;
  CommandButton* cmdEffacer = nullptr;
  CommandButton* cmdAnnuler = nullptr;

  void cmdOK_Click();
  void cmdEffacer_Click();
  void cmdAnnuler_Click();

 protected:
  void Form_Load() override;

 private:
  void limiterMotsClef();
};
