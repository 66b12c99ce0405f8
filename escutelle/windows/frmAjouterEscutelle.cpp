/*
 * Builds and runs the window that composes the escutelle, the scale and the metadata text onto the
 * working photo. Nearly every handler reads the controls into a ComposerFields snapshot with
 * lireChamps, passes it with st and the global job to an escutelle logic function, then writes it
 * back with ecrireChamps, which relocks fields and refits the layout. The counter silence_ is
 * raised around changes the code makes itself, so wired handlers stay quiet; each increment is
 * paired with a decrement. All content lives in picConteneur, which Form_Resize either fits the
 * window to or scrolls with VScroll1.
 */
#include "escutelle/windows/frmAjouterEscutelle.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/CommonDialogs.h"
#include "core/ObjectiveList.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "core/windows/frmConfig.h"
#include "escutelle/ChoiceLists.h"
#include "escutelle/ComposerLayout.h"
#include "escutelle/EscutelleDrawing.h"
#include "escutelle/FinalImage.h"
#include "escutelle/InputChecks.h"
#include "escutelle/PhotoDate.h"
#include "escutelle/Scale.h"
#include "escutelle/TableChooser.h"
#include "escutelle/windows/frmMotClef.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmExtrapolFocale.h"
#include "platform/AppError.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/QtItemList.h"

using namespace escutelle;

// ---------------------------------------------------------------- small controls

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  // A fixed 28 by 18 pixel box, so a swatch keeps its size whatever the layout around it.
  setFixedSize(28, 18);
}

void ColourSwatch::setFillColor(OleColor colour) {
  // The colour is only stored here; update schedules a repaint in which paintEvent reads it.
  colour_ = colour;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The fill is painted first and the frame drawn afterwards by QFrame, so the border stays
  // visible on top of the colour.
  p.fillRect(contentsRect(), ole::toColor(colour_));
  // Ends this painter before QFrame::paintEvent opens its own on the same widget.
  p.end();
  QFrame::paintEvent(e);
}

// ---------------------------------------------------------------- helpers

namespace {

// Thin wrappers over inputbox, so every background, text colour and lock in this window goes
// through one place.
void peindreFond(QWidget* w, OleColor c) { inputbox::setBackColor(w, c); }
void peindreTexte(QWidget* w, OleColor c) { inputbox::setTextColor(w, c); }
void verrouiller(QWidget* w, bool locked) { inputbox::setLocked(w, locked); }

// Every control gets an object name, and a tooltip only when one is given.
QLineEdit* ligne(QWidget* parent, const char* name, const QString& tip = {}) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) e->setToolTip(tip);
  return e;
}

// Read-only and unfocusable, so Tab skips these display fields.
QLineEdit* lecture(QWidget* parent, const char* name) {
  QLineEdit* e = ligne(parent, name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Editable by default; the pick lists that must hold only listed entries pass false.
LockableComboBox* combo(QWidget* parent, const char* name, bool editable = true) {
  auto* c = new LockableComboBox(editable, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

CommandButton* bouton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
  auto* b = new CommandButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

CheckBox* case_(QWidget* parent, const QString& name, const QString& caption, const QString& tip = {}) {
  auto* c = new CheckBox(caption, parent);
  c->setObjectName(name);
  if (!tip.isEmpty()) c->setToolTip(tip);
  return c;
}

QLabel* etiquette(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// The box's edit text, whatever the list holds.
void texteCombo(QComboBox* box, const QString& text) {
  if (box->isEditable()) {
    box->setEditText(text);
  } else {
    // A text that is not in the list makes findText return -1, which leaves the box with no
    // selection.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
  }
}

// A list filled from a file or the objectives without a text of its own yet.
void sansSelection(QComboBox* box) {
  // Used after a list is refilled, so an editable box starts from an empty edit text instead of
  // showing its first item.
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(QString());
}

// A text box shows CR LF line ends as plain line breaks.
QString lignesAffichees(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The keyword marker: a small label tag.
QPixmap marqueurMotClef() {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 90, 0), 1.5));
  p.setBrush(QColor(120, 220, 120));
  // Five points make a tag pointing right, tip at (17, 10); the white dot at (12, 10) is drawn
  // over the green fill.
  const QPointF tag[] = {{2, 6}, {11, 6}, {17, 10}, {11, 14}, {2, 14}};
  p.drawPolygon(tag, 5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 10), 1.5, 1.5);
  return pm;
}

}  // namespace

// kBlanc is the fallback when no back colour was set on the box.
OleColor frmAjouterEscutelle::BackColorOf(const QWidget* box) { return inputbox::backColor(box, kBlanc); }

bool frmAjouterEscutelle::isLocked(const QWidget* box) { return inputbox::isLocked(box); }

template <class F>
void frmAjouterEscutelle::proteger(const char* procedure, F&& f) {
  // Only AppError is caught; any other exception leaves the handler unreported.
  try {
    f();
  } catch (const AppError& e) {
    // Restores the wait cursor that cmdSuite_Click sets, since an exception skips that handler's
    // own restore.
    QApplication::restoreOverrideCursor();
    ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), nomFeuille()));
  }
}

// ---------------------------------------------------------------- construction

frmAjouterEscutelle::frmAjouterEscutelle() {
  setObjectName(QStringLiteral("frmAjouterEscutelle"));
  setWindowTitle(QStringLiteral(" Ajouter le escutelle,  l'échelle et les métadonnées"));

  // picConteneur carries the whole page and sits in no window layout, so Form_Resize can move it
  // up and down for scrolling.
  picConteneur = new QWidget(this);
  picConteneur->setObjectName(QStringLiteral("picConteneur"));
  auto* page = new QVBoxLayout(picConteneur);
  page->setContentsMargins(6, 6, 6, 6);
  page->setSpacing(4);
  // The page layout keeps the container at least at its minimum size; ajusterConteneur still
  // resizes it by hand to the layout's hint.
  page->setSizeConstraint(QLayout::SetMinimumSize);

  auto* haut = new QHBoxLayout;
  haut->setSpacing(6);
  page->addLayout(haut);
  auto* gauche = new QVBoxLayout;
  auto* droite = new QVBoxLayout;
  haut->addLayout(gauche, 1);
  haut->addLayout(droite, 1);

  auto* colGauche = new QWidget(picConteneur);
  auto* colDroite = new QWidget(picConteneur);
  gauche->addWidget(colGauche);
  droite->addWidget(colDroite);
  // construireTitre also creates the source photo group that construireEchelle places in the right
  // column, so it must run first.
  construireTitre(colGauche);
  construireEchelle(colDroite);

  // construireApparence adds its row to picConteneur's layout, so this call keeps that row below
  // the two columns and above the info label.
  construireApparence(picConteneur);

  lblInfosEscutelle = new QLabel(picConteneur);
  lblInfosEscutelle->setObjectName(QStringLiteral("lblInfosEscutelle"));
  page->addWidget(lblInfosEscutelle);

  // picFond is never shown; it holds the background colour and size, which lireChamps reads and
  // Form_Load sets.
  picFond = new PictureBox(picConteneur);
  picFond->setObjectName(QStringLiteral("picFond"));
  picFond->setBorderStyle(0);
  picFond->setAutoRedraw(true);
  picFond->setBackColor(kBlanc);
  picFond->hide();

  vueEscutelle_ = new QScrollArea(picConteneur);
  vueEscutelle_->setFrameShape(QFrame::NoFrame);
  // Not resizable, so the preview keeps the fixed size bordureEscutelle gives it and the area
  // scrolls instead of shrinking it.
  vueEscutelle_->setWidgetResizable(false);
  // No vertical bar: ajusterVueEscutelle makes the area exactly as tall as the picture, plus a
  // horizontal bar when it is narrower.
  vueEscutelle_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vueEscutelle_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  picEscutelle = new PictureBox(picConteneur);
  picEscutelle->setObjectName(QStringLiteral("picEscutelle"));
  picEscutelle->setAutoRedraw(true);
  picEscutelle->setBackColor(kBlanc);
  picEscutelle->setForeColor(kNoir);
  // setWidget reparents picEscutelle into the scroll area's viewport.
  vueEscutelle_->setWidget(picEscutelle);
  page->addWidget(vueEscutelle_, 0, Qt::AlignLeft);

  auto* commandes = new QHBoxLayout;
  cmdDessiner = bouton(picConteneur, "cmdDessiner", QStringLiteral("Dessiner le escutelle"));
  cmdSuite = bouton(picConteneur, "cmdSuite", QStringLiteral("Construire l'image"));
  // cmdSuite stays hidden until a drawing succeeds in cmdDessiner_Click.
  cmdSuite->hide();
  cmdViderChamps = bouton(picConteneur, "cmdViderChamps", QStringLiteral("Ré-Initialiser les textes"));
  cmdQuitter = bouton(picConteneur, "cmdQuitter", QStringLiteral("Sortir"));
  QFont gras = cmdSuite->font();
  gras.setBold(true);
  cmdSuite->setFont(gras);
  commandes->addWidget(cmdDessiner);
  commandes->addWidget(cmdSuite);
  commandes->addStretch(1);
  commandes->addWidget(cmdViderChamps);
  commandes->addWidget(cmdQuitter);
  page->addLayout(commandes);

  // The bar belongs to the window, not the container, so it stays in place while the container
  // moves under it; Form_Resize shows it only when needed.
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->hide();
  VScroll1->setEnabled(false);

  // ---- wiring ----
  auto sur = [this](auto* sender, auto signal, auto handler) {
    // Every control created by the construire functions must exist before this wiring runs.
    connect(sender, signal, this, [this, handler] {
      // Each wired handler is skipped while silence_ is non-zero.
      if (!silence_) (this->*handler)();
    });
  };
  sur(cmdDessiner, &CommandButton::Click, &frmAjouterEscutelle::cmdDessiner_Click);
  sur(cmdSuite, &CommandButton::Click, &frmAjouterEscutelle::cmdSuite_Click);
  sur(cmdQuitter, &CommandButton::Click, &frmAjouterEscutelle::cmdQuitter_Click);
  sur(cmdViderChamps, &CommandButton::Click, &frmAjouterEscutelle::cmdViderChamps_Click);
  sur(cmdMotClef, &CommandButton::Click, &frmAjouterEscutelle::cmdMotClef_Click);
  sur(cmdEtalonner, &CommandButton::Click, &frmAjouterEscutelle::cmdEtalonner_Click);
  sur(cmdSansEtalon, &CommandButton::Click, &frmAjouterEscutelle::cmdSansEtalon_Click);
  sur(cmdRecupMetaEchelle, &CommandButton::Click, &frmAjouterEscutelle::cmdRecupMetaEchelle_Click);
  sur(cmdModifDefinition, &CommandButton::Click, &frmAjouterEscutelle::cmdModifDefinition_Click);
  sur(cmdDebloquer, &CommandButton::Click, &frmAjouterEscutelle::cmdDebloquer_Click);
  sur(cmdListeApPhoto, &CommandButton::Click, &frmAjouterEscutelle::cmdListeApPhoto_Click);
  sur(cmdListeMicro, &CommandButton::Click, &frmAjouterEscutelle::cmdListeMicro_Click);
  sur(comboModele, &QComboBox::activated, &frmAjouterEscutelle::comboModele_Click);
  sur(comboMicro, &QComboBox::activated, &frmAjouterEscutelle::comboMicro_Click);
  sur(fraChoixTable, &MaxBox::Expand, &frmAjouterEscutelle::fraChoixTable_Expand);
  sur(chkAfficherTouteTable, &CheckBox::Click, &frmAjouterEscutelle::chkAfficherTouteTable_Click);
  // currentIndexChanged also fires on changes made by code, unlike activated for the other combos,
  // so list refills and AnnulerTable's reselect reach comboTables_Click unless silenced.
  sur(comboTables, &QComboBox::currentIndexChanged, &frmAjouterEscutelle::comboTables_Click);
  sur(cmdAppliquerTable, &CommandButton::Click, &frmAjouterEscutelle::cmdAppliquerTable_Click);
  sur(cmdAnnulerTable, &CommandButton::Click, &frmAjouterEscutelle::cmdAnnulerTable_Click);
  sur(cmdExtrapolFoc, &CommandButton::Click, &frmAjouterEscutelle::cmdExtrapolFoc_Click);
  sur(cmdTousChamps, &CommandButton::Click, &frmAjouterEscutelle::cmdTousChamps_Click);
  sur(cmdReduirefraChoixChamp, &CommandButton::Click, &frmAjouterEscutelle::cmdReduirefraChoixChamp_Click);
  sur(cmdCouleurFond, &CommandButton::Click, &frmAjouterEscutelle::cmdCouleurFond_Click);
  sur(cmdCouleurEscutelle, &CommandButton::Click, &frmAjouterEscutelle::cmdCouleurEscutelle_Click);
  sur(cmdCouleurTexte, &CommandButton::Click, &frmAjouterEscutelle::cmdCouleurTexte_Click);
  sur(cmdCouleurEchelle, &CommandButton::Click, &frmAjouterEscutelle::cmdCouleurEchelle_Click);
  sur(cmdPoliceTitre, &CommandButton::Click, &frmAjouterEscutelle::cmdPoliceTitre_Click);
  sur(cmdPoliceSousTitre, &CommandButton::Click, &frmAjouterEscutelle::cmdPoliceSousTitre_Click);
  sur(cmdPipette, &CommandButton::Click, &frmAjouterEscutelle::cmdPipette_Click);
  sur(cmdEscutelleDefaut, &CommandButton::Click, &frmAjouterEscutelle::cmdEscutelleDefaut_Click);
  sur(chkOmbrage, &CheckBox::Click, &frmAjouterEscutelle::chkOmbrage_Click);
  sur(cmdReduireFraPolice, &CommandButton::Click, &frmAjouterEscutelle::cmdReduireFraPolice_Click);
  sur(cmdListeDefaut, &CommandButton::Click, &frmAjouterEscutelle::cmdListeDefaut_Click);
  for (int i = 0; i < 2; ++i)
    connect(OptUniteObj[i], &OptionButton::Click, this, [this, i] {
      if (!silence_) OptUniteObj_Click(i);
    });
  for (int i = 0; i < 9; ++i)
    connect(chkChoixChamp[i], &CheckBox::Click, this, [this, i] {
      if (!silence_) chkChoixChamp_Click(i);
    });
  // Scrolling is not guarded by silence_: it only moves the container.
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  // Qt calls slots in the order they were connected, so on fraChoixTable the list filling wired
  // above runs before this refit. These refits are not silenced and run on every expand or
  // collapse, including those made by code.
  for (MaxBox* m : {fraChoixTable, fraPolices, fraChoixChamp, fraListe}) {
    connect(m, &MaxBox::Expand, this, [this] { ajusterConteneur(); });
    connect(m, &MaxBox::Collapse, this, [this] { ajusterConteneur(); });
  }
  // The two scale numbers, the scale length and the objective take decimal keys through
  // ConvertirSeparateurDecimal.
  for (QWidget* w : {static_cast<QWidget*>(txtPix), static_cast<QWidget*>(txtMic),
                     static_cast<QWidget*>(txtLongueur), static_cast<QWidget*>(ComboObjectif)})
    inputbox::filterDecimalKeys(w, ConvertirSeparateurDecimal);
}

