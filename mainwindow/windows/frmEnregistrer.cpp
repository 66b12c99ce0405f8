/*
 * Prepares the final image in a chosen format, shows its size, and copies the prepared file to the
 * name the user picks. cmdPreparer_Click writes the result through saveresult and, for JPEG, puts
 * the written file back into the main window as a preview. resultatPret_ records that a result
 * exists, DialogueEnregistrer does nothing without it, and changing the format or quality clears
 * it. Cancelling by the button or the close box redisplays the working image in place of the
 * preview, and a confirmed save moves the job to step 4.
 */
#include "platform/widgets/BusyCursor.h"
#include "mainwindow/windows/frmEnregistrer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/SaveResult.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace {

// Save-dialog options: ask before overwriting, no read-only box, explorer style, long names.
constexpr int32_t kFlagsEnregistrer = 0x2 | 0x4 | 0x80000 | 0x200000;

QString formName() { return QStringLiteral("frmEnregistrer"); }

// Sets the object name and hands the widget back, so creation, naming and assignment fit in one
// expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

frmEnregistrer::frmEnregistrer() {
  setObjectName(formName());
  setWindowTitle(QStringLiteral(" Enregistrer votre travail"));
  setFixedSize(372, 318);

  picExtension = named(new QFrame(this), "picExtension");
  picExtension->setGeometry(0, 0, 372, 38);
  lblExtension = named(new QLabel(QStringLiteral("Format (ext) :"), picExtension), "lblExtension");
  lblExtension->setGeometry(10, 9, 100, 20);
  const char* formats[] = {"JPG", "BMP", "TIFF"};
  for (int i = 0; i < 3; ++i) {
    auto* o = new OptionButton(QString::fromLatin1(formats[i]), picExtension);
    o->setObjectName(QStringLiteral("optExtension_%1").arg(i));
    o->setGeometry(116 + i * 70, 9, 66, 20);
    // Each option passes its index, though optExtension_Click reads the options' states instead.
    connect(o, &OptionButton::Click, this, [this, i] { optExtension_Click(i); });
    optExtension[static_cast<size_t>(i)] = o;
  }

  fraCompression = named(new QFrame(this), "fraCompression");
  fraCompression->setFrameShape(QFrame::StyledPanel);
  fraCompression->setGeometry(6, 42, 360, 86);
  // Read-only, frameless, without focus and on a clear background, so it reads as a caption.
  Text1 = named(new QLineEdit(QStringLiteral("Choisir une compression (qualité) d'image ..."), fraCompression),
                "Text1");
  Text1->setReadOnly(true);
  Text1->setFrame(false);
  Text1->setFocusPolicy(Qt::NoFocus);
  Text1->setStyleSheet(QStringLiteral("background: transparent;"));
  Text1->setGeometry(8, 8, 344, 22);
  ComboQualite = named(new QComboBox(fraCompression), "ComboQualite");
  ComboQualite->setEditable(false);
  ComboQualite->setToolTip(QStringLiteral("Qualité photo : Compression de l'image (jpg)"));
  ComboQualite->setStyleSheet(QStringLiteral("QComboBox { background-color: #FFFFC0; }"));
  ComboQualite->setGeometry(8, 42, 110, 28);
  // Any change of quality hides the result, so a new test is needed before saving.
  connect(ComboQualite, &QComboBox::currentIndexChanged, this, [this](int) { ComboQualite_Click(); });
  cmdPreparer = named(new CommandButton(QStringLiteral("Tester JPG"), fraCompression), "cmdPreparer");
  cmdPreparer->setGeometry(200, 40, 150, 32);
  connect(cmdPreparer, &CommandButton::Click, this, &frmEnregistrer::cmdPreparer_Click);

  fraResultat = named(new QFrame(this), "fraResultat");
  fraResultat->setFrameShape(QFrame::StyledPanel);
  fraResultat->setGeometry(6, 134, 360, 178);
  Label1 = named(new QLabel(QStringLiteral("Poids de votre fichier ="), fraResultat), "Label1");
  Label1->setGeometry(8, 10, 170, 22);
  txtPoidsImage = named(new QLineEdit(fraResultat), "txtPoidsImage");
  txtPoidsImage->setReadOnly(true);
  txtPoidsImage->setAlignment(Qt::AlignRight);
  txtPoidsImage->setGeometry(182, 9, 70, 24);
  Label3 = named(new QLabel(QStringLiteral("ko"), fraResultat), "Label3");
  Label3->setGeometry(258, 10, 40, 22);
  Label2 = named(new QLabel(QStringLiteral("Confirmer l'enregistrement ?"), fraResultat), "Label2");
  Label2->setGeometry(8, 40, 344, 20);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  lblVerifierResult = named(
      new QLabel(QStringLiteral("(vérifier le résultat sur l'image, particulièrement les textes !)"), fraResultat),
      "lblVerifierResult");
  lblVerifierResult->setWordWrap(true);
  lblVerifierResult->setGeometry(8, 62, 344, 34);
  picRadio = named(new QFrame(fraResultat), "picRadio");
  picRadio->setGeometry(8, 98, 344, 26);
  const char* dossiers[] = {"Dossier travail", "Dossier courant"};
  for (int i = 0; i < 2; ++i) {
    auto* o = new OptionButton(QString::fromLatin1(dossiers[i]), picRadio);
    o->setObjectName(QStringLiteral("optDossier_%1").arg(i));
    o->setGeometry(i * 172, 3, 166, 20);
    // No handler: DialogueEnregistrer reads these two options when the save dialog opens.
    optDossier[static_cast<size_t>(i)] = o;
  }
  cmdConfirmer = named(new CommandButton(QStringLiteral("Oui, continuer ..."), fraResultat), "cmdConfirmer");
  cmdConfirmer->setGeometry(8, 134, 166, 32);
  cmdAnnuler = named(new CommandButton(QStringLiteral("Annuler"), fraResultat), "cmdAnnuler");
  cmdAnnuler->setGeometry(186, 134, 166, 32);
  connect(cmdConfirmer, &CommandButton::Click, this, &frmEnregistrer::cmdConfirmer_Click);
  connect(cmdAnnuler, &CommandButton::Click, this, &frmEnregistrer::cmdAnnuler_Click);
}

