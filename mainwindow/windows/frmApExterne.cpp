/*
 * Shows up to four outside programs configured in job.ApExt as clickable icons and starts the
 * chosen one on job.FichierExporte. The constructor makes every icon box hidden; Form_Load shows
 * those whose program file exists, and closes the window at once when none does. A click, the exit
 * button and the unload all clear FichierExporte, and the first two also reset the main window's
 * Exporter button. After a launch Exporter is disabled and Importer enabled, so the next step is
 * bringing the edited file back.
 */
#include "mainwindow/windows/frmApExterne.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace {

constexpr int kIcon = 32;

// The icon the desktop shows for a program: its theme icon by name, else the icon of
// its file.
QIcon programIcon(const QString& path) {
  const QFileInfo info(path);
  // The theme name is the lower-case file name without its last suffix, e.g. a path ending in
  // Editor.exe looks up the theme icon editor.
  const QIcon themed = QIcon::fromTheme(info.completeBaseName().toLower());
  if (!themed.isNull()) return themed;
  return QFileIconProvider().icon(info);
}

}  // namespace

frmApExterne::frmApExterne() {
  setObjectName(QStringLiteral("frmApExterne"));
  setWindowTitle(QStringLiteral(" Exportation d'image"));
  setFixedSize(560, 300);

  lblAttention =
      new QLabel(QStringLiteral("Retouches externes : Attention, ne pas recadrer ou redimensionner !"), this);
  lblAttention->setObjectName(QStringLiteral("lblAttention"));
  QFont bold = lblAttention->font();
  bold.setBold(true);
  lblAttention->setFont(bold);
  lblAttention->setStyleSheet(QStringLiteral("color: #C00000;"));
  lblAttention->setGeometry(10, 8, 540, 20);

  txtInfos = new QPlainTextEdit(this);
  txtInfos->setObjectName(QStringLiteral("txtInfos"));
  txtInfos->setReadOnly(true);
  txtInfos->setGeometry(10, 32, 540, 146);

  lblCliquez = new QLabel(QStringLiteral("(cliquez sur une icône pour lancer)"), this);
  lblCliquez->setObjectName(QStringLiteral("lblCliquez"));
  lblCliquez->setGeometry(10, 186, 300, 20);

  for (int i = 0; i < 4; ++i) {
    auto* p = new PictureBox(this);
    p->setObjectName(QStringLiteral("picIcone_%1").arg(i));
    p->setBorderStyle(0);
    p->setAutoRedraw(true);
    // Each box is 40 pixels square, 8 more than the icon; box i starts at x = 10 + 56 i, so box 3
    // starts at 178.
    p->setGeometry(10 + i * 56, 212, kIcon + 8, kIcon + 8);
    p->setCursor(Qt::PointingHandCursor);
    p->hide();
    // The index is captured by value, so each box reports its own slot in job.ApExt.
    connect(p, &PictureBox::Click, this, [this, i] { picIcone_Click(i); });
    picIcone[static_cast<size_t>(i)] = p;
  }

  cmdQuitter = new CommandButton(QStringLiteral("Sortir"), this);
  cmdQuitter->setObjectName(QStringLiteral("cmdQuitter"));
  cmdQuitter->setGeometry(440, 252, 110, 32);
  connect(cmdQuitter, &CommandButton::Click, this, &frmApExterne::cmdQuitter_Click);
}

void frmApExterne::Form_Load() {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  takeToolWindowOwner(this, f);
  forms::placeWindow(this, forms::place::centredAtTop(y()));

  const QString nl = QStringLiteral("\r\n");
  txtInfos->setPlainText(QStringLiteral("Infos : Une fois votre modification effectuée") + nl +
                         QStringLiteral("dans le programme externe, enregistrez le fichier dans son dossier d'origine") +
                         nl + QStringLiteral("en conservant le nom [temp.jpg]   (très important)") + nl +
                         QStringLiteral("Choisissez une qualité jpg maximale") + nl +
                         QStringLiteral("(minimum de compression !)") + nl +
                         QStringLiteral("Finalement réimporter votre image ici") + nl +
                         QStringLiteral("avec l'icône outils [Importer] = flèche gauche") + nl);

  int montres = 0;
  for (int i = 0; i < 4; ++i) {
    const QString program = job.ApExt[static_cast<size_t>(i)];
    PictureBox* p = picIcone[static_cast<size_t>(i)];
    // Empty or missing paths leave their box untouched and are not counted.
    if (program.isEmpty() || !FileExists(program)) continue;
    // Cleared before painting, so an earlier icon does not show through.
    p->Cls();
    const QPixmap icon = programIcon(program).pixmap(kIcon, kIcon);
    // A null pixmap leaves the box blank, yet it is still shown and counted.
    if (!icon.isNull()) p->PaintPicture(icon.toImage(), 0, 0);
    p->show();
    p->setToolTip(NomFichierSeul(program));
    ++montres;
  }

  // With no program shown, the window unloads itself during its own load and the main window comes
  // back with Exporter reset.
  if (montres == 0) {
    ui::MsgBox(QStringLiteral("Vous n'avez pas configuré d'applications externes !\r\n(cf. menu Outils/Options)"),
               ui::vbExclamation, QStringLiteral("Applications externes"));
    f->Toolbar2->setButtonValue(QStringLiteral("Exporter"), 0);
    Unload();
    f->Show();
  }
}

void frmApExterne::picIcone_Click(int index) {
  // Guards the array index; only 0 to 3 are valid.
  if (index < 0 || index > 3) return;
  if (!FileExists(job.FichierExporte)) {
    ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation, QStringLiteral("Erreur de lancement"));
    return;
  }
  hide();
  LancerApplication(this, job.ApExt[static_cast<size_t>(index)], job.FichierExporte);
  // Cleared once handed over; Form_Unload clears it again.
  job.FichierExporte.clear();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Toolbar2->setButtonValue(QStringLiteral("Exporter"), 0);
  f->setToolButton(f->Toolbar2, QStringLiteral("Exporter"), false);
  f->setToolButton(f->Toolbar2, QStringLiteral("Importer"), true);
  Unload();
}

void frmApExterne::cmdQuitter_Click() {
  // Leaving enables Exporter, so the export can be started again, unlike a launch, which disables
  // it.
  job.FichierExporte.clear();
  Unload();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Toolbar2->setButtonValue(QStringLiteral("Exporter"), 0);
  f->setToolButton(f->Toolbar2, QStringLiteral("Exporter"), true);
  f->Show();
}

void frmApExterne::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  // Runs on every unload, so the owner is restored and the exported path forgotten whichever way
  // the window closes.
  restoreToolWindowOwner(this);
  job.FichierExporte.clear();
}
