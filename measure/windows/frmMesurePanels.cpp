// The measuring window's controls: the picture, the left menu, the magnifier box and the
// two movable panels, laid out and wired to the handlers.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "measure/MeasureArithmetic.h"
#include "measure/windows/MeasureWindowColours.h"
#include "measure/windows/frmMesure.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"

using namespace measurewindow;

namespace {

// The background colour of the tip panel, given as an OleColor value like the menu's other
// colours.
constexpr OleColor kJauneAstuce = 0x00C0FFFF;
constexpr OleColor kRouge = 0x000000FF;

// Sets a widget's object name and returns the same pointer with its own type, so a control can be
// created, named and stored in one expression; the names follow the window's control names, with
// an index suffix such as "optLigne_2" for controls kept in arrays.
template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Builds a box that only shows a value: it is read-only, so the user cannot type over figures the
// window computes and writes there.
QLineEdit* boiteLecture(QWidget* parent, const QString& name, const QString& tip) {
  auto* e = named(new QLineEdit(parent), name);
  e->setReadOnly(true);
  e->setToolTip(tip);
  return e;
}

// Places a plain caption at a fixed spot; the height is 18 pixels unless a taller one is given, as
// the two-line step text of the scale panel needs.
QLabel* etiquette(QWidget* parent, const QString& text, int x, int y, int w, int h = 18) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

}  // namespace

// ---------------------------------------------------------------- construction

frmMesure::frmMesure() {
  // The object name lets the forms registry and code that looks controls up by name find this
  // window.
  setObjectName(QStringLiteral("frmMesure"));
  setWindowTitle(QStringLiteral(" Mesures sur image"));
  resize(1000, 740);

  // The left menu has to be built first, because the picture frame's position is read from the
  // menu's geometry just below.
  construireMenuGauche();

  picCadre = named(new PictureBox(this), QStringLiteral("picCadre"));
  picCadre->setBorderStyle(0);
  // QRect::right() is x + width - 1, so with the menu at x 2 and 204 wide it gives 205, and the
  // frame starts at x 212, a 6-pixel gap after the menu.
  picCadre->move(picMenuGauche->geometry().right() + 7, 6);
  picCadre->resize(640, 480);
  // The picture box is a child of the frame at its origin and starts the same 640 by 480 size, so
  // frame and picture coincide until something resizes them.
  picImage = named(new PictureBox(picCadre), QStringLiteral("picImage"));
  picImage->setBorderStyle(0);
  picImage->setGeometry(0, 0, 640, 480);
  picImage->setCursor(Qt::CrossCursor);
  // The two cross-hair lines are items on the picture itself and stay hidden until a handler shows
  // them.
  linCrossH = named(new LineItem(picImage), QStringLiteral("linCrossH"));
  linCrossV = named(new LineItem(picImage), QStringLiteral("linCrossV"));
  linCrossH->hide();
  linCrossV->hide();
  // The picture box sends integer positions, which become the handlers' float parameters; each
  // mouse event goes to its handler unchanged.
  connect(picImage, &PictureBox::MouseDown, this,
          [this](int b, int s, int x, int y) { picImage_MouseDown(b, s, x, y); });
  connect(picImage, &PictureBox::MouseMove, this,
          [this](int b, int s, int x, int y) { picImage_MouseMove(b, s, x, y); });
  connect(picImage, &PictureBox::MouseUp, this, [this](int b, int s, int x, int y) { picImage_MouseUp(b, s, x, y); });
  connect(picImage, &PictureBox::Click, this, &frmMesure::picImage_Click);

  // The tip lies on the picture.
  picAstuce = named(new PictureBox(picCadre), QStringLiteral("picAstuce"));
  // The tip is a small coloured box on the picture frame, with a word-wrapped label inside it.
  picAstuce->setBackColor(kJauneAstuce);
  picAstuce->resize(260, 78);
  lblInfosMesure = named(new QLabel(QStringLiteral("Infos : Mesurez votre micromètre (ou étalon) sur la plus grande "
                                                   "longueur possible et relevez le rapport x pixel = x microns."),
                                    picAstuce),
                         QStringLiteral("lblInfosMesure"));
  lblInfosMesure->setWordWrap(true);
  lblInfosMesure->setGeometry(8, 6, 244, 66);
  // Events on the label go through this window's eventFilter, since a click on the label lands on
  // the label and not on the panel under it.
  lblInfosMesure->installEventFilter(this);
  // A click on the tip panel itself hides it.
  connect(picAstuce, &PictureBox::Click, this, [this] { picAstuce->hide(); });
  picAstuce->hide();
  // The tip timer is created with a 500 ms period but not started here.
  TimerAstuce = named(new QTimer(this), QStringLiteral("TimerAstuce"));
  TimerAstuce->setInterval(500);
  connect(TimerAstuce, &QTimer::timeout, this, &frmMesure::TimerAstuce_Timer);

  construireLoupe();
  construirePanneaux();
}

