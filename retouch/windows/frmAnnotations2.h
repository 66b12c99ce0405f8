#pragma once
// The annotation editor: lines with pointers, texts, dimension lines, a grid and pasted
// pictures drawn on a private copy of the working image, with undo and quick styles;
// "Valider et sortir" hands the annotated image back to the main window.
#include <QFrame>
#include <QString>
#include <array>
#include <vector>

#include "core/JobState.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"
#include "retouch/AnnotationGeometry.h"
#include "retouch/AnnotationSettings.h"
#include "retouch/AnnotationTool.h"
#include "retouch/AnnotationUndo.h"
#include "retouch/windows/AnnotationUpDown.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

class frmAnnotations2 : public forms::Form {
  Q_OBJECT
 public:
  frmAnnotations2();
  ~frmAnnotations2() override;
  static frmAnnotations2* instance() { return forms::get<frmAnnotations2>(); }

  // ---- the drawing area ----
  QFrame* picCadre = nullptr;
  PictureBox* picImage = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QFrame* picEditeur = nullptr;
  QLineEdit* txtEdition = nullptr;
  QFrame* picValidation = nullptr;
  std::array<CommandButton*, 2> cmdDialogueTexte{};  LineItem* lngRepereH = nullptr;
  LineItem* lngRepereV = nullptr;
  LineItem* linCrossH = nullptr;
  LineItem* linCrossV = nullptr;
  PictureBox* picCollage = nullptr;
  ShapeItem* shpCollage = nullptr;
  QFrame* picValidationCollage = nullptr;
  std::array<CommandButton*, 2> cmdDialogueCollage{};
  // ---- mouse pointer (" Point.souris  ") ----
  std::array<PictureBox*, 5> picPointeur{};  std::array<PictureBox*, 6> picCouleur{};
  // ---- grid (" Afficher une grille ") ----
  QLineEdit* txtgrilleL = nullptr;
  QLineEdit* txtgrilleH = nullptr;
  annotationui::UpDown* UpDownL = nullptr;
  annotationui::UpDown* UpDownH = nullptr;
  std::array<CommandButton*, 2> cmdGrille{};  QLabel* lblInfoGrille = nullptr;
  QLabel* lblEquivMicrons = nullptr;
  std::array<PictureBox*, 8> picColorGrille{};  PictureBox* shpColorEnCours = nullptr;

  // ---- information, tip and commands ----
  QLabel* lblLongueurLigne = nullptr;
  QLabel* lblAngle = nullptr;
  QLabel* lblCompteur = nullptr;
  QLabel* lblX = nullptr;
  QLabel* lblY = nullptr;
  QLabel* lblGaucheDroite = nullptr;
  QLabel* lblInfosFenetre = nullptr;
  CommandButton* cmdValiderSortir = nullptr;
  CommandButton* cmdSortir = nullptr;
  CommandButton* cmdToutEffacer = nullptr;
  CommandButton* cmdUndo = nullptr;

  // ---- method ----
  std::array<OptionButton*, 4> optTexteEtLigne{};  CheckBox* chkBriderLigne = nullptr;
  CheckBox* chkNumAuto = nullptr;
  QLabel* lblStart = nullptr;
  QLineEdit* txtCptNumAuto = nullptr;
  SwitchButton* cmdNumAuto = nullptr;

  // ---- lines and pointers ----
  MaxBox* fraLigne = nullptr;
  std::array<OptionButton*, 4> optPointeur{};  QComboBox* combTaillePointeur = nullptr;
  QComboBox* combAngleFleche = nullptr;
  std::array<PictureBox*, 3> picColorNB3{};  CommandButton* cmdCouleurLigne = nullptr;
  QComboBox* combEpaisseurLigne = nullptr;
  PictureBox* picExempleLigne = nullptr;  // the frame " Exemple ligne "
  LineItem* lignExemple = nullptr;
  std::array<OptionButton*, 2> optUniteCote{};  std::array<OptionButton*, 3> optCouleurCotes{};  CommandButton* cmdRetablirDefaut = nullptr;
  CommandButton* cmdValiderMenuLigne = nullptr;

  // ---- texts ----
  MaxBox* fraTexte = nullptr;
  QLineEdit* txtExemple = nullptr;
  std::array<PictureBox*, 3> picColorNB1{};  CheckBox* chkCouleurTxtplusLigne = nullptr;
  CommandButton* cmdPolice = nullptr;
  CommandButton* cmdCouleurPolice = nullptr;
  std::array<PictureBox*, 3> picColorNB2{};  std::array<OptionButton*, 2> optFondTexte{};  CommandButton* cmdCouleurFond = nullptr;
  std::array<PictureBox*, 6> picStyle{};  CommandButton* cmdRetablirDefaut2 = nullptr;
  CommandButton* cmdValiderMenuTexte = nullptr;

  // ---- collage ----
  MaxBox* fraCollage = nullptr;
  std::array<CommandButton*, 2> cmdOuvrirImage{};  std::array<OptionButton*, 2> optBordVignette{};  QWidget* fraEpBord = nullptr;   // "Epaisseur bordure (pix):" and its options
  std::array<OptionButton*, 3> optEpBord{};  QWidget* fraCoulBord = nullptr;  // "Couleur bordure:" and its options
  std::array<OptionButton*, 3> optCoulBord{};  CommandButton* cmdValiderMenuCollage = nullptr;

