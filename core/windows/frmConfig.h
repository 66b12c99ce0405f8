/*
 * Declares the options window as a forms::Form that other windows reach through instance(), which
 * goes through forms::get. frmMain uses it to press cmdOK in code, and can show it later. Its
 * controls are public pointers, grouped by tab. Each group is filled by one private build method
 * per tab page. The handlers follow the Control_Event naming. Handlers for a control array take
 * the array index to say which element was used. writeSettings returns whether the settings could
 * be written.
 */
#pragma once
// The options window: the settings of UserConfig.ini, the objective list and the output
// format. Its OK button writes every setting back and reloads them; the start-up presses
// it in code before the window has ever been shown.
#include <array>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

class frmConfig : public forms::Form {
  Q_OBJECT
 public:
  frmConfig();
  static frmConfig* instance() { return forms::get<frmConfig>(); }

  QTabWidget* SSTab1 = nullptr;
  CommandButton* cmdOK = nullptr;
  CommandButton* cmdAnnuler = nullptr;

  // Genérales
  QLineEdit* txtNomAuteur = nullptr;
  CheckBox* chkTitreImage = nullptr;
  QLabel* lblTitre = nullptr;
  QLineEdit* txtNomFichImage = nullptr;
  QLabel* lblCommencer = nullptr;
  QLineEdit* txtNextNumberImage = nullptr;
  CheckBox* chkImageAccueil = nullptr;
  CheckBox* chkMessageBox = nullptr;
  CheckBox* chkMajAuto = nullptr;

  // Dossiers
  CheckBox* chkModeOuvrir = nullptr;
  QLineEdit* txtRepTravail = nullptr;
  QLineEdit* txtRepEtalon = nullptr;
  QLineEdit* txtRepApPhoto = nullptr;
  CommandButton* cmdRepTravail = nullptr;
  CommandButton* cmdRepEtalon = nullptr;
  CommandButton* cmdRepApPhoto = nullptr;
  // Three clear buttons, one for each folder box above; cmdEffacerDirTxt_Click receives the index
  // of the button that was pressed.
  std::array<CommandButton*, 3> cmdEffacerDirTxt{};

  // Objectifs
  QListWidget* lstSaisieObjectif = nullptr;
  QLineEdit* txtTotObjectif = nullptr;
  QLineEdit* txtNewObjectif = nullptr;
  CommandButton* cmdAjouterObjectif = nullptr;
  CommandButton* cmdEffacerElement = nullptr;
  CommandButton* cmdEffacerListe = nullptr;
  QLabel* Label4 = nullptr;
  // Count of objectives, kept next to lstSaisieObjectif; AfficherTotalObjectifs shows the total in
  // txtTotObjectif.
  int16_t NombreObjectifs = 0;

  // Formats
  QLineEdit* txtFormatEnCours = nullptr;
  QComboBox* comboFormatSortie = nullptr;
  CommandButton* cmdAppliquerFormatSortie = nullptr;
  SwitchButton* cmdFormatSortieDefaut = nullptr;
  SwitchButton* cmdFormatSortieDefaut2 = nullptr;
  QLineEdit* txtPoidsMax = nullptr;
  QLabel* lblDefautPoids = nullptr;
  CommandButton* cmdValParDefautPoidsImage = nullptr;
  // Each of these two-element arrays holds one pair of option buttons, and the handlers use the
  // index to tell the two apart.
  std::array<OptionButton*, 2> optTailleMesure{};
  std::array<OptionButton*, 2> optEscutelleHB{};
  CheckBox* chkMethodeRedim = nullptr;

  // Ap. externes
  std::array<OptionButton*, 2> optNav{};
  QLineEdit* txtNavFull = nullptr;
  QLineEdit* txtNavName = nullptr;
  CommandButton* cmdChoisirNav = nullptr;
  // Four external-program slots held in parallel arrays, so one index from 0 to 3 picks the same
  // slot in each array. ChoisirApplicationExterne and cmdEffacerApExt_Click take that index.
  std::array<QLineEdit*, 4> txtNumAp{};
  std::array<QLineEdit*, 4> txtApExtName{};
  std::array<QLineEdit*, 4> txtApExtFull{};
  std::array<CommandButton*, 4> cmdChoisirApExt{};
  std::array<CommandButton*, 4> cmdEffacerApExt{};
  QListWidget* lstApExt = nullptr;

  void cmdOK_Click();
  void cmdAnnuler_Click();
  void AfficherOptions();
  void AfficherTotalObjectifs();
  void cmdAjouterObjectif_Click();
  void cmdEffacerElement_Click();
  void cmdEffacerListe_Click();
  void cmdAppliquerFormatSortie_click();
  void cmdFormatSortieDefaut_MouseDown();
  void cmdFormatSortieDefaut2_MouseDown();
  void cmdValParDefautPoidsImage_Click();
  void cmdRepTravail_Click();
  void cmdRepEtalon_Click();
  void cmdRepApPhoto_Click();
  void cmdEffacerDirTxt_Click(int index);
  void optNav_Click(int index);
  void cmdChoisirNav_Click();
  void ChoisirApplicationExterne(int index);
  void cmdEffacerApExt_Click(int index);
  void chkTitreImage_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildGeneral();
  QWidget* buildFolders();
  QWidget* buildObjectives();
  QWidget* buildFormats();
  QWidget* buildPrograms();
  // Lets the user pick a folder and puts the result into the given text box; title is the dialog
  // caption.
  void chooseFolder(QLineEdit* box, const QString& title);
  // Shared by both format-shortcut switch buttons; other is the opposite switch.
  void applyFormatShortcut(int index, SwitchButton* other);
  bool writeSettings();
};
