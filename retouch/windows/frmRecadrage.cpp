/*
 * Crops the working photo through a reduced view on which a red selection frame, and a second
 * shape for the band, are moved with the mouse and sized with a slider. A retouch::CropFrame,
 * built in Form_Load from the job's image, display and output sizes, does all the frame geometry.
 * The window passes it pointer, slider and option events, then redraws the two shapes and the size
 * and position labels from its fields. A collapsible ratio panel either sets a ratio, from a
 * preset or a typed value, or a fixed pixel size, and switches the side panel between its two
 * layouts. OK checks the frame, crops job.ImageTravail to it, then updates the job's sizes and
 * returns to the photo window. Annuler and unloading drop the reduced view instead.
 */
#include "retouch/windows/frmRecadrage.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"
#include "platform/widgets/Slider.h"

using retouch::CropFrame;

namespace {

// Tops of the side panel's frames in each mode, in pixels.
constexpr int kHautSlider = 40;
// Ratio mode stacks the slider frame (40 to 296), then size at 304 (60 high, to 364), then
// position at 368 (44 high, to 412). The border frame at 420 follows it.
constexpr int kHautTailleRatio = 304, kHautPositionRatio = 368;
// Fixed-size mode hides the slider: size at 40 (to 100), the fixed ratio at 104 (to 148), position
// at 152.
constexpr int kHautTailleFixe = 40, kHautPositionFixe = 152;
constexpr int kHautRatioFixe = 104;
// Bounds of the side panel's width: redimensionner clamps the room left on screen into 124..240.
constexpr int kLargeurPanneau = 240;
constexpr int kLargeurPanneauEtroit = 124;
constexpr int kMarge = 8;

// A null name leaves the label without an object name and an empty tip sets no tooltip; the label
// is owned by parent.
QLabel* etiquette(QWidget* parent, const char* name, const QString& text, const QString& tip = {}) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) l->setToolTip(tip);
  return l;
}

// Builds the standard form error text for this window, naming the procedure that caught the error.
QString formError(const AppError& e, const char* procedure) {
  return errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmRecadrage"));
}

}  // namespace

