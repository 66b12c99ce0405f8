#pragma once
// The preview of the observation sheet: the user may still edit it, save it as rich text
// and print it.
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class RichTextBox;

class frmAppercuRtf : public forms::Form {
  Q_OBJECT
 public:
  frmAppercuRtf();
  static frmAppercuRtf* instance() { return forms::get<frmAppercuRtf>(); }

  RichTextBox* RichTextBox1 = nullptr;
  CommandButton* cmdSauverRtf = nullptr;
  CommandButton* cmdImprimer = nullptr;
  CommandButton* cmdQuitter = nullptr;

  void cmdSauverRtf_Click();
  void cmdImprimer_Click();
  void cmdQuitter_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;
};