  // ---- state ----
  ImageHandle ImageTravailAnnot = nullptr;
  int LargeurImageAnnot = 0;
  int HauteurImageAnnot = 0;
  annotation::PileUndo PileUndo;
  int16_t NbUndo = 0;
  int16_t CompteurNumAuto = 1;
  QString CheminIniAnnotation;
  QString FiltreImages;
  // The settings, named after their keys in UserAnnotation.ini.
  annotation::Reglages reglages;
  // The drawing tools: the trace being drawn and the collage being placed, in canvas
  // pixels; the trace's end and the collage's state are read here under their own names.
  annotation::AnnotationTool outil;
  const float& FinX = outil.etat().FinX;
  const float& FinY = outil.etat().FinY;
  // The mouse cross-hair.
  OleColor CouleurCroix = 255;
  int16_t EpaisseurCroix = 1;
  int16_t TailleCroix = 0;
  // The picture being pasted.
  ImageHandle ImageCollage = nullptr;
  int LargeurCollage = 0, HauteurCollage = 0;
  const bool& CollageEnCours = outil.etat().CollageEnCours;
  const bool& CollageFige = outil.etat().CollageFige;
  OleColor CouleurGrille = 0;

  // ---- routines other parts of the editor share ----
  void ChargerImageTravail();
  // Stores a snapshot of the working bitmap with the numbering counter as it stands.
  void EmpilerUndo();
  // After a commit: the snapshot, then the count shown.
  void EnregistrerCommit();
  void ViderUndo();
  void RazInfos();
  void AnnulerEdition();
  void AvertirCouleursJpeg();
  void Sauver();
  void AnnulerCollage();
  void CollerTexte();
  void ChargerImageCollage(bool pressePapier, const QString& fichier);
  void CollerPicCollage();

  // ---- settings ----
  void LectureIni();
  void EcritureIni();
  void ChargerValeurs();
  void RetablirDefaut();
  void StylePerso(const QString& fontName, int16_t size, annotation::Couleur texte, bool bold, bool italic,
                  bool underline, annotation::Couleur ligne, annotation::Couleur fond);

  // ---- handlers ----
  void cmdUndo_Click();
  void cmdToutEffacer_Click();
  void cmdValiderSortir_Click();
  void cmdSortir_Click();
  void HScroll1_Scroll();
  void VScroll1_Scroll();
  void optTexteEtLigne_Click();
  void ActiverNumAuto();
  void DesactiverNumAuto();
  void chkNumAuto_Click();
  void cmdNumAuto_Click();
  void txtCptNumAuto_Change();
  void optUniteCote_Click(int index);
  void cmdCouleurLigne_Click();
  void cmdCouleurPolice_Click();
  void cmdCouleurFond_Click();
  void cmdPolice_Click();
  void optFondTexte_Click(int index);
  void picColorNB1_Click(int index);
  void picColorNB2_Click(int index);
  void picColorNB3_Click(int index);
  void combEpaisseurLigne_Change();
  void chkBriderLigne_Click();
  void optPointeur_Click(int index);
  void combTaillePointeur_Change();
  void combAngleFleche_Change();
  void optCouleurCotes_Click(int index);
  void cmdValiderMenuLigne_Click();
  void cmdValiderMenuTexte_Click();
  void cmdValiderMenuCollage_Click();
  void cmdRetablirDefaut_Click();
  void optBordVignette_Click(int index);
  void picStyle_Click(int index);
  // The canvas's mouse, in canvas pixels; button 1 left, 2 right, 4 middle.
  void picImage_MouseDown(int button, int shift, float x, float y);
  void picImage_MouseMove(int button, int shift, float x, float y);
  void picImage_MouseUp(int button, int shift, float x, float y);
  void picCollage_Click();
  void picPointeur_Click(int index);
  void picCouleur_Click(int index);
  void AppliquerPointeur();
  void DeplacerPointeur(float x, float y);
  void cmdDialogueTexte_Click(int index);
  void cmdOuvrirImage_Click(int index);
  void cmdDialogueCollage_Click(int index);
  void cmdGrille_Click(int index);
  void txtgrilleL_Change();
  void txtgrilleH_Change();
  void UpDownL_Change();
  void UpDownH_Change();
  void picColorGrille_Click(int index);

  // The back colour of a box as the window set it.
  static OleColor BackColorOf(const QWidget* box);

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void construireZone();
  void construireCommandes();
  void construireLigne();
  void construireTexte();
  void construireCollage();
  void construirePointeur();
  void construireGrille();
  void saisieGrille(QLineEdit* box, annotationui::UpDown* upDown);
  void cacherCroix();
  void placerPanneaux();
  void placerColonne();
  void ouvrirPanneau(MaxBox* m, bool ouvert);
  void afficherExempleTexte();
  void appliquerCouleurLigne();
  void appliquerCouleurTexte(annotation::Couleur c);
  void appliquerCouleurFond(annotation::Couleur c);
  void dessinerStyles();
  void remettreImage(ImageHandle image);
  void replierPanneaux();
  // Where a colour picked from a swatch or from the colour dialog goes.
  enum class CibleCouleur { Ligne, Texte, Fond, Croix, Grille, Cotes };
  void couleurChoisie(CibleCouleur cible, annotation::Couleur c);
  // The colour dialog for the line, the text or its background, opened on its colour.
  void autreCouleur(CibleCouleur cible, const char* procedure);
  annotation::ChoixOutil choixOutil() const;
  void peindre(const std::vector<annotation::Trait>& traits);
  void placerCollage(const annotation::PlaceCollage& p);
  void styleAngle(annotation::StyleAngle style);

  std::vector<QWidget*> colonne_;  // the left column's frames, top down
  QWidget* astuceCadre_ = nullptr;
  QWidget* grilleCadre_ = nullptr;
  int silence_ = 0;  // the option and box handlers do nothing while the settings are shown
  bool ouvert_ = false;
  bool redimension_ = false;
};


// The step toolbar's "anotations": the composer goes, the metadata box shrinks and the
// editor shows.
void AfficherAnnotations();