frmRecadrage::frmRecadrage() {
  setObjectName(QStringLiteral("frmRecadrage"));
  setWindowIcon(icons::program());

  // The reduced view, scrolled by the bar on medium screens.
  picConteneur = new QWidget(this);
  picConteneur->setObjectName(QStringLiteral("picConteneur"));
  picConteneur->move(kMarge, kMarge);
  // Picture1 lives inside the container, so VScroll1_Change moves it upward and the container
  // clips what is scrolled off.
  Picture1 = new PictureBox(picConteneur);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setBorderStyle(0);
  Picture1->setAutoRedraw(true);
  shpCadreSelection = new ShapeItem(Picture1);
  shpCadreSelection->setObjectName(QStringLiteral("shpCadreSelection"));
  shpEscutelle = new ShapeItem(Picture1);
  shpEscutelle->setObjectName(QStringLiteral("shpEscutelle"));
  shpEscutelle->setBackStyle(1);
  // Both shapes start red; the band is also filled red, and picCouleur_Click later recolours all
  // three together.
  for (ShapeItem* s : {shpCadreSelection, shpEscutelle}) s->setBorderColor(Color_OLE(255, 0, 0));
  shpEscutelle->setFillColor(Color_OLE(255, 0, 0));
  // Hidden until redimensionner finds a medium screen.
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->hide();
  Label2 = etiquette(this, "Label2",
                     QStringLiteral("Cadre : Cliquer sur l'image et déplacer. Adapter la taille avec le curseur   "
                                    "(ne pas déborder !)"));

  panneau_ = new QWidget(this);
  panneau_->setObjectName(QStringLiteral("panneau"));

  fraSlider = new QGroupBox(QStringLiteral(" Cadre "), panneau_);
  fraSlider->setObjectName(QStringLiteral("fraSlider"));
  fraSlider->setGeometry(0, kHautSlider, kLargeurPanneau, 256);
  auto* vs = new QVBoxLayout(fraSlider);
  chkBloquerDeplacement = new CheckBox(QStringLiteral("Bloquer G-H"), fraSlider);
  chkBloquerDeplacement->setObjectName(QStringLiteral("chkBloquerDeplacement"));
  chkBloquerDeplacement->setToolTip(QStringLiteral("Positionne le cadre en haut à gauche et bloque le déplacement"));
  Slider1 = new Slider(fraSlider);
  Slider1->setObjectName(QStringLiteral("Slider1"));
  Slider1->setToolTip(QStringLiteral("Ajuster la taille du cadre"));
  Slider1->setOrientation(Qt::Vertical);
  Slider1->setTickPosition(QSlider::TicksBothSides);
  Slider1->setTickFrequency(1000);
  // A small step moves the slider by 50, a large one by 500, ticks every 1000; the range itself is
  // set in InitialiserCadre.
  Slider1->setSmallChange(50);
  Slider1->setLargeChange(500);
  chkDebriderCadrage = new CheckBox(QStringLiteral("Débrider"), fraSlider);
  chkDebriderCadrage->setObjectName(QStringLiteral("chkDebriderCadrage"));
  chkDebriderCadrage->setToolTip(QStringLiteral("Débrider la limite inférieur du recadrage"));
  vs->addWidget(chkBloquerDeplacement);
  vs->addWidget(Slider1, 1, Qt::AlignHCenter);
  vs->addWidget(chkDebriderCadrage);

  fraTaille = new QGroupBox(QStringLiteral(" Taille "), panneau_);
  fraTaille->setObjectName(QStringLiteral("fraTaille"));
  fraTaille->resize(kLargeurPanneau, 60);
  auto* gt = new QGridLayout(fraTaille);
  gt->setContentsMargins(6, 2, 6, 4);
  lblRatio = etiquette(fraTaille, "lblRatio", QStringLiteral("R= 0:0.00"),
                       QStringLiteral("Ratio réduction (après recadrage et selon format sortie)"));
  lblLcadrage = etiquette(fraTaille, "lblLcadrage", QStringLiteral("L: 0000"),
                          QStringLiteral("Largeur du cadre (pixels taille réelle)"));
  lblHcadrage = etiquette(fraTaille, "lblHcadrage", QStringLiteral("H: 0000"),
                          QStringLiteral("Hauteur du cadre (pixels taille réelle)"));
  gt->addWidget(lblRatio, 0, 0, 1, 2);
  gt->addWidget(lblLcadrage, 1, 0);
  gt->addWidget(lblHcadrage, 1, 1);

  fraRatioFixe = new QGroupBox(QStringLiteral(" Ratio"), panneau_);
  fraRatioFixe->setObjectName(QStringLiteral("fraRatioFixe"));
  fraRatioFixe->setGeometry(0, kHautRatioFixe, kLargeurPanneau, 44);
  auto* hr = new QHBoxLayout(fraRatioFixe);
  hr->setContentsMargins(6, 2, 6, 4);
  lblRatioFixe = etiquette(fraRatioFixe, "lblRatioFixe", QStringLiteral("1: 00"));
  hr->addWidget(lblRatioFixe);

  fraPosition = new QGroupBox(QStringLiteral(" Position "), panneau_);
  fraPosition->setObjectName(QStringLiteral("fraPosition"));
  fraPosition->resize(kLargeurPanneau, 44);
  auto* hp = new QHBoxLayout(fraPosition);
  hp->setContentsMargins(6, 2, 6, 4);
  lblPosX = etiquette(fraPosition, "lblPosX", QStringLiteral("G: 0"), QStringLiteral("Position du cadre : Gauche (X)"));
  lblPosY = etiquette(fraPosition, "lblPosY", QStringLiteral("H: 0"), QStringLiteral("Position du cadre : Droite (Y)"));
  hp->addWidget(lblPosX);
  hp->addWidget(lblPosY);

  fraBordure = new QGroupBox(QStringLiteral(" Bordure "), panneau_);
  fraBordure->setObjectName(QStringLiteral("fraBordure"));
  fraBordure->setGeometry(0, 420, kLargeurPanneau, 50);
  auto* hb = new QHBoxLayout(fraBordure);
  hb->setContentsMargins(6, 2, 6, 4);
  // Six border colours, matched by index to the six swatches; clicking a swatch copies its
  // background to the frame and band.
  const OleColor couleurs[] = {Color_OLE(255, 0, 0),   Color_OLE(0, 0, 0),       Color_OLE(0, 0, 255),
                               Color_OLE(0, 255, 0),   Color_OLE(255, 255, 255), 0xC0C0C0};
  for (int i = 0; i < 6; ++i) {
    auto* p = new PictureBox(fraBordure);
    p->setObjectName(QStringLiteral("picCouleur_%1").arg(i));
    p->setFixedSize(24, 20);
    p->setBackColor(couleurs[i]);
    p->setCursor(Qt::PointingHandCursor);
    connect(p, &PictureBox::Click, this, [this, i] { picCouleur_Click(i); });
    picCouleur[static_cast<size_t>(i)] = p;
    hb->addWidget(p);
  }

  cmdOK = new CommandButton(QStringLiteral("OK"), panneau_);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setToolTip(QStringLiteral("Recadrer et sortir"));
  cmdOK->setGeometry(0, 482, 116, 30);
  cmdAnnuler = new CommandButton(QStringLiteral("Annuler"), panneau_);
  cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
  cmdAnnuler->setToolTip(QStringLiteral("Annuler et revenir à l'affichage précédent"));
  cmdAnnuler->setGeometry(124, 482, 116, 30);

  // The ratio panel opens over the frames below it.
  // A child of the window, not of the panel: on a narrow screen it opens over the view.
  fraRatioRecadrage = new MaxBox(QStringLiteral("Ratio recadrage  (+/-)"), this);
  fraRatioRecadrage->setObjectName(QStringLiteral("fraRatioRecadrage"));
  fraRatioRecadrage->setToolTip(QStringLiteral("Permet de modifier les proportions du recadrage"));
  fraRatioRecadrage->setAutoFillBackground(true);
  QWidget* corps = fraRatioRecadrage->body();
  corps->setAutoFillBackground(true);
  auto* gr = new QGridLayout(corps);
  gr->setContentsMargins(4, 2, 4, 2);
  // The first four options carry a caption in column 1. The fifth, the custom ratio, spans both
  // columns and shares row 4 with the right-aligned text box.
  const char* options[] = {"1.33", "1.5", "1.206", "1.0", " Personnalisé"};
  const char* legendes[] = {"APN ou écr. standard", "Reflex", "Image + escutelle", "Carré", nullptr};
  for (int i = 0; i < 5; ++i) {
    auto* o = new OptionButton(QString::fromUtf8(options[i]), corps);
    o->setObjectName(QStringLiteral("optRatioRecadrage_%1").arg(i));
    optRatioRecadrage[static_cast<size_t>(i)] = o;
    if (legendes[i]) {
      gr->addWidget(o, i, 0);
      gr->addWidget(etiquette(corps, nullptr, QString::fromUtf8(legendes[i])), i, 1);
    } else {
      gr->addWidget(o, i, 0, 1, 2);
    }
    connect(o, &OptionButton::Click, this, [this, i] { optRatioRecadrage_Click(i); });
  }
  txtValRatio = new QLineEdit(corps);
  txtValRatio->setObjectName(QStringLiteral("txtValRatio"));
  txtValRatio->setToolTip(QStringLiteral("Saisir un chiffre > 0 !"));
  txtValRatio->setFixedWidth(70);
  // The filter lets a click in the box select the custom option, see eventFilter.
  txtValRatio->installEventFilter(this);
  inputbox::filterDecimalKeys(txtValRatio, ConvertirSeparateurDecimal);
  gr->addWidget(txtValRatio, 4, 1, Qt::AlignRight);
  auto* fraFixe = new QGroupBox(QStringLiteral(" Ou taille fixe personnalisée "), corps);
  auto* gf = new QGridLayout(fraFixe);
  gf->setContentsMargins(4, 2, 4, 2);
  chkTaille = new CheckBox(QStringLiteral("Définir une taille"), fraFixe);
  chkTaille->setObjectName(QStringLiteral("chkTaille"));
  lblLargeur = etiquette(fraFixe, "lblLargeur", QStringLiteral("Largeur (pix)"));
  lblHauteur = etiquette(fraFixe, "lblHauteur", QStringLiteral("Hauteur (pix)"));
  lblSeparateurX = etiquette(fraFixe, "lblSeparateurX", QStringLiteral("x"));
  txtLargeurPix = new QLineEdit(fraFixe);
  txtLargeurPix->setObjectName(QStringLiteral("txtLargeurPix"));
  txtHauteurPix = new QLineEdit(fraFixe);
  txtHauteurPix->setObjectName(QStringLiteral("txtHauteurPix"));
  for (QLineEdit* t : {txtLargeurPix, txtHauteurPix}) {
    t->setFixedWidth(60);
    inputbox::filterDecimalKeys(t, ConvertirSeparateurDecimal);
  }
  gf->addWidget(chkTaille, 0, 0, 1, 3);
  gf->addWidget(lblLargeur, 1, 0);
  gf->addWidget(lblHauteur, 1, 2);
  gf->addWidget(txtLargeurPix, 2, 0);
  gf->addWidget(lblSeparateurX, 2, 1, Qt::AlignCenter);
  gf->addWidget(txtHauteurPix, 2, 2);
  gr->addWidget(fraFixe, 5, 0, 1, 2);
  auto* hv = new QHBoxLayout;
  cmdValiderRatio = new CommandButton(QStringLiteral("Valider"), corps);
  cmdValiderRatio->setObjectName(QStringLiteral("cmdValiderRatio"));
  cmdAnnulerRatio = new CommandButton(QStringLiteral("Annuler"), corps);
  cmdAnnulerRatio->setObjectName(QStringLiteral("cmdAnnulerRatio"));
  hv->addWidget(cmdValiderRatio);
  hv->addWidget(cmdAnnulerRatio);
  gr->addLayout(hv, 6, 0, 1, 2);
  // The panel is given the side panel's width and the height of its content, and that height is
  // kept as its expanded height for the box to use when it opens.
  fraRatioRecadrage->resize(kLargeurPanneau, fraRatioRecadrage->sizeHint().height());
  fraRatioRecadrage->setExpandedHeight(fraRatioRecadrage->sizeHint().height());
  fraRatioRecadrage->raise();
  // The fixed-size fields stay disabled until Définir une taille is checked.
  for (QWidget* w : std::initializer_list<QWidget*>{txtLargeurPix, txtHauteurPix, lblLargeur, lblHauteur, lblSeparateurX})
    w->setEnabled(false);
  optRatioRecadrage[0]->setValue(true);

  connect(Slider1, &Slider::Change, this, &frmRecadrage::Slider1_Change);
  // Connected to Scroll as well as Change, so the frame follows while the thumb is dragged, not
  // only when it is released.
  connect(Slider1, &Slider::Scroll, this, &frmRecadrage::Slider1_Change);
  connect(Picture1, &PictureBox::MouseDown, this, &frmRecadrage::Picture1_MouseDown);
  connect(Picture1, &PictureBox::MouseMove, this, &frmRecadrage::Picture1_MouseMove);
  connect(Picture1, &PictureBox::MouseUp, this, &frmRecadrage::Picture1_MouseUp);
  connect(chkBloquerDeplacement, &CheckBox::Click, this, &frmRecadrage::chkBloquerDeplacement_Click);
  connect(chkDebriderCadrage, &CheckBox::Click, this, &frmRecadrage::chkDebriderCadrage_Click);
  connect(chkTaille, &CheckBox::Click, this, &frmRecadrage::chkTaille_Click);
  connect(cmdValiderRatio, &CommandButton::Click, this, &frmRecadrage::cmdValiderRatio_Click);
  connect(cmdAnnulerRatio, &CommandButton::Click, this, &frmRecadrage::cmdAnnulerRatio_Click);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmRecadrage::VScroll1_Change);
  // Opening or closing changes the panel's width, so it is placed again each time.
  connect(fraRatioRecadrage, &MaxBox::Expand, this, &frmRecadrage::placerPanneauRatio);
  connect(fraRatioRecadrage, &MaxBox::Collapse, this, &frmRecadrage::placerPanneauRatio);
  connect(cmdOK, &CommandButton::Click, this, &frmRecadrage::cmdOK_Click);
  connect(cmdAnnuler, &CommandButton::Click, this, &frmRecadrage::cmdAnnuler_Click);
  // The window starts in the ratio layout, with the slider frame visible.
  DisposerCadresRatio();
}

