#include "retouch/windows/frmAnnotations2.h"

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
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "core/windows/ModMain.h"
#include "mainwindow/ImageFilter.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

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
  placerPanneaux();
  colonne_.push_back(astuceCadre_);
  placerColonne();
  --silence_;
}

frmAnnotations2::~frmAnnotations2() { IO_DestroyImage(ImageTravailAnnot); }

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
  auto* pastilles = new QHBoxLayout;
  const OleColor couleurs[3] = {kGrisFonce, kGrisClair, kBlanc};
  for (int i = 0; i < 3; ++i) {
    picColorNB3[i] = pastille(traces, couleurs[i], QStringLiteral("Couleur ligne"));
    pastilles->addWidget(picColorNB3[i]);
    connect(picColorNB3[i], &PictureBox::Click, this, [this, i] { picColorNB3_Click(i); });
  }
  nommer(picColorNB3, "picColorNB3");
  pastilles->addStretch();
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
  auto* pastilles = new QHBoxLayout;
  const OleColor couleurs[3] = {kGrisFonce, kGrisClair, kBlanc};
  for (int i = 0; i < 3; ++i) {
    picColorNB1[i] = pastille(police, couleurs[i], QStringLiteral("Couleur texte"));
    pastilles->addWidget(picColorNB1[i]);
    connect(picColorNB1[i], &PictureBox::Click, this, [this, i] { picColorNB1_Click(i); });
  }
  nommer(picColorNB1, "picColorNB1");
  pastilles->addStretch();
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
  auto* pastillesFond = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    picColorNB2[i] = pastille(fond, couleurs[i], QStringLiteral("Couleur fond"));
    pastillesFond->addWidget(picColorNB2[i]);
    connect(picColorNB2[i], &PictureBox::Click, this, [this, i] { picColorNB2_Click(i); });
  }
  nommer(picColorNB2, "picColorNB2");
  pastillesFond->addStretch();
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
    const int h = w == astuceCadre_ ? lblInfosFenetre->heightForWidth(108) + 30 : w->sizeHint().height();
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

  ++silence_;
  optBordVignette[0]->setValue(true);
  optEpBord[0]->setValue(true);
  optCoulBord[0]->setValue(true);
  --silence_;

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