void frmMesure::construireMenuGauche() {
  picMenuGauche = named(new PictureBox(this), QStringLiteral("picMenuGauche"));
  picMenuGauche->setGeometry(2, 2, 204, 732);
  // Moving the pointer over the menu hides the cross-hair, so it does not stay on the picture once
  // the pointer has left it.
  connect(picMenuGauche, &PictureBox::MouseMove, this, [this] { masquerCroix(); });
  QWidget* m = picMenuGauche;
  const int w = 192;
  // y is a running vertical cursor: each block is placed at y, then y moves on by the block's
  // height plus 4 pixels, e.g. the counter strip at 4 (30 high) puts the tracing frame at 38, and
  // the frame's 84 puts the width frame at 126.
  int y = 4;

  picCompteur = named(new PictureBox(m), QStringLiteral("picCompteur"));
  picCompteur->setGeometry(6, y, w, 30);
  etiquette(picCompteur, QStringLiteral("Points:"), 8, 6, 60);
  // Slot 1 of the counter boxes is the one in this strip at the top of the menu; slot 0 belongs to
  // the counter panel further down, and both start at "0".
  txtCompteurPoints[1] = boiteLecture(picCompteur, QStringLiteral("txtCompteurPoints_1"),
                                      QStringLiteral("Compteur de points"));
  txtCompteurPoints[1]->setGeometry(70, 3, 110, 22);
  setBackColor(txtCompteurPoints[1], kVertClair);
  txtCompteurPoints[1]->setText(QStringLiteral("0"));
  // The counter strip starts hidden.
  picCompteur->hide();
  y += 34;

  fraTrace = named(new QGroupBox(QStringLiteral(" Tracé "), m), QStringLiteral("fraTrace"));
  fraTrace->setGeometry(6, y, w, 84);
  const char* kinds[][2] = {{"Horizontal", "Tracé horizontal (bridé)"},
                            {"Vertical", "Tracé vertical (bridé)"},
                            {"Libre", "Tracé libre"}};
  // Index 0 is horizontal, 1 vertical and 2 free; each lambda captures its own copy of i, so every
  // button reports its index to optLigne_Click.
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
  // QComboBox reports index -1 when its list is cleared or left with no current item; the guard
  // keeps the width handler from running then.
  connect(combEpaisseurLigne, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) combEpaisseurLigne_Click();
  });
  y += 56;

  fraCouleurs = named(new QGroupBox(QStringLiteral(" Couleurs "), m), QStringLiteral("fraCouleurs"));
  fraCouleurs->setGeometry(6, y, w, 52);
  // Six colour swatches 24 pixels wide on a 29-pixel step, so the last one spans x 155 to 179,
  // inside the 192-pixel frame.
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
      // Both lines are centred on (13, 13): a length of 14 runs from 6 to 20, a length of 26 from
      // 0 to 26, inside the 30-pixel box.
      p->Line(13 - longueur / 2, 13, 13 + longueur / 2, 13, 0);
      p->Line(13, 13 - longueur / 2, 13, 13 + longueur / 2, 0);
    }
    connect(p, &PictureBox::Click, this, [this, i] { picPointeur_Click(i); });
    picPointeur[static_cast<size_t>(i)] = p;
  }
  y += 62;

  fraPosition = named(new QGroupBox(QStringLiteral(" Position "), m), QStringLiteral("fraPosition"));
  fraPosition->setGeometry(6, y, w, 66);
  // The angle and the X and Y captions are named so the handlers can write the live values into
  // them.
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

  // The measure row shows the traced length and, beside it, its unit; the value is bold because it
  // is the main reading of the window.
  etiquette(m, QStringLiteral("Mesure :"), 10, y + 4, 56);
  txtMesurePixel = boiteLecture(m, QStringLiteral("txtMesurePixel"), QStringLiteral("Pixels ou microns  mesurés à l'écran"));
  txtMesurePixel->setGeometry(66, y, 76, 26);
  // font() returns a copy, so the bold flag only takes effect once the copy is set back on the
  // box.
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
  // The re-calibrate button is created hidden; it shares its row with the exit button.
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

  // The magnifier switch sits at the bottom of the menu, at y 556 after the blocks above.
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
  // Button 0 clears the count, 1 is OK and 2 switches the counter off; the index goes to
  // cmdMnuCompteur_Click.
  const char* boutons[] = {"Effacer compteur", "OK", "Désactiver"};
  const QRect places[] = {QRect(8, 80, 166, 28), QRect(8, 112, 80, 28), QRect(94, 112, 80, 28)};
  for (int i = 0; i < 3; ++i) {
    auto* b = named(new CommandButton(QString::fromUtf8(boutons[i]), cadre), QStringLiteral("cmdMnuCompteur_%1").arg(i));
    b->setGeometry(places[i]);
    connect(b, &CommandButton::Click, this, [this, i] { cmdMnuCompteur_Click(i); });
    cmdMnuCompteur[static_cast<size_t>(i)] = b;
  }
  // The expanded height of 186 is the frame's 150 plus room for the box's own header, and the
  // panel starts collapsed and hidden.
  fraMenuCompteur->setGeometry(6, y, w, 186);
  fraMenuCompteur->setExpandedHeight(186);
  fraMenuCompteur->setExpanded(false);
  fraMenuCompteur->hide();
}