frmRecadrage::~frmRecadrage() = default;

// ---------------------------------------------------------------- load and close

void frmRecadrage::Form_Load() {
  // A failure in these steps shows one message, and the window is still placed below.
  try {
    Picture1->setPicture(QImage());
    fraRatioRecadrage->setExpanded(false);
    // On a second formatting the reduction ratio label starts empty.
    if (job.SecondFormatage) lblRatio->clear();
    Picture1->setCursor(icons::cursor(QStringLiteral("CrossRouge")));
    chkDebriderCadrage->setValue(0);
    chkDebriderCadrage->setEnabled(true);
    // The band is shown only when EscutelleHB reads as 0.
    shpEscutelle->setVisible(num::val(job.EscutelleHB) == 0);
    fraRatioRecadrage->show();
    // The view is built before the CropFrame, which reads job.LargeurAffichage and
    // HauteurAffichage as they stand after this call.
    AfficherImageRecadrage();
    cadre_ = std::make_unique<CropFrame>(CropFrame::Image{job.Largeur, job.Hauteur, job.LargeurAffichage,
                                                          job.HauteurAffichage, job.LargeurSortie, job.CadrageSortie,
                                                          job.SecondFormatage});
    InitialiserCadre();
    // Run after the view is sized, so the container and the side panel are laid out around the
    // picture.
    redimensionner();
    // On a second formatting the move lock starts on, keeping the frame at the top-left corner.
    if (job.SecondFormatage) chkBloquerDeplacement->setValue(1);
    txtLargeurPix->setText(QString::number(cadre_->LargeurCadre));
    txtHauteurPix->setText(QString::number(cadre_->HauteurCadre));
    // The photo window stays hidden while cropping. Unload, Annuler and OK each show it again.
    frmFichierPhoto::instance()->hide();
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "Form_Load"));
  }
  forms::placeWindow(this, forms::place::centredAtTop());
}

