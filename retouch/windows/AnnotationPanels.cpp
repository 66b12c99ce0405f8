// The annotation editor's controls: the drawing area, the commands, the tool panels
// (lines and pointers, texts, collage), the cross-hair and the grid, and where they go.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "core/SharedRoutines.h"
#include "platform/Canvas.h"
#include "platform/widgets/InputBoxes.h"
#include "retouch/AnnotationPlacement.h"
#include "retouch/windows/AnnotationWidgets.h"
#include "retouch/windows/frmAnnotations2.h"

using namespace annotation;
using namespace annotationui;

namespace {

// The row of the three grey swatches (dark grey, light grey, white) of a tool panel, each
// running `click` with its index.
template <class F>
QHBoxLayout* rangeeDeGris(QWidget* parent, std::array<PictureBox*, 3>& cases, const char* nom, const QString& tip,
                          F click) {
  // Swatches are created dark grey, light grey, white, and each lambda captures its own i, so
  // click gets the index in that order.
  auto* rangee = new QHBoxLayout;
  const OleColor couleurs[3] = {kGrisFonce, kGrisClair, kBlanc};
  for (int i = 0; i < 3; ++i) {
    cases[i] = pastille(parent, couleurs[i], tip);
    rangee->addWidget(cases[i]);
    QObject::connect(cases[i], &PictureBox::Click, parent, [click, i] { click(i); });
  }
  nommer(cases, nom);
  // The stretch follows the three swatches, so a widget added later to the row (the "Autres coul."
  // button) sits at its right end.
  rangee->addStretch();
  return rangee;
}

}  // namespace

