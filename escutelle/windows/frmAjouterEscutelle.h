#pragma once
// The escutelle composer: caption fields, scale, appearance and preview of the
// escutelle, and the build of the final image that it hands to the main window.
#include <QComboBox>
#include <QFrame>
#include <array>

#include "core/JobState.h"
#include "escutelle/Appearance.h"
#include "escutelle/ComposerState.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/PictureBox.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QScrollBar;

// A colour swatch: a rectangle filled with one colour.
class ColourSwatch : public QFrame {
  Q_OBJECT
 public:
  explicit ColourSwatch(QWidget* parent = nullptr);
  OleColor FillColor() const { return colour_; }
  void setFillColor(OleColor colour);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  OleColor colour_ = 0xFFFFFF;
};

class frmAjouterEscutelle : public forms::Form {
  Q_OBJECT
 public:
  frmAjouterEscutelle();
  static frmAjouterEscutelle* instance() { return forms::get<frmAjouterEscutelle>(); }

  // ---- caption fields (framTitre) ----
  QGroupBox* framTitre = nullptr;
  QLineEdit* txtCommentaire = nullptr;
  QLineEdit* txtNomAuteur = nullptr;
  LockableComboBox* ComboEclairage = nullptr;
  LockableComboBox* comboMontage = nullptr;
  LockableComboBox* comboColoration = nullptr;
  LockableComboBox* comboProvenance = nullptr;
  CheckBox* chkEclairage = nullptr;
  CheckBox* chkMontage = nullptr;
  CheckBox* chkColoration = nullptr;
  CheckBox* chkProvenance = nullptr;
  QComboBox* comboJour = nullptr;
  QComboBox* comboMois = nullptr;
  QComboBox* comboAnnee = nullptr;
  QLabel* lblDatePhoto = nullptr;
  std::array<CheckBox*, 4> chkTraitNum{};
  CommandButton* cmdMotClef = nullptr;
  QLabel* imgMotClef = nullptr;

  // ---- manual microscope and camera (fraMicroPhoto) ----
  QGroupBox* fraMicroPhoto = nullptr;
  QLineEdit* txtMicroMan = nullptr;
  QComboBox* comboMicro = nullptr;
  CommandButton* cmdListeMicro = nullptr;
  QLineEdit* txtApPhotoMan = nullptr;
  QComboBox* comboModele = nullptr;
  CommandButton* cmdListeApPhoto = nullptr;
  LockableComboBox* ComboObjectifMan = nullptr;
  std::array<OptionButton*, 2> OptUniteObj{};

  // ---- scale (fraEchelle) ----
  CommandButton* cmdEtalonner = nullptr;
  QGroupBox* fraEchelle = nullptr;
  QLineEdit* txtPix = nullptr;
  QLineEdit* txtMic = nullptr;
  LockableComboBox* ComboObjectif = nullptr;
  QLineEdit* txtLongueur = nullptr;
  std::array<OptionButton*, 2> optUnite{};
  CommandButton* cmdModifDefinition = nullptr;
  CommandButton* cmdDebloquer = nullptr;
  CommandButton* cmdSansEtalon = nullptr;
  CommandButton* cmdRecupMetaEchelle = nullptr;

  // ---- calibration tables (fraChoixTable) ----
  MaxBox* fraChoixTable = nullptr;
  QComboBox* comboTables = nullptr;
  QComboBox* comboIndexTable = nullptr;  // hidden, parallel to comboTables while filtered
  QComboBox* comboListeObjectif = nullptr;
  QLineEdit* txtObjRef = nullptr;
  QPlainTextEdit* txtChoixTableAuto = nullptr;
  CheckBox* chkAfficherTouteTable = nullptr;
  CommandButton* cmdAppliquerTable = nullptr;
  CommandButton* cmdAnnulerTable = nullptr;
  CommandButton* cmdExtrapolFoc = nullptr;  // shown for a photo with a camera model and a focal length

  // ---- source photo ----
  QLineEdit* txtModele = nullptr;
  QLineEdit* txtLargeur = nullptr;
  QLineEdit* txtFocale = nullptr;

  // ---- appearance ----
  MaxBox* fraPolices = nullptr;
  ColourSwatch* shpFond = nullptr;
  ColourSwatch* shpEscutelle = nullptr;
  ColourSwatch* shpTexte = nullptr;
  ColourSwatch* shpEchelle = nullptr;
  QLineEdit* txtPoliceTitre = nullptr;
  QLineEdit* txtPoliceSousTitre = nullptr;
  std::array<OptionButton*, 3> optTransparence{};
  std::array<OptionButton*, 3> optAlign{};
  CheckBox* chkOmbrage = nullptr;
  CommandButton* cmdCouleurFond = nullptr;
  CommandButton* cmdCouleurEscutelle = nullptr;
  CommandButton* cmdCouleurTexte = nullptr;
  CommandButton* cmdCouleurEchelle = nullptr;
  CommandButton* cmdPoliceTitre = nullptr;
  CommandButton* cmdPoliceSousTitre = nullptr;
  CommandButton* cmdPipette = nullptr;
  CommandButton* cmdEscutelleDefaut = nullptr;
  CommandButton* cmdReduireFraPolice = nullptr;
  MaxBox* fraChoixChamp = nullptr;
  std::array<CheckBox*, 9> chkChoixChamp{};
  CommandButton* cmdTousChamps = nullptr;
  CommandButton* cmdReduirefraChoixChamp = nullptr;
  MaxBox* fraListe = nullptr;
  std::array<CheckBox*, 3> chkLstDefaut{};
  CommandButton* cmdListeDefaut = nullptr;

