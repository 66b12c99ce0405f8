#pragma once
// The focal extrapolation: for a photo taken with a zoom at a focal length no table was
// made at, the user picks one table of the photo's camera and width; the window lists the
// tables of the same configuration at every focal length, computes the mean coefficient
// and the pixels of 100 µm at the photo's focal length, plots each table's deviation, and
// sends the result to the composer's scale.
#include <QPointer>
#include <array>
#include <vector>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class Graph;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class frmExtrapolFocale : public forms::Form {
  Q_OBJECT
 public:
  frmExtrapolFocale();
  static frmExtrapolFocale* instance() { return forms::get<frmExtrapolFocale>(); }

  // 1: the photo.
  QLineEdit* txtModele = nullptr;
  QLineEdit* txtLargeur = nullptr;
  QLineEdit* txtFocale = nullptr;
  // 2: the configuration.
  QComboBox* comboTable = nullptr;
  QComboBox* comboIndexTable = nullptr;  // hidden: the table number of each entry
  // Table numbers, focal lengths, deviations in percent: one row per table.
  std::array<QListWidget*, 3> lstSelTable{};
  // "Effacer élément", "Effacer toute la liste", "(Re) Calculer".
  std::array<CommandButton*, 3> cmdCommand{};
  CommandButton* cmdAplatir = nullptr;
  Graph* Graph1 = nullptr;
  QFrame* picLine = nullptr;  // the zero line across the plot
  QLabel* lblRefFoc = nullptr;
  // 3: the result; then the test calculator (focal length, 1000 pixels, 100 microns).
  QLabel* lblValeur = nullptr;
  std::array<QLineEdit*, 4> txtValeur{};
  QLabel* lblxPixMic = nullptr;
  CommandButton* cmdCalculerUmPourMillePix = nullptr;
  CommandButton* cmdAide = nullptr;
  QFrame* picAide = nullptr;
  QPlainTextEdit* txtAide = nullptr;
  CommandButton* cmdFermerAide = nullptr;
  CommandButton* cmdAnnuler = nullptr;
  CommandButton* cmdEnvoyerAuEscutelle = nullptr;

  // Results of the last computation.
  float CoefficientMoyen = 0;
  int16_t MicronsPourMillePix = 0;
  int16_t PixelsPour100Microns = 0;
  float BorneDeviation = 0;  // half-range of the plot; 0 = computed at the next plot

  // ---- handlers ----
  void comboTable_Click();
  void lstSelTable_Click(int index);
  void cmdCommand_Click(int index);
  void cmdAplatir_Click();
  void cmdCalculerUmPourMillePix_Click();
  void cmdEnvoyerAuEscutelle_Click();
  void cmdAnnuler_Click();
  void cmdAide_Click();
  void cmdFermerAide_Click();

  // The help text, lines ended by CR LF.
  static QString TexteAide();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void CalculerCoefficient();
  void TracerDeviation();
  void AplatirCourbe();
  void SupprimerDoublons();
  void viderResultat();
  void effacerTrace();
  void placerLigneZero();
  QStringList lignes(int liste) const;
  void lignesVides();

  int synchro_ = 0;  // the lists are following each other's selection
};
