/*
 * Hooks the main window's save, copy and empty-image actions. The copy panel is a hidden frame
 * made the first time it is needed and found again by its object name, both by picDialogueCopier
 * and by hidePanel, so that name ties them together. Its two copy buttons lead to the same
 * handlers as the menu items, which write the working image to the clipboard or to a JPEG file and
 * then hide the panel. Every handler catches AppError and shows it through formError, tagged with
 * its own procedure name.
 */
#include "platform/widgets/BusyCursor.h"
#include "mainwindow/windows/SaveActions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStyle>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "mainwindow/WorkFiles.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/ToolWindows.h"
#include "platform/AppError.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Forms.h"

namespace {

// Reports under the main window's form name, whichever handler raised the error.
QString formError(const AppError& e, const char* procedure) {
  return errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmFichierPhoto"));
}

// Save-dialog options: ask before overwriting, no read-only box, explorer style, long names.
constexpr int32_t kFlagsEnregistrer = 0x2 | 0x4 | 0x80000 | 0x200000;

void hidePanel(frmFichierPhoto* f) {
  // Does nothing when the panel was never made.
  if (auto* p = f->findChild<CopyPanel*>(QStringLiteral("picDialogueCopier"))) p->hide();
}

}  // namespace

CopyPanel::CopyPanel(QWidget* parent) : QFrame(parent) {
  // picDialogueCopier and hidePanel look the panel up by this name; with another name they would
  // make a second panel or miss the first.
  setObjectName(QStringLiteral("picDialogueCopier"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  resize(360, 178);

  lblQuestion = new QLabel(QStringLiteral("Où voulez-vous copier l'image courrante ?"), this);
  lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
  QFont bold = lblQuestion->font();
  bold.setBold(true);
  lblQuestion->setFont(bold);
  lblQuestion->setGeometry(12, 10, 300, 22);

  lblAttention = new QLabel(QStringLiteral("Attention : Ne pas confondre cet outil avec un traitement externe (cf Aide) ! "
                                           "Vous ne devez pas utiliser cette option pour retoucher l'image courrante "
                                           "(= perte des métadonnées)."),
                            this);
  lblAttention->setObjectName(QStringLiteral("lblAttention"));
  lblAttention->setWordWrap(true);
  lblAttention->setStyleSheet(QStringLiteral("color: #C00000;"));
  lblAttention->setGeometry(12, 36, 336, 82);

  // Index 0 copies to the clipboard, 1 to a file, 2 closes; the close button has no text, only the
  // standard close icon set below.
  const QString captions[] = {QStringLiteral("Presse-papier"), QStringLiteral("Fichier"), QString()};
  for (int i = 0; i < 3; ++i) {
    auto* b = new CommandButton(captions[i], this);
    b->setObjectName(QStringLiteral("cmdSauverTemp_%1").arg(i));
    cmdSauverTemp[static_cast<size_t>(i)] = b;
  }
  cmdSauverTemp[0]->setGeometry(12, 130, 130, 32);
  cmdSauverTemp[1]->setGeometry(150, 130, 130, 32);
  cmdSauverTemp[2]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  cmdSauverTemp[2]->setGeometry(312, 8, 36, 28);
  // Starts hidden; Toolbar2_Copier places and shows it.
  hide();
}

namespace saveactions {

CopyPanel* picDialogueCopier(frmFichierPhoto* f) {
  if (auto* p = f->findChild<CopyPanel*>(QStringLiteral("picDialogueCopier"))) return p;
  // Over the picture, in the main window's client area.
  auto* p = new CopyPanel(f->picCadre->parentWidget());
  // Wired only here, when the panel is created, so each button has one connection however often
  // the panel is shown; the captured index picks the action in cmdSauverTemp_Click.
  for (int i = 0; i < 3; ++i)
    QObject::connect(p->cmdSauverTemp[static_cast<size_t>(i)], &CommandButton::Click, f,
                     [f, i] { cmdSauverTemp_Click(f, i); });
  return p;
}

void cmdSauverTemp_Click(frmFichierPhoto* f, int index) {
  // Any index other than 0, 1 or 2 does nothing.
  if (index == 0)
    mnuSauverTempPapier_Click(f);
  else if (index == 1)
    mnuSauverTempFichier_Click(f);
  else if (index == 2)
    hidePanel(f);
}

void connectMenus(frmFichierPhoto* f) {
  QObject::connect(f->mnuSauveResult, &QAction::triggered, f, [f] { mnuSauveResult_Click(f); });
  QObject::connect(f->mnuSauverTempPapier, &QAction::triggered, f, [f] { mnuSauverTempPapier_Click(f); });
  QObject::connect(f->mnuSauverTempFichier, &QAction::triggered, f, [f] { mnuSauverTempFichier_Click(f); });
  QObject::connect(f->mnuCreateEmptyImage, &QAction::triggered, f, [f] { mnuCreateEmptyImage_Click(f); });
}

void Toolbar1_Sauver(frmFichierPhoto* f) {
  // Unlike mnuSauveResult_Click, which only opens the save window, this path first unloads the
  // listed tool windows and reduces the EXIF text.
  toolwindows::unloadAll(toolwindows::sauverUnloads());
  f->cmdReduirTxtExif_Click();
  frmEnregistrer::instance()->Show();
}

void Toolbar2_Copier(frmFichierPhoto* f) {
  CopyPanel* p = picDialogueCopier(f);
  // A fixed place in the parent's coordinates; raise keeps the panel above the picture, which
  // shares that parent.
  p->move(120, 88);
  p->show();
  p->raise();
}

void mnuSauveResult_Click(frmFichierPhoto* f) {
  Q_UNUSED(f);
  frmEnregistrer::instance()->Show();
}

void mnuSauverTempPapier_Click(frmFichierPhoto* f) {
  try {
    const bool ok = Clipboard_Set(job.ImageTravail);
    // The panel hides whether or not the copy worked, before the result message.
    hidePanel(f);
    ui::MsgBox(ok ? QStringLiteral("Ok, votre image est copiée dans le presse-papier !")
                  : QStringLiteral("Erreur: Impossible de copier l'image en cours ..."));
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "mnuSauverTempPapier_Click"));
  }
}

void mnuSauverTempFichier_Click(frmFichierPhoto* f) {
  try {
    int32_t flags = kFlagsEnregistrer;
    QString nom = QStringLiteral("AAA_Copie_1");
    QString titre;
    QString filtre = QStringLiteral("Jpeg (*.jpg)|*.jpg");
    // The dialog starts in the work folder, or in the disk root when no work folder is set.
    const QString depart = job.RepTravail.isEmpty() ? job.RacineDisque : job.RepTravail;
    // A cancelled dialog returns here and leaves the panel open; otherwise nom is the path the
    // image is saved to below.
    if (!CD_ShowOpen_Save(f, flags, nom, titre, QStringLiteral("jpg"), QStringLiteral("  Sauver l'image en cours ..."),
                          filtre, depart, false))
      return;
    // Only steps 1 and 2 allow the copy; at any other step the panel closes with an error.
    if (job.EtapeTravail == 1 || job.EtapeTravail == 2) {
      BusyCursor busy;
      const bool ok = IO_SaveImage(job.ImageTravail, nom, imageformat::JPEG, 100, true);
      hidePanel(f);
      // The busy cursor is dropped before the modal message, so the message is not shown under a
      // wait cursor.
      busy.release();
      if (!ok)
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      else
        ui::MsgBox(QStringLiteral("Ok, Image sauvegardée !"));
    } else {
      hidePanel(f);
      ui::MsgBox(QStringLiteral("Erreur : Impossible de copier cette image à cette étape !"));
    }
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "mnuSauverTempFichier_Click"));
  }
}

