/*
 * Keeps the measurement notebook. Each value measured by frmMesure is added with a description as
 * a numbered row, and series rows go into the same list. lignes_ holds the rows and their text;
 * the three hidden list widgets receive a copy of each added row; txtLst shows lignes_.texte().
 * ComposerCarnet turns the rows, the comments and a thumbnail of the working image into the
 * rich-text sheet RichtxtComplet. That sheet is then copied, saved as TXT or RTF, previewed inside
 * the window or in frmAppercuRtf, or sent towards printing. The window switches between the entry
 * layout (Frame1 and Frame2) and the in-window preview (Frame3), which occupy the same place.
 */
#include "measure/windows/frmListeMesure.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/windows/OwnerSlot.h"
#include "measure/windows/frmAppercuRtf.h"
#include "measure/windows/frmMesure.h"
#include "platform/AppError.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/Printing.h"
#include "platform/widgets/RichTextBox.h"

namespace {

constexpr OleColor kJaune = 0x00C0FFFF;
// Fixed width shared by both layouts; the panels are placed with absolute geometry inside it.
constexpr int kLargeur = 560;
// The two layouts' heights (6600 and 6000 twips).
constexpr int kHauteurSaisie = 440;
constexpr int kHauteurApercu = 400;

template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QString formName() { return QStringLiteral("frmListeMesure"); }

}  // namespace

namespace carnetfichier {

// Warns that the file named after the working image may not save properly while a word processor
// has it open.
void avertirAvantEnregistrement() {
  ui::MsgBox(QStringLiteral("Attention, si ce fichier (") + job.TitreImage + QStringLiteral(")\r\n") +
                 QStringLiteral("est déjà ouvert dans un traitement de textes\r\n") +
                 QStringLiteral("l'enregistrement risque de ne pas se faire correctement !"),
             ui::vbInformation);
}

// Builds the default name from the image title and the chosen extension. It starts the dialog in
// the working folder, or the disk root when none is set, and saves the box as plain text or RTF.
// It returns false when the dialog is cancelled or the save fails; a failure is also reported with
// its reason.
bool enregistrer(RichTextBox* box, bool texteSeul, const QString& procedure, const QString& feuille) {
  const QString extension = texteSeul ? QStringLiteral(".txt") : QStringLiteral(".rtf");
  QString nom = carnet::nomFichierCarnet(job.TitreImage, extension);
  QString titre, filtre;
  QString defaut;
  QString dialogue;
  if (texteSeul) {
    dialogue = QStringLiteral("  Enregistrer le carnet de mesure (TXT)");
    filtre = QStringLiteral("Texte uniquement (*.txt)|*.txt");
    defaut = QStringLiteral("txt");
  } else {
    dialogue = QStringLiteral("  Enregistrer le carnet de mesure (RTF)");
    filtre = QStringLiteral("Texte enrichi (*.rtf)|*.rtf");
    defaut = QStringLiteral("rtf");
  }
  const QString depart = !job.RepTravail.isEmpty() ? job.RepTravail : job.RacineDisque;
  // Ask before overwriting, no read-only box, explorer style, long names.
  int32_t flags = 0x280006;
  if (!CD_ShowOpen_Save(box, flags, nom, titre, defaut, dialogue, filtre, depart, false)) return false;
  QString raison;
  if (!box->SaveFile(nom, texteSeul ? RichTextBox::rtfText : RichTextBox::rtfRTF, &raison)) {
    ui::MsgBox(errors::reportForm(errors::pathAccess(raison).value(), procedure, feuille));
    return false;
  }
  return true;
}

}  // namespace carnetfichier

// ---------------------------------------------------------------- construction

