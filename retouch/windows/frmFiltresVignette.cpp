/*
 * Keeps a strip of up to four saved results of the filters window, plus the image as it was when
 * the strip opened, as clickable thumbnails. The retouch::KeptResults member holds the images and
 * the window only draws them and reports its messages. Each action reads or writes
 * job.ImageFiltreTravail, the filters window's work image. After a thumbnail is chosen, that
 * window is asked to show the image and reset its counters. A click on the original is handed to
 * the filters window's own reset button.
 */
#include "retouch/windows/frmFiltresVignette.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "core/windows/OwnerSlot.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"
#include "retouch/windows/frmFiltres.h"

namespace {
// Shows each message in its own box, in list order; an empty list shows nothing.
void report(const QStringList& messages) {
  for (const QString& m : messages) ui::MsgBox(m);
}
// 1050 x 795 twips.
constexpr int kThumbWidth = 70;
constexpr int kThumbHeight = 53;
}  // namespace

// Every thumbnail has the same fixed box, and its pixmap is stretched to fill the box whatever its
// proportions.
StretchedPicture::StretchedPicture(QWidget* parent) : QLabel(parent) {
  setScaledContents(true);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setFixedSize(kThumbWidth, kThumbHeight);
}

// A null image clears the label and marks it empty. Any other image is scaled to twice the box,
// 140 x 106, with smoothing and no kept aspect. The label's scaled contents then halves it on
// screen, which smooths the reduction.
void StretchedPicture::setPicture(const QImage& picture) {
  hasPicture_ = !picture.isNull();
  if (hasPicture_)
    setPixmap(QPixmap::fromImage(picture.scaled(kThumbWidth * 2, kThumbHeight * 2, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation)));
  else
    clear();
}

void StretchedPicture::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  // Click fires only for a left button released inside the label, so a press dragged off the
  // thumbnail before release does nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}

frmFiltresVignette::frmFiltresVignette() {
  setObjectName(QStringLiteral("frmFiltresVignette"));
  setWindowTitle(QStringLiteral("  Mémorisé"));
  setWindowIcon(icons::program());
  // The strip opens beside the filters window, which keeps the keys.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* page = new QVBoxLayout(this);
  page->setSizeConstraint(QLayout::SetFixedSize);
  page->setContentsMargins(6, 6, 6, 6);

  imgOriginale = new StretchedPicture(this);
  imgOriginale->setObjectName(QStringLiteral("imgOriginale"));
  imgOriginale->setToolTip(QStringLiteral("Retour à l'original ..."));
  page->addWidget(imgOriginale, 0, Qt::AlignRight);
  connect(imgOriginale, &StretchedPicture::Click, this, &frmFiltresVignette::imgOriginale_Click);

  auto* grid = new QGridLayout;
  // Four numbered rows, labelled 1 to 4, each with a thumbnail whose click passes its 0-based row
  // index.
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(QString::number(i + 1), this);
    l->setObjectName(QStringLiteral("lblUndo_%1").arg(i));
    auto* p = new StretchedPicture(this);
    p->setObjectName(QStringLiteral("imgVignette_%1").arg(i));
    p->setToolTip(QStringLiteral("Cliquez sur une vignette pour appliquer ce filtre"));
    connect(p, &StretchedPicture::Click, this, [this, i] { imgVignette_Click(i); });
    grid->addWidget(l, i, 0, Qt::AlignTop);
    grid->addWidget(p, i, 1);
    lblUndo[static_cast<size_t>(i)] = l;
    imgVignette[static_cast<size_t>(i)] = p;
  }
  page->addLayout(grid);

  cmdConserver = new CommandButton(QStringLiteral("Ajouter"), this);
  cmdConserver->setObjectName(QStringLiteral("cmdConserver"));
  cmdConserver->setToolTip(QStringLiteral("Ajouter résultat dans la liste"));
  cmdEffacerVignette = new CommandButton(QStringLiteral("Effacer liste"), this);
  cmdEffacerVignette->setObjectName(QStringLiteral("cmdEffacerVignette"));
  cmdEffacerVignette->setToolTip(QStringLiteral("Effacer toute la liste"));
  page->addWidget(cmdConserver);
  page->addWidget(cmdEffacerVignette);
  connect(cmdConserver, &CommandButton::Click, this, &frmFiltresVignette::cmdConserver_Click);
  connect(cmdEffacerVignette, &CommandButton::Click, this, &frmFiltresVignette::cmdEffacerVignette_Click);
}

void frmFiltresVignette::Form_Load() {
  takeToolWindowOwner(this, frmFichierPhoto::instance());
  // Sizes the window to its layout first, so the frame size passed in twips to LireInfosEcran is
  // the final one.
  adjustSize();
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(), frameGeometry().height() * screen::twipsPerPixelY());
  // Placed at 80 x 1650 twips from the screen origin, converted to pixels.
  forms::placeWindow(this, forms::place::at(static_cast<int>(80 / screen::twipsPerPixelX()), static_cast<int>(1650 / screen::twipsPerPixelY())));
  // Memorising comes last, so the original is the work image as it stands when the strip opens.
  MemoriserOriginal();
}

void frmFiltresVignette::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
  // Drops the kept images and the original with the window.
  kept_.releaseAll();
}

void frmFiltresVignette::MemoriserOriginal() {
  const QStringList messages = kept_.memoriserOriginal(job.ImageFiltreTravail);
  // The original thumbnail is updated only when the kit gave a picture; the messages are reported
  // either way.
  if (!kept_.originalPicture().isNull()) imgOriginale->setPicture(kept_.originalPicture());
  report(messages);
}

void frmFiltresVignette::showThumbnails() {
  for (int i = 0; i < 4; ++i) imgVignette[static_cast<size_t>(i)]->setPicture(kept_.thumbnail(i));
}

void frmFiltresVignette::cmdConserver_Click() {
  QStringList messages;
  {
    BusyCursor busy;
    // Messages are gathered under the hourglass and shown only after the busy scope closes, so the
    // boxes appear with the normal cursor.
    messages = kept_.keep(job.ImageFiltreTravail);
    showThumbnails();
  }
  report(messages);
}

void frmFiltresVignette::imgVignette_Click(int index) {
  QStringList messages;
  // When choose refuses, for example for an empty row, the click ends silently and any messages it
  // gathered are dropped.
  if (!kept_.choose(index, job.ImageFiltreTravail, messages)) return;
  report(messages);
  frmFiltres* filtres = frmFiltres::instance();
  // The chosen result now is the work image, so the filters window redraws it and clears its
  // running totals to match.
  filtres->AfficherImageFiltre();
  filtres->RemettreCompteursFiltres();
}

// Going back to the original is the filters window's reset, triggered as though its button were
// pressed.
void frmFiltresVignette::imgOriginale_Click() { frmFiltres::instance()->cmdReinit->DoClick(); }

void frmFiltresVignette::cmdEffacerVignette_Click() {
  // With no first row there is nothing kept, so no confirmation is asked.
  if (!kept_.row(0)) return;
  if (ui::MsgBox(QStringLiteral("Souhaitez-vous effacer toute la liste des filtres en mémoire ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton1, QStringLiteral(" Filtres mémorisés")) != ui::vbYes)
    return;
  kept_.clear();
  showThumbnails();
}
