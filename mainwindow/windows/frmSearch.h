#pragma once
// The search window: lists the image files of a folder (and its sub-folders) that match
// a filter, previews the selected one, opens it in the main window or deletes it.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <array>
#include <cstdint>
#include <functional>

#include "mainwindow/SearchEngine.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"

class frmSearch : public forms::Form {
  Q_OBJECT
 public:
  frmSearch();
  ~frmSearch() override;
  static frmSearch* instance() { return forms::get<frmSearch>(); }

  std::array<OptionButton*, 4> optDossier{};
  QLabel* Label3;
  QLineEdit* txtRepTravail;
  CommandButton* cmdRepTravail;
  CommandButton* cmdGererDossier;
  CheckBox* chkSousDir;
  QLineEdit* txtFiltre;
  QComboBox* combFileExt;
  QLabel* Label1;
  QLabel* Label2;
  CommandButton* cmdActualiserList;
  QLabel* lblInfos;
  QGroupBox* Frame1;
  QListWidget* List2;
  QListWidget* List1;  // full paths, never shown
  QPlainTextEdit* Text3;
  PictureBox* picVignette;
  QPlainTextEdit* Text4;
  QPlainTextEdit* txtExif;
  CommandButton* cmdOuvrir;
  CommandButton* cmdSupprimerImage;
  CommandButton* cmdQuitter;
  CheckBox* chkModeOuvrir;

  QString DossierRecherche;
  QString FichierSelectionne;
  bool ArretRecherche = false;
  bool RechercheEnCours = false;

  // Called on the search's own thread for each entry it finds (tests slow it down).
  std::function<void(const search::Entry&)> onSearchEntry;

  void EffacerApercu();
  void LancerRecherche();
  void ChercherFichiers(const QString& folder, const QString& pattern, int32_t& count);
  void AfficherApercu();

  void Form_KeyPress(int keyAscii);
  void optDossier_Click(int index);
  void combFileExt_Click();
  void cmdActualiserList_Click();
  void cmdRepTravail_Click();
  void cmdGererDossier_Click();
  void List2_Click();
  void List2_DblClick();
  void List1_Click();
  void picVignette_DblClick();
  void cmdOuvrir_Click();
  void cmdSupprimerImage_Click();
  void cmdQuitter_Click();
  void chkModeOuvrir_Click();

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setSearching(bool on);
  // The whole-tree warning and the sub-folder tip, for the folder shown.
  void showTreeWarning();
  void selectFirst();
  search::FolderSearch* running_ = nullptr;
  bool unloadAfterSearch_ = false;
  bool waitCursor_ = false;
  QList<QWidget*> lockedDuringSearch_;
};

// The main window's "Rechercher - Visionner": shows the search window.
void mnuSearch_Click();
