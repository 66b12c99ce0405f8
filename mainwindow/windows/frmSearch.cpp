/*
 * Lists the image files of a folder that match a filter, previews the selected one, and opens it
 * in the main window or deletes it. Each refresh runs a search::FolderSearch on its own thread
 * while ChercherFichiers keeps pumping this window's events. Results fill two lists row for row:
 * List2 shows the names and the hidden List1 holds the full paths. A selection copies the path
 * into FichierSelectionne and builds the preview. While RechercheEnCours is set, most handlers
 * return at once; Escape or a close request stops the search through ArretRecherche and running_,
 * and a close waits until the search has returned.
 */
#include "mainwindow/windows/frmSearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/Settings.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/SearchPreview.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/BusyCursor.h"

namespace {
// The form's name, used both as its object name and in the error reports.
const QString kForm = QStringLiteral("frmSearch");

// The output boxes show the program's CR LF texts with plain line breaks.
QString shown(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// A read-only text box whose vertical scroll bar is either always on or always off, never shown
// only when needed.
QPlainTextEdit* outputBox(QWidget* parent, const QString& tip, bool scrollBar) {
  auto* box = new QPlainTextEdit(parent);
  box->setReadOnly(true);
  box->setToolTip(tip);
  box->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  return box;
}

// Builds the report from the error's value, the procedure's name and kForm, and shows it in a
// message box.
void reportError(const AppError& e, const QString& procedure) {
  ui::MsgBox(errors::reportForm(e.value(), procedure, kForm));
}
}  // namespace

frmSearch::frmSearch() {
  setObjectName(kForm);
  setWindowTitle(QStringLiteral(" Rechercher - Visionner"));

  auto* folders = new QGroupBox(this);
  const char* optionTexts[] = {"Dossier travail", "Dossier étalons", "Dossier photos",
                               "Dossier courant (*)"};
  auto* optGrid = new QGridLayout(folders);
  // The four options fill a two-column grid: i = 0..3 go to rows 0, 0, 1, 1 and columns 0, 1, 0,
  // 1. Label3 then sits below them at row 2, column 1.
  for (int i = 0; i < 4; ++i) {
    optDossier[i] = new OptionButton(QString::fromUtf8(optionTexts[i]), folders);
    optDossier[i]->setObjectName(QStringLiteral("optDossier%1").arg(i));
    optGrid->addWidget(optDossier[i], i / 2, i % 2);
  }
  Label3 = new QLabel(QStringLiteral("(*) Dossier courant"), folders);
  optGrid->addWidget(Label3, 2, 1);

  txtRepTravail = new QLineEdit(this);
  txtRepTravail->setToolTip(QStringLiteral("Sortie pour les photos formatées"));
  cmdRepTravail = new CommandButton(QStringLiteral("Autres dossiers"), this);
  cmdRepTravail->setToolTip(QStringLiteral("Choisir un autre dossier"));
  cmdGererDossier = new CommandButton(QStringLiteral("Option dossiers"), this);
  cmdGererDossier->setToolTip(QStringLiteral("Choisir un autre dossier"));
  chkSousDir = new CheckBox(QStringLiteral("Chercher dans les sous-répertoires"), this);
  // The filter is only the name part: LancerRecherche appends the extension, so "*" with ".jpg"
  // searches "*.jpg", and "a*" searches "a*.jpg".
  txtFiltre = new QLineEdit(QStringLiteral("*"), this);
  combFileExt = new QComboBox(this);
  combFileExt->setEditable(true);
  // A typed extension becomes the current text and is used in the pattern, but it is not added to
  // the list.
  combFileExt->setInsertPolicy(QComboBox::NoInsert);
  Label1 = new QLabel(this);
  Label2 = new QLabel(QStringLiteral(
      "FILTRER (nom ou joker) : Expl. [a*.jpg] trouvera tous les jpg commençant par [a]"), this);
  Label2->setWordWrap(true);
  cmdActualiserList = new CommandButton(QStringLiteral("Actualiser"), this);
  cmdActualiserList->setToolTip(QStringLiteral("Actualiser la liste de recherche ..."));
  lblInfos = new QLabel(QStringLiteral("Appuyer sur escape pour stoper la recherche ..."), this);
  lblInfos->setStyleSheet(QStringLiteral("color: red;"));
  lblInfos->setVisible(false);

  Frame1 = new QGroupBox(QStringLiteral(" Fichiers image"), this);
  List2 = new QListWidget(Frame1);
  List2->setToolTip(QStringLiteral("Double click pour charger l'image ..."));
  List2->setUniformItemSizes(true);
  auto* frameLayout = new QVBoxLayout(Frame1);
  frameLayout->addWidget(List2);
  // Holds the full path of each name in List2, at the same row, so a row in List2 finds its file
  // here.
  List1 = new QListWidget(this);
  List1->setUniformItemSizes(true);
  List1->setVisible(false);
  Text3 = outputBox(this, QString(), false);
  Text3->setFixedHeight(44);

  picVignette = new PictureBox(this);
  picVignette->setAutoSize(true);
  picVignette->setBorderStyle(0);
  picVignette->setToolTip(QStringLiteral("Double click pour charger l'image ..."));
  auto* thumbArea = new QFrame(this);
  thumbArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The frame is 6 pixels wider and taller than the thumbnail, so the picture placed at (3, 3)
  // sits inside the sunken border.
  thumbArea->setFixedSize(search::kThumbnailSide + 6, search::kThumbnailSide + 6);
  picVignette->setParent(thumbArea);
  picVignette->move(3, 3);
  picVignette->resize(search::kThumbnailSide, search::kThumbnailSide);
  Text4 = outputBox(this, QStringLiteral("Infos diverses ..."), true);
  txtExif = outputBox(this, QStringLiteral("Infos Méta-Données ..."), true);
  txtExif->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The five information lines fit without scrolling.
  Text4->setFixedHeight(Text4->fontMetrics().lineSpacing() * 5 + 2 * Text4->frameWidth() + 12);
  Text4->setLineWrapMode(QPlainTextEdit::NoWrap);

  cmdOuvrir = new CommandButton(QStringLiteral("      Charger image"), this);
  cmdOuvrir->setToolTip(QStringLiteral("Charger l'image ..."));
  cmdSupprimerImage = new CommandButton(QStringLiteral("Supprimer image sélectionnée"), this);
  cmdQuitter = new CommandButton(QStringLiteral("     Annuler"), this);
  chkModeOuvrir = new CheckBox(QStringLiteral("Ne plus utiliser ce menu (cf options)"), this);
  chkModeOuvrir->setToolTip(QStringLiteral(
      "Revenir au dialogue Ouvrir standard (cf options du programme pour réactiver)"));

  Label3->setObjectName("Label3");
  txtRepTravail->setObjectName("txtRepTravail");
  cmdRepTravail->setObjectName("cmdRepTravail");
  cmdGererDossier->setObjectName("cmdGererDossier");
  chkSousDir->setObjectName("chkSousDir");
  txtFiltre->setObjectName("txtFiltre");
  combFileExt->setObjectName("combFileExt");
  Label1->setObjectName("Label1");
  Label2->setObjectName("Label2");
  cmdActualiserList->setObjectName("cmdActualiserList");
  lblInfos->setObjectName("lblInfos");
  Frame1->setObjectName("Frame1");
  List2->setObjectName("List2");
  List1->setObjectName("List1");
  Text3->setObjectName("Text3");
  picVignette->setObjectName("picVignette");
  Text4->setObjectName("Text4");
  txtExif->setObjectName("txtExif");
  cmdOuvrir->setObjectName("cmdOuvrir");
  cmdSupprimerImage->setObjectName("cmdSupprimerImage");
  cmdQuitter->setObjectName("cmdQuitter");
  chkModeOuvrir->setObjectName("chkModeOuvrir");

  // Left: where and what to search, and what was found.
  auto* left = new QVBoxLayout;
  left->addWidget(folders);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(txtRepTravail, 1);
  folderRow->addWidget(cmdRepTravail);
  folderRow->addWidget(cmdGererDossier);
  left->addLayout(folderRow);
  left->addWidget(chkSousDir);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(txtFiltre, 1);
  filterRow->addWidget(combFileExt);
  filterRow->addWidget(cmdActualiserList);
  left->addLayout(filterRow);
  left->addWidget(Label2);
  left->addWidget(Label1);
  left->addWidget(lblInfos);
  left->addWidget(Frame1, 1);
  left->addWidget(Text3);

  // Right: the preview and the actions.
  auto* right = new QVBoxLayout;
  right->addWidget(thumbArea, 0, Qt::AlignHCenter);
  right->addWidget(Text4);
  right->addWidget(txtExif, 1);
  right->addWidget(cmdOuvrir);
  right->addWidget(cmdSupprimerImage);
  right->addWidget(cmdQuitter);
  right->addWidget(chkModeOuvrir);

  auto* main = new QHBoxLayout(this);
  // Extra width is shared 3 to 2: the search side gets three fifths and the preview side two
  // fifths.
  main->addLayout(left, 3);
  main->addLayout(right, 2);
  resize(760, 560);

  // setSearching disables these while a search runs. cmdQuitter, the text boxes and the thumbnail
  // are not among them, so Cancel stays usable during a search.
  lockedDuringSearch_ = {folders,  txtRepTravail, cmdRepTravail,    cmdGererDossier,
                         chkSousDir, txtFiltre,   combFileExt,      cmdActualiserList,
                         List2,    cmdOuvrir,     cmdSupprimerImage, chkModeOuvrir};

  for (int i = 0; i < 4; ++i)
    connect(optDossier[i], &OptionButton::Click, this, [this, i] { optDossier_Click(i); });
  connect(combFileExt, &QComboBox::activated, this, [this] { combFileExt_Click(); });
  connect(cmdActualiserList, &CommandButton::Click, this, [this] { cmdActualiserList_Click(); });
  connect(cmdRepTravail, &CommandButton::Click, this, [this] { cmdRepTravail_Click(); });
  connect(cmdGererDossier, &CommandButton::Click, this, [this] { cmdGererDossier_Click(); });
  // Clearing the list reports row -1; the guard keeps that from reaching List2_Click.
  connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List2_Click();
  });
  connect(List2, &QListWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
  connect(picVignette, &PictureBox::DblClick, this, [this] { picVignette_DblClick(); });
  connect(cmdOuvrir, &CommandButton::Click, this, [this] { cmdOuvrir_Click(); });
  connect(cmdSupprimerImage, &CommandButton::Click, this, [this] { cmdSupprimerImage_Click(); });
  connect(cmdQuitter, &CommandButton::Click, this, [this] { cmdQuitter_Click(); });
  connect(chkModeOuvrir, &CheckBox::Click, this, [this] { chkModeOuvrir_Click(); });
  // The warnings name the tree a search of the folder shown would comb.
  connect(txtRepTravail, &QLineEdit::textChanged, this, [this] { showTreeWarning(); });
  connect(combFileExt, &QComboBox::currentTextChanged, this, [this] { showTreeWarning(); });
  // Sets the warning and the tip once, before any text has changed.
  showTreeWarning();
}

