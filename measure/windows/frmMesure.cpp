#include "measure/windows/frmMesure.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "core/ImageState.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/MeasureArithmetic.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmListeMesure.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"

namespace {

constexpr OleColor kVertClair = 0x80FF80;
constexpr OleColor kFaceBouton = static_cast<OleColor>(0x8000000F);
constexpr OleColor kJauneAstuce = 0x00C0FFFF;
constexpr OleColor kVert = 0x0000FF00;
constexpr OleColor kRouge = 0x000000FF;
constexpr OleColor kCouleurs[6] = {0x000000FF, 0x00000000, 0x00FF0000, 0x0000FF00, 0x00FFFFFF, 0x00C0C0C0};

// The windows this one closes when it goes, in that order.
const QStringList& fenetresFermees() {
  static const QStringList s{"frmGenMesures", "frmConfig", "frmListeMesure", "frmAppercuRtf"};
  return s;
}

template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// The back colour of a text box or button, kept where tests and the blink read it.
void setBackColor(QWidget* w, OleColor colour) {
  w->setProperty("BackColor", colour);
  const QString c = ole::toColor(colour).name();
  if (qobject_cast<QLineEdit*>(w))
    w->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(c));
  else
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(c));
}

OleColor backColor(const QWidget* w) { return w->property("BackColor").toInt(); }

QLineEdit* boiteLecture(QWidget* parent, const QString& name, const QString& tip) {
  auto* e = named(new QLineEdit(parent), name);
  e->setReadOnly(true);
  e->setToolTip(tip);
  return e;
}

QLabel* etiquette(QWidget* parent, const QString& text, int x, int y, int w, int h = 18) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

}  // namespace

// ---------------------------------------------------------------- construction

frmMesure::frmMesure() {
  setObjectName(QStringLiteral("frmMesure"));
  setWindowTitle(QStringLiteral(" Mesures sur image"));
  resize(1000, 740);

  construireMenuGauche();

  picCadre = named(new PictureBox(this), QStringLiteral("picCadre"));
  picCadre->setBorderStyle(0);
  picCadre->move(picMenuGauche->geometry().right() + 7, 6);
  picCadre->resize(640, 480);
  picImage = named(new PictureBox(picCadre), QStringLiteral("picImage"));
  picImage->setBorderStyle(0);
  picImage->setGeometry(0, 0, 640, 480);
  picImage->setCursor(Qt::CrossCursor);
  linCrossH = named(new LineItem(picImage), QStringLiteral("linCrossH"));
  linCrossV = named(new LineItem(picImage), QStringLiteral("linCrossV"));
  linCrossH->hide();
  linCrossV->hide();
  connect(picImage, &PictureBox::MouseDown, this,
          [this](int b, int s, int x, int y) { picImage_MouseDown(b, s, x, y); });
  connect(picImage, &PictureBox::MouseMove, this,
          [this](int b, int s, int x, int y) { picImage_MouseMove(b, s, x, y); });
  connect(picImage, &PictureBox::MouseUp, this, [this](int b, int s, int x, int y) { picImage_MouseUp(b, s, x, y); });
  connect(picImage, &PictureBox::Click, this, &frmMesure::picImage_Click);

  // The tip lies on the picture.
  picAstuce = named(new PictureBox(picCadre), QStringLiteral("picAstuce"));
  picAstuce->setBackColor(kJauneAstuce);
  picAstuce->resize(260, 78);
  lblInfosMesure = named(new QLabel(QStringLiteral("Infos : Mesurez votre micromètre (ou étalon) sur la plus grande "
                                                   "longueur possible et relevez le rapport x pixel = x microns."),
                                    picAstuce),
                         QStringLiteral("lblInfosMesure"));
  lblInfosMesure->setWordWrap(true);
  lblInfosMesure->setGeometry(8, 6, 244, 66);
  lblInfosMesure->installEventFilter(this);
  connect(picAstuce, &PictureBox::Click, this, [this] { picAstuce->hide(); });
  picAstuce->hide();
  TimerAstuce = named(new QTimer(this), QStringLiteral("TimerAstuce"));
  TimerAstuce->setInterval(500);
  connect(TimerAstuce, &QTimer::timeout, this, &frmMesure::TimerAstuce_Timer);

  construireLoupe();
  construirePanneaux();
}

frmMesure::~frmMesure() { IO_DestroyImage(ImageLoupe); }