void frmMesure::construireLoupe() {
  picLoupe = named(new PictureBox(this), QStringLiteral("picLoupe"));
  picLoupe->setBorderStyle(0);
  // The magnifier is a square of mesure::kCoteLoupe pixels on its side, and its fore colour is
  // kRouge.
  picLoupe->resize(mesure::kCoteLoupe, mesure::kCoteLoupe);
  picLoupe->setForeColor(kRouge);
  picLoupe->setCursor(Qt::CrossCursor);
  // The caption starts on the first point to be placed.
  lblLoupe = named(new QLabel(QStringLiteral("point 1"), picLoupe), QStringLiteral("lblLoupe"));
  lblLoupe->setAlignment(Qt::AlignCenter);
  lblLoupe->setStyleSheet(QStringLiteral("background-color: #FFFFC0; font-size: 9px;"));
  lblLoupe->resize(40, 16);
  // Index 0 cancels the current point and index 1 accepts it; the buttons are only sized here, not
  // placed.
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
  // The magnifier's mouse events go to their own handlers, apart from those of the main picture.
  connect(picLoupe, &PictureBox::MouseDown, this, [this](int b, int s, int x, int y) { picLoupe_MouseDown(b, s, x, y); });
  connect(picLoupe, &PictureBox::MouseMove, this, [this](int b, int s, int x, int y) { picLoupe_MouseMove(b, s, x, y); });
  connect(picLoupe, &PictureBox::MouseUp, this, [this](int b, int s, int x, int y) { picLoupe_MouseUp(b, s, x, y); });
  // The magnifier stays hidden until it is used.
  picLoupe->hide();
}

void frmMesure::construirePanneaux() {
  // The same tooltip goes on both movable panels, telling the user they can be dragged.
  const QString tipPanneau = QStringLiteral("Vous pouvez déplacer ce menu !");

  // The new-table panel is the mode 0 hand-over: one button creates the table and the other
  // cancels.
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
  // The table timer is created with a 300 ms period but not started here.
  TimerAjouterTable = named(new QTimer(this), QStringLiteral("TimerAjouterTable"));
  TimerAjouterTable->setInterval(300);
  connect(TimerAjouterTable, &QTimer::timeout, this, &frmMesure::TimerAjouterTable_Timer);

  // The scale-recovery panel is used in mode 1: the traced pixel length appears in txtPixTemp, and
  // the user types the matching length in micrometres into txtMicTemp.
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
  // The pixel box is read-only because its value comes from the trace, not from the keyboard.
  txtPixTemp = boiteLecture(p, QStringLiteral("txtPixTemp"), QStringLiteral("Pixels mesurés à l'écran"));
  txtPixTemp->setGeometry(134, 68, 90, 24);
  named(etiquette(p, QStringLiteral("2 : Indiquez l'équivalence en microns"), 10, 100, 280, 20), QStringLiteral("Label8"));
  named(etiquette(p, QStringLiteral("L. en microns ="), 20, 126, 110, 22), QStringLiteral("Label10"));
  txtMicTemp = named(new QLineEdit(p), QStringLiteral("txtMicTemp"));
  txtMicTemp->setToolTip(QStringLiteral("Equivalence en microns (puis év. touche Entrée)"));
  txtMicTemp->setGeometry(134, 124, 90, 24);
  // Key events on the micrometre box go through this window's eventFilter; its tooltip tells the
  // user Enter can be used.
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

  // The same drag behaviour for both panels: the pointer's move hides the cross-hair and, while
  // button value 1 is held, moves the panel by the pointer's offset inside it.
  for (PictureBox* panneau : {picCreerTable, picRecupEchelle}) {
    // The panel pointer is captured by value, so each connection drags its own panel rather than
    // the last one the loop saw.
    connect(panneau, &PictureBox::MouseMove, this, [this, panneau](int button, int, int x, int y) {
      masquerCroix();
      if (button == 1) DeplacerPanneau(panneau, x, y);
    });
  }
}
