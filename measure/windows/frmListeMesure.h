#pragma once
// The measurement notebook: the rows measured on the final image (values written by the
// measuring window, texts typed here), series, free comments, and the observation sheet
// made of them, previewed, saved as text or rich text, copied or printed.
#include <QString>
#include <array>
#include <cstdint>

#include "measure/Notebook.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class PictureBox;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class RichTextBox;

class frmListeMesure : public forms::Form {
  Q_OBJECT
 public:
  frmListeMesure();
  static frmListeMesure* instance() { return forms::get<frmListeMesure>(); }

  QMenuBar* menuBar = nullptr;
  QMenu* mnuFichier = nullptr;
  QMenu* mnuImprimer = nullptr;
  QAction* mnuFilePageSetup = nullptr;
  QAction* mnuFilePrint = nullptr;

  // ---- entry panel ----
  QGroupBox* Frame1 = nullptr;
  std::array<QLabel*, 4> lblTitre{};
  std::array<QLineEdit*, 3> txtMesure{};
  std::array<QListWidget*, 3> lstMesure{};
  QPlainTextEdit* txtLst = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* txtAnnotations = nullptr;
  CommandButton* cmdAjouterLst = nullptr;
  CommandButton* cmdEffacerTxt = nullptr;
  CommandButton* cmdInputSerie = nullptr;
  // 0 "Supprimer liste", 1 "Copier carnet (txt)", 2 "Enregistrer" (save panel),
  // 3 "Aperçu (rtf)", 4 "Enregistrer" (preview panel), 5 "Quitter".
  std::array<CommandButton*, 6> cmdListe{};

  // ---- save panel ----
  QGroupBox* Frame2 = nullptr;
  std::array<OptionButton*, 2> optFormatTxt{};
  QComboBox* comboTailleVignette = nullptr;

  // ---- preview panel ----
  QGroupBox* Frame3 = nullptr;
  RichTextBox* RichtxtComplet = nullptr;
  CommandButton* cmdQuitterApercu = nullptr;
  QLabel* lblEditer = nullptr;

  // Where the thumbnail is drawn; not part of the layout.
  PictureBox* picVignette = nullptr;

  // The number of the last series started.
  int16_t NumeroSerie = 0;

  void cmdAjouterLst_Click();
  void cmdEffacerTxt_Click();
  void cmdInputSerie_Click();
  void cmdListe_Click(int index);
  void cmdQuitterApercu_Click();
  void mnuFilePageSetup_Click();
  void mnuFilePrint_Click();
  void lstMesure_Click(int index);

  void ReconstruireListeTexte();
  void AfficherSaisie();
  void AfficherApercu();
  void ComposerCarnet();
  void CreerVignette();
  void EnregistrerCarnet();
  void CopierCarnet();
  void OuvrirApercuRtf();
  bool ConfirmerImpression();

  // The rows behind the three lists.
  const carnet::ListeMesures& lignes() const { return lignes_; }

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void AjouterSerie(const QString& description);
  void EffacerListe();
  // After an add: the next number, or all three boxes emptied when the list is full.
  void apresAjout(bool ajoute);
  void viderSaisie();
  carnet::ListeMesures lignes_;
};

namespace carnetfichier {
// The warning every save of the sheet shows first.
void avertirAvantEnregistrement();
// Asks where to save the sheet of `box` (as plain text or RTF) and saves it there. A
// failure is reported with the path and the reason; false when nothing was saved.
bool enregistrer(RichTextBox* box, bool texteSeul, const QString& procedure, const QString& feuille);
}  // namespace carnetfichier