void mnuCreateEmptyImage_Click(frmFichierPhoto* f) {
  try {
    // Without an existing work folder nothing is created and the current image stays open.
    if (!FolderExists(job.RepTravail)) {
      ui::MsgBox(QStringLiteral("Vous devez avoir configuré un dossier de travail valide !\r\n"
                                "( cf menu Outils/Options/Dossiers )"),
                 ui::vbExclamation, QStringLiteral("Dossier de travail innexistant"));
      return;
    }
    if (job.ImageTravail) {
      // No is the default button, so Enter keeps the current image.
      const int answer = ui::MsgBox(QStringLiteral("Une image est en cours de travail ...\r\n"
                                                   "Cette opération va la fermer.\r\n\r\n"
                                                   "Voulez-vous continuer ?"),
                                    ui::vbYesNo + ui::vbDefaultButton2 + ui::vbInformation,
                                    QStringLiteral("Créer une image vide"));
      if (answer != ui::vbYes) return;
    }
    // The new image takes the configured output width and height, the same values quoted in the
    // final message.
    const int largeur = job.LargeurSortie;
    const int hauteur = job.HauteurSortie;
    const QString chemin = workfiles::cheminImageVide(job.RepTravail);
    BusyCursor busy;
    QString erreur;
    // On failure creerImageVide fills erreur, which is shown as is; nothing has been loaded yet,
    // so the current image stays.
    if (!workfiles::creerImageVide(chemin, largeur, hauteur, &erreur)) {
      busy.release();
      ui::MsgBox(erreur);
      return;
    }
    // The load reports its own failure and keeps the job as it was.
    if (!f->ChargerImage(chemin)) return;
    // The control runs only after a successful load, and the success message only after both.
    f->ControleImage();
    busy.release();
    ui::MsgBox(workfiles::messageImageVide(largeur, hauteur));
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "mnuCreateEmptyImage_Click"));
  }
}

}  // namespace saveactions