frmListeMesure::frmListeMesure() {
  setObjectName(formName());
  setWindowTitle(QStringLiteral(" Carnet d'observation"));

  menuBar = named(new QMenuBar(this), QStringLiteral("menuBar"));
  mnuFichier = menuBar->addMenu(QStringLiteral("Fichier"));
  mnuFichier->setObjectName(QStringLiteral("mnuFichier"));
  mnuImprimer = mnuFichier->addMenu(QStringLiteral("Imprimer"));
  mnuImprimer->setObjectName(QStringLiteral("mnuImprimer"));
  mnuFilePageSetup = mnuImprimer->addAction(QStringLiteral("Configuration impression"));
  mnuFilePageSetup->setObjectName(QStringLiteral("mnuFilePageSetup"));
  mnuFilePrint = mnuImprimer->addAction(QStringLiteral("Imprimer"));
  mnuFilePrint->setObjectName(QStringLiteral("mnuFilePrint"));
  connect(mnuFilePageSetup, &QAction::triggered, this, &frmListeMesure::mnuFilePageSetup_Click);
  connect(mnuFilePrint, &QAction::triggered, this, &frmListeMesure::mnuFilePrint_Click);
  // The panels start at y = 26, just below this 24-pixel menu bar.
  menuBar->setGeometry(0, 0, kLargeur, 24);
  const int haut = 26;

  // ---- entry panel ----
  Frame1 = named(new QGroupBox(QStringLiteral(" Mesurer sur l'image et ajouter la cote dans le carnet "), this),
                 QStringLiteral("Frame1"));
  Frame1->setGeometry(6, haut, kLargeur - 12, 332);
  const char* titres[] = {"#", "=", "um", "Description"};
  const int xTitres[] = {10, 58, 128, 158};
  for (int i = 0; i < 4; ++i) {
    auto* l = named(new QLabel(QString::fromLatin1(titres[i]), Frame1), QStringLiteral("lblTitre_%1").arg(i));
    l->setGeometry(xTitres[i], 20, i == 3 ? 200 : 40, 18);
    lblTitre[static_cast<size_t>(i)] = l;
  }
  const char* tips[] = {"Identation des mesures", "Distance mesurée",
                        "Saisir un texte pour cette mesure  (utiliser le bouton Entrée pour ajouter à la liste)"};
  const QRect places[] = {QRect(10, 40, 44, 26), QRect(58, 40, 66, 26), QRect(158, 40, 236, 26)};
  for (int i = 0; i < 3; ++i) {
    auto* e = named(new QLineEdit(Frame1), QStringLiteral("txtMesure_%1").arg(i));
    e->setToolTip(QString::fromUtf8(tips[i]));
    e->setGeometry(places[i]);
    e->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(ole::toColor(kJaune).name()));
    txtMesure[static_cast<size_t>(i)] = e;
  }
  // The number and the value are written by the program only; the description is typed.
  txtMesure[0]->setReadOnly(true);
  txtMesure[1]->setReadOnly(true);
  txtMesure[2]->setMaxLength(50);
  // Enter in the description box adds the row, the same as the button.
  connect(txtMesure[2], &QLineEdit::returnPressed, this, &frmListeMesure::cmdAjouterLst_Click);
  cmdAjouterLst = named(new CommandButton(QStringLiteral("Ajouter à la liste"), Frame1), QStringLiteral("cmdAjouterLst"));
  cmdAjouterLst->setToolTip(QStringLiteral("Ajouter cette mesure dans la liste ( le bouton Entrée fonctionne aussi !)"));
  cmdAjouterLst->setGeometry(400, 39, 138, 28);
  connect(cmdAjouterLst, &CommandButton::Click, this, &frmListeMesure::cmdAjouterLst_Click);

  cmdEffacerTxt = named(new CommandButton(QStringLiteral("Annuler saisie"), Frame1), QStringLiteral("cmdEffacerTxt"));
  cmdEffacerTxt->setToolTip(QStringLiteral("Effacer champs texte"));
  cmdEffacerTxt->setGeometry(10, 72, 150, 28);
  connect(cmdEffacerTxt, &CommandButton::Click, this, &frmListeMesure::cmdEffacerTxt_Click);
  cmdInputSerie =
      named(new CommandButton(QStringLiteral("Nouvelle série (à finir...)"), Frame1), QStringLiteral("cmdInputSerie"));
  cmdInputSerie->setToolTip(QStringLiteral("Ajouter cette meseure dans la liste"));
  cmdInputSerie->setGeometry(166, 72, 200, 28);
  connect(cmdInputSerie, &CommandButton::Click, this, &frmListeMesure::cmdInputSerie_Click);

  for (int i = 0; i < 3; ++i) {
    auto* l = named(new QListWidget(Frame1), QStringLiteral("lstMesure_%1").arg(i));
    l->hide();  // the rows are seen through the text view
    connect(l, &QListWidget::itemClicked, this, [this, i] { lstMesure_Click(i); });
    lstMesure[static_cast<size_t>(i)] = l;
  }

  txtLst = named(new QPlainTextEdit(Frame1), QStringLiteral("txtLst"));
  txtLst->setReadOnly(true);
  txtLst->setToolTip(QStringLiteral("Liste de mesures ..."));
  txtLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtLst->setGeometry(10, 106, 528, 112);
  Label1 = named(new QLabel(QStringLiteral("Commentaires :"), Frame1), QStringLiteral("Label1"));
  Label1->setGeometry(10, 222, 200, 18);
  txtAnnotations = named(new QPlainTextEdit(Frame1), QStringLiteral("txtAnnotations"));
  txtAnnotations->setToolTip(QStringLiteral("Annotations libres ..."));
  txtAnnotations->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtAnnotations->setGeometry(10, 240, 528, 52);

  const char* captions[] = {"Supprimer liste", "Copier carnet (txt)", "Enregistrer", "Aperçu (rtf)", "Enregistrer",
                            "Quitter"};
  // The six buttons are created with the window as parent and then moved into their panels.
  // cmdListe_Click dispatches on the index: 0 clear, 1 copy, 2 save, 3 preview, 4 save from the
  // preview, 5 quit.
  for (int i = 0; i < 6; ++i) {
    auto* b = new CommandButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("cmdListe_%1").arg(i));
    connect(b, &CommandButton::Click, this, [this, i] { cmdListe_Click(i); });
    cmdListe[static_cast<size_t>(i)] = b;
  }
  cmdListe[0]->setParent(Frame1);
  cmdListe[0]->setToolTip(QStringLiteral("Effacer toute la liste de mesure"));
  cmdListe[0]->setGeometry(372, 72, 166, 28);
  cmdListe[1]->setParent(Frame1);
  cmdListe[1]->setGeometry(10, 298, 180, 28);
  cmdListe[3]->setParent(Frame1);
  cmdListe[3]->setGeometry(196, 298, 150, 28);

  // ---- save panel ----
  Frame2 = named(new QGroupBox(QStringLiteral(" Sauvegarder dans un fichier "), this), QStringLiteral("Frame2"));
  Frame2->setGeometry(6, haut + 336, kLargeur - 12, 74);
  optFormatTxt[0] = named(new OptionButton(QStringLiteral("Texte uniquement"), Frame2), QStringLiteral("optFormatTxt_0"));
  optFormatTxt[0]->setToolTip(QStringLiteral("Fichier txt (sans mise en forme)"));
  optFormatTxt[0]->setGeometry(10, 20, 150, 20);
  optFormatTxt[1] = named(new OptionButton(QStringLiteral("RTF (+ vignette)"), Frame2), QStringLiteral("optFormatTxt_1"));
  optFormatTxt[1]->setToolTip(QStringLiteral("Fichier rtf avec mise en forme  (word, open office, etc ...)"));
  optFormatTxt[1]->setGeometry(10, 44, 150, 20);
  optFormatTxt[1]->setValue(true);
  auto* lblVignette = named(new QLabel(QStringLiteral("largeur vignette"), Frame2), QStringLiteral("lblTailleVignette"));
  lblVignette->setGeometry(170, 22, 110, 18);
  comboTailleVignette = named(new QComboBox(Frame2), QStringLiteral("comboTailleVignette"));
  comboTailleVignette->setGeometry(170, 40, 90, 24);
  cmdListe[2]->setParent(Frame2);
  cmdListe[2]->setToolTip(QStringLiteral("Enregistrer le carnet dans un fichier"));
  cmdListe[2]->setGeometry(280, 36, 130, 28);
  cmdListe[5]->setParent(Frame2);
  cmdListe[5]->setToolTip(QStringLiteral("Quitter"));
  cmdListe[5]->setGeometry(418, 36, 120, 28);

  // ---- preview panel ----
  Frame3 = named(new QGroupBox(QStringLiteral(" Aperçu RTF "), this), QStringLiteral("Frame3"));
  // Frame3 has the same top as Frame1; AfficherSaisie and AfficherApercu show only one of them at
  // a time.
  Frame3->setGeometry(6, haut, kLargeur - 12, kHauteurApercu - haut - 6);
  RichtxtComplet = named(new RichTextBox(Frame3), QStringLiteral("RichtxtComplet"));
  RichtxtComplet->setGeometry(10, 22, kLargeur - 32, kHauteurApercu - haut - 80);
  lblEditer = named(new QLabel(QStringLiteral("Vous pouvez éditer cette page"), Frame3), QStringLiteral("lblEditer"));
  lblEditer->setGeometry(10, kHauteurApercu - haut - 52, 200, 18);
  cmdListe[4]->setParent(Frame3);
  cmdListe[4]->setToolTip(QStringLiteral("Enregistrer le carnet dans un fichier"));
  cmdListe[4]->setGeometry(220, kHauteurApercu - haut - 56, 130, 28);
  cmdQuitterApercu = named(new CommandButton(QStringLiteral("Quitter l'aperçu RTF "), Frame3),
                           QStringLiteral("cmdQuitterApercu"));
  cmdQuitterApercu->setToolTip(QStringLiteral("Quitter l'aperçu et retourner à la saisie ..."));
  cmdQuitterApercu->setGeometry(358, kHauteurApercu - haut - 56, 180, 28);
  connect(cmdQuitterApercu, &CommandButton::Click, this, &frmListeMesure::cmdQuitterApercu_Click);
  Frame3->hide();

  // Holds the thumbnail image that ComposerCarnet inserts into the sheet; it is never shown.
  picVignette = named(new PictureBox(this), QStringLiteral("picVignette"));
  picVignette->setBorderStyle(0);
  picVignette->setAutoRedraw(true);
  picVignette->hide();

  setFixedSize(kLargeur, kHauteurSaisie);
}