void frmMesure::construireMenuGauche() {
  picMenuGauche = named(new PictureBox(this), QStringLiteral("picMenuGauche"));
  picMenuGauche->setGeometry(2, 2, 204, 732);
  connect(picMenuGauche, &PictureBox::MouseMove, this, [this] { masquerCroix(); });
  QWidget* m = picMenuGauche;
  const int w = 192;
  int y = 4;

  picCompteur = named(new PictureBox(m), QStringLiteral("picCompteur"));
  picCompteur->setGeometry(6, y, w, 30);
  etiquette(picCompteur, QStringLiteral("Points:"), 8, 6, 60);
  txtCompteurPoints[1] = boiteLecture(picCompteur, QStringLiteral("txtCompteurPoints_1"),
                                      QStringLiteral("Compteur de points"));
  txtCompteurPoints[1]->setGeometry(70, 3, 110, 22);
  setBackColor(txtCompteurPoints[1], kVertClair);
  txtCompteurPoints[1]->setText(QStringLiteral("0"));
  picCompteur->hide();
  y += 34;

  fraTrace = named(new QGroupBox(QStringLiteral(" Tracé "), m), QStringLiteral("fraTrace"));
  fraTrace->setGeometry(6, y, w, 84);
  const char* kinds[][2] = {{"Horizontal", "Tracé horizontal (bridé)"},
                            {"Vertical", "Tracé vertical (bridé)"},
                            {"Libre", "Tracé libre"}};
  for (int i = 0; i < 3; ++i) {
    auto* o = named(new OptionButton(QString::fromUtf8(kinds[i][0]), fraTrace), QStringLiteral("optLigne_%1").arg(i));
    o->setToolTip(QString::fromUtf8(kinds[i][1]));
    o->setGeometry(10, 18 + i * 21, 170, 20);
    connect(o, &OptionButton::Click, this, [this, i] { optLigne_Click(i); });
    optLigne[static_cast<size_t>(i)] = o;
  }
  y += 88;

  fraEpaisseur = named(new QGroupBox(QStringLiteral(" Ep. tracé"), m), QStringLiteral("fraEpaisseur"));
  fraEpaisseur->setGeometry(6, y, w, 52);
  combEpaisseurLigne = named(new QComboBox(fraEpaisseur), QStringLiteral("combEpaisseurLigne"));
  combEpaisseurLigne->setToolTip(QStringLiteral("Epaisseur du tracé"));
  combEpaisseurLigne->setGeometry(10, 20, 80, 24);
  connect(combEpaisseurLigne, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) combEpaisseurLigne_Click();
  });
  y += 56;

  fraCouleurs = named(new QGroupBox(QStringLiteral(" Couleurs "), m), QStringLiteral("fraCouleurs"));
  fraCouleurs->setGeometry(6, y, w, 52);
  for (int i = 0; i < 6; ++i) {
    auto* p = named(new PictureBox(fraCouleurs), QStringLiteral("picCouleur_%1").arg(i));
    p->setBorderStyle(1);
    p->setBackColor(kCouleurs[i]);
    p->setToolTip(QStringLiteral("Choix d'une couleur (pointeur et tracé)"));
    p->setGeometry(10 + i * 29, 20, 24, 24);
    p->setCursor(Qt::PointingHandCursor);
    connect(p, &PictureBox::Click, this, [this, i] { picCouleur_Click(i); });
    picCouleur[static_cast<size_t>(i)] = p;
  }
  y += 56;

  fraPointeurs = named(new QGroupBox(QStringLiteral(" Pointeurs "), m), QStringLiteral("fraPointeurs"));
  fraPointeurs->setGeometry(6, y, w, 58);
  for (int i = 0; i < 5; ++i) {
    auto* p = named(new PictureBox(fraPointeurs), QStringLiteral("picPointeur_%1").arg(i));
    p->setBorderStyle(1);
    p->setBackColor(0xFFFFFF);
    p->setAutoRedraw(true);
    p->setToolTip(QStringLiteral("Taille et forme du pointeur"));
    p->setGeometry(10 + i * 35, 20, 30, 30);
    p->setCursor(Qt::PointingHandCursor);
    // A picture of the cross-hair each choice gives: small or across, thin or thick.
    const int longueur = (i == 1 || i == 3) ? 14 : 26;
    p->setDrawWidth(i >= 3 ? 2 : 1);
    if (i == 0) {
      p->PSet(13, 13, 0);
    } else {
      p->Line(13 - longueur / 2, 13, 13 + longueur / 2, 13, 0);
      p->Line(13, 13 - longueur / 2, 13, 13 + longueur / 2, 0);
    }
    connect(p, &PictureBox::Click, this, [this, i] { picPointeur_Click(i); });
    picPointeur[static_cast<size_t>(i)] = p;
  }
  y += 62;

  fraPosition = named(new QGroupBox(QStringLiteral(" Position "), m), QStringLiteral("fraPosition"));
  fraPosition->setGeometry(6, y, w, 66);
  lblAngle = named(etiquette(fraPosition, QStringLiteral("Angle :"), 10, 18, 170), QStringLiteral("lblAngle"));
  lblPosX = named(etiquette(fraPosition, QStringLiteral("X:"), 10, 40, 80), QStringLiteral("lblPosX"));
  lblPosX->setToolTip(QStringLiteral("Position du cadre : Gauche (X)"));
  lblPosY = named(etiquette(fraPosition, QStringLiteral("Y:"), 96, 40, 84), QStringLiteral("lblPosY"));
  lblPosY->setToolTip(QStringLiteral("Position du cadre : Droite (Y)"));
  y += 70;

  fraInfosPhoto = named(new QGroupBox(QStringLiteral(" Infos photo "), m), QStringLiteral("fraInfosPhoto"));
  fraInfosPhoto->setGeometry(6, y, w, 76);
  etiquette(fraInfosPhoto, QStringLiteral("Largeur (pix) :"), 10, 22, 96);
  txtLargeurImgOrigine = boiteLecture(fraInfosPhoto, QStringLiteral("txtLargeurImgOrigine"),
                                      QStringLiteral("Largeur de l'image originale  en pixels"));
  txtLargeurImgOrigine->setGeometry(108, 19, 74, 22);
  etiquette(fraInfosPhoto, QStringLiteral("Focale (mm) :"), 10, 48, 96);
  txtFocaleImgOrigine = boiteLecture(fraInfosPhoto, QStringLiteral("txtFocaleImgOrigine"),
                                     QStringLiteral("Longueur focale de l'original"));
  txtFocaleImgOrigine->setGeometry(108, 45, 74, 22);
  y += 80;

  etiquette(m, QStringLiteral("Mesure :"), 10, y + 4, 56);
  txtMesurePixel = boiteLecture(m, QStringLiteral("txtMesurePixel"), QStringLiteral("Pixels ou microns  mesurés à l'écran"));
  txtMesurePixel->setGeometry(66, y, 76, 26);
  QFont gras = txtMesurePixel->font();
  gras.setBold(true);
  txtMesurePixel->setFont(gras);
  lblUniteMesure = named(etiquette(m, QStringLiteral("pixels"), 148, y + 4, 48), QStringLiteral("lblUniteMesure"));
  y += 34;

  cmdListeMesure = named(new CommandButton(QStringLiteral("Carnet"), m), QStringLiteral("cmdListeMesure"));
  cmdListeMesure->setToolTip(QStringLiteral("Carnet d'observation (relevé de mesures)"));
  cmdListeMesure->setGeometry(6, y, 94, 30);
  cmdEffacerMesurerEtalon =
      named(new CommandButton(QStringLiteral("Effacer tracé"), m), QStringLiteral("cmdEffacerMesurerEtalon"));
  cmdEffacerMesurerEtalon->setToolTip(QStringLiteral("Effacer votre dernier tracé"));
  cmdEffacerMesurerEtalon->setGeometry(104, y, 94, 30);
  y += 34;
  cmdRestartRecupEchelle =
      named(new CommandButton(QStringLiteral("Re-étalonner"), m), QStringLiteral("cmdRestartRecupEchelle"));
  cmdRestartRecupEchelle->setToolTip(QStringLiteral("Recommencer l'étalonnage"));
  cmdRestartRecupEchelle->setGeometry(6, y, 94, 30);
  cmdRestartRecupEchelle->hide();
  cmdSortirMesurerEtalon =
      named(new CommandButton(QStringLiteral("Sortir"), m), QStringLiteral("cmdSortirMesurerEtalon"));
  cmdSortirMesurerEtalon->setToolTip(QStringLiteral("Revenir à la fenêtre principale"));
  cmdSortirMesurerEtalon->setGeometry(104, y, 94, 30);
  connect(cmdListeMesure, &CommandButton::Click, this, &frmMesure::cmdListeMesure_Click);
  connect(cmdEffacerMesurerEtalon, &CommandButton::Click, this, &frmMesure::cmdEffacerMesurerEtalon_Click);
  connect(cmdRestartRecupEchelle, &CommandButton::Click, this, &frmMesure::cmdRestartRecupEchelle_Click);
  connect(cmdSortirMesurerEtalon, &CommandButton::Click, this, &frmMesure::cmdSortirMesurerEtalon_Click);
  y += 38;

  picChkModeLoupe = named(new PictureBox(m), QStringLiteral("picChkModeLoupe"));
  picChkModeLoupe->setGeometry(6, y, w, 30);
  chkModeLoupe = named(new CheckBox(QStringLiteral("Mode loupe (précision +)"), picChkModeLoupe),
                       QStringLiteral("chkModeLoupe"));
  chkModeLoupe->setToolTip(QStringLiteral("Agrandi une portion de votre image pour une meilleure précision"));
  chkModeLoupe->setGeometry(8, 4, 180, 22);
  connect(chkModeLoupe, &CheckBox::Click, this, &frmMesure::chkModeLoupe_Click);

  // The point counter takes the place of the magnifier switch, which mode 2 hides.
  fraMenuCompteur = named(new MaxBox(QStringLiteral("Compteur de points (+/-)"), m), QStringLiteral("fraMenuCompteur"));
  auto* cadre = named(new QGroupBox(QStringLiteral(" Compteur de points "), fraMenuCompteur->body()),
                      QStringLiteral("fraCompteur"));
  cadre->setGeometry(0, 0, w - 6, 150);
  etiquette(cadre, QStringLiteral("Taille des points:"), 8, 22, 104);
  combTaillePoints = named(new QComboBox(cadre), QStringLiteral("combTaillePoints"));
  combTaillePoints->setGeometry(114, 19, 60, 24);
  txtCompteurPoints[0] = boiteLecture(cadre, QStringLiteral("txtCompteurPoints_0"), QStringLiteral("Total des points"));
  txtCompteurPoints[0]->setGeometry(8, 50, 166, 22);
  txtCompteurPoints[0]->setText(QStringLiteral("0"));
  const char* boutons[] = {"Effacer compteur", "OK", "Désactiver"};
  const QRect places[] = {QRect(8, 80, 166, 28), QRect(8, 112, 80, 28), QRect(94, 112, 80, 28)};
  for (int i = 0; i < 3; ++i) {
    auto* b = named(new CommandButton(QString::fromUtf8(boutons[i]), cadre), QStringLiteral("cmdMnuCompteur_%1").arg(i));
    b->setGeometry(places[i]);
    connect(b, &CommandButton::Click, this, [this, i] { cmdMnuCompteur_Click(i); });
    cmdMnuCompteur[static_cast<size_t>(i)] = b;
  }
  fraMenuCompteur->setGeometry(6, y, w, 186);
  fraMenuCompteur->setExpandedHeight(186);
  fraMenuCompteur->setExpanded(false);
  fraMenuCompteur->hide();
}