void frmRecadrage::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  // Zero display sizes and the destroyed reduced image leave nothing of this view behind for the
  // photo window.
  job.LargeurAffichage = job.HauteurAffichage = 0;
  IO_DestroyImage(job.ImageAffichageReduit);
  frmFichierPhoto::instance()->Show();
}

void frmRecadrage::AfficherImageRecadrage() {
  BusyCursor busy;
  // The view fits 750 x 562 on large screens and 640 x 480 on smaller ones, whatever the
  // measuring setting says.
  const QString choix = job.ChoixFormatMesure;
  job.ChoixFormatMesure = job.EcranGrand ? QStringLiteral("1") : QStringLiteral("0");
  RecalerImageTravail();
  job.ChoixFormatMesure = choix;
  QImage picture;
  // On a failed conversion the old picture stays, but the box is still resized to the display
  // size.
  if (!Convert_ImageToPicture(job.ImageAffichageReduit, picture))
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  else
    Picture1->setPicture(picture);
  Picture1->resize(job.LargeurAffichage, job.HauteurAffichage);
}

void frmRecadrage::Form_Resize() {
  // Resizes can arrive before Form_Load has built the frame, and those are ignored.
  if (isLoaded() && cadre_) redimensionner();
}

// Closed, the ratio panel is as wide as the side panel; open, it takes the room its
// choices need, over the view when the side panel is narrow.
void frmRecadrage::placerPanneauRatio() {
  // With the side panel narrowed to 124 at x 700 (right edge 823), an open panel is 240 wide and
  // starts at 824 - 240 = 584, over the view. Closed, it is exactly as wide as the side panel.
  const int largeur = fraRatioRecadrage->isExpanded() ? std::max(kLargeurPanneau, panneau_->width()) : panneau_->width();
  fraRatioRecadrage->setGeometry(panneau_->geometry().right() + 1 - largeur, kMarge, largeur, fraRatioRecadrage->height());
  fraRatioRecadrage->raise();
}

