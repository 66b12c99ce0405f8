#pragma once
// The choice of the resampling method: apply one, look at the result, keep it or go back
// to the photo as loaded.
#include <array>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QGroupBox;
class QLabel;

class frmChooseRessampl : public forms::Form {
  Q_OBJECT
 public:
  frmChooseRessampl();
  static frmChooseRessampl* instance() { return forms::get<frmChooseRessampl>(); }

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<OptionButton*, 4> optRessampling{};
  CheckBox* chkMethodeRedim = nullptr;
  QLabel* lblChoixOk = nullptr;
  CommandButton* cmdConsever = nullptr;
  CommandButton* cmdReinit = nullptr;
  CommandButton* cmdAppliquer = nullptr;
  CommandButton* cmdSortir = nullptr;

  void cmdAppliquer_Click();
  void cmdConsever_Click();
  void cmdReinit_Click();
  void cmdSortir_Click();
  void chkMethodeRedim_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
};
