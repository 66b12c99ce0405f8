/*
 * Runs the photo filter window, which applies colour, light and effect filters one pick at a time
 * to a private work copy, job.ImageFiltreTravail, and shows each result in the photo window's
 * imaOrigine. The constructor builds three tabs. Form_Load takes the photo window as owner, resets
 * the settings and copies ImageFormatee into the work copy. Each handler calls the kit on that
 * copy and redisplays it. Appliquer hands copies back to the job's slots; Annuler and
 * Réinitialiser recopy ImageFormatee, dropping every filter. Running totals and the memorised
 * light/contrast pairs live in one static Memoire that outlives the window.
 */
#include "retouch/windows/frmFiltres.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/Slider.h"
#include "retouch/FilterArithmetic.h"
#include "retouch/windows/frmFiltresVignette.h"

using namespace retouch;

namespace {

// Every kit failure in the window goes through here, with the kit's last error text after the
// prefix.
void kitError() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

// The object name matches the field the button is stored in; a tooltip is set only when the tip is
// not empty.
CommandButton* bouton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
  auto* b = new CommandButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QLabel* etiquette(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(false);
  return l;
}

// A total display: read-only and without focus, so the user cannot type in it. It starts at "0"
// and is only ever written by the handlers.
QLineEdit* afficheur(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(QStringLiteral("0"), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  e->setFixedWidth(44);
  return e;
}

// A slider of the "Lumières" tab with its "-" and "+" ends and its total.
QGroupBox* cadreCurseur(QWidget* parent, const QString& caption, Slider* slider, QLineEdit* total) {
  auto* g = new QGroupBox(caption, parent);
  auto* h = new QHBoxLayout(g);
  h->addWidget(etiquette(g, QStringLiteral("-")));
  h->addWidget(slider, 1);
  h->addWidget(etiquette(g, QStringLiteral("+")));
  h->addWidget(total);
  return g;
}

// Small and large changes of 1 mean each keyboard or page step moves the slider by one position;
// tick sets the mark spacing only.
Slider* curseur(QWidget* parent, const char* name, int min, int max, int rest, int tick) {
  auto* s = new Slider(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setMin(min);
  s->setMax(max);
  s->setValue_(rest);
  s->setSmallChange(1);
  s->setLargeChange(1);
  s->setTickFrequency(tick);
  return s;
}

}  // namespace

// A function-local static, built on first call and shared by every instance. It survives
// Form_Unload, so the memorised pairs stay for the whole run while unload zeroes only some totals.
frmFiltres::Memoire& frmFiltres::memoire() {
  static Memoire m;
  return m;
}

// SetFixedSize makes the window follow its contents. The tab order puts Couleurs at index 0, which
// is the tab Form_Load selects.
frmFiltres::frmFiltres() {
  setObjectName(QStringLiteral("frmFiltres"));
  setWindowTitle(QStringLiteral("  Filtres"));
  setWindowIcon(icons::program());
  auto* page = new QVBoxLayout(this);
  page->setSizeConstraint(QLayout::SetFixedSize);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->addTab(buildCouleurs(), QStringLiteral("Couleurs"));
  SSTab1->addTab(buildLumieres(), QStringLiteral("Lumières"));
  SSTab1->addTab(buildEffets(), QStringLiteral("Effets"));
  page->addWidget(SSTab1);

  auto* bas = new QHBoxLayout;
  cmdMemoriserResult = bouton(this, "cmdMemoriserResult", QStringLiteral("Mémoriser"),
                              QStringLiteral("Sauver le résultat dans la liste des vignettes"));
  cmdReinit = bouton(this, "cmdReinit", QStringLiteral("Réinitialiser"),
                     QStringLiteral("Ré-initialiser l'image (supprime tous les filtres)"));
  cmdSortir = bouton(this, "cmdSortir", QStringLiteral("Annuler"), QStringLiteral("Annuler tous les filtres et sortir"));
  cmdAppliquer = bouton(this, "cmdAppliquer", QStringLiteral("Appliquer"),
                        QStringLiteral("Appliquer les filtres sur l'image et sortir"));
  for (CommandButton* b : {cmdMemoriserResult, cmdReinit, cmdSortir, cmdAppliquer}) bas->addWidget(b);
  page->addLayout(bas);

  connect(cmdAppliquer, &CommandButton::Click, this, &frmFiltres::cmdAppliquer_Click);
  connect(cmdReinit, &CommandButton::Click, this, &frmFiltres::cmdReinit_Click);
  connect(cmdSortir, &CommandButton::Click, this, &frmFiltres::cmdSortir_Click);
  connect(cmdMemoriserResult, &CommandButton::Click, this, &frmFiltres::cmdMemoriserResult_Click);
}

QWidget* frmFiltres::buildCouleurs() {
  auto* tab = new QWidget;
  auto* v = new QVBoxLayout(tab);

  // The reference and manual frame: laid out by position, the advice sits where the
  // picked colour shows.
  auto* fra = new QGroupBox(
      QStringLiteral("Ajuster les couleurs par référence ou  manuellement   ( -100,0 %  à  +100,0% )  "), tab);
  fra->setObjectName(QStringLiteral("fraAjusterCouleurs"));
  fra->setFixedSize(500, 150);
  // Boxes are placed by absolute geometry, 112 px apart: x = 10, 122 and 234. Each "%" label sits
  // 93 px to the right of its box (103, 215, 327).
  const char* noms[] = {"txtRGB_0", "txtRGB_1", "txtRGB_2"};
  for (int i = 0; i < 3; ++i) {
    auto* t = new QLineEdit(QStringLiteral("0"), fra);
    t->setObjectName(QString::fromLatin1(noms[i]));
    t->setToolTip(QStringLiteral("de - 100 à +100 ..."));
    t->setGeometry(10 + i * 112, 20, 90, 22);
    inputbox::filterDecimalKeys(t, ConvertirSeparateurDecimal);
    auto* pc = etiquette(fra, QStringLiteral("%"));
    pc->setGeometry(103 + i * 112, 20, 14, 22);
    txtRGB[static_cast<size_t>(i)] = t;
  }
  cmdInitRGB = bouton(fra, "cmdInitRGB", QStringLiteral("x"), QStringLiteral("Remttre les valeurs à zéro"));
  cmdInitRGB->setGeometry(348, 19, 26, 24);
  cmdAjusterRGB = bouton(fra, "cmdAjusterRGB", QStringLiteral("OK"), QStringLiteral("Appliquer les valeurs ..."));
  cmdAjusterRGB->setGeometry(382, 19, 60, 24);

  // The picked-colour row reads red + green + blue = swatch. cmdCalculerNivGris_Click reads its
  // three labels, and its visibility decides whether a grey-reference change recomputes.
  picPipette = new QFrame(fra);
  picPipette->setObjectName(QStringLiteral("picPipette"));
  picPipette->setGeometry(8, 47, 260, 28);
  auto* hp = new QHBoxLayout(picPipette);
  hp->setContentsMargins(2, 0, 2, 0);
  const char* couleurs[] = {"color: #d00000;", "color: #008000;", "color: #0000d0;"};
  const char* nomsLbl[] = {"lblRGB_0", "lblRGB_1", "lblRGB_2"};
  // Only the first two labels are followed by "+"; the third is followed by "=", leading to the
  // swatch.
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(QStringLiteral("000"), picPipette);
    l->setObjectName(QString::fromLatin1(nomsLbl[i]));
    l->setStyleSheet(QString::fromLatin1(couleurs[i]) + QStringLiteral(" font-weight: bold;"));
    lblRGB[static_cast<size_t>(i)] = l;
    hp->addWidget(l);
    hp->addWidget(etiquette(picPipette, i < 2 ? QStringLiteral("+") : QStringLiteral("=")));
  }
  shpPipette = new ColourSwatch(picPipette);
  shpPipette->setObjectName(QStringLiteral("shpPipette"));
  shpPipette->setFixedSize(40, 20);
  hp->addWidget(shpPipette);
  hp->addStretch(1);

  lblInfoPipette = new QLabel(
      QStringLiteral("Pipette : Répétez la même opération (zône identique) si le résultat n'est pas concluant ..."), fra);
  lblInfoPipette->setObjectName(QStringLiteral("lblInfoPipette"));
  lblInfoPipette->setWordWrap(true);
  lblInfoPipette->setStyleSheet(QStringLiteral("color: #000080;"));
  lblInfoPipette->setGeometry(8, 80, 484, 30);

  cmdPipette = bouton(fra, "cmdPipette", QStringLiteral("Pipette"));
  cmdPipette->setGeometry(10, 84, 70, 24);
  auto* ref = etiquette(fra, QStringLiteral("Gris réf."));
  ref->setGeometry(90, 84, 52, 24);
  comboRefGris = new QComboBox(fra);
  comboRefGris->setObjectName(QStringLiteral("comboRefGris"));
  comboRefGris->setEditable(false);
  comboRefGris->setGeometry(144, 84, 64, 24);
  shpRefGris = new ColourSwatch(fra);
  shpRefGris->setObjectName(QStringLiteral("shpRefGris"));
  shpRefGris->setGeometry(214, 86, 30, 20);
  cmdCalculerNivGris = bouton(fra, "cmdCalculerNivGris", QStringLiteral("corriger %"));
  cmdCalculerNivGris->setGeometry(252, 84, 80, 24);
  auto* consigne = new QLabel(
      QStringLiteral("Point GRIS  (pointer sur la couleur dominante du fond)  pas de fond noir ou blanc !"), fra);
  consigne->setWordWrap(true);
  consigne->setGeometry(10, 112, 482, 32);
  v->addWidget(fra);

  // Quick presets against a colour cast.
  auto* rapides = new QGroupBox(
      QStringLiteral("Filtres rapides ( vous pouvez répéter plusieurs fois  l'effet ... ) "), tab);
  rapides->setObjectName(QStringLiteral("fraFiltresRapides"));
  auto* g = new QGridLayout(rapides);
  g->addWidget(etiquette(rapides, QStringLiteral("Atténuer dominante :")), 0, 0, 3, 1, Qt::AlignTop);
  // One swatch per row shows the cast that row's button works against; row i's button calls
  // cmdCorrCouleur_Click(i).
  const OleColor dominantes[] = {Color_OLE(0, 255, 255), Color_OLE(255, 0, 0), Color_OLE(255, 255, 0)};
  const char* nomsCorr[] = {"cmdCorrCouleur_0", "cmdCorrCouleur_1", "cmdCorrCouleur_2"};
  for (int i = 0; i < 3; ++i) {
    auto* s = new ColourSwatch(rapides);
    s->setFillColor(dominantes[i]);
    s->setFixedSize(30, 18);
    g->addWidget(s, i, 1);
    auto* b = bouton(rapides, nomsCorr[i], QStringLiteral("Appliquer"));
    cmdCorrCouleur[static_cast<size_t>(i)] = b;
    g->addWidget(b, i, 2);
    // i is captured by value, so each button keeps its own index after the loop ends.
    connect(b, &CommandButton::Click, this, [this, i] { cmdCorrCouleur_Click(i); });
  }
  chkCorCouleurFort = new CheckBox(QStringLiteral("Forte dominante"), rapides);
  chkCorCouleurFort->setObjectName(QStringLiteral("chkCorCouleurFort"));
  g->addWidget(chkCorCouleurFort, 1, 3);
  g->setColumnStretch(4, 1);
  v->addWidget(rapides);
  v->addStretch(1);

  connect(cmdInitRGB, &CommandButton::Click, this, &frmFiltres::cmdInitRGB_Click);
  connect(cmdAjusterRGB, &CommandButton::Click, this, &frmFiltres::cmdAjusterRGB_Click);
  connect(cmdPipette, &CommandButton::Click, this, &frmFiltres::cmdPipette_Click);
  connect(cmdCalculerNivGris, &CommandButton::Click, this, &frmFiltres::cmdCalculerNivGris_Click);
  // Qt emits index -1 when the combo is cleared, so the guard keeps InitialiserReglagesFiltres's
  // clear() from running the handler on an empty combo.
  connect(comboRefGris, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) comboRefGris_Click();
  });
  return tab;
}

