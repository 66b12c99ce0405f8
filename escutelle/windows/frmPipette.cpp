/*
 * Picks a colour from a reduced copy of the working image, taken from the composer or from the
 * filters window. Each mouse move over the picture records the position, and a click samples the
 * pixel at the last recorded position, shows its RGB text and swatch and reveals "OK". "OK" sends
 * the colour to the escutelle composer and, when the filters window is loaded, the three
 * components to it and starts its grey-level calculation.
 */
#include "escutelle/windows/frmPipette.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "escutelle/ColourPicker.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "retouch/windows/frmFiltres.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

using namespace escutelle;

namespace {

// An eyedropper whose tip, at the bottom left, is the hot spot.
QCursor curseurPipette() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  const QPointF tube[] = {{3, 28}, {4, 24}, {17, 11}, {20, 14}, {7, 27}};
  p.drawPolygon(tube, 5);
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QPointF(22, 9), 5.5, 5.5);
  p.drawLine(QPointF(15, 9), QPointF(22, 16));
  p.end();
  // The hot spot (2, 29) lies just past the tube's end point at (3, 28), so the pixel sampled is
  // the one under the tip.
  return QCursor(pm, 2, 29);
}

QLineEdit* boite(QWidget* parent, const char* name, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  // The boxes only display values; without focus they never take the keyboard away from the
  // picture.
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

frmPipette::frmPipette() {
  setObjectName(QStringLiteral("frmPipette"));
  setWindowTitle(QStringLiteral(" Pipette"));
  auto* page = new QVBoxLayout(this);
  // With a fixed-size constraint the window follows its content, so it grows or shrinks when the
  // picture takes the reduced image's size.
  page->setSizeConstraint(QLayout::SetFixedSize);

  imgImage = new PictureBox(this);
  imgImage->setObjectName(QStringLiteral("imgImage"));
  imgImage->setBorderStyle(0);
  imgImage->setAutoRedraw(true);
  imgImage->setCursor(curseurPipette());
  imgImage->setFixedSize(480, 360);
  page->addWidget(imgImage, 0, Qt::AlignHCenter);

  auto* bas = new QHBoxLayout;
  txt_x = boite(this, "txt_x", QStringLiteral("x=000"));
  txt_y = boite(this, "txt_y", QStringLiteral("y=000"));
  txtRGB = boite(this, "txtRGB", QString());
  for (QLineEdit* e : {txt_x, txt_y}) e->setFixedWidth(70);
  txtRGB->setMinimumWidth(150);
  shpColor = new ColourSwatch(this);
  shpColor->setObjectName(QStringLiteral("shpColor"));
  shpColor->setFixedSize(40, 22);
  cmdOK = new CommandButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdSortir = new CommandButton(QStringLiteral("Sortir"), this);
  cmdSortir->setObjectName(QStringLiteral("cmdSortir"));
  bas->addWidget(txt_x);
  bas->addWidget(txt_y);
  bas->addWidget(txtRGB, 1);
  bas->addWidget(shpColor);
  bas->addStretch(1);
  bas->addWidget(cmdOK);
  bas->addWidget(cmdSortir);
  page->addLayout(bas);

  connect(imgImage, &PictureBox::MouseMove, this, &frmPipette::imgImage_MouseMove);
  connect(imgImage, &PictureBox::Click, this, &frmPipette::imgImage_Click);
  connect(cmdOK, &CommandButton::Click, this, &frmPipette::cmdOK_Click);
  connect(cmdSortir, &CommandButton::Click, this, &frmPipette::cmdSortir_Click);
}

void frmPipette::Form_Load() {
  // Resetting here matters because the window can be loaded again: a previous pick must not reach
  // "OK" unseen.
  x_ = y_ = 0;
  couleur_ = 0;
  preleve_ = {};
  imgImage->setPicture(QImage());
  imgImage->hide();
  txtRGB->hide();
  // RGB text and "OK" stay hidden until a click has sampled a colour.
  cmdOK->hide();
  ChargerImagePipette();
  // A failed load unloads the window inside ChargerImagePipette; placing it after that would act
  // on a closed window.
  if (!isLoaded()) return;
  adjustSize();
  forms::placeWindow(this, forms::place::centredAtTop());
}

void frmPipette::ChargerImagePipette() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The composer's working image, or the filters' work image, which wins when both
  // windows are open.
  ImageHandle source = nullptr;
  if (forms::isLoaded<frmAjouterEscutelle>()) source = job.ImageTravail;
  if (forms::isLoaded<frmFiltres>()) source = job.ImageFiltreTravail;
  // The reduced size comes from the job's dimensions and its input and output cropping.
  const QSize taille = TaillePipette(job.Largeur, job.Hauteur, job.Cadrage, job.CadrageSortie);
  image_ = ReduireImagePipette(source, taille);
  // The wait cursor is restored before the message box, so the user is not left with it while
  // reading the error.
  QApplication::restoreOverrideCursor();
  if (image_.isNull()) {
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    Unload();
    return;
  }
  imgImage->setFixedSize(image_.size());
  imgImage->setPicture(image_);
  imgImage->show();
}

void frmPipette::imgImage_MouseMove(int button, int shift, int x, int y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  x_ = static_cast<float>(x);
  y_ = static_cast<float>(y);
  txt_x->setText(TextePositionX(x_));
  txt_y->setText(TextePositionY(y_));
}

void frmPipette::imgImage_Click() {
  // The sample uses the position stored by the last mouse move, not a position carried by the
  // click.
  const CouleurPrelevee c = PreleverCouleur(image_, x_, y_);
  preleve_ = c;
  couleur_ = c.couleur;
  txtRGB->setText(c.texte);
  shpColor->setFillColor(c.couleur);
  txtRGB->show();
  cmdOK->show();
}

void frmPipette::cmdOK_Click() {
  if (forms::isLoaded<frmAjouterEscutelle>()) frmAjouterEscutelle::instance()->AppliquerCouleurPipette(couleur_);
  if (forms::isLoaded<frmFiltres>()) {
    frmFiltres* f = frmFiltres::instance();
    const int composantes[3] = {preleve_.rouge, preleve_.vert, preleve_.bleu};
    for (size_t i = 0; i < 3; ++i) f->lblRGB[i]->setText(QString::number(composantes[i]));
    f->shpPipette->setFillColor(couleur_);
    f->picPipette->show();
    // The grey-level command runs last, so it works with the labels and swatch already holding the
    // new colour.
    f->cmdCalculerNivGris->DoClick();
  }
  Unload();
}

void frmPipette::cmdSortir_Click() { Unload(); }

void frmPipette::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  image_ = QImage();
  QApplication::restoreOverrideCursor();
}