void frmSearch::showTreeWarning() {
  // The tree is judged against job.RacineDisque, or the user's home folder when that is empty. An
  // empty extension is treated as ".jpg".
  const QString home = job.RacineDisque.isEmpty() ? QDir::homePath() : job.RacineDisque;
  const QString extension = combFileExt->currentText().isEmpty() ? QStringLiteral(".jpg") : combFileExt->currentText();
  Label1->setText(search::wholeTreeWarning(txtRepTravail->text(), extension, home));
  chkSousDir->setToolTip(search::subFoldersTip(txtRepTravail->text(), extension, home));
}

frmSearch::~frmSearch() {
  // If a search still holds the wait cursor, it is restored once, matching the single
  // setOverrideCursor in cmdActualiserList_Click.
  qApp->removeEventFilter(this);
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void frmSearch::Form_Load() {
  ArretRecherche = false;
  RechercheEnCours = false;
  // The window sees keys before its controls.
  qApp->installEventFilter(this);
  forms::placeWindow(this, forms::place::centredAtTop());
  takeToolWindowOwner(this, frmFichierPhoto::instance());
  combFileExt->addItems({".jpg", ".bmp", ".png", ".gif", ".psd", ".pcd"});
  combFileExt->setCurrentIndex(0);
  // The box is ticked only when job.ModeOuvrir reads as the number 1; any other value leaves it
  // unticked.
  chkModeOuvrir->setValue(num::val(job.ModeOuvrir) == 1 ? 1 : 0);
  optDossier[3]->setValue(true);
}

void frmSearch::Form_QueryUnload(int& cancel, int) {
  // With no search running, the close goes ahead.
  if (!RechercheEnCours) return;
  // Closing during a search stops it; the window goes when the search has ended.
  ArretRecherche = true;
  if (running_) running_->stop();
  // cancel = 1 keeps the window open. Once LancerRecherche returns, cmdActualiserList_Click sees
  // this flag and calls Unload.
  unloadAfterSearch_ = true;
  cancel = 1;
}

void frmSearch::Form_Unload(int&) {
  qApp->removeEventFilter(this);
  restoreToolWindowOwner(this);
}

// As an application-wide filter this sees every key press, so only presses on this window or its
// children count. Escape is handed on as 27, the code Form_KeyPress expects. The base filter's
// result is returned, so the key is still delivered.
bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (w == this || isAncestorOf(w))) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) Form_KeyPress(27);
    }
  }
  return forms::Form::eventFilter(watched, event);
}