QWidget* frmFiltres::buildLumieres() {
  auto* tab = new QWidget;
  auto* v = new QVBoxLayout(tab);
  // Brightness and contrast pick from -20 to 20; gamma picks from positions 1 to 9, which gammaAt
  // maps to a gamma and a step.
  sldLuminosite = curseur(tab, "sldLuminosite", -20, 20, kLuminositeRest, 2);
  sldContrast = curseur(tab, "sldContrast", -20, 20, kContrasteRest, 2);
  sldGama = curseur(tab, "sldGama", 1, 9, kGammaRest, 1);
  txtValLum = afficheur(tab, "txtValLum");
  txtValCont = afficheur(tab, "txtValCont");
  txtGama = afficheur(tab, "txtGama");
  v->addWidget(cadreCurseur(tab, QStringLiteral(" Luminosité (+/-) "), sldLuminosite, txtValLum));
  v->addWidget(cadreCurseur(tab, QStringLiteral(" Contraste (+/-) "), sldContrast, txtValCont));
  v->addWidget(cadreCurseur(tab, QStringLiteral(" Gamma  (-4 à +4)"), sldGama, txtGama));

  auto* memo = new QGroupBox(
      QStringLiteral("Mémorisation lumière et contraste   -   Utile pour une série de photos ...  "), tab);
  memo->setObjectName(QStringLiteral("fraMemorisation"));
  auto* h = new QHBoxLayout(memo);
  comboLumCont = new QComboBox(memo);
  comboLumCont->setObjectName(QStringLiteral("comboLumCont"));
  comboLumCont->setEditable(false);
  comboLumCont->setMinimumWidth(150);
  cmdAjouterListe = bouton(memo, "cmdAjouterListe", QStringLiteral("Ajouter valeurs en cours"),
                           QStringLiteral("Ajouter les réglages en cours dans la liste déroulante"));
  cmdAppliquerListe = bouton(memo, "cmdAppliquerListe", QStringLiteral("Appliquer"),
                             QStringLiteral("Appliquer ce filtre mémorisé à l'image en cours"));
  cmdEffacerListe = bouton(memo, "cmdEffacerListe", QStringLiteral("x"), QStringLiteral("Effacer la liste déroulante"));
  cmdEffacerListe->setFixedWidth(26);
  h->addWidget(comboLumCont, 1);
  h->addWidget(cmdAppliquerListe);
  h->addWidget(cmdEffacerListe);
  h->addWidget(cmdAjouterListe);
  v->addWidget(memo);
  v->addStretch(1);

  // The release handler reads Value() as a relative pick to apply once; it is not an absolute
  // setting.
  connect(sldLuminosite, &Slider::MouseUp, this, [this](int, int, int, int) { sldLuminosite_MouseUp(); });
  connect(sldContrast, &Slider::MouseUp, this, [this](int, int, int, int) { sldContrast_MouseUp(); });
  connect(sldGama, &Slider::MouseUp, this, [this](int, int, int, int) { sldGama_MouseUp(); });
  // A slider is a picker: any change that is not a release goes back to rest.
  connect(sldLuminosite, &Slider::Change, this, [this] { sldLuminosite->setValue_(kLuminositeRest); });
  connect(sldContrast, &Slider::Change, this, [this] { sldContrast->setValue_(kContrasteRest); });
  connect(sldGama, &Slider::Change, this, [this] { sldGama->setValue_(kGammaRest); });
  connect(cmdAjouterListe, &CommandButton::Click, this, &frmFiltres::cmdAjouterListe_Click);
  connect(cmdAppliquerListe, &CommandButton::Click, this, &frmFiltres::cmdAppliquerListe_Click);
  connect(cmdEffacerListe, &CommandButton::Click, this, &frmFiltres::cmdEffacerListe_Click);
  return tab;
}

