#pragma once
// The measuring window: shows a reduced copy of the working image and measures what the
// user traces on it, in one of three modes set by the main window in job.ModeMesure:
// 0 calibrate (working pixels of a stage micrometer), 1 recover a scale from a known
// distance, 2 measure in micrometres. Also the magnifier of mode 0 and the point counter
// of mode 2. While it is open the main window is hidden.
#include <QString>
#include <array>
#include <cstdint>

#include "core/JobState.h"
#include "measure/MeasureTrace.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class AppError;
class LineItem;
class PictureBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

class frmMesure : public forms::Form {
  Q_OBJECT
 public:
  frmMesure();
  ~frmMesure() override;
  static frmMesure* instance() { return forms::get<frmMesure>(); }

  // ---- the picture ----
  PictureBox* picCadre = nullptr;
  PictureBox* picImage = nullptr;
  LineItem* linCrossV = nullptr;
  LineItem* linCrossH = nullptr;
  PictureBox* picAstuce = nullptr;
  QLabel* lblInfosMesure = nullptr;
  QTimer* TimerAstuce = nullptr;

  // ---- left menu ----
  PictureBox* picMenuGauche = nullptr;
  PictureBox* picCompteur = nullptr;
  QGroupBox* fraTrace = nullptr;
  std::array<OptionButton*, 3> optLigne{};
  QGroupBox* fraEpaisseur = nullptr;
  QComboBox* combEpaisseurLigne = nullptr;
  QGroupBox* fraCouleurs = nullptr;
  std::array<PictureBox*, 6> picCouleur{};
  QGroupBox* fraPointeurs = nullptr;
  std::array<PictureBox*, 5> picPointeur{};
  QGroupBox* fraPosition = nullptr;
  QLabel* lblAngle = nullptr;
  QLabel* lblPosX = nullptr;
  QLabel* lblPosY = nullptr;
  QGroupBox* fraInfosPhoto = nullptr;
  QLineEdit* txtLargeurImgOrigine = nullptr;
  QLineEdit* txtFocaleImgOrigine = nullptr;
  QLineEdit* txtMesurePixel = nullptr;
  QLabel* lblUniteMesure = nullptr;
  PictureBox* picChkModeLoupe = nullptr;
  CheckBox* chkModeLoupe = nullptr;
  MaxBox* fraMenuCompteur = nullptr;
  QComboBox* combTaillePoints = nullptr;
  std::array<QLineEdit*, 2> txtCompteurPoints{};
  std::array<CommandButton*, 3> cmdMnuCompteur{};
  CommandButton* cmdListeMesure = nullptr;
  CommandButton* cmdEffacerMesurerEtalon = nullptr;
  CommandButton* cmdSortirMesurerEtalon = nullptr;
  CommandButton* cmdRestartRecupEchelle = nullptr;

  // ---- magnifier ----
  PictureBox* picLoupe = nullptr;
  QLabel* lblLoupe = nullptr;
  std::array<CommandButton*, 2> cmdLoupe{};

  // ---- new-table panel (mode 0) ----
  PictureBox* picCreerTable = nullptr;
  CommandButton* cmdCopierInfos = nullptr;
  CommandButton* cmdAnnulerDialogue = nullptr;
  QTimer* TimerAjouterTable = nullptr;

  // ---- scale-recovery panel (mode 1) ----
  PictureBox* picRecupEchelle = nullptr;
  QLineEdit* txtPixTemp = nullptr;
  QLineEdit* txtMicTemp = nullptr;
  CommandButton* cmdValiderMesureTemp = nullptr;
  CommandButton* cmdAnnulerMesureTemp = nullptr;

  // ---- the trace, its hand-over, the counter, the magnifier and the recovered scale ----
  MeasureTrace trace;
  // The trace's fields, under the names the window has always shown them by.
  const float& XDepart = trace.XDepart;
  const float& YDepart = trace.YDepart;
  const float& LongueurTrace = trace.LongueurTrace;
  const double& AngleTrace = trace.AngleTrace;
  const float& EchelleTemporaire = trace.EchelleTemporaire;
  const bool& bEchelleTemporaire = trace.bEchelleTemporaire;
  const bool& bModeCompteur = trace.bModeCompteur;
  const int16_t& NbPoints = trace.NbPoints;
  const int16_t& EtapeLoupe = trace.EtapeLoupe;
  const float& XCadre1 = trace.XCadre1;
  const float& YCadre1 = trace.YCadre1;
  const float& XCadre2 = trace.XCadre2;
  const float& YCadre2 = trace.YCadre2;
  const float& XPoint1 = trace.XPoint1;
  const float& YPoint1 = trace.YPoint1;
  const float& XPoint2 = trace.XPoint2;
  const float& YPoint2 = trace.YPoint2;
  const bool& bErreurLoupe = trace.bErreurLoupe;

  // ---- drawing state, set by the left menu ----
  OleColor CouleurTrace = 0;
  int16_t EpaisseurTrace = 0;
  OleColor CouleurPointeur = 0;
  int16_t EpaisseurPointeur = 0;
  int16_t TaillePointeur = 0;
  ImageHandle ImageLoupe = nullptr;

  // ---- handlers (positions in pixels of the box they come from) ----
  void picImage_MouseDown(int button, int shift, float x, float y);
  void picImage_MouseMove(int button, int shift, float x, float y);
  void picImage_MouseUp(int button, int shift, float x, float y);
  void picImage_Click();
  void optLigne_Click(int index);
  void picCouleur_Click(int index);
  void combEpaisseurLigne_Click();
  void picPointeur_Click(int index);
  void cmdEffacerMesurerEtalon_Click();
  void cmdSortirMesurerEtalon_Click();
  void cmdListeMesure_Click();
  void cmdCopierInfos_Click();
  void cmdAnnulerDialogue_Click();
  void TimerAstuce_Timer();
  void TimerAjouterTable_Timer();
  void cmdMnuCompteur_Click(int index);
  void chkModeLoupe_Click();
  void picLoupe_MouseDown(int button, int shift, float x, float y);
  void picLoupe_MouseMove(int button, int shift, float x, float y);
  void picLoupe_MouseUp(int button, int shift, float x, float y);
  void cmdLoupe_Click(int index);
  void cmdValiderMesureTemp_Click();
  void cmdAnnulerMesureTemp_Click();
  void cmdRestartRecupEchelle_Click();
  void txtMicTemp_KeyPress(int16_t& keyAscii);
  // Moves a movable panel by the pointer's offset inside it.
  void DeplacerPanneau(QWidget* panel, float x, float y);

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void construireMenuGauche();
  void construireLoupe();
  void construirePanneaux();
  void InitMenu();
  void ReinitialiserMesure();
  void AfficherImageMesure();
  void AppliquerStyleTrace();
  void AppliquerStylePointeur();
  void DessinerPointeur(float x, float y);
  void ModeRecup();
  void DessinerCadre();
  void DessinerCroixLoupe(float x, float y);
  void DessinerPointsLoupe();
  void ReinitialiserLoupe();
  void masquerCroix();
  // Back to the drawing state traces use: solid lines and fill, trace width and colour.
  void retablirStyleDessin();
  int traceChoisie() const;
  // What the trace reads of the job and of the menu at this moment.
  MeasureTrace::Context contexte() const;
  void signalerErreur(const AppError& e, const char* procedure) const;
  // The table creation window takes the calibration over, from this window's boxes.
  void ouvrirCreationTable();
};
