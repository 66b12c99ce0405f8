#pragma once
// The crop window: a reduced view of the working image with a movable frame (and the
// escutelle band under its bottom edge), its size on a slider, its proportions from the
// output format, three fixed ratios, a typed ratio or a fixed size; OK crops the working
// image to the frame.
#include <QElapsedTimer>
#include <array>
#include <memory>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "retouch/CropFrame.h"

class PictureBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class ShapeItem;
class Slider;

class frmRecadrage : public forms::Form {
  Q_OBJECT
 public:
  frmRecadrage();
  ~frmRecadrage() override;
  static frmRecadrage* instance() { return forms::get<frmRecadrage>(); }

  QWidget* picConteneur = nullptr;
  PictureBox* Picture1 = nullptr;
  ShapeItem* shpCadreSelection = nullptr;
  ShapeItem* shpEscutelle = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QLabel* Label2 = nullptr;

  QGroupBox* fraSlider = nullptr;
  CheckBox* chkBloquerDeplacement = nullptr;
  Slider* Slider1 = nullptr;
  CheckBox* chkDebriderCadrage = nullptr;
  QGroupBox* fraTaille = nullptr;
  QLabel* lblRatio = nullptr;
  QLabel* lblLcadrage = nullptr;
  QLabel* lblHcadrage = nullptr;
  QGroupBox* fraPosition = nullptr;
  QLabel* lblPosX = nullptr;
  QLabel* lblPosY = nullptr;
  QGroupBox* fraRatioFixe = nullptr;
  QLabel* lblRatioFixe = nullptr;

  MaxBox* fraRatioRecadrage = nullptr;
  std::array<OptionButton*, 5> optRatioRecadrage{};
  QLineEdit* txtValRatio = nullptr;
  CheckBox* chkTaille = nullptr;
  QLineEdit* txtLargeurPix = nullptr;
  QLineEdit* txtHauteurPix = nullptr;
  QLabel* lblLargeur = nullptr;
  QLabel* lblHauteur = nullptr;
  QLabel* lblSeparateurX = nullptr;
  CommandButton* cmdValiderRatio = nullptr;
  CommandButton* cmdAnnulerRatio = nullptr;

  QGroupBox* fraBordure = nullptr;
  std::array<PictureBox*, 6> picCouleur{};
  CommandButton* cmdOK = nullptr;
  CommandButton* cmdAnnuler = nullptr;

  // The frame's values (display and working pixels).
  const retouch::CropFrame& cadre() const { return *cadre_; }

  void AfficherImageRecadrage();
  void InitialiserCadre();
  void AfficherTailleCadre();
  void AfficherPositionCadre();
  void DisposerCadresTailleFixe();
  void DisposerCadresRatio();

  void Slider1_Change();
  void Picture1_MouseDown(int button, int shift, int x, int y);
  void Picture1_MouseMove(int button, int shift, int x, int y);
  void Picture1_MouseUp(int button, int shift, int x, int y);
  void chkBloquerDeplacement_Click();
  void chkDebriderCadrage_Click();
  void chkTaille_Click();
  void optRatioRecadrage_Click(int index);
  void cmdValiderRatio_Click();
  void cmdAnnulerRatio_Click();
  void picCouleur_Click(int index);
  void VScroll1_Change();
  void cmdOK_Click();
  void cmdAnnuler_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redimensionner();
  void disposerPanneau(int largeur);
  void placerPanneauRatio();
  void montrerFormes();
  void epinglerEnPassant();
  void ratioPersonnaliseOuFixe();
  std::unique_ptr<retouch::CropFrame> cadre_;
  QWidget* panneau_ = nullptr;
};
