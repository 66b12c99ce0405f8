#include "retouch/windows/frmAnnotations2.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QClipboard>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "mainwindow/ImageFilter.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/AnnotationCollage.h"
#include "retouch/AnnotationCommit.h"
#include "retouch/AnnotationGrid.h"
#include "retouch/AnnotationPlacement.h"

using namespace annotation;

namespace {

const char* const kBackColor = "ovBackColor";
constexpr OleColor kBoutonFace = static_cast<OleColor>(0x8000000F);
constexpr OleColor kVertClair = 0x80FF80;
constexpr OleColor kRouge = 0x0000FF;
constexpr int kLargeurPanneau = 195;

QString nomFeuille() { return QStringLiteral("frmAnnotations2"); }

void messageKit() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

void peindreFond(QWidget* w, OleColor c) {
  w->setProperty(kBackColor, c);
  QPalette pal = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(g, QPalette::Base, ole::toColor(c));
  w->setPalette(pal);
}

void peindreTexte(QWidget* w, OleColor c) {
  QPalette pal = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(g, QPalette::Text, ole::toColor(c));
  w->setPalette(pal);
}

QLabel* etiquette(const QString& texte, QWidget* parent, const char* nom = nullptr) {
  auto* l = new QLabel(texte, parent);
  if (nom) l->setObjectName(QString::fromLatin1(nom));
  return l;
}

template <class W>
W* nomme(W* w, const char* nom) {
  w->setObjectName(QString::fromLatin1(nom));
  return w;
}

template <class W, size_t N>
void nommer(std::array<W*, N>& a, const char* nom) {
  for (size_t i = 0; i < N; ++i) a[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nom)).arg(i));
}

// A colour swatch: a small picture box showing one colour.
PictureBox* pastille(QWidget* parent, OleColor c, const QString& tip) {
  auto* p = new PictureBox(parent);
  p->setBorderStyle(1);
  p->setFixedSize(24, 20);
  p->setBackColor(c);
  p->setToolTip(tip);
  p->setCursor(Qt::PointingHandCursor);
  return p;
}

// The row of the three grey swatches (dark grey, light grey, white) of a tool panel, each
// running `click` with its index.
template <class F>
QHBoxLayout* rangeeDeGris(QWidget* parent, std::array<PictureBox*, 3>& cases, const char* nom, const QString& tip,
                          F click) {
  auto* rangee = new QHBoxLayout;
  const OleColor couleurs[3] = {kGrisFonce, kGrisClair, kBlanc};
  for (int i = 0; i < 3; ++i) {
    cases[i] = pastille(parent, couleurs[i], tip);
    rangee->addWidget(cases[i]);
    QObject::connect(cases[i], &PictureBox::Click, parent, [click, i] { click(i); });
  }
  nommer(cases, nom);
  rangee->addStretch();
  return rangee;
}

QImage imageDe(ImageHandle h, bool* ok) {
  QImage img;
  *ok = Convert_ImageToPicture(h, img);
  return img;
}

// Frees a handle the job no longer names.
void liberer(ImageHandle& h) {
  if (h && h != job.ImageTravail && h != job.ImageFormatee && h != job.ImageAvantRetouche &&
      h != job.ImageFiltreTravail && h != job.ImageAffichageReduit)
    IO_DestroyImage(h);
  h = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- up-down

namespace annotationui {

UpDown::UpDown(QWidget* parent) : QWidget(parent), haut_(new QToolButton(this)), bas_(new QToolButton(this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  haut_->setArrowType(Qt::UpArrow);
  bas_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {haut_, bas_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    l->addWidget(b);
  }
  connect(haut_, &QToolButton::clicked, this, [this] { setValue(value_ + 1); });
  connect(bas_, &QToolButton::clicked, this, [this] { setValue(value_ - 1); });
}

void UpDown::setValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  emit Change();
}

void UpDown::setRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  setValue(value_);
}

}  // namespace annotationui

template <class F>
void frmAnnotations2::proteger(const char* procedure, F&& f) {
  try {
    f();
  } catch (const AppError& e) {
    QApplication::restoreOverrideCursor();
    ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), nomFeuille()));
  }
}

OleColor frmAnnotations2::BackColorOf(const QWidget* box) {
  const QVariant v = box ? box->property(kBackColor) : QVariant();
  return v.isValid() ? v.toInt() : kBlanc;
}

// ---------------------------------------------------------------- construction

frmAnnotations2::frmAnnotations2() {
  setObjectName(nomFeuille());
  setWindowTitle(QStringLiteral("  Ostravel : Annotations et cotes"));
  ++silence_;  // the controls take their design values without their handlers
  construireZone();
  construireCommandes();
  construireLigne();
  construireTexte();
  construireCollage();
  construirePointeur();
  construireGrille();
  placerPanneaux();
  colonne_.push_back(astuceCadre_);
  placerColonne();
  --silence_;
}

frmAnnotations2::~frmAnnotations2() {
  IO_DestroyImage(ImageTravailAnnot);
  IO_DestroyImage(ImageCollage);
}

