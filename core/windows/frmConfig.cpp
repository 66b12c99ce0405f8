/*
 * Options window: five tabs built in the constructor edit the author, file naming, help flags,
 * working folders, objective list, output format, image weight, browser and four outside programs.
 * Form_Load takes an owner, reloads the settings into `job` and copies them into the controls;
 * cmdOK_Click checks and normalises the fields, writes them all to the user configuration, reloads
 * `job` and refreshes the main window's program menu. The output-format buttons and the
 * default-weight button act at once, outside OK and cancel. Form_Unload gives back the owner,
 * shows the main window when no measuring window is open, and refills the objective combo of the
 * creation window when the user came from there.
 */
#include "core/windows/frmConfig.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/OutputFormat.h"
#include "core/ScreenInfo.h"
#include "core/Settings.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/ModMain.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmMesure.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/widgets/QtItemList.h"

namespace {

QGroupBox* frame(const QString& caption, QWidget* parent) {
  auto* g = new QGroupBox(caption, parent);
  return g;
}

// The tooltip is set only when one is given.
QLineEdit* box(const char* name, QWidget* parent, const QString& tip = {}) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) t->setToolTip(tip);
  return t;
}

// Returning the same pointer lets a widget be created and named in one expression.
template <class T>
T* named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Errors are reported against this form's name plus the procedure given.
QString formError(const AppError& e, const char* procedure) {
  return errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmConfig"));
}

// Widths that match no output format leave the box's colour as it was.
void colourBox(QLineEdit* box, int width) {
  if (auto row = outputFormatOfWidth(width))
    box->setStyleSheet(QStringLiteral("background-color: %1;")
                           .arg(ole::toColor(kOutputFormats[static_cast<size_t>(*row)].colour).name()));
}

}  // namespace

frmConfig::frmConfig() {
  setObjectName(QStringLiteral("frmConfig"));
  setWindowTitle(QStringLiteral(" Ostravel : Options"));
  setWindowIcon(icons::program());
  auto* layout = new QVBoxLayout(this);
  // Tab order sets the indexes: 0 general, 1 folders, 2 objectives, 3 formats, 4 outside programs.
  SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
  SSTab1->addTab(buildGeneral(), QStringLiteral("Genérales"));
  SSTab1->addTab(buildFolders(), QStringLiteral("Dossiers"));
  SSTab1->addTab(buildObjectives(), QStringLiteral("Objectifs"));
  SSTab1->addTab(buildFormats(), QStringLiteral("Formats"));
  SSTab1->addTab(buildPrograms(), QStringLiteral("Ap. externes"));
  layout->addWidget(SSTab1);
  auto* buttons = new QHBoxLayout;
  cmdAnnuler = named(new CommandButton(QStringLiteral("Annuler"), this), QStringLiteral("cmdAnnuler"));
  cmdOK = named(new CommandButton(QStringLiteral("Sauver et sortir"), this), QStringLiteral("cmdOK"));
  cmdOK->setToolTip(QStringLiteral("Sauver config"));
  buttons->addStretch();
  buttons->addWidget(cmdAnnuler);
  buttons->addWidget(cmdOK);
  layout->addLayout(buttons);
  connect(cmdOK, &CommandButton::Click, this, &frmConfig::cmdOK_Click);
  connect(cmdAnnuler, &CommandButton::Click, this, &frmConfig::cmdAnnuler_Click);
}

QWidget* frmConfig::buildGeneral() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* author = frame(QStringLiteral(" Nom d'auteur "), page);
  auto* ag = new QHBoxLayout(author);
  ag->addWidget(new QLabel(QStringLiteral("Votre signature :"), author));
  txtNomAuteur = box("txtNomAuteur", author, QStringLiteral("Saisissez ici votre nom d'auteur"));
  ag->addWidget(txtNomAuteur);
  v->addWidget(author);

  auto* names = frame(QStringLiteral(" Noms des fichiers images (sauvegarde) "), page);
  auto* ng = new QGridLayout(names);
  chkTitreImage = named(new CheckBox(QStringLiteral("Utiliser le titre du escutelle comme nom de fichier (conseillé)"), names),
                        QStringLiteral("chkTitreImage"));
  chkTitreImage->setToolTip(QStringLiteral(
      "A cocher si vous préférez utiliser le titre du escutelle comme nom de fichier à la sauvegarde"));
  lblTitre = new QLabel(QStringLiteral("Titre :"), names);
  txtNomFichImage = box("txtNomFichImage", names, QStringLiteral("Partie titre du fichier"));
  lblCommencer = new QLabel(QStringLiteral("Commencer à :"), names);
  txtNextNumberImage = box("txtNextNumberImage", names, QStringLiteral("Partie chiffres de l'image"));
  // Filtered so that a typed "." or "," becomes the locale's separator.
  txtNextNumberImage->installEventFilter(this);
  ng->addWidget(chkTitreImage, 0, 0, 1, 4);
  ng->addWidget(lblTitre, 1, 0);
  ng->addWidget(txtNomFichImage, 1, 1);
  ng->addWidget(lblCommencer, 1, 2);
  ng->addWidget(txtNextNumberImage, 1, 3);
  v->addWidget(names);
  // The title fields are enabled or disabled as the box changes.
  connect(chkTitreImage, &CheckBox::Click, this, &frmConfig::chkTitreImage_Click);

  auto* help = frame(QStringLiteral(" Messages d'aide et divers "), page);
  auto* hg = new QVBoxLayout(help);
  chkImageAccueil = named(new CheckBox(QStringLiteral("Afficher l'image d'accueil au démarage"), help),
                          QStringLiteral("chkImageAccueil"));
  chkMessageBox = named(new CheckBox(QStringLiteral("Activer les messages d'aide entre les étapes de progression (1 à 4)"), help),
                        QStringLiteral("chkMessageBox"));
  chkMessageBox->setToolTip(QStringLiteral("Affiche ou pas les messages d'aide entre les étapes principales"));
  chkMajAuto = named(new CheckBox(QStringLiteral("Vérifier les mises à jour au démarage"), help), QStringLiteral("chkMajAuto"));
  hg->addWidget(chkImageAccueil);
  hg->addWidget(chkMessageBox);
  hg->addWidget(chkMajAuto);
  v->addWidget(help);

  auto* mode = frame(QStringLiteral(" Mode de travail "), page);
  auto* mg = new QVBoxLayout(mode);
  mg->addWidget(new QLabel(QStringLiteral("Infos: Cette version n'utilise plus les modes de travail assistés !"), mode));
  mg->addWidget(new QLabel(QStringLiteral("Le format de sortie se choisit dans l'onglet \"Formats\"."), mode));
  v->addWidget(mode);
  v->addStretch();
  return page;
}

