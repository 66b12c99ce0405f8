/*
 * Builds and runs the window that creates one measurement table. Its text boxes, one per field,
 * can be typed into or filled from three pick lists read from the table file and from the
 * objective list. In measurement mode, the window takes the width and pixel count from the open
 * measuring window, plus the model and focal length from the job, and locks them. Creating a table
 * cleans the fields, checks them, normalises them, writes them back to the boxes, then builds
 * TableCourante from the boxes and appends it to the open file.
 */
#include "measure/windows/frmGenMesures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMaintenance.h"
#include "measure/TableQueries.h"
#include "measure/windows/frmGestionTables.h"
#include "measure/windows/frmMesure.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/QtItemList.h"

using namespace tableentry;

namespace {

// Colours are laid out blue, green, red from the high byte down, the way legende splits them. The
// same three values colour both the boxes and the legend squares.
constexpr int32_t kJauneClair = 0xC0FFFF;  // text boxes
constexpr int32_t kGrisClair = 0xE0E0E0;   // number boxes
constexpr int32_t kVertClair = 0x80FF80;   // taken from a list (or a measurement)

// Replaces the text of item 0 in every pick list that has entries. comboChoix_Click treats that
// item as "no choice".
const char* const kChoisir = " *** Choisir *** ";

// The box each pick list fills: camera, microscope, connection.
constexpr std::array<int, 3> kBoxOfList{kApPhoto, kMicroscope, kCommentaire};

// A value put in by the program is never cut to the box's typing limit: a camera model
// must stay as the photo names it, and a cut number would pass the limits unseen.
void remplir(QLineEdit* box, const QString& text) {
  // QLineEdit::setText truncates to maxLength. For example, a box limited to 20 characters that
  // receives a 25-character text first has its limit raised to 25, so nothing is lost.
  if (text.size() > box->maxLength()) box->setMaxLength(static_cast<int>(text.size()));
  box->setText(text);
}

// Returns the same pointer, so a widget can be created, named and stored in one expression.
template <class T>
T* named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// A small colour square with its meaning, for the legend.
QWidget* legende(QWidget* parent, int32_t colour, const QString& text) {
  // The widget is owned by parent through Qt's parent chain, so the caller only adds it to a
  // layout.
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  auto* carre = new QLabel(w);
  carre->setFixedSize(14, 14);
  carre->setFrameShape(QFrame::Box);
  carre->setAutoFillBackground(true);
  QPalette pal = carre->palette();
  // Example: kVertClair 0x80FF80 gives red 0x80, green 0xFF and blue 0x80.
  pal.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  carre->setPalette(pal);
  h->addWidget(carre);
  h->addWidget(new QLabel(text, w));
  h->addStretch(1);
  return w;
}

}  // namespace

