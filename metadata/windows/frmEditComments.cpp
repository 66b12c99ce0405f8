/*
 * Shows the JFIF facts and the comment of one image file and writes an edited JPEG comment back
 * into it. Form_Load and cmdOpen_Click both clear the form, then lireFichier reads the file into a
 * fresh CImage, sets whether "Sauver" and the text box are usable, and has AfficherInfosJpeg fill
 * the list and the box. AfficherInfosJpeg also records the comment's bytes and shown text in
 * commentRead_ and commentShown_. commentBytes compares against these to tell an edit from none.
 * cmdSave_Click turns the box into bytes, writes the file through the same facade, then reads it
 * again so the form shows what the file now holds.
 */
#include "metadata/windows/frmEditComments.h"

#include <FreeImage.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <new>
#include <optional>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "metadata/CJPEG.h"
#include "platform/AppError.h"
#include "platform/Screen.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace {

// Used both as the picture box's side and as the largest side FreeImage_MakeThumbnail may give the
// thumbnail.
constexpr int kThumbnailSide = 193;
const QString kForm = QStringLiteral("frmEditComments");
const QString kCommentaireNonModifiable =
    QStringLiteral("Le commentaire de ce format de fichier n'est pas modifiable ici : seul celui des images JPEG "
                   "l'est.");

QString crlf() { return QStringLiteral("\r\n"); }

// The comment's lines as the text box shows them, and back as the file keeps them.
QString toBox(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// Every line break becomes CRLF, so an edited comment that used lone CR or LF comes back with CRLF
// throughout.
QString fromBox(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\n'), crlf());
  return t;
}

// A word-wrapped label placed at fixed coordinates; callers that want one line turn wrapping off
// afterwards.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  l->setGeometry(r);
  return l;
}

}  // namespace