QWidget* frmConfig::buildFolders() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* open = frame(QStringLiteral(" Ouverture d'images "), page);
  auto* og = new QVBoxLayout(open);
  chkModeOuvrir = named(new CheckBox(QStringLiteral("Utiliser le menu Rechercher-Visionner pour choisir une image"), open),
                        QStringLiteral("chkModeOuvrir"));
  og->addWidget(chkModeOuvrir);
  v->addWidget(open);

  auto* folders = frame(QStringLiteral(" Dossiers  (par défaut ~/Ostravel/...)"), page);
  auto* fg = new QGridLayout(folders);
  const struct {
    const char* box;
    const char* button;
    const char* caption;
    const char* need;
  } rows[] = {{"txtRepTravail", "cmdRepTravail", "Dossier de travail", "(obligatoire)"},
              {"txtRepEtalon", "cmdRepEtalon", "Dossier images étalon", "(obligatoire)"},
              {"txtRepApPhoto", "cmdRepApPhoto", "Dossier images ap.photo", "(facultatif)"}};
  std::array<QLineEdit*, 3> boxes{};
  std::array<CommandButton*, 3> buttons{};
  // Each row gives a browse button, a path box, a clear button and a note saying whether the
  // folder is required.
  for (int i = 0; i < 3; ++i) {
    buttons[i] = named(new CommandButton(QString::fromUtf8(rows[i].caption), folders), QString::fromLatin1(rows[i].button));
    boxes[i] = box(rows[i].box, folders);
    cmdEffacerDirTxt[static_cast<size_t>(i)] =
        named(new CommandButton(QStringLiteral("X"), folders), QStringLiteral("cmdEffacerDirTxt_%1").arg(i));
    cmdEffacerDirTxt[static_cast<size_t>(i)]->setToolTip(QStringLiteral("Effacer"));
    fg->addWidget(buttons[i], i, 0);
    fg->addWidget(boxes[i], i, 1);
    fg->addWidget(cmdEffacerDirTxt[static_cast<size_t>(i)], i, 2);
    fg->addWidget(new QLabel(QString::fromLatin1(rows[i].need), folders), i, 3);
    // The index is captured so each clear button empties only its own box.
    connect(cmdEffacerDirTxt[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { cmdEffacerDirTxt_Click(i); });
  }
  // The generic arrays are copied into the named members used by the rest of the form.
  cmdRepTravail = buttons[0];
  cmdRepEtalon = buttons[1];
  cmdRepApPhoto = buttons[2];
  cmdRepTravail->setToolTip(QStringLiteral("Sortie pour les photos formatées"));
  txtRepTravail = boxes[0];
  txtRepEtalon = boxes[1];
  txtRepApPhoto = boxes[2];
  connect(cmdRepTravail, &CommandButton::Click, this, &frmConfig::cmdRepTravail_Click);
  connect(cmdRepEtalon, &CommandButton::Click, this, &frmConfig::cmdRepEtalon_Click);
  connect(cmdRepApPhoto, &CommandButton::Click, this, &frmConfig::cmdRepApPhoto_Click);
  v->addWidget(folders);
  v->addStretch();
  return page;
}