QWidget* frmFiltres::buildEffets() {
  auto* tab = new QWidget;
  auto* v = new QVBoxLayout(tab);

  auto* conv = new QGroupBox(QStringLiteral(" Conversions "), tab);
  auto* gc = new QGridLayout(conv);
  cmdNivGris = bouton(conv, "cmdNivGris", QStringLiteral("ok"), QStringLiteral("Conversion N et B"));
  cmdInversion = bouton(conv, "cmdInversion", QStringLiteral("ok"), QStringLiteral("Inversion des couleurs"));
  gc->addWidget(etiquette(conv, QStringLiteral("Noir et blanc :")), 0, 0);
  gc->addWidget(cmdNivGris, 0, 1);
  gc->addWidget(etiquette(conv, QStringLiteral("Inversion des couleurs :")), 1, 0);
  gc->addWidget(cmdInversion, 1, 1);
  gc->setColumnStretch(2, 1);
  v->addWidget(conv);

  // Each option pair has a box of its own, so the pairs do not clear each other.
  auto paire = [](QWidget* parent, std::array<OptionButton*, 2>& opts, const char* name, const QString& a,
                  const QString& b) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
      opts[static_cast<size_t>(i)] = new OptionButton(i == 0 ? a : b, box);
      opts[static_cast<size_t>(i)]->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
      h->addWidget(opts[static_cast<size_t>(i)]);
    }
    return box;
  };

  auto* net = new QGroupBox(QStringLiteral(" Traitement de la netteté et du bruit "), tab);
  auto* gn = new QGridLayout(net);
  cmdSharpen = bouton(net, "cmdSharpen", QStringLiteral("Appliquer"),
                      QStringLiteral("Améliorer la netteté (attention peut être long ...)"));
  cmdBlur = bouton(net, "cmdBlur", QStringLiteral("Appliquer"),
                   QStringLiteral("Adoucir l'image (enlever du grain, attention peut être long ...)"));
  gn->addWidget(etiquette(net, QStringLiteral("Netteté :")), 0, 0);
  gn->addWidget(paire(net, optSharpen, "optSharpen", QStringLiteral("Normal"), QStringLiteral("Plus")), 0, 1);
  gn->addWidget(cmdSharpen, 0, 2);
  gn->addWidget(etiquette(net, QStringLiteral("Adoucir :")), 1, 0);
  gn->addWidget(paire(net, optBlur, "optBlur", QStringLiteral("Normal"), QStringLiteral("Plus")), 1, 1);
  gn->addWidget(cmdBlur, 1, 2);
  gn->setColumnStretch(3, 1);
  v->addWidget(net);

  auto* rel = new QGroupBox(QStringLiteral(" Bas relief    (simule une lumière oblique) "), tab);
  auto* gr = new QGridLayout(rel);
  gr->addWidget(paire(rel, optBasRelief, "optBasRelief", QStringLiteral("Ombre à gauche"),
                      QStringLiteral("Ombre à droite")),
                0, 0, 1, 3);
  chkNivBasRelief = new CheckBox(QStringLiteral("Fort"), rel);
  chkNivBasRelief->setObjectName(QStringLiteral("chkNivBasRelief"));
  chkGrisBasRelief = new CheckBox(QStringLiteral(" Niv. de gris"), rel);
  chkGrisBasRelief->setObjectName(QStringLiteral("chkGrisBasRelief"));
  cmdEmbos = bouton(rel, "cmdEmbos", QStringLiteral("Appliquer"));
  gr->addWidget(chkNivBasRelief, 1, 0);
  gr->addWidget(chkGrisBasRelief, 1, 1);
  gr->addWidget(cmdEmbos, 1, 2);
  gr->setColumnStretch(3, 1);
  v->addWidget(rel);
  v->addStretch(1);

  connect(cmdNivGris, &CommandButton::Click, this, &frmFiltres::cmdNivGris_Click);
  connect(cmdInversion, &CommandButton::Click, this, &frmFiltres::cmdInversion_Click);
  connect(cmdSharpen, &CommandButton::Click, this, &frmFiltres::cmdSharpen_Click);
  connect(cmdBlur, &CommandButton::Click, this, &frmFiltres::cmdBlur_Click);
  connect(cmdEmbos, &CommandButton::Click, this, &frmFiltres::cmdEmbos_Click);
  return tab;
}