// Sets ArretRecherche even when no search is running; cmdActualiserList_Click clears it before the
// next one. During a search it stops the worker and drops the wait cursor early, with waitCursor_
// cleared so it is not restored a second time. The message box opens inside the event loop that
// ChercherFichiers is running.
void frmSearch::Form_KeyPress(int keyAscii) {
  if (keyAscii != 27) return;
  ArretRecherche = true;
  if (!RechercheEnCours) return;
  if (running_) running_->stop();
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  ui::MsgBox(QStringLiteral("Recherche stopée par l'utilisateur ..."), ui::vbOKOnly,
             ui::programTitle());
}

// Both lists are cleared together, which keeps their rows paired. The thumbnail goes back to its
// full side, and the selected file is forgotten.
void frmSearch::EffacerApercu() {
  List1->clear();
  List2->clear();
  Text3->clear();
  Text4->clear();
  txtExif->clear();
  picVignette->setPicture(QImage());
  picVignette->resize(search::kThumbnailSide, search::kThumbnailSide);
  picVignette->Cls();
  FichierSelectionne.clear();
}

// Option 3, or any other index, searches the current directory. The filter is reset to "*" and the
// list is refreshed.
void frmSearch::optDossier_Click(int index) {
  if (RechercheEnCours) return;
  EffacerApercu();
  switch (index) {
    case 0: DossierRecherche = job.RepTravail; break;
    case 1: DossierRecherche = job.RepEtalon; break;
    case 2: DossierRecherche = job.RepApPhoto; break;
    default: DossierRecherche = QDir::currentPath(); break;
  }
  txtRepTravail->setText(DossierRecherche);
  txtFiltre->setText(QStringLiteral("*"));
  cmdActualiserList->DoClick();
}