// ---------------------------------------------------------------- load and unload

void frmEnregistrer::Form_Load() {
  takeToolWindowOwner(this, frmFichierPhoto::instance());
  // Every load starts at JPEG, with no result ready and a zero file size.
  FormatResultat = 0;
  optExtension[0]->setValue(true);
  txtPoidsImage->clear();
  forms::placeWindow(this, forms::place::centredAtTop());
  fraResultat->hide();
  resultatPret_ = false;
  job.PoidsFichier = 0;
  {
    // Signals are blocked while the list is refilled, so clearing and adding items does not reach
    // ComboQualite_Click; the default index set after the block may, which only hides the result
    // again.
    const QSignalBlocker block(ComboQualite);
    ComboQualite->clear();
    ComboQualite->addItems(saveresult::qualites());
  }
  ComboQualite->setCurrentIndex(saveresult::kIndexQualiteDefaut);
  // Only a warning; the save goes on the same way.
  if (job.SecondFormatage)
    ui::MsgBox(QStringLiteral("Attention, second formatage !\r\n"
                              "Vérifiez bien la qualité du résultat en fonction de la compression."));
}

void frmEnregistrer::Form_QueryUnload(int& cancel, int unloadMode) {
  Q_UNUSED(cancel);
  // The close box gives up as "Annuler" does, so the main window never keeps showing a
  // preview that was not saved.
  fermeture_ = unloadMode == forms::vbFormControlMenu;
}

void frmEnregistrer::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  if (fermeture_) {
    retablirImageTravail();
    apresAnnulation();
  }
}

// ---------------------------------------------------------------- format and quality