// ---------------------------------------------------------------- load and close

void frmFiltres::Form_Load() {
  // The photo window becomes the owner before this one is sized and placed; restoreToolWindowOwner
  // in Form_Unload undoes it.
  frmFichierPhoto* f = frmFichierPhoto::instance();
  takeToolWindowOwner(this, f);
  // adjustSize runs before placeWindow so the top-right placement uses the final size.
  adjustSize();
  forms::placeWindow(this, forms::place::topRight());
  SSTab1->setCurrentIndex(0);
  // Settings are reset before the pair list is rebuilt. The pairs themselves come from Memoire and
  // so keep what earlier sessions added.
  InitialiserReglagesFiltres();
  rebuildPairList();

  // The photo window gets the same view reset here as after Appliquer: the cmdCentpCent click,
  // then the vertical bar moved to -100 when it shows.
  f->cmdCentpCent->DoClick();
  if (!f->VScroll1->isHidden()) f->VScroll1->setValue(-100);

  // Without a formatted image the window opens with no work image; each filter then
  // reports the kit's refusal.
  if (IO_Copy(job.ImageFormatee, job.ImageFiltreTravail)) AfficherImageFiltre();

  lblInfoPipette->hide();
  // The advice is moved onto the picked-colour row's y (47), so advice and picked colour take
  // turns in one place. cmdAjusterRGB_Click shows it and cmdPipette_Click hides it.
  lblInfoPipette->move(lblInfoPipette->x(), picPipette->y());
  frmFiltresVignette::instance()->Show();
}