void frmAnnotations2::construireZone() {
  picCadre = nomme(new QFrame(this), "picCadre");
  picCadre->setFrameShape(QFrame::NoFrame);
  picCadre->setAutoFillBackground(true);
  QPalette pal = picCadre->palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  picCadre->setPalette(pal);

  picImage = nomme(new PictureBox(picCadre), "picImage");
  picImage->setBorderStyle(0);
  picImage->setAutoSize(true);
  picImage->setCursor(Qt::CrossCursor);

  HScroll1 = nomme(new QScrollBar(Qt::Horizontal, this), "HScroll1");
  VScroll1 = nomme(new QScrollBar(Qt::Vertical, this), "VScroll1");
  for (QScrollBar* s : {HScroll1, VScroll1}) {
    // From 0 at the top (left) end to -100 at the bottom (right) end.
    s->setRange(-100, 0);
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setSingleStep(5);
    s->setPageStep(20);
    s->hide();
  }
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmAnnotations2::HScroll1_Scroll);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmAnnotations2::VScroll1_Scroll);

  // The floating text editor and its validation box.
  picEditeur = nomme(new QFrame(picImage), "picEditeur");
  picEditeur->setFrameShape(QFrame::Box);
  picEditeur->resize(170, 26);
  txtEdition = nomme(new QLineEdit(QStringLiteral("votre texte ici ..."), picEditeur), "txtEdition");
  txtEdition->setGeometry(1, 1, 168, 24);
  picEditeur->hide();
  picValidation = nomme(new QFrame(picImage), "picValidation");
  picValidation->resize(52, 24);
  const QIcon icones[2] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                           style()->standardIcon(QStyle::SP_DialogCancelButton)};
  const char* bulles[2] = {"Valider le texte", "Annuler"};
  for (int i = 0; i < 2; ++i) {
    cmdDialogueTexte[i] = new CommandButton(picValidation);
    cmdDialogueTexte[i]->setIcon(icones[i]);
    cmdDialogueTexte[i]->setToolTip(QString::fromUtf8(bulles[i]));
    cmdDialogueTexte[i]->setGeometry(i * 26, 0, 26, 24);
  }
  nommer(cmdDialogueTexte, "cmdDialogueTexte");
  picValidation->hide();

  lngRepereH = nomme(new LineItem(picImage), "lngRepereH");
  lngRepereV = nomme(new LineItem(picImage), "lngRepereV");
  for (LineItem* l : {lngRepereH, lngRepereV}) l->hide();
  linCrossH = nomme(new LineItem(picImage), "linCrossH");
  linCrossV = nomme(new LineItem(picImage), "linCrossV");
  for (LineItem* l : {linCrossH, linCrossV}) {
    l->setBorderColor(kRouge);
    l->hide();
  }

  // The collage picture, its outline and its validation box.
  shpCollage = nomme(new ShapeItem(picImage), "shpCollage");
  shpCollage->setBorderColor(kRouge);
  shpCollage->setBorderStyle(Canvas::DrawDash);
  shpCollage->hide();
  picCollage = nomme(new PictureBox(picImage), "picCollage");
  picCollage->setAutoSize(true);
  picCollage->setCursor(Qt::SizeAllCursor);
  picCollage->hide();
  picValidationCollage = nomme(new QFrame(picCollage), "picValidationCollage");
  picValidationCollage->setGeometry(0, 0, 52, 24);
  const char* bullesCollage[2] = {"Valider le collage", "Annuler le collage"};
  for (int i = 0; i < 2; ++i) {
    cmdDialogueCollage[i] = new CommandButton(picValidationCollage);
    cmdDialogueCollage[i]->setIcon(icones[i]);
    cmdDialogueCollage[i]->setToolTip(QString::fromUtf8(bullesCollage[i]));
    cmdDialogueCollage[i]->setGeometry(i * 26, 0, 26, 24);
    connect(cmdDialogueCollage[i], &CommandButton::Click, this, [this, i] { cmdDialogueCollage_Click(i); });
    connect(cmdDialogueTexte[i], &CommandButton::Click, this, [this, i] { cmdDialogueTexte_Click(i); });
  }
  nommer(cmdDialogueCollage, "cmdDialogueCollage");
  connect(picCollage, &PictureBox::Click, this, &frmAnnotations2::picCollage_Click);

  connect(picImage, &PictureBox::MouseDown, this,
          [this](int b, int sh, int x, int y) { picImage_MouseDown(b, sh, static_cast<float>(x), static_cast<float>(y)); });
  connect(picImage, &PictureBox::MouseMove, this,
          [this](int b, int sh, int x, int y) { picImage_MouseMove(b, sh, static_cast<float>(x), static_cast<float>(y)); });
  connect(picImage, &PictureBox::MouseUp, this,
          [this](int b, int sh, int x, int y) { picImage_MouseUp(b, sh, static_cast<float>(x), static_cast<float>(y)); });
  // Over the text editor and its buttons the cross-hair goes.
  for (QWidget* w : {static_cast<QWidget*>(picEditeur), static_cast<QWidget*>(txtEdition),
                     static_cast<QWidget*>(picValidation), static_cast<QWidget*>(cmdDialogueTexte[0]),
                     static_cast<QWidget*>(cmdDialogueTexte[1])}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

void frmAnnotations2::construireCommandes() {
  cmdValiderSortir = nomme(new CommandButton(QStringLiteral("Valider et sortir"), this), "cmdValiderSortir");
  QFont gras = cmdValiderSortir->font();
  gras.setBold(true);
  cmdValiderSortir->setFont(gras);
  cmdSortir = nomme(new CommandButton(QStringLiteral("       Quitter"), this), "cmdSortir");
  cmdUndo = nomme(new CommandButton(QStringLiteral("Undo"), this), "cmdUndo");
  cmdToutEffacer = nomme(new CommandButton(QStringLiteral("Tout effacer"), this), "cmdToutEffacer");
  connect(cmdValiderSortir, &CommandButton::Click, this, &frmAnnotations2::cmdValiderSortir_Click);
  connect(cmdSortir, &CommandButton::Click, this, &frmAnnotations2::cmdSortir_Click);
  connect(cmdUndo, &CommandButton::Click, this, &frmAnnotations2::cmdUndo_Click);
  connect(cmdToutEffacer, &CommandButton::Click, this, &frmAnnotations2::cmdToutEffacer_Click);

  // " Choix méthode "
  auto* methode = nomme(new QGroupBox(QStringLiteral(" Choix méthode "), this), "fraMethode");
  auto* lm = new QVBoxLayout(methode);
  lm->setContentsMargins(4, 2, 4, 4);
  lm->setSpacing(1);
  const char* modes[4] = {"Ligne et texte", "Ligne unique.", "Texte unique.", "Cotes"};
  const char* bullesModes[4] = {"Ligne avec texte attaché", "Dessiner une ligne unique", "Coller un texte unique",
                                "Ligne de cote : Uniquement si échelle existante !"};
  for (int i = 0; i < 4; ++i) {
    optTexteEtLigne[i] = new OptionButton(QString::fromUtf8(modes[i]), methode);
    optTexteEtLigne[i]->setToolTip(QString::fromUtf8(bullesModes[i]));
    lm->addWidget(optTexteEtLigne[i]);
    connect(optTexteEtLigne[i], &OptionButton::Click, this, &frmAnnotations2::optTexteEtLigne_Click);
  }
  nommer(optTexteEtLigne, "optTexteEtLigne");
  optTexteEtLigne[0]->setChecked(true);
  chkBriderLigne = nomme(new CheckBox(QStringLiteral(" Accro. 45°"), methode), "chkBriderLigne");
  chkBriderLigne->setToolTip(QStringLiteral("Permet d'accrocher les lignes sur des multiples de 45°"));
  chkBriderLigne->setValue(1);
  chkNumAuto = nomme(new CheckBox(QStringLiteral(" Num. auto"), methode), "chkNumAuto");
  chkNumAuto->setToolTip(QStringLiteral("Permet de numéroter automatiquement les annotations"));
  lm->addWidget(chkBriderLigne);
  lm->addWidget(chkNumAuto);
  auto* ligneNum = new QHBoxLayout;
  lblStart = etiquette(QStringLiteral("Start :"), methode, "lblStart");
  txtCptNumAuto = nomme(new QLineEdit(QStringLiteral("1"), methode), "txtCptNumAuto");
  txtCptNumAuto->setToolTip(QStringLiteral("Départ du compteur numérotation automatique"));
  txtCptNumAuto->setFixedWidth(34);
  txtCptNumAuto->installEventFilter(this);
  cmdNumAuto = nomme(new SwitchButton(QStringLiteral("ok"), methode), "cmdNumAuto");
  cmdNumAuto->setToolTip(QStringLiteral("Valider nouveau départ"));
  cmdNumAuto->setFixedWidth(28);
  ligneNum->addWidget(lblStart);
  ligneNum->addWidget(txtCptNumAuto);
  ligneNum->addWidget(cmdNumAuto);
  lm->addLayout(ligneNum);
  connect(chkBriderLigne, &CheckBox::Click, this, &frmAnnotations2::chkBriderLigne_Click);
  connect(chkNumAuto, &CheckBox::Click, this, &frmAnnotations2::chkNumAuto_Click);
  connect(cmdNumAuto, &SwitchButton::Click, this, &frmAnnotations2::cmdNumAuto_Click);
  connect(txtCptNumAuto, &QLineEdit::textChanged, this, &frmAnnotations2::txtCptNumAuto_Change);
  colonne_.push_back(methode);

  // " Infos "
  auto* infos = nomme(new QGroupBox(QStringLiteral(" Infos "), this), "fraInfos");
  auto* li = new QGridLayout(infos);
  li->setContentsMargins(6, 2, 6, 2);
  li->setHorizontalSpacing(12);
  li->setVerticalSpacing(1);
  lblLongueurLigne = etiquette(QStringLiteral("Long. = "), infos, "lblLongueurLigne");
  lblAngle = etiquette(QStringLiteral("Angle = "), infos, "lblAngle");
  lblAngle->setAutoFillBackground(true);
  lblCompteur = etiquette(QStringLiteral("Undo : 0"), infos, "lblCompteur");
  lblX = etiquette(QStringLiteral("X= 000"), infos, "lblX");
  lblY = etiquette(QStringLiteral("Y= 000"), infos, "lblY");
  lblGaucheDroite = etiquette(QStringLiteral("Position du texte"), infos, "lblGaucheDroite");
  li->addWidget(lblLongueurLigne, 0, 0);
  li->addWidget(lblAngle, 0, 1);
  li->addWidget(lblCompteur, 0, 2);
  li->addWidget(lblX, 1, 0);
  li->addWidget(lblY, 1, 1);
  li->addWidget(lblGaucheDroite, 1, 2);
  infos->setGeometry(124 + 3 * (kLargeurPanneau + 6), 2, 300, 74);

  // " Astuce "
  auto* astuce = nomme(new QGroupBox(QStringLiteral(" Astuce "), this), "fraAstuce");
  auto* la = new QVBoxLayout(astuce);
  la->setContentsMargins(4, 2, 4, 4);
  lblInfosFenetre = etiquette(QString(), astuce, "lblInfosFenetre");
  lblInfosFenetre->setWordWrap(true);
  la->addWidget(lblInfosFenetre);
  astuceCadre_ = astuce;
}

void frmAnnotations2::construireLigne() {
  fraLigne = nomme(new MaxBox(QStringLiteral("Tracés et pointeurs  (+/-)"), this), "fraLigne");
  fraLigne->setToolTip(QStringLiteral("Paramètres pour les lignes"));
  auto* corps = new QVBoxLayout(fraLigne->body());
  corps->setContentsMargins(2, 2, 2, 2);
  corps->setSpacing(3);

  auto* pointeur = new QGroupBox(QStringLiteral(" Pointeur  (début de ligne)"), fraLigne->body());
  auto* lp = new QGridLayout(pointeur);
  lp->setContentsMargins(4, 2, 4, 4);
  const char* noms[4] = {"Sans", "Cercle", "Carré", "Flèche"};
  const char* bulles[4] = {"Ligne simple", "Cercle + ligne", "Carré + ligne", "Flèche + ligne"};
  for (int i = 0; i < 4; ++i) {
    optPointeur[i] = new OptionButton(QString::fromUtf8(noms[i]), pointeur);
    optPointeur[i]->setToolTip(QString::fromUtf8(bulles[i]));
    lp->addWidget(optPointeur[i], i / 2, i % 2);
    connect(optPointeur[i], &OptionButton::Click, this, [this, i] { optPointeur_Click(i); });
  }
  nommer(optPointeur, "optPointeur");
  optPointeur[3]->setChecked(true);
  combTaillePointeur = nomme(new QComboBox(pointeur), "combTaillePointeur");
  combTaillePointeur->setEditable(true);
  combTaillePointeur->setToolTip(
      QStringLiteral("Taille pour les cercles, carrés et flèches  (vous pouvez entrer une autre valeur)"));
  combAngleFleche = nomme(new QComboBox(pointeur), "combAngleFleche");
  combAngleFleche->setEditable(true);
  combAngleFleche->setToolTip(QStringLiteral("Angle de flèche  (vous pouvez entrer une autre valeur)"));
  lp->addWidget(etiquette(QStringLiteral("Rayon (+taille) :"), pointeur), 2, 0);
  lp->addWidget(combTaillePointeur, 2, 1);
  lp->addWidget(etiquette(QStringLiteral("Angle (flèche) :"), pointeur), 3, 0);
  lp->addWidget(combAngleFleche, 3, 1);
  corps->addWidget(pointeur);

  auto* traces = new QGroupBox(QStringLiteral("Tracés : Couleur et épaisseur"), fraLigne->body());
  auto* lt = new QGridLayout(traces);
  lt->setContentsMargins(4, 2, 4, 4);
  auto* pastilles = rangeeDeGris(traces, picColorNB3, "picColorNB3", QStringLiteral("Couleur ligne"),
                                 [this](int i) { picColorNB3_Click(i); });
  cmdCouleurLigne = nomme(new CommandButton(QStringLiteral("Autres coul."), traces), "cmdCouleurLigne");
  pastilles->addWidget(cmdCouleurLigne);
  lt->addLayout(pastilles, 0, 0, 1, 2);
  combEpaisseurLigne = nomme(new QComboBox(traces), "combEpaisseurLigne");
  combEpaisseurLigne->setEditable(true);
  combEpaisseurLigne->setToolTip(QStringLiteral("Epaisseur des lignes (vous pouvez entrer une autre valeur)"));
  lt->addWidget(etiquette(QStringLiteral("Epaisseur :"), traces), 1, 0);
  lt->addWidget(combEpaisseurLigne, 1, 1);
  corps->addWidget(traces);
  connect(cmdCouleurLigne, &CommandButton::Click, this, &frmAnnotations2::cmdCouleurLigne_Click);

  auto* exemple = new QGroupBox(QStringLiteral(" Exemple ligne "), fraLigne->body());
  auto* le = new QVBoxLayout(exemple);
  le->setContentsMargins(4, 2, 4, 4);
  picExempleLigne = nomme(new PictureBox(exemple), "picExempleLigne");
  picExempleLigne->setBorderStyle(0);
  picExempleLigne->setFixedHeight(22);
  lignExemple = nomme(new LineItem(picExempleLigne), "lignExemple");
  lignExemple->setLine(10, 11, 220, 11);
  le->addWidget(picExempleLigne);
  corps->addWidget(exemple);

  auto* cotes = new QGroupBox(QStringLiteral("COTES : (ligne et texte)"), fraLigne->body());
  auto* lc = new QGridLayout(cotes);
  lc->setContentsMargins(4, 2, 4, 4);
  auto* unites = new QWidget(cotes);
  auto* lu = new QHBoxLayout(unites);
  lu->setContentsMargins(0, 0, 0, 0);
  lu->addWidget(etiquette(QStringLiteral("Unités :"), unites));
  for (int i = 0; i < 2; ++i) {
    optUniteCote[i] = new OptionButton(i == 0 ? QStringLiteral("µm") : QStringLiteral("mm"), unites);
    optUniteCote[i]->setToolTip(QStringLiteral("Unité utilisée pour les cotes"));
    lu->addWidget(optUniteCote[i]);
    connect(optUniteCote[i], &OptionButton::Click, this, [this, i] { optUniteCote_Click(i); });
  }
  nommer(optUniteCote, "optUniteCote");
  optUniteCote[0]->setChecked(true);
  auto* couleursCotes = new QWidget(cotes);
  auto* lcc = new QHBoxLayout(couleursCotes);
  lcc->setContentsMargins(0, 0, 0, 0);
  const char* nomsCotes[3] = {" Blanc", " Noir", " Gris"};
  for (int i = 0; i < 3; ++i) {
    optCouleurCotes[i] = new OptionButton(QString::fromLatin1(nomsCotes[i]), couleursCotes);
    optCouleurCotes[i]->setToolTip(QStringLiteral("Couleur ligne de cote et texte"));
    lcc->addWidget(optCouleurCotes[i]);
    connect(optCouleurCotes[i], &OptionButton::Click, this, [this, i] { optCouleurCotes_Click(i); });
  }
  nommer(optCouleurCotes, "optCouleurCotes");
  optCouleurCotes[0]->setChecked(true);
  lc->addWidget(unites, 0, 0);
  lc->addWidget(couleursCotes, 1, 0);
  corps->addWidget(cotes);

  cmdRetablirDefaut =
      nomme(new CommandButton(QStringLiteral("Rétablir paramètres par défaut"), fraLigne->body()), "cmdRetablirDefaut");
  cmdRetablirDefaut->setToolTip(QStringLiteral("Remettre TOUS les paramètres annotations par défaut"));
  cmdValiderMenuLigne = nomme(new CommandButton(QStringLiteral("OK"), fraLigne->body()), "cmdValiderMenuLigne");
  corps->addWidget(cmdRetablirDefaut);
  corps->addWidget(cmdValiderMenuLigne);
  connect(cmdRetablirDefaut, &CommandButton::Click, this, &frmAnnotations2::cmdRetablirDefaut_Click);
  connect(cmdValiderMenuLigne, &CommandButton::Click, this, &frmAnnotations2::cmdValiderMenuLigne_Click);

  for (QComboBox* c : {combTaillePointeur, combAngleFleche, combEpaisseurLigne}) c->lineEdit()->installEventFilter(this);
  // A choice in the list and a typed value both reach the setting.
  connect(combEpaisseurLigne, &QComboBox::currentTextChanged, this, &frmAnnotations2::combEpaisseurLigne_Change);
  connect(combTaillePointeur, &QComboBox::currentTextChanged, this, &frmAnnotations2::combTaillePointeur_Change);
  connect(combAngleFleche, &QComboBox::currentTextChanged, this, &frmAnnotations2::combAngleFleche_Change);
}

void frmAnnotations2::construireTexte() {
  fraTexte = nomme(new MaxBox(QStringLiteral("Textes  (+/-)"), this), "fraTexte");
  fraTexte->setToolTip(QStringLiteral("Paramètres pour les textes"));
  auto* corps = new QVBoxLayout(fraTexte->body());
  corps->setContentsMargins(2, 2, 2, 2);
  corps->setSpacing(3);

  txtExemple = nomme(new QLineEdit(QStringLiteral("Exemple - 12345"), fraTexte->body()), "txtExemple");
  txtExemple->setToolTip(QStringLiteral("Exemple selon vos choix"));
  txtExemple->setReadOnly(true);
  txtExemple->setAlignment(Qt::AlignCenter);
  txtExemple->setMinimumHeight(34);
  corps->addWidget(txtExemple);

  auto* police = new QGroupBox(QStringLiteral(" Police  "), fraTexte->body());
  auto* lp = new QGridLayout(police);
  lp->setContentsMargins(4, 2, 4, 4);
  auto* pastilles = rangeeDeGris(police, picColorNB1, "picColorNB1", QStringLiteral("Couleur texte"),
                                 [this](int i) { picColorNB1_Click(i); });
  lp->addLayout(pastilles, 0, 0, 1, 2);
  chkCouleurTxtplusLigne =
      nomme(new CheckBox(QStringLiteral("appliquer coul. aux lignes"), police), "chkCouleurTxtplusLigne");
  chkCouleurTxtplusLigne->setValue(1);
  lp->addWidget(chkCouleurTxtplusLigne, 1, 0, 1, 2);
  cmdPolice = nomme(new CommandButton(QStringLiteral("Polices ..."), police), "cmdPolice");
  cmdCouleurPolice = nomme(new CommandButton(QStringLiteral("Autres couleurs"), police), "cmdCouleurPolice");
  lp->addWidget(cmdPolice, 2, 0);
  lp->addWidget(cmdCouleurPolice, 2, 1);
  corps->addWidget(police);
  connect(cmdPolice, &CommandButton::Click, this, &frmAnnotations2::cmdPolice_Click);
  connect(cmdCouleurPolice, &CommandButton::Click, this, &frmAnnotations2::cmdCouleurPolice_Click);

  auto* fond = new QGroupBox(QStringLiteral(" Fond du texte "), fraTexte->body());
  auto* lf = new QGridLayout(fond);
  lf->setContentsMargins(4, 2, 4, 4);
  auto* pastillesFond = rangeeDeGris(fond, picColorNB2, "picColorNB2", QStringLiteral("Couleur fond"),
                                     [this](int i) { picColorNB2_Click(i); });
  lf->addLayout(pastillesFond, 0, 0, 1, 2);
  const char* fonds[2] = {"Fond transparent", "Fond opaque"};
  for (int i = 0; i < 2; ++i) {
    optFondTexte[i] = new OptionButton(QString::fromLatin1(fonds[i]), fond);
    optFondTexte[i]->setToolTip(QStringLiteral("Rendre le fond du texte opaque ou transparent"));
    lf->addWidget(optFondTexte[i], 1, i);
    connect(optFondTexte[i], &OptionButton::Click, this, [this, i] { optFondTexte_Click(i); });
  }
  nommer(optFondTexte, "optFondTexte");
  optFondTexte[0]->setChecked(true);
  cmdCouleurFond = nomme(new CommandButton(QStringLiteral("Autres couleurs"), fond), "cmdCouleurFond");
  lf->addWidget(cmdCouleurFond, 2, 0, 1, 2);
  corps->addWidget(fond);
  connect(cmdCouleurFond, &CommandButton::Click, this, &frmAnnotations2::cmdCouleurFond_Click);

  auto* styles = nomme(new QGroupBox(QStringLiteral("Styles rapides  (couleur + taille)"), fraTexte->body()),
                       "fraStyles");
  auto* ls = new QGridLayout(styles);
  ls->setContentsMargins(4, 2, 4, 4);
  ls->setSpacing(4);
  for (int i = 0; i < 6; ++i) {
    picStyle[i] = new PictureBox(styles);
    picStyle[i]->setBorderStyle(0);
    picStyle[i]->setFixedSize(60, 25);
    picStyle[i]->setCursor(Qt::PointingHandCursor);
    picStyle[i]->setToolTip(QStringLiteral("Appliquer un style prédéfini : Police, taille, couleur"));
    ls->addWidget(picStyle[i], i / 3, i % 3);
    connect(picStyle[i], &PictureBox::Click, this, [this, i] { picStyle_Click(i); });
  }
  nommer(picStyle, "picStyle");
  corps->addWidget(styles);
  dessinerStyles();

  cmdRetablirDefaut2 = nomme(new CommandButton(QStringLiteral("Rétablir paramètres par défaut"), fraTexte->body()),
                             "cmdRetablirDefaut2");
  cmdRetablirDefaut2->setToolTip(QStringLiteral("Remettre TOUS les paramètres annotations par défaut"));
  cmdValiderMenuTexte = nomme(new CommandButton(QStringLiteral("OK"), fraTexte->body()), "cmdValiderMenuTexte");
  corps->addWidget(cmdRetablirDefaut2);
  corps->addWidget(cmdValiderMenuTexte);
  connect(cmdRetablirDefaut2, &CommandButton::Click, this, &frmAnnotations2::cmdRetablirDefaut_Click);
  connect(cmdValiderMenuTexte, &CommandButton::Click, this, &frmAnnotations2::cmdValiderMenuTexte_Click);
}

void frmAnnotations2::construireCollage() {
  fraCollage = nomme(new MaxBox(QStringLiteral("Collage de vignettes  (+/-)"), this), "fraCollage");
  auto* corps = new QVBoxLayout(fraCollage->body());
  corps->setContentsMargins(2, 2, 2, 2);
  corps->setSpacing(3);
  auto* cadre = nomme(new QGroupBox(QStringLiteral(" Coller une image (vignette) "), fraCollage->body()),
                      "fraVignette");
  auto* lv = new QVBoxLayout(cadre);
  lv->setContentsMargins(4, 2, 4, 4);
  lv->setSpacing(2);

  auto* sources = new QWidget(cadre);
  auto* ls = new QHBoxLayout(sources);
  ls->setContentsMargins(0, 0, 0, 0);
  const char* textes[2] = {"Ouvrir fichier", "Presse papier"};
  const char* bulles[2] = {"Choisir un fichier à coller", "Coller du presse papier"};
  for (int i = 0; i < 2; ++i) {
    cmdOuvrirImage[i] = new CommandButton(QString::fromLatin1(textes[i]), sources);
    cmdOuvrirImage[i]->setToolTip(QString::fromUtf8(bulles[i]));
    ls->addWidget(cmdOuvrirImage[i]);
    connect(cmdOuvrirImage[i], &CommandButton::Click, this, [this, i] { cmdOuvrirImage_Click(i); });
  }
  nommer(cmdOuvrirImage, "cmdOuvrirImage");
  lv->addWidget(sources);

  auto* bord = new QWidget(cadre);
  auto* lb = new QHBoxLayout(bord);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->addWidget(etiquette(QStringLiteral("Bordure autour de la vignette ?"), bord));
  for (int i = 0; i < 2; ++i) {
    optBordVignette[i] = new OptionButton(i == 0 ? QStringLiteral("oui") : QStringLiteral("non"), bord);
    lb->addWidget(optBordVignette[i]);
    connect(optBordVignette[i], &OptionButton::Click, this, [this, i] { optBordVignette_Click(i); });
  }
  nommer(optBordVignette, "optBordVignette");
  lv->addWidget(bord);

  auto groupe = [&](const QString& titre, const char* nom, std::array<OptionButton*, 3>& options,
                    const std::array<const char*, 3>& textes) {
    auto* w = new QWidget(cadre);
    w->setObjectName(QString::fromLatin1(nom));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(etiquette(titre, w));
    for (int i = 0; i < 3; ++i) {
      options[i] = new OptionButton(QString::fromLatin1(textes[i]), w);
      l->addWidget(options[i]);
    }
    lv->addWidget(w);
    return w;
  };
  fraEpBord = groupe(QStringLiteral("Epaisseur bordure (pix):"), "fraEpBord", optEpBord, {"1", "2", "4"});
  fraCoulBord = groupe(QStringLiteral("Couleur bordure:"), "fraCoulBord", optCoulBord, {"noir", "gris", "blanc"});
  nommer(optEpBord, "optEpBord");
  nommer(optCoulBord, "optCoulBord");
  corps->addWidget(cadre);
  cmdValiderMenuCollage = nomme(new CommandButton(QStringLiteral("OK"), fraCollage->body()), "cmdValiderMenuCollage");
  corps->addWidget(cmdValiderMenuCollage);
  connect(cmdValiderMenuCollage, &CommandButton::Click, this, &frmAnnotations2::cmdValiderMenuCollage_Click);
}

void frmAnnotations2::construirePointeur() {
  auto* cadre = nomme(new QGroupBox(QStringLiteral(" Point.souris  "), this), "fraPointeur");
  auto* l = new QGridLayout(cadre);
  l->setContentsMargins(3, 2, 3, 3);
  l->setSpacing(2);
  // The five kinds: none, short, long, short and thick, long and thick.
  for (int i = 0; i < 5; ++i) {
    picPointeur[i] = new PictureBox(cadre);
    picPointeur[i]->setBorderStyle(1);
    picPointeur[i]->setFixedSize(21, 21);
    picPointeur[i]->setBackColor(kBlanc);
    picPointeur[i]->setToolTip(QStringLiteral("Taille et forme du pointeur"));
    picPointeur[i]->setCursor(Qt::PointingHandCursor);
    if (i > 0) {
      const int demi = i == 1 || i == 3 ? 5 : 9;
      picPointeur[i]->setDrawWidth(i >= 3 ? 2 : 1);
      picPointeur[i]->Line(8 - demi, 8, 8 + demi, 8, 0);
      picPointeur[i]->Line(8, 8 - demi, 8, 8 + demi, 0);
    }
    l->addWidget(picPointeur[i], 0, i);
    connect(picPointeur[i], &PictureBox::Click, this, [this, i] { picPointeur_Click(i); });
  }
  nommer(picPointeur, "picPointeur");
  const OleColor couleurs[6] = {kRouge, 0x000000, 0xFF0000, 0x00FF00, kBlanc, kGrisClair};
  auto* rangee = new QHBoxLayout;
  rangee->setSpacing(2);
  for (int i = 0; i < 6; ++i) {
    picCouleur[i] = pastille(cadre, couleurs[i], QStringLiteral("Choix d'une couleur (pointeur et tracé)"));
    picCouleur[i]->setFixedSize(16, 16);
    rangee->addWidget(picCouleur[i]);
    connect(picCouleur[i], &PictureBox::Click, this, [this, i] { picCouleur_Click(i); });
  }
  nommer(picCouleur, "picCouleur");
  l->addLayout(rangee, 1, 0, 1, 5);
  colonne_.push_back(cadre);
}

void frmAnnotations2::construireGrille() {
  auto* cadre = nomme(new QGroupBox(QStringLiteral(" Afficher une grille "), this), "fraGrille");
  auto* l = new QGridLayout(cadre);
  l->setContentsMargins(3, 2, 3, 3);
  l->setHorizontalSpacing(2);
  l->setVerticalSpacing(1);
  QFont petite = font();
  petite.setPointSizeF(std::max(6.0, petite.pointSizeF() - 1));
  const char* textes[2] = {"Appliquer", "Effacer"};
  const char* bulles[2] = {"Dessiner la grille", "Effacer la grille"};
  // Each size under its caption, with its up-down and one of the two buttons beside it.
  auto ligne = [&](int rang, const QString& texte, const char* nomTexte, const char* nomUpDown, QLineEdit*& box,
                   annotationui::UpDown*& upDown, int i) {
    QLabel* e = etiquette(texte, cadre);
    e->setFont(petite);
    box = nomme(new QLineEdit(cadre), nomTexte);
    box->setFixedWidth(30);
    box->setToolTip(QStringLiteral("Vous pouvez saisir directement dans ce champ"));
    box->installEventFilter(this);
    upDown = nomme(new annotationui::UpDown(cadre), nomUpDown);
    cmdGrille[i] = new CommandButton(QString::fromLatin1(textes[i]), cadre);
    cmdGrille[i]->setToolTip(QString::fromLatin1(bulles[i]));
    cmdGrille[i]->setFont(petite);
    cmdGrille[i]->setStyleSheet(QStringLiteral("padding: 2px 1px;"));
    connect(cmdGrille[i], &CommandButton::Click, this, [this, i] { cmdGrille_Click(i); });
    l->addWidget(e, rang, 0, 1, 3);
    l->addWidget(box, rang + 1, 0);
    l->addWidget(upDown, rang + 1, 1);
    l->addWidget(cmdGrille[i], rang + 1, 2);
  };
  ligne(0, QStringLiteral("Largeur (pix)"), "txtgrilleL", "UpDownL", txtgrilleL, UpDownL, 0);
  ligne(2, QStringLiteral("Hauteur (pix)"), "txtgrilleH", "UpDownH", txtgrilleH, UpDownH, 1);
  nommer(cmdGrille, "cmdGrille");
  connect(txtgrilleL, &QLineEdit::textChanged, this, &frmAnnotations2::txtgrilleL_Change);
  connect(txtgrilleH, &QLineEdit::textChanged, this, &frmAnnotations2::txtgrilleH_Change);
  connect(UpDownL, &annotationui::UpDown::Change, this, &frmAnnotations2::UpDownL_Change);
  connect(UpDownH, &annotationui::UpDown::Change, this, &frmAnnotations2::UpDownH_Change);

  lblInfoGrille = etiquette(QStringLiteral("ligne - colonne"), cadre, "lblInfoGrille");
  lblInfoGrille->setFont(petite);
  lblInfoGrille->setWordWrap(true);
  l->addWidget(lblInfoGrille, 4, 0, 1, 3);
  QLabel* legende = etiquette(QStringLiteral("Microns (L x H) :"), cadre);
  legende->setFont(petite);
  l->addWidget(legende, 5, 0, 1, 3);
  lblEquivMicrons = etiquette(QString(), cadre, "lblEquivMicrons");
  lblEquivMicrons->setFont(petite);
  l->addWidget(lblEquivMicrons, 6, 0, 1, 3);

  auto* nuancier = new QGridLayout;
  nuancier->setSpacing(2);
  const OleColor couleurs[8] = {0x404040, 0xC0C0C0, 0x800000, 0xFF0000, 0x008000, 0xC0FFC0, 0xC000C0, 0xFFC0FF};
  for (int i = 0; i < 8; ++i) {
    picColorGrille[i] = pastille(cadre, couleurs[i], QStringLiteral("Couleur de la grille"));
    picColorGrille[i]->setFixedSize(18, 16);
    nuancier->addWidget(picColorGrille[i], i / 4, i % 4);
    connect(picColorGrille[i], &PictureBox::Click, this, [this, i] { picColorGrille_Click(i); });
  }
  nommer(picColorGrille, "picColorGrille");
  shpColorEnCours = nomme(pastille(cadre, couleurs[0], QString()), "shpColorEnCours");
  shpColorEnCours->setFixedSize(22, 34);
  shpColorEnCours->setCursor(Qt::ArrowCursor);
  nuancier->addWidget(shpColorEnCours, 0, 4, 2, 1);
  l->addLayout(nuancier, 7, 0, 1, 3);
  grilleCadre_ = cadre;
  colonne_.push_back(cadre);
}

// The three panels open downwards over the image, wide enough for what they hold, and
// close back to their title.
void frmAnnotations2::placerPanneaux() {
  int x = 124;
  for (MaxBox* m : {fraLigne, fraTexte, fraCollage}) {
    m->setAutoFillBackground(true);  // opaque over the image
    m->setGeometry(x, 4, kLargeurPanneau, m->sizeHint().height());
    m->setExpandedHeight(m->sizeHint().height());
    x += kLargeurPanneau + 6;
    connect(m, &MaxBox::Expand, this, [this, m] { ouvrirPanneau(m, true); });
    connect(m, &MaxBox::Collapse, this, [this, m] { ouvrirPanneau(m, false); });
  }
}

void frmAnnotations2::ouvrirPanneau(MaxBox* m, bool ouvert) {
  m->setExpanded(ouvert);
  const int large = std::max(kLargeurPanneau, m->body()->sizeHint().width() + 8);
  m->resize(ouvert ? large : kLargeurPanneau, m->height());
  if (ouvert) m->raise();
}

// The left column, top down: commands, method, the mouse pointer, the grid, the tip.
void frmAnnotations2::placerColonne() {
  int y = 4;
  for (QWidget* w : {static_cast<QWidget*>(cmdValiderSortir), static_cast<QWidget*>(cmdSortir),
                     static_cast<QWidget*>(cmdUndo), static_cast<QWidget*>(cmdToutEffacer)}) {
    const int h = w == cmdValiderSortir ? 30 : 26;
    w->setGeometry(2, y, 116, h);
    y += h + 2;
  }
  y += 4;
  for (QWidget* w : colonne_) {
    if (!w) continue;
    // The tip wraps: its frame is as high as the wrapped text.
    int h = w->sizeHint().height();
    if (w == astuceCadre_) h = lblInfosFenetre->heightForWidth(108) + 30;
    if (w == grilleCadre_) h += lblInfoGrille->heightForWidth(108) - lblInfoGrille->sizeHint().height();
    w->setGeometry(2, y, 116, h);
    y += h + 4;
  }
}

void frmAnnotations2::dessinerStyles() {
  // Each style shows its text colour on its background and a line in its line colour.
  const auto& styles = StylesRapides();
  for (int i = 0; i < 6; ++i) {
    const StyleRapide& s = styles[static_cast<size_t>(i)];
    QImage img(60, 25, QImage::Format_RGB32);
    img.fill(ole::toColor(s.fond == kAucune ? kGrisClair : s.fond));
    QPainter p(&img);
    if (s.fond == kAucune) {
      // No background: the text stands on the picture, shown by a chequer.
      for (int y = 0; y < 25; y += 5)
        for (int x = (y / 5) % 2 * 5; x < 60; x += 10) p.fillRect(x, y, 5, 5, QColor(150, 150, 150));
    }
    p.setPen(QPen(ole::toColor(s.ligne), 2));
    p.drawLine(3, 21, 20, 12);
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(s.taille + 2);
    p.setFont(f);
    p.setPen(ole::toColor(s.texte));
    p.drawText(QRect(18, 0, 42, 25), Qt::AlignCenter, QStringLiteral("Abc"));
    p.end();
    picStyle[i]->setPicture(img);
  }
}

bool frmAnnotations2::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) &&
      (watched == picEditeur || watched == txtEdition || watched == picValidation ||
       watched == cmdDialogueTexte[0] || watched == cmdDialogueTexte[1]))
    cacherCroix();
  if (event->type() == QEvent::KeyPress) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    if (edit && !edit->isReadOnly() && (k->text() == QStringLiteral(".") || k->text() == QStringLiteral(","))) {
      int16_t key = static_cast<int16_t>(k->text().at(0).unicode());
      ConvertirSeparateurDecimal(key);
      edit->insert(QString(QChar(key)));
      return true;
    }
  }
  return forms::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------- load and unload