QWidget* frmConfig::buildObjectives() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* f = frame(QStringLiteral(" Saisir ici votre série  d'objectifs "), page);
  auto* g = new QGridLayout(f);
  lstSaisieObjectif = named(new QListWidget(f), QStringLiteral("lstSaisieObjectif"));
  lstSaisieObjectif->setToolTip(QStringLiteral("Liste des objectifs : Cliquez sur un élément pour le sélectionner"));
  txtTotObjectif = box("txtTotObjectif", f);
  txtTotObjectif->setReadOnly(true);
  txtTotObjectif->setMaximumWidth(50);
  txtNewObjectif = box("txtNewObjectif", f,
                       QStringLiteral("Saisissez ici la valeur de votre objectif (chiffres uniquement, sép. décimal = point)"));
  // The new objective box gets the same separator conversion as the other numeric boxes.
  txtNewObjectif->installEventFilter(this);
  cmdAjouterObjectif = named(new CommandButton(QStringLiteral("Ajouter"), f), QStringLiteral("cmdAjouterObjectif"));
  cmdAjouterObjectif->setToolTip(QStringLiteral("Ajouter dans la liste"));
  cmdEffacerElement = named(new CommandButton(QStringLiteral("Effacer sélection"), f), QStringLiteral("cmdEffacerElement"));
  cmdEffacerElement->setToolTip(QStringLiteral("Effacer l'élément sélectionné de la liste"));
  cmdEffacerListe = named(new CommandButton(QStringLiteral("Effacer tout"), f), QStringLiteral("cmdEffacerListe"));
  cmdEffacerListe->setToolTip(QStringLiteral("Effacer toute la liste"));
  Label4 = named(new QLabel(f), QStringLiteral("Label4"));
  // The list takes the left column over six rows; the entry box, buttons and count sit to its
  // right.
  g->addWidget(lstSaisieObjectif, 0, 0, 6, 1);
  g->addWidget(txtNewObjectif, 0, 1);
  g->addWidget(cmdAjouterObjectif, 0, 2);
  g->addWidget(Label4, 1, 1, 1, 2);
  g->addWidget(cmdEffacerElement, 2, 1, 1, 2);
  g->addWidget(cmdEffacerListe, 3, 1, 1, 2);
  auto* count = new QHBoxLayout;
  count->addWidget(txtTotObjectif);
  count->addWidget(new QLabel(QStringLiteral("objectifs dans votre liste"), f));
  g->addLayout(count, 4, 1, 1, 2);
  v->addWidget(f);
  connect(cmdAjouterObjectif, &CommandButton::Click, this, &frmConfig::cmdAjouterObjectif_Click);
  connect(cmdEffacerElement, &CommandButton::Click, this, &frmConfig::cmdEffacerElement_Click);
  connect(cmdEffacerListe, &CommandButton::Click, this, &frmConfig::cmdEffacerListe_Click);
  return page;
}

QWidget* frmConfig::buildFormats() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* out = frame(QStringLiteral(" Format de sortie "), page);
  auto* og = new QGridLayout(out);
  og->addWidget(new QLabel(QStringLiteral("Format en cours ="), out), 0, 0);
  txtFormatEnCours = box("txtFormatEnCours", out);
  txtFormatEnCours->setReadOnly(true);
  comboFormatSortie = named(new QComboBox(out), QStringLiteral("comboFormatSortie"));
  cmdAppliquerFormatSortie = named(new CommandButton(QStringLiteral("Appliquer"), out), QStringLiteral("cmdAppliquerFormatSortie"));
  // These are switch buttons and react on MouseDown, not on Click.
  cmdFormatSortieDefaut = named(new SwitchButton(QStringLiteral("Défaut 750 x 562"), out), QStringLiteral("cmdFormatSortieDefaut"));
  cmdFormatSortieDefaut2 = named(new SwitchButton(QStringLiteral("Défaut 800 x 600"), out), QStringLiteral("cmdFormatSortieDefaut2"));
  cmdFormatSortieDefaut->setToolTip(QStringLiteral("Raccourci format sortie"));
  cmdFormatSortieDefaut2->setToolTip(QStringLiteral("Raccourci format sortie"));
  og->addWidget(txtFormatEnCours, 0, 1);
  og->addWidget(comboFormatSortie, 1, 0);
  og->addWidget(cmdAppliquerFormatSortie, 1, 1);
  og->addWidget(cmdFormatSortieDefaut, 2, 0);
  og->addWidget(cmdFormatSortieDefaut2, 2, 1);
  v->addWidget(out);
  connect(cmdAppliquerFormatSortie, &CommandButton::Click, this, &frmConfig::cmdAppliquerFormatSortie_click);
  connect(cmdFormatSortieDefaut, &SwitchButton::MouseDown, this, &frmConfig::cmdFormatSortieDefaut_MouseDown);
  connect(cmdFormatSortieDefaut2, &SwitchButton::MouseDown, this, &frmConfig::cmdFormatSortieDefaut2_MouseDown);

  auto* weight = frame(QStringLiteral(" Poids maximum de l'image formatée "), page);
  auto* wg = new QHBoxLayout(weight);
  wg->addWidget(new QLabel(QStringLiteral("Max = "), weight));
  txtPoidsMax = box("txtPoidsMax", weight, QStringLiteral("Poids max image finale"));
  txtPoidsMax->installEventFilter(this);
  wg->addWidget(txtPoidsMax);
  wg->addWidget(new QLabel(QStringLiteral("ko"), weight));
  lblDefautPoids = named(new QLabel(weight), QStringLiteral("lblDefautPoids"));
  wg->addWidget(lblDefautPoids);
  cmdValParDefautPoidsImage =
      named(new CommandButton(QStringLiteral("Défaut 250 ko"), weight), QStringLiteral("cmdValParDefautPoidsImage"));
  cmdValParDefautPoidsImage->setToolTip(QStringLiteral("Remettre la valeur par défaut"));
  wg->addWidget(cmdValParDefautPoidsImage);
  v->addWidget(weight);
  connect(cmdValParDefautPoidsImage, &CommandButton::Click, this, &frmConfig::cmdValParDefautPoidsImage_Click);

  auto* measure = frame(QStringLiteral(" Taille d'affichage de l'image pour les opérations de mesure "), page);
  auto* mg = new QVBoxLayout(measure);
  // Index 0 is the reduced display and 1 the standard one, matching the stored ChoixFormatMesure
  // values "0" and "1".
  optTailleMesure[0] = named(new OptionButton(QStringLiteral("Affichage réduit, préférable pour écran 800 x 600"), measure),
                             QStringLiteral("optTailleMesure_0"));
  optTailleMesure[1] = named(new OptionButton(QStringLiteral("Affichage standard, par défaut"), measure),
                             QStringLiteral("optTailleMesure_1"));
  mg->addWidget(optTailleMesure[0]);
  mg->addWidget(optTailleMesure[1]);
  v->addWidget(measure);

  auto* escutelle = frame(QStringLiteral(" Disposition du escutelle "), page);
  auto* eg = new QVBoxLayout(escutelle);
  // Index 1 is added first so it is shown on top; each index matches the EscutelleHB value it
  // stands for.
  optEscutelleHB[1] = named(new OptionButton(QStringLiteral("Escutelle placé sous  l'image, 3 lignes  (conseillé pour les forum)"), escutelle),
                            QStringLiteral("optEscutelleHB_1"));
  optEscutelleHB[0] = named(new OptionButton(QStringLiteral("Escutelle collé sur l'image, 2 lignes"), escutelle),
                            QStringLiteral("optEscutelleHB_0"));
  eg->addWidget(optEscutelleHB[1]);
  eg->addWidget(optEscutelleHB[0]);
  v->addWidget(escutelle);

  auto* misc = frame(QStringLiteral(" Divers "), page);
  auto* dg = new QVBoxLayout(misc);
  chkMethodeRedim = named(new CheckBox(QStringLiteral(" Choisir les méthodes de redimensionnement (algorithmes)"), misc),
                          QStringLiteral("chkMethodeRedim"));
  dg->addWidget(chkMethodeRedim);
  v->addWidget(misc);
  v->addStretch();
  return page;
}

