/*
 * Lets the user pick one of four resampling methods, apply it to the main window's image, then
 * keep it or reload the photo. Frame1 holds the choice and Frame2 the result; applying swaps them,
 * and reinitialising swaps them back so another method can be tried. Keeping the result unloads
 * the window and advances the job to step 2. The checkbox writes MethodeRedim to the job and to
 * the config at once, independent of Appliquer.
 */
#include "mainwindow/windows/frmChooseRessampl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"

frmChooseRessampl::frmChooseRessampl() {
  setObjectName(QStringLiteral("frmChooseRessampl"));
  setWindowTitle(QStringLiteral(" Choix de la méthode"));
  setWindowIcon(icons::program());
  auto* layout = new QVBoxLayout(this);

  Frame1 = new QGroupBox(QStringLiteral(" Méthode de redimentionnement "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* v1 = new QVBoxLayout(Frame1);
  const char* captions[] = {" 1: Bilinéaire", " 2: B-Spline (plus lisse)", " 3: Lanczos3  (plus net, par défaut)",
                            " 4: Bicubic"};
  for (int i = 0; i < 4; ++i) {
    optRessampling[static_cast<size_t>(i)] = new OptionButton(QString::fromUtf8(captions[i]), Frame1);
    optRessampling[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optRessampling_%1").arg(i));
    v1->addWidget(optRessampling[static_cast<size_t>(i)]);
  }
  chkMethodeRedim = new CheckBox(QStringLiteral(" Ne plus utiliser"), Frame1);
  chkMethodeRedim->setObjectName(QStringLiteral("chkMethodeRedim"));
  chkMethodeRedim->setToolTip(QStringLiteral("Utiliser la méthode par défaut (sans dialogue)"));
  v1->addWidget(chkMethodeRedim);
  layout->addWidget(Frame1);

  Frame2 = new QGroupBox(QStringLiteral(" Résultat "), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* v2 = new QVBoxLayout(Frame2);
  lblChoixOk = new QLabel(QStringLiteral("Redimensionnement ok !"), Frame2);
  lblChoixOk->setObjectName(QStringLiteral("lblChoixOk"));
  v2->addWidget(lblChoixOk);
  v2->addWidget(new QLabel(QStringLiteral("Conserver le résultat ou réinitialiser l'image ?"), Frame2));
  auto* keep = new QHBoxLayout;
  cmdConsever = new CommandButton(QStringLiteral("Conserver"), Frame2);
  cmdConsever->setObjectName(QStringLiteral("cmdConsever"));
  cmdReinit = new CommandButton(QStringLiteral("Réinitialiser"), Frame2);
  cmdReinit->setObjectName(QStringLiteral("cmdReinit"));
  keep->addWidget(cmdConsever);
  keep->addWidget(cmdReinit);
  v2->addLayout(keep);
  Frame2->hide();
  layout->addWidget(Frame2);

  auto* buttons = new QHBoxLayout;
  cmdAppliquer = new CommandButton(QStringLiteral("Appliquer"), this);
  cmdAppliquer->setObjectName(QStringLiteral("cmdAppliquer"));
  cmdSortir = new CommandButton(QStringLiteral("Annuler"), this);
  cmdSortir->setObjectName(QStringLiteral("cmdSortir"));
  buttons->addWidget(cmdAppliquer);
  buttons->addWidget(cmdSortir);
  layout->addLayout(buttons);

  connect(cmdAppliquer, &CommandButton::Click, this, &frmChooseRessampl::cmdAppliquer_Click);
  connect(cmdConsever, &CommandButton::Click, this, &frmChooseRessampl::cmdConsever_Click);
  connect(cmdReinit, &CommandButton::Click, this, &frmChooseRessampl::cmdReinit_Click);
  connect(cmdSortir, &CommandButton::Click, this, &frmChooseRessampl::cmdSortir_Click);
  connect(chkMethodeRedim, &CheckBox::Click, this, &frmChooseRessampl::chkMethodeRedim_Click);
}

void frmChooseRessampl::Form_Load() {
  takeToolWindowOwner(this, frmFichierPhoto::instance());
  adjustSize();
  // The minimum height is given in twips and turned into pixels: at 15 twips a pixel, 3032 / 15
  // gives 202 pixels once the int cast drops the fraction.
  resize(width(), std::max(height(), static_cast<int>(3032 / screen::twipsPerPixelY())));
  // Likewise 200 twips below the top, 13 pixels at 15 twips a pixel.
  forms::placeWindow(this, forms::place::centredAtTop(static_cast<int>(200 / screen::twipsPerPixelY())));
  // Option index 2, captioned as method 3, is checked on every load.
  optRessampling[2]->setValue(true);
}

void frmChooseRessampl::cmdAppliquer_Click() {
  int choice = 0;
  // choice is 1-based; the last checked option wins, and none checked leaves 0, which still goes
  // to CalculRedim but leaves the label unchanged.
  for (int i = 0; i < 4; ++i)
    if (optRessampling[static_cast<size_t>(i)]->value()) choice = i + 1;
  static const char* names[] = {"", "bilinéaire", "b-spline", "lanczos3", "bicubic"};
  // names[0] is never used here since choice is at least 1, e.g. choice 3 gives Redimensionnement
  // (lanczos3) ok !.
  if (choice > 0) lblChoixOk->setText(QStringLiteral("Redimensionnement (%1) ok !").arg(QString::fromUtf8(names[choice])));
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->CalculRedim(static_cast<int16_t>(choice));
  // The resize is computed and cmdCentpCent clicked before the frames swap.
  f->cmdCentpCent->DoClick();
  Frame1->hide();
  Frame2->show();
}

void frmChooseRessampl::cmdConsever_Click() {
  // Unload runs Form_Unload, which restores the owner and shows the main window, before the step
  // changes to 2 and the display is refreshed.
  Unload();
  job.EtapeTravail = 2;
  AfficherEtape();
  frmFichierPhoto::instance()->cmdLargeur->DoClick();
}

void frmChooseRessampl::cmdReinit_Click() {
  // The path is copied before the reload, which comes after the frames are put back for a new
  // choice.
  const QString path = job.PathOrigine;
  Frame1->show();
  Frame2->hide();
  frmFichierPhoto::instance()->ChargerImage(path);
}

void frmChooseRessampl::cmdSortir_Click() { Unload(); }

void frmChooseRessampl::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  // Every way out, Annuler included, brings the main window back.
  frmFichierPhoto::instance()->Show();
}

void frmChooseRessampl::chkMethodeRedim_Click() {
  // Only value 1 counts as checked; any other value stores 0.
  const QString value = chkMethodeRedim->value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
  job.MethodeRedim = value;
  EcrireConfig(QStringLiteral("General"), QStringLiteral("MethodeRedim"), value, QStringLiteral("chkMethodeRedim_Click"),
               QStringLiteral("frmChooseRessampl"));
}