void frmAjouterEscutelle::construireTitre(QWidget* parent) {
  auto* col = new QVBoxLayout(parent);
  col->setContentsMargins(0, 0, 0, 0);
  framTitre = new QGroupBox(QStringLiteral(" Légende "), parent);
  framTitre->setObjectName(QStringLiteral("framTitre"));
  col->addWidget(framTitre);
  auto* g = new QGridLayout(framTitre);
  g->setVerticalSpacing(3);
  int r = 0;

  txtCommentaire = ligne(framTitre, "txtCommentaire", QStringLiteral("Titre de l'image"));
  txtNomAuteur = ligne(framTitre, "txtNomAuteur", QStringLiteral("Auteur"));
  g->addWidget(etiquette(framTitre, QStringLiteral("Titre :")), r, 0);
  g->addWidget(txtCommentaire, r++, 1, 1, 2);
  g->addWidget(etiquette(framTitre, QStringLiteral("Auteur :")), r, 0);
  g->addWidget(txtNomAuteur, r++, 1, 1, 2);

  const QString plus = QStringLiteral("+ liste");
  const QString plusTip = QStringLiteral("Ajouter à la liste (mémoriser)");
  struct Ligne {
    const char* libelle;
    LockableComboBox** box;
    const char* nomBox;
    CheckBox** chk;
    const char* nomChk;
  };
  // Each row binds one member combo and its "+ liste" box through pointers to the members, so the
  // loop fills the member fields.
  const Ligne lignes[] = {
      {"Eclairage :", &ComboEclairage, "ComboEclairage", &chkEclairage, "chkEclairage"},
      {"Préparation :", &comboMontage, "comboMontage", &chkMontage, "chkMontage"},
      {"Coloration :", &comboColoration, "comboColoration", &chkColoration, "chkColoration"},
      {"Provenance :", &comboProvenance, "comboProvenance", &chkProvenance, "chkProvenance"},
  };
  for (const Ligne& l : lignes) {
    *l.box = combo(framTitre, l.nomBox);
    // Sorted, so user entries fall into order among the list items.
    itemlist::setSorted(*l.box, true);
    (*l.box)->setMinimumContentsLength(14);
    (*l.box)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Light yellow marks fields the user fills in.
    peindreFond(*l.box, kJauneClair);
    *l.chk = case_(framTitre, QString::fromLatin1(l.nomChk), plus, plusTip);
    g->addWidget(etiquette(framTitre, QString::fromUtf8(l.libelle)), r, 0);
    g->addWidget(*l.box, r, 1);
    g->addWidget(*l.chk, r++, 2);
  }

  auto* date = new QHBoxLayout;
  comboJour = combo(framTitre, "comboJour");
  comboMois = combo(framTitre, "comboMois");
  comboAnnee = combo(framTitre, "comboAnnee");
  comboJour->setMinimumContentsLength(2);
  comboMois->setMinimumContentsLength(2);
  comboAnnee->setMinimumContentsLength(4);
  for (QComboBox* c : {comboJour, comboMois, comboAnnee})
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblDatePhoto = new QLabel(framTitre);
  lblDatePhoto->setObjectName(QStringLiteral("lblDatePhoto"));
  date->addWidget(comboJour);
  date->addWidget(comboMois);
  date->addWidget(comboAnnee);
  date->addWidget(lblDatePhoto, 1);
  g->addWidget(etiquette(framTitre, QStringLiteral("Date :")), r, 0);
  g->addLayout(date, r++, 1, 1, 2);

  auto* traitements = new QGridLayout;
  // Two per row: i / 2 gives the row and i % 2 the column, so box 3 lands at row 1, column 1.
  for (int i = 0; i < 4; ++i) {
    chkTraitNum[i] = case_(framTitre, QStringLiteral("chkTraitNum_%1").arg(i), captionTraitement(i));
    traitements->addWidget(chkTraitNum[i], i / 2, i % 2);
  }
  g->addWidget(etiquette(framTitre, QStringLiteral("Traitements :")), r, 0, Qt::AlignTop);
  g->addLayout(traitements, r++, 1, 1, 2);

  auto* mots = new QHBoxLayout;
  cmdMotClef = bouton(framTitre, "cmdMotClef", QStringLiteral("Mots clés métadonnées"));
  imgMotClef = new QLabel(framTitre);
  imgMotClef->setObjectName(QStringLiteral("imgMotClef"));
  imgMotClef->setPixmap(marqueurMotClef());
  imgMotClef->setToolTip(QStringLiteral("Mots clés ou classement renseignés"));
  // Hidden until MarqueurMotClefVisible reports keywords or a classification in the job.
  imgMotClef->hide();
  mots->addWidget(cmdMotClef);
  mots->addWidget(imgMotClef);
  mots->addStretch(1);
  g->addLayout(mots, r++, 0, 1, 3);
  g->setColumnStretch(1, 1);

  // Source photo, placed under the scale.
  auto* source = new QGroupBox(QStringLiteral(" Photo d'origine "), parent);
  // Only created here: construireEchelle adds it to the right column through source_.
  source->setObjectName(QStringLiteral("fraSource"));
  auto* s = new QGridLayout(source);
  s->setVerticalSpacing(3);
  txtModele = lecture(source, "txtModele");
  txtLargeur = lecture(source, "txtLargeur");
  txtFocale = lecture(source, "txtFocale");
  s->addWidget(etiquette(source, QStringLiteral("Appareil :")), 0, 0);
  s->addWidget(txtModele, 0, 1, 1, 3);
  s->addWidget(etiquette(source, QStringLiteral("Largeur :")), 1, 0);
  s->addWidget(txtLargeur, 1, 1);
  s->addWidget(etiquette(source, QStringLiteral("Focale :")), 1, 2);
  s->addWidget(txtFocale, 1, 3);
  source_ = source;
  col->addStretch(1);
}

