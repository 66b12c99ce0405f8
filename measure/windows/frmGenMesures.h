#pragma once
// The table creation window: the user types the values of one calibration table (or
// picks the texts already used in the file), the window checks them against their
// limits and appends the table to table_mesure.dat, then leads on to the manager.
// Opened by the measuring window with a calibration trace, it starts with the photo's
// width, the measured pixels, the camera model and the focal length filled and locked.
#include <array>

#include "measure/TableEntry.h"
#include "measure/TableMesureFile.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmGenMesures : public forms::Form {
  Q_OBJECT
 public:
  frmGenMesures();
  static frmGenMesures* instance() { return forms::get<frmGenMesures>(); }

  // The eight fields of the table, by field number; box 7 (focal length) shows only for
  // a zoom camera.
  std::array<QLineEdit*, tableentry::kNombreChamps> txtFields{};
  // Pick lists of the camera, microscope and connection texts already in the file,
  // shown by the "Liste" buttons over their boxes.
  QComboBox* comboModele = nullptr;
  QComboBox* comboMicro = nullptr;
  QComboBox* comboConfig = nullptr;
  std::array<CommandButton*, 3> cmdAfficherChoixLst{};
  QComboBox* comboListeObjectif = nullptr;
  CheckBox* chkZoomApn = nullptr;
  QLabel* lblNbConfig = nullptr;
  QFrame* picInfos = nullptr;  // colour legend of a table made from a measurement
  QGroupBox* fraSaisie = nullptr;
  CommandButton* cmdCreFichier = nullptr;
  CommandButton* cmdGestionTable = nullptr;
  CommandButton* cmdAfficherConfig = nullptr;
  CommandButton* cmdQuitter = nullptr;

  // The boxes as they are now.
  tableentry::Champs champs() const;
  // Opened by the measuring window's hand-off (decided at load).
  bool modeMesure() const { return modeMesure_; }

  // ---- handlers ----
  void cmdAfficherChoixLst_Click(int index);
  void comboChoix_Click(int index);  // comboModele (0), comboMicro (1), comboConfig (2)
  void comboListeObjectif_Click();
  void chkZoomApn_Click();
  void cmdCreFichier_Click();
  void cmdGestionTable_Click();
  void cmdAfficherConfig_Click();
  void cmdQuitter_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  QComboBox* choix(int index) const;
  void RemplirListesChoix();
  // The measurement half of the load: the boxes the measuring window fills, locked.
  void ChargerMesure();
  // Appends the table of the boxes; false, with nothing written, when it fails.
  bool AjouterTable();
  void EcrireTable();

  TableMesureFile fichier_;  // held from the load until the table is written
  bool modeMesure_ = false;
};