void frmMesure::construireLoupe() {
  picLoupe = named(new PictureBox(this), QStringLiteral("picLoupe"));
  picLoupe->setBorderStyle(0);
  picLoupe->resize(mesure::kCoteLoupe, mesure::kCoteLoupe);
  picLoupe->setForeColor(kRouge);
  picLoupe->setCursor(Qt::CrossCursor);
  lblLoupe = named(new QLabel(QStringLiteral("point 1"), picLoupe), QStringLiteral("lblLoupe"));
  lblLoupe->setAlignment(Qt::AlignCenter);
  lblLoupe->setStyleSheet(QStringLiteral("background-color: #FFFFC0; font-size: 9px;"));
  lblLoupe->resize(40, 16);
  const char* captions[] = {"X", "OK"};
  const char* tips[] = {"Annuler pointage", "Valider ce pointage"};
  for (int i = 0; i < 2; ++i) {
    auto* b = named(new CommandButton(QString::fromLatin1(captions[i]), picLoupe), QStringLiteral("cmdLoupe_%1").arg(i));
    b->setToolTip(QString::fromUtf8(tips[i]));
    b->setStyleSheet(QStringLiteral("font-size: 9px; padding: 0px;"));
    b->resize(24, 16);
    connect(b, &CommandButton::Click, this, [this, i] { cmdLoupe_Click(i); });
    cmdLoupe[static_cast<size_t>(i)] = b;
  }
  connect(picLoupe, &PictureBox::MouseDown, this, [this](int b, int s, int x, int y) { picLoupe_MouseDown(b, s, x, y); });
  connect(picLoupe, &PictureBox::MouseMove, this, [this](int b, int s, int x, int y) { picLoupe_MouseMove(b, s, x, y); });
  connect(picLoupe, &PictureBox::MouseUp, this, [this](int b, int s, int x, int y) { picLoupe_MouseUp(b, s, x, y); });
  picLoupe->hide();
}