void frmAnnotations2::Form_Load() {
  CheminIniAnnotation = annotation::CheminIniAnnotation();
  lblInfosFenetre->setText(QStringLiteral("Si possible, dessinez vos lignes en accrochant les multiples de 45° ") +
                           QStringLiteral("le résultat sera meilleur (sans crénelage)."));
  placerColonne();
  FiltreImages = FiltreImagesOuverture();

  if (auto s = screen::info()) resize(s->width, s->height);
  setWindowState(windowState() | Qt::WindowMaximized);

  for (MaxBox* m : {fraLigne, fraTexte, fraCollage}) ouvrirPanneau(m, false);
  lngRepereH->setBorderColor(kRouge);
  lngRepereV->setBorderColor(kRouge);

  picCollage->setBorderStyle(0);
  CollageEnCours = false;
  CollageFige = false;
  ++silence_;
  optBordVignette[0]->setValue(true);
  optEpBord[0]->setValue(true);
  optCoulBord[0]->setValue(true);
  --silence_;

  // Grid: cells of 100 x 100 pixels within 1 to 300, the first swatch's colour.
  for (annotationui::UpDown* u : {UpDownL, UpDownH}) {
    u->setRange(1, 300);
    u->setValue(100);
  }
  txtgrilleH->setText(QString::number(UpDownH->value()));
  txtgrilleL->setText(QString::number(UpDownL->value()));
  CouleurGrille = picColorGrille[0]->BackColor();
  shpColorEnCours->setBackColor(CouleurGrille);
  lblEquivMicrons->clear();

  combEpaisseurLigne->addItems({"1", "2", "3", "4", "5", "6"});
  combTaillePointeur->addItems({"2", "4", "6", "8", "10", "12", "14", "16", "18", "30", "60"});
  combAngleFleche->addItem(job.SeparateurDecimal == u"," ? QStringLiteral("22,5") : QStringLiteral("22.5"));
  combAngleFleche->addItems({"30", "45"});

  for (PictureBox* p : {picColorNB1[0], picColorNB2[0], picColorNB3[0]}) p->setBackColor(kGrisFonce);

  NbUndo = 0;
  cmdUndo->setText(QStringLiteral("Undo-max ") + QString::number(annotation::PileUndo::kEmplacements));

  RazInfos();
  ChargerValeurs();
  ChargerImageTravail();
  picPointeur_Click(1);
  picCouleur_Click(0);

  HScroll1->setValue(0);
  VScroll1->setValue(0);
  ouvert_ = true;
  Form_Resize();

  frmFichierPhoto::instance()->hide();
  if (job.MicronsParPixel == 0) optTexteEtLigne[3]->setEnabled(false);
}