void frmAnnotations2::construireZone() {
  // The grey frame around the image fills the area not covered by the picture.
  picCadre = nomme(new QFrame(this), "picCadre");
  picCadre->setFrameShape(QFrame::NoFrame);
  picCadre->setAutoFillBackground(true);
  QPalette pal = picCadre->palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  picCadre->setPalette(pal);

  picImage = nomme(new PictureBox(picCadre), "picImage");
  picImage->setBorderStyle(0);
  // With AutoSize the picture box takes the size of what it shows, inside picCadre.
  picImage->setAutoSize(true);
  picImage->setCursor(Qt::CrossCursor);

  HScroll1 = nomme(new QScrollBar(Qt::Horizontal, this), "HScroll1");
  VScroll1 = nomme(new QScrollBar(Qt::Vertical, this), "VScroll1");
  for (QScrollBar* s : {HScroll1, VScroll1}) {
    // From 0 at the top (left) end to -100 at the bottom (right) end.
    s->setRange(-100, 0);
    // Inverting appearance and controls together makes the arrows and keys move the bar the way it
    // looks.
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setSingleStep(5);
    s->setPageStep(20);
    // Both bars start hidden.
    s->hide();
  }
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmAnnotations2::HScroll1_Scroll);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmAnnotations2::VScroll1_Scroll);

  // The floating text editor and its validation box.
  picEditeur = nomme(new QFrame(picImage), "picEditeur");
  picEditeur->setFrameShape(QFrame::Box);
  // The line edit sits 1 pixel inside the 170 by 26 frame so the frame's box shows around it.
  picEditeur->resize(170, 26);
  txtEdition = nomme(new QLineEdit(QStringLiteral("votre texte ici ..."), picEditeur), "txtEdition");
  txtEdition->setGeometry(1, 1, 168, 24);
  picEditeur->hide();
  picValidation = nomme(new QFrame(picImage), "picValidation");
  picValidation->resize(52, 24);
  // The two icons are shared by both validation boxes: index 0 validates and index 1 cancels.
  const QIcon icones[2] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                           style()->standardIcon(QStyle::SP_DialogCancelButton)};
  const char* bulles[2] = {"Valider le texte", "Annuler"};
  for (int i = 0; i < 2; ++i) {
    // These buttons get their click connections in the collage loop below, which runs over the
    // same two indexes.
    cmdDialogueTexte[i] = new CommandButton(picValidation);
    cmdDialogueTexte[i]->setIcon(icones[i]);
    cmdDialogueTexte[i]->setToolTip(QString::fromUtf8(bulles[i]));
    cmdDialogueTexte[i]->setGeometry(i * 26, 0, 26, 24);
  }
  nommer(cmdDialogueTexte, "cmdDialogueTexte");
  picValidation->hide();

  // The two reference lines start hidden.
  lngRepereH = nomme(new LineItem(picImage), "lngRepereH");
  lngRepereV = nomme(new LineItem(picImage), "lngRepereV");
  for (LineItem* l : {lngRepereH, lngRepereV}) l->hide();
  linCrossH = nomme(new LineItem(picImage), "linCrossH");
  linCrossV = nomme(new LineItem(picImage), "linCrossV");
  for (LineItem* l : {linCrossH, linCrossV}) {
    // The cross-hair starts red; the pointer colour swatches change it later.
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
  // The validation box is a child of the collage picture, at its top left, so it moves with the
  // picture.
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

  // The picture box reports integer coordinates, and the handlers take them as floats.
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
    // Mouse tracking sends moves without a pressed button, so the event filter sees every move
    // over these widgets.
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
  // All four options share one slot without an index; the handler reads which option is set.
  for (int i = 0; i < 4; ++i) {
    optTexteEtLigne[i] = new OptionButton(QString::fromUtf8(modes[i]), methode);
    optTexteEtLigne[i]->setToolTip(QString::fromUtf8(bullesModes[i]));
    lm->addWidget(optTexteEtLigne[i]);
    connect(optTexteEtLigne[i], &OptionButton::Click, this, &frmAnnotations2::optTexteEtLigne_Click);
  }
  nommer(optTexteEtLigne, "optTexteEtLigne");
  // The defaults set here hold until ChargerValeurs applies the settings.
  optTexteEtLigne[0]->setChecked(true);
  chkBriderLigne = nomme(new CheckBox(QStringLiteral(" Accro. 45°"), methode), "chkBriderLigne");
  chkBriderLigne->setToolTip(QStringLiteral("Permet d'accrocher les lignes sur des multiples de 45°"));
  // Snapping to 45° is ticked by default.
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
  // The start box gets the same decimal key filter as the other numeric boxes of the editor.
  inputbox::filterDecimalKeys(txtCptNumAuto, ConvertirSeparateurDecimal);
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
  // The order of these push_back calls is the top-down order placerColonne follows: method,
  // pointer, grid.
  colonne_.push_back(methode);

  // " Infos ": three rows of two labels, each as wide as the longest text it shows.
  auto* infos = nomme(new QGroupBox(QStringLiteral(" Infos "), this), "fraInfos");
  auto* li = new QGridLayout(infos);
  li->setContentsMargins(6, 0, 6, 2);
  li->setHorizontalSpacing(12);
  li->setVerticalSpacing(0);
  lblLongueurLigne = etiquette(QStringLiteral("Long. = "), infos, "lblLongueurLigne");
  lblAngle = etiquette(QStringLiteral("Angle = "), infos, "lblAngle");
  // The angle label fills its background, unlike the others.
  lblAngle->setAutoFillBackground(true);
  lblCompteur = etiquette(QStringLiteral("Undo : 0"), infos, "lblCompteur");
  lblX = etiquette(QStringLiteral("X= 000"), infos, "lblX");
  lblY = etiquette(QStringLiteral("Y= 000"), infos, "lblY");
  lblGaucheDroite = etiquette(QStringLiteral("Position du texte"), infos, "lblGaucheDroite");
  // A length is a 16-bit count of pixels; an angle, whole degrees up to 360, in bold when
  // it is a multiple of 45; an offset, a single-precision number of up to seven figures.
  reserverLargeur(lblLongueurLigne, {texteLongueur(32767)});
  // Each label keeps the width of the widest text it can show, so the grid does not reflow as
  // values change; the angle is measured in bold.
  reserverLargeur(lblAngle, {texteAngle(360)}, true);
  reserverLargeur(lblX, {texteEcart("l.X", -1234.567f)});
  reserverLargeur(lblY, {texteEcart("l.Y", -1234.567f)});
  reserverLargeur(lblCompteur, {texteUndo(annotation::PileUndo::kEmplacements)});
  // The side label reserves room for its caption and for every side text.
  reserverLargeur(lblGaucheDroite, QStringList{lblGaucheDroite->text()} + CotesDuTexte());
  li->addWidget(lblLongueurLigne, 0, 0);
  li->addWidget(lblAngle, 0, 1);
  li->addWidget(lblX, 1, 0);
  li->addWidget(lblY, 1, 1);
  li->addWidget(lblCompteur, 2, 0);
  li->addWidget(lblGaucheDroite, 2, 1);
  // The infos box starts at the same 124 and steps by panel width plus 6, as placerPanneaux does,
  // so it sits just after the third panel; its size is its hint.
  infos->setGeometry(QRect(QPoint(124 + 3 * (kLargeurPanneau + 6), 2), infos->sizeHint()));

  // " Astuce "
  auto* astuce = nomme(new QGroupBox(QStringLiteral(" Astuce "), this), "fraAstuce");
  auto* la = new QVBoxLayout(astuce);
  la->setContentsMargins(4, 2, 4, 4);
  lblInfosFenetre = etiquette(QString(), astuce, "lblInfosFenetre");
  lblInfosFenetre->setWordWrap(true);
  la->addWidget(lblInfosFenetre);
  // Kept so placerColonne can give the tip's frame the height of its wrapped text.
  astuceCadre_ = astuce;
}