QWidget* frmConfig::buildPrograms() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* nav = frame(QStringLiteral(" Choisir un navigateur Internet   (consultation de l'aide et divers) "), page);
  auto* ng = new QGridLayout(nav);
  optNav[0] = named(new OptionButton(QStringLiteral("Navigateur par défaut"), nav), QStringLiteral("optNav_0"));
  optNav[0]->setToolTip(QStringLiteral("Navigateur par défaut du bureau"));
  optNav[1] = named(new OptionButton(QStringLiteral("Autres"), nav), QStringLiteral("optNav_1"));
  optNav[1]->setToolTip(QStringLiteral("Autres navigateurs"));
  // The hidden box holds the full program path, while the visible one shows only its file name.
  txtNavFull = box("txtNavFull", nav);
  txtNavFull->hide();
  txtNavName = box("txtNavName", nav, QStringLiteral("Nom du navigateur"));
  txtNavName->setReadOnly(true);
  cmdChoisirNav = named(new CommandButton(QStringLiteral("choisir"), nav), QStringLiteral("cmdChoisirNav"));
  cmdChoisirNav->setToolTip(QStringLiteral("Cliquez pour choisir une navigateur"));
  ng->addWidget(optNav[0], 0, 0);
  ng->addWidget(optNav[1], 1, 0);
  ng->addWidget(txtNavName, 1, 1);
  ng->addWidget(cmdChoisirNav, 1, 2);
  v->addWidget(nav);
  for (int i = 0; i < 2; ++i) connect(optNav[static_cast<size_t>(i)], &OptionButton::Click, this, [this, i] { optNav_Click(i); });
  connect(cmdChoisirNav, &CommandButton::Click, this, &frmConfig::cmdChoisirNav_Click);

  auto* apps = frame(QStringLiteral(" Applications externes (graphiques) "), page);
  auto* ag = new QGridLayout(apps);
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    // The shared name given by box is replaced at once by an indexed one.
    txtNumAp[k] = box("txtNumAp", apps);
    txtNumAp[k]->setObjectName(QStringLiteral("txtNumAp_%1").arg(i));
    // The slot numbers shown are 1 to 4 while the indexes run from 0 to 3.
    txtNumAp[k]->setText(QString::number(i + 1));
    txtNumAp[k]->setReadOnly(true);
    txtNumAp[k]->setMaximumWidth(30);
    txtApExtName[k] = box("txtApExtName", apps, QStringLiteral("Nom de l'application"));
    txtApExtName[k]->setObjectName(QStringLiteral("txtApExtName_%1").arg(i));
    txtApExtName[k]->setReadOnly(true);
    // The full path stays hidden; only its file name is displayed.
    txtApExtFull[k] = box("txtApExtFull", apps);
    txtApExtFull[k]->setObjectName(QStringLiteral("txtApExtFull_%1").arg(i));
    txtApExtFull[k]->hide();
    cmdChoisirApExt[k] = named(new CommandButton(QStringLiteral("choisir"), apps), QStringLiteral("cmdChoisirApExt_%1").arg(i));
    cmdChoisirApExt[k]->setToolTip(QStringLiteral("Cliquez pour charger une application"));
    cmdEffacerApExt[k] = named(new CommandButton(QStringLiteral("X"), apps), QStringLiteral("cmdEffacerApExt_%1").arg(i));
    cmdEffacerApExt[k]->setToolTip(QStringLiteral("Supprimer cette application de la liste"));
    ag->addWidget(txtNumAp[k], i, 0);
    ag->addWidget(txtApExtName[k], i, 1);
    ag->addWidget(cmdChoisirApExt[k], i, 2);
    ag->addWidget(cmdEffacerApExt[k], i, 3);
    connect(cmdChoisirApExt[k], &CommandButton::Click, this, [this, i] { ChoisirApplicationExterne(i); });
    connect(cmdEffacerApExt[k], &CommandButton::Click, this, [this, i] { cmdEffacerApExt_Click(i); });
  }
  // The hidden list is used by cmdOK_Click to pack the filled program slots to the front.
  lstApExt = named(new QListWidget(apps), QStringLiteral("lstApExt"));
  lstApExt->hide();
  v->addWidget(apps);
  v->addStretch();
  return page;
}