void frmRecadrage::disposerPanneau(int largeur) {
  for (QGroupBox* g : {fraSlider, fraTaille, fraRatioFixe, fraPosition, fraBordure}) g->resize(largeur, g->height());
  // Swatches are 24 x 20 when the panel is at least 200 wide, else 16 x 13 (16 * 5 / 6).
  const int case_ = largeur >= 200 ? 24 : 16;
  for (PictureBox* p : picCouleur) p->setFixedSize(case_, case_ * 5 / 6);
  fraBordure->layout()->setSpacing(largeur >= 200 ? 6 : 2);
  // Two buttons with an 8 pixel gap: at 240 each is 116 wide, at 0 and 124, as in the constructor;
  // at 124 each is 58, at 0 and 66.
  const int bouton = (largeur - 8) / 2;
  cmdOK->setGeometry(0, 482, bouton, 30);
  cmdAnnuler->setGeometry(largeur - bouton, 482, bouton, 30);
}

void frmRecadrage::redimensionner() {
  // Screen info is read from the window's frame size converted to twips, before job.EcranMoyen is
  // used below.
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(), frameGeometry().height() * screen::twipsPerPixelY());
  picConteneur->resize(Picture1->size());
  VScroll1->setVisible(job.EcranMoyen);
  VScroll1->setEnabled(job.EcranMoyen);
  const int droite = picConteneur->geometry().right() + 2;
  VScroll1->move(droite, 50);
  const int barre = job.EcranMoyen ? VScroll1->sizeHint().width() : 0;
  // The panel narrows on screens too small for the view and the whole panel.
  const int marge = job.EcranMoyen ? 4 : kMarge;
  const int gauche = droite + barre + marge;
  int largeur = kLargeurPanneau;
  if (auto ecran = screen::info()) {
    const int bords = frameGeometry().width() - width();
    // For a 1024 pixel screen, 16 pixels of window borders and a 750-wide view at x 8: droite =
    // 759, gauche = 767 and 1024 - 16 - 767 - 8 = 233. That lies inside 124..240, so the panel is
    // 233 wide.
    largeur = std::clamp(ecran->width - bords - gauche - marge, kLargeurPanneauEtroit, kLargeurPanneau);
  }
  disposerPanneau(largeur);
  panneau_->setGeometry(gauche, kMarge, largeur, 520);
  placerPanneauRatio();
  // The instruction line sits 6 pixels under the view and is at least 300 wide.
  Label2->setGeometry(kMarge, picConteneur->geometry().bottom() + 6, std::max(picConteneur->width(), 300), 20);
  if (!isMinimized()) {
    // The window is at least 12000 twips wide and tall enough for both the instruction line and
    // the side panel.
    const QSize voulu(std::max(panneau_->geometry().right() + 1 + marge, static_cast<int>(12000 / screen::twipsPerPixelX())),
                      std::max(Label2->geometry().bottom() + kMarge, panneau_->geometry().bottom() + kMarge));
    if (size() != voulu) resize(voulu);
    // The bar's step count is the sheet height / 20, and each step lifts the picture by 5 pixels.
    // For a 600 pixel sheet the maximum is 30 and the picture can rise 150 pixels.
    VScroll1->resize(VScroll1->sizeHint().width(), std::max(20, job.HauteurFeuillePix - 150));
    VScroll1->setMinimum(0);
    VScroll1->setMaximum(static_cast<int>(num::roundHalfEven(job.HauteurFeuillePix / 20.0)));
  }
}

