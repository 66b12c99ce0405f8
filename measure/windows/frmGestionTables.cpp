/*
 * Shows and edits the calibration tables of the measure file, one table per slot, from slot 2 up
 * to the file's last slot. The load opens the file into fichier_ and keeps it open until the
 * unload or until a whole-file operation closes it. The filter buttons and comboTable pick a slot,
 * and AfficherEnregistrement reads that slot into the eight boxes and remembers it in c_. Rewrite
 * and delete act on c_. The collapsible panel's buttons call tablefile and tablemaintenance
 * routines on the file as a whole, then refresh the buttons that those files allow.
 */
#include "measure/windows/frmGestionTables.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMaintenance.h"
#include "measure/TableQueries.h"
#include "platform/AppError.h"
#include "platform/FileReplace.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/QtItemList.h"

using namespace tableentry;

namespace {

// Names a widget and returns the same pointer, so a member can be created, named and assigned in
// one expression.
template <class T>
T* named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Save-dialog options: ask before overwriting, no read-only box, explorer style, long
// file names.
constexpr int32_t kOptionsExport = 0x2 | 0x4 | 0x80000 | 0x200000;

// The label beside a file button, hidden and shown with it.
const char* const kEtiquette = "ovEtiquette";

// The label was attached as a property of the button in the constructor, so hiding a file button
// also hides its caption; a button with no such property is hidden on its own.
void montrer(QWidget* bouton, bool visible) {
  bouton->setVisible(visible);
  if (auto* l = bouton->property(kEtiquette).value<QLabel*>()) l->setVisible(visible);
}

// The same file, whatever way its path is written.
bool memeFichier(const QString& a, const QString& b) {
  // Canonical paths, which resolve links and relative parts, exist only for files that exist. If
  // either file is missing, the cleaned absolute paths are compared instead; for example
  // "C:/a/../b/t.dat" and "C:/b/t.dat" both clean to "C:/b/t.dat".
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

// The window takes its size from its layout, so expanding or collapsing the file panel resizes the
// window through ajusterHauteur.
frmGestionTables::frmGestionTables() {
  setWindowTitle(QStringLiteral(" Gestion des tables"));
  setWindowIcon(icons::program());
  auto* page = new QVBoxLayout(this);
  page->setSizeConstraint(QLayout::SetFixedSize);

  // Filters and the table list.
  fraFiltre = named(new QGroupBox(QStringLiteral("Accès aux tables selon choix (filtrées ou non)"), this),
                    QStringLiteral("fraFiltre"));
  auto* f = new QVBoxLayout(fraFiltre);
  auto* options = new QHBoxLayout;
  const char* const filtres[5] = {"Toutes", "Appareil", "Micro", "Config", "Largeur"};
  for (int i = 0; i < 5; ++i) {
    optFiltre[static_cast<size_t>(i)] = named(new OptionButton(QString::fromLatin1(filtres[i]), fraFiltre),
                                              QStringLiteral("optFiltre_%1").arg(i));
    options->addWidget(optFiltre[static_cast<size_t>(i)]);
  }
  optFiltre[0]->setValue(true);
  options->addStretch(1);
  f->addLayout(options);
  comboChoixExtract = named(new QComboBox(fraFiltre), QStringLiteral("comboChoixExtract"));
  itemlist::setSorted(comboChoixExtract, true);
  comboChoixExtract->hide();
  comboTable = named(new QComboBox(fraFiltre), QStringLiteral("comboTable"));
  comboTable->setMinimumContentsLength(50);
  comboTable->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  comboIndex1 = named(new QComboBox(fraFiltre), QStringLiteral("comboIndex1"));
  comboIndex1->hide();
  f->addWidget(comboChoixExtract);
  f->addWidget(comboTable);
  page->addWidget(fraFiltre);

  // The table shown.
  fraValeurs = named(new QGroupBox(QStringLiteral("Valeurs de la table sélectionnée"), this),
                     QStringLiteral("fraValeurs"));
  auto* g = new QGridLayout(fraValeurs);
  g->setVerticalSpacing(3);
  // Each field's caption, tooltip and grid place are indexed by field number, in the same order as
  // the txtFields boxes and the Champs arrays.
  const char* const libelles[kNombreChamps] = {"Appareil photo:", "Largeur photo:", "Microscope:",
                                               "Connexion optique:", "Objectif de réf.", "X Pixels:",
                                               "X Microns:", "Focale (mm):"};
  const char* const conseils[kNombreChamps] = {
      "Ap. photo : IMPORTANT, idem EXIF si existant !",
      "Largeur en pixel de l'image étalon (image brute)",
      "Nom ou modèle du microscope",
      "Connection optique (projectif, lunette, etc ...)",
      "Objectif de référence de l'image étalon",
      "Equivalence X pixel = X Microns",
      "Equivalence X pixel = X Microns",
      "Focale de l'image étalon (0 si pas APN)",
  };
  // Texts on rows of their own, the five numbers two by two.
  const int ligne[kNombreChamps] = {0, 3, 1, 2, 4, 5, 5, 3};
  // Texts use column 0 and span the three columns to the right. Numbers pair up on shared rows:
  // field 5 (X Pixels) sits at row 5, column 0, and field 6 (X Microns) at row 5, column 2, each
  // with its box in the next column.
  const int colonne[kNombreChamps] = {0, 0, 0, 0, 0, 0, 2, 2};
  for (int i = 0; i < kNombreChamps; ++i) {
    auto* e = named(new QLineEdit(fraValeurs), QStringLiteral("txtFields_%1").arg(i));
    // Each box is limited to that field's length in kLongueursGestion, so a typed value cannot
    // exceed what the file holds for the field.
    e->setMaxLength(kLongueursGestion[static_cast<size_t>(i)]);
    e->setToolTip(QString::fromUtf8(conseils[i]));
    // Numbers take the user's decimal separator; texts keep what is typed.
    if (!champTexte(i)) inputbox::filterDecimalKeys(e, ConvertirSeparateurDecimal);
    txtFields[static_cast<size_t>(i)] = e;
    g->addWidget(new QLabel(QString::fromUtf8(libelles[i]), fraValeurs), ligne[i], colonne[i]);
    g->addWidget(e, ligne[i], colonne[i] + 1, 1, champTexte(i) ? 3 : 1);
  }
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  page->addWidget(fraValeurs);

  // Browsing, the table's buttons.
  auto* parcours = new QHBoxLayout;
  cmdPrevious = named(new CommandButton(QStringLiteral("<= Précédent"), this), QStringLiteral("cmdPrevious"));
  cmdNext = named(new CommandButton(QStringLiteral("Suivant =>"), this), QStringLiteral("cmdNext"));
  auto* fraNum = named(new QGroupBox(QStringLiteral("num. Tables"), this), QStringLiteral("fraNum"));
  auto* n = new QHBoxLayout(fraNum);
  lblNum = named(new QLabel(fraNum), QStringLiteral("lblNum"));
  lblNum->setAlignment(Qt::AlignCenter);
  lblNum->setMinimumWidth(90);
  n->addWidget(lblNum);
  parcours->addWidget(cmdPrevious);
  parcours->addWidget(fraNum);
  parcours->addWidget(cmdNext);
  parcours->addStretch(1);
  page->addLayout(parcours);

  auto* boutons = new QHBoxLayout;
  cmdModif = named(new CommandButton(QStringLiteral("Valider les modifications"), this), QStringLiteral("cmdModif"));
  cmdSuppr = named(new CommandButton(QStringLiteral("Supprimer table"), this), QStringLiteral("cmdSuppr"));
  cmdQuitter = named(new CommandButton(QStringLiteral("Sortir"), this), QStringLiteral("cmdQuitter"));
  cmdQuitter->setToolTip(QStringLiteral("Revenir à la fenêtre principale"));
  boutons->addWidget(cmdModif);
  boutons->addWidget(cmdSuppr);
  boutons->addStretch(1);
  boutons->addWidget(cmdQuitter);
  page->addLayout(boutons);
  auto* note = new QLabel(
      QStringLiteral("Infos : Il est conseillé de faire une copie de secours avant modifications de vos tables !"), this);
  note->setWordWrap(true);
  page->addWidget(note);

  // The whole file.
  MaxBox1 = named(new MaxBox(QStringLiteral("Copie de secours, exportation et divers (+/-)"), this),
                  QStringLiteral("MaxBox1"));
  MaxBox1->setToolTip(QStringLiteral("Augmenter / réduire le menu"));
  auto* p = new QGridLayout(MaxBox1->body());
  p->setVerticalSpacing(3);
  struct Fichier {
    SwitchButton** bouton;
    const char* nom;
    const char* texte;
    QStyle::StandardPixmap icone;
  };
  const Fichier fichiers[] = {
      {&cmdExporterTables, "cmdExporterTables", "Exporter vos tables", QStyle::SP_DialogSaveButton},
      {&cmdBackupMesure, "cmdBackupMesure", "Copie de secours (interne)", QStyle::SP_DriveHDIcon},
      {&cmdRecupTables, "cmdRecupTables", "Restaurer (copie de secours)", QStyle::SP_BrowserReload},
      {&cmdEffacerTables, "cmdEffacerTables", "Supprimer toutes les tables", QStyle::SP_TrashIcon},
  };
  // r advances once per file button, so the backup-date label lands on the first row below the
  // four buttons.
  int r = 0;
  for (const Fichier& x : fichiers) {
    auto* b = named(new SwitchButton(MaxBox1->body()), QString::fromLatin1(x.nom));
    b->setIcon(style()->standardIcon(x.icone));
    b->setFixedSize(30, 26);
    auto* l = new QLabel(QString::fromUtf8(x.texte), MaxBox1->body());
    // Stores the caption on the button so that montrer can show or hide both together.
    b->setProperty(kEtiquette, QVariant::fromValue(l));
    p->addWidget(b, r, 0);
    p->addWidget(l, r++, 1);
    *x.bouton = b;
  }
  lblDateCopieSecours = named(new QLabel(QStringLiteral("Date copie de secours :"), MaxBox1->body()),
                              QStringLiteral("lblDateCopieSecours"));
  p->addWidget(lblDateCopieSecours, r, 0, 1, 2);
  p->setColumnStretch(1, 1);
  page->addWidget(MaxBox1);

  for (int i = 0; i < 5; ++i)
    connect(optFiltre[static_cast<size_t>(i)], &OptionButton::Click, this, [this, i] { optFiltre_Click(i); });
  connect(comboChoixExtract, &QComboBox::activated, this, &frmGestionTables::comboChoixExtract_Click);
  connect(comboTable, &QComboBox::activated, this, &frmGestionTables::comboTable_Click);
  connect(cmdNext, &CommandButton::Click, this, &frmGestionTables::cmdNext_Click);
  connect(cmdPrevious, &CommandButton::Click, this, &frmGestionTables::cmdPrevious_Click);
  connect(cmdModif, &CommandButton::Click, this, &frmGestionTables::cmdModif_Click);
  connect(cmdSuppr, &CommandButton::Click, this, &frmGestionTables::cmdSuppr_Click);
  connect(cmdQuitter, &CommandButton::Click, this, &frmGestionTables::cmdQuitter_Click);
  connect(MaxBox1, &MaxBox::Expand, this, &frmGestionTables::MaxBox1_Expand);
  connect(MaxBox1, &MaxBox::Collapse, this, &frmGestionTables::MaxBox1_Collapse);
  // A click runs the operation; the button then stands raised again.
  const std::pair<SwitchButton*, void (frmGestionTables::*)()> operations[] = {
      {cmdExporterTables, &frmGestionTables::cmdExporterTables_Click},
      {cmdBackupMesure, &frmGestionTables::cmdBackupMesure_Click},
      {cmdRecupTables, &frmGestionTables::cmdRecupTables_Click},
      {cmdEffacerTables, &frmGestionTables::cmdEffacerTables_Click},
  };
  for (const auto& [bouton, operation] : operations)
    connect(bouton, &SwitchButton::Click, this, [this, b = bouton, op = operation] {
      b->setValue(1);
      (this->*op)();
    });
}

// Wraps the error's value in the application's report form, naming the procedure and this window,
// and shows it in a message box.
void frmGestionTables::signaler(const AppError& e, const char* procedure) {
  ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmGestionTables")));
}

void frmGestionTables::signalerCopie(const QString& texte, const ErrorValue& e, const char* procedure) {
  // The window's own words, then which file could not be written and why.
  ui::MsgBox(texte + QStringLiteral("\r\n") +
             errors::reportForm(e, QString::fromLatin1(procedure), QStringLiteral("frmGestionTables")));
}

// ---------------------------------------------------------------- load and unload

void frmGestionTables::Form_Load() {
  // The main photo window becomes this tool window's owner for as long as the manager is open.
  takeToolWindowOwner(this, frmFichierPhoto::instance());
  ChargerTables();
}

void frmGestionTables::ChargerTables() {
  MaxBox1->setExpanded(false);
  // SelectionnerToutes relies on setValue reaching optFiltre_Click. Signals are blocked here so
  // that selecting "Toutes" does not fill the list before the file is opened.
  optFiltre[0]->blockSignals(true);
  optFiltre[0]->setValue(true);
  optFiltre[0]->blockSignals(false);
  comboChoixExtract->hide();
  comboTable->show();
  ajusterHauteur();
  forms::placeWindow(this, forms::place::centredAtTop());
  AfficherDateCopieSecours();
  ActiverBoutonsTables();

  // No table is shown until one is read, so cmdNext and cmdPrevious do nothing if the open fails.
  c_ = 0;
  bool endommage = false;
  try {
    fichier_.open();
  } catch (const AppError& e) {
    // A damaged file is reported and kept as it is: the user may restore the backup.
    signaler(e, "Form_Load");
    endommage = true;
  }
  // The first table is in slot 2, so a last slot above 1 means at least one table exists. When the
  // creation window opened the manager, the display then jumps to the last slot, where that window
  // appends its table.
  if (!endommage && fichier_.lastSlot() > 1) {
    activerTables(true);
    RemplirToutes();
    AfficherEnregistrement(2);
    if (job.AppelDepuisGenMesures) AfficherEnregistrement(fichier_.lastSlot());
    return;
  }
  // With no table, or with a damaged file, the boxes and the list are emptied and the table
  // buttons are disabled.
  fichier_.close();
  for (QLineEdit* e : txtFields) e->clear();
  lblNum->clear();
  comboTable->clear();
  activerTables(false);
  // A damaged file is not deleted, so that the user can still restore the backup over it.
  if (endommage) return;
  try {
    // Removes a file that holds no table, before the buttons are recomputed from the files that
    // remain.
    tablefile::deleteIfNoTable();
  } catch (const AppError& e) {
    signaler(e, "Form_Load");
  }
  ActiverBoutonsTables();
  ui::MsgBox(QStringLiteral("Il n'y a pas d'enregistrement !\r\n"
                            "Si vous possédez une copie de secours vous pouvez la restaurer ..."),
             ui::vbExclamation);
}

void frmGestionTables::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  fichier_.close();
  // Clears the hand-off flag, so that a later opening from the main window starts at the first
  // table.
  job.AppelDepuisGenMesures = false;
}

void frmGestionTables::activerTables(bool actif) {
  for (QWidget* w : {static_cast<QWidget*>(cmdSuppr), static_cast<QWidget*>(cmdModif),
                     static_cast<QWidget*>(cmdPrevious), static_cast<QWidget*>(cmdNext),
                     static_cast<QWidget*>(comboTable)})
    w->setEnabled(actif);
}

// After the panel expands or collapses, the layout is invalidated and activated at once, so that
// adjustSize works from the new sizes.
void frmGestionTables::ajusterHauteur() {
  // The panel's new height reaches the window through its layout.
  MaxBox1->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  adjustSize();
}

// ---------------------------------------------------------------- one table

void frmGestionTables::AfficherEnregistrement(int slot) {
  // A failed read is reported and leaves c_ and the boxes unchanged, so the previous table stays
  // current.
  try {
    fichier_.readTable(slot);
  } catch (const AppError& e) {
    signaler(e, "AfficherEnregistrement");
    return;
  }
  // The boxes are filled from TableCourante after the read, converted field by field.
  const Champs c = ChampsDepuisTable(TableCourante);
  for (int i = 0; i < kNombreChamps; ++i) txtFields[static_cast<size_t>(i)]->setText(c[static_cast<size_t>(i)]);
  c_ = slot;
  lblNum->setText(TexteNumeroTable(c_, fichier_.lastSlot()));
}

// Reads the boxes rather than a Champs argument, so callers must put the final values into the
// boxes first. Any AppError from the rewrite reaches the caller.
void frmGestionTables::EcrireEnregistrement(int slot) {
  Champs c;
  for (int i = 0; i < kNombreChamps; ++i) c[static_cast<size_t>(i)] = txtFields[static_cast<size_t>(i)]->text();
  TableCourante = TableDepuisChamps(c, true);
  fichier_.rewrite(slot);
}

// ---------------------------------------------------------------- lists

void frmGestionTables::RemplirToutes() {
  ComboItems tables(comboTable);
  RemplirComboTable(tables);
}

void frmGestionTables::SelectionnerToutes() {
  // If "Toutes" is already selected, setting it again would not refill the list, so the handler is
  // called directly.
  if (optFiltre[0]->value()) {
    optFiltre_Click(0);
  } else {
    optFiltre[0]->setValue(true);
  }
}

void frmGestionTables::optFiltre_Click(int index) {
  if (index == 0) {
    comboChoixExtract->hide();
    comboTable->show();
    RemplirToutes();
    return;
  }
  // Filters 1 to 4 first list the distinct values of their field in comboChoixExtract. The table
  // list is rebuilt only when one of those values is picked.
  ComboItems valeurs(comboChoixExtract);
  ExtraireChoix(valeurs, index);
  comboChoixExtract->show();
  comboTable->hide();
}

void frmGestionTables::comboChoixExtract_Click() {
  // The filter buttons are exclusive, so the single selected index becomes the field passed to
  // ComboTableSelonChoix.
  int champ = 0;
  for (int i = 0; i < 5; ++i)
    if (optFiltre[static_cast<size_t>(i)]->value()) champ = i;
  if (comboChoixExtract->currentText().isEmpty()) return;
  // comboIndex1 is filled alongside comboTable, holding at each position the table number of that
  // line.
  comboTable->hide();
  ComboItems tables(comboTable);
  ComboItems index(comboIndex1);
  ComboTableSelonChoix(tables, index, champ, comboChoixExtract->currentText());
  comboTable->show();
}

void frmGestionTables::comboTable_Click() {
  const int position = comboTable->currentIndex();
  if (position < 0) return;
  // Without a filter, list position p maps to slot p + 1. With a filter, the hidden comboIndex1
  // supplies the number at the same position, and slot = number + 1; for example, "3" gives slot
  // 4. Slots below 2 are not shown.
  int slot = 0;
  if (optFiltre[0]->value()) {
    slot = position + 1;
  } else {
    comboIndex1->setCurrentIndex(position);
    slot = static_cast<int>(num::val(comboIndex1->currentText())) + 1;
  }
  if (slot >= 2) AfficherEnregistrement(slot);
}

void frmGestionTables::cmdNext_Click() {
  // c_ of 2 or more means a table is shown, and the move stops at the last slot; with last slot 5,
  // c_ = 5 stays. Only the unfiltered list is refilled, so a filtered selection is kept.
  if (c_ >= 2 && c_ < fichier_.lastSlot()) AfficherEnregistrement(c_ + 1);
  if (optFiltre[0]->value()) RemplirToutes();
}

void frmGestionTables::cmdPrevious_Click() {
  // Stops at slot 2, the first table.
  if (c_ > 2) AfficherEnregistrement(c_ - 1);
  if (optFiltre[0]->value()) RemplirToutes();
}

// ---------------------------------------------------------------- rewrite and delete

void frmGestionTables::cmdModif_Click() {
  const QString question = QStringLiteral(
      "Attention : Si le nom de l'appareil photo (tag modele)\r\n"
      "ne correspond plus exactement aux infos Exif, le choix automatique\r\n"
      "des tables dans le escutelle sera moins performant !\r\n"
      "(idem pour la focale et la largeur)\r\n"
      "Vous pourrez néanmoins faire un choix manuel dans la liste\r\n"
      "\r\n"
      "Voulez-vous appliquer vos modifications ?\r\n");
  if (ui::MsgBox(question, ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2,
                 QStringLiteral(" Modification des tables")) != ui::vbYes)
    return;
  Champs c;
  for (int i = 0; i < kNombreChamps; ++i) c[static_cast<size_t>(i)] = txtFields[static_cast<size_t>(i)]->text();
  // The cleaned values are put back in the boxes before the check, so a rejected entry shows what
  // was checked.
  NettoyerChamps(c);
  for (int i = 0; i < kNombreChamps; ++i) txtFields[static_cast<size_t>(i)]->setText(c[static_cast<size_t>(i)]);
  if (!VerifierModification(c)) return;
  // The normalised values must be in the boxes before EcrireEnregistrement, which reads the boxes
  // and not c.
  NormaliserChamps(c);
  for (int i = 0; i < kNombreChamps; ++i) txtFields[static_cast<size_t>(i)]->setText(c[static_cast<size_t>(i)]);
  try {
    EcrireEnregistrement(c_);
  } catch (const AppError& e) {
    signaler(e, "cmdModif_Click");
    return;
  }
  // Refills the full list so that it shows the rewritten table's new text.
  SelectionnerToutes();
  ui::MsgBox(QStringLiteral("Mise à jour ok !"));
}

void frmGestionTables::cmdSuppr_Click() {
  if (ui::MsgBox(QStringLiteral("Souhaitez-vous supprimer définitivement cet enregistrement ?"),
                 ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2, QStringLiteral("Supprimer une table")) !=
      ui::vbYes)
    return;
  try {
    // remove returns the slot to show next.
    c_ = fichier_.remove(c_);
  } catch (const AppError& e) {
    signaler(e, "cmdSuppr_Click");
    return;
  }
  // Once the last table is gone, the file is closed and removed if empty, the buttons are updated,
  // and the manager gives way to the main window.
  if (fichier_.lastSlot() <= 1) {
    ui::MsgBox(QStringLiteral("Il n'y a plus d'enregistrement !"), ui::vbInformation);
    fichier_.close();
    try {
      tablefile::deleteIfNoTable();
    } catch (const AppError& e) {
      signaler(e, "cmdSuppr_Click");
    }
    ActiverBoutonsTables();
    frmFichierPhoto::instance()->Show();
    Unload();
    return;
  }
  AfficherEnregistrement(c_);
  SelectionnerToutes();
}

void frmGestionTables::cmdQuitter_Click() {
  frmFichierPhoto::instance()->Show();
  Unload();
}

void frmGestionTables::MaxBox1_Expand() { ajusterHauteur(); }
void frmGestionTables::MaxBox1_Collapse() { ajusterHauteur(); }

// ---------------------------------------------------------------- the whole file

void frmGestionTables::ActiverBoutonsTables() {
  // Each optional part of the state is applied only when set; an unset part leaves its control as
  // it was.
  const tablemaintenance::EtatBoutons e = tablemaintenance::EtatBoutonsTables();
  frmFichierPhoto* principal = frmFichierPhoto::instance();
  principal->setMenuItem(principal->mnuGestionTables, e.menuGestion);
  if (e.comboTable) comboTable->setEnabled(*e.comboTable);
  if (e.recup) montrer(cmdRecupTables, *e.recup);
  if (e.autres)
    for (QWidget* b : {cmdBackupMesure, cmdEffacerTables, cmdExporterTables}) montrer(b, *e.autres);
}

void frmGestionTables::AfficherDateCopieSecours() {
  lblDateCopieSecours->setText(tablemaintenance::TexteDateCopieSecours());
}

void frmGestionTables::cmdExporterTables_Click() {
  const QString tables = tablefile::path();
  // Without a tables file, there is nothing to export, and no dialog opens.
  if (!FileExists(tables)) return;
  // The dialog starts in the working folder when it exists; otherwise the start folder is left
  // empty.
  const QString depart = !job.RepTravail.isEmpty() && FolderExists(job.RepTravail) ? job.RepTravail : QString();
  int32_t options = kOptionsExport;
  QString nom = QStringLiteral("table_mesure.dat");
  QString titre;
  QString filtre = QStringLiteral("Dat (*.dat)|*.dat");
  if (!CD_ShowOpen_Save(this, options, nom, titre, QStringLiteral("dat"),
                        QStringLiteral("  Choisir un dossier pour l'exportation ..."), filtre, depart, false))
    return;
  // Copying the file onto itself is refused before filereplace::copy is reached.
  if (memeFichier(nom, tables)) {
    ui::MsgBox(QStringLiteral("Erreur : Fichier non copié"));
    return;
  }
  QString raison;
  // On failure, raison receives the reason, which is reported with the path-access error.
  if (!filereplace::copy(tables, nom, &raison)) {
    signalerCopie(QStringLiteral("Erreur : Fichier non copié"), errors::pathAccess(raison).value(),
                  "cmdExporterTables_Click");
    return;
  }
  ui::MsgBox(QStringLiteral("Fichier exporté avec succès"), ui::vbInformation);
  ActiverBoutonsTables();
}

void frmGestionTables::cmdBackupMesure_Click() {
  // Does nothing without a tables file; after a successful backup, the restore button and the
  // backup date are refreshed.
  if (!FileExists(tablefile::path())) return;
  ErrorValue e;
  if (!tablefile::backupTables(&e)) {
    signalerCopie(QStringLiteral("Erreur : Tables non copiées ..."), e, "cmdBackupMesure_Click");
    return;
  }
  ui::MsgBox(QStringLiteral("Tables de secours sauvegardées !"), ui::vbInformation);
  ActiverBoutonsTables();
  AfficherDateCopieSecours();
}

void frmGestionTables::cmdRecupTables_Click() {
  // A missing backup only refreshes the buttons, which hides the restore button again.
  if (!FileExists(tablefile::backupPath())) {
    ActiverBoutonsTables();
    return;
  }
  if (ui::MsgBox(QStringLiteral("Souhaitez-vous restaurer vos tables (dernière copie de secours) ?\r\n"
                                "Attention, cela écrasera vos tables actuelles si existantes !"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Restaurer les tables de mesures")) != ui::vbYes)
    return;
  // On failure nothing changed and the manager keeps its hold on the file.
  ErrorValue e;
  if (!tablefile::restoreTables(&e)) {
    signalerCopie(QStringLiteral("Erreur : Tables non restaurées ..."), e, "cmdRecupTables_Click");
    return;
  }
  // The restored file replaces the one that was open, so the handle is closed and ChargerTables
  // reopens the file and shows its first table.
  fichier_.close();
  ui::MsgBox(QStringLiteral("Tables restaurées avec succès"), ui::vbInformation);
  ActiverBoutonsTables();
  ChargerTables();
}

void frmGestionTables::cmdEffacerTables_Click() {
  const QString tables = tablefile::path();
  if (!FileExists(tables)) return;
  if (ui::MsgBox(QStringLiteral("Souhaitez-vous effacer définitivement toutes vos tables ?\r\n"
                                "(Une copie de secours peut être utile ...)"),
                 ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2,
                 QStringLiteral("Effacer les tables de mesures")) != ui::vbYes) {
    ActiverBoutonsTables();
    return;
  }
  QFile f(tables);
  // On failure, the path and QFile's reason are reported, and the window stays open on its tables.
  if (!f.remove()) {
    signaler(errors::pathAccess(tables + QStringLiteral(" (") + f.errorString() + u')'), "cmdEffacerTables_Click");
    ActiverBoutonsTables();
    return;
  }
  // The handle is closed only after the file is gone, and the manager then returns to the main
  // window.
  fichier_.close();
  ActiverBoutonsTables();
  frmFichierPhoto::instance()->Show();
  Unload();
}