// ---------------------------------------------------------------- load

void frmConfig::Form_Load() {
  // While a table is made from a measurement the measuring window owns it; otherwise the
  // main window does (loaded if needed). A hand-off flag left over after the measuring
  // window closed never opens that window again.
  const bool depuisMesure = job.bNouvelleTableMesure && forms::isLoaded<frmMesure>();
  // The measuring window is used as owner only when both the flag is set and that window is
  // loaded.
  takeToolWindowOwner(this, depuisMesure ? static_cast<QWidget*>(frmMesure::instance()) : frmFichierPhoto::instance());
  // The size is fixed before placing so the centring uses the final frame.
  adjustSize();
  forms::placeWindow(this, forms::place::centredAtTop());
  Label4->setText(QStringLiteral("(%1 obj. max, chiffres uniquement)").arg(objectives::kMax));
  // The settings are reloaded into `job` first, so the controls show what the file holds and not
  // edits that were cancelled.
  RecupereValeurIni();
  AfficherOptions();
  ListItems items(lstSaisieObjectif);
  RemplirComboObjectif(items);
  // Also sets the shared NombreObjectifs from the list that was just filled.
  AfficherTotalObjectifs();
  // A call from the measurement-generation window opens on the objectives tab.
  SSTab1->setCurrentIndex(job.AppelDepuisGenMesures ? 2 : 0);
  lblDefautPoids->setText(QStringLiteral("(Defaut = %1 ko)").arg(250));
  comboFormatSortie->clear();
  // One combo row per output format, written as "width x height".
  for (const auto& row : kOutputFormats) comboFormatSortie->addItem(QStringLiteral("%1 x %2").arg(row.width).arg(row.height));
  // The third format is preselected whatever the current one is.
  comboFormatSortie->setCurrentIndex(2);
  // The current-format box is coloured from job.LargeurSortie, not from the width and height it
  // shows.
  colourBox(txtFormatEnCours, job.LargeurSortie);
}

void frmConfig::AfficherOptions() {
  txtNomAuteur->setText(job.NomAuteurDefaut);
  txtNomFichImage->setText(job.NomFichImage);
  txtNextNumberImage->setText(QString::number(job.NextNumberImage));
  txtRepTravail->setText(job.RepTravail);
  txtRepEtalon->setText(job.RepEtalon);
  txtRepApPhoto->setText(job.RepApPhoto);
  txtPoidsMax->setText(QString::number(job.PoidsMax));
  txtFormatEnCours->setText(QStringLiteral("%1 x %2").arg(job.ApnLarg).arg(job.ApnHaut));
  txtNavFull->setText(job.PathNav);

  // Any other stored value leaves both options as they were.
  if (job.EscutelleHB == "0") optEscutelleHB[0]->setValue(true);
  else if (job.EscutelleHB == "1") optEscutelleHB[1]->setValue(true);

  for (size_t i = 0; i < 4; ++i) {
    // An empty slot clears both its boxes, so stale text from an earlier load does not remain.
    if (!job.ApExt[i].isEmpty()) {
      txtApExtFull[i]->setText(job.ApExt[i]);
      txtApExtName[i]->setText(NomFichierSeul(job.ApExt[i]));
    } else {
      txtApExtFull[i]->clear();
      txtApExtName[i]->clear();
    }
  }

  // The text "Explorer" stands for the desktop's default browser: the name box and choose button
  // are hidden.
  if (job.PathNav == u"Explorer") {
    optNav[0]->setValue(true);
    txtNavFull->setText(QStringLiteral("Explorer"));
    txtNavName->clear();
    txtNavName->hide();
    cmdChoisirNav->hide();
  } else {
    optNav[1]->setValue(true);
    txtNavFull->setText(job.PathNav);
    txtNavName->setText(NomFichierSeul(job.PathNav));
    txtNavName->show();
    cmdChoisirNav->show();
  }

  chkTitreImage->setValue(job.OptionTitreImage == "1" ? 1 : 0);
  // Called by hand so the enabled state of the title fields follows the loaded value.
  chkTitreImage_Click();
  chkImageAccueil->setValue(job.ImageAccueil == u"1" ? 1 : 0);
  chkMajAuto->setValue(job.MajAuto == "1" ? 1 : 0);
  // This box and the two below are inverted: a stored "0" shows as checked, which untick in
  // writeSettings turns back into "0".
  chkMessageBox->setValue(job.MessageBox == 0 ? 1 : 0);
  chkMethodeRedim->setValue(job.MethodeRedim == "0" ? 1 : 0);
  chkModeOuvrir->setValue(job.ModeOuvrir == "0" ? 1 : 0);

  QString choix = job.ChoixFormatMesure;
  // With no stored choice, the screen information is read from the frame size converted to twips,
  // and a large screen picks the standard display "1".
  if (choix.isEmpty()) {
    LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(), frameGeometry().height() * screen::twipsPerPixelY());
    choix = job.EcranGrand ? QStringLiteral("1") : QStringLiteral("0");
  }
  if (choix == u"0") optTailleMesure[0]->setValue(true);
  else if (choix == u"1") optTailleMesure[1]->setValue(true);
}