void frmAjouterEscutelle::construireEchelle(QWidget* parent) {
  auto* col = new QVBoxLayout(parent);
  col->setContentsMargins(0, 0, 0, 0);

  // Manual microscope, camera and objective.
  fraMicroPhoto = new QGroupBox(QStringLiteral(" Partie gauche  (si pas d'étalonnage !) "), parent);
  fraMicroPhoto->setObjectName(QStringLiteral("fraMicroPhoto"));
  auto* m = new QGridLayout(fraMicroPhoto);
  m->setVerticalSpacing(3);
  txtMicroMan = ligne(fraMicroPhoto, "txtMicroMan");
  // comboMicro shares grid cell (0, 1) with txtMicroMan and starts hidden; cmdListeMicro_Click and
  // comboMicro_Click swap which of the two shows.
  comboMicro = combo(fraMicroPhoto, "comboMicro", false);
  comboMicro->hide();
  cmdListeMicro = bouton(fraMicroPhoto, "cmdListeMicro", QStringLiteral("..."),
                         QStringLiteral("Choisir un microscope des tables de mesure"));
  txtApPhotoMan = ligne(fraMicroPhoto, "txtApPhotoMan");
  // comboModele shares grid cell (1, 1) with txtApPhotoMan in the same way.
  comboModele = combo(fraMicroPhoto, "comboModele", false);
  comboModele->hide();
  cmdListeApPhoto = bouton(fraMicroPhoto, "cmdListeApPhoto", QStringLiteral("..."),
                           QStringLiteral("Choisir un appareil des tables de mesure"));
  for (CommandButton* b : {cmdListeMicro, cmdListeApPhoto}) b->setFixedWidth(30);
  ComboObjectifMan = combo(fraMicroPhoto, "ComboObjectifMan");
  ComboObjectifMan->setToolTip(QStringLiteral("Choisir un gx. d'objectif ou une focale en mm !"));
  ComboObjectifMan->setMinimumContentsLength(6);
  ComboObjectifMan->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* unites = new QWidget(fraMicroPhoto);
  auto* u = new QHBoxLayout(unites);
  u->setContentsMargins(0, 0, 0, 0);
  OptUniteObj[0] = new OptionButton(QStringLiteral("x"), unites);
  OptUniteObj[0]->setToolTip(QStringLiteral("Unité X pour objectif micro"));
  OptUniteObj[1] = new OptionButton(QStringLiteral("mm"), unites);
  OptUniteObj[1]->setToolTip(QStringLiteral("Unité mm pour focale macro"));
  for (int i = 0; i < 2; ++i) {
    OptUniteObj[i]->setObjectName(QStringLiteral("OptUniteObj_%1").arg(i));
    u->addWidget(OptUniteObj[i]);
  }
  // Objective in "x" is the default unit.
  OptUniteObj[0]->setChecked(true);
  m->addWidget(etiquette(fraMicroPhoto, QStringLiteral("Microscope :")), 0, 0);
  m->addWidget(txtMicroMan, 0, 1);
  m->addWidget(comboMicro, 0, 1);
  m->addWidget(cmdListeMicro, 0, 2);
  m->addWidget(etiquette(fraMicroPhoto, QStringLiteral("Appareil photo :")), 1, 0);
  m->addWidget(txtApPhotoMan, 1, 1);
  m->addWidget(comboModele, 1, 1);
  m->addWidget(cmdListeApPhoto, 1, 2);
  m->addWidget(etiquette(fraMicroPhoto, QStringLiteral("Objectif :")), 2, 0);
  auto* obj = new QHBoxLayout;
  obj->addWidget(ComboObjectifMan);
  obj->addWidget(unites);
  obj->addStretch(1);
  m->addLayout(obj, 2, 1, 1, 2);
  m->setColumnStretch(1, 1);
  col->addWidget(fraMicroPhoto);

  cmdEtalonner = bouton(parent, "cmdEtalonner", QStringLiteral("Ajouter une échelle ?"),
                        QStringLiteral("Ajouter une échelle et utiliser l'étalonnage (tables)"));
  col->addWidget(cmdEtalonner, 0, Qt::AlignLeft);

  // The scale.
  fraEchelle = new QGroupBox(QStringLiteral("Etalonnage, en réf. à votre photo d'origine (avant redimensionnement)"),
                             parent);
  fraEchelle->setObjectName(QStringLiteral("fraEchelle"));
  auto* e = new QGridLayout(fraEchelle);
  e->setVerticalSpacing(3);
  txtPix = ligne(fraEchelle, "txtPix", QStringLiteral("Votre mesure en pixel"));
  txtMic = ligne(fraEchelle, "txtMic", QStringLiteral("Equivalence en micron"));
  ComboObjectif = combo(fraEchelle, "ComboObjectif");
  ComboObjectif->setMinimumContentsLength(6);
  ComboObjectif->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  txtLongueur = ligne(fraEchelle, "txtLongueur", QStringLiteral("Attention à la longueur de l'étalon !"));
  // 100 is the same value AppliquerTable puts in txtMic.
  txtLongueur->setText(QStringLiteral("100"));
  for (QWidget* w : {static_cast<QWidget*>(txtPix), static_cast<QWidget*>(txtMic),
                     static_cast<QWidget*>(ComboObjectif), static_cast<QWidget*>(txtLongueur)})
    peindreFond(w, kJauneClair);
  auto* unitesEchelle = new QWidget(fraEchelle);
  auto* ue = new QHBoxLayout(unitesEchelle);
  ue->setContentsMargins(0, 0, 0, 0);
  optUnite[0] = new OptionButton(QStringLiteral("µm"), unitesEchelle);
  optUnite[1] = new OptionButton(QStringLiteral("mm"), unitesEchelle);
  for (int i = 0; i < 2; ++i) {
    optUnite[i]->setObjectName(QStringLiteral("optUnite_%1").arg(i));
    optUnite[i]->setToolTip(QStringLiteral("Unité affichée sur l'échelle"));
    ue->addWidget(optUnite[i]);
  }
  optUnite[0]->setChecked(true);
  // Hidden until an applied table's width alone differs from the photo's (see AppliquerTable).
  cmdModifDefinition = bouton(fraEchelle, "cmdModifDefinition", QStringLiteral("Corriger pixels  ?"),
                              QStringLiteral("Adapte la table en rapport avec cette largeur de photo"));
  cmdModifDefinition->hide();
  cmdDebloquer = bouton(fraEchelle, "cmdDebloquer", QStringLiteral("Effacer valeurs échelle"));
  cmdSansEtalon = bouton(fraEchelle, "cmdSansEtalon", QStringLiteral("Sans échelle"),
                         QStringLiteral("Ne pas utiliser d'échelle"));
  cmdRecupMetaEchelle = bouton(fraEchelle, "cmdRecupMetaEchelle", QStringLiteral("Récupérer Meta"),
                               QStringLiteral("Récupérer les méta-données"));
  // Shown by Form_Load only when the job offers metadata scale values.
  cmdRecupMetaEchelle->hide();
  e->addWidget(etiquette(fraEchelle, QStringLiteral("Pixels :")), 0, 0);
  e->addWidget(txtPix, 0, 1);
  e->addWidget(etiquette(fraEchelle, QStringLiteral("= Microns :")), 0, 2);
  e->addWidget(txtMic, 0, 3);
  e->addWidget(etiquette(fraEchelle, QStringLiteral("Objectif :")), 1, 0);
  e->addWidget(ComboObjectif, 1, 1);
  e->addWidget(cmdModifDefinition, 1, 2, 1, 2);
  e->addWidget(etiquette(fraEchelle, QStringLiteral("Echelle :")), 2, 0);
  e->addWidget(txtLongueur, 2, 1);
  e->addWidget(etiquette(fraEchelle, QStringLiteral("en Microns uniquement !")), 2, 2, 1, 2);
  e->addWidget(etiquette(fraEchelle, QStringLiteral("Affichage :")), 3, 0);
  e->addWidget(unitesEchelle, 3, 1);
  e->addWidget(cmdRecupMetaEchelle, 3, 2, 1, 2);
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(cmdDebloquer);
  boutons->addWidget(cmdSansEtalon);
  boutons->addStretch(1);
  e->addLayout(boutons, 4, 0, 1, 4);
  e->setColumnStretch(1, 1);
  e->setColumnStretch(3, 1);
  col->addWidget(fraEchelle);

  // The calibration tables.
  fraChoixTable = new MaxBox(QStringLiteral("Utiliser les tables de mesures (+/-)"), parent);
  fraChoixTable->setObjectName(QStringLiteral("fraChoixTable"));
  QWidget* b = fraChoixTable->body();
  auto* t = new QGridLayout(b);
  t->setContentsMargins(4, 2, 4, 2);
  t->setVerticalSpacing(3);
  txtChoixTableAuto = new QPlainTextEdit(b);
  txtChoixTableAuto->setObjectName(QStringLiteral("txtChoixTableAuto"));
  txtChoixTableAuto->setReadOnly(true);
  txtChoixTableAuto->setFocusPolicy(Qt::NoFocus);
  txtChoixTableAuto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tall enough for the two-line texts of TableChooser, with no scroll bar.
  txtChoixTableAuto->setFixedHeight(txtChoixTableAuto->fontMetrics().lineSpacing() * 2 + 12);
  chkAfficherTouteTable = case_(b, QStringLiteral("chkAfficherTouteTable"), QStringLiteral("Sans filtrage"),
                                QStringLiteral("Sans filtre =  Afficher toutes les tables"));
  // Not editable, since a typed text would name no table.
  comboTables = combo(b, "comboTables", false);
  comboTables->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  comboTables->setMinimumContentsLength(20);
  // The hidden list of table numbers, parallel to comboTables while filtered.
  comboIndexTable = combo(b, "comboIndexTable", false);
  comboIndexTable->hide();
  comboListeObjectif = combo(b, "comboListeObjectif", false);
  comboListeObjectif->setMinimumContentsLength(5);
  comboListeObjectif->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  txtObjRef = lecture(b, "txtObjRef");
  cmdAppliquerTable = bouton(b, "cmdAppliquerTable", QStringLiteral("OK"));
  cmdAnnulerTable = bouton(b, "cmdAnnulerTable", QStringLiteral("Annuler"));
  cmdExtrapolFoc = bouton(b, "cmdExtrapolFoc", QStringLiteral("Extrapoler"),
                          QStringLiteral("Uniquement si votre focale n'existe pas déjà dans une table !"));
  cmdExtrapolFoc->hide();
  t->addWidget(txtChoixTableAuto, 0, 0, 1, 2);
  t->addWidget(chkAfficherTouteTable, 0, 2);
  t->addWidget(comboTables, 1, 0, 1, 3);
  t->addWidget(etiquette(b, QStringLiteral("Choisir un objectif pour cette image :")), 2, 0);
  t->addWidget(comboListeObjectif, 2, 1);
  t->addWidget(txtObjRef, 3, 0, 1, 2);
  auto* tb = new QHBoxLayout;
  tb->addWidget(cmdAppliquerTable);
  tb->addWidget(cmdAnnulerTable);
  tb->addWidget(cmdExtrapolFoc);
  t->addLayout(tb, 3, 2);
  t->setColumnStretch(0, 1);
  col->addWidget(fraChoixTable);
  // The source photo group created by construireTitre goes under the table chooser.
  col->addWidget(source_);
  col->addStretch(1);
}