void frmMesure::construirePanneaux() {
  const QString tipPanneau = QStringLiteral("Vous pouvez déplacer ce menu !");

  picCreerTable = named(new PictureBox(this), QStringLiteral("picCreerTable"));
  picCreerTable->setToolTip(tipPanneau);
  picCreerTable->setCursor(Qt::SizeAllCursor);
  picCreerTable->resize(226, 84);
  cmdCopierInfos = named(new CommandButton(QStringLiteral("Créer une nouvelle table =>"), picCreerTable),
                         QStringLiteral("cmdCopierInfos"));
  cmdCopierInfos->setToolTip(QStringLiteral("Ajouter une nouvelle table"));
  cmdCopierInfos->setGeometry(10, 10, 206, 32);
  setBackColor(cmdCopierInfos, kFaceBouton);
  cmdAnnulerDialogue = named(new CommandButton(QStringLiteral("Annuler"), picCreerTable),
                             QStringLiteral("cmdAnnulerDialogue"));
  cmdAnnulerDialogue->setToolTip(QStringLiteral("Annuler création de table"));
  cmdAnnulerDialogue->setGeometry(10, 46, 206, 28);
  connect(cmdCopierInfos, &CommandButton::Click, this, &frmMesure::cmdCopierInfos_Click);
  connect(cmdAnnulerDialogue, &CommandButton::Click, this, &frmMesure::cmdAnnulerDialogue_Click);
  picCreerTable->hide();
  TimerAjouterTable = named(new QTimer(this), QStringLiteral("TimerAjouterTable"));
  TimerAjouterTable->setInterval(300);
  connect(TimerAjouterTable, &QTimer::timeout, this, &frmMesure::TimerAjouterTable_Timer);

  picRecupEchelle = named(new PictureBox(this), QStringLiteral("picRecupEchelle"));
  picRecupEchelle->setToolTip(tipPanneau);
  picRecupEchelle->setCursor(Qt::SizeAllCursor);
  picRecupEchelle->resize(300, 196);
  QWidget* p = picRecupEchelle;
  auto* titre = named(etiquette(p, QStringLiteral("Récupérer une échelle"), 10, 8, 280, 20), QStringLiteral("Label5"));
  QFont gras = titre->font();
  gras.setBold(true);
  titre->setFont(gras);
  auto* etape1 = named(etiquette(p, QStringLiteral("1 : Relevez une distance (pixels) connue.  (par exemple l'étalon en "
                                                   "bas la photo)"),
                                 10, 30, 280, 34),
                       QStringLiteral("Label7"));
  etape1->setWordWrap(true);
  named(etiquette(p, QStringLiteral("L. en pixels ="), 20, 70, 110, 22), QStringLiteral("Label9"));
  txtPixTemp = boiteLecture(p, QStringLiteral("txtPixTemp"), QStringLiteral("Pixels mesurés à l'écran"));
  txtPixTemp->setGeometry(134, 68, 90, 24);
  named(etiquette(p, QStringLiteral("2 : Indiquez l'équivalence en microns"), 10, 100, 280, 20), QStringLiteral("Label8"));
  named(etiquette(p, QStringLiteral("L. en microns ="), 20, 126, 110, 22), QStringLiteral("Label10"));
  txtMicTemp = named(new QLineEdit(p), QStringLiteral("txtMicTemp"));
  txtMicTemp->setToolTip(QStringLiteral("Equivalence en microns (puis év. touche Entrée)"));
  txtMicTemp->setGeometry(134, 124, 90, 24);
  txtMicTemp->installEventFilter(this);
  cmdValiderMesureTemp = named(new CommandButton(QStringLiteral("Valider"), p), QStringLiteral("cmdValiderMesureTemp"));
  cmdValiderMesureTemp->setToolTip(QStringLiteral("Valider vos valeurs étalonnage"));
  cmdValiderMesureTemp->setGeometry(20, 158, 120, 28);
  cmdAnnulerMesureTemp = named(new CommandButton(QStringLiteral("Annuler"), p), QStringLiteral("cmdAnnulerMesureTemp"));
  cmdAnnulerMesureTemp->setToolTip(QStringLiteral("Annuler la récupération d'échelle"));
  cmdAnnulerMesureTemp->setGeometry(160, 158, 120, 28);
  connect(cmdValiderMesureTemp, &CommandButton::Click, this, &frmMesure::cmdValiderMesureTemp_Click);
  connect(cmdAnnulerMesureTemp, &CommandButton::Click, this, &frmMesure::cmdAnnulerMesureTemp_Click);
  picRecupEchelle->hide();

  for (PictureBox* panneau : {picCreerTable, picRecupEchelle}) {
    connect(panneau, &PictureBox::MouseMove, this, [this, panneau](int button, int, int x, int y) {
      masquerCroix();
      if (button == 1) DeplacerPanneau(panneau, x, y);
    });
  }
}

// ---------------------------------------------------------------- load, resize, unload

void frmMesure::Form_Load() {
  TimerAstuce->start();
  if (auto s = screen::info()) move(std::max(0, (s->width - frameGeometry().width()) / 2), 0);
  setWindowState(windowState() | Qt::WindowMaximized);
  ReinitialiserMesure();
  txtLargeurImgOrigine->setText(QString::number(job.Largeur));
  txtFocaleImgOrigine->setText(num::singleToText(job.FocaleAPN));
  masquerCroix();
  combEpaisseurLigne->clear();
  combEpaisseurLigne->addItems({QStringLiteral("1"), QStringLiteral("2")});
  combEpaisseurLigne->setCurrentIndex(1);
  combTaillePoints->clear();
  combTaillePoints->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("8")});
  combTaillePoints->setCurrentIndex(0);
  fraMenuCompteur->setExpanded(false);
  AfficherImageMesure();
  Form_Resize();
  // Where the movable panels first appear: over the picture's corners.
  picRecupEchelle->move(picCadre->pos());
  picCreerTable->move(picCadre->x() + picCadre->width() - picCreerTable->width() - 10, picCadre->y() + 10);
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->hide();
  show();
  InitMenu();
  bEchelleTemporaire = false;
  EchelleTemporaire = 0;
  if (job.ModeMesure == 1) ModeRecup();
  bModeCompteur = false;
  if (job.Largeur < 1500) chkModeLoupe->setEnabled(false);
}

void frmMesure::Form_Resize() {
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  picCadre->resize(picImage->size());
  picMenuGauche->resize(picMenuGauche->width(), std::max(picMenuGauche->height(), height() - 4));
}

void frmMesure::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  TimerAstuce->stop();
  TimerAjouterTable->stop();
  IO_DestroyImage(ImageLoupe);
  IO_DestroyImage(job.ImageAffichageReduit);
  job.LargeurAffichage = 0;
  job.HauteurAffichage = 0;
  job.RatioAffichage = 0;
  toolwindows::unloadAll(fenetresFermees());
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->Show();
}