// ---------------------------------------------------------------- load and unload

void frmListeMesure::Form_Load() {
  takeToolWindowOwner(this, frmMesure::instance());
  NumeroSerie = 0;
  forms::placeWindow(this, forms::place::topRight());
  comboTailleVignette->clear();
  comboTailleVignette->addItems(
      {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500")});
  // Index 2 selects "300", the default thumbnail width.
  comboTailleVignette->setCurrentIndex(2);
  AfficherSaisie();
  lignes_.effacer();
  for (QListWidget* l : lstMesure) l->clear();
  // The entry line always shows the number the next row will get, starting at 1.
  txtMesure[0]->setText(QStringLiteral("1"));
}

void frmListeMesure::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  forms::unload<frmAppercuRtf>();
}

// ---------------------------------------------------------------- rows

void frmListeMesure::viderSaisie() {
  for (QLineEdit* e : txtMesure) e->clear();
}

// When the row was refused, the entry is emptied and the maximum is reported. When it was added,
// the number moves to count + 1 (after 3 rows it shows 4), and the value and the description are
// cleared. In both cases, the text view is rebuilt and scrolled to the end.
void frmListeMesure::apresAjout(bool ajoute) {
  if (ajoute) {
    txtMesure[0]->setText(QString::number(lignes_.count() + 1));
    txtMesure[1]->clear();
    txtMesure[2]->clear();
  } else {
    viderSaisie();
    ui::MsgBox(QStringLiteral("Maximum de mesures atteint !"));
  }
  ReconstruireListeTexte();
  txtLst->moveCursor(QTextCursor::End);
  txtLst->ensureCursorVisible();
}

void frmListeMesure::cmdAjouterLst_Click() {
  // The value box is filled only by the program, so an empty value means nothing has been measured
  // yet and nothing is added.
  if (txtMesure[1]->text().isEmpty()) return;
  const bool ajoute = lignes_.ajouterMesure(txtMesure[1]->text(), txtMesure[2]->text());
  if (ajoute) {
    // The hidden lists receive the row that lignes_ has just appended, so they stay in step with
    // it.
    lstMesure[0]->addItem(lignes_.numeros().last());
    lstMesure[1]->addItem(lignes_.valeurs().last());
    lstMesure[2]->addItem(lignes_.textes().last());
  }
  apresAjout(ajoute);
}

void frmListeMesure::cmdInputSerie_Click() {
  const std::optional<QString> reponse =
      ui::InputBox(QStringLiteral("Entrez une description pour cette série ..."), QStringLiteral("Nouvelle série calculée"));
  // A cancelled box still starts the series, with no description.
  if (NumeroSerie < 32767) ++NumeroSerie;
  AjouterSerie(reponse.value_or(QString()));
}

void frmListeMesure::AjouterSerie(const QString& description) {
  const bool ajoute = lignes_.ajouterSerie(NumeroSerie, description);
  if (ajoute) {
    lstMesure[0]->addItem(lignes_.numeros().last());
    lstMesure[1]->addItem(lignes_.valeurs().last());
    lstMesure[2]->addItem(lignes_.textes().last());
  }
  apresAjout(ajoute);
}

void frmListeMesure::ReconstruireListeTexte() { txtLst->setPlainText(lignes_.texte()); }

void frmListeMesure::cmdEffacerTxt_Click() {
  viderSaisie();
  txtMesure[0]->setText(QString::number(lignes_.count() + 1));
}

// Resets the rows, the hidden lists, the entry, the text view and the series counter, so the next
// row is 1 and the next series is 1.
void frmListeMesure::EffacerListe() {
  lignes_.effacer();
  for (QListWidget* l : lstMesure) l->clear();
  viderSaisie();
  txtMesure[0]->setText(QStringLiteral("1"));
  txtLst->clear();
  NumeroSerie = 0;
}

void frmListeMesure::lstMesure_Click(int index) {
  // Moves all three hidden lists to the clicked row, with each list's signals blocked while its
  // row is set.
  if (index < 0 || index > 2) return;
  const int row = lstMesure[static_cast<size_t>(index)]->currentRow();
  for (QListWidget* l : lstMesure) {
    const QSignalBlocker block(l);
    l->setCurrentRow(row);
  }
}

// ---------------------------------------------------------------- layouts

void frmListeMesure::AfficherSaisie() {
  setFixedSize(kLargeur, kHauteurSaisie);
  Frame1->show();
  Frame2->show();
  Frame3->hide();
}

void frmListeMesure::AfficherApercu() {
  setFixedSize(kLargeur, kHauteurApercu);
  Frame1->hide();
  Frame2->hide();
  // Frame3 is moved up to just under the menu bar, which Frame1 and Frame2 otherwise occupy.
  Frame3->move(Frame3->x(), menuBar->height() + 1);
  Frame3->show();
  RichtxtComplet->setFocus();
  RichtxtComplet->setSelStart(0);
}

void frmListeMesure::cmdQuitterApercu_Click() { AfficherSaisie(); }

// ---------------------------------------------------------------- the sheet

void frmListeMesure::CreerVignette() {
  BusyCursor busy;
  QString erreur;
  // The combo text gives the thumbnail width in pixels, for example "300" → 300.
  const QImage v = carnet::vignette(job.ImageTravail, comboTailleVignette->currentText().toInt(), &erreur);
  picVignette->Cls();
  picVignette->resize(v.width(), v.height());
  picVignette->setPicture(v);
  // The busy cursor is released before any message box, so the cursor is normal while the error is
  // shown.
  busy.release();
  if (!erreur.isEmpty()) ui::MsgBox(erreur);
}

void frmListeMesure::ComposerCarnet() {
  CreerVignette();
  // Rebuilds the text view from lignes_, then clears the sheet and sets its base font before the
  // pieces are added.
  ReconstruireListeTexte();
  RichtxtComplet->clearAll();
  RichtxtComplet->setReadOnly(false);
  RichtxtComplet->setBoxFont(QStringLiteral("Arial"), 8);
  const QList<carnet::Morceau> sheet =
      carnet::composerCarnet(carnet::donneesDuTravail(
          lignes_.texte(), txtAnnotations->toPlainText().replace(u'\n', QStringLiteral("\r\n"))));
  for (const carnet::Morceau& m : sheet) {
    // Each piece is appended at the end; for text, bold and colour are set on the selection first,
    // so the inserted text takes them.
    RichtxtComplet->moveToEnd();
    if (m.image) {
      // The thumbnail goes straight into the sheet: the clipboard is the user's.
      if (!picVignette->Picture().isNull()) RichtxtComplet->insertPicture(picVignette->image());
      RichtxtComplet->moveToEnd();
      continue;
    }
    RichtxtComplet->setSelBold(m.gras);
    RichtxtComplet->setSelColor(m.couleur);
    RichtxtComplet->setSelText(m.texte);
  }
}

// Composes the sheet afresh and places its plain text, without formatting or thumbnail, on the
// clipboard.
void frmListeMesure::CopierCarnet() {
  ComposerCarnet();
  QClipboard* c = QApplication::clipboard();
  c->clear();
  c->setText(RichtxtComplet->Text());
}

void frmListeMesure::EnregistrerCarnet() {
  // optFormatTxt[0] is "Texte uniquement", so it selects a TXT save; otherwise the sheet is saved
  // as RTF.
  if (!carnetfichier::enregistrer(RichtxtComplet, optFormatTxt[0]->value(), QStringLiteral("EnregistrerCarnet"),
                                  formName()))
    show();  // the window and its sheet stay as they were
}

void frmListeMesure::OuvrirApercuRtf() {
  frmAppercuRtf* apercu = frmAppercuRtf::instance();
  apercu->RichTextBox1->copyFrom(*RichtxtComplet);
  apercu->Show();
}

bool frmListeMesure::ConfirmerImpression() {
  return ui::MsgBox(QStringLiteral("Veuillez préparer l'imprimante"), ui::vbOKCancel, QStringLiteral("Impression")) !=
         ui::vbCancel;
}

void frmListeMesure::cmdListe_Click(int index) {
  switch (index) {
    case 0:
      EffacerListe();
      break;
    case 1:
      CopierCarnet();
      break;
    case 2:
      carnetfichier::avertirAvantEnregistrement();
      // The sheet is composed from the current rows just before saving.
      ComposerCarnet();
      EnregistrerCarnet();
      break;
    case 3:
      ComposerCarnet();
      // EcranMoyen chooses the in-window preview; otherwise the sheet goes to the separate
      // frmAppercuRtf window.
      if (job.EcranMoyen)
        AfficherApercu();
      else
        OuvrirApercuRtf();
      break;
    case 4:
      // Saves the sheet as edited in the in-window preview, without composing it again, so the
      // user's edits are kept; the preview window is unloaded first.
      forms::unload<frmAppercuRtf>();
      carnetfichier::avertirAvantEnregistrement();
      EnregistrerCarnet();
      break;
    case 5:
      Unload();
      // Returns to the measuring window only when it is still loaded.
      if (forms::isLoaded<frmMesure>()) frmMesure::instance()->Show();
      break;
    default:
      break;
  }
}

void frmListeMesure::mnuFilePageSetup_Click() {
  printing::choose(QStringLiteral("Configuration impression"), ui::PrintDialog::PageSetup);
}

void frmListeMesure::mnuFilePrint_Click() {
  // Once the user confirms, the sheet is opened in the frmAppercuRtf window.
  if (ConfirmerImpression()) OuvrirApercuRtf();
}