void frmRecadrage::VScroll1_Change() { Picture1->move(Picture1->x(), -5 * VScroll1->value()); }

// ---------------------------------------------------------------- the frame

void frmRecadrage::montrerFormes() {
  // Both rectangles come from the frame object already in view pixels, and every change to the
  // frame ends with this redraw.
  const retouch::ShapeRect& c = cadre_->cadre;
  const retouch::ShapeRect& b = cadre_->bande;
  shpCadreSelection->move(c.left, c.top, c.width, c.height);
  shpEscutelle->move(b.left, b.top, b.width, b.height);
}

void frmRecadrage::InitialiserCadre() {
  // The slider range is set between the two init steps, so initialiserFin sees the slider at the
  // start value.
  cadre_->initialiserDebut();
  setWindowTitle(cadre_->titre());
  const int start = cadre_->ValeurCurseurSortie;
  Slider1->setMin(0);
  Slider1->setMax(CropFrame::kSliderMax);
  Slider1->setSelectRange(true);
  Slider1->setSelStart(start);
  // Selecting start..kSliderMax marks the allowed part of the range, and its start is read back as
  // the lower limit in Slider1_Change.
  Slider1->setSelLength(CropFrame::kSliderMax - start);
  Slider1->setValue_(start);
  cadre_->initialiserFin();
  montrerFormes();
  AfficherTailleCadre();
  AfficherPositionCadre();
}

void frmRecadrage::AfficherTailleCadre() {
  // The frame computes its size first; the three label texts are read after it.
  cadre_->AfficherTailleCadre();
  lblLcadrage->setText(cadre_->texteLargeur());
  lblHcadrage->setText(cadre_->texteHauteur());
  lblRatio->setText(cadre_->texteRatio());
}

void frmRecadrage::AfficherPositionCadre() {
  lblPosY->setText(cadre_->textePositionY());
  lblPosX->setText(cadre_->textePositionX());
}

void frmRecadrage::DisposerCadresTailleFixe() {
  fraTaille->move(0, kHautTailleFixe);
  fraRatioFixe->move(0, kHautRatioFixe);
  fraRatioFixe->show();
  fraPosition->move(0, kHautPositionFixe);
  fraSlider->hide();
}

// The slider's frame covers the fixed ratio's place in this mode.
void frmRecadrage::DisposerCadresRatio() {
  fraTaille->move(0, kHautTailleRatio);
  fraRatioFixe->move(0, kHautRatioFixe);
  fraRatioFixe->hide();
  fraPosition->move(0, kHautPositionRatio);
  fraSlider->show();
}

void frmRecadrage::Slider1_Change() {
  if (!cadre_) return;
  // The frame applies the slider value within the selection start, unless Débrider is checked, and
  // returns the value it kept.
  const int kept = cadre_->curseur(Slider1->Value(), Slider1->SelStart(), chkDebriderCadrage->value() == 1);
  // The frame already has the kept size; the slider follows (while it is dragged the
  // thumb may report the change only at its release).
  if (kept != Slider1->Value()) Slider1->setValue_(kept);
  montrerFormes();
  lblLcadrage->setText(cadre_->texteLargeur());
  lblHcadrage->setText(cadre_->texteHauteur());
  lblRatio->setText(cadre_->texteRatio());
}

void frmRecadrage::Picture1_MouseDown(int button, int shift, int x, int y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  if (!cadre_) return;
  // With the lock checked the frame does not start a drag. Shapes and position are redrawn only
  // when a drag has begun.
  cadre_->pointerDown(static_cast<float>(x), static_cast<float>(y), chkBloquerDeplacement->value() == 1);
  if (!cadre_->GlissementCadre) return;
  montrerFormes();
  AfficherPositionCadre();
}

void frmRecadrage::Picture1_MouseMove(int button, int shift, int x, int y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  // Moves outside the view's top or left edge are ignored, which leaves the frame where it was.
  if (!cadre_ || !cadre_->GlissementCadre || x < 0 || y < 0) return;
  cadre_->pointerMove(static_cast<float>(x), static_cast<float>(y));
  montrerFormes();
  AfficherPositionCadre();
}