// The owner is restored before the work copy is destroyed. Brightness and contrast totals are
// zeroed while the gamma total and the pairs stay in Memoire. The vignette and pipette windows
// close with this one.
void frmFiltres::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  IO_DestroyImage(job.ImageFiltreTravail);
  memoire().TotalLuminosite = 0;
  memoire().TotalContraste = 0;
  forms::unload<frmFiltresVignette>();
  forms::unload<frmPipette>();
  frmFichierPhoto::instance()->Show();
}

// A full reset: totals, sliders and displays, RGB boxes, pipette row, option defaults and the grey
// reference list. Gamma's range is set again before its rest value.
void frmFiltres::InitialiserReglagesFiltres() {
  Memoire& m = memoire();
  m.TotalLuminosite = 0;
  txtValLum->setText(QStringLiteral("0"));
  m.TotalContraste = 0;
  txtValCont->setText(QStringLiteral("0"));
  sldLuminosite->setValue_(kLuminositeRest);
  sldContrast->setValue_(kContrasteRest);
  m.TotalGamma = 0;
  sldGama->setMax(9);
  sldGama->setMin(1);
  sldGama->setValue_(kGammaRest);
  txtGama->setText(QStringLiteral("0"));
  for (QLineEdit* t : txtRGB) t->setText(QStringLiteral("0"));
  for (QLabel* l : lblRGB) l->setText(QStringLiteral("000"));
  // The pipette row is hidden before the combo is refilled. clear(), addItems() and
  // setCurrentIndex() can each fire comboRefGris_Click, and with the row hidden that handler only
  // recolours the swatch instead of computing a correction.
  picPipette->hide();
  optBasRelief[0]->setValue(true);
  chkNivBasRelief->setValue(0);
  chkGrisBasRelief->setValue(1);
  chkCorCouleurFort->setValue(0);
  optSharpen[0]->setValue(true);
  optBlur[0]->setValue(true);
  comboRefGris->clear();
  comboRefGris->addItems(greyReferences());
  comboRefGris->setCurrentIndex(kGreyReferenceStart);
  // This overrides whatever grey the combo handler just painted, so the swatch opens at 210.
  shpRefGris->setFillColor(Color_OLE(210, 210, 210));
}