// The pick lists and the objective list are only created and wired here. Filling them and clearing
// the boxes happen in Form_Load.
frmGenMesures::frmGenMesures() {
  setWindowTitle(QStringLiteral(" Création d'une table de mesure"));
  setWindowIcon(icons::program());
  auto* page = new QVBoxLayout(this);

  fraSaisie = named(new QGroupBox(QStringLiteral("Saisie mesures ( les champs sont tous obligatoires !)"), this),
                    QStringLiteral("fraSaisie"));
  page->addWidget(fraSaisie);
  auto* g = new QGridLayout(fraSaisie);
  g->setVerticalSpacing(4);

  // One hint per field, in the same order as txtFields, shown as the box's tooltip.
  const char* const conseils[kNombreChamps] = {
      "Modèle ap. photo : Idem Exif si existant !!!",
      "Indiquez ici la largeur de votre photo (format de l'appareil)",
      "Nom + modèle de micro",
      "Système de fixation de votre appareil (ex : adaptateur + projectif 2,5x)",
      "gx. de l'objectif de référence",
      "Pixels mesurés",
      "Equivalence en microns",
      "Indiquez ici la l.focale de l'image étalon",
  };
  for (int i = 0; i < kNombreChamps; ++i) {
    auto* e = named(new QLineEdit(fraSaisie), QStringLiteral("txtFields_%1").arg(i));
    // This is the typing limit only. remplir may raise it later for values the program puts in.
    e->setMaxLength(kLongueursCreation[static_cast<size_t>(i)]);
    e->setToolTip(QString::fromUtf8(conseils[i]));
    // champTexte decides the background, which is the same yellow or grey the legend explains.
    inputbox::setBackColor(e, champTexte(i) ? kJauneClair : kGrisClair);
    // A number box turns a typed "." or "," into the user's decimal separator; a text
    // keeps what is typed (a camera model must read as the photo names it).
    if (!champTexte(i)) inputbox::filterDecimalKeys(e, ConvertirSeparateurDecimal);
    txtFields[static_cast<size_t>(i)] = e;
  }
  // The focal box stays hidden until chkZoomApn_Click shows it.
  txtFields[kFocale]->hide();

  const char* const listes[3] = {"comboModele", "comboMicro", "comboConfig"};
  QComboBox** combos[3] = {&comboModele, &comboMicro, &comboConfig};
  // Each pick list shares a grid cell with the box it fills and starts hidden. Its "Liste" button
  // shows it over the box, and comboChoix_Click hides it again.
  for (int i = 0; i < 3; ++i) {
    QComboBox* c = named(new QComboBox(fraSaisie), QString::fromLatin1(listes[i]));
    itemlist::setSorted(c, true);
    c->hide();
    *combos[i] = c;
    cmdAfficherChoixLst[static_cast<size_t>(i)] =
        named(new CommandButton(QStringLiteral("Liste"), fraSaisie), QStringLiteral("cmdAfficherChoixLst_%1").arg(i));
  }
  comboListeObjectif = named(new QComboBox(fraSaisie), QStringLiteral("comboListeObjectif"));
  comboListeObjectif->setToolTip(QStringLiteral("Choisir un objectif (préalablement ajouté dans votre configuration)"));
  comboListeObjectif->setMinimumContentsLength(5);
  chkZoomApn = named(new CheckBox(QStringLiteral("   Zoom APN ?  (l. focale)"), fraSaisie), QStringLiteral("chkZoomApn"));

  auto etiquette = [this](const char* text) { return new QLabel(QString::fromUtf8(text), fraSaisie); };
  int r = 0;
  g->addWidget(etiquette("Appareil photo:"), r, 0);
  g->addWidget(txtFields[kApPhoto], r, 1, 1, 3);
  // Same cell as the camera box, so the list covers it while shown.
  g->addWidget(comboModele, r, 1, 1, 3);
  g->addWidget(cmdAfficherChoixLst[0], r++, 4);
  g->addWidget(etiquette("Largeur photo:"), r, 0);
  g->addWidget(txtFields[kLargeurPix], r, 1);
  g->addWidget(etiquette("Largeur brute de capteur !"), r++, 2, 1, 3);
  g->addWidget(etiquette("Microscope:"), r, 0);
  g->addWidget(txtFields[kMicroscope], r, 1, 1, 3);
  g->addWidget(comboMicro, r, 1, 1, 3);
  g->addWidget(cmdAfficherChoixLst[1], r++, 4);
  g->addWidget(etiquette("Connexion optique:  (projectif, adaptateur, etc)"), r++, 0, 1, 5);
  g->addWidget(txtFields[kCommentaire], r, 0, 1, 4);
  g->addWidget(comboConfig, r, 0, 1, 4);
  g->addWidget(cmdAfficherChoixLst[2], r++, 4);
  g->addWidget(etiquette("Objectif de réf."), r, 0);
  g->addWidget(txtFields[kObjectif], r, 1);
  g->addWidget(comboListeObjectif, r, 2);
  g->addWidget(etiquette("(Evitez les faibles gx !)"), r++, 3, 1, 2);
  g->addWidget(etiquette("X Pixels:"), r, 0);
  g->addWidget(txtFields[kPixels], r, 1);
  g->addWidget(etiquette("X Microns:"), r, 2, Qt::AlignRight);
  g->addWidget(txtFields[kMicrons], r++, 3);
  g->addWidget(chkZoomApn, r, 0, 1, 2);
  g->addWidget(txtFields[kFocale], r++, 2);
  g->setColumnStretch(3, 1);

  lblNbConfig = named(new QLabel(this), QStringLiteral("lblNbConfig"));
  page->addWidget(lblNbConfig);

  picInfos = named(new QFrame(this), QStringLiteral("picInfos"));
  picInfos->setFrameShape(QFrame::StyledPanel);
  auto* l = new QHBoxLayout(picInfos);
  l->addWidget(legende(picInfos, kGrisClair, QStringLiteral("champs numériques")));
  l->addWidget(legende(picInfos, kJauneClair, QStringLiteral("champs textes")));
  l->addWidget(legende(picInfos, kVertClair, QStringLiteral("récupéré  pas modif.")));
  picInfos->hide();
  page->addWidget(picInfos);

  auto* boutons = new QHBoxLayout;
  cmdCreFichier = named(new CommandButton(QStringLiteral("Créer la table"), this), QStringLiteral("cmdCreFichier"));
  cmdGestionTable = named(new CommandButton(QStringLiteral("Voir / Editer"), this), QStringLiteral("cmdGestionTable"));
  cmdGestionTable->setToolTip(QStringLiteral("Choisir et afficher une table"));
  cmdGestionTable->hide();
  cmdAfficherConfig = named(new CommandButton(QStringLiteral("+ lst. obj."), this), QStringLiteral("cmdAfficherConfig"));
  cmdAfficherConfig->hide();
  cmdQuitter = named(new CommandButton(QStringLiteral("Sortir"), this), QStringLiteral("cmdQuitter"));
  cmdQuitter->setToolTip(QStringLiteral("Quitter cette fenêtre"));
  boutons->addWidget(cmdCreFichier);
  boutons->addWidget(cmdGestionTable);
  boutons->addWidget(cmdAfficherConfig);
  boutons->addStretch(1);
  boutons->addWidget(cmdQuitter);
  page->addLayout(boutons);

  for (int i = 0; i < 3; ++i) {
    connect(cmdAfficherChoixLst[static_cast<size_t>(i)], &CommandButton::Click, this,
            [this, i] { cmdAfficherChoixLst_Click(i); });
    // The index i ties button, list and target box together through choix and kBoxOfList.
    connect(choix(i), &QComboBox::activated, this, [this, i] { comboChoix_Click(i); });
  }
  connect(comboListeObjectif, &QComboBox::activated, this, &frmGenMesures::comboListeObjectif_Click);
  connect(chkZoomApn, &CheckBox::Click, this, &frmGenMesures::chkZoomApn_Click);
  connect(cmdCreFichier, &CommandButton::Click, this, &frmGenMesures::cmdCreFichier_Click);
  connect(cmdGestionTable, &CommandButton::Click, this, &frmGenMesures::cmdGestionTable_Click);
  connect(cmdAfficherConfig, &CommandButton::Click, this, &frmGenMesures::cmdAfficherConfig_Click);
  connect(cmdQuitter, &CommandButton::Click, this, &frmGenMesures::cmdQuitter_Click);
}