void frmSearch::combFileExt_Click() {
  if (RechercheEnCours) return;
  txtFiltre->setText(QStringLiteral("*"));
  cmdActualiserList->DoClick();
}

void frmSearch::setSearching(bool on) {
  RechercheEnCours = on;
  for (QWidget* w : lockedDuringSearch_) w->setEnabled(!on);
}

// ArretRecherche is cleared first, so an Escape from before does not mark this search as stopped.
// An empty folder box does nothing. LancerRecherche returns only when the search has finished, and
// a close asked for during the search takes the place of selecting the first result.
void frmSearch::cmdActualiserList_Click() {
  if (RechercheEnCours) return;
  ArretRecherche = false;
  if (txtRepTravail->text().isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;
  lblInfos->setVisible(true);
  EffacerApercu();
  setSearching(true);
  LancerRecherche();
  setSearching(false);
  lblInfos->setVisible(false);
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  if (unloadAfterSearch_) {
    unloadAfterSearch_ = false;
    Unload();
    return;
  }
  if (List1->count() > 0) selectFirst();
}

// Signals are blocked so that setCurrentRow does not run List2_Click through currentRowChanged; it
// is then called once directly, and the preview is built only once.
void frmSearch::selectFirst() {
  {
    const QSignalBlocker block(List2);
    List2->setCurrentRow(0);
  }
  List2_Click();
}

void frmSearch::LancerRecherche() {
  // search::countText receives ArretRecherche so that the count text can tell a stopped search
  // from a finished one.
  const QString folder = search::withSeparator(txtRepTravail->text());
  const QString pattern = txtFiltre->text() + combFileExt->currentText();
  int32_t count = 0;
  ChercherFichiers(folder, pattern, count);
  Text3->setPlainText(shown(search::countText(count, ArretRecherche)));
}

// running_ points at this local search, so Form_KeyPress and Form_QueryUnload can stop it; it is
// cleared before s goes out of scope. deliver takes the entries found since its last run and
// appends the paths to List1 and the names to List2 in the same order, which keeps their rows
// paired. count grows by the batch size.
void frmSearch::ChercherFichiers(const QString& folder, const QString& pattern, int32_t& count) {
  search::FolderSearch s(folder, pattern, chkSousDir->value() == 1);
  if (onSearchEntry) s.setOnEntry(onSearchEntry);
  running_ = &s;
  auto deliver = [&] {
    const std::vector<search::Entry> found = s.takeFound();
    if (found.empty()) return;
    QStringList names, fullPaths;
    names.reserve(qsizetype(found.size()));
    fullPaths.reserve(qsizetype(found.size()));
    for (const search::Entry& e : found) {
      names << e.name;
      fullPaths << e.path();
    }
    List1->addItems(fullPaths);
    List2->addItems(names);
    count += int32_t(found.size());
  };
  s.start();
  // The search runs on its own thread; this window keeps handling its events, Escape
  // among them, and shows what is found as it comes.
  QTimer tick;
  // Every 40 ms a batch of results is shown while the search runs. The deliver after the loop
  // picks up entries found after the last tick.
  tick.setInterval(40);
  connect(&tick, &QTimer::timeout, this, deliver);
  tick.start();
  // WaitForMoreEvents blocks until an event arrives; the 40 ms tick makes sure one does, so
  // finished() is checked again at least that often.
  while (!s.finished())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  tick.stop();
  deliver();
  running_ = nullptr;
}

// The row is checked against List1, the list that holds the paths. Its row is set with signals
// blocked, then List1_Click is called directly.
void frmSearch::List2_Click() {
  if (RechercheEnCours) return;
  const int row = List2->currentRow();
  if (row < 0 || row >= List1->count()) return;
  {
    const QSignalBlocker block(List1);
    List1->setCurrentRow(row);
  }
  FichierSelectionne = List1->item(row)->text();
  List1_Click();
}

void frmSearch::List1_Click() {
  if (!DossierRecherche.isEmpty()) AfficherApercu();
}

void frmSearch::List2_DblClick() {
  List2_Click();
  cmdOuvrir_Click();
}

void frmSearch::picVignette_DblClick() { cmdOuvrir_Click(); }

// The wait cursor covers only the building of the preview, and each error it reports gets its own
// message box. The old thumbnail is cleared first, so a preview without a thumbnail leaves the box
// empty.
void frmSearch::AfficherApercu() {
  txtExif->clear();
  Text4->clear();
  QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const search::Preview pv = search::buildPreview(item->text());
  QApplication::restoreOverrideCursor();
  for (const QString& e : pv.errors) ui::MsgBox(e);
  picVignette->setPicture(QImage());
  picVignette->Cls();
  if (!pv.thumbnail.isNull()) {
    picVignette->setPicture(pv.thumbnail);
    picVignette->update();
  }
  txtExif->setPlainText(shown(pv.metadata));
  Text4->setPlainText(shown(pv.info));
}

// If ChargerImage fails, the image is not checked and the recent list is not written. The window
// closes either way, once the busy cursor has gone. The search folder then becomes the current
// directory, and failing to set it is reported as error 76.
void frmSearch::cmdOuvrir_Click() {
  if (RechercheEnCours) return;
  try {
    if (!FileExists(FichierSelectionne)) {
      ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbOKOnly);
      return;
    }
    const QString file = FichierSelectionne;
    frmFichierPhoto* main = frmFichierPhoto::instance();
    {
      // A large photo takes seconds: the hourglass, as the main window's own opening shows.
      BusyCursor busy;
      if (main->ChargerImage(file)) {
        main->ControleImage();
        main->EcrireListeRecent(file);
      }
    }
    Unload();
    if (!DossierRecherche.isEmpty() && !QDir::setCurrent(DossierRecherche))
      throw AppError(76, QStringLiteral("Path not found"));
  } catch (const AppError& e) {
    reportError(e, QStringLiteral("cmdOuvrir_Click"));
  }
}