void frmMesure::AfficherImageMesure() {
  BusyCursor busy;
  const QString choix = job.ChoixFormatMesure;
  job.ChoixFormatMesure = job.EcranGrand ? QStringLiteral("1") : QStringLiteral("0");
  const QString echec = RecalerImageTravailLogic();
  job.ChoixFormatMesure = choix;
  QImage picture;
  const bool converti = Convert_ImageToPicture(job.ImageAffichageReduit, picture);
  const QString erreurConversion = converti ? QString() : QStringLiteral("Error - ") + Error_GetLast();
  picImage->setPicture(converti ? picture : QImage());
  picImage->resize(job.LargeurAffichage, job.HauteurAffichage);
  busy.release();
  if (!echec.isEmpty()) ui::MsgBox(echec);
  if (!erreurConversion.isEmpty()) ui::MsgBox(erreurConversion);
}

// ---------------------------------------------------------------- modes

void frmMesure::InitMenu() {
  try {
    const int mode = job.ModeMesure;
    chkModeLoupe->setValue(0);
    if (mode == 0) {
      setWindowTitle(QStringLiteral(" Etalonnage ..."));
    } else if (mode == 1) {
      setWindowTitle(QStringLiteral(" Récupérer une échelle ..."));
    } else if (mode == 2) {
      setWindowTitle(QStringLiteral(" Mesure sur image ..."));
    }
    cmdListeMesure->setVisible(mode == 2);
    lblUniteMesure->setText(mode == 2 ? QStringLiteral("µm") : QStringLiteral("pixels"));
    optLigne[mode == 2 ? 2 : 0]->setValue(true);
    picChkModeLoupe->setVisible(mode == 0);
    if (mode == 0) chkModeLoupe->setEnabled(picImage->width() < job.Largeur);
    cmdRestartRecupEchelle->hide();
    const OleColor fond = mode == 0 ? kVertClair : kFaceBouton;
    setBackColor(txtLargeurImgOrigine, fond);
    setBackColor(txtFocaleImgOrigine, fond);
    if (mode == 0) {
      bModeCompteur = false;
    } else if (mode == 2) {
      fraMenuCompteur->show();
      fraMenuCompteur->raise();
      picImage->setFillStyle(Canvas::FillSolid);
      combTaillePoints->setCurrentText(QStringLiteral("2"));
    }
    if (mode == 0) {
      picAstuce->move(picImage->x() + picImage->width() - (picAstuce->width() + 10), 10);
      picAstuce->show();
      picAstuce->raise();
      TimerAstuce->start(4000);
    }
    picPointeur_Click(mode == 0 ? 2 : 1);
    picCouleur_Click(0);
    combEpaisseurLigne_Click();
  } catch (const AppError& e) {
    signalerErreur(e, "InitMenu");
  }
}

void frmMesure::ReinitialiserMesure() {
  XDepart = YDepart = 0;
  LongueurTrace = 0;
  AngleTrace = 0;
  if (job.ModeMesure == 1) lblUniteMesure->setText(QStringLiteral("pixels"));
  txtMesurePixel->clear();
  txtMicTemp->clear();
  txtPixTemp->clear();
  picCreerTable->hide();
  picImage->Cls();
}

// ---------------------------------------------------------------- drawing options

int frmMesure::traceChoisie() const {
  for (int i = 0; i < 3; ++i)
    if (optLigne[static_cast<size_t>(i)]->value()) return i;
  return mesure::TraceLibre;
}

void frmMesure::optLigne_Click(int index) {
  Q_UNUSED(index);
  ReinitialiserMesure();
}

void frmMesure::picCouleur_Click(int index) {
  CouleurPointeur = CouleurTrace = kCouleurs[std::clamp(index, 0, 5)];
  AppliquerStyleTrace();
  AppliquerStylePointeur();
}

void frmMesure::combEpaisseurLigne_Click() {
  EpaisseurTrace = num::toInt16(combEpaisseurLigne->currentText());
  AppliquerStyleTrace();
}

void frmMesure::picPointeur_Click(int index) {
  static const int16_t tailles[5][2] = {{0, 1}, {60, 1}, {1500, 1}, {60, 2}, {1500, 2}};
  const auto& t = tailles[std::clamp(index, 0, 4)];
  TaillePointeur = t[0];
  EpaisseurPointeur = t[1];
  AppliquerStylePointeur();
}

void frmMesure::AppliquerStyleTrace() {
  picImage->setForeColor(CouleurTrace);
  picImage->setDrawWidth(EpaisseurTrace);
  ReinitialiserMesure();
}

void frmMesure::AppliquerStylePointeur() {
  for (LineItem* l : {linCrossH, linCrossV}) {
    l->setBorderColor(CouleurPointeur);
    l->setBorderWidth(EpaisseurPointeur);
  }
  ReinitialiserMesure();
}

void frmMesure::retablirStyleDessin() {
  picImage->setDrawStyle(Canvas::DrawSolid);
  picImage->setFillStyle(Canvas::FillSolid);
  picImage->setDrawWidth(EpaisseurTrace);
  picImage->setForeColor(CouleurTrace);
}

void frmMesure::masquerCroix() {
  linCrossH->hide();
  linCrossV->hide();
}

// ---------------------------------------------------------------- tracing

void frmMesure::DessinerPointeur(float x, float y) {
  const double l = TaillePointeur;
  linCrossH->setLine(x - l / 2, y, x - l / 2 + l, y);
  linCrossH->show();
  linCrossV->setLine(x, y - l / 2, x, y - l / 2 + l);
  linCrossV->show();
}

void frmMesure::CalculAngle(float x, float y) {
  try {
    AngleTrace = mesure::calculAngle(XDepart, YDepart, x, y, AngleTrace);
  } catch (const AppError& e) {
    signalerErreur(e, "CalculAngle");
  }
}

void frmMesure::picImage_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  try {
    if (!bModeCompteur) DessinerPointeur(x, y);
    if (button != 1) return;
    if (job.ModeMesure == 2 && bModeCompteur) {
      XDepart = x;
      YDepart = y;
    }
    if (!bModeCompteur) {
      if (job.LargeurAffichage == 0) throw AppError(11, QStringLiteral("Division by zero"));
      job.RatioAffichage = static_cast<float>(job.Largeur) / static_cast<float>(job.LargeurAffichage);
      picCreerTable->hide();
      linCrossH->show();
      linCrossV->show();
      XDepart = x;
      YDepart = y;
      LongueurTrace = 0;
      AngleTrace = 0;
      lblPosX->setText(QStringLiteral("X: ") + num::singleToText(x));
      lblPosY->setText(QStringLiteral("Y: ") + num::singleToText(y));
    }
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseDown");
  }
}