void frmAnnotations2::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  if (!ouvert_) return;
  ViderUndo();
  IO_DestroyImage(ImageTravailAnnot);
  PileUndo.toutLiberer();
  IO_DestroyImage(ImageCollage);
  EcritureIni();
  frmFichierPhoto::instance()->Show();
}

// ---------------------------------------------------------------- the working bitmap

void frmAnnotations2::ChargerImageTravail() {
  ImageHandle copie = nullptr;
  if (IO_Copy(job.ImageTravail, copie)) {
    IO_DestroyImage(ImageTravailAnnot);
    ImageTravailAnnot = copie;
  } else {
    messageKit();
  }
  if (!PileUndo.chargerInitiale(ImageTravailAnnot)) messageKit();
  bool ok = false;
  const QImage img = imageDe(ImageTravailAnnot, &ok);
  if (ok) {
    picImage->setPicture(img);
  } else {
    messageKit();
  }
  LargeurImageAnnot = Info_Width(ImageTravailAnnot);
  HauteurImageAnnot = Info_Height(ImageTravailAnnot);
}

// The canvas shows `image`, which becomes the working bitmap.
void frmAnnotations2::remettreImage(ImageHandle image) {
  IO_DestroyImage(ImageTravailAnnot);
  ImageTravailAnnot = image;
  bool ok = false;
  const QImage img = imageDe(ImageTravailAnnot, &ok);
  if (ok) {
    picImage->setPicture(img);
  } else {
    messageKit();
  }
}