// Maps 0, 1 and 2 to the three pick lists. Any other index falls through to comboConfig.
QComboBox* frmGenMesures::choix(int index) const {
  switch (index) {
    case 0: return comboModele;
    case 1: return comboMicro;
    default: return comboConfig;
  }
}

// A copy of the box texts in field order, read fresh on each call, so it reflects whatever was
// last written back to the boxes.
Champs frmGenMesures::champs() const {
  Champs c;
  for (int i = 0; i < kNombreChamps; ++i) c[static_cast<size_t>(i)] = txtFields[static_cast<size_t>(i)]->text();
  return c;
}

// ---------------------------------------------------------------- load and unload

void frmGenMesures::Form_Load() {
  // A measurement is handed over only by an open measuring window, which then owns this
  // window; opening this window never opens the measuring window.
  modeMesure_ = job.bNouvelleTableMesure && forms::isLoaded<frmMesure>();
  // The owner is the measuring window in measurement mode, otherwise the main photo window.
  // Form_Unload restores it.
  takeToolWindowOwner(this, modeMesure_ ? static_cast<QWidget*>(frmMesure::instance()) : frmFichierPhoto::instance());

  const bool fichier = FileExists(tablefile::path());
  // The pick lists are read from the table file, so their buttons stay disabled when no file
  // exists yet.
  for (CommandButton* b : cmdAfficherChoixLst) b->setEnabled(fichier);
  // Filling the lists runs comboChoix_Click on item 0, which clears each target box. The clear at
  // the next step repeats that for every box.
  RemplirListesChoix();

  cmdCreFichier->show();
  cmdGestionTable->hide();
  adjustSize();
  forms::placeWindow(this, forms::place::centredAtTop());

  for (QLineEdit* e : txtFields) e->clear();
  ComboItems objectifs(comboListeObjectif);
  RemplirComboObjectif(objectifs);
  // No objective is preselected, so the objective box stays empty until the user picks one.
  comboListeObjectif->setCurrentIndex(-1);
  chkZoomApn->setValue(0);

  // Opened here and kept open until Form_Unload, cmdGestionTable_Click or EcrireTable closes it.
  // lastSlot feeds the table count below.
  try {
    fichier_.open();
  } catch (const AppError& e) {
    // A damaged file stays as it is; the window can still be read, never written.
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("Form_Load"), QStringLiteral("frmGenMesures")));
  }
  lblNbConfig->setText(TexteNombreTables(fichier_.lastSlot()));
  // Runs after the boxes were cleared, so the handed-over values are not wiped.
  if (modeMesure_) ChargerMesure();
}