void frmMesure::picImage_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  try {
    if (!bModeCompteur) DessinerPointeur(x, y);
    if (button != 1 || chkModeLoupe->value() != 0 || bModeCompteur) return;
    picImage->Cls();
    CalculAngle(x, y);
    const int trace = traceChoisie();
    LongueurTrace = mesure::longueurTrace(trace, XDepart, YDepart, x, y);
    lblAngle->setText(mesure::texteAngle(AngleTrace));
    lblPosX->setText(QStringLiteral("X: ") + num::singleToText(x));
    lblPosY->setText(QStringLiteral("Y: ") + num::singleToText(y));

    const int mode = job.ModeMesure;
    if (mode < 0 || mode > 2) return;
    mesure::ContexteMesure c;
    c.mode = mode;
    c.ratio = job.RatioAffichage;
    c.imageFinale = job.ImageFinale;
    c.micronsParPixel = job.MicronsParPixel;
    c.echelleTemporaire = bEchelleTemporaire;
    c.valeurEchelleTemporaire = EchelleTemporaire;
    if (const auto valeur = mesure::valeurMesure(c, LongueurTrace)) txtMesurePixel->setText(*valeur);
    if (mode == 0 || mode == 1) {
      txtPixTemp->setText(txtMesurePixel->text());
    } else if (bEchelleTemporaire) {
      txtPixTemp->clear();
    }

    switch (trace) {
      case mesure::TraceHorizontal: picImage->Line(XDepart, YDepart, x, YDepart); break;
      case mesure::TraceVertical: picImage->Line(XDepart, YDepart, XDepart, y); break;
      default: picImage->Line(XDepart, YDepart, x, y); break;
    }
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseMove");
  }
}

void frmMesure::picImage_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  Q_UNUSED(x);
  Q_UNUSED(y);
  try {
    if (button != 1) return;
    switch (job.ModeMesure) {
      case 0:
        if (chkModeLoupe->value() == 0 && !bModeCompteur && LongueurTrace > 10) {
          picCreerTable->show();
          picCreerTable->raise();
          TimerAjouterTable->start();
          picAstuce->hide();
        }
        break;
      case 1:
        picRecupEchelle->show();
        picRecupEchelle->raise();
        txtMicTemp->setFocus();
        break;
      case 2:
        if (forms::isLoaded<frmListeMesure>() && frmListeMesure::instance()->isVisible()) {
          frmListeMesure* carnet = frmListeMesure::instance();
          carnet->txtMesure[1]->setText(txtMesurePixel->text());
          carnet->txtMesure[2]->setFocus();
        }
        break;
      default:
        break;
    }
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseUp");
  }
}

void frmMesure::picImage_Click() {
  if (bModeCompteur) {
    picImage->Circle(XDepart, YDepart, num::val(combTaillePoints->currentText()));
    // The count is a 16-bit number: it stops at its largest value.
    if (NbPoints < 32767) ++NbPoints;
    for (QLineEdit* t : txtCompteurPoints) t->setText(QString::number(NbPoints));
  }
  if (chkModeLoupe->value() != 0 && job.ModeMesure == 0) {
    if (EtapeLoupe == 0) {
      lblLoupe->setText(QStringLiteral("point 1"));
      DessinerCadre();
      if (!bErreurLoupe)
        EtapeLoupe = 1;
      else
        bErreurLoupe = false;
    } else if (EtapeLoupe == 2) {
      lblLoupe->setText(QStringLiteral("point 2"));
      DessinerCadre();
      if (!bErreurLoupe)
        EtapeLoupe = 3;
      else
        bErreurLoupe = false;
    }
  }
}

// ---------------------------------------------------------------- point counter

void frmMesure::cmdMnuCompteur_Click(int index) {
  switch (index) {
    case 1:
      bModeCompteur = true;
      masquerCroix();
      picCompteur->show();
      picCompteur->raise();
      picImage->setCursor(Qt::UpArrowCursor);
      picImage->setFillStyle(Canvas::FillSolid);
      picImage->setFillColor(CouleurTrace);
      picImage->setDrawWidth(1);
      fraMenuCompteur->setExpanded(false);
      break;
    case 2:
      bModeCompteur = false;
      picCompteur->hide();
      picImage->setCursor(Qt::CrossCursor);
      picImage->setDrawWidth(EpaisseurTrace);
      NbPoints = 0;
      for (QLineEdit* t : txtCompteurPoints) t->setText(QStringLiteral("0"));
      fraMenuCompteur->setExpanded(false);
      break;
    case 0:
      NbPoints = 0;
      for (QLineEdit* t : txtCompteurPoints) t->setText(QStringLiteral("0"));
      picImage->Cls();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- buttons and timers

void frmMesure::cmdEffacerMesurerEtalon_Click() {
  ReinitialiserMesure();
  ReinitialiserLoupe();
}

void frmMesure::cmdSortirMesurerEtalon_Click() {
  Unload();
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->Show();
}

void frmMesure::cmdListeMesure_Click() { frmListeMesure::instance()->Show(); }

void frmMesure::TimerAstuce_Timer() {
  picAstuce->hide();
  TimerAstuce->stop();
}

void frmMesure::TimerAjouterTable_Timer() {
  setBackColor(cmdCopierInfos, backColor(cmdCopierInfos) != kVertClair ? kVertClair : kFaceBouton);
}

void frmMesure::cmdCopierInfos_Click() {
  job.bNouvelleTableMesure = false;
  TimerAjouterTable->stop();
  setWindowState(windowState() | Qt::WindowMaximized);
  if (!txtMesurePixel->text().isEmpty()) {
    ouvrirCreationTable();
  } else {
    ui::MsgBox(QStringLiteral("Il manque votre mesure ..."), ui::vbInformation, QStringLiteral(" Nouvelle table"));
    job.bNouvelleTableMesure = false;
    ReinitialiserMesure();
  }
}

void frmMesure::ouvrirCreationTable() {
  job.bNouvelleTableMesure = true;
  // A creation window still open holds an earlier trace (or none, opened by hand): it
  // starts again from this one. Its closing takes the offer away; the offer stays.
  const bool offre = !picCreerTable->isHidden();
  forms::unload<frmGenMesures>();
  picCreerTable->setVisible(offre);
  frmGenMesures::instance()->Show();
}

void frmMesure::cmdAnnulerDialogue_Click() {
  ReinitialiserMesure();
  ReinitialiserLoupe();
  toolwindows::unloadByName(QStringLiteral("frmGenMesures"));
}

void frmMesure::DeplacerPanneau(QWidget* panel, float x, float y) {
  panel->move(panel->x() + static_cast<int>(x), panel->y() + static_cast<int>(y));
}

bool frmMesure::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblInfosMesure && event->type() == QEvent::MouseButtonPress) {
    picAstuce->hide();
  } else if (watched == txtMicTemp && event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      int16_t key = 13;
      txtMicTemp_KeyPress(key);
      return true;
    }
    if (k->text() == QStringLiteral(".") || k->text() == QStringLiteral(",")) {
      int16_t key = static_cast<int16_t>(k->text().at(0).unicode());
      txtMicTemp_KeyPress(key);
      return true;
    }
  }
  return forms::Form::eventFilter(watched, event);
}