void frmEnregistrer::optExtension_Click(int index) {
  Q_UNUSED(index);
  // The index is ignored: the choice is read from which option is checked.
  if (optExtension[0]->value()) {
    fraCompression->show();
    fraResultat->hide();
    resultatPret_ = false;
    lblVerifierResult->show();
    // JPEG needs a quality choice and a test before its result shows.
    FormatResultat = saveresult::Jpg;
    return;
  }
  // BMP and TIFF map to their saveresult codes; with no option checked choisi is -1 and nothing
  // changes.
  const int choisi = optExtension[1]->value() ? saveresult::Bmp : optExtension[2]->value() ? saveresult::Tiff : -1;
  if (choisi < 0) return;
  const int answer = ui::MsgBox(QStringLiteral("En enregistrant sous ce format vous perdrez \r\n"
                                               "toutes les métadonnées de l'image.\r\n"
                                               "(par ailleurs ce format n'est en genéral pas conseillé sur le Net)"
                                               "\r\n\r\nConfirmez-vous ce choix ?\r\n"),
                                ui::vbYesNo + ui::vbInformation, QStringLiteral("Métadonnées"));
  if (answer != ui::vbYes) {
    // Refusing returns the choice to JPG, the only format the message says keeps the metadata.
    optExtension[0]->setValue(true);
    return;
  }
  fraCompression->hide();
  fraResultat->show();
  lblVerifierResult->hide();
  FormatResultat = static_cast<int16_t>(choisi);
  txtPoidsImage->clear();
  // No quality applies to these formats, so the result is prepared at once.
  cmdPreparer_Click();
}

void frmEnregistrer::ComboQualite_Click() {
  fraResultat->hide();
  resultatPret_ = false;
}

// ---------------------------------------------------------------- preparation

void frmEnregistrer::cmdPreparer_Click() {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  raise();  // stays over the main window it has just brought up
  // Cleared first, so a failed or too heavy test leaves nothing to confirm.
  resultatPret_ = false;
  if (!PreparerResultat()) {
    fraResultat->hide();
    return;
  }
  // The weight limit applies to JPEG only; a BMP or TIFF result of any size is accepted.
  if (FormatResultat == saveresult::Jpg && saveresult::tropLourd(job.PoidsFichier, job.PoidsMax)) {
    txtPoidsImage->setText(QStringLiteral("N/A"));
    fraResultat->hide();
    ui::MsgBox(saveresult::messageTropLourd(job.PoidsMax), ui::vbExclamation);
    return;
  }
  txtPoidsImage->setText(num::singleToText(job.PoidsFichier));
  fraResultat->show();
  resultatPret_ = true;
  // The main window's views are refreshed only once a result is ready.
  f->cmdLargeur->DoClick();
  f->cmdCentpCent->DoClick();
  if (!f->VScroll1->isHidden()) f->VScroll1->setValue(-100);
}

bool frmEnregistrer::PreparerResultat() {
  BusyCursor busy;
  const QString chemin = saveresult::cheminResultat();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  saveresult::Preparation p;
  if (FormatResultat == saveresult::Jpg) {
    // The quality comes from the combo's text; a text that is not a number gives 0.
    QualiteResultat = static_cast<int16_t>(ComboQualite->currentText().toInt());
    p = saveresult::preparerJpeg(job.ImageTravail, chemin, QualiteResultat, job.CommentaireImage);
  } else {
    // BMP and TIFF get no comment and no preview, so the main window keeps showing the working
    // image.
    p = saveresult::preparerSansPerte(job.ImageTravail, chemin, FormatResultat);
  }
  if (!p.ok) {
    // The busy cursor is dropped before each error message.
    busy.release();
    ui::MsgBox(p.erreur);
    return false;
  }
  // Recorded before the preview, so the weight holds even when the preview then fails.
  job.PoidsFichier = p.poids;
  if (FormatResultat == saveresult::Jpg) {
    // The main window shows the result as it will be saved, above all its texts.
    const QImage apercu(chemin);
    if (apercu.isNull()) {
      busy.release();
      ui::MsgBox(QStringLiteral("Error - ") + chemin + QStringLiteral(" cannot be shown"));
      return false;
    }
    // This replaces the working image on screen; retablirImageTravail puts it back on cancel.
    f->imaOrigine->setPicture(apercu);
    f->txtExif->setPlainText(p.commentaire);
  }
  return true;
}