void frmConfig::chkTitreImage_Click() {
  // The title and number fields are editable only when the escutelle title is not used as the file
  // name.
  const bool free = chkTitreImage->value() != 1;
  for (QWidget* w : {static_cast<QWidget*>(lblTitre), static_cast<QWidget*>(lblCommencer),
                     static_cast<QWidget*>(txtNomFichImage), static_cast<QWidget*>(txtNextNumberImage)})
    w->setEnabled(free);
}

// ---------------------------------------------------------------- OK and cancel

bool frmConfig::writeSettings() {
  const QString file = CheminUserConfig();
  const QString g = QStringLiteral("General"), d = QStringLiteral("Dossier"), f = QStringLiteral("FormatImage");
  // tick stores "1" for checked; untick stores "0" for checked, the reverse used by the inverted
  // boxes.
  auto tick = [](CheckBox* c) { return c->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"); };
  auto untick = [](CheckBox* c) { return c->value() == 1 ? QStringLiteral("0") : QStringLiteral("1"); };
  // NumVersion is written with the running version on every save.
  const QList<std::array<QString, 3>> rows{
      {g, "NumVersion", versionDigits()},
      {g, "NomAuteur", txtNomAuteur->text()},
      {g, "NomFichImage", txtNomFichImage->text()},
      {g, "NextNumberImage", txtNextNumberImage->text()},
      {g, "TitreImage", tick(chkTitreImage)},
      {g, "ImageAccueil", tick(chkImageAccueil)},
      {g, "MajAuto", tick(chkMajAuto)},
      {g, "MessageBox", untick(chkMessageBox)},
      {g, "MethodeRedim", untick(chkMethodeRedim)},
      {d, "RepTravail", txtRepTravail->text()},
      {d, "RepEtalon", txtRepEtalon->text()},
      {d, "RepApPhoto", txtRepApPhoto->text()},
      {d, "ModeOuvrir", untick(chkModeOuvrir)},
      {f, "EscutelleHB", optEscutelleHB[0]->value() ? QStringLiteral("0") : QStringLiteral("1")},
      {f, "ChoixFormatMesure", optTailleMesure[0]->value() ? QStringLiteral("0") : QStringLiteral("1")},
      {f, "PoidsMax", txtPoidsMax->text()},
      {QStringLiteral("Navigateur"), "PathNav", txtNavFull->text()},
      {QStringLiteral("Application"), "ApExt0", txtApExtFull[0]->text()},
      {QStringLiteral("Application"), "ApExt1", txtApExtFull[1]->text()},
      {QStringLiteral("Application"), "ApExt2", txtApExtFull[2]->text()},
      {QStringLiteral("Application"), "ApExt3", txtApExtFull[3]->text()}};
  for (const auto& r : rows) {
    ErrorValue e;
    // Writing stops at the first failure; rows written before it stay in the file, and false keeps
    // the window open.
    if (!EcrireValeurIni(r[0], r[1], r[2], file, &e)) {
      ui::MsgBox(errors::reportForm(e, QStringLiteral("cmdOK_Click"), QStringLiteral("frmConfig")));
      return false;
    }
  }
  return true;
}

void frmConfig::cmdOK_Click() {
  QString author = txtNomAuteur->text();
  // Both cleaners store their result back into author, which is then put back in the box.
  NettoyerGuillemets(author);
  NettoyerEgal(author);
  txtNomAuteur->setText(author);
  QString prefix = SupprimerCaracteresSpeciaux(txtNomFichImage->text());
  NettoyerGuillemets(prefix);
  txtNomFichImage->setText(prefix);
  txtNextNumberImage->setText(txtNextNumberImage->text().trimmed());

  // Each check shows its own message; with || only the first failing field is reported.
  if (!VerifierNombrePositif(txtNextNumberImage->text()) || !VerifierNombrePositif(txtPoidsMax->text())) return;
  if (num::toDouble(txtPoidsMax->text()) > 250) {
    // The default button is No, so pressing Enter cancels the save.
    const int answer = ui::MsgBox(QStringLiteral("Poids image = ") + txtPoidsMax->text() +
                                      QStringLiteral(" ko\r\nAttention, vérifiez si votre forum le permet !\r\n\r\nContinuer ?"),
                                  ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Poids image sortie"));
    if (answer != ui::vbYes) return;
  }
  // Whole numbers, halves to even; the stored fields must hold them.
  const double next = num::roundHalfEven(num::toDouble(txtNextNumberImage->text()));
  const double weight = num::roundHalfEven(num::toDouble(txtPoidsMax->text()));
  // For example "2.5" rounds to 2 and passes, while "0.4" rounds to 0 and is refused; the weight
  // must fit in 1 to 32767.
  if (next < 1 || next > 2147483647.0 || weight < 1 || weight > 32767) {
    ui::MsgBox(QStringLiteral("Chiffres uniquement et non nul !"), ui::vbExclamation,
               QStringLiteral("Erreur sur les champs numériques"));
    return;
  }
  // The boxes get the rounded whole numbers, so the file stores integers.
  txtNextNumberImage->setText(QString::number(static_cast<qint64>(next)));
  txtPoidsMax->setText(QString::number(static_cast<int>(weight)));

  // Outside programs: the filled slots first.
  lstApExt->clear();
  for (QLineEdit* full : txtApExtFull)
    if (!full->text().isEmpty()) lstApExt->addItem(full->text());
  for (size_t i = 0; i < 4; ++i) {
    txtApExtFull[i]->clear();
    txtApExtName[i]->clear();
  }
  for (int i = 0; i < lstApExt->count(); ++i) {
    txtApExtFull[static_cast<size_t>(i)]->setText(lstApExt->item(i)->text());
    txtApExtName[static_cast<size_t>(i)]->setText(NomFichierSeul(lstApExt->item(i)->text()));
  }

  // A failed write leaves the window open, with the packed slots still in the boxes.
  if (!writeSettings()) return;
  // `job` is reloaded from the file just written, so the rest of the program sees the new values.
  RecupereValeurIni();
  frmFichierPhoto::instance()->RemplirMenuApExterne();
  // An empty objective list is only reported; the window still closes.
  if (NombreObjectifs == 0)
    ui::MsgBox(QStringLiteral("Votre liste d'objectifs est vide !\r\n(celle-ci est obligatoire pour les fonctions de mesure)"),
               ui::vbInformation, QStringLiteral("Liste objectif"));
  Unload();
}

void frmConfig::cmdAnnuler_Click() { Unload(); }

void frmConfig::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  // The owner held in the shared slot is given back before any other window is shown.
  restoreToolWindowOwner(this);
  // The measuring window keeps the main window hidden while it is open and shows it
  // when it closes.
  if (!forms::isLoaded<frmMesure>()) frmFichierPhoto::instance()->Show();
  if (job.AppelDepuisGenMesures) {
    // The flag is cleared first, so it is used only once even if no creation window is found.
    job.AppelDepuisGenMesures = false;
    // The creation window that sent the user here gets the objectives just added. A
    // creation window closed meanwhile (or closing now) is not opened again.
    if (forms::isLoaded<frmGenMesures>() && !frmGenMesures::instance()->isUnloading()) {
      frmGenMesures* g = frmGenMesures::instance();
      ComboItems objectifs(g->comboListeObjectif);
      RemplirComboObjectif(objectifs);
      // After the refill no objective is selected.
      g->comboListeObjectif->setCurrentIndex(-1);
      g->setVisible(true);
    }
  }
}

// ---------------------------------------------------------------- objectives

void frmConfig::AfficherTotalObjectifs() {
  // The shared count always follows the number of rows in the list.
  NombreObjectifs = static_cast<int16_t>(lstSaisieObjectif->count());
  txtTotObjectif->setText(QString::number(NombreObjectifs));
}

void frmConfig::cmdAjouterObjectif_Click() {
  AfficherTotalObjectifs();
  ListItems items(lstSaisieObjectif);
  // The entry box is emptied only when add returns true, so a refused value stays for correction.
  if (ObjectiveEditor(items).add(txtNewObjectif->text())) txtNewObjectif->clear();
  AfficherTotalObjectifs();
  txtNewObjectif->setFocus();
}

void frmConfig::cmdEffacerElement_Click() {
  ListItems items(lstSaisieObjectif);
  // The count is refreshed because the removal changes the list length.
  ObjectiveEditor(items).removeSelected();
  AfficherTotalObjectifs();
  txtNewObjectif->setFocus();
}

void frmConfig::cmdEffacerListe_Click() {
  ListItems items(lstSaisieObjectif);
  ObjectiveEditor(items).clearAll();
  txtNewObjectif->clear();
  AfficherTotalObjectifs();
  txtNewObjectif->setFocus();
}

// ---------------------------------------------------------------- formats and weight

void frmConfig::cmdAppliquerFormatSortie_click() {
  try {
    const int k = comboFormatSortie->currentIndex();
    // A combo with no selection gives -1 and does nothing; only indexes 0 to 4 are applied.
    if (k < 0 || k > 4) return;
    job.IndexFormatSortie = static_cast<int16_t>(k);
    // G_ChangeFormat works from job.IndexFormatSortie, which must be set first.
    G_ChangeFormat();
    colourBox(txtFormatEnCours, kOutputFormats[static_cast<size_t>(k)].width);
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "cmdAppliquerFormatSortie_click"));
  }
}