void frmAjouterEscutelle::construireApparence(QWidget* parent) {
  auto* rangee = new QHBoxLayout;
  rangee->setSpacing(6);
  // The cast holds because parent is picConteneur, whose layout is the QVBoxLayout built in the
  // constructor.
  static_cast<QVBoxLayout*>(parent->layout())->addLayout(rangee);

  // Fonts, colours, alignment.
  fraPolices = new MaxBox(QStringLiteral("Polices, couleurs, alignement  (+/-)"), parent);
  fraPolices->setObjectName(QStringLiteral("fraPolices"));
  QWidget* b = fraPolices->body();
  auto* g = new QGridLayout(b);
  g->setContentsMargins(4, 2, 4, 2);
  g->setVerticalSpacing(3);
  cmdCouleurFond = bouton(b, "cmdCouleurFond", QStringLiteral("Fond image"));
  cmdCouleurEscutelle = bouton(b, "cmdCouleurEscutelle", QStringLiteral("Escutelle"));
  cmdCouleurTexte = bouton(b, "cmdCouleurTexte", QStringLiteral("Titre et sous.t"),
                           QStringLiteral("Couleur du texte (colle sa couleur sur couleur échelle !)"));
  cmdCouleurEchelle = bouton(b, "cmdCouleurEchelle", QStringLiteral("Echelle"));
  shpFond = new ColourSwatch(b);
  shpEscutelle = new ColourSwatch(b);
  shpTexte = new ColourSwatch(b);
  shpEchelle = new ColourSwatch(b);
  shpFond->setObjectName(QStringLiteral("shpFond"));
  shpEscutelle->setObjectName(QStringLiteral("shpEscutelle"));
  shpTexte->setObjectName(QStringLiteral("shpTexte"));
  shpEchelle->setObjectName(QStringLiteral("shpEchelle"));
  // Text and scale swatches start black; the background swatches are set by Form_Load from the two
  // pictures.
  shpTexte->setFillColor(kNoir);
  shpEchelle->setFillColor(kNoir);
  g->addWidget(etiquette(b, QStringLiteral("Couleurs :")), 0, 0);
  const std::pair<CommandButton*, ColourSwatch*> couleurs[] = {
      {cmdCouleurFond, shpFond}, {cmdCouleurEscutelle, shpEscutelle}, {cmdCouleurTexte, shpTexte},
      {cmdCouleurEchelle, shpEchelle}};
  int c = 1;
  // The four pairs take columns 1 to 4 of row 0, to the right of the label.
  for (const auto& [btn, swatch] : couleurs) {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(btn);
    h->addWidget(swatch);
    g->addLayout(h, 0, c++);
  }

  cmdPoliceTitre = bouton(b, "cmdPoliceTitre", QStringLiteral("Titre"));
  cmdPoliceSousTitre = bouton(b, "cmdPoliceSousTitre", QStringLiteral("S-titre"));
  txtPoliceTitre = lecture(b, "txtPoliceTitre");
  txtPoliceSousTitre = lecture(b, "txtPoliceSousTitre");
  cmdPipette = bouton(b, "cmdPipette", QStringLiteral("Pipette"), QStringLiteral("Prendre une couleur sur l'image"));
  cmdEscutelleDefaut = bouton(b, "cmdEscutelleDefaut", QStringLiteral("couleurs par défaut"));
  g->addWidget(etiquette(b, QStringLiteral("Polices :")), 1, 0);
  auto* polices = new QHBoxLayout;
  polices->addWidget(cmdPoliceTitre);
  polices->addWidget(txtPoliceTitre, 1);
  polices->addWidget(cmdPoliceSousTitre);
  polices->addWidget(txtPoliceSousTitre, 1);
  g->addLayout(polices, 1, 1, 1, 4);

  auto* outils = new QHBoxLayout;
  chkOmbrage = case_(b, QStringLiteral("chkOmbrage"), QStringLiteral("Ombrage RN ?"),
                     QStringLiteral("Ajoute un ombrage sous la photo (reflex 1.5x1 uniquement)"));
  outils->addWidget(cmdPipette);
  outils->addWidget(cmdEscutelleDefaut);
  outils->addWidget(chkOmbrage);
  outils->addStretch(1);
  g->addLayout(outils, 2, 1, 1, 4);

  auto* transparence = new QWidget(b);
  transparence->setToolTip(QStringLiteral("Transparence du escutelle"));
  auto* tl = new QHBoxLayout(transparence);
  tl->setContentsMargins(0, 0, 0, 0);
  const char* const captionsT[] = {"Non", "Moyenne", "Complète"};
  for (int i = 0; i < 3; ++i) {
    optTransparence[i] = new OptionButton(QString::fromUtf8(captionsT[i]), transparence);
    optTransparence[i]->setObjectName(QStringLiteral("optTransparence_%1").arg(i));
    optTransparence[i]->setToolTip(QStringLiteral("Transparence du escutelle"));
    tl->addWidget(optTransparence[i]);
  }
  tl->addStretch(1);
  // Transparency starts at "Non" and alignment at "C.C"; Form_Load then applies the default
  // placement.
  optTransparence[0]->setChecked(true);
  auto* lt = etiquette(b, QStringLiteral("Transparence du escutelle : (uniquement si escutelle sur image)"));
  g->addWidget(lt, 3, 1, 1, 3);
  g->addWidget(transparence, 4, 1, 1, 4);

  auto* alignement = new QWidget(b);
  auto* al = new QHBoxLayout(alignement);
  al->setContentsMargins(0, 0, 0, 0);
  al->addWidget(etiquette(alignement, QStringLiteral("Aligner l'image:")));
  const char* const captionsA[] = {"H.G", "C.C", "H.D"};
  for (int i = 0; i < 3; ++i) {
    optAlign[i] = new OptionButton(QString::fromLatin1(captionsA[i]), alignement);
    optAlign[i]->setObjectName(QStringLiteral("optAlign_%1").arg(i));
    optAlign[i]->setToolTip(QStringLiteral("Alignement de l'image sur le fond"));
    al->addWidget(optAlign[i]);
  }
  al->addStretch(1);
  optAlign[1]->setChecked(true);
  g->addWidget(etiquette(b, QStringLiteral(" Alignement : (si image portrait, carrée ou < format standard )")), 5, 1,
               1, 4);
  g->addWidget(alignement, 6, 1, 1, 3);
  cmdReduireFraPolice = bouton(b, "cmdReduireFraPolice", QStringLiteral("ok"));
  g->addWidget(cmdReduireFraPolice, 6, 4, Qt::AlignRight);
  // The three frames share the row in proportions 3, 2 and 1.
  rangee->addWidget(fraPolices, 3, Qt::AlignTop);

  // Fields shown.
  fraChoixChamp = new MaxBox(QStringLiteral("Champs affichés  (+/-)"), parent);
  fraChoixChamp->setObjectName(QStringLiteral("fraChoixChamp"));
  QWidget* cb = fraChoixChamp->body();
  auto* cg = new QGridLayout(cb);
  cg->setContentsMargins(4, 2, 4, 2);
  cg->setVerticalSpacing(2);
  const char* const champs[] = {"Titre", "Eclair.", "Auteur", "Date", "Microscope",
                                "Ap. photo", "Prov.", "Prép.", "Colo."};
  // Three per row: box 7 goes to row 2, column 1. All start ticked, so every field shows until
  // unticked.
  for (int i = 0; i < 9; ++i) {
    chkChoixChamp[i] = case_(cb, QStringLiteral("chkChoixChamp_%1").arg(i), QString::fromUtf8(champs[i]));
    chkChoixChamp[i]->setChecked(true);
    cg->addWidget(chkChoixChamp[i], i / 3, i % 3);
  }
  cmdTousChamps = bouton(cb, "cmdTousChamps", QStringLiteral("tous"));
  cmdReduirefraChoixChamp = bouton(cb, "cmdReduirefraChoixChamp", QStringLiteral("ok"),
                                   QStringLiteral("Valider les champs affichés"));
  auto* cbb = new QHBoxLayout;
  cbb->addWidget(cmdTousChamps);
  cbb->addStretch(1);
  cbb->addWidget(cmdReduirefraChoixChamp);
  cg->addLayout(cbb, 3, 0, 1, 3);
  rangee->addWidget(fraChoixChamp, 2, Qt::AlignTop);

  // Lists back to their defaults.
  fraListe = new MaxBox(QStringLiteral("Listes  (+/-)"), parent);
  fraListe->setObjectName(QStringLiteral("fraListe"));
  fraListe->setToolTip(QStringLiteral("Remettre par défaut les listes à choix"));
  QWidget* lb = fraListe->body();
  auto* lg = new QVBoxLayout(lb);
  lg->setContentsMargins(4, 2, 4, 2);
  lg->setSpacing(2);
  const char* const listes[] = {"Provenance", "Préparation", "Coloration"};
  for (int i = 0; i < 3; ++i) {
    chkLstDefaut[i] = case_(lb, QStringLiteral("chkLstDefaut_%1").arg(i), QString::fromUtf8(listes[i]),
                            QStringLiteral("Remettre par défaut cette liste"));
    lg->addWidget(chkLstDefaut[i]);
  }
  cmdListeDefaut = bouton(lb, "cmdListeDefaut", QStringLiteral("nettoyer"),
                          QStringLiteral("Effacer vos entrée et remettre par défaut"));
  lg->addWidget(cmdListeDefaut, 0, Qt::AlignLeft);
  rangee->addWidget(fraListe, 1, Qt::AlignTop);
}

// ---------------------------------------------------------------- controls and values

ComposerFields frmAjouterEscutelle::lireChamps() const {
  // A copy of the controls' state; the logic functions work on this copy and ecrireChamps puts it
  // back.
  ComposerFields f;
  f.txtCommentaire = txtCommentaire->text();
  f.txtNomAuteur = txtNomAuteur->text();
  f.ComboEclairage = ComboEclairage->currentText();
  f.comboMontage = comboMontage->currentText();
  f.comboColoration = comboColoration->currentText();
  f.comboProvenance = comboProvenance->currentText();
  f.comboJour = comboJour->currentText();
  f.comboMois = comboMois->currentText();
  f.comboAnnee = comboAnnee->currentText();
  // A check box counts as ticked only at value 1; any other value counts as unticked.
  for (int i = 0; i < 4; ++i) f.chkTraitNum[i] = chkTraitNum[i]->value() == 1;
  for (int i = 0; i < 9; ++i) f.chkChoixChamp[i] = chkChoixChamp[i]->value() == 1;
  f.chkEclairage = chkEclairage->value() == 1;
  f.chkMontage = chkMontage->value() == 1;
  f.chkColoration = chkColoration->value() == 1;
  f.chkProvenance = chkProvenance->value() == 1;
  f.txtMicroMan = txtMicroMan->text();
  f.txtApPhotoMan = txtApPhotoMan->text();
  f.ComboObjectifMan = ComboObjectifMan->currentText();
  // 1 when the "mm" option is ticked, otherwise 0 ("x").
  f.OptUniteObj = OptUniteObj[1]->value() ? 1 : 0;
  // isHidden reflects an explicit hide, so the mode reads correctly even before the window is
  // shown.
  f.modeEchelle = !fraEchelle->isHidden();
  f.txtPix = txtPix->text();
  f.txtMic = txtMic->text();
  f.ComboObjectif = ComboObjectif->currentText();
  f.txtLongueur = txtLongueur->text();
  f.optUnite = optUnite[1]->value() ? 1 : 0;
  // The picture colours and the swatches are read separately; the logic functions decide how they
  // relate.
  f.couleurTexte = picEscutelle->ForeColor();
  f.couleurFondEscutelle = picEscutelle->BackColor();
  f.couleurFond = picFond->BackColor();
  f.shpTexte = shpTexte->FillColor();
  f.shpEchelle = shpEchelle->FillColor();
  f.shpFond = shpFond->FillColor();
  f.shpEscutelle = shpEscutelle->FillColor();
  f.optTransparence = 0;
  // The last ticked option wins; with none ticked the value stays 0.
  for (int i = 0; i < 3; ++i)
    if (optTransparence[i]->value()) f.optTransparence = i;
  f.optAlign = 0;
  for (int i = 0; i < 3; ++i)
    if (optAlign[i]->value()) f.optAlign = i;
  f.chkOmbrage = chkOmbrage->value() == 1;
  f.choixTableVisible = !fraChoixTable->isHidden();
  f.policesOuvert = fraPolices->isExpanded();
  return f;
}