void frmAnnotations2::construireLigne() {
  fraLigne = nomme(new MaxBox(QStringLiteral("Tracés et pointeurs  (+/-)"), this), "fraLigne");
  fraLigne->setToolTip(QStringLiteral("Paramètres pour les lignes"));
  // Everything goes in the MaxBox body, the part that shows only when the panel is open.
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
    // Two by two: Sans and Cercle on row 0, Carré and Flèche on row 1; the size and angle rows
    // follow at 2 and 3.
    lp->addWidget(optPointeur[i], i / 2, i % 2);
    connect(optPointeur[i], &OptionButton::Click, this, [this, i] { optPointeur_Click(i); });
  }
  nommer(optPointeur, "optPointeur");
  // The arrow is the pointer chosen by default.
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
  // Added after the swatches, so it lands right of the stretch.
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
  // The sample line runs at y 11, the middle of its 22-pixel box.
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
    // Option 0 is µm and option 1 mm, the order optUniteCote_Click and ChargerValeurs rely on.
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
  // The first dimension colour (white) is checked by default.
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

  // The filter goes on before the change connections, which ChargerValeurs silences while it fills
  // the boxes.
  for (QComboBox* c : {combTaillePointeur, combAngleFleche, combEpaisseurLigne})
    inputbox::filterDecimalKeys(c, ConvertirSeparateurDecimal);
  // A choice in the list and a typed value both reach the setting.
  connect(combEpaisseurLigne, &QComboBox::currentTextChanged, this, &frmAnnotations2::combEpaisseurLigne_Change);
  // Every keystroke in an editable box emits currentTextChanged, so each handler skips blank text
  // and leaves bad numbers to proteger.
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
  // The sample is read-only and changes only through the font, colour and background choices.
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
  // Ticked by default, so a text colour also becomes the line colour.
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
    // Transparent in column 0 and opaque in column 1, matching indexes 0 and 1 of
    // optFondTexte_Click.
    lf->addWidget(optFondTexte[i], 1, i);
    connect(optFondTexte[i], &OptionButton::Click, this, [this, i] { optFondTexte_Click(i); });
  }
  nommer(optFondTexte, "optFondTexte");
  // Transparent is the default until the settings are loaded.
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
  // Six boxes in two rows of three (i / 3, i % 3), each 60 by 25 like the images dessinerStyles
  // paints.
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
  // Called once picStyle is filled, since it draws into all six boxes.
  dessinerStyles();

  cmdRetablirDefaut2 = nomme(new CommandButton(QStringLiteral("Rétablir paramètres par défaut"), fraTexte->body()),
                             "cmdRetablirDefaut2");
  cmdRetablirDefaut2->setToolTip(QStringLiteral("Remettre TOUS les paramètres annotations par défaut"));
  cmdValiderMenuTexte = nomme(new CommandButton(QStringLiteral("OK"), fraTexte->body()), "cmdValiderMenuTexte");
  corps->addWidget(cmdRetablirDefaut2);
  corps->addWidget(cmdValiderMenuTexte);
  // Both reset buttons reach the same handler, so resetting from either panel resets every
  // annotation setting.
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
  // Index 0 opens a file and index 1 pastes from the clipboard; cmdOuvrirImage_Click gets that
  // index.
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
  // Option 0 is "oui", which optBordVignette_Click uses to show the two border rows.
  for (int i = 0; i < 2; ++i) {
    optBordVignette[i] = new OptionButton(i == 0 ? QStringLiteral("oui") : QStringLiteral("non"), bord);
    lb->addWidget(optBordVignette[i]);
    connect(optBordVignette[i], &OptionButton::Click, this, [this, i] { optBordVignette_Click(i); });
  }
  nommer(optBordVignette, "optBordVignette");
  lv->addWidget(bord);

  // Builds one labelled row of three options and returns its container, so the row can be shown or
  // hidden as a whole.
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
  // The thickness and colour options get no click handlers here.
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
      // Icons are drawn around (8, 8): 1 and 3 use a half-length of 5, so lines from 3 to 13, and
      // 2 and 4 use 9; from index 3 on they are 2 wide, matching picPointeur_Click's tables.
      const int demi = i == 1 || i == 3 ? 5 : 9;
      picPointeur[i]->setDrawWidth(i >= 3 ? 2 : 1);
      picPointeur[i]->Line(8 - demi, 8, 8 + demi, 8, 0);
      picPointeur[i]->Line(8, 8 - demi, 8, 8 + demi, 0);
    }
    l->addWidget(picPointeur[i], 0, i);
    connect(picPointeur[i], &PictureBox::Click, this, [this, i] { picPointeur_Click(i); });
  }
  nommer(picPointeur, "picPointeur");
  // Six colours, one per swatch; picCouleur_Click accepts indexes 0 to 5 and passes the swatch's
  // own colour.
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
  // The pointer panel comes second in the column.
  colonne_.push_back(cadre);
}