  // ---- preview ----
  QWidget* picConteneur = nullptr;
  PictureBox* picFond = nullptr;
  PictureBox* picEscutelle = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QLabel* lblInfosEscutelle = nullptr;

  // ---- commands ----
  CommandButton* cmdDessiner = nullptr;
  CommandButton* cmdSuite = nullptr;
  CommandButton* cmdQuitter = nullptr;
  CommandButton* cmdViderChamps = nullptr;

  // The composer's own state (background size, variant, scale flags).
  escutelle::ComposerState st;

  // The controls as plain values, and back.
  escutelle::ComposerFields lireChamps() const;
  // Writes the values into the controls; with `evenements` the check boxes and option
  // buttons run their handlers as a click would.
  void ecrireChamps(const escutelle::ComposerFields& f, bool evenements = false);

  // The back colour of an input box, and whether it is locked against typing.
  static OleColor BackColorOf(const QWidget* box);
  static bool isLocked(const QWidget* box);

  // ---- handlers ----
  void cmdDessiner_Click();
  void cmdSuite_Click();
  void cmdQuitter_Click();
  void cmdMotClef_Click();
  void cmdEtalonner_Click();
  void cmdSansEtalon_Click();
  void cmdRecupMetaEchelle_Click();
  void cmdModifDefinition_Click();
  void OptUniteObj_Click(int index);
  void cmdListeApPhoto_Click();
  void cmdListeMicro_Click();
  void comboModele_Click();
  void comboMicro_Click();
  void fraChoixTable_Expand();
  void chkAfficherTouteTable_Click();
  void comboTables_Click();
  void cmdAppliquerTable_Click();
  void cmdAnnulerTable_Click();
  void cmdDebloquer_Click();
  void cmdExtrapolFoc_Click();
  void chkChoixChamp_Click(int index);
  void cmdTousChamps_Click();
  void cmdReduirefraChoixChamp_Click();
  void cmdCouleurFond_Click();
  void cmdCouleurEscutelle_Click();
  void cmdCouleurTexte_Click();
  void cmdCouleurEchelle_Click();
  void cmdPoliceTitre_Click();
  void cmdPoliceSousTitre_Click();
  void cmdPipette_Click();
  void cmdEscutelleDefaut_Click();
  void chkOmbrage_Click();
  void cmdReduireFraPolice_Click();
  void cmdViderChamps_Click();
  void cmdListeDefaut_Click();
  void VScroll1_Change();

  // The colour picker's "OK": the picked colour becomes the escutelle's colour.
  void AppliquerCouleurPipette(OleColor colour);

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;

 private:
  void construireTitre(QWidget* parent);
  void construireEchelle(QWidget* parent);
  void construireApparence(QWidget* parent);
  void remplirListes();
  void couleur(escutelle::CibleCouleur cible, const char* procedure);
  void police(bool titre, const char* procedure);
  // Border of the escutelle preview: 0 while drawing (the picture is then exactly the
  // escutelle), 1 otherwise; the inside keeps the escutelle's size either way.
  void bordureEscutelle(int style);
  void replierCadres();
  void verrouillerChamps();
  void apparenceEchelle(OleColor colour, bool locked);
  void passerAuPrincipal();
  // The container follows its content, and a fixed window follows the container.
  void ajusterConteneur();
  // The preview shows the whole escutelle when the screen has room for it, else as much
  // as the screen allows with a scroll bar under it.
  void ajusterVueEscutelle();
  // The height the screen's free area leaves inside the window's frame; 0 when unknown.
  int hauteurLibre();
  template <class F>
  void proteger(const char* procedure, F&& f);

  QGroupBox* source_ = nullptr;  // the source-photo boxes' frame
  QScrollArea* vueEscutelle_ = nullptr;  // holds picEscutelle
  escutelle::ChampsReserves reserve_;
  int silence_ = 0;       // handlers do nothing while the window writes its controls
  bool ouvert_ = false;   // the opening took the owner and the menus
  bool redimension_ = false;
  bool defilementPret_ = false;  // the scrolling window has had its first size
};

// The step toolbar's "Escutelle": the windows of the other steps go, then the composer
// shows.
void AfficherComposeur();