void frmAjouterEscutelle::ecrireChamps(const ComposerFields& f, bool evenements) {
  // With evenements false, handlers wired through the constructor stay quiet until the counter is
  // lowered again.
  if (!evenements) ++silence_;
  auto texte = [](QLineEdit* e, const QString& t) {
    // An unchanged box is left alone, so its cursor and selection stay put.
    if (e->text() != t) e->setText(t);
  };
  // Texts first, so that handlers run by the boxes below see them.
  texte(txtCommentaire, f.txtCommentaire);
  texte(txtNomAuteur, f.txtNomAuteur);
  texteCombo(ComboEclairage, f.ComboEclairage);
  texteCombo(comboMontage, f.comboMontage);
  texteCombo(comboColoration, f.comboColoration);
  texteCombo(comboProvenance, f.comboProvenance);
  texteCombo(comboJour, f.comboJour);
  texteCombo(comboMois, f.comboMois);
  texteCombo(comboAnnee, f.comboAnnee);
  texte(txtMicroMan, f.txtMicroMan);
  texte(txtApPhotoMan, f.txtApPhotoMan);
  texteCombo(ComboObjectifMan, f.ComboObjectifMan);
  texte(txtPix, f.txtPix);
  texte(txtMic, f.txtMic);
  texteCombo(ComboObjectif, f.ComboObjectif);
  texte(txtLongueur, f.txtLongueur);

  // Colours: a new back colour clears a picture, so only a real change is written.
  if (picEscutelle->BackColor() != f.couleurFondEscutelle) picEscutelle->setBackColor(f.couleurFondEscutelle);
  picEscutelle->setForeColor(f.couleurTexte);
  if (picFond->BackColor() != f.couleurFond) picFond->setBackColor(f.couleurFond);
  shpTexte->setFillColor(f.shpTexte);
  shpEchelle->setFillColor(f.shpEchelle);
  shpFond->setFillColor(f.shpFond);
  shpEscutelle->setFillColor(f.shpEscutelle);
  for (QLineEdit* e : {txtPoliceTitre, txtPoliceSousTitre}) {
    // The two font samples are shown on the escutelle colour in the text colour, as they will look
    // when drawn.
    peindreFond(e, f.shpEscutelle);
    peindreTexte(e, f.couleurTexte);
  }

  // Scale mode and frames.
  fraEchelle->setVisible(f.modeEchelle);
  cmdEtalonner->setVisible(!f.modeEchelle);
  fraMicroPhoto->setVisible(!f.modeEchelle);
  fraChoixTable->setVisible(f.choixTableVisible);
  fraPolices->setExpanded(f.policesOuvert);

  // Options, then check boxes.
  optUnite[f.optUnite == 1 ? 1 : 0]->setValue(true);
  OptUniteObj[f.OptUniteObj == 1 ? 1 : 0]->setValue(true);
  // Out-of-range indices are clamped, so 5 selects option 2 and -1 selects option 0.
  optTransparence[std::clamp(f.optTransparence, 0, 2)]->setValue(true);
  optAlign[std::clamp(f.optAlign, 0, 2)]->setValue(true);
  for (int i = 0; i < 4; ++i) chkTraitNum[i]->setValue(f.chkTraitNum[i] ? 1 : 0);
  chkEclairage->setValue(f.chkEclairage ? 1 : 0);
  chkMontage->setValue(f.chkMontage ? 1 : 0);
  chkColoration->setValue(f.chkColoration ? 1 : 0);
  chkProvenance->setValue(f.chkProvenance ? 1 : 0);
  for (int i = 0; i < 9; ++i) chkChoixChamp[i]->setValue(f.chkChoixChamp[i] ? 1 : 0);
  chkOmbrage->setValue(f.chkOmbrage ? 1 : 0);
  // Lowered before the relock and refit, which then run whatever evenements was.
  if (!evenements) --silence_;
  // Lock and visibility follow the field boxes just written.
  verrouillerChamps();
  ajusterConteneur();
}

// Locks and shows the fields by their boxes: a field left out keeps its marker.
void frmAjouterEscutelle::verrouillerChamps() {
  for (int i = 0; i < 9; ++i) {
    const bool coche = chkChoixChamp[i]->value() == 1;
    // The date hides its three combos instead of locking them; microscope and camera also hide
    // their list buttons, so an unshown field cannot be filled from a list.
    switch (i) {
      case ChampTitre: verrouiller(txtCommentaire, !coche); break;
      case ChampEclairage: verrouiller(ComboEclairage, !coche); break;
      case ChampAuteur: verrouiller(txtNomAuteur, !coche); break;
      case ChampDate:
        for (QComboBox* c : {comboJour, comboMois, comboAnnee}) c->setVisible(coche);
        break;
      case ChampMicroscope:
        verrouiller(txtMicroMan, !coche);
        cmdListeMicro->setVisible(coche);
        break;
      case ChampApPhoto:
        verrouiller(txtApPhotoMan, !coche);
        cmdListeApPhoto->setVisible(coche);
        break;
      case ChampProvenance: verrouiller(comboProvenance, !coche); break;
      case ChampMontage: verrouiller(comboMontage, !coche); break;
      case ChampColoration: verrouiller(comboColoration, !coche); break;
      default: break;
    }
  }
}

void frmAjouterEscutelle::apparenceEchelle(OleColor colour, bool locked) {
  // txtLongueur is not part of this set: it keeps its own colour and stays editable.
  for (QWidget* w : {static_cast<QWidget*>(ComboObjectif), static_cast<QWidget*>(txtPix),
                     static_cast<QWidget*>(txtMic)}) {
    peindreFond(w, colour);
    verrouiller(w, locked);
  }
}

void frmAjouterEscutelle::bordureEscutelle(int style) {
  // st's sizes come from AppliquerDisposition in Form_Load.
  const int w = st.LargeurFond;
  const int h = st.HauteurEscutelle;
  if (style == 0) {
    // The border goes first, so the surface only grows before it takes its exact size.
    picEscutelle->setBorderStyle(0);
    picEscutelle->setFixedSize(w, h);
  } else {
    // Style 1 adds 4 pixels in each direction for the border: 800 by 120 becomes 804 by 124.
    picEscutelle->setFixedSize(w + 4, h + 4);
    picEscutelle->setBorderStyle(1);
  }
  // The scroll area follows every change of the picture's size.
  ajusterVueEscutelle();
}

void frmAjouterEscutelle::ajusterVueEscutelle() {
  const QSize image = picEscutelle->size();
  int largeur = image.width();
  if (const QRect ecran = screen::availableArea(); !ecran.isEmpty()) {
    // The window's frame, the container's margin beside the picture and the scroll bar
    // (shown on medium screens, and on any screen not tall enough for the window) take
    // their share of the screen's width.
    const QMargins cadre = forms::windowDecoration(this);
    const int barre = VScroll1->sizeHint().width();
    // With a 1280-pixel screen, 8-pixel frame sides and a 17-pixel bar, the limit is 1280 - 16 -
    // 25 - 17 = 1222, so a 1400-pixel picture shows through a 1222-pixel view.
    largeur = std::min(largeur, ecran.width() - cadre.left() - cadre.right() - 25 - barre);
  }
  // Never below one pixel, even when the screen's figures leave no room.
  largeur = std::max(largeur, 1);
  // The horizontal bar's height is added only when the view is narrower than the picture, so the
  // bar does not cover it.
  const int defilement = largeur < image.width() ? vueEscutelle_->horizontalScrollBar()->sizeHint().height() : 0;
  vueEscutelle_->setFixedSize(largeur, image.height() + defilement);
}

void frmAjouterEscutelle::replierCadres() {
  // Callers raise silence_ around this; each collapse still refits the container through its
  // unguarded Collapse connection.
  for (MaxBox* m : {fraPolices, fraChoixChamp, fraListe, fraChoixTable}) m->setExpanded(false);
}

// ---------------------------------------------------------------- opening and closing

void frmAjouterEscutelle::remplirListes() {
  const DatePhoto date = RecupDate(job);
  comboJour->clear();
  // Each list is refilled from scratch and then given the photo's date as edit text.
  comboJour->addItems(date.jours);
  comboMois->clear();
  comboMois->addItems(date.mois);
  comboAnnee->clear();
  comboAnnee->addItems(date.annees);
  comboJour->setEditText(date.jour);
  comboMois->setEditText(date.moisTexte);
  comboAnnee->setEditText(date.annee);
  // lblDatePhoto shows the label text RecupDate returns with the date lists.
  lblDatePhoto->setText(date.lblDatePhoto);

  const std::pair<Liste, QComboBox*> listes[] = {{Liste::Eclairage, ComboEclairage},
                                                 {Liste::Montage, comboMontage},
                                                 {Liste::Provenance, comboProvenance},
                                                 {Liste::Coloration, comboColoration}};
  for (const auto& [liste, box] : listes) {
    // ComboItems gives the logic functions list access to the box.
    ComboItems items(box);
    const QString depart = RemplirComboListe(liste, items);
    // The box is cleared of any selection before the list's starting text is put in.
    sansSelection(box);
    box->setEditText(depart);
  }
}