void frmAnnotations2::construireGrille() {
  auto* cadre = nomme(new QGroupBox(QStringLiteral(" Afficher une grille "), this), "fraGrille");
  auto* l = new QGridLayout(cadre);
  l->setContentsMargins(3, 2, 3, 3);
  l->setHorizontalSpacing(2);
  l->setVerticalSpacing(1);
  QFont petite = font();
  // The small font is one point under the window's and never below 6.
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
    inputbox::filterDecimalKeys(box, ConvertirSeparateurDecimal);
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
  // Rows 0 to 3 hold the sizes; the info, the micron caption, the micron text and the palette
  // follow at rows 4 to 7.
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
  lblEquivMicrons->setWordWrap(true);
  l->addWidget(lblEquivMicrons, 6, 0, 1, 3);

  auto* nuancier = new QGridLayout;
  nuancier->setSpacing(2);
  const OleColor couleurs[8] = {0x404040, 0xC0C0C0, 0x800000, 0xFF0000, 0x008000, 0xC0FFC0, 0xC000C0, 0xFFC0FF};
  // Eight swatches in two rows of four (i / 4, i % 4); each sends its own colour to the grid.
  for (int i = 0; i < 8; ++i) {
    picColorGrille[i] = pastille(cadre, couleurs[i], QStringLiteral("Couleur de la grille"));
    picColorGrille[i]->setFixedSize(18, 16);
    nuancier->addWidget(picColorGrille[i], i / 4, i % 4);
    connect(picColorGrille[i], &PictureBox::Click, this, [this, i] { picColorGrille_Click(i); });
  }
  nommer(picColorGrille, "picColorGrille");
  // The current colour box spans both palette rows in column 4 and starts with the first palette
  // colour.
  shpColorEnCours = nomme(pastille(cadre, couleurs[0], QString()), "shpColorEnCours");
  shpColorEnCours->setFixedSize(22, 34);
  shpColorEnCours->setCursor(Qt::ArrowCursor);
  nuancier->addWidget(shpColorEnCours, 0, 4, 2, 1);
  l->addLayout(nuancier, 7, 0, 1, 3);
  // Kept so placerColonne can make this frame tall enough for its wrapped texts.
  grilleCadre_ = cadre;
  colonne_.push_back(cadre);
}