void frmGenMesures::ChargerMesure() {
  picInfos->show();
  cmdAfficherConfig->show();
  adjustSize();
  // Placed at a fixed offset rather than centred, once the legend and the extra button have been
  // shown.
  forms::placeWindow(this, forms::place::at(300, 0));

  frmMesure* mesure = frmMesure::instance();
  remplir(txtFields[kLargeurPix], mesure->txtLargeurImgOrigine->text());
  remplir(txtFields[kPixels], mesure->txtMesurePixel->text());
  if (!job.Modele.isEmpty()) remplir(txtFields[kApPhoto], job.Modele);
  if (job.FocaleAPN > 0) {
    chkZoomApn->setValue(1);
    // The focal box is filled and the box ticked together. The box is left visible or hidden as it
    // was; chkZoomApn_Click is not run here.
    remplir(txtFields[kFocale], num::singleToText(job.FocaleAPN));
  }
  // Only a model of four characters or more is taken as the camera's own name; a shorter
  // one stays editable.
  if (txtFields[kApPhoto]->text().size() >= 4) {
    inputbox::setLocked(txtFields[kApPhoto], true);
    // Keeps the camera pick list from overwriting the locked model.
    cmdAfficherChoixLst[0]->setEnabled(false);
    inputbox::setBackColor(txtFields[kApPhoto], kVertClair);
  }
  // The objective comes from the objective list only.
  for (int i : {kLargeurPix, kObjectif, kPixels}) inputbox::setLocked(txtFields[static_cast<size_t>(i)], true);
  // The objective box is locked but not green. It turns green only when picked from the objective
  // list (comboListeObjectif_Click).
  inputbox::setBackColor(txtFields[kLargeurPix], kVertClair);
  inputbox::setBackColor(txtFields[kPixels], kVertClair);
  if (job.FocaleAPN > 0) {
    inputbox::setLocked(txtFields[kFocale], true);
    inputbox::setBackColor(txtFields[kFocale], kVertClair);
    chkZoomApn->setValue(1);
  }
}

void frmGenMesures::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  // Closing an already closed file also happens after EcrireTable or cmdGestionTable_Click.
  fichier_.close();
  cmdAfficherConfig->hide();
  if (modeMesure_) {
    // The configuration window may have been opened by cmdAfficherConfig_Click, so it goes with
    // this window in measurement mode.
    forms::unload<frmConfig>();
    // Back to the measuring window, without its offer of a new table (unless that window
    // is itself closing).
    if (forms::isLoaded<frmMesure>()) {
      frmMesure* mesure = frmMesure::instance();
      if (!mesure->isUnloading()) mesure->Show();
      // Hidden even when the measuring window is closing, so that it is not offered again.
      mesure->picCreerTable->hide();
    }
  }
}

void frmGenMesures::RemplirListesChoix() {
  for (int i = 0; i < 3; ++i) {
    QComboBox* c = choix(i);
    c->hide();
    ComboItems items(c);
    // Lists are numbered from 1 for ExtraireChoix and from 0 for choix.
    ExtraireChoix(items, i + 1);
    // An empty list gets no placeholder and leaves its box untouched.
    if (c->count() == 0) continue;
    c->setItemText(0, QString::fromLatin1(kChoisir));
    c->setCurrentIndex(0);
    // With item 0 current, this clears the target box, makes it yellow and hides the list.
    comboChoix_Click(i);
  }
}

// ---------------------------------------------------------------- lists

void frmGenMesures::cmdAfficherChoixLst_Click(int index) {
  QComboBox* c = choix(index);
  c->show();
  // Raised so it draws above the box that shares its grid cell.
  c->raise();
}

void frmGenMesures::comboChoix_Click(int index) {
  QComboBox* c = choix(index);
  // kBoxOfList gives the box for each list. For example, index 2 (connection) fills the
  // kCommentaire box.
  QLineEdit* box = txtFields[static_cast<size_t>(kBoxOfList[static_cast<size_t>(index)])];
  // Index 0 is the " *** Choisir *** " entry and -1 means nothing is chosen. Both leave the box
  // empty and typed-yellow.
  if (c->currentIndex() <= 0) {
    box->clear();
    inputbox::setBackColor(box, kJauneClair);
  } else {
    box->setText(c->currentText());
    inputbox::setBackColor(box, kVertClair);
  }
  c->hide();
}

void frmGenMesures::comboListeObjectif_Click() {
  // -1 means no objective is selected, so the box keeps its current text.
  if (comboListeObjectif->currentIndex() < 0) return;
  txtFields[kObjectif]->setText(comboListeObjectif->currentText());
  inputbox::setBackColor(txtFields[kObjectif], kVertClair);
}