// A lighter reset: only the three totals, their displays and the sliders. The RGB boxes, options
// and grey references are left as they are.
void frmFiltres::RemettreCompteursFiltres() {
  Memoire& m = memoire();
  m.TotalLuminosite = m.TotalContraste = 0;
  m.TotalGamma = 0;
  txtValLum->setText(QStringLiteral("0"));
  txtValCont->setText(QStringLiteral("0"));
  sldLuminosite->setValue_(kLuminositeRest);
  sldContrast->setValue_(kContrasteRest);
  sldGama->setValue_(kGammaRest);
  txtGama->setText(QStringLiteral("0"));
}

// Converts the work copy to a QImage for the photo window. On failure it reports the kit error and
// returns false, leaving the previous picture shown.
bool frmFiltres::AfficherImageFiltre() {
  QImage picture;
  if (!Convert_ImageToPicture(job.ImageFiltreTravail, picture)) {
    kitError();
    return false;
  }
  frmFichierPhoto::instance()->imaOrigine->setPicture(picture);
  return true;
}

// ---------------------------------------------------------------- apply, reset, cancel

void frmFiltres::cmdAppliquer_Click() {
  // Every copy is made first; the job's images change only when all three succeeded.
  ImageHandle avant = nullptr, formatee = nullptr, travail = nullptr;
  // The || chain stops at the first failed copy, and the copies not attempted stay nullptr. All
  // three handles are then passed to IO_DestroyImage.
  if (!IO_Copy(job.ImageTravail, avant) || !IO_Copy(job.ImageFiltreTravail, formatee) ||
      !IO_Copy(job.ImageFiltreTravail, travail)) {
    // The error text is read before the destroys, so the message is the failed copy's.
    const QString message = QStringLiteral("Error - ") + Error_GetLast();
    for (ImageHandle* h : {&avant, &formatee, &travail}) IO_DestroyImage(*h);
    ui::MsgBox(message);
    return;
  }
  // Each slot's old image is destroyed before it takes its copy. ImageAvantRetouche gets the
  // working image as it stood before filtering; ImageFormatee and ImageTravail get separate copies
  // of the filtered one.
  for (auto [slot, image] : {std::pair{&job.ImageAvantRetouche, avant}, std::pair{&job.ImageFormatee, formatee},
                             std::pair{&job.ImageTravail, travail}}) {
    IO_DestroyImage(*slot);
    *slot = image;
  }
  frmFichierPhoto* f = frmFichierPhoto::instance();
  // The slots now hold their own copies, so Unload destroying ImageFiltreTravail through
  // Form_Unload leaves them intact.
  if (!f->showWorkingImage()) kitError();
  Unload();
  f->cmdCentpCent->DoClick();
  if (!f->VScroll1->isHidden()) f->VScroll1->setValue(-100);
  f->cmdAgrandirTxtExif->hide();
  f->cmdReduirTxtExif->hide();
  ui::MsgBox(QStringLiteral("Vos filtres sont maintenant appliqués à l'image.\r\n(Vous pouvez encore les annuler avec : "
                            "Outils/Filtres/Annuler tous les filtres)"),
             ui::vbInformation, QStringLiteral("Filtres OK"));
}

// ImageFormatee is untouched until Appliquer, so copying it over the work copy drops every filter
// applied since loading. The settings reset runs even when the copy fails.
void frmFiltres::reinitialiser() {
  if (IO_Copy(job.ImageFormatee, job.ImageFiltreTravail)) AfficherImageFiltre();
  InitialiserReglagesFiltres();
}

void frmFiltres::cmdReinit_Click() { reinitialiser(); }

// Form_Unload already shows the photo window; the Show() call here follows the unload.
void frmFiltres::cmdSortir_Click() {
  reinitialiser();
  Unload();
  frmFichierPhoto::instance()->Show();
}

// Mémoriser shows the vignette window and presses its cmdConserver, so the result is saved there.
void frmFiltres::cmdMemoriserResult_Click() {
  frmFiltresVignette* v = frmFiltresVignette::instance();
  v->Show();
  v->cmdConserver->DoClick();
}

// ---------------------------------------------------------------- sliders