// The three panels open downwards over the image, wide enough for what they hold, and
// close back to their title.
void frmAnnotations2::placerPanneaux() {
  // The panels start at x 124, right of the 116-wide column placed at x 2, and step by panel width
  // plus 6.
  int x = 124;
  for (MaxBox* m : {fraLigne, fraTexte, fraCollage}) {
    // Filled backgrounds hide the image under an open panel.
    m->setAutoFillBackground(true);  // opaque over the image
    m->setGeometry(x, 4, kLargeurPanneau, m->sizeHint().height());
    // The open height is recorded once, from the hint after the whole body was built.
    m->setExpandedHeight(m->sizeHint().height());
    x += kLargeurPanneau + 6;
    // Each lambda captures its own panel, so a panel's expand and collapse signals resize only
    // that panel.
    connect(m, &MaxBox::Expand, this, [this, m] { ouvrirPanneau(m, true); });
    connect(m, &MaxBox::Collapse, this, [this, m] { ouvrirPanneau(m, false); });
  }
}

void frmAnnotations2::ouvrirPanneau(MaxBox* m, bool ouvert) {
  m->setExpanded(ouvert);
  // The open width is the body's hint plus 8, but never under the standard width; closing always
  // returns to the standard width.
  const int large = std::max(kLargeurPanneau, m->body()->sizeHint().width() + 8);
  m->resize(ouvert ? large : kLargeurPanneau, m->height());
  // Raising puts the open panel above its neighbours and the image it covers.
  if (ouvert) m->raise();
}

// The left column, top down: commands, method, the mouse pointer, the grid, the tip.
void frmAnnotations2::placerColonne() {
  int y = 4;
  for (QWidget* w : {static_cast<QWidget*>(cmdValiderSortir), static_cast<QWidget*>(cmdSortir),
                     static_cast<QWidget*>(cmdUndo), static_cast<QWidget*>(cmdToutEffacer)}) {
    // The first button is 30 high and the others 26, with 2 pixels between them: they sit at y 4,
    // 36, 64 and 92, and the first framed group starts at y 124.
    const int h = w == cmdValiderSortir ? 30 : 26;
    w->setGeometry(2, y, 116, h);
    y += h + 2;
  }
  y += 4;
  for (QWidget* w : colonne_) {
    if (!w) continue;
    // The tip wraps: its frame is as high as the wrapped text.
    int h = w->sizeHint().height();
    // The label's height at 108 pixels, the 116 column less its 4-pixel side margins, plus 30 for
    // the title and margins gives the tip's frame height.
    if (w == astuceCadre_) h = lblInfosFenetre->heightForWidth(108) + 30;
    // The grid frame takes its hint or its height at the column width, whichever is larger, so its
    // wrapped labels fit.
    if (w == grilleCadre_) h = std::max(h, w->heightForWidth(116));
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
    // A style without a background is drawn on light grey, with the chequer added below.
    img.fill(ole::toColor(s.fond == kAucune ? kGrisClair : s.fond));
    QPainter p(&img);
    // Rows are 5 pixels high and alternate their start between 0 and 5, so the 5 by 5 squares
    // placed every 10 pixels form a chequer; row y 5 starts at x 5.
    if (s.fond == kAucune) {
      // No background: the text stands on the picture, shown by a chequer.
      for (int y = 0; y < 25; y += 5)
        for (int x = (y / 5) % 2 * 5; x < 60; x += 10) p.fillRect(x, y, 5, 5, QColor(150, 150, 150));
    }
    // The 2-pixel line runs from (3, 21) up to (20, 12), left of the text area.
    p.setPen(QPen(ole::toColor(s.ligne), 2));
    p.drawLine(3, 21, 20, 12);
    QFont f(QStringLiteral("Comic Sans MS"));
    // The text is drawn at 2 pixels over the style's size, centred in the 42 pixels right of x 18.
    f.setPixelSize(s.taille + 2);
    p.setFont(f);
    p.setPen(ole::toColor(s.texte));
    p.drawText(QRect(18, 0, 42, 25), Qt::AlignCenter, QStringLiteral("Abc"));
    p.end();
    picStyle[i]->setPicture(img);
  }
}