void frmRecadrage::Picture1_MouseUp(int button, int shift, int x, int y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  Q_UNUSED(x);
  Q_UNUSED(y);
  // Ends any drag, whatever button was released.
  if (cadre_) cadre_->pointerUp();
}

void frmRecadrage::chkBloquerDeplacement_Click() {
  // Only checking the box acts; unchecking leaves the frame where it is and lets it move again.
  if (!cadre_ || chkBloquerDeplacement->value() != 1) return;
  cadre_->bloquer();
  montrerFormes();
  AfficherPositionCadre();
}

// Lock on, then off: the frame goes to the top-left corner and stays free.
void frmRecadrage::epinglerEnPassant() {
  chkBloquerDeplacement->setValue(1);
  chkBloquerDeplacement->setValue(0);
}

void frmRecadrage::chkDebriderCadrage_Click() {
  if (chkDebriderCadrage->value() == 1) {
    // Unlocking only warns, and only when ApnLarg is 750; the slider's lower limit is no longer
    // applied from then on.
    if (job.ApnLarg == 750)
      ui::MsgBox(QStringLiteral("Attention, le format 750 x 562 ne sera plus contrôlé !"), ui::vbInformation,
                 QStringLiteral("   Curseur débridé"));
    return;
  }
  if (!cadre_) return;
  // Relocking rebuilds the frame from its start values, then pins it to the top-left corner.
  InitialiserCadre();
  epinglerEnPassant();
}

// ---------------------------------------------------------------- the ratio panel

bool frmRecadrage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtValRatio && event->type() == QEvent::MouseButtonPress) optRatioRecadrage[4]->setValue(true);
  // The press is passed on, so the box still gets focus and the caret.
  return forms::Form::eventFilter(watched, event);
}

void frmRecadrage::optRatioRecadrage_Click(int index) {
  // Unchecking an option does nothing; selecting any option, the custom one included, clears the
  // fixed-size choice.
  if (!optRatioRecadrage[static_cast<size_t>(index)]->value()) return;
  if (index == 4) txtValRatio->setFocus();
  chkTaille->setValue(0);
}

void frmRecadrage::chkTaille_Click() {
  const bool fixe = chkTaille->value() == 1;
  // A fixed size turns the slider limit off; going back to ratios turns it on again and restores
  // the ratio layout. The fixed-size layout appears only after Valider.
  if (fixe) chkDebriderCadrage->setValue(1);
  for (QWidget* w : std::initializer_list<QWidget*>{txtLargeurPix, txtHauteurPix, lblLargeur, lblHauteur, lblSeparateurX})
    w->setEnabled(fixe);
  if (fixe) {
    txtLargeurPix->setFocus();
    for (OptionButton* o : optRatioRecadrage) o->setValue(false);
    return;
  }
  optRatioRecadrage[0]->setValue(true);
  chkDebriderCadrage->setValue(0);
  DisposerCadresRatio();
}

void frmRecadrage::cmdAnnulerRatio_Click() {
  // Only the panel's choices are reset; the frame keeps whatever was last validated.
  optRatioRecadrage[0]->setValue(true);
  fraRatioRecadrage->setExpanded(false);
  placerPanneauRatio();
}

void frmRecadrage::cmdValiderRatio_Click() {
  try {
    ratioPersonnaliseOuFixe();
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "cmdValiderRatio_Click"));
  }
}

