/*
 * Runs the window that extrapolates a scale for intermediate focal lengths. The user picks one
 * table of the photo's camera and width. The window gathers the tables that differ from it only by
 * focal length, computes an average coefficient from them, plots each table's deviation, and can
 * send the resulting pixels per 100 microns to the composer. Three list boxes run in parallel
 * (table numbers, focal lengths, deviation percentages). lstSelTable_Click keeps them on the same
 * row, and synchro_ blocks the chain of row changes this sets off. CoefficientMoyen,
 * MicronsPourMillePix, PixelsPour100Microns and BorneDeviation stay in the window between clicks.
 * Form_Load fills the table choice and clears earlier results; comboTable_Click then builds a
 * group and calculates.
 */
#include "measure/windows/frmExtrapolFocale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/windows/OwnerSlot.h"
#include "escutelle/ComposerLayout.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/FocalExtrapolation.h"
#include "core/SharedRoutines.h"
#include "measure/TableQueries.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/Graph.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/QtItemList.h"

namespace {

constexpr int32_t kGris = 0xE0E0E0;
constexpr int32_t kViolet = 0x800080;
constexpr int32_t kRouge = 0x0000FF;
constexpr int32_t kRougeClair = 0xC0C0FF;  // an extrapolated scale in the composer
constexpr int kHaut = 40;                  // the window's top

template <class T>
T* named(T* w, const QString& name) {
  // Returns the widget, so each control is created and named in one expression.
  w->setObjectName(name);
  return w;
}

// Builds a read-only display box: grey background, violet text.
QLineEdit* lecture(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* e = named(new QLineEdit(text, parent), name);
  e->setReadOnly(true);
  inputbox::setBackColor(e, kGris);
  inputbox::setTextColor(e, kViolet);
  return e;
}

// A text box shows CR LF line ends as plain line breaks.
QString lignesAffichees(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

frmExtrapolFocale::frmExtrapolFocale() {
  setWindowTitle(QStringLiteral(" Extrapolation des focales intermédiaires"));
  setWindowIcon(icons::program());
  auto* page = new QVBoxLayout(this);
  // The window takes the size its layout asks for, and the user cannot resize it.
  page->setSizeConstraint(QLayout::SetFixedSize);

  // 1: the photo.
  auto* photo = named(new QGroupBox(QStringLiteral(" 1 : Infos photo "), this), QStringLiteral("fraPhoto"));
  auto* p = new QHBoxLayout(photo);
  txtModele = lecture(photo, QStringLiteral("txtModele"), QStringLiteral("N/A"));
  txtLargeur = lecture(photo, QStringLiteral("txtLargeur"), QStringLiteral("N/A"));
  // Placeholder texts; Form_Load replaces them with the photo's values.
  txtFocale = lecture(photo, QStringLiteral("txtFocale"), QStringLiteral("0 mm ou N/A"));
  p->addWidget(new QLabel(QStringLiteral("Ap. photo :"), photo));
  p->addWidget(txtModele, 2);
  p->addWidget(new QLabel(QStringLiteral("Largeur photo :"), photo));
  p->addWidget(txtLargeur, 1);
  p->addWidget(new QLabel(QStringLiteral("L. focale (zoom) :"), photo));
  p->addWidget(txtFocale, 1);
  page->addWidget(photo);

  // 2: the configuration, its rows and the plot.
  auto* config = named(new QGroupBox(QStringLiteral(" 2 : Choisir une configuration - Vos tables sont déjà filtrées "
                                                    "selon [Ap.photo + Largeur] "),
                                     this),
                       QStringLiteral("fraConfig"));
  auto* c = new QGridLayout(config);
  c->addWidget(new QLabel(QStringLiteral("Choisir une seule table (la focale n'est pas importante) en relation avec "
                                         "votre cliché"),
                          config),
               0, 0, 1, 5);
  comboTable = named(new QComboBox(config), QStringLiteral("comboTable"));
  comboTable->setMinimumContentsLength(40);
  comboTable->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Hidden companion of comboTable: its row r holds, as text, the number of the table on
  // comboTable's row r, and comboTable_Click reads it.
  comboIndexTable = named(new QComboBox(config), QStringLiteral("comboIndexTable"));
  comboIndexTable->hide();
  c->addWidget(comboTable, 1, 0, 1, 5);
  const char* const titres[3] = {"Index table", "Focales", "% erreur"};
  for (int i = 0; i < 3; ++i) {
    // Index 0 holds table numbers, 1 focal lengths and 2 deviation percentages. Single selection
    // gives each list at most one current row, which cmdCommand_Click(0) removes.
    auto* l = named(new QListWidget(config), QStringLiteral("lstSelTable_%1").arg(i));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setFixedWidth(68);
    l->setMinimumHeight(130);
    c->addWidget(new QLabel(QString::fromUtf8(titres[i]), config), 2, i);
    c->addWidget(l, 3, i);
    lstSelTable[static_cast<size_t>(i)] = l;
  }
  auto* boutons = new QVBoxLayout;
  const char* const commandes[3] = {"Effacer élément", "Effacer toute la liste", "(Re) Calculer"};
  for (int i = 0; i < 3; ++i) {
    cmdCommand[static_cast<size_t>(i)] =
        named(new CommandButton(QString::fromUtf8(commandes[i]), config), QStringLiteral("cmdCommand_%1").arg(i));
    boutons->addWidget(cmdCommand[static_cast<size_t>(i)]);
  }
  cmdAplatir = named(new CommandButton(QStringLiteral("Aplatir la courbe"), config), QStringLiteral("cmdAplatir"));
  boutons->addWidget(cmdAplatir);
  boutons->addStretch(1);
  c->addLayout(boutons, 3, 3);
  auto* trace = new QVBoxLayout;
  Graph1 = named(new Graph(config), QStringLiteral("Graph1"));
  Graph1->setMinimumSize(230, 150);
  // Starting point count; TracerDeviation sets it to the number of deviation rows before each
  // plot.
  Graph1->setPointCount(5);
  Graph1->setColors(0x00C0FFC0, 0x000000FF, 0x00FF8080);
  Graph1->setTitle(QStringLiteral("                    Déviation du zoom"));
  // A one-pixel green line drawn over the graph at zero deviation; placerLigneZero moves it after
  // each change to the plot.
  picLine = named(new QFrame(Graph1), QStringLiteral("picLine"));
  picLine->setAutoFillBackground(true);
  QPalette vert = picLine->palette();
  vert.setColor(QPalette::Window, QColor(0, 160, 0));
  picLine->setPalette(vert);
  lblRefFoc = named(new QLabel(QStringLiteral("Cliché = 00.00 mm"), config), QStringLiteral("lblRefFoc"));
  trace->addWidget(Graph1, 1);
  trace->addWidget(lblRefFoc, 0, Qt::AlignHCenter);
  c->addLayout(trace, 2, 4, 2, 1);
  c->setColumnStretch(4, 1);
  page->addWidget(config);

  // 3: the result.
  auto* resultat = named(new QGroupBox(QStringLiteral(" 3 : Résultat"), this), QStringLiteral("fraResultat"));
  auto* r = new QHBoxLayout(resultat);
  lblValeur = named(new QLabel(QStringLiteral("Coefficient (moyenne) ="), resultat), QStringLiteral("lblValeur"));
  for (int i = 0; i < 4; ++i) {
    // All four boxes are created on the window and moved below: the first into the result group,
    // the other three into the test group.
    auto* e = named(new QLineEdit(this), QStringLiteral("txtValeur_%1").arg(i));
    e->setMaximumWidth(80);
    txtValeur[static_cast<size_t>(i)] = e;
  }
  txtValeur[0]->setParent(resultat);
  // The average coefficient is only displayed; cmdEnvoyerAuEscutelle refuses to send while this
  // box is empty.
  txtValeur[0]->setReadOnly(true);
  inputbox::setBackColor(txtValeur[0], kGris);
  lblxPixMic = named(new QLabel(QStringLiteral("infos équivalence"), resultat), QStringLiteral("lblxPixMic"));
  r->addWidget(lblValeur);
  r->addWidget(txtValeur[0]);
  r->addSpacing(12);
  r->addWidget(lblxPixMic, 1);
  page->addWidget(resultat);

  // The test calculator.
  auto* essai = named(new QGroupBox(QStringLiteral(" Pour infos et tests : Calculer équivalence selon focale (selon "
                                                   "config sélectionnée)"),
                                    this),
                      QStringLiteral("fraEssai"));
  auto* e = new QGridLayout(essai);
  for (int i = 1; i < 4; ++i) txtValeur[static_cast<size_t>(i)]->setParent(essai);
  // The focal length typed for the test goes through the decimal-key filter, with
  // ConvertirSeparateurDecimal handling the separator.
  inputbox::filterDecimalKeys(txtValeur[1], ConvertirSeparateurDecimal);
  cmdCalculerUmPourMillePix =
      named(new CommandButton(QStringLiteral("Calculer"), essai), QStringLiteral("cmdCalculerUmPourMillePix"));
  e->addWidget(new QLabel(QStringLiteral("Avec une  focale de :"), essai), 0, 0);
  e->addWidget(txtValeur[1], 0, 1);
  e->addWidget(new QLabel(QStringLiteral("mm"), essai), 0, 2);
  e->addWidget(new QLabel(QStringLiteral("1000 pixels ="), essai), 0, 3);
  e->addWidget(txtValeur[2], 0, 4);
  e->addWidget(new QLabel(QStringLiteral("microns"), essai), 0, 5);
  e->addWidget(new QLabel(QStringLiteral("100 microns ="), essai), 1, 3);
  e->addWidget(txtValeur[3], 1, 4);
  e->addWidget(new QLabel(QStringLiteral("pixels"), essai), 1, 5);
  e->addWidget(cmdCalculerUmPourMillePix, 1, 0, 1, 2, Qt::AlignLeft);
  e->setColumnStretch(6, 1);
  page->addWidget(essai);

  auto* bas = new QHBoxLayout;
  cmdAide = named(new CommandButton(QStringLiteral("Infos importantes"), this), QStringLiteral("cmdAide"));
  cmdAnnuler = named(new CommandButton(QStringLiteral("Annuler"), this), QStringLiteral("cmdAnnuler"));
  cmdEnvoyerAuEscutelle = named(new CommandButton(QStringLiteral("Coller le résultat dans le escutelle"), this),
                                QStringLiteral("cmdEnvoyerAuEscutelle"));
  bas->addWidget(cmdAide);
  bas->addStretch(1);
  bas->addWidget(cmdAnnuler);
  bas->addWidget(cmdEnvoyerAuEscutelle);
  page->addLayout(bas);

  // The help panel lies over the window while it is shown.
  picAide = named(new QFrame(this), QStringLiteral("picAide"));
  picAide->setFrameShape(QFrame::Box);
  picAide->setAutoFillBackground(true);
  QPalette jaune = picAide->palette();
  jaune.setColor(QPalette::Window, QColor(255, 255, 192));
  picAide->setPalette(jaune);
  auto* a = new QVBoxLayout(picAide);
  txtAide = named(new QPlainTextEdit(picAide), QStringLiteral("txtAide"));
  txtAide->setReadOnly(true);
  cmdFermerAide = named(new CommandButton(QStringLiteral("Retour au module ..."), picAide), QStringLiteral("cmdFermerAide"));
  a->addWidget(txtAide, 1);
  a->addWidget(cmdFermerAide, 0, Qt::AlignRight);
  picAide->hide();

  // activated fires only when the user chooses an item, not on setCurrentIndex, so clearing the
  // choice in Form_Load does not start a calculation.
  connect(comboTable, &QComboBox::activated, this, &frmExtrapolFocale::comboTable_Click);
  for (int i = 0; i < 3; ++i) {
    // currentRowChanged also fires when code changes the row, which is why lstSelTable_Click
    // checks synchro_.
    connect(lstSelTable[static_cast<size_t>(i)], &QListWidget::currentRowChanged, this,
            [this, i] { lstSelTable_Click(i); });
    connect(cmdCommand[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { cmdCommand_Click(i); });
  }
  connect(cmdAplatir, &CommandButton::Click, this, &frmExtrapolFocale::cmdAplatir_Click);
  connect(cmdCalculerUmPourMillePix, &CommandButton::Click, this, &frmExtrapolFocale::cmdCalculerUmPourMillePix_Click);
  connect(cmdEnvoyerAuEscutelle, &CommandButton::Click, this, &frmExtrapolFocale::cmdEnvoyerAuEscutelle_Click);
  connect(cmdAnnuler, &CommandButton::Click, this, &frmExtrapolFocale::cmdAnnuler_Click);
  connect(cmdAide, &CommandButton::Click, this, &frmExtrapolFocale::cmdAide_Click);
  connect(cmdFermerAide, &CommandButton::Click, this, &frmExtrapolFocale::cmdFermerAide_Click);
}

QString frmExtrapolFocale::TexteAide() {
  const char* const lignes[] = {
      "Quelques recommandation importantes pour l'extrapolation de focale:",
      "",
      "En aucun cas n'utilisez un zoom numérique (zoom optique uniquement), le logiciel vous le signale si Exif "
      "présents.",
      "Toutes vos tables doivent comporter le même nom d'ap.photo que le tag Exif [Model]",
      "(en principe ce nom est récupéré automatiquement à la création d'une table)",
      "Pour extraire une série complète de focales en relation avec votre cliché, ",
      "les champs [Microscope] et [Config] doivent être tous orthographiés strictement de la même manière !",
      "En cas de doutes, vérifiez / éditez vos tables.",
      "",
      "IsExtrapolation :",
      "Il faut un minimum de 2 ou 3 tables pour calculer un coefficient mais 5 ou 6 tables ",
      "(voir plus selon votre config) permet d'avoir une plage de référence sur toute la gamme du zoom.",
      "*** En gros : Plus votre zoom à de déviation, plus il faut de tables ! ***",
      "Important : Les deux extrêmes (la plus petite et la plus grande focale) sont obligatoires !",
      "(la plus petite peut être celle utilisée uniquement en microscopie !)",
      "",
      "Aplatir la courbe de déviation :",
      "Pour réduir au maximum le taux d'erreur, il faut supprimer les valeurs les plus éloignées de la focale de "
      "votre cliché.",
      "Essayez de conserver que les deux focales les plus proches (en dessus et en dessous)",
      "Pour ceci, soit sélectionner manuellement les lignes à supprimer et cliquez sur [Effacer élément]",
      "soit utiliser le bouton [Aplatir la courbe]",
      "",
      "Infos diverses :",
      "A partir de la version 123 (der. maj), les focales ont deux décimales de précision.",
      "Vous pouvez corriger vos tables manuellement ou les refaire si nécessaire.",
      "(je n'ai pas testé si cela influe beaucoup sur le résultat)",
      "Si vous avez utilisé l'extrapolation, un [*] sera visible dans l'échelle du escutelle",
      "et le tag [ExtrapolFoc=] des méta-comments sera égal à 1 ...",
      "Pour conclure, noubliez pas qu'en plus des déviations de zoom, vous pouvez cumuler des erreurs selon les "
      "objectifs utilisés ...",
      "Donc réalisez des essais !",
      "",
      "Merci d'avoir lu ces infos",
  };
  QString t;
  // Each line ends with CR LF; lignesAffichees turns the breaks into plain line breaks before
  // display.
  for (const char* l : lignes) t += QString::fromUtf8(l) + QStringLiteral("\r\n");
  return t;
}

// ---------------------------------------------------------------- load and unload

void frmExtrapolFocale::Form_Load() {
  // Opened from the composer, the window belongs to the composer; otherwise it belongs to the
  // photo window.
  QWidget* proprietaire = job.ExtrapolDepuisEscutelle ? static_cast<QWidget*>(frmAjouterEscutelle::instance())
                                                      : static_cast<QWidget*>(frmFichierPhoto::instance());
  takeToolWindowOwner(this, proprietaire);
  adjustSize();
  forms::placeWindow(this, forms::place::centredAtTop(kHaut));

  txtAide->setPlainText(lignesAffichees(TexteAide()));
  for (QListWidget* l : lstSelTable) l->clear();
  txtValeur[0]->clear();
  lblxPixMic->clear();
  // Shows the photo's focal length as the reference for the deviation plot.
  lblRefFoc->setText(QStringLiteral("Cliché = ") + num::singleToText(job.FocaleAPN) + QStringLiteral(" mm"));
  inputbox::setTextColor(txtValeur[2], kRouge);
  inputbox::setTextColor(txtValeur[3], kRouge);
  effacerTrace();

  ComboItems tables(comboTable);
  ComboItems index(comboIndexTable);
  // Fills comboTable with the lines of the tables matching the photo's camera model and width, and
  // comboIndexTable with their numbers. Both lists start with a blank or "0" entry.
  RemplirComboTableExrapol(tables, index);
  // No row is selected after filling. A count below 2 means only the blank entry is there, so no
  // table matched.
  comboTable->setCurrentIndex(-1);
  if (comboTable->count() < 2) ui::MsgBox(QStringLiteral("Aucune équivalence trouvée pour cette image ..."));

  txtModele->setText(escutelle::TexteModeleSource(job));
  txtFocale->setText(escutelle::TexteFocaleSource(job));
  txtLargeur->setText(escutelle::TexteLargeurSource(job));
}

void frmExtrapolFocale::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  // Clears the flag, so a later opening from the photo window takes the right owner, and
  // SelectionnerGroupe leaves job.Microscope and job.Modele alone.
  job.ExtrapolDepuisEscutelle = false;
}

// ---------------------------------------------------------------- lists

QStringList frmExtrapolFocale::lignes(int liste) const {
  QStringList out;
  const QListWidget* l = lstSelTable[static_cast<size_t>(liste)];
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Rebuilds the deviation list with one empty row per focal length, so all three lists have the
// same count before CalculerCoefficient fills in the deviations.
void frmExtrapolFocale::lignesVides() {
  lstSelTable[2]->clear();
  for (int i = 0; i < lstSelTable[1]->count(); ++i) lstSelTable[2]->addItem(QString());
}

void frmExtrapolFocale::lstSelTable_Click(int index) {
  // While synchro_ is non-zero, row changes come from code. Returning here stops the setCurrentRow
  // calls below from calling back into this method. Example: a click on row 2 of the focal list
  // sets row 2 in lists 0 and 2, and their signals return at once.
  if (synchro_) return;
  ++synchro_;
  const int ligne = lstSelTable[static_cast<size_t>(index)]->currentRow();
  for (int i = 0; i < 3; ++i)
    if (i != index) lstSelTable[static_cast<size_t>(i)]->setCurrentRow(ligne);
  --synchro_;
}

void frmExtrapolFocale::viderResultat() {
  txtValeur[0]->clear();
  lblxPixMic->clear();
}

void frmExtrapolFocale::effacerTrace() {
  Graph1->clear();
  placerLigneZero();
}

void frmExtrapolFocale::placerLigneZero() {
  // The range is symmetric, so 0 lies half-way down the plotting area.
  const QRect a = Graph1->plotArea();
  picLine->setGeometry(a.left(), a.top() + a.height() / 2, a.width(), 1);
  picLine->raise();
}

void frmExtrapolFocale::comboTable_Click() {
  for (QListWidget* l : lstSelTable) l->clear();
  viderResultat();
  effacerTrace();
  // Resets the plot bound that TracerDeviation carries from one plot to the next, so a new group
  // starts its plot fresh.
  BorneDeviation = 0;
  const int choix = comboTable->currentIndex();
  // The hidden combo is parallel, so the same row gives the chosen table's number. Row 0 (the
  // blank entry) and row -1 build no group.
  comboIndexTable->setCurrentIndex(choix);
  if (choix >= 1) {
    const int numero = num::toInt16(num::val(comboIndexTable->currentText()));
    ListItems focales(lstSelTable[1]);
    ListItems numeros(lstSelTable[0]);
    SelectionnerGroupe(numero, focales, numeros);
    // SelectionnerGroupe fills only the numbers and focal lengths; the deviation list is brought
    // to the same length here.
    lignesVides();
  }
  // Runs even when no table was chosen, on the lists just cleared. The recalculation below then
  // shows the "at least 2" message; a group of a single table also shows it.
  SupprimerDoublons();
  ListItems focales(lstSelTable[1]);
  ListItems numeros(lstSelTable[0]);
  extrapolation::TrierListesParalleles(focales, numeros);
  lstSelTable[2]->setCurrentRow(lstSelTable[1]->currentRow());
  cmdCommand_Click(2);
}

void frmExtrapolFocale::SupprimerDoublons() {
  ListItems focales(lstSelTable[1]);
  ListItems numeros(lstSelTable[0]);
  // Duplicate removal may shorten the two lists, so the deviation list is rebuilt afterwards to
  // match them.
  if (extrapolation::RetirerDoublonsParalleles(focales, numeros)) ui::MsgBox(QStringLiteral("Doublons supprimés !"));
  lignesVides();
}

// ---------------------------------------------------------------- commands

void frmExtrapolFocale::cmdCommand_Click(int index) {
  switch (index) {
    case 0: {
      effacerTrace();
      viderResultat();
      bool tous = true;
      // A row is removed only when every list has at least one row, so the three lists lose a row
      // together.
      for (QListWidget* l : lstSelTable) tous = tous && l->count() >= 1;
      if (!tous) break;
      // Raised so the removals and the deselection below do not make lstSelTable_Click move the
      // other lists' rows while they change.
      ++synchro_;
      for (QListWidget* l : lstSelTable) {
        const int ligne = l->currentRow();
        if (ligne >= 0) delete l->takeItem(ligne);
      }
      // The next removal waits for a row chosen again.
      for (QListWidget* l : lstSelTable) l->setCurrentRow(-1);
      --synchro_;
      break;
    }
    case 1:
      effacerTrace();
      viderResultat();
      for (QListWidget* l : lstSelTable) l->clear();
      break;
    default:
      txtValeur[0]->clear();
      effacerTrace();
      // The coefficient needs at least two table numbers; with fewer, the result is cleared and
      // the user is told.
      if (lstSelTable[0]->count() >= 2) {
        CalculerCoefficient();
        TracerDeviation();
      } else {
        viderResultat();
        ui::MsgBox(QStringLiteral("Il faut au moins %1 éléments pour calculer un coefficient !").arg(2));
      }
      break;
  }
}

void frmExtrapolFocale::CalculerCoefficient() {
  // Each computation starts without a result, so a failed one never leaves the previous
  // group's pixels to be sent.
  CoefficientMoyen = 0;
  MicronsPourMillePix = 0;
  PixelsPour100Microns = 0;
  ListItems deviations(lstSelTable[2]);
  const extrapolation::Resultat r = extrapolation::CalculerCoefficient(lignes(0), job.FocaleAPN, deviations);
  // When r.lu is false, the three values stay 0, and cmdEnvoyerAuEscutelle refuses to send.
  if (!r.lu) return;
  // Selects the last row of the numbers; TracerDeviation does the same for the deviation list.
  lstSelTable[0]->setCurrentRow(lstSelTable[0]->count() - 1);
  CoefficientMoyen = r.coefficient;
  MicronsPourMillePix = r.micronsPourMillePix;
  PixelsPour100Microns = r.pixelsPour100Microns;
  txtValeur[0]->setText(r.txtCoefficient);
  lblxPixMic->setText(r.legende);
}

void frmExtrapolFocale::TracerDeviation() {
  Graph1->clear();
  Graph1->setPointCount(lstSelTable[2]->count());
  // The bound comes back from the routine and is kept, so the next plot of the same group starts
  // from it.
  const extrapolation::Trace t = extrapolation::TracerDeviation(lignes(2), BorneDeviation);
  BorneDeviation = t.borneDeviation;
  Graph1->setRange(t.bas, t.haut);
  if (t.calculee && t.avertir)
    ui::MsgBox(QStringLiteral("Une table affiche plus de 15% de déviation !\r\n"
                              "Il y a peut-être une erreur dans vos tables ... ?"));
  // One plotted value per deviation row, in list order.
  for (int32_t v : t.valeurs) Graph1->addValue(v);
  if (lstSelTable[2]->count() > 0) lstSelTable[2]->setCurrentRow(lstSelTable[2]->count() - 1);
  // The zero line is placed again after the range is set and the values are drawn.
  placerLigneZero();
}

void frmExtrapolFocale::cmdAplatir_Click() { AplatirCourbe(); }

void frmExtrapolFocale::AplatirCourbe() {
  // e->dessous and e->dessus are row positions in the focal list; the same rows of the parallel
  // number list give the table numbers.
  const std::optional<extrapolation::Encadrement> e = extrapolation::AplatirCourbe(lignes(1), job.FocaleAPN);
  if (!e) {
    ui::MsgBox(QStringLiteral("Impossible de trouver les valeurs sup. et/ou inf. !"));
    return;
  }
  const QStringList numeros = lignes(0);
  const int dessous = num::toInt16(num::val(numeros.value(e->dessous)));
  const int dessus = num::toInt16(num::val(numeros.value(e->dessus)));
  // Raised while the lists are refilled, so row changes do not move the other lists.
  ++synchro_;
  for (QListWidget* l : lstSelTable) l->clear();
  // Only two rows remain, the one below and then the one above, each with an empty deviation row;
  // the coefficient and plot are then computed from these two.
  for (const auto& [numero, focale] : {std::pair{dessous, e->focaleDessous}, std::pair{dessus, e->focaleDessus}}) {
    lstSelTable[0]->addItem(QString::number(numero));
    lstSelTable[1]->addItem(num::singleToText(focale));
    lstSelTable[2]->addItem(QString());
  }
  --synchro_;
  CalculerCoefficient();
  TracerDeviation();
}

void frmExtrapolFocale::cmdCalculerUmPourMillePix_Click() {
  QString focale = txtValeur[1]->text();
  // The box is set back to `focale` after the call, whether or not a result comes back. A
  // coefficient of 0 comes from no calculation, or from a failed one.
  const std::optional<extrapolation::Essai> e = extrapolation::EssaiFocale(focale, CoefficientMoyen);
  txtValeur[1]->setText(focale);
  if (!e) return;
  txtValeur[2]->setText(QString::number(e->micronsPourMillePix));
  txtValeur[3]->setText(e->pixelsPour100Microns);
}

void frmExtrapolFocale::cmdEnvoyerAuEscutelle_Click() {
  // Refuses until a calculation has produced a coefficient and a pixel count; CalculerCoefficient
  // sets both to 0 before each attempt.
  if (txtValeur[0]->text().isEmpty() || CoefficientMoyen == 0 || PixelsPour100Microns == 0) {
    ui::MsgBox(QStringLiteral("Effectuez d'abord le calcul ..."));
    return;
  }
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  c->fraChoixTable->setExpanded(false);
  // The objective is cleared, so the user has to pick one for the extrapolated scale; the closing
  // message asks for it.
  c->ComboObjectif->setCurrentIndex(-1);
  c->ComboObjectif->setEditText(QString());
  // Sends the scale as 100 microns = PixelsPour100Microns pixels.
  c->txtMic->setText(QStringLiteral("100"));
  c->txtPix->setText(QString::number(PixelsPour100Microns));
  // The light red back colour marks these three composer fields as holding an extrapolated scale.
  for (QWidget* w : {static_cast<QWidget*>(c->ComboObjectif), static_cast<QWidget*>(c->txtMic),
                     static_cast<QWidget*>(c->txtPix)})
    inputbox::setBackColor(w, kRougeClair);
  // Set before Unload; Form_Unload clears ExtrapolDepuisEscutelle but leaves this flag for the
  // composer.
  job.ExtrapolationFoc = true;
  Unload();
  ui::MsgBox(QStringLiteral("N'oubliez pas de sélectionner un objectif ..."));
}

void frmExtrapolFocale::cmdAnnuler_Click() {
  // Cancelling clears the flag, so the composer does not treat its scale as extrapolated.
  job.ExtrapolationFoc = false;
  Unload();
}

void frmExtrapolFocale::cmdAide_Click() {
  // Covers the window, leaving an 8-pixel margin, and is raised above every other control.
  picAide->setGeometry(8, 8, width() - 16, height() - 16);
  picAide->show();
  picAide->raise();
}

void frmExtrapolFocale::cmdFermerAide_Click() { picAide->hide(); }