// All controls are laid out at fixed positions, which is why the form has a fixed size.
frmEditComments::frmEditComments() {
  setObjectName(kForm);
  setWindowTitle(QStringLiteral(" Edition des métadonnées  (sans modifier l'image)"));
  setFixedSize(720, 590);

  Label1 = label(this, "Label1", QStringLiteral("Label1"), QRect(10, 8, 700, 20));
  // The path stays on one line and can be selected with the mouse to be copied.
  Label1->setWordWrap(false);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

  picVignette = new PictureBox(this);
  picVignette->setObjectName(QStringLiteral("picVignette"));
  picVignette->setBorderStyle(0);
  picVignette->setAutoRedraw(true);
  picVignette->setGeometry(10, 34, kThumbnailSide, kThumbnailSide);

  lstInfos = new QListWidget(this);
  lstInfos->setObjectName(QStringLiteral("lstInfos"));
  lstInfos->setGeometry(214, 34, 496, 70);

  Frame1 = new QGroupBox(QStringLiteral(" Mise en garde   "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(214, 108, 496, 162);
  QFont bold = font();
  bold.setBold(true);
  Label2 = label(Frame1, "Label2",
                 QStringLiteral("Attention, cet outil est dangereux pour votre image si vous ne comprenez pas ce que "
                                "vous faîtes !"),
                 QRect(8, 20, 480, 34));
  Label2->setFont(bold);
  Label2->setStyleSheet(QStringLiteral("color: #C00000;"));
  Label6 = label(Frame1, "Label6", QStringLiteral("Respectez la structure du fichier, c'est primordial :"),
                 QRect(8, 56, 480, 18));
  Label3 = label(Frame1, "Label3",
                 QStringLiteral("Ne surtout pas modifier le titre des champs et le signe égal   (expl: NomAuteur=)"),
                 QRect(8, 74, 480, 32));
  Label4 = label(Frame1, "Label4",
                 QStringLiteral("Ne pas remplacer les champs numériques par du texte, conserver les points ou les "
                                "virgules !"),
                 QRect(8, 106, 480, 32));
  Label5 = label(Frame1, "Label5", QStringLiteral("Ne pas modifier le champ [Application=Ostravel xxx]   !!!"),
                 QRect(8, 138, 480, 18));

  txtCommentaire = new QPlainTextEdit(this);
  txtCommentaire->setObjectName(QStringLiteral("txtCommentaire"));
  txtCommentaire->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtCommentaire->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtCommentaire->setGeometry(10, 278, 700, 260);

  cmdOpen = new CommandButton(QStringLiteral("Ouvrir"), this);
  cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
  cmdOpen->setGeometry(10, 548, 110, 32);
  cmdSave = new CommandButton(QStringLiteral("Sauver"), this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdSave->setGeometry(130, 548, 110, 32);
  cmdQuitter = new CommandButton(QStringLiteral("Sortir"), this);
  cmdQuitter->setObjectName(QStringLiteral("cmdQuitter"));
  cmdQuitter->setGeometry(600, 548, 110, 32);
  connect(cmdOpen, &CommandButton::Click, this, &frmEditComments::cmdOpen_Click);
  connect(cmdSave, &CommandButton::Click, this, &frmEditComments::cmdSave_Click);
  connect(cmdQuitter, &CommandButton::Click, this, &frmEditComments::cmdQuitter_Click);
}

frmEditComments::~frmEditComments() = default;

void frmEditComments::Form_Load() {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  // The form becomes a tool window of the photo form, and Form_Unload gives that ownership back.
  takeToolWindowOwner(this, f);
  // 200 twips from the top, centred across the screen.
  forms::placeWindow(this, forms::place::centredAtTop(200 / 15));

  // With no file in the job, the photo form is shown again and this form closes without reading
  // anything.
  if (job.PathOrigine.isEmpty()) {
    f->Show();
    Unload();
    return;
  }
  CheminFichier = job.PathOrigine;
  EffacerInfos();
  lireFichier("Form_Load");
  Label1->setText(CheminFichier);
  // The thumbnail is made only here, from the job's working image rather than from the file read.
  AfficherVignette();
}

void frmEditComments::Form_Unload(int& cancel) {
  // cancel is never set, so the unload always goes ahead.
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
}

void frmEditComments::EffacerInfos() {
  lstInfos->clear();
  txtCommentaire->setPlainText(QString());
  // With both cleared, an empty box counts as untouched, and commentBytes gives back the empty
  // commentRead_.
  commentRead_.clear();
  commentShown_.clear();
}

void frmEditComments::lireFichier(const char* procedure) {
  ImageAnalysee = std::make_unique<CImage>();
  // Both settings are reset first so that nothing left from the file read before carries over.
  cmdSave->setEnabled(true);
  commentaireModifiable(true);
  std::optional<ErrorValue> failure;
  try {
    ImageAnalysee->ReadImage(CheminFichier);
  } catch (const AppError& e) {
    failure = e.value();
  } catch (const std::bad_alloc&) {
    // A file too large for this computer (a TIFF is read whole): reported, never the end.
    failure = ErrorValue{7, QStringLiteral("Out of memory")};
  }
  if (failure) {
    // A half-read facade is replaced by an empty one, so ImageAnalysee is never null for
    // cmdSave_Click and the calls here.
    ImageAnalysee = std::make_unique<CImage>();
    cmdSave->setEnabled(false);
    ui::MsgBox(errors::reportForm(*failure, QString::fromLatin1(procedure), kForm), ui::vbExclamation);
    return;
  }
  // Only a JPEG's comment is written back: the box of any other format is not read.
  commentaireModifiable(ImageAnalysee->ImageType() == CImage::JPEG);
  // ImageProps may be null and is checked before damaged() is called.
  if (ImageAnalysee->ImageProps() && ImageAnalysee->ImageProps()->damaged()) {
    // Shown, but never written back: part of its metadata could not be read.
    cmdSave->setEnabled(false);
    ui::MsgBox(errors::reportForm({errors::kInvalidArgument,
                                   QStringLiteral("Les métadonnées de %1 sont endommagées : le fichier ne sera pas "
                                                  "modifié")
                                       .arg(CheminFichier)},
                                  QString::fromLatin1(procedure), kForm),
               ui::vbExclamation);
  }
  // For a format other than JPEG this returns at once, so the list and the box stay empty.
  AfficherInfosJpeg();
}

void frmEditComments::commentaireModifiable(bool modifiable) {
  txtCommentaire->setReadOnly(!modifiable);
  const QString tip = modifiable ? QString() : kCommentaireNonModifiable;
  txtCommentaire->setToolTip(tip);
  txtCommentaire->setPlaceholderText(tip);
}

void frmEditComments::AfficherInfosJpeg() {
  if (ImageAnalysee->ImageType() != CImage::JPEG || !ImageAnalysee->jpeg()) return;
  CJPEG& jpeg = *ImageAnalysee->jpeg();
  const CJFIF& jfif = jpeg.JFIF();
  QString unit;
  // JFIF unit 0 gives " pixels", 1 gives " dpi" and 2 gives " dpc"; any other value leaves no
  // suffix.
  switch (jfif.unit()) {
    case 0: unit = QStringLiteral(" pixels"); break;
    case 1: unit = QStringLiteral(" dpi"); break;
    case 2: unit = QStringLiteral(" dpc"); break;
    default: break;
  }
  lstInfos->addItem(QStringLiteral("Version : ") + jfif.Version());
  lstInfos->addItem(QStringLiteral("Résolution de l'image : %1x%2 ").arg(jfif.Xdensity()).arg(jfif.Ydensity()) + unit);
  lstInfos->addItem(QStringLiteral("Taille de la miniature : %1x%2 pixels").arg(jfif.Xthumbnail()).arg(jfif.Ythumbnail()));
  // Shown up to its first NUL, as the program's own reader takes it.
  QByteArray bytes = jpeg.JPEGComment().Content();
  const qsizetype nul = bytes.indexOf('\0');
  // For example, "ab\0cd" is kept as "ab".
  if (nul >= 0) bytes.truncate(nul);
  commentRead_ = bytes;
  commentShown_ = toBox(codec::decode(bytes));
  txtCommentaire->setPlainText(commentShown_);
}

void frmEditComments::AfficherVignette() {
  // A photo just opened may still be on its way: its thumbnail is made from all of it.
  if (!job.ImageTravail || !IO_WaitForPixels(job.ImageTravail)) return;
  FIBITMAP* thumb = FreeImage_MakeThumbnail(job.ImageTravail, kThumbnailSide, TRUE);
  if (!thumb) return;
  // The old picture is cleared and the box is resized to the thumbnail's own size before painting.
  picVignette->setPicture(QImage());
  picVignette->resize(Info_Width(thumb), Info_Height(thumb));
  picVignette->Cls();
  bool drawn = false;
  picVignette->paint([&](QPainter& p) { drawn = Render_Normal(thumb, p, 0, 0, -1, -1, 0, 0, -1, -1, SRCCOPY); });
  if (drawn) picVignette->update();
  // The thumbnail is freed whether or not drawing succeeded.
  IO_DestroyImage(thumb);
}

QByteArray frmEditComments::commentBytes() const {
  const QString shown = txtCommentaire->toPlainText();
  // Untouched: the bytes as they were, whatever their encoding.
  if (shown == commentShown_) return commentRead_;
  const QString text = CouperAuNul(fromBox(shown));
  // A comment that looked like UTF-8 when read is written as UTF-8 again.
  if (codec::looksLikeUtf8(commentRead_)) return text.toUtf8();
  // For example, "café" survives the trip through Windows-1252 and is stored in that encoding,
  // while "Ω" does not and makes the whole comment UTF-8.
  const QByteArray cp = codec::toCp1252(text);
  // A character Windows-1252 lacks makes the comment UTF-8 rather than "?".
  if (codec::fromCp1252(cp) != text) return text.toUtf8();
  return cp;
}

void frmEditComments::cmdOpen_Click() {
  int32_t flags = 0;
  QString fileName, fileTitle;
  // The filter uses the pipe-separated description|pattern pairs that CD_ShowOpen_Save takes.
  QString filter = QStringLiteral("Image Jpg|*.jpg|Image TIFF|*.tif|Image BMP|*.bmp|Image PNG|*.png|Image Gif|*.gif");
  if (!CD_ShowOpen_Save(this, flags, fileName, fileTitle, QString(),
                        QStringLiteral("Choisissez un fichier à analyser..."), filter, QString(), true))
    return;
  // A cancelled or empty choice leaves the current file and its display as they were.
  if (fileName.isEmpty()) return;
  CheminFichier = fileName;
  EffacerInfos();
  lireFichier("cmdOpen_Click");
  Label1->setText(CheminFichier);
}

void frmEditComments::cmdSave_Click() {
  const QString question = QStringLiteral("Attention, pour sauvegarder vos modifications ") + crlf() +
                           QStringLiteral("l'image en cours doit être fermée.") + crlf() +
                           QStringLiteral("Cette opération est définitive ...") + crlf() +
                           QStringLiteral("Continuer ?") + crlf();
  if (ui::MsgBox(question, ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton1,
                 QStringLiteral("Modification des métas")) != ui::vbYes) {
    ui::MsgBox(QStringLiteral("Opération annulée ..."));
    return;
  }
  // The image open in the program is closed before its file is written, as the question above
  // tells the user.
  FermerImage();
  // Only a JPEG's comment is replaced; any other format is written back as it was read.
  if (ImageAnalysee->ImageType() == CImage::JPEG && ImageAnalysee->jpeg())
    ImageAnalysee->jpeg()->JPEGComment().setContent(commentBytes());
  const bool written = ImageAnalysee->WriteImage(CheminFichier);
  // The error is taken now because lireFichier replaces ImageAnalysee, and the new facade would
  // not hold it.
  const QString why = ImageAnalysee->lastError();
  EffacerInfos();
  // Reading the file again shows what it now holds and resets commentRead_ and commentShown_ for
  // the next edit.
  lireFichier("cmdSave_Click");
  if (written) {
    ui::MsgBox(QStringLiteral("Modifications OK !"));
  } else {
    // The file and the reason, as "/x.jpg: No space left on device".
    const QString what = why.startsWith(CheminFichier) ? why : CheminFichier + QStringLiteral(": ") + why;
    ui::MsgBox(errors::reportForm({errors::kPathAccess, what}, QStringLiteral("cmdSave_Click"), kForm),
               ui::vbExclamation);
  }
}

void frmEditComments::cmdQuitter_Click() { Unload(); }