// The shortcuts use format rows 1 and 2, whose labels name 750 x 562 and 800 x 600; the pressed
// shortcut sets the other button's value to 1.
void frmConfig::applyFormatShortcut(int index, SwitchButton* other) {
  job.IndexFormatSortie = static_cast<int16_t>(index);
  G_ChangeFormat();
  colourBox(txtFormatEnCours, kOutputFormats[static_cast<size_t>(index)].width);
  other->setValue(1);
}

void frmConfig::cmdFormatSortieDefaut_MouseDown() {
  try {
    applyFormatShortcut(1, cmdFormatSortieDefaut2);
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "cmdFormatSortieDefaut_MouseDown"));
  }
}

void frmConfig::cmdFormatSortieDefaut2_MouseDown() {
  try {
    applyFormatShortcut(2, cmdFormatSortieDefaut);
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "cmdFormatSortieDefaut2_MouseDown"));
  }
}

void frmConfig::cmdValParDefautPoidsImage_Click() {
  // job.PoidsMax and the box change only when the config write succeeds.
  if (!EcrireConfig(QStringLiteral("FormatImage"), QStringLiteral("PoidsMax"), QStringLiteral("250"),
                    QStringLiteral("cmdValParDefautPoidsImage_Click"), QStringLiteral("frmConfig")))
    return;
  job.PoidsMax = 250;
  txtPoidsMax->setText(QStringLiteral("250"));
}