void frmRecadrage::ratioPersonnaliseOuFixe() {
  if (!cadre_) return;
  const bool escutelleSurImage = num::val(job.EscutelleHB) == 0;
  // Ratio branch: the frame is reset first, then set to the chosen ratio. With no option checked
  // the ratio is left as the frame had it.
  if (chkTaille->value() != 1) {
    InitialiserCadre();
    DisposerCadresRatio();
    int option = -1;
    for (int i = 0; i < 5; ++i)
      if (optRatioRecadrage[static_cast<size_t>(i)]->value()) option = i;
    if (option == 4) {
      txtValRatio->setText(retouch::separateurLocal(txtValRatio->text(), job.SeparateurDecimal));
      // A value that is not a positive number returns here, after the frame was already reset and
      // with the panel still open.
      if (!VerifierNombrePositif(txtValRatio->text())) return;
      cadre_->RatioCadre = num::toSingle(txtValRatio->text());
    } else if (option >= 0) {
      cadre_->RatioCadre = retouch::ratioOption(option, job.CadrageSortie);
    }
    // Whether the band shows depends on the new ratio, the output framing and whether the band
    // sits on the image.
    shpEscutelle->setVisible(retouch::bandeVisible(cadre_->RatioCadre, job.CadrageSortie, escutelleSurImage));
    cadre_->cadreAuFormatDeSortie();
    montrerFormes();
    AfficherTailleCadre();
    Slider1->setValue_(cadre_->ValeurCurseurSortie);
    // The frame is pinned to the top-left corner unless the lock already keeps it there.
    if (chkBloquerDeplacement->value() != 1) epinglerEnPassant();
  } else {
    if (!VerifierNombrePositif(txtLargeurPix->text())) return;
    if (!VerifierNombrePositif(txtHauteurPix->text())) return;
    const double largeur = num::toDouble(txtLargeurPix->text());
    const double hauteur = num::toDouble(txtHauteurPix->text());
    // A width or height that refusTailleFixe rejects against the image size stops here with its
    // message, before the frame is touched.
    if (auto refus = retouch::refusTailleFixe(largeur, hauteur, job.Largeur, job.Hauteur)) {
      ui::MsgBox(*refus, ui::vbExclamation, QStringLiteral("Erreur option taille fixe"));
      txtLargeurPix->setFocus();
      return;
    }
    InitialiserCadre();
    shpEscutelle->hide();
    cadre_->cadreTailleFixe(largeur, hauteur);
    montrerFormes();
    AfficherTailleCadre();
    Slider1->setValue_(cadre_->ValeurCurseurSortie);
    epinglerEnPassant();
    DisposerCadresTailleFixe();
    // Shows width / height to three decimals, for example 1200 x 800 gives 1.5.
    lblRatioFixe->setText(num::doubleToText(num::roundTo(largeur / hauteur, 3)));
  }
  // Both branches end with the panel closed and a title matching the new frame.
  montrerFormes();
  fraRatioRecadrage->setExpanded(false);
  placerPanneauRatio();
  setWindowTitle(cadre_->titre());
}

void frmRecadrage::picCouleur_Click(int index) {
  // The swatch's background colour becomes the frame's border and the band's border and fill.
  const OleColor c = picCouleur[static_cast<size_t>(index)]->BackColor();
  shpCadreSelection->setBorderColor(c);
  shpEscutelle->setBorderColor(c);
  shpEscutelle->setFillColor(c);
}

// ---------------------------------------------------------------- crop

void frmRecadrage::cmdOK_Click() {
  if (!cadre_) return;
  QElapsedTimer debut;
  debut.start();
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->lblTickCount->clear();
  AfficherTailleCadre();
  // The frame is checked against ApnLarg and ApnHaut, more loosely when Débrider is checked. A
  // refusal leaves the image as it was.
  if (auto refus = cadre_->refus(job.ApnLarg, job.ApnHaut, chkDebriderCadrage->value() == 1)) {
    ui::MsgBox(*refus, ui::vbExclamation);
    return;
  }
  // The kit keeps the image untouched when the rectangle is not inside it.
  if (!Effect_Zoom(job.ImageTravail, cadre_->XCadre, cadre_->YCadre, cadre_->DroiteCadre, cadre_->BasCadre)) {
    ui::MsgBox(QStringLiteral("Erreur position du cadre") + Error_GetLast());
    return;
  }
  // A failed display is reported, but the crop is kept and the job is still updated.
  if (!f->showWorkingImage()) ui::MsgBox(QStringLiteral("Erreur - ") + Error_GetLast());
  int largeur = 0, hauteur = 0;
  // The job's sizes are read back from the cropped image rather than computed from the frame.
  Info_ALL(job.ImageTravail, largeur, hauteur);
  job.Largeur = largeur;
  job.Hauteur = hauteur;
  job.LargeurAffichage = 0;
  job.HauteurRecadrer = job.Hauteur;
  job.HauteurAffichage = 0;
  // The proportion is width / height, for example 1200 x 900 gives 1.3333. A zero height gives 0
  // instead of a division by zero.
  job.Cadrage = job.Hauteur != 0 ? static_cast<float>(job.Largeur) / static_cast<float>(job.Hauteur) : 0.0f;
  job.CadrageRecadrer = job.Cadrage;
  job.LargeurRecadrer = job.Largeur;
  IO_DestroyImage(job.ImageAffichageReduit);
  // Rotation is switched off in the toolbar and the menu once the image has been cropped.
  f->setToolButton(f->Toolbar2, QStringLiteral("Rotation"), false);
  f->setMenuItem(f->mnuRotation->menuAction(), false);
  f->cmdLargeur->DoClick();
  // The elapsed time covers everything from the click to here, the display refresh included.
  f->lblTickCount->setText(QStringLiteral("cadr. = %1 ms").arg(debut.elapsed()));
  Unload();
  f->Show();
}

void frmRecadrage::cmdAnnuler_Click() {
  // The same cleanup as Form_Unload, done before unloading, and the image is left uncropped.
  job.LargeurAffichage = job.HauteurAffichage = 0;
  IO_DestroyImage(job.ImageAffichageReduit);
  frmFichierPhoto::instance()->Show();
  Unload();
}