void frmMesure::txtMicTemp_KeyPress(int16_t& keyAscii) {
  if (keyAscii == 13) {
    cmdValiderMesureTemp->DoClick();
    return;
  }
  ConvertirSeparateurDecimal(keyAscii);
  txtMicTemp->insert(QString(QChar(keyAscii)));
}

void frmMesure::signalerErreur(const AppError& e, const char* procedure) const {
  QApplication::restoreOverrideCursor();
  ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmMesure")));
}

// ---------------------------------------------------------------- magnifier

void frmMesure::chkModeLoupe_Click() {
  if (chkModeLoupe->value() == 0) {
    setWindowTitle(QStringLiteral(" Etalonnage ..."));
    ReinitialiserLoupe();
    picImage->Cls();
    return;
  }
  setWindowTitle(QStringLiteral(" Mode loupe"));
  lblPosX->setText(QStringLiteral("X:"));
  lblPosY->setText(QStringLiteral("Y:"));
  lblAngle->setText(QStringLiteral("Angle :"));
  if (EtapeLoupe == 0) {
    picPointeur_Click(1);
    ui::MsgBox(QStringLiteral("Cliquez sur le premier point de l'étalon, à gauche (ou en haut) ..."), ui::vbInformation,
               QStringLiteral(" Mode Loupe (Zoom étalon)"));
  }
}

void frmMesure::DessinerCadre() {
  try {
    const float x0 = XDepart;
    const float y0 = YDepart;
    picImage->setFillStyle(Canvas::FillTransparent);
    picImage->setDrawWidth(2);
    picImage->setDrawStyle(Canvas::DrawSolid);
    picImage->Line(x0 - 50, y0 - 50, x0 + 50, y0 + 50, picImage->ForeColor(), Canvas::Box::Outline);

    const mesure::RegionLoupe r = mesure::regionLoupe(job.RatioAffichage, x0, y0, job.Largeur, job.Hauteur);
    if (EtapeLoupe == 0) {
      XCadre1 = r.cx;
      YCadre1 = r.cy;
    } else if (EtapeLoupe == 2) {
      XCadre2 = r.cx;
      YCadre2 = r.cy;
    }
    if (!r.dansImage) {
      ui::MsgBox(QStringLiteral("Loupe en dehors de l'image ..."));
      ReinitialiserLoupe();
      bErreurLoupe = true;
      picImage->Cls();
      retablirStyleDessin();
      return;
    }

    QString erreur;
    {
      BusyCursor busy;
      QImage coupe;
      if (!IO_Copy(job.ImageTravail, ImageLoupe) ||
          !Effect_Zoom(ImageLoupe, r.left, r.top, r.left + mesure::kCoteLoupe, r.top + mesure::kCoteLoupe) ||
          !Convert_ImageToPicture(ImageLoupe, coupe)) {
        erreur = QStringLiteral("Error - ") + Error_GetLast();
      } else {
        picLoupe->setPicture(coupe);
      }
    }
    picLoupe->move(picCadre->x() + static_cast<int>(x0) - 50 + 1, picCadre->y() + static_cast<int>(y0) - 50 + 1);
    picLoupe->resize(mesure::kCoteLoupe, mesure::kCoteLoupe);
    picLoupe->show();
    picLoupe->raise();
    const int cote = mesure::kCoteLoupe;
    cmdLoupe[1]->move(cote - cmdLoupe[0]->width(), cote - cmdLoupe[0]->height());
    cmdLoupe[0]->move(0, cote - cmdLoupe[1]->height());
    lblLoupe->move(cote / 2 - lblLoupe->width() / 2, cote - cmdLoupe[0]->height());
    IO_DestroyImage(ImageLoupe);
    retablirStyleDessin();
    if (!erreur.isEmpty()) ui::MsgBox(erreur);
  } catch (const AppError& e) {
    QApplication::restoreOverrideCursor();
    ReinitialiserMesure();
    ReinitialiserLoupe();
    signalerErreur(e, "DessinerCadre");
  }
}

void frmMesure::picLoupe_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  if (button != 1) return;
  picLoupe->Cls();
  DessinerCroixLoupe(x, y);
}

void frmMesure::picLoupe_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  masquerCroix();
  if (button != 1) return;
  picLoupe->Cls();
  DessinerCroixLoupe(x, y);
}

void frmMesure::DessinerCroixLoupe(float x, float y) {
  const float cote = mesure::kCoteLoupe;
  if (x < 0 || x > cote || y < 0 || y > cote) return;
  picLoupe->Line(x, y, x, y + cote);
  picLoupe->Line(x, y, x, y - cote);
  picLoupe->Line(x, y, x - cote, y);
  picLoupe->Line(x, y, x + cote, y);
}

void frmMesure::picLoupe_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  // A release dragged out of the box counts at the box's edge.
  x = mesure::dansLoupe(x);
  y = mesure::dansLoupe(y);
  if (EtapeLoupe == 1) {
    XPoint1 = XCadre1 + x;
    YPoint1 = YCadre1 + y;
  } else if (EtapeLoupe == 3) {
    XPoint2 = XCadre2 + x;
    YPoint2 = YCadre2 + y;
  } else {
    XPoint1 = YPoint1 = XPoint2 = YPoint2 = 0;
  }
}