// ---------------------------------------------------------------- folders and programs

void frmConfig::chooseFolder(QLineEdit* target, const QString& title) {
  int32_t flags = 0;
  QString display, path;
  // The target box changes only when the folder dialog returns true; a cancel keeps the old path.
  if (CD_ShowFolder(this, flags, display, path, title)) target->setText(path);
}

void frmConfig::cmdRepTravail_Click() {
  chooseFolder(txtRepTravail, QStringLiteral("Choisir un dossier de travail pour vos images formatées ..."));
}
void frmConfig::cmdRepEtalon_Click() {
  chooseFolder(txtRepEtalon, QStringLiteral("Choisir un dossier pour les images d'étalon ..."));
}
void frmConfig::cmdRepApPhoto_Click() {
  chooseFolder(txtRepApPhoto, QStringLiteral("Choisir un dossier pour vos images originales ..."));
}

void frmConfig::cmdEffacerDirTxt_Click(int index) {
  const std::array<QLineEdit*, 3> boxes{txtRepTravail, txtRepEtalon, txtRepApPhoto};
  // Indexes 0, 1 and 2 are the work, reference and camera folders; others are ignored.
  if (index >= 0 && index < 3) boxes[static_cast<size_t>(index)]->clear();
}

void frmConfig::optNav_Click(int index) {
  if (index == 0) {
    // Choosing the default browser writes the "Explorer" sentinel straight into the hidden path
    // box.
    txtNavFull->setText(QStringLiteral("Explorer"));
    txtNavName->hide();
    cmdChoisirNav->hide();
  } else {
    txtNavName->show();
    // Only the name is cleared; the hidden path keeps its previous text until a program is chosen.
    txtNavName->clear();
    cmdChoisirNav->show();
  }
}

namespace {
// Long names, explorer style, the file must exist, no read-only box.
constexpr int32_t kProgramPickerFlags = 0x200000 | 0x80000 | 0x1000 | 0x4;
// Programs here have no extension: the picker shows every file.
const QString kProgramFilter = QStringLiteral("Fichier exécutable (*)|*|");
}  // namespace

void frmConfig::cmdChoisirNav_Click() {
  // The picker opens in the programs folder and shows every file.
  int32_t flags = kProgramPickerFlags;
  QString name, title, filter = kProgramFilter;
  if (!CD_ShowOpen_Save(this, flags, name, title, QString(), QStringLiteral("  Choisir un navigateur ..."), filter,
                        job.DossierProgrammes, true))
    return;
  if (FileExists(name)) {
    txtNavFull->setText(name);
    txtNavName->setText(title);
  } else {
    txtNavFull->setText(QStringLiteral("Explorer"));
    txtNavName->clear();
    optNav[0]->setValue(true);
    ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation);
  }
}

void frmConfig::ChoisirApplicationExterne(int index) {
  // Out-of-range indexes are clamped to the first or last slot.
  const auto k = static_cast<size_t>(std::clamp(index, 0, 3));
  int32_t flags = kProgramPickerFlags;
  QString name, title, filter = kProgramFilter;
  // When the programs folder is missing, the picker gets an empty start folder.
  const QString start = FolderExists(job.DossierProgrammes) ? job.DossierProgrammes : QString();
  if (!CD_ShowOpen_Save(this, flags, name, title, QString(), QStringLiteral("  Choisir une application ..."), filter,
                        start, true))
    return;
  if (FileExists(name)) {
    // The absolute path is stored, while the dialog's title is shown as the name.
    txtApExtFull[k]->setText(QFileInfo(name).absoluteFilePath());
    txtApExtName[k]->setText(title);
  } else {
    txtApExtFull[k]->clear();
    txtApExtName[k]->clear();
    ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation);
  }
}

void frmConfig::cmdEffacerApExt_Click(int index) {
  const auto k = static_cast<size_t>(std::clamp(index, 0, 3));
  txtApExtFull[k]->clear();
  txtApExtName[k]->clear();
}

// ---------------------------------------------------------------- typed keys

bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
  // Numeric boxes take "." or "," as the locale's decimal separator.
  if (event->type() == QEvent::KeyPress &&
      (watched == txtPoidsMax || watched == txtNextNumberImage || watched == txtNewObjectif)) {
    // Example: with a comma locale, typing "." inserts ","; ConvertirSeparateurDecimal picks the
    // character.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == u"." || key->text() == u",") {
      int16_t code = static_cast<int16_t>(key->text().at(0).unicode());
      ConvertirSeparateurDecimal(code);
      static_cast<QLineEdit*>(watched)->insert(QString(QChar(code)));
      // Returning true consumes the key so the typed character is not inserted as well.
      return true;
    }
  }
  // Other keys and other widgets go on to the base filter unchanged.
  return forms::Form::eventFilter(watched, event);
}