void frmAjouterEscutelle::Form_Load() {
  // Removes any wait cursor left by the opening caller.
  QApplication::restoreOverrideCursor();
  const Disposition d = CalculerDisposition(job);
  // A photo larger than the output format gets no background: nothing to compose on.
  if (!VerifierFond(d, job)) {
    // Unloading before ouvert_ is set makes Form_Unload skip its restoring steps, since nothing
    // was changed yet.
    Unload();
    return;
  }
  CopierAvantRetouche(job);

  frmFichierPhoto* principal = frmFichierPhoto::instance();
  takeToolWindowOwner(this, principal);
  // The two menus stay disabled while this window is open; Form_Unload enables them again.
  principal->setMenuItem(principal->mnuMesures->menuAction(), false);
  principal->setMenuItem(principal->mnuOutils->menuAction(), false);
  // Set only once the menus are disabled, so Form_Unload undoes exactly what this did.
  ouvert_ = true;

  // Each opening starts from a fresh composer state.
  st = ComposerState{};
  txtCommentaire->setMaxLength(kTexteMax);
  txtNomAuteur->setMaxLength(kTexteMax);

  // Quiet from here to the matching decrement, so setting up controls runs no handler.
  ++silence_;
  fraEchelle->hide();
  fraChoixTable->hide();
  fraMicroPhoto->show();
  cmdEtalonner->show();
  // Until the chooser is opened, its text is the active-filter text with its CR LF shown as line
  // breaks.
  txtChoixTableAuto->setPlainText(lignesAffichees(TexteFiltreActif()));
  imgMotClef->setVisible(MarqueurMotClefVisible(job));
  picFond->hide();

  // Objective lists.
  for (QComboBox* box : {comboListeObjectif, static_cast<QComboBox*>(ComboObjectif),
                         static_cast<QComboBox*>(ComboObjectifMan)}) {
    ComboItems items(box);
    RemplirComboObjectif(items);
  }
  // Only the two editable objective boxes get "*Nouv.val*"; comboListeObjectif keeps the plain
  // list.
  for (QComboBox* box : {static_cast<QComboBox*>(ComboObjectif), static_cast<QComboBox*>(ComboObjectifMan)})
    box->addItem(QStringLiteral("*Nouv.val*"));
  for (QComboBox* box : {comboListeObjectif, static_cast<QComboBox*>(ComboObjectif),
                         static_cast<QComboBox*>(ComboObjectifMan)})
    sansSelection(box);

  txtModele->setText(TexteModeleSource(job));
  txtFocale->setText(TexteFocaleSource(job));
  txtLargeur->setText(TexteLargeurSource(job));

  remplirListes();

  chkOmbrage->hide();
  replierCadres();
  txtObjRef->clear();
  txtNomAuteur->setText(job.NomAuteurDefaut);
  cmdRecupMetaEchelle->hide();

  // Background, variant and placement.
  AppliquerDisposition(d, st);
  if (d.ombrageVisible) {
    chkOmbrage->show();
    chkOmbrage->setValue(0);
  }
  fraPolices->show();
  // The fields frame is shown only for the layout flagged by d.sous, which also starts on a white
  // escutelle.
  fraChoixChamp->setVisible(d.sous);
  for (OptionButton* o : optTransparence) o->setEnabled(d.transparenceActive);
  if (d.sous) picEscutelle->setBackColor(kBlanc);
  lblInfosEscutelle->setText(d.lblInfosEscutelle);
  bordureEscutelle(1);
  picFond->setFixedSize(st.LargeurFond, st.HauteurFond);

  const Placement p = PlacementParDefaut(job, d);
  // The default placement comes after the disposition, since it may override the background
  // colours.
  optTransparence[p.optTransparence]->setValue(true);
  optAlign[p.optAlign]->setValue(true);
  for (OptionButton* o : optAlign) o->setEnabled(p.alignActive);
  if (p.fondsBlancs) {
    picFond->setBackColor(kBlanc);
    picEscutelle->setBackColor(kBlanc);
  }
  cmdCouleurFond->setEnabled(true);
  // The swatches copy the picture colours only after every colour change above.
  shpFond->setFillColor(picFond->BackColor());
  shpEscutelle->setFillColor(picEscutelle->BackColor());

  // The composer's own copies of the two fonts.
  job.FontNameTitre = job.FontName1;
  job.FontBoldTitre = job.FontBold1;
  job.FontItalicTitre = job.FontItalic1;
  job.FontSizeTitre = job.FontSize1;
  job.FontNameSousTitre = job.FontName2;
  job.FontBoldSousTitre = job.FontBold2;
  job.FontItalicSousTitre = job.FontItalic2;
  job.FontSizeSousTitre = job.FontSize2;
  // Same sample text and font setup as police(), for the two job fonts just copied.
  auto echantillon = [](QLineEdit* e, const QString& nom, int taille, bool gras, bool italique) {
    e->setText(TexteEchantillonPolice(taille, nom));
    QFont font = e->font();
    font.setFamily(nom);
    font.setBold(gras);
    font.setItalic(italique);
    e->setFont(font);
  };
  echantillon(txtPoliceTitre, job.FontNameTitre, job.FontSizeTitre, job.FontBoldTitre, job.FontItalicTitre);
  echantillon(txtPoliceSousTitre, job.FontNameSousTitre, job.FontSizeSousTitre, job.FontBoldSousTitre,
              job.FontItalicSousTitre);
  --silence_;

  // The last composition, the manual fields and an earlier program text; the boxes run
  // their handlers as a click would.
  ComposerFields f = lireChamps();
  InitialiserChamps(f, job);
  ecrireChamps(f, true);
  // The scale fields start yellow and unlocked after the handlers run.
  apparenceEchelle(kJauneClair, false);
  // A camera name already set by hand in the job shows green.
  peindreFond(txtApPhotoMan, job.ApPhotoManuel.isEmpty() ? kJauneClair : kVertClair);
  if (!job.MemoTitre.isEmpty()) frmMotClef::instance();  // loaded unseen, from the job
  // The metadata scale button appears only on a second formatting and when the job offers such
  // values.
  if (job.SecondFormatage && OffrirEchelleMeta(job)) cmdRecupMetaEchelle->show();
  // Checked again now that the fields and the keyword window are set.
  imgMotClef->setVisible(MarqueurMotClefVisible(job));

  ajusterConteneur();
  // Centred at the top or placed at (0, 0), as FenetreCentree decides for the job.
  forms::placeWindow(this, FenetreCentree(job) ? forms::place::centredAtTop() : forms::place::at(0, 0));
}

void frmAjouterEscutelle::Form_Unload(int& cancel) {
  // The unload is never refused.
  Q_UNUSED(cancel);
  if (!ouvert_) return;
  restoreToolWindowOwner(this);
  // Collapsing by code stays silent, as elsewhere.
  ++silence_;
  replierCadres();
  --silence_;
  frmFichierPhoto* principal = frmFichierPhoto::instance();
  principal->setMenuItem(principal->mnuMesures->menuAction(), true);
  principal->setMenuItem(principal->mnuOutils->menuAction(), true);
  forms::unload<frmExtrapolFocale>();
  // Cleared only after the extrapolation window is closed, so a later opening from the main window
  // starts without it.
  job.ExtrapolDepuisEscutelle = false;
  forms::unload<frmMotClef>();
  forms::unload<frmPipette>();
  // The main window is shown again however this window closes.
  principal->Show();
}

void frmAjouterEscutelle::ajusterConteneur() {
  if (!picConteneur || !picConteneur->layout()) return;
  // The first activate settles the layout; the view is then resized; the second activate lets the
  // hint include the new view size.
  picConteneur->layout()->activate();
  ajusterVueEscutelle();
  picConteneur->layout()->activate();
  const QSize hint = picConteneur->layout()->sizeHint();
  // At least 25 pixels wider than the preview view, matching the margin that ajusterVueEscutelle
  // keeps.
  const int largeur = std::max(hint.width(), vueEscutelle_->width() + 25);
  picConteneur->resize(largeur, hint.height());
  Form_Resize();
}

void frmAjouterEscutelle::Form_Resize() {
  // resize and setFixedSize below can raise a resize event that calls this again; the flag turns
  // that nested call away.
  if (redimension_ || !picConteneur) return;
  redimension_ = true;
  // The frame size is passed in twips: 900 pixels at 15 twips per pixel is 13500.
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  if (job.EcranMoyen) {
    // Medium screens: the window scrolls its content.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    VScroll1->show();
    VScroll1->setEnabled(true);
    // Five pixels per scroll step: value 10 moves the container up by 50.
    picConteneur->move(0, -5 * VScroll1->value());
    if (!isMinimized()) {
      // 12000 twips at 15 twips per pixel gives 800 pixels; a narrower frame is widened to that,
      // less the frame's border.
      const int minimum = static_cast<int>(12000 / screen::twipsPerPixelX());
      if (frameGeometry().width() < minimum) resize(minimum - (frameGeometry().width() - width()), height());
      const int barre = VScroll1->sizeHint().width();
      // The bar is 30 pixels shorter than the sheet height, and never negative.
      VScroll1->setGeometry(picConteneur->width(), 0, barre, std::max(0, job.HauteurFeuillePix - 30));
      // One step per 10 pixels of sheet height, rounded half to even: 905 gives 90.5, which rounds
      // to 90.
      VScroll1->setRange(0, static_cast<int>(num::roundHalfEven(job.HauteurFeuillePix / 10.0)));
      if (!defilementPret_) {
        // A first size that shows the container's width and as much of its height as the
        // screen holds; the user may resize it afterwards.
        defilementPret_ = true;
        int hauteur = picConteneur->height();
        if (auto s = screen::info()) hauteur = std::min(hauteur, s->height - 40);
        resize(std::max(width(), picConteneur->width() + barre), hauteur);
      }
    }
  } else {
    // Small and large screens: a fixed window fitted to its content; when the screen's
    // free area is not tall enough for it (every frame open), as tall as the area and
    // its content scrolls.
    const int place = hauteurLibre();
    // No known free area (0) means no scrolling.
    const bool defile = place > 0 && picConteneur->height() > place;
    VScroll1->setVisible(defile);
    VScroll1->setEnabled(defile);
    if (defile) {
      const int barre = VScroll1->sizeHint().width();
      VScroll1->setGeometry(picConteneur->width(), 0, barre, place);
      // Enough steps of 5 pixels to show the container's bottom, rounded up: 203 hidden pixels
      // give (203 + 4) / 5 = 41 steps, 205 pixels.
      VScroll1->setRange(0, (picConteneur->height() - place + 4) / 5);
      // A page is one fifth of the visible height, at least one step.
      VScroll1->setPageStep(std::max(1, place / 5));
      picConteneur->move(0, -5 * VScroll1->value());
      setFixedSize(picConteneur->width() + barre, place);
    } else {
      VScroll1->setValue(0);
      picConteneur->move(0, 0);
      // Without scrolling, the window is exactly the container's size.
      setFixedSize(picConteneur->size());
    }
  }
  redimension_ = false;
}

int frmAjouterEscutelle::hauteurLibre() {
  const QRect ecran = screen::availableArea();
  // 0 when the screen area is unknown, which Form_Resize reads as no limit.
  if (ecran.isEmpty()) return 0;
  const QMargins cadre = forms::windowDecoration(this);
  // The free height minus the window frame's top and bottom.
  return ecran.height() - cadre.top() - cadre.bottom();
}

// Keeps the same five pixels per step as Form_Resize.
void frmAjouterEscutelle::VScroll1_Change() { picConteneur->move(picConteneur->x(), -5 * VScroll1->value()); }

