#pragma once
// The colour picker: a reduced copy of the working image on which a click takes the
// colour averaged around the pointer.
#include <QImage>

#include "core/JobState.h"
#include "escutelle/ColourPicker.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"

class QLineEdit;
class ColourSwatch;

class frmPipette : public forms::Form {
  Q_OBJECT
 public:
  frmPipette();
  static frmPipette* instance() { return forms::get<frmPipette>(); }

  PictureBox* imgImage = nullptr;
  QLineEdit* txt_x = nullptr;
  QLineEdit* txt_y = nullptr;
  QLineEdit* txtRGB = nullptr;
  ColourSwatch* shpColor = nullptr;
  CommandButton* cmdOK = nullptr;
  CommandButton* cmdSortir = nullptr;

  // The colour picked last (red in the low byte).
  OleColor couleur() const { return couleur_; }

  void ChargerImagePipette();
  void imgImage_MouseMove(int button, int shift, int x, int y);
  void imgImage_Click();
  void cmdOK_Click();
  void cmdSortir_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  QImage image_;  // the reduced copy
  float x_ = 0;
  float y_ = 0;
  OleColor couleur_ = 0;
  escutelle::CouleurPrelevee preleve_;
};