void frmAnnotations2::EmpilerUndo() {
  if (PileUndo.empiler(ImageTravailAnnot, CompteurNumAuto) == annotation::PileUndo::Empilage::Echec) messageKit();
}

void frmAnnotations2::EnregistrerCommit() {
  EmpilerUndo();
  NbUndo = static_cast<int16_t>(PileUndo.nombre());
  lblCompteur->setText(QStringLiteral("Undo : ") + QString::number(NbUndo));
}

void frmAnnotations2::ViderUndo() {
  PileUndo.vider();
  NbUndo = 0;
  CompteurNumAuto = 1;
  txtCptNumAuto->setText(QStringLiteral("1"));
  RazInfos();
}

void frmAnnotations2::RazInfos() {
  lblLongueurLigne->setText(QStringLiteral("Long. = "));
  lblAngle->setText(QStringLiteral("Angle = "));
  lblCompteur->setText(QStringLiteral("Undo : ") + QString::number(NbUndo));
}

void frmAnnotations2::AnnulerEdition() {
  picEditeur->hide();
  picValidation->hide();
  lngRepereH->hide();
  lngRepereV->hide();
  picImage->clearOverlay();
}

void frmAnnotations2::AvertirCouleursJpeg() {
  ui::MsgBox(QStringLiteral("Attention :\r\n"
                            "Avec les textes, certaines couleurs\r\n"
                            "sortent très mal (bavent) après compression Jpg !\r\n"
                            "\r\n"
                            "Utilisez de préférence les niveaux de gris ou le noir et blanc (inversé) !\r\n"
                            "En principe ce problème concerne moins les lignes (flèches) ..."));
}

// ---------------------------------------------------------------- undo, erase, leave

void frmAnnotations2::cmdUndo_Click() {
  AnnulerEdition();
  if (!PileUndo.aInitiale() || NbUndo == 0) {
    ui::MsgBox(QStringLiteral("Aucune entrée !"));
    return;
  }
  ImageHandle rendue = nullptr;
  int16_t compteur = CompteurNumAuto;
  if (PileUndo.depiler(rendue, compteur)) {
    remettreImage(rendue);
  } else {
    messageKit();
  }
  NbUndo = static_cast<int16_t>(PileUndo.nombre());
  RazInfos();
  // The numbering goes back to where it stood before the undone commit.
  CompteurNumAuto = compteur;
}

void frmAnnotations2::cmdToutEffacer_Click() {
  if (ui::MsgBox(QStringLiteral("Voulez-vous effacer TOUS les textes (et collages) ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Effacer les textes")) != ui::vbYes)
    return;
  ChargerImageTravail();
  ViderUndo();
  AnnulerEdition();
}

void frmAnnotations2::cmdValiderSortir_Click() { Sauver(); }

void frmAnnotations2::Sauver() {
  try {
    const QString texte = QStringLiteral(
        " Valider définitivement et sortir ?\r\n\r\n"
        "Infos : Vous pourrez encore annuler les annotations avec le menu [Outils/Supprimer annotations]\r\n"
        "(N'oubliez pas d'enregistrer votre image !)");
    if (ui::MsgBox(texte, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Valider et sortir")) != ui::vbYes) return;

    // Both copies first: the job changes only when both were made.
    ImageHandle formatee = nullptr, travail = nullptr;
    if (!IO_Copy(ImageTravailAnnot, formatee) || !IO_Copy(ImageTravailAnnot, travail)) {
      messageKit();
      IO_DestroyImage(formatee);
      IO_DestroyImage(travail);
      return;
    }
    job.EtapeTravail = 6;
    AfficherEtape();
    ImageHandle ancienneFormatee = job.ImageFormatee;
    ImageHandle ancienTravail = job.ImageTravail;
    job.ImageFormatee = formatee;
    job.ImageTravail = travail;
    liberer(ancienneFormatee);
    liberer(ancienTravail);
    job.Annotations = true;
    frmFichierPhoto* principal = frmFichierPhoto::instance();
    if (!principal->showWorkingImage()) messageKit();
    principal->cmdLargeur->DoClick();
    Unload();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("Sauver"), nomFeuille()));
  }
}

void frmAnnotations2::cmdSortir_Click() {
  if (ui::MsgBox(QStringLiteral("Quitter l'outil sans conserver les annotations ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Retour fenêtre principale")) == ui::vbYes)
    Unload();
}

// ---------------------------------------------------------------- size and scrolling

void frmAnnotations2::Form_Resize() {
  if (redimension_ || !ouvert_) return;
  redimension_ = true;
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  if (!isMinimized()) {
    const int minimum = static_cast<int>(8000 / screen::twipsPerPixelX());
    if (frameGeometry().width() < minimum) {
      resize(minimum - (frameGeometry().width() - width()), height());
      LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                     frameGeometry().height() * screen::twipsPerPixelY());
    }
    const int16_t l = static_cast<int16_t>(job.LargeurFeuillePix - 140);
    const int16_t h = static_cast<int16_t>(job.HauteurFeuillePix - 130);
    picCadre->setGeometry(120, 80, std::max<int>(l, 1), std::max<int>(h, 1));
    const QRect f = picCadre->geometry();
    HScroll1->setGeometry(f.left(), f.bottom() + 1, f.width(), HScroll1->sizeHint().height());
    VScroll1->setGeometry(f.right() + 1, f.top(), VScroll1->sizeHint().width(), f.height());
  }
  VScroll1->setVisible(picImage->height() > picCadre->height());
  HScroll1->setVisible(picImage->width() > picCadre->width());
  if (VScroll1->isHidden()) VScroll1->setValue(0);
  if (HScroll1->isHidden()) HScroll1->setValue(0);
  HScroll1_Scroll();
  VScroll1_Scroll();
  for (MaxBox* m : {fraLigne, fraTexte, fraCollage})
    if (m->isExpanded()) m->raise();
  redimension_ = false;
}

void frmAnnotations2::HScroll1_Scroll() {
  const float excedent = static_cast<float>(picImage->width() - picCadre->width());
  const float gauche = HScroll1->value() * excedent / 100.0f;
  picImage->move(static_cast<int>(num::roundHalfEven(gauche)), picImage->y());
}

void frmAnnotations2::VScroll1_Scroll() {
  const float excedent = static_cast<float>(picImage->height() - picCadre->height());
  const float haut = VScroll1->value() * excedent / 100.0f;
  picImage->move(picImage->x(), static_cast<int>(num::roundHalfEven(haut)));
}

// ---------------------------------------------------------------- settings

void frmAnnotations2::LectureIni() {
  const annotation::Lecture l = annotation::LectureIni(CheminIniAnnotation);
  reglages = l.reglages;
  if (!l.erreur.isEmpty()) ui::MsgBox(l.erreur);
}

void frmAnnotations2::EcritureIni() {
  if (auto e = annotation::EcritureIni(reglages, CheminIniAnnotation))
    ui::MsgBox(errors::reportForm(*e, QStringLiteral("EcritureIni"), nomFeuille()));
}

void frmAnnotations2::afficherExempleTexte() {
  QFont f(reglages.TxtFontName);
  f.setPointSize(std::max<int>(1, reglages.TxtFontSize));
  f.setBold(reglages.TxtFontBold);
  f.setItalic(reglages.TxtFontItalic);
  f.setUnderline(reglages.TxtFontUnderline);
  txtExemple->setFont(f);
  peindreTexte(txtExemple, reglages.TxtFontColor);
}

void frmAnnotations2::ChargerValeurs() {
  proteger("ChargerValeurs", [&] {
    LectureIni();
    // The options and boxes show the settings without their handlers, which would
    // overwrite stored values (a circle's size, the line colour, a black background).
    ++silence_;
    struct Fin {
      int& n;
      ~Fin() { --n; }
    } fin{silence_};

    picImage->setForeColor(reglages.LineColor);
    picImage->setDrawWidth(reglages.LineBorder);
    picImage->setDrawStyle(Canvas::DrawSolid);
    picImage->setFillStyle(Canvas::FillTransparent);

    txtExemple->setText(QStringLiteral("Exemple - 12345"));
    afficherExempleTexte();
    if (reglages.TxtBack) {
      optFondTexte[1]->setValue(true);
      peindreFond(txtExemple, reglages.TxtBackColor);
    } else {
      optFondTexte[0]->setValue(true);
      peindreFond(txtExemple, kBoutonFace);
    }
    txtEdition->setText(QStringLiteral("votre texte ici"));

    optTexteEtLigne[0]->setValue(true);
    --silence_;
    optTexteEtLigne_Click();
    ++silence_;

    lignExemple->setBorderWidth(reglages.LineBorder);
    lignExemple->setBorderColor(reglages.LineColor);
    combEpaisseurLigne->setEditText(QString::number(reglages.LineBorder));
    if (reglages.PointerChoose >= 0 && reglages.PointerChoose <= 3) {
      optPointeur[reglages.PointerChoose]->setValue(true);
    } else {
      for (OptionButton* o : optPointeur) o->setValue(false);
    }
    combTaillePointeur->setEditText(QString::number(reglages.PointerSize));
    combAngleFleche->setEditText(num::singleToText(reglages.AngleFleche));
    // The unit shown is the unit used: any text but "µm" counts as millimetres.
    optUniteCote[reglages.CoteUnite == u"µm" ? 0 : 1]->setValue(true);
    reglages.CoteUnite = optUniteCote[0]->value() ? QStringLiteral("µm") : QStringLiteral("mm");
    for (OptionButton* o : optCouleurCotes) o->setValue(false);
    if (reglages.CoteColor == kBlanc) optCouleurCotes[0]->setValue(true);
    if (reglages.CoteColor == kGrisFonce) optCouleurCotes[1]->setValue(true);
    if (reglages.CoteColor == kGrisClair) optCouleurCotes[2]->setValue(true);

    CompteurNumAuto = 1;
    txtCptNumAuto->setText(QStringLiteral("1"));
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(false);
    peindreFond(txtCptNumAuto, kBlanc);
    cmdNumAuto->setEnabled(false);
    cmdNumAuto->hide();
  });
}