// A pick is applied once, on release; its total grows only when the kit succeeded.
void frmFiltres::sldLuminosite_MouseUp() {
  // For example, a release at +4 with a total of 6 calls Effect_Brightness(work, 4), then the
  // total becomes 10 and txtValLum shows totalText(10).
  const int v = sldLuminosite->Value();
  if (!Effect_Brightness(job.ImageFiltreTravail, v)) {
    kitError();
    return;
  }
  AfficherImageFiltre();
  memoire().TotalLuminosite += v;
  txtValLum->setText(totalText(memoire().TotalLuminosite));
}

void frmFiltres::sldContrast_MouseUp() {
  const int v = sldContrast->Value();
  if (!Effect_Contrast(job.ImageFiltreTravail, v)) {
    kitError();
    return;
  }
  AfficherImageFiltre();
  memoire().TotalContraste += v;
  txtValCont->setText(totalText(memoire().TotalContraste));
}

void frmFiltres::sldGama_MouseUp() {
  // gammaAt turns a slider position into the gamma passed to the kit and the step added to
  // TotalGamma; the total is held as int16_t.
  const GammaPick pick = gammaAt(sldGama->Value());
  if (!Effect_Gamma(job.ImageFiltreTravail, static_cast<double>(pick.gamma))) {
    kitError();
    return;
  }
  AfficherImageFiltre();
  memoire().TotalGamma = static_cast<int16_t>(memoire().TotalGamma + pick.step);
  txtGama->setText(totalText(memoire().TotalGamma));
}

// ---------------------------------------------------------------- one-shot effects

template <class Effect>
void frmFiltres::effetPonctuel(Effect effect) {
  BusyCursor busy;
  if (!effect(job.ImageFiltreTravail)) {
    kitError();
    return;
  }
  AfficherImageFiltre();
}

void frmFiltres::cmdNivGris_Click() {
  effetPonctuel([](ImageHandle& h) { return Effect_Grayscale(h); });
}

void frmFiltres::cmdInversion_Click() {
  effetPonctuel([](ImageHandle& h) { return Effect_Invert(h); });
}

void frmFiltres::cmdSharpen_Click() {
  // plus is true when the second option, "Plus", is selected.
  const bool plus = !optSharpen[0]->value();
  effetPonctuel([plus](ImageHandle& h) { return Effect_Sharpen(h, plus); });
}

void frmFiltres::cmdBlur_Click() {
  const bool plus = !optBlur[0]->value();
  effetPonctuel([plus](ImageHandle& h) { return Effect_Blur(h, plus); });
}

void frmFiltres::cmdEmbos_Click() {
  // Check boxes hold 1 when ticked. The first option, "Ombre à gauche", chooses Effect_Emboss and
  // the second chooses Effect_Etch, with the same two flags.
  const bool fort = chkNivBasRelief->value() == 1;
  const bool gris = chkGrisBasRelief->value() == 1;
  const bool gauche = optBasRelief[0]->value();
  effetPonctuel([=](ImageHandle& h) { return gauche ? Effect_Emboss(h, fort, gris) : Effect_Etch(h, fort, gris); });
}

// ---------------------------------------------------------------- colours

void frmFiltres::setAjusterBold(bool bold) {
  QFont font = cmdAjusterRGB->font();
  font.setBold(bold);
  cmdAjusterRGB->setFont(font);
}

void frmFiltres::cmdAjusterRGB_Click() {
  // The normalised texts are written back before the outcome is checked, so the boxes show them
  // even when a message stops the apply.
  const RgbInput in = checkRgbTexts({txtRGB[0]->text(), txtRGB[1]->text(), txtRGB[2]->text()});
  for (size_t i = 0; i < 3; ++i) txtRGB[i]->setText(in.texts[i]);
  if (in.outcome == RgbInput::NotNumeric) {
    ui::MsgBox(kNotNumericMessage);
    return;
  }
  if (in.outcome == RgbInput::OutOfRange) {
    ui::MsgBox(kOutOfRangeMessage);
    return;
  }
  {
    // The boxes return to 0 and the bold clears whether the kit succeeded or not. The busy cursor
    // ends with the block, before the pipette row gives way to the advice.
    BusyCursor busy;
    if (Effect_RGB_Filter(job.ImageFiltreTravail, in.change.red, in.change.green, in.change.blue))
      AfficherImageFiltre();
    else
      kitError();
    for (QLineEdit* t : txtRGB) t->setText(QStringLiteral("0"));
    setAjusterBold(false);
  }
  picPipette->hide();
  lblInfoPipette->show();
}

void frmFiltres::cmdCorrCouleur_Click(int index) {
  BusyCursor busy;
  // Index 0 to 2 is the row clicked; the "Forte dominante" box chooses the stronger correction.
  const RgbChange c = presetCorrection(index, chkCorCouleurFort->value() != 0);
  if (Effect_RGB_Filter(job.ImageFiltreTravail, c.red, c.green, c.blue))
    AfficherImageFiltre();
  else
    kitError();
}

