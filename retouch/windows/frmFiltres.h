#pragma once
// The filters window: tone, effect and colour filters on a work copy of the formatted
// photo, shown in the main window as they are applied; "Appliquer" makes the copy the
// job's image (with an undo copy), "Annuler" drops it.
#include <array>
#include <cstdint>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "retouch/MemorisedPairs.h"

class ColourSwatch;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class Slider;

class frmFiltres : public forms::Form {
  Q_OBJECT
 public:
  frmFiltres();
  static frmFiltres* instance() { return forms::get<frmFiltres>(); }

  // What the window keeps from one opening to the next during a run: the running totals
  // (set again by each load) and the memorised pairs (kept until "x" or the end).
  struct Memoire {
    int32_t TotalLuminosite = 0;
    int32_t TotalContraste = 0;
    int16_t TotalGamma = 0;
    retouch::MemorisedPairs MemoLumCont;
  };
  static Memoire& memoire();

  QTabWidget* SSTab1 = nullptr;
  CommandButton* cmdMemoriserResult = nullptr;
  CommandButton* cmdReinit = nullptr;
  CommandButton* cmdSortir = nullptr;
  CommandButton* cmdAppliquer = nullptr;

  // ---- tab "Couleurs" ----
  std::array<QLineEdit*, 3> txtRGB{};
  CommandButton* cmdInitRGB = nullptr;
  CommandButton* cmdAjusterRGB = nullptr;
  CommandButton* cmdPipette = nullptr;
  QComboBox* comboRefGris = nullptr;
  ColourSwatch* shpRefGris = nullptr;
  CommandButton* cmdCalculerNivGris = nullptr;
  QFrame* picPipette = nullptr;
  std::array<QLabel*, 3> lblRGB{};
  ColourSwatch* shpPipette = nullptr;
  QLabel* lblInfoPipette = nullptr;
  std::array<CommandButton*, 3> cmdCorrCouleur{};
  CheckBox* chkCorCouleurFort = nullptr;

  // ---- tab "Lumières" ----
  Slider* sldLuminosite = nullptr;
  Slider* sldContrast = nullptr;
  Slider* sldGama = nullptr;
  QLineEdit* txtValLum = nullptr;
  QLineEdit* txtValCont = nullptr;
  QLineEdit* txtGama = nullptr;
  QComboBox* comboLumCont = nullptr;
  CommandButton* cmdAjouterListe = nullptr;
  CommandButton* cmdAppliquerListe = nullptr;
  CommandButton* cmdEffacerListe = nullptr;

  // ---- tab "Effets" ----
  CommandButton* cmdNivGris = nullptr;
  CommandButton* cmdInversion = nullptr;
  std::array<OptionButton*, 2> optSharpen{};
  CommandButton* cmdSharpen = nullptr;
  std::array<OptionButton*, 2> optBlur{};
  CommandButton* cmdBlur = nullptr;
  std::array<OptionButton*, 2> optBasRelief{};
  CheckBox* chkNivBasRelief = nullptr;
  CheckBox* chkGrisBasRelief = nullptr;
  CommandButton* cmdEmbos = nullptr;

  // Handlers (the kept-results strip and the colour picker reach some of them).
  void InitialiserReglagesFiltres();
  void RemettreCompteursFiltres();
  // Shows the work image in the main window; false (reported) when it cannot be shown.
  bool AfficherImageFiltre();
  void cmdAppliquer_Click();
  void cmdReinit_Click();
  void cmdSortir_Click();
  void cmdMemoriserResult_Click();
  void sldLuminosite_MouseUp();
  void sldContrast_MouseUp();
  void sldGama_MouseUp();
  void cmdNivGris_Click();
  void cmdInversion_Click();
  void cmdSharpen_Click();
  void cmdBlur_Click();
  void cmdEmbos_Click();
  void cmdAjusterRGB_Click();
  void cmdCorrCouleur_Click(int index);
  void cmdPipette_Click();
  void cmdCalculerNivGris_Click();
  void comboRefGris_Click();
  void cmdInitRGB_Click();
  void cmdAjouterListe_Click();
  void cmdAppliquerListe_Click();
  void cmdEffacerListe_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  QWidget* buildCouleurs();
  QWidget* buildLumieres();
  QWidget* buildEffets();
  void reinitialiser();
  void rebuildPairList();
  void setAjusterBold(bool bold);
  // Runs a one-shot effect on the work image under the hourglass and shows the result.
  template <class Effect>
  void effetPonctuel(Effect effect);
};