void frmMesure::cmdLoupe_Click(int index) {
  try {
    if (index == 0) {
      ReinitialiserMesure();
      ReinitialiserLoupe();
      return;
    }
    auto erreurPointage = [] {
      ui::MsgBox(QStringLiteral("Vous devez positionner le pointeur sur la loupe ...\r\n"
                                "(cliquez-déplacez la souris sur le cadre loupe)"),
                 ui::vbExclamation, QStringLiteral(" Erreur pointage"));
    };
    switch (EtapeLoupe) {
      case 1:
        if (XPoint1 == 0) {
          erreurPointage();
          break;
        }
        picLoupe->hide();
        DessinerPointsLoupe();
        EtapeLoupe = 2;
        ui::MsgBox(QStringLiteral("1er point ok, pointez le deuxième ..."), ui::vbOKOnly,
                   QStringLiteral("Mode loupe : 1er point"));
        break;
      case 2:
        masquerCroix();
        break;
      case 3: {
        if (XPoint2 == 0) {
          erreurPointage();
          break;
        }
        picLoupe->hide();
        const float r = job.RatioAffichage;
        picImage->Line(XPoint1 / r, YPoint1 / r, XPoint2 / r, YPoint2 / r);
        LongueurTrace = CalculerDistance(XPoint1, XPoint2, YPoint1, YPoint2);
        const QString longueur = QString::number(mesure::longueurLoupe(XPoint1, YPoint1, XPoint2, YPoint2));
        txtMesurePixel->setText(longueur);
        EtapeLoupe = 4;
        ui::MsgBox(QStringLiteral("Votre 2ème point est défini.\r\nLa longeur du tracé (taille réelle)\r\n est de : ") +
                       longueur + QStringLiteral(" pixels"),
                   ui::vbOKOnly, QStringLiteral("Mode loupe : 2ème point"));
        picCreerTable->show();
        picCreerTable->raise();
        TimerAjouterTable->start();
        break;
      }
      default:
        break;
    }
  } catch (const AppError& e) {
    signalerErreur(e, "cmdLoupe_Click");
  }
}

void frmMesure::DessinerPointsLoupe() {
  const float r = job.RatioAffichage;
  picImage->setDrawStyle(Canvas::DrawDashDotDot);
  picImage->setDrawWidth(1);
  masquerCroix();
  const float x = XPoint1 / r;
  const float y = YPoint1 / r;
  const float l = job.LargeurSortie;
  picImage->Line(x, y, x + l, y, kVert);
  picImage->Line(x, y, x - l, y, kVert);
  picImage->Line(x, y, x, y + l, kVert);
  picImage->Line(x, y, x, y - l, kVert);
  picImage->setDrawStyle(Canvas::DrawSolid);
  picImage->setDrawWidth(EpaisseurTrace);
  picImage->setForeColor(CouleurTrace);
}

void frmMesure::ReinitialiserLoupe() {
  EtapeLoupe = 0;
  XCadre1 = YCadre1 = XCadre2 = YCadre2 = 0;
  XPoint1 = YPoint1 = XPoint2 = YPoint2 = 0;
  bErreurLoupe = false;
  picLoupe->hide();
}

// ---------------------------------------------------------------- scale recovery

void frmMesure::ModeRecup() {
  try {
    auto manuel = [] {
      ui::MsgBox(QStringLiteral("Récupérer l'échelle manuellement ..."), ui::vbOKOnly, QStringLiteral("Etalonnage manuel"));
    };
    if (!job.EchellePix.isEmpty() && !job.EchelleMic.isEmpty()) {
      const float pix = num::toSingle(job.EchellePix);
      const float mic = num::toSingle(job.EchelleMic);
      if (!(pix > 0) || !(mic > 0)) return;
      const int answer = ui::MsgBox(QStringLiteral("Cette image contient des métadonnées propriétaires.\r\n"
                                                   "Vous pouvez  récupérer l'echelle automatiquement.\r\n"
                                                   "\r\n"
                                                   "Récupérer l'échelle ?\r\n"
                                                   "(Si vous répondez non , vous pourrez récupérer\r\n"
                                                   "l'échelle manuellement)"),
                                    ui::vbYesNo + ui::vbInformation, QStringLiteral(" Récupérer une échelle "));
      if (answer == ui::vbYes) {
        txtMicTemp->setText(job.EchelleMic);
        txtPixTemp->setText(job.EchellePix);
        cmdValiderMesureTemp_Click();
        return;
      }
      manuel();
    } else {
      manuel();
    }
    picRecupEchelle->move(picCadre->pos());
    picRecupEchelle->show();
    picRecupEchelle->raise();
  } catch (const AppError& e) {
    signalerErreur(e, "ModeRecup");
  }
}

void frmMesure::cmdValiderMesureTemp_Click() {
  try {
    const std::optional<float> microns = mesure::micronsValides(txtMicTemp->text());
    if (!microns) {
      job.ModeMesure = 1;
      ui::MsgBox(QStringLiteral("Valeur numérique uniquement et > 0 !"), ui::vbExclamation,
                 QStringLiteral("Equivalence Microns :"));
      txtMicTemp->setFocus();
      return;
    }
    const float pixels = num::toSingle(txtPixTemp->text());
    // A trace brought back to its start point gives no scale: refused before anything changes.
    const std::optional<float> echelle = mesure::echelleRecuperee(*microns, pixels);
    if (!echelle) throw AppError(11, QStringLiteral("Division by zero"));
    job.ModeMesure = 2;
    InitMenu();
    picRecupEchelle->hide();
    bEchelleTemporaire = true;
    EchelleTemporaire = *echelle;
    cmdRestartRecupEchelle->show();
    ui::MsgBox(QStringLiteral("Vous pouvez mesurer sur l'image !"), ui::vbOKOnly, QStringLiteral("Echelle OK"));
  } catch (const AppError& e) {
    signalerErreur(e, "cmdValiderMesureTemp_Click");
  }
}

void frmMesure::cmdAnnulerMesureTemp_Click() {
  job.ModeMesure = 1;
  ReinitialiserMesure();
  EchelleTemporaire = 0;
  bEchelleTemporaire = false;
  picRecupEchelle->hide();
  cmdRestartRecupEchelle->show();
}

void frmMesure::cmdRestartRecupEchelle_Click() {
  toolwindows::unloadAll({QStringLiteral("frmListeMesure"), QStringLiteral("frmAppercuRtf")});
  job.ModeMesure = 1;
  ReinitialiserMesure();
  InitMenu();
  ModeRecup();
}