// The advice hides while the pipette window is open, and the picked-colour row can take its place.
void frmFiltres::cmdPipette_Click() {
  lblInfoPipette->hide();
  frmPipette::instance()->Show();
}

void frmFiltres::cmdCalculerNivGris_Click() {
  try {
    const double reference = num::toDouble(comboRefGris->currentText());
    for (size_t i = 0; i < 3; ++i) {
      txtRGB[i]->setText(greyCorrectionText(num::toInt16(lblRGB[i]->text()), reference));
      txtRGB[i]->setCursorPosition(0);  // the start of a long value shows
    }
    setAjusterBold(true);
    cmdAjusterRGB->setFocus();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdCalculerNivGris_Click"), QStringLiteral("frmFiltres")));
  }
}

void frmFiltres::comboRefGris_Click() {
  // The single level is used for all three channels, so the swatch shows that grey; for example
  // "210" gives Color_OLE(210, 210, 210).
  const int level = static_cast<int>(num::val(comboRefGris->currentText()));
  shpRefGris->setFillColor(Color_OLE(level, level, level));
  // The correction is recomputed only while a picked colour is shown.
  if (!picPipette->isHidden()) cmdCalculerNivGris_Click();
}

void frmFiltres::cmdInitRGB_Click() {
  for (QLineEdit* t : txtRGB) t->setText(QStringLiteral("0"));
}

// ---------------------------------------------------------------- memorised pairs

void frmFiltres::rebuildPairList() {
  // The current index is moved to each item as it is added, so the last item ends up selected. The
  // Apply button shows only when at least one pair exists.
  comboLumCont->clear();
  const QStringList items = memoire().MemoLumCont.reloadItems();
  for (const QString& item : items) {
    comboLumCont->addItem(item);
    comboLumCont->setCurrentIndex(comboLumCont->count() - 1);
  }
  cmdAppliquerListe->setVisible(comboLumCont->count() > 0);
}

void frmFiltres::cmdAjouterListe_Click() {
  Memoire& m = memoire();
  // The current totals are stored as a pair. Full brings up the message; any other outcome besides
  // Added changes nothing on screen.
  const MemorisedPairs::Addition a = m.MemoLumCont.add(m.TotalLuminosite, m.TotalContraste);
  if (a.outcome == MemorisedPairs::AddOutcome::Full) {
    ui::MsgBox(MemorisedPairs::kFullMessage);
    return;
  }
  if (a.outcome != MemorisedPairs::AddOutcome::Added) return;
  comboLumCont->addItem(a.item);
  comboLumCont->setCurrentIndex(a.row);
  cmdAppliquerListe->show();
}

// The pair replaces the totals; a change the kit refuses is reported and leaves its
// total as it was.
void frmFiltres::cmdAppliquerListe_Click() {
  Memoire& m = memoire();
  const int i = comboLumCont->currentIndex();
  // The index is -1 on an empty combo, and the used() bound keeps the row read within the stored
  // pairs.
  if (i >= 0 && i < m.MemoLumCont.used()) {
    try {
      const int32_t lum = num::toInt32(m.MemoLumCont.row(i).luminosite);
      const int32_t cont = num::toInt32(m.MemoLumCont.row(i).contraste);
      // A zero pair value makes no kit call and only sets the total to 0. Otherwise, with a total
      // of 6 and a pair value of 4, the kit gets 4 and the total becomes 4.
      if (lum == 0) {
        m.TotalLuminosite = 0;
      } else if (Effect_Brightness(job.ImageFiltreTravail, lum)) {
        m.TotalLuminosite = lum;
        AfficherImageFiltre();
      } else {
        kitError();
      }
      if (cont == 0) {
        m.TotalContraste = 0;
      } else if (Effect_Contrast(job.ImageFiltreTravail, cont)) {
        m.TotalContraste = cont;
        AfficherImageFiltre();
      } else {
        kitError();
      }
    } catch (const AppError& e) {
      ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdAppliquerListe_Click"), QStringLiteral("frmFiltres")));
    }
  }
  // Both displays are refreshed even when no row was applied or a conversion threw.
  txtValLum->setText(totalText(m.TotalLuminosite));
  txtValCont->setText(totalText(m.TotalContraste));
}

void frmFiltres::cmdEffacerListe_Click() {
  // An empty list asks nothing. The question defaults to No, and only Yes clears the stored pairs
  // and the combo and hides Apply.
  if (comboLumCont->count() == 0) return;
  if (ui::MsgBox(QStringLiteral("Supprimer définitivement cette liste ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Liste de filtres en mémoire")) != ui::vbYes)
    return;
  memoire().MemoLumCont.clear();
  comboLumCont->clear();
  cmdAppliquerListe->hide();
}