void frmGenMesures::chkZoomApn_Click() {
  if (chkZoomApn->value() == 1) {
    txtFields[kFocale]->show();
    // Warns only when ticked while the job has no focal length. Unticking just hides the box.
    if (job.FocaleAPN == 0)
      ui::MsgBox(QStringLiteral("Focale = 0mm, êtes vous sûr d'utiliser un APN (ou app. à zoom variable) ?\r\n"
                                "(si non, ne cochez pas ce choix)"));
  } else {
    txtFields[kFocale]->hide();
  }
  // The focal length of a calibration photo is part of its table: the box stays ticked.
  if (modeMesure_ && job.FocaleAPN > 0 && chkZoomApn->value() != 1) chkZoomApn->setValue(1);
}

// ---------------------------------------------------------------- create

void frmGenMesures::cmdCreFichier_Click() {
  Champs c = champs();
  NettoyerChamps(c);
  // The cleaned values are written back so the user sees what was checked, even when the check
  // fails.
  for (int i = 0; i < kNombreChamps; ++i) txtFields[static_cast<size_t>(i)]->setText(c[static_cast<size_t>(i)]);
  if (!VerifierCreation(c, chkZoomApn->value() == 1)) {
    // A camera name taken from the photo, locked, that the file cannot store: the user
    // corrects it as a typed one.
    if (const std::optional<CaractereRefuse> refuse = CaractereNonEnregistrable(c)) {
      QLineEdit* box = txtFields[static_cast<size_t>(refuse->champ)];
      // Only a locked box is reopened. A typed box is already editable and keeps its colour.
      if (box->isReadOnly()) {
        inputbox::setLocked(box, false);
        inputbox::setBackColor(box, kJauneClair);
        // The list button follows the same file rule as in Form_Load.
        if (refuse->champ == kApPhoto) cmdAfficherChoixLst[0]->setEnabled(FileExists(tablefile::path()));
      }
    }
    return;
  }
  // On failure, AjouterTable has already told the user. The legend and the buttons stay as they
  // are.
  if (!AjouterTable()) return;
  picInfos->hide();
  ui::MsgBox(QStringLiteral("OK, cette configuration à été ajoutée !\r\nCliquez sur Voir/Editer ou Sortir"));
}

bool frmGenMesures::AjouterTable() {
  try {
    Champs c = champs();
    NormaliserChamps(c);
    // This write-back matters: EcrireTable reads the boxes again through champs(), so only the
    // normalised values reach the file.
    for (int i = 0; i < kNombreChamps; ++i) txtFields[static_cast<size_t>(i)]->setText(c[static_cast<size_t>(i)]);
    EcrireTable();
  } catch (const AppError&) {
    // Nothing was written; the window stays with its values so the user can try again.
    ui::MsgBox(QStringLiteral("Erreur non déterminée ..."), ui::vbExclamation);
    return false;
  }
  // Swapping the buttons keeps the same fields from being appended a second time from this window.
  cmdCreFichier->hide();
  cmdGestionTable->show();
  lblNbConfig->setText(TexteNombreTables(fichier_.lastSlot()));
  // The manager's menu entry follows the file, which exists now.
  frmFichierPhoto* principal = frmFichierPhoto::instance();
  // The manager menu entry is re-evaluated now that a table has been written.
  principal->setMenuItem(principal->mnuGestionTables, tablemaintenance::MenuGestionTablesActif());
  return true;
}

void frmGenMesures::EcrireTable() {
  // TableCourante is built from the boxes and the zoom tick. append writes it, then the file is
  // closed, so a later write would need the file reopened.
  TableCourante = TableDepuisChamps(champs(), chkZoomApn->value() == 1);
  fichier_.append();
  fichier_.close();
}

// ---------------------------------------------------------------- other buttons

void frmGenMesures::cmdGestionTable_Click() {
  // Closed before the manager opens, and this window is unloaded before the manager is shown.
  fichier_.close();
  Unload();
  // The flag is set before the manager is shown.
  job.AppelDepuisGenMesures = true;
  frmGestionTables::instance()->Show();
}

void frmGenMesures::cmdAfficherConfig_Click() {
  // Hidden, not unloaded, so the typed values and the open file survive while the configuration
  // window is used.
  hide();
  job.AppelDepuisGenMesures = true;
  if (forms::isLoaded<frmMesure>()) frmMesure::instance()->Show();
  frmConfig::instance()->Show();
}

// Closing goes through Form_Unload, which restores the owner and closes the file.
void frmGenMesures::cmdQuitter_Click() { Unload(); }
