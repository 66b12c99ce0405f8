#pragma once
// The table manager: shows the calibration tables one at a time, finds them through a
// filtered list or by browsing, rewrites or deletes the one shown, and in its collapsible
// panel exports, backs up, restores or erases the whole file.
#include <array>

#include "measure/TableEntry.h"
#include "measure/TableMesureFile.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmGestionTables : public forms::Form {
  Q_OBJECT
 public:
  frmGestionTables();
  static frmGestionTables* instance() { return forms::get<frmGestionTables>(); }

  // "Toutes", "Appareil", "Micro", "Config", "Largeur".
  std::array<OptionButton*, 5> optFiltre{};
  QGroupBox* fraFiltre = nullptr;
  QComboBox* comboChoixExtract = nullptr;  // the distinct values of the filter's field
  QComboBox* comboTable = nullptr;         // table lines
  QComboBox* comboIndex1 = nullptr;        // hidden: table numbers while filtered
  QGroupBox* fraValeurs = nullptr;
  std::array<QLineEdit*, tableentry::kNombreChamps> txtFields{};
  CommandButton* cmdPrevious = nullptr;
  CommandButton* cmdNext = nullptr;
  QLabel* lblNum = nullptr;
  CommandButton* cmdModif = nullptr;
  CommandButton* cmdSuppr = nullptr;
  CommandButton* cmdQuitter = nullptr;
  MaxBox* MaxBox1 = nullptr;
  SwitchButton* cmdExporterTables = nullptr;
  SwitchButton* cmdBackupMesure = nullptr;
  SwitchButton* cmdRecupTables = nullptr;
  SwitchButton* cmdEffacerTables = nullptr;
  QLabel* lblDateCopieSecours = nullptr;

  // The slot of the table shown (table number + 1), and the last slot in use.
  int slotAffiche() const { return c_; }
  int dernierSlot() const { return fichier_.lastSlot(); }

  // Shows or hides the file buttons, and enables the main window's entry, for the files
  // present.
  void ActiverBoutonsTables();
  void AfficherDateCopieSecours();

  // ---- handlers ----
  void optFiltre_Click(int index);
  void comboChoixExtract_Click();
  void comboTable_Click();
  void cmdNext_Click();
  void cmdPrevious_Click();
  void cmdModif_Click();
  void cmdSuppr_Click();
  void cmdQuitter_Click();
  void MaxBox1_Expand();
  void MaxBox1_Collapse();
  void cmdExporterTables_Click();
  void cmdBackupMesure_Click();
  void cmdRecupTables_Click();
  void cmdEffacerTables_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  // What the load does after the owner: layout, panel, file and first table. Restoring
  // the backup runs it again.
  void ChargerTables();
  void AfficherEnregistrement(int slot);
  void EcrireEnregistrement(int slot);
  void RemplirToutes();
  // "Toutes" selected, which lists every table (also when it already was).
  void SelectionnerToutes();
  void activerTables(bool actif);
  void ajusterHauteur();
  void signaler(const AppError& e, const char* procedure);
  void signalerCopie(const QString& texte, const ErrorValue& e, const char* procedure);

  TableMesureFile fichier_;  // held from the load to the unload
  int c_ = 0;                // slot shown; 0 for none
};