// ---------------------------------------------------------------- drawing and build

void frmAjouterEscutelle::cmdDessiner_Click() {
  proteger("cmdDessiner_Click", [&] {
    ++silence_;
    replierCadres();
    --silence_;
    ComposerFields f = lireChamps();
    // The border is removed so the drawing surface has the exact escutelle size while it is drawn.
    bordureEscutelle(0);
    const bool ok = DessinerEscutelle(f, st, job, *picEscutelle);
    // DessinerEscutelle may change the snapshot, so it is written back even when drawing fails.
    ecrireChamps(f);
    // Building the image is offered only after a successful drawing.
    cmdSuite->setVisible(ok);
    cmdDessiner->setText(QStringLiteral("(re)Dessiner le escutelle"));
    bordureEscutelle(1);
  });
}

void frmAjouterEscutelle::cmdSuite_Click() {
  proteger("cmdSuite_Click", [&] {
    ++silence_;
    replierCadres();
    --silence_;
    ComposerFields f = lireChamps();
    // The four lists go to ConstruireImage through their adaptors.
    ComboItems eclairage(ComboEclairage), provenance(comboProvenance), montage(comboMontage),
        coloration(comboColoration);
    bordureEscutelle(0);
    // Restored right after the build, or by proteger if the build throws AppError.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool construite =
        ConstruireImage(f, st, job, *picEscutelle, {&eclairage, &provenance, &montage, &coloration});
    QApplication::restoreOverrideCursor();
    ecrireChamps(f);
    // cmdSuite now follows whether the scale is valid, not whether the build succeeded.
    cmdSuite->setVisible(st.EchelleValide);
    cmdDessiner->setText(QStringLiteral("(re)Dessiner le escutelle"));
    bordureEscutelle(1);
    if (construite) passerAuPrincipal();
  });
}

// The final image goes to the main window, which shows it with its new metadata text.
void frmAjouterEscutelle::passerAuPrincipal() {
  frmFichierPhoto* m = frmFichierPhoto::instance();
  m->txtExif->setPlainText(job.CommentaireImage);
  m->txtPoidsFichier->setText(QStringLiteral("N/A"));
  // A failed display is reported, and the main window is still set up below.
  if (!m->showWorkingImage()) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  // Simulated clicks on the main window's buttons.
  m->cmdLargeur->DoClick();
  m->cmdCentpCent->DoClick();
  // A value below the range is clamped, so -100 sets the bar to its top.
  if (!m->VScroll1->isHidden()) m->VScroll1->setValue(-100);
  m->Show();
  // This window is unloaded before the main window's metadata button is set up and the step
  // changes.
  Unload();
  m->cmdAgrandirTxtExif->setText(QStringLiteral("Voir nouvelles Méta-Données"));
  m->cmdAgrandirTxtExif->setGeometry(463, m->cmdAgrandirTxtExif->y(), 175, m->cmdAgrandirTxtExif->height());
  m->cmdAgrandirTxtExif->show();
  m->cmdAgrandirTxtExif->raise();
  // The work moves to step 3, which AfficherEtape then shows.
  job.EtapeTravail = 3;
  AfficherEtape();
}

void frmAjouterEscutelle::cmdQuitter_Click() {
  Unload();
  frmFichierPhoto::instance()->Show();
}

// Shown with this window as its owner.
void frmAjouterEscutelle::cmdMotClef_Click() { frmMotClef::instance()->Show(this); }

// ---------------------------------------------------------------- scale

void frmAjouterEscutelle::cmdEtalonner_Click() {
  // Switches to scale mode: the manual group hides and the scale and table chooser show, the
  // chooser still collapsed.
  fraMicroPhoto->hide();
  fraEchelle->show();
  fraChoixTable->show();
  cmdEtalonner->hide();
  ajusterConteneur();
}

void frmAjouterEscutelle::cmdSansEtalon_Click() {
  proteger("cmdSansEtalon_Click", [&] {
    ComposerFields f = lireChamps();
    // SansEtalon works on the snapshot, st and the job; ecrireChamps then shows the result.
    SansEtalon(f, st, job);
    ecrireChamps(f);
    cmdModifDefinition->hide();
    // The scale and manual objective fields go back to yellow and editable.
    apparenceEchelle(kJauneClair, false);
    for (QWidget* w : {static_cast<QWidget*>(ComboObjectifMan), static_cast<QWidget*>(txtMicroMan)})
      peindreFond(w, kJauneClair);
  });
}

void frmAjouterEscutelle::cmdRecupMetaEchelle_Click() {
  proteger("cmdRecupMetaEchelle_Click", [&] {
    const EchelleMeta m = RecupererEchelleMeta(job);
    auto vert = [](QWidget* w) {
      peindreFond(w, kVertClair);
      verrouiller(w, true);
    };
    // Each value found is filled in, shown green and locked; missing values leave their field as
    // it was.
    if (m.objectif) {
      ComboObjectif->setEditText(*m.objectif);
      vert(ComboObjectif);
    }
    if (m.microns) {
      txtMic->setText(*m.microns);
      // The microns also set the scale length, so the drawn bar matches the calibration.
      txtLongueur->setText(*m.microns);
      vert(txtMic);
    }
    if (m.pixels) {
      txtPix->setText(*m.pixels);
      vert(txtPix);
    }
    // Runs after the fills, so cmdDebloquer_Click reads the fields as just written.
    if (m.debloquer) cmdDebloquer_Click();
  });
}

void frmAjouterEscutelle::cmdModifDefinition_Click() {
  proteger("cmdModifDefinition_Click", [&] {
    // The three values are saved first, because cmdDebloquer_Click clears the scale fields.
    const QString pixels = txtPix->text();
    const QString microns = txtMic->text();
    const QString objectif = ComboObjectif->currentText();
    const auto corrige = DemanderCorrectionLargeur(pixels, TableCourante.LargeurPix, TableCourante.Focale, job);
    // Nothing changes when the correction is declined.
    if (!corrige) return;
    cmdDebloquer_Click();
    // Rewritten after the clearing, with the corrected pixels and the saved microns and objective.
    txtPix->setText(*corrige);
    txtMic->setText(microns);
    ComboObjectif->setEditText(objectif);
    for (QWidget* w : {static_cast<QWidget*>(txtMic), static_cast<QWidget*>(txtPix),
                       static_cast<QWidget*>(ComboObjectif)})
      peindreFond(w, kRougeClair);
    cmdDessiner_Click();
    cmdModifDefinition->hide();
  });
}

void frmAjouterEscutelle::OptUniteObj_Click(int index) {
  // Back to "x": the manual fields turn yellow and no logic runs.
  if (index == 0) {
    peindreFond(txtMicroMan, kJauneClair);
    peindreFond(ComboObjectifMan, kJauneClair);
    return;
  }
  ComposerFields f = lireChamps();
  // When UniteFocale refuses the focal unit, the snapshot is not written back.
  if (!UniteFocale(f, job)) return;
  ecrireChamps(f);
  peindreFond(txtMicroMan, kVertClair);
  peindreFond(ComboObjectifMan, kVertClair);
}

void frmAjouterEscutelle::cmdListeApPhoto_Click() {
  proteger("cmdListeApPhoto_Click", [&] {
    ComboItems items(comboModele);
    ++silence_;
    // The list is filled quietly; field 1 asks for cameras.
    const bool liste = RemplirListeManuelle(items, 1);
    --silence_;
    // With no table naming a camera, the text box stays and the list stays hidden.
    if (!liste) return;
    txtApPhotoMan->hide();
    comboModele->show();
  });
}

void frmAjouterEscutelle::cmdListeMicro_Click() {
  proteger("cmdListeMicro_Click", [&] {
    ComboItems items(comboMicro);
    ++silence_;
    const bool liste = RemplirListeManuelle(items, 2);
    --silence_;
    if (!liste) return;
    txtMicroMan->hide();
    comboMicro->show();
  });
}

void frmAjouterEscutelle::comboModele_Click() {
  proteger("comboModele_Click", [&] {
    // A picked camera goes into the text box in green; the marker changes nothing. Either way the
    // list gives way to the text box.
    if (auto choix = ChoixListeManuelle(comboModele->currentText())) {
      txtApPhotoMan->setText(*choix);
      peindreFond(txtApPhotoMan, kVertClair);
    }
    comboModele->hide();
    txtApPhotoMan->show();
  });
}

void frmAjouterEscutelle::comboMicro_Click() {
  proteger("comboMicro_Click", [&] {
    if (auto choix = ChoixListeManuelle(comboMicro->currentText())) {
      txtMicroMan->setText(*choix);
      peindreFond(txtMicroMan, kVertClair);
      // A microscope picked from the tables sets the objective unit to "x".
      OptUniteObj[0]->setValue(true);
    }
    comboMicro->hide();
    txtMicroMan->show();
  });
}

// ---------------------------------------------------------------- table chooser

namespace {
struct ListesFenetre {
  // Holds the two adaptors, so the pointers returned by listes() stay valid while this object
  // lives; each handler keeps it for the whole call.
  ComboItems tables;
  ComboItems index;
  ListesTables listes() { return {&tables, &index}; }
};
}  // namespace

void frmAjouterEscutelle::fraChoixTable_Expand() {
  proteger("fraChoixTable_Expand", [&] {
    // The reference objective text is cleared, since the lists are refilled and no table is chosen
    // yet.
    txtObjRef->clear();
    ListesFenetre l{ComboItems(comboTables), ComboItems(comboIndexTable)};
    // Quiet while the lists fill and the box is set, so comboTables_Click and
    // chkAfficherTouteTable_Click do not run.
    ++silence_;
    cmdExtrapolFoc->setVisible(ExtrapolationProposee(job));
    const EtatChoixTables e = OuvrirChoixTables(l.listes(), job);
    chkAfficherTouteTable->setValue(e.sansFiltrage ? 1 : 0);
    --silence_;
    // Shown after the lists are filled, with CR LF turned into line breaks.
    txtChoixTableAuto->setPlainText(lignesAffichees(e.txtChoixTableAuto));
  });
}

void frmAjouterEscutelle::chkAfficherTouteTable_Click() {
  proteger("chkAfficherTouteTable_Click", [&] {
    txtObjRef->clear();
    ListesFenetre l{ComboItems(comboTables), ComboItems(comboIndexTable)};
    ++silence_;
    // The box already holds its new value; the result may tick it again when no table fits.
    const EtatChoixTables e = BasculerSansFiltrage(chkAfficherTouteTable->value() == 1, l.listes(), job);
    chkAfficherTouteTable->setValue(e.sansFiltrage ? 1 : 0);
    --silence_;
    txtChoixTableAuto->setPlainText(lignesAffichees(e.txtChoixTableAuto));
  });
}

// Not wrapped in proteger: ChoisirTable reports its own read failures.
void frmAjouterEscutelle::comboTables_Click() {
  ListesFenetre l{ComboItems(comboTables), ComboItems(comboIndexTable)};
  txtObjRef->setText(
      ChoisirTable(comboTables->currentIndex(), chkAfficherTouteTable->value() != 1, l.listes()));
}