void frmAnnotations2::RetablirDefaut() {
  if (FileExists(CheminIniAnnotation)) QFile::remove(CheminIniAnnotation);
  ChargerValeurs();
  EcritureIni();
}

void frmAnnotations2::StylePerso(const QString& fontName, int16_t size, Couleur texte, bool bold, bool italic,
                                 bool underline, Couleur ligne, Couleur fond) {
  proteger("StylePerso", [&] {
    annotation::StylePerso(reglages, fontName, size, texte, bold, italic, underline, ligne, fond);
    EcritureIni();
    ChargerValeurs();
  });
}

void frmAnnotations2::picStyle_Click(int index) {
  if (index < 0 || index > 5) return;
  const bool coche = chkCouleurTxtplusLigne->value() == 1;
  if (coche) chkCouleurTxtplusLigne->setValue(0);
  const StyleRapide& s = StylesRapides()[static_cast<size_t>(index)];
  StylePerso(QStringLiteral("Comic Sans MS"), s.taille, s.texte, false, false, false, s.ligne, s.fond);
  if (coche) chkCouleurTxtplusLigne->setValue(1);
}

void frmAnnotations2::cmdRetablirDefaut_Click() {
  RetablirDefaut();
  AnnulerEdition();
}

// ---------------------------------------------------------------- method and numbering

void frmAnnotations2::optTexteEtLigne_Click() {
  if (silence_) return;
  if (optTexteEtLigne[0]->value()) {
    txtEdition->setText(QStringLiteral("votre texte ici"));
    ActiverNumAuto();
  }
  if (optTexteEtLigne[1]->value()) DesactiverNumAuto();
  if (optTexteEtLigne[2]->value()) {
    txtEdition->setText(QStringLiteral("votre texte ici"));
    ActiverNumAuto();
  }
  if (optTexteEtLigne[3]->value()) {
    if (job.EchellePix.isEmpty() || job.EchelleMic.isEmpty()) {
      ui::MsgBox(QStringLiteral("Vous n'avez pas défini d'échelle ! (Escutelle)"));
      optTexteEtLigne[0]->setValue(true);
      AnnulerEdition();
      return;
    }
    DesactiverNumAuto();
  }
  if (chkNumAuto->value() == 1)
    txtEdition->setText(QStringLiteral(" ") + QString::number(CompteurNumAuto) + QStringLiteral(" "));
  if (!optTexteEtLigne[3]->value()) {
    picImage->setForeColor(reglages.LineColor);
    picImage->setDrawWidth(reglages.LineBorder);
  }
  RazInfos();
  AnnulerEdition();
}

void frmAnnotations2::ActiverNumAuto() {
  chkNumAuto->setEnabled(true);
  if (chkNumAuto->value() == 1) {
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(true);
    cmdNumAuto->setEnabled(true);
    cmdNumAuto->show();
  }
}

void frmAnnotations2::DesactiverNumAuto() {
  chkNumAuto->setEnabled(false);
  lblStart->setEnabled(false);
  txtCptNumAuto->setEnabled(false);
  peindreFond(txtCptNumAuto, kBlanc);
  cmdNumAuto->setEnabled(false);
  cmdNumAuto->hide();
}

void frmAnnotations2::chkNumAuto_Click() {
  if (silence_) return;
  if (chkNumAuto->value() == 1) {
    chkNumAuto->setEnabled(true);
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(true);
    cmdNumAuto->setEnabled(true);
    cmdNumAuto->show();
  } else {
    lblStart->setEnabled(false);
    txtCptNumAuto->setEnabled(false);
    peindreFond(txtCptNumAuto, kBlanc);
    cmdNumAuto->setEnabled(false);
    cmdNumAuto->hide();
    txtEdition->setText(QStringLiteral("votre texte ici"));
  }
  AnnulerEdition();
}

void frmAnnotations2::cmdNumAuto_Click() {
  const QString t = txtCptNumAuto->text();
  const auto v = num::parse(t);
  // A start outside 16 bits is refused like letters.
  if (v && num::roundHalfEven(*v) >= -32768 && num::roundHalfEven(*v) <= 32767) {
    CompteurNumAuto = num::toInt16(*v);
    peindreFond(txtCptNumAuto, kVertClair);
    return;
  }
  ui::MsgBox(QStringLiteral("Num Auto : Chiffres uniquement !"));
  txtCptNumAuto->setText(QString::number(CompteurNumAuto));
  peindreFond(txtCptNumAuto, kBlanc);
}

void frmAnnotations2::txtCptNumAuto_Change() { peindreFond(txtCptNumAuto, kBlanc); }

void frmAnnotations2::chkBriderLigne_Click() {
  if (!silence_) AnnulerEdition();
}

// ---------------------------------------------------------------- lines and pointers

void frmAnnotations2::appliquerCouleurLigne() {
  lignExemple->setBorderColor(reglages.LineColor);
  picImage->setForeColor(reglages.LineColor);
}

void frmAnnotations2::picColorNB3_Click(int index) {
  reglages.LineColor = picColorNB3[index]->BackColor();
  appliquerCouleurLigne();
}

void frmAnnotations2::couleurDialogue(Couleur& cible, const std::function<void(Couleur)>& suite) {
  int32_t flags = 1;
  OleColor c = cible;
  int r = 0, g = 0, b = 0;
  if (CD_ShowColor(this, flags, c, r, g, b)) suite(c);
}

void frmAnnotations2::cmdCouleurLigne_Click() {
  proteger("cmdCouleurLigne_Click", [&] {
    couleurDialogue(reglages.LineColor, [this](Couleur c) {
      reglages.LineColor = c;
      appliquerCouleurLigne();
    });
  });
}

void frmAnnotations2::combEpaisseurLigne_Change() {
  if (silence_) return;
  const QString t = combEpaisseurLigne->currentText();
  if (t.trimmed().isEmpty()) return;  // being retyped
  proteger("combEpaisseurLigne_Change", [&] {
    reglages.LineBorder = num::toInt16(t);
    lignExemple->setBorderWidth(reglages.LineBorder);
    picImage->setDrawWidth(reglages.LineBorder);
  });
}

void frmAnnotations2::optPointeur_Click(int index) {
  if (silence_) return;
  reglages.PointerChoose = static_cast<int16_t>(index);
  ++silence_;
  if (index == 1) {
    reglages.PointerSize = 60;
    combTaillePointeur->setEditText(QStringLiteral("60"));
  } else if (index == 3) {
    reglages.PointerSize = 16;
    combTaillePointeur->setEditText(QStringLiteral("16"));
  }
  --silence_;
  AnnulerEdition();
}

void frmAnnotations2::combTaillePointeur_Change() {
  if (silence_) return;
  const QString t = combTaillePointeur->currentText();
  if (t.trimmed().isEmpty()) return;
  proteger("combTaillePointeur_Change", [&] { reglages.PointerSize = num::toInt16(t); });
}

void frmAnnotations2::combAngleFleche_Change() {
  if (silence_) return;
  const QString t = combAngleFleche->currentText();
  if (t.trimmed().isEmpty()) return;
  proteger("combAngleFleche_Change", [&] {
    const auto v = lireDecimal(t);
    if (!v) throw errors::typeMismatch();
    reglages.AngleFleche = static_cast<float>(*v);
  });
}

void frmAnnotations2::optUniteCote_Click(int index) {
  if (silence_) return;
  reglages.CoteUnite = index == 0 ? QStringLiteral("µm") : QStringLiteral("mm");
}

void frmAnnotations2::optCouleurCotes_Click(int index) {
  if (silence_) return;
  const Couleur c = index == 0 ? kBlanc : index == 1 ? kGrisFonce : kGrisClair;
  reglages.CoteColor = c;
  reglages.LineColor = c;
  picImage->setForeColor(reglages.LineColor);
}

// ---------------------------------------------------------------- texts

void frmAnnotations2::appliquerCouleurTexte(Couleur c) {
  reglages.TxtFontColor = c;
  peindreTexte(txtExemple, c);
  if (chkCouleurTxtplusLigne->value() == 1) {
    reglages.LineColor = reglages.TxtFontColor;
    appliquerCouleurLigne();
  }
}

void frmAnnotations2::picColorNB1_Click(int index) { appliquerCouleurTexte(picColorNB1[index]->BackColor()); }

void frmAnnotations2::cmdCouleurPolice_Click() {
  proteger("cmdCouleurPolice_Click", [&] {
    AvertirCouleursJpeg();
    couleurDialogue(reglages.TxtFontColor, [this](Couleur c) { appliquerCouleurTexte(c); });
  });
}

void frmAnnotations2::appliquerCouleurFond(Couleur c) {
  reglages.TxtBackColor = c;
  if (reglages.TxtBack) peindreFond(txtExemple, c);
  reglages.TxtBack = true;
  optFondTexte[1]->setValue(true);
}

void frmAnnotations2::picColorNB2_Click(int index) { appliquerCouleurFond(picColorNB2[index]->BackColor()); }

void frmAnnotations2::cmdCouleurFond_Click() {
  proteger("cmdCouleurFond_Click", [&] {
    AvertirCouleursJpeg();
    couleurDialogue(reglages.TxtBackColor, [this](Couleur c) { appliquerCouleurFond(c); });
  });
}

void frmAnnotations2::optFondTexte_Click(int index) {
  if (silence_) return;
  proteger("optFondTexte_Click", [&] {
    if (index == 0) {
      reglages.TxtBack = false;
      reglages.TxtBackColor = kAucune;
      peindreFond(txtExemple, kBoutonFace);
    } else {
      reglages.TxtBack = true;
      // Only "no colour" becomes white; a black background stays black.
      if (reglages.TxtBackColor != kAucune) {
        peindreFond(txtExemple, reglages.TxtBackColor);
      } else {
        reglages.TxtBackColor = kBlanc;
        peindreFond(txtExemple, kBlanc);
      }
    }
  });
}

void frmAnnotations2::cmdPolice_Click() {
  proteger("cmdPolice_Click", [&] {
    const ui::FontChoice depart{reglages.TxtFontName, reglages.TxtFontSize, reglages.TxtFontBold,
                                reglages.TxtFontItalic};
    if (auto choix = ui::service().font(depart, QStringLiteral("  Police du texte"))) {
      reglages.TxtFontName = choix->name;
      reglages.TxtFontSize = num::toInt16(static_cast<double>(choix->size));
      reglages.TxtFontBold = choix->bold;
      reglages.TxtFontItalic = choix->italic;
    }
    afficherExempleTexte();
  });
}