// ---------------------------------------------------------------- save

void frmEnregistrer::cmdConfirmer_Click() { DialogueEnregistrer(); }

void frmEnregistrer::DialogueEnregistrer() {
  // Nothing happens until a test has succeeded since the last format or quality change.
  if (!resultatPret_) return;
  // The file saved is the one already prepared and tested; only a copy is made here.
  const QString source = saveresult::cheminResultat();
  try {
    const saveresult::FormatInfo info = saveresult::formatInfo(FormatResultat);
    QString depart;
    // The start folder is the work folder when that option is chosen and the folder is set, the
    // current folder when the second option is checked, else empty, e.g. the first option with no
    // work folder gives an empty start.
    if (optDossier[0]->value() && !job.RepTravail.isEmpty())
      depart = job.RepTravail;
    else if (optDossier[1]->value())
      depart = QDir::currentPath();
    // The proposed name depends on the title option, the memo title, the image file name and the
    // next number.
    QString nom = saveresult::nomPropose(FormatResultat, job.OptionTitreImage, job.MemoTitre, job.NomFichImage,
                                         job.NextNumberImage);
    QString titre;
    QString filtre = info.filter;
    int32_t flags = kFlagsEnregistrer;
    if (!CD_ShowOpen_Save(this, flags, nom, titre, info.defaultExtension, QStringLiteral("  Sauver votre image ..."),
                          filtre, depart, false))
      return;

    {
      BusyCursor busy;
      // A failed copy keeps its number 0, and says which file and why.
      QString raison;
      // An empty path or title counts as a failure too, and raison then stays empty.
      if (nom.isEmpty() || titre.isEmpty() || !saveresult::copierResultat(source, nom, &raison)) {
        busy.release();
        ui::MsgBox(errors::reportForm(ErrorValue{0, raison}, QStringLiteral("DialogueEnregistrer"), formName()));
        return;
      }
    }
    ui::MsgBox(QStringLiteral("Sauvegarde OK"));

    // Only numbered names use up a number: e.g. 41 becomes 42 and is written to the config at
    // once, so the next save proposes 42.
    if (saveresult::nomNumerote(job.OptionTitreImage)) {
      job.NextNumberImage = num::toInt32(static_cast<double>(job.NextNumberImage) + 1.0);
      EcrireConfig(QStringLiteral("General"), QStringLiteral("NextNumberImage"), QString::number(job.NextNumberImage),
                   QStringLiteral("DialogueEnregistrer"), formName());
    }
    frmFichierPhoto* f = frmFichierPhoto::instance();
    // A weight of 0 or below, as reset on load, shows N/A.
    f->txtPoidsFichier->setText(job.PoidsFichier <= 0 ? QStringLiteral("N/A") : num::singleToText(job.PoidsFichier));
    // Unload comes before the step change to 4 and the display refresh.
    Unload();
    job.EtapeTravail = 4;
    AfficherEtape();
    f->Show();
    f->cmdLargeur->DoClick();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("DialogueEnregistrer"), formName()));
  }
}

// ---------------------------------------------------------------- cancel

void frmEnregistrer::retablirImageTravail() {
  QImage picture;
  // The working image is converted back to a picture for the main display, replacing any preview.
  if (Convert_ImageToPicture(job.ImageTravail, picture))
    frmFichierPhoto::instance()->imaOrigine->setPicture(picture);
  else
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
}

void frmEnregistrer::cmdAnnuler_Click() {
  // Restored before Unload; then the main window is refreshed and shown.
  retablirImageTravail();
  Unload();
  apresAnnulation();
}

void frmEnregistrer::apresAnnulation() {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->cmdLargeur->DoClick();
  f->Show();
  // The weight is cleared since nothing was saved.
  f->txtPoidsFichier->setText(QStringLiteral("N/A"));
}