// The default button is No. A file that no longer exists is not removed, but the list is still
// refreshed. A removal that fails is reported through errors::pathAccess.
void frmSearch::cmdSupprimerImage_Click() {
  if (RechercheEnCours) return;
  try {
    const QString text = QStringLiteral("Souhaitez-vous effacer définitivement l'image sélectionnée ?\r\n") +
                         NomFichierSeul(FichierSelectionne) + QStringLiteral("\r\n");
    const int answer = ui::MsgBox(text, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                                  QStringLiteral("Supprimer une image"));
    if (answer != ui::vbYes) return;
    if (FileExists(FichierSelectionne) && !QFile::remove(FichierSelectionne))
      throw errors::pathAccess(FichierSelectionne);
    cmdActualiserList->DoClick();
  } catch (const AppError& e) {
    reportError(e, QStringLiteral("cmdSupprimerImage_Click"));
  }
}

void frmSearch::cmdRepTravail_Click() {
  if (RechercheEnCours) return;
  try {
    EffacerApercu();
    int32_t flags = 0;
    QString name;
    // The dialog opens at the search folder; a cancel leaves that folder as it was.
    QString chosen = DossierRecherche;
    if (CD_ShowFolder(this, flags, name, chosen, QStringLiteral("Choisir un dossier  ..."))) {
      DossierRecherche = chosen;
      txtRepTravail->setText(DossierRecherche);
    }
    cmdActualiserList->DoClick();
  } catch (const AppError& e) {
    reportError(e, QStringLiteral("cmdRepTravail_Click"));
  }
}

// Shows the configuration window at its tab index 1, then closes this window.
void frmSearch::cmdGererDossier_Click() {
  if (RechercheEnCours) return;
  frmConfig* config = frmConfig::instance();
  config->Show();
  config->SSTab1->setCurrentIndex(1);
  Unload();
}

void frmSearch::cmdQuitter_Click() { Unload(); }

void frmSearch::chkModeOuvrir_Click() {
  // The choice is stored as "1" or "0", both in job.ModeOuvrir and under the key ModeOuvrir of the
  // "Dossier" section.
  const QString value = chkModeOuvrir->value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
  job.ModeOuvrir = value;
  EcrireConfig(QStringLiteral("Dossier"), QStringLiteral("ModeOuvrir"), value,
               QStringLiteral("chkModeOuvrir_Click"), kForm);
}

// Shows the search window.
void mnuSearch_Click() { frmSearch::instance()->Show(); }