// ---------------------------------------------------------------- panels

void frmAnnotations2::cmdValiderMenuLigne_Click() { ouvrirPanneau(fraLigne, false); }
void frmAnnotations2::cmdValiderMenuTexte_Click() { ouvrirPanneau(fraTexte, false); }
void frmAnnotations2::cmdValiderMenuCollage_Click() { ouvrirPanneau(fraCollage, false); }

void frmAnnotations2::optBordVignette_Click(int index) {
  if (silence_) return;
  fraEpBord->setVisible(index == 0);
  fraCoulBord->setVisible(index == 0);
}

// ---------------------------------------------------------------- the cross-hair

void frmAnnotations2::DeplacerPointeur(float x, float y) {
  linCrossH->setX1(x - TailleCroix / 2.0);
  linCrossH->setX2(linCrossH->X1() + TailleCroix);
  linCrossH->setY1(y);
  linCrossH->setY2(y);
  linCrossH->show();
  linCrossV->setY1(y - TailleCroix / 2.0);
  linCrossV->setY2(linCrossV->Y1() + TailleCroix);
  linCrossV->setX1(x);
  linCrossV->setX2(x);
  linCrossV->show();
}

void frmAnnotations2::AppliquerPointeur() {
  for (LineItem* l : {linCrossH, linCrossV}) {
    l->setBorderColor(CouleurCroix);
    l->setBorderWidth(EpaisseurCroix);
  }
}

void frmAnnotations2::picPointeur_Click(int index) {
  static const int16_t tailles[5] = {0, 60, 1500, 60, 1500};
  static const int16_t epaisseurs[5] = {1, 1, 1, 2, 2};
  if (index < 0 || index > 4) return;
  TailleCroix = tailles[index];
  EpaisseurCroix = epaisseurs[index];
  AppliquerPointeur();
}

void frmAnnotations2::picCouleur_Click(int index) {
  if (index < 0 || index > 5) return;
  CouleurCroix = picCouleur[index]->BackColor();
  AppliquerPointeur();
}

void frmAnnotations2::cacherCroix() {
  linCrossV->hide();
  linCrossH->hide();
}

// ---------------------------------------------------------------- the mouse on the canvas

namespace {
int mode(const std::array<OptionButton*, 4>& options) {
  for (int i = 0; i < 4; ++i)
    if (options[i]->value()) return i;
  return -1;
}
}  // namespace

void frmAnnotations2::dessiner(const Segment& s) { picImage->Line(s.x1, s.y1, s.x2, s.y2); }

void frmAnnotations2::picImage_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  DeplacerPointeur(x, y);
  if (CollageEnCours) {
    // The picture is taken up, centred under the mouse.
    shpCollage->move(x - shpCollage->Width() / 2, y - shpCollage->Height() / 2, shpCollage->Width(),
                     shpCollage->Height());
    picCollage->move(static_cast<int>(num::roundHalfEven(x - picCollage->width() / 2.0)),
                     static_cast<int>(num::roundHalfEven(y - picCollage->height() / 2.0)));
    CollageFige = false;
    picCollage->show();
    return;
  }
  if (button != 1) return;
  if (chkNumAuto->value() == 1)
    txtEdition->setText(QStringLiteral(" ") + QString::number(CompteurNumAuto) + QStringLiteral(" "));
  const int m = mode(optTexteEtLigne);
  if (m == 2) {
    picEditeur->show();
    picValidation->hide();
  } else {
    picEditeur->hide();
    picValidation->hide();
  }
  if (m == 3) {
    picImage->setForeColor(reglages.CoteColor);
    picImage->setDrawWidth(2);
  }
  lngRepereV->hide();
  lngRepereH->hide();
  DebutX = x;
  DebutY = y;
  AngleLigne = 0;
  LongueurLigne = 0;
  EcartX = EcartY = 0;
  PointCalculeX = PointCalculeY = 0;
  FinX = FinY = 0;
}

void frmAnnotations2::picImage_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  DeplacerPointeur(x, y);
  if (CollageEnCours && !CollageFige) {
    shpCollage->move(x - shpCollage->Width() / 2, y - shpCollage->Height() / 2, shpCollage->Width(),
                     shpCollage->Height());
    picCollage->move(static_cast<int>(num::roundHalfEven(shpCollage->Left())),
                     static_cast<int>(num::roundHalfEven(shpCollage->Top())));
    return;
  }
  if (button != 1 || CollageEnCours) return;

  // The rubber band: everything not committed is drawn afresh.
  picImage->clearOverlay();
  proteger("CalculAngle", [&] { AngleLigne = CalculAngle(DebutX, DebutY, x, y, AngleLigne); });
  const int m = mode(optTexteEtLigne);
  if (m == 2) {
    picEditeur->move(static_cast<int>(num::roundHalfEven(x - picEditeur->width() / 2.0)),
                     static_cast<int>(num::roundHalfEven(y)));
    return;
  }
  proteger("picImage_MouseMove", [&] {
    LongueurLigne = num::toInt16(static_cast<double>(CalculerDistance(DebutX, x, DebutY, y)));
  });
  lblLongueurLigne->setText(QStringLiteral("Long. = ") + QString::number(LongueurLigne) + QStringLiteral(" pix"));

  const bool cercle = optPointeur[1]->value() && m != 3;
  const bool bride = chkBriderLigne->value() == 1;
  if (cercle) {
    proteger("SoustrairePointeur", [&] {
      const Point p = SoustrairePointeur(x, y, AngleLigne, LongueurLigne, reglages.PointerSize);
      PointCalculeX = p.x;
      PointCalculeY = p.y;
    });
  }
  const float departX = cercle ? PointCalculeX : DebutX;
  const float departY = cercle ? PointCalculeY : DebutY;
  if (bride) {
    proteger("BriderLigne", [&] {
      const LigneBridee l =
          BriderLigne(departX, departY, AngleLigne, LongueurLigne, reglages.PointerSize, optPointeur[1]->value(), m == 3);
      dessiner(l.segment);
      FinBrideeX = l.finX;
      FinBrideeY = l.finY;
      AngleLigne = l.angle;
    });
  } else {
    dessiner({departX, departY, x, y});
  }

  // The angle shown: a multiple of 45 reached by hand stands out.
  const int a = static_cast<int>(num::roundHalfEven(AngleLigne));
  QFont f = lblAngle->font();
  QPalette pal = lblAngle->palette();
  if (!AngleRemarquable(a)) {
    f.setBold(false);
    pal.setColor(QPalette::Window, ole::toColor(kBoutonFace));
  } else if (!bride) {
    f.setBold(true);
    pal.setColor(QPalette::Window, ole::toColor(kVertClair));
  }
  lblAngle->setFont(f);
  lblAngle->setPalette(pal);
  lblAngle->setText(QStringLiteral("Angle = ") + QString::number(a) + QStringLiteral("°"));

  // The mark at the start of the line.
  proteger("DessinerExtLigne", [&] {
    if (m == 3) {
      for (const Segment& t : DessinerExtLigne(DebutX, DebutY, AngleLigne, 90, 4)) dessiner(t);
      return;
    }
    const int16_t taille = reglages.PointerSize;
    switch (reglages.PointerChoose) {
      case 1:
        picImage->Circle(DebutX, DebutY, taille);
        break;
      case 2:
        picImage->Line(DebutX - taille / 2.0, DebutY - taille / 2.0, DebutX + taille / 2.0, DebutY + taille / 2.0,
                       picImage->ForeColor(), Canvas::Box::Outline);
        break;
      case 3: {
        // The angle as typed in its box; a text that does not read keeps the setting's.
        const float angle = static_cast<float>(lireDecimal(combAngleFleche->currentText()).value_or(reglages.AngleFleche));
        for (const Segment& t : DessinerExtLigne(DebutX, DebutY, AngleLigne, angle, taille)) dessiner(t);
        break;
      }
      default:
        break;
    }
  });
}

void frmAnnotations2::picImage_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  if (CollageEnCours) {
    picCollage->move(static_cast<int>(num::roundHalfEven(shpCollage->Left())),
                     static_cast<int>(num::roundHalfEven(shpCollage->Top())));
    picCollage->show();
    CollageFige = true;
    return;
  }
  if (button != 1) return;
  try {
    QFont f = lblAngle->font();
    f.setBold(false);
    lblAngle->setFont(f);
    QPalette pal = lblAngle->palette();
    pal.setColor(QPalette::Window, ole::toColor(kBoutonFace));
    lblAngle->setPalette(pal);
    const int h = picEditeur->height(), w = picEditeur->width(), wV = picValidation->width();

    if (chkBriderLigne->value() == 1) {
      FinX = FinBrideeX;
      FinY = FinBrideeY;
    } else {
      FinX = x;
      FinY = y;
    }
    const int m = mode(optTexteEtLigne);
    if (m == 2) {
      // A text alone: the anchor cross, the editor where the moves left it, the
      // validation box under it (above it near the bottom).
      lngRepereV->setLine(x, y - 30, x, y + 50);
      lngRepereH->setLine(x - 80, y, x + 80, y);
      lngRepereV->show();
      lngRepereH->show();
      picEditeur->show();
      picValidation->move(PlacerValidationTexteSeul(x, y, h, w, HauteurImageAnnot));
      picValidation->show();
      txtEdition->setFocus();
      txtEdition->end(false);
      DebutX = x;
      DebutY = y;
      return;
    }
    if (!TraceRetenue(FinX, FinY, LongueurLigne)) {
      AnnulerEdition();
      return;
    }
    EcartY = FinY - DebutY;
    EcartX = FinX - DebutX;
    lblX->setText(QStringLiteral("l.X = ") + num::singleToText(EcartX));
    lblY->setText(QStringLiteral("l.Y = ") + num::singleToText(EcartY));
    const SensTrace sens = SensDeLaTrace(EcartX, EcartY, AngleLigne);
    FinAGauche = sens.finAGauche;
    LigneVerticale = sens.ligneVerticale;
    FinEnHaut = sens.finEnHaut;
    const PlaceBoites b = PlacerBoitesLigne(FinX, FinY, sens, h, w, wV, LargeurImageAnnot);
    picEditeur->move(b.editeur);
    picValidation->move(b.validation);
    lblGaucheDroite->setText(b.cote);

    if (m == 0) {
      picEditeur->show();
      picValidation->show();
      picEditeur->raise();
      picValidation->raise();
      txtEdition->setFocus();
      txtEdition->end(false);
    } else if (m == 1) {
      picEditeur->hide();
      picValidation->hide();
      txtEdition->setText(QStringLiteral(" "));
      CollerTexte();
    } else if (m == 3) {
      picEditeur->hide();
      picValidation->hide();
      txtEdition->setText(QStringLiteral(" "));
      proteger("DessinerExtLigne", [&] {
        for (const Segment& t : DessinerExtLigne(FinX, FinY, AngleLigne, 90, 4)) dessiner(t);
      });
      proteger("CalculerMillieuLigne", [&] {
        const Point p = CalculerMillieuLigne(FinX, FinY, AngleLigne, LongueurLigne);
        PointCalculeX = p.x;
        PointCalculeY = p.y;
      });
      CollerTexte();
    }
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("picImage_MouseUp"), nomFeuille()));
  }
}

// ---------------------------------------------------------------- the commit