void frmAjouterEscutelle::cmdAppliquerTable_Click() {
  proteger("cmdAppliquerTable_Click", [&] {
    ListesFenetre l{ComboItems(comboTables), ComboItems(comboIndexTable)};
    ComposerFields f = lireChamps();
    const ApplicationTable a =
        AppliquerTable(f, st, job, comboListeObjectif->currentText(), comboTables->currentText(),
                       comboTables->currentIndex(), chkAfficherTouteTable->value() != 1, l.listes());
    // The correction button can show even when the apply went no further; AppliquerTable clears
    // the flag on failure.
    if (a.corrigerLargeur) cmdModifDefinition->show();
    if (!a.appliquee) return;
    // Writes the table's objective, 100 microns, the pixel count and the microscope and camera.
    ecrireChamps(f);
    // Table values: green and locked, the preview cleared until it is drawn again.
    apparenceEchelle(kVertClair, true);
    picEscutelle->Cls();
    ++silence_;
    // The chooser is collapsed quietly; its collapse still refits the container.
    fraChoixTable->setExpanded(false);
    --silence_;
    for (QWidget* w : {static_cast<QWidget*>(txtMicroMan), static_cast<QWidget*>(txtApPhotoMan),
                       static_cast<QWidget*>(ComboObjectifMan)})
      peindreFond(w, kVertClair);
    // The escutelle is redrawn with the new scale at once.
    cmdDessiner_Click();
  });
}

void frmAjouterEscutelle::cmdAnnulerTable_Click() {
  proteger("cmdAnnulerTable_Click", [&] {
    ++silence_;
    // The chooser is collapsed before its lists are touched.
    fraChoixTable->setExpanded(false);
    --silence_;
    ListesFenetre l{ComboItems(comboTables), ComboItems(comboIndexTable)};
    ComposerFields f = lireChamps();
    // AnnulerTable's reselect of the empty entry is not silenced and runs comboTables_Click, which
    // empties txtObjRef; it is cleared again below regardless.
    txtChoixTableAuto->setPlainText(lignesAffichees(AnnulerTable(f, st, job, l.listes())));
    ecrireChamps(f);
    txtObjRef->clear();
    apparenceEchelle(kJauneClair, false);
    cmdModifDefinition->hide();
    ajusterConteneur();
  });
}

void frmAjouterEscutelle::cmdExtrapolFoc_Click() {
  // Set before cancelling, so the extrapolation window opens knowing it came from here;
  // Form_Unload clears it.
  job.ExtrapolDepuisEscutelle = true;
  cmdAnnulerTable_Click();
  frmExtrapolFocale::instance()->Show();
}

void frmAjouterEscutelle::cmdDebloquer_Click() {
  proteger("cmdDebloquer_Click", [&] {
    ComposerFields f = lireChamps();
    // Debloquer clears the scale values in the snapshot; the fields then go yellow and editable.
    Debloquer(f, st, job);
    ecrireChamps(f);
    apparenceEchelle(kJauneClair, false);
    cmdModifDefinition->hide();
  });
}

// ---------------------------------------------------------------- fields and appearance

void frmAjouterEscutelle::chkChoixChamp_Click(int index) {
  proteger("chkChoixChamp_Click", [&] {
    ComposerFields f = lireChamps();
    // The box already holds its new value: the logic switches from the other one.
    const bool coche = f.chkChoixChamp[index];
    // The snapshot gets the old value back, and BasculerChamp receives the new one as coche.
    f.chkChoixChamp[index] = !coche;
    BasculerChamp(f, reserve_, index, coche);
    ecrireChamps(f);
  });
}

void frmAjouterEscutelle::cmdTousChamps_Click() {
  proteger("cmdTousChamps_Click", [&] {
    ComposerFields f = lireChamps();
    // Every field box is ticked again through TousLesChamps, with reserve_ passed along.
    TousLesChamps(f, reserve_);
    ecrireChamps(f);
  });
}

void frmAjouterEscutelle::cmdReduirefraChoixChamp_Click() {
  ++silence_;
  // Collapsed quietly, then the escutelle is redrawn with the chosen fields.
  fraChoixChamp->setExpanded(false);
  --silence_;
  cmdDessiner_Click();
}

void frmAjouterEscutelle::couleur(CibleCouleur cible, const char* procedure) {
  proteger(procedure, [&] {
    int32_t flags = 0;
    // The colour dialog starts on black each time, not on the target's current colour.
    OleColor c = kNoir;  // the dialog starts on black
    int r = 0, g = 0, b = 0;
    // A cancelled dialog leaves everything unchanged.
    if (!CD_ShowColor(this, flags, c, r, g, b)) return;
    ComposerFields f = lireChamps();
    // AppliquerCouleur applies the chosen colour to the target's fields in the snapshot.
    AppliquerCouleur(f, cible, c);
    ecrireChamps(f);
  });
}

// Each colour button names its own target and its own procedure for error reports.
void frmAjouterEscutelle::cmdCouleurFond_Click() { couleur(CibleCouleur::Fond, "cmdCouleurFond_Click"); }
void frmAjouterEscutelle::cmdCouleurEscutelle_Click() {
  couleur(CibleCouleur::Escutelle, "cmdCouleurEscutelle_Click");
}
void frmAjouterEscutelle::cmdCouleurTexte_Click() { couleur(CibleCouleur::Texte, "cmdCouleurTexte_Click"); }
void frmAjouterEscutelle::cmdCouleurEchelle_Click() { couleur(CibleCouleur::Echelle, "cmdCouleurEchelle_Click"); }

void frmAjouterEscutelle::police(bool titre, const char* procedure) {
  proteger(procedure, [&] {
    // ChoisirPolice updates the job's font for the title or subtitle; a refusal leaves the sample
    // as it was.
    if (!ChoisirPolice(titre, job)) return;
    QLineEdit* e = titre ? txtPoliceTitre : txtPoliceSousTitre;
    const QString nom = titre ? job.FontNameTitre : job.FontNameSousTitre;
    e->setText(TexteEchantillonPolice(titre ? job.FontSizeTitre : job.FontSizeSousTitre, nom));
    QFont font = e->font();
    font.setFamily(nom);
    font.setBold(titre ? job.FontBoldTitre : job.FontBoldSousTitre);
    font.setItalic(titre ? job.FontItalicTitre : job.FontItalicSousTitre);
    e->setFont(font);
  });
}

void frmAjouterEscutelle::cmdPoliceTitre_Click() { police(true, "cmdPoliceTitre_Click"); }
void frmAjouterEscutelle::cmdPoliceSousTitre_Click() { police(false, "cmdPoliceSousTitre_Click"); }

// Shown with this window as its owner.
void frmAjouterEscutelle::cmdPipette_Click() { frmPipette::instance()->Show(this); }

void frmAjouterEscutelle::cmdEscutelleDefaut_Click() {
  ComposerFields f = lireChamps();
  // CouleurDefaut resets the colours in the snapshot.
  CouleurDefaut(f);
  ecrireChamps(f);
}

void frmAjouterEscutelle::AppliquerCouleurPipette(OleColor colour) {
  ComposerFields f = lireChamps();
  // Qualified with the namespace, since this member hides the free function of the same name.
  escutelle::AppliquerCouleurPipette(f, colour);
  ecrireChamps(f);
}

void frmAjouterEscutelle::chkOmbrage_Click() {
  proteger("chkOmbrage_Click", [&] {
    ComposerFields f = lireChamps();
    // f.chkOmbrage already holds the box's new value.
    const ResultatOmbrage r = BasculerOmbrage(f, f.chkOmbrage, job);
    if (!r.change) return;
    ecrireChamps(f);
    // The shadow picture is set before any redraw.
    picEscutelle->setPicture(r.image);
    if (r.redessiner) cmdDessiner_Click();
  });
}

void frmAjouterEscutelle::cmdReduireFraPolice_Click() {
  ++silence_;
  fraPolices->setExpanded(false);
  --silence_;
  ComposerFields f = lireChamps();
  // FermerCadrePolices adjusts the snapshot for the closed fonts frame before the redraw.
  FermerCadrePolices(f);
  ecrireChamps(f);
  cmdDessiner_Click();
}

void frmAjouterEscutelle::cmdViderChamps_Click() {
  proteger("cmdViderChamps_Click", [&] {
    // Nothing changes unless the user confirms.
    if (!DemanderReinitialiserTextes()) return;
    ComposerFields f = lireChamps();
    // Read before the reset, which may change the shadow flag in the snapshot.
    const bool ombrage = f.chkOmbrage;
    ReinitialiserTextes(f, reserve_, job);
    ecrireChamps(f);
    // A shadow picture left from before is cleared.
    if (ombrage) picEscutelle->setPicture(QImage());
    peindreFond(txtMicroMan, kJauneClair);
    peindreFond(ComboObjectifMan, kJauneClair);
    cmdDessiner_Click();
  });
}

void frmAjouterEscutelle::cmdListeDefaut_Click() {
  proteger("cmdListeDefaut_Click", [&] {
    const std::array<bool, 3> coches{chkLstDefaut[0]->value() == 1, chkLstDefaut[1]->value() == 1,
                                     chkLstDefaut[2]->value() == 1};
    ComboItems provenance(comboProvenance), montage(comboMontage), coloration(comboColoration);
    std::array<QComboBox*, 3> boites{comboProvenance, comboMontage, comboColoration};
    const ReinitialisationListes r = ReinitialiserListes(coches, {&provenance, &montage, &coloration});
    for (int i = 0; i < 3; ++i) {
      // Only a list that was reset gets its starting text; the others keep their entry.
      if (!r.reinitialisee[i]) continue;
      sansSelection(boites[i]);
      boites[i]->setEditText(r.texteDepart[i]);
    }
    // The frame collapses quietly only when the logic asks for it, then the container is refitted.
    if (r.replierCadre) {
      ++silence_;
      fraListe->setExpanded(false);
      --silence_;
      ajusterConteneur();
    }
    // All three boxes are unticked afterwards, whatever was reset.
    for (CheckBox* c : chkLstDefaut) c->setValue(0);
  });
}

// ---------------------------------------------------------------- the step toolbar

void AfficherComposeur() {
  // An annotated image already holds its escutelle: a new composition would lay a second
  // one over it. "Supprimer annotations" gives the composition back first.
  if (job.Annotations) {
    ui::MsgBox(QStringLiteral("Votre image est annotée : le escutelle ne peut pas être refait par-dessus.\r\n"
                              "Supprimez d'abord les annotations (menu Outils/Supprimer annotations)."),
               ui::vbExclamation, QStringLiteral("Escutelle"));
    return;
  }
  // The tool windows listed for the composer are closed before it opens.
  toolwindows::unloadAll(toolwindows::escutelleUnloads());
  // The single instance is shown; its Form_Load prepares it.
  frmAjouterEscutelle::instance()->Show();
}