void frmAnnotations2::cmdDialogueTexte_Click(int index) {
  if (index == 0) {
    CollerTexte();
  } else {
    AnnulerEdition();
    RazInfos();
  }
}

void frmAnnotations2::CollerTexte() {
  try {
    if (NbUndo >= 199) {
      ui::MsgBox(QStringLiteral("Attention, maximum de textes (undo) atteint !"));
      AnnulerEdition();
      return;
    }
    const int m = mode(optTexteEtLigne);
    const QString texte = TexteAEcrire(txtEdition->text(), optFondTexte[1]->value());

    // What the canvas shows, strokes included, becomes the bitmap.
    if (!Convert_PictureToImage(picImage->composed(), ImageTravailAnnot)) messageKit();
    lngRepereV->hide();
    lngRepereH->hide();

    auto ecrire = [&](const QString& t, const PoseTexte& p, const QString& police, int16_t taille, bool gras,
                      bool italique, bool souligne, OleColor fond, OleColor couleur, int angle) {
      if (!Effect_OverlayText(ImageTravailAnnot, t, p.top, p.left, p.bottom, p.right, p.horizontal, p.vertical, true,
                              false, false, police, taille, gras, italique, souligne, false, fond, couleur, angle, 5,
                              0.75))
        messageKit();
    };
    const Reglages& r = reglages;
    if (m == 0) {
      ecrire(texte, PoseTexteLigne(FinX, FinY, FinAGauche, LigneVerticale, FinEnHaut, r.TxtFontSize), r.TxtFontName,
             r.TxtFontSize, r.TxtFontBold, r.TxtFontItalic, r.TxtFontUnderline, r.TxtBackColor, r.TxtFontColor, 0);
    } else if (m == 2) {
      ecrire(texte, PoseTexteSeul(DebutX, DebutY, r.TxtFontSize), r.TxtFontName, r.TxtFontSize, r.TxtFontBold,
             r.TxtFontItalic, r.TxtFontUnderline, r.TxtBackColor, r.TxtFontColor, 0);
    } else if (m == 3) {
      // Without a usable scale ("0" or not a number counts as none) the line goes alone.
      if (const auto k = EchelleMicronsParPixel(job.EchellePix, job.EchelleMic)) {
        ecrire(LibelleCote(LongueurLigne, *k, optUniteCote[0]->value(), r.CoteUnite),
               PoseCote(PointCalculeX, PointCalculeY), r.CoteFontName, r.CoteFontSize, true, false, false, kAucune,
               r.CoteColor, AngleLibelle(AngleLigne));
      }
    }

    bool ok = false;
    const QImage img = imageDe(ImageTravailAnnot, &ok);
    if (ok) {
      picImage->setPicture(img);
    } else {
      messageKit();
    }
    EnregistrerCommit();
    if (m == 0 || m == 2) {
      if (chkNumAuto->value() == 1) ++CompteurNumAuto;
      txtCptNumAuto->setText(QString::number(CompteurNumAuto));
    }
    AnnulerEdition();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("CollerTexte"), nomFeuille()));
  }
}

// ---------------------------------------------------------------- collage

void frmAnnotations2::replierPanneaux() {
  for (MaxBox* m : {fraTexte, fraLigne, fraCollage}) ouvrirPanneau(m, false);
}

void frmAnnotations2::cmdOuvrirImage_Click(int index) {
  try {
    AnnulerEdition();
    if (CollageEnCours) {
      ouvrirPanneau(fraCollage, false);
      ui::MsgBox(QStringLiteral("Vous avez déjà un collage en cours ...\r\nVeuillez finaliser celui-ci !"),
                 ui::vbExclamation, QStringLiteral("Collage en cours"));
      return;
    }
    if (index == 0) {
      int32_t flags = 0x281004;
      QString fichier, titre, filtre = FiltreImages;
      const QString depart = job.RepTravail.isEmpty() ? job.RacineDisque : job.RepTravail;
      if (CD_ShowOpen_Save(this, flags, fichier, titre, QString(), QStringLiteral("  Choisir une image ..."), filtre,
                           depart, true))
        ChargerImageCollage(false, fichier);
    } else if (index == 1) {
      if (!Clipboard_Get(ImageCollage)) {
        ui::MsgBox(QStringLiteral("Votre presse papier semble vide\r\nou ne contient pas d'image ..."),
                   ui::vbExclamation, QStringLiteral("Presse-papier"));
        return;
      }
      ChargerImageCollage(true, QString());
    }
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdOuvrirImage_Click"), nomFeuille()));
  }
}

void frmAnnotations2::ChargerImageCollage(bool pressePapier, const QString& fichier) {
  if (pressePapier != fichier.isEmpty()) return;
  try {
    if (!pressePapier) {
      if (!IO_LoadImage(fichier, ImageCollage, -1, 0)) {
        ui::MsgBox(QStringLiteral("Error(A) - ") + Error_GetLast());
        return;
      }
    }
    LargeurCollage = Info_Width(ImageCollage);
    HauteurCollage = Info_Height(ImageCollage);
    if (CollageTropGrand(pressePapier, LargeurCollage, HauteurCollage, LargeurImageAnnot, HauteurImageAnnot)) {
      QApplication::restoreOverrideCursor();
      AnnulerCollage();
      ui::MsgBox(QStringLiteral("Votre collage est plus grand que l'image de destination !"), ui::vbExclamation,
                 QStringLiteral(" Erreur collage"));
      return;
    }
    bool ok = false;
    QImage image = imageDe(ImageCollage, &ok);
    if (!ok) {
      ui::MsgBox(QStringLiteral("Error(B) - ") + Error_GetLast());
      AnnulerCollage();
      return;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    if (optBordVignette[0]->value()) {
      int epaisseur = 0, couleur = 0;
      for (int i = 0; i < 3; ++i) {
        if (optEpBord[i]->value()) epaisseur = i;
        if (optCoulBord[i]->value()) couleur = i;
      }
      const BordureCollage b = Bordure(epaisseur, couleur, LargeurCollage, HauteurCollage);
      if (!MemoryDC_FillRectangle(image, b.gauche, b.haut, b.largeur, b.hauteur, b.couleur, b.epaisseur,
                                  drawstyle::Solid, kAucune, fillstyle::None))
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    }
    picCollage->setPicture(image);
    if (!Convert_PictureToImage(picCollage->image(), ImageCollage)) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    replierPanneaux();
    CollageEnCours = true;
    CollageFige = true;
    // Shown at the top-left corner of what the frame shows of the image.
    const QPoint coin(-picImage->x(), -picImage->y());
    picCollage->move(coin);
    shpCollage->move(coin.x(), coin.y(), picCollage->width(), picCollage->height());
    picCollage->show();
    picCollage->raise();
    RazInfos();
    ui::MsgBox(QStringLiteral("Cliquez (1x) sur votre collage puis le déplacer.\r\nCliquez à nouveau pour figer.\r\n"
                              "Finalement, validez (ou annulez)."),
               ui::vbInformation, QStringLiteral(" Infos collage"));
    AnnulerEdition();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("ChargerImageCollage"), nomFeuille()));
  }
}

void frmAnnotations2::picCollage_Click() {
  AnnulerEdition();
  replierPanneaux();
  picCollage->hide();
  shpCollage->move(shpCollage->Left(), shpCollage->Top(), picCollage->width(), picCollage->height());
  shpCollage->show();
  CollageFige = false;
}

void frmAnnotations2::cmdDialogueCollage_Click(int index) {
  if (index == 0) {
    CollerPicCollage();
  } else {
    AnnulerCollage();
  }
  AnnulerEdition();
}

void frmAnnotations2::CollerPicCollage() {
  if (!CollageEnCours) return;
  try {
    if (NbUndo >= 199) {
      ui::MsgBox(QStringLiteral("Attention, maximum de textes (undo) atteint !"));
      return;
    }
    const int gauche = static_cast<int>(num::roundHalfEven(shpCollage->Left()));
    const int haut = static_cast<int>(num::roundHalfEven(shpCollage->Top()));
    // The kit cuts off what lies outside the image.
    if (!Effect_OverlayPicture(ImageTravailAnnot, ImageCollage, gauche, haut, 255)) {
      ui::MsgBox(QStringLiteral("Error(A) - ") + Error_GetLast());
      AnnulerCollage();
      return;
    }
    bool ok = false;
    const QImage img = imageDe(ImageTravailAnnot, &ok);
    if (!ok) {
      ui::MsgBox(QStringLiteral("Error(B) - ") + Error_GetLast());
      return;
    }
    picImage->setPicture(img);
    if (!Convert_PictureToImage(picImage->Picture(), ImageTravailAnnot)) messageKit();
    EnregistrerCommit();
    AnnulerCollage();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("CollerPicCollage"), nomFeuille()));
  }
}

void frmAnnotations2::AnnulerCollage() {
  picCollage->hide();
  shpCollage->hide();
  picCollage->setPicture(QImage());
  IO_DestroyImage(ImageCollage);
  CollageEnCours = false;
  CollageFige = false;
  picImage->clearOverlay();
}

// ---------------------------------------------------------------- grid

void frmAnnotations2::cmdGrille_Click(int index) {
  AnnulerEdition();
  picImage->clearOverlay();
  if (index != 0) return;
  const int largeur = picImage->ScaleWidth(), hauteur = picImage->ScaleHeight();
  picImage->setDrawWidth(1);
  for (const Segment& l : LignesGrille(largeur, hauteur, UpDownL->value(), UpDownH->value()))
    picImage->Line(l.x1, l.y1, l.x2, l.y2, CouleurGrille);
  lblInfoGrille->setText(InfoGrille(largeur, hauteur, UpDownL->value(), UpDownH->value()));
  placerColonne();
  proteger("cmdGrille_Click", [&] {
    lblEquivMicrons->setText(MicronsGrille(job.EchellePix, job.EchelleMic, UpDownL->value(), UpDownH->value()));
  });
  picImage->setDrawWidth(reglages.LineBorder);
}

void frmAnnotations2::saisieGrille(QLineEdit* box, annotationui::UpDown* upDown) {
  const SaisieGrille s = CorrigerSaisieGrille(box->text(), upDown->Min(), upDown->Max());
  if (!s.numerique) return;
  // A corrected text runs this again with the text it now shows.
  if (s.texte != box->text()) {
    box->setText(s.texte);
    return;
  }
  upDown->setValue(s.valeur);
}

void frmAnnotations2::txtgrilleL_Change() { saisieGrille(txtgrilleL, UpDownL); }
void frmAnnotations2::txtgrilleH_Change() { saisieGrille(txtgrilleH, UpDownH); }
void frmAnnotations2::UpDownL_Change() { txtgrilleL->setText(QString::number(UpDownL->value())); }
void frmAnnotations2::UpDownH_Change() { txtgrilleH->setText(QString::number(UpDownH->value())); }

void frmAnnotations2::picColorGrille_Click(int index) {
  CouleurGrille = picColorGrille[index]->BackColor();
  shpColorEnCours->setBackColor(CouleurGrille);
}

// ---------------------------------------------------------------- the step toolbar

void AfficherAnnotations() {
  toolwindows::unloadAll(toolwindows::annotationsUnloads());
  frmFichierPhoto::instance()->cmdReduirTxtExif_Click();
  frmAnnotations2::instance()->Show();
}
