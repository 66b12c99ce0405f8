/*
 * Runs the annotation editor: over a copy of the job's working image the user draws lines,
 * dimension lines, texts and pasted pictures, then commits them to the job or leaves without them.
 * Mouse events go to the tool object `outil`, which answers with the strokes to draw and where the
 * editor boxes go. The window paints those strokes on the canvas overlay. On a commit it flattens
 * the canvas into the working bitmap, writes the text with the image kit and pushes the result on
 * the undo stack, whose count NbUndo mirrors. Form_Load must run first, since it copies the job
 * image and gives the undo stack its initial state.
 */
#include "retouch/windows/frmAnnotations2.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "core/CommonDialogs.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "mainwindow/ImageFilter.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/AppError.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/AnnotationCollage.h"
#include "retouch/AnnotationCommit.h"
#include "retouch/windows/AnnotationWidgets.h"

using namespace annotation;
using namespace annotationui;

namespace {

// Frees a handle the job no longer names.
void liberer(ImageHandle& h) {
  // The handle is destroyed only when none of the job's five image slots still names it; either
  // way the caller's variable is cleared.
  if (h && h != job.ImageTravail && h != job.ImageFormatee && h != job.ImageAvantRetouche &&
      h != job.ImageFiltreTravail && h != job.ImageAffichageReduit)
    IO_DestroyImage(h);
  h = nullptr;
}

}  // namespace

OleColor frmAnnotations2::BackColorOf(const QWidget* box) {
  // A null box, or one never painted by peindreFond, has no stored colour and reads as kBlanc.
  const QVariant v = box ? box->property(kBackColor) : QVariant();
  return v.isValid() ? v.toInt() : kBlanc;
}

// ---------------------------------------------------------------- construction

frmAnnotations2::frmAnnotations2() {
  setObjectName(nomFeuille());
  setWindowTitle(QStringLiteral("  Ostravel : Annotations et cotes"));
  ++silence_;  // the controls take their design values without their handlers
  construireZone();
  construireCommandes();
  construireLigne();
  construireTexte();
  construireCollage();
  construirePointeur();
  construireGrille();
  placerPanneaux();
  // The frame hint goes last in the column, which is laid out only once every panel exists.
  colonne_.push_back(astuceCadre_);
  placerColonne();
  --silence_;
}

frmAnnotations2::~frmAnnotations2() {
  IO_DestroyImage(ImageTravailAnnot);
  IO_DestroyImage(ImageCollage);
}

bool frmAnnotations2::eventFilter(QObject* watched, QEvent* event) {
  // Moving onto or entering the editor, its text box, the validation box or either text dialog
  // button hides the canvas cross; the event still goes on to the form.
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) &&
      (watched == picEditeur || watched == txtEdition || watched == picValidation ||
       watched == cmdDialogueTexte[0] || watched == cmdDialogueTexte[1]))
    cacherCroix();
  return forms::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------- load and unload

void frmAnnotations2::Form_Load() {
  CheminIniAnnotation = annotation::CheminIniAnnotation();
  lblInfosFenetre->setText(QStringLiteral("Si possible, dessinez vos lignes en accrochant les multiples de 45° ") +
                           QStringLiteral("le résultat sera meilleur (sans crénelage)."));
  placerColonne();
  FiltreImages = FiltreImagesOuverture();

  // The window is first sized to the screen, then maximized; without screen info only the maximize
  // applies.
  if (auto s = screen::info()) resize(s->width, s->height);
  setWindowState(windowState() | Qt::WindowMaximized);

  // All three panels start folded.
  for (MaxBox* m : {fraLigne, fraTexte, fraCollage}) ouvrirPanneau(m, false);
  lngRepereH->setBorderColor(kRouge);
  lngRepereV->setBorderColor(kRouge);

  picCollage->setBorderStyle(0);
  outil.finirCollage();
  // silence_ is raised so that choosing the first border style, thickness and colour options runs
  // none of their handlers.
  ++silence_;
  optBordVignette[0]->setValue(true);
  optEpBord[0]->setValue(true);
  optCoulBord[0]->setValue(true);
  --silence_;

  // Grid: cells of 100 x 100 pixels within 1 to 300, the first swatch's colour.
  for (annotationui::UpDown* u : {UpDownL, UpDownH}) {
    u->setRange(1, 300);
    u->setValue(100);
  }
  // The grid boxes show the same 100 the two up-downs now hold.
  txtgrilleH->setText(QString::number(UpDownH->value()));
  txtgrilleL->setText(QString::number(UpDownL->value()));
  CouleurGrille = picColorGrille[0]->BackColor();
  shpColorEnCours->setBackColor(CouleurGrille);
  lblEquivMicrons->clear();

  combEpaisseurLigne->addItems({"1", "2", "3", "4", "5", "6"});
  combTaillePointeur->addItems({"2", "4", "6", "8", "10", "12", "14", "16", "18", "30", "60"});
  // The fractional angle is listed with the job's decimal separator, e.g. "22,5" when that
  // separator is a comma.
  combAngleFleche->addItem(job.SeparateurDecimal == u"," ? QStringLiteral("22,5") : QStringLiteral("22.5"));
  combAngleFleche->addItems({"30", "45"});

  for (PictureBox* p : {picColorNB1[0], picColorNB2[0], picColorNB3[0]}) p->setBackColor(kGrisFonce);

  NbUndo = 0;
  // The undo button shows the stack's slot count as its limit.
  cmdUndo->setText(QStringLiteral("Undo-max ") + QString::number(annotation::PileUndo::kEmplacements));

  RazInfos();
  ChargerValeurs();
  // The working bitmap is loaded before the pointer and colour choices, and before the first
  // resize lays out the canvas.
  ChargerImageTravail();
  picPointeur_Click(1);
  picCouleur_Click(0);

  HScroll1->setValue(0);
  VScroll1->setValue(0);
  // Form_Resize returns at once until ouvert_ is true, so this is the first real layout;
  // Form_Unload also does nothing until this is set.
  ouvert_ = true;
  Form_Resize();

  // The main window stays hidden while the editor is open; Form_Unload shows it again.
  frmFichierPhoto::instance()->hide();
  // Without a microns-per-pixel value the fourth text-and-line option cannot be chosen.
  if (job.MicronsParPixel == 0) optTexteEtLigne[3]->setEnabled(false);
}

void frmAnnotations2::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  if (!ouvert_) return;
  // The undo stack is emptied and the numbering reset before the working bitmap, the stack's slots
  // and the collage image are freed, then the settings are written.
  ViderUndo();
  IO_DestroyImage(ImageTravailAnnot);
  PileUndo.toutLiberer();
  IO_DestroyImage(ImageCollage);
  EcritureIni();
  frmFichierPhoto::instance()->Show();
}

// ---------------------------------------------------------------- the working bitmap

void frmAnnotations2::ChargerImageTravail() {
  ImageHandle copie = nullptr;
  // The editor draws on its own copy and never on the job's image; if the copy fails, the previous
  // working bitmap stays and the error is shown.
  if (IO_Copy(job.ImageTravail, copie)) {
    IO_DestroyImage(ImageTravailAnnot);
    ImageTravailAnnot = copie;
  } else {
    messageKit();
  }
  // The stack's initial state is taken from whatever the working bitmap is after the copy attempt.
  if (!PileUndo.chargerInitiale(ImageTravailAnnot)) messageKit();
  bool ok = false;
  const QImage img = imageDe(ImageTravailAnnot, &ok);
  if (ok) {
    picImage->setPicture(img);
  } else {
    messageKit();
  }
  // These sizes bound the tool's drawing through choixOutil.
  LargeurImageAnnot = Info_Width(ImageTravailAnnot);
  HauteurImageAnnot = Info_Height(ImageTravailAnnot);
}

// The canvas shows `image`, which becomes the working bitmap.
void frmAnnotations2::remettreImage(ImageHandle image) {
  // Takes ownership of `image`; the previous working bitmap is destroyed first.
  IO_DestroyImage(ImageTravailAnnot);
  ImageTravailAnnot = image;
  bool ok = false;
  const QImage img = imageDe(ImageTravailAnnot, &ok);
  if (ok) {
    picImage->setPicture(img);
  } else {
    messageKit();
  }
}

void frmAnnotations2::EmpilerUndo() {
  // The numbering counter is stored with the bitmap, so an undo can give it back.
  if (PileUndo.empiler(ImageTravailAnnot, CompteurNumAuto) == annotation::PileUndo::Empilage::Echec) messageKit();
}

void frmAnnotations2::EnregistrerCommit() {
  EmpilerUndo();
  NbUndo = static_cast<int16_t>(PileUndo.nombre());
  lblCompteur->setText(texteUndo(NbUndo));
}

void frmAnnotations2::ViderUndo() {
  PileUndo.vider();
  NbUndo = 0;
  // Numbering restarts at 1, and its box shows the same value.
  CompteurNumAuto = 1;
  txtCptNumAuto->setText(QStringLiteral("1"));
  RazInfos();
}

void frmAnnotations2::RazInfos() {
  lblLongueurLigne->setText(QStringLiteral("Long. = "));
  lblAngle->setText(QStringLiteral("Angle = "));
  lblCompteur->setText(texteUndo(NbUndo));
}

void frmAnnotations2::AnnulerEdition() {
  picEditeur->hide();
  picValidation->hide();
  lngRepereH->hide();
  lngRepereV->hide();
  picImage->clearOverlay();
}

void frmAnnotations2::AvertirCouleursJpeg() {
  ui::MsgBox(QStringLiteral("Attention :\r\n"
                            "Avec les textes, certaines couleurs\r\n"
                            "sortent très mal (bavent) après compression Jpg !\r\n"
                            "\r\n"
                            "Utilisez de préférence les niveaux de gris ou le noir et blanc (inversé) !\r\n"
                            "En principe ce problème concerne moins les lignes (flèches) ..."));
}

// ---------------------------------------------------------------- undo, erase, leave

void frmAnnotations2::cmdUndo_Click() {
  AnnulerEdition();
  // Nothing can be undone without an initial state or while no commit has been made.
  if (!PileUndo.aInitiale() || NbUndo == 0) {
    ui::MsgBox(QStringLiteral("Aucune entrée !"));
    return;
  }
  ImageHandle rendue = nullptr;
  // Preset to the current counter and handed to depiler, which gives back the value stored with
  // the popped bitmap.
  int16_t compteur = CompteurNumAuto;
  if (PileUndo.depiler(rendue, compteur)) {
    remettreImage(rendue);
  } else {
    messageKit();
  }
  NbUndo = static_cast<int16_t>(PileUndo.nombre());
  RazInfos();
  // The numbering goes back to where it stood before the undone commit.
  CompteurNumAuto = compteur;
}

void frmAnnotations2::cmdToutEffacer_Click() {
  if (ui::MsgBox(QStringLiteral("Voulez-vous effacer TOUS les textes (et collages) ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Effacer les textes")) != ui::vbYes)
    return;
  // Reloading from the job's working image drops every annotation made since opening; the stack is
  // then emptied to match.
  ChargerImageTravail();
  ViderUndo();
  AnnulerEdition();
}

void frmAnnotations2::cmdValiderSortir_Click() { Sauver(); }

void frmAnnotations2::Sauver() {
  try {
    const QString texte = QStringLiteral(
        " Valider définitivement et sortir ?\r\n\r\n"
        "Infos : Vous pourrez encore annuler les annotations avec le menu [Outils/Supprimer annotations]\r\n"
        "(N'oubliez pas d'enregistrer votre image !)");
    if (ui::MsgBox(texte, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Valider et sortir")) != ui::vbYes) return;

    // Both copies first: the job changes only when both were made.
    ImageHandle formatee = nullptr, travail = nullptr;
    if (!IO_Copy(ImageTravailAnnot, formatee) || !IO_Copy(ImageTravailAnnot, travail)) {
      messageKit();
      IO_DestroyImage(formatee);
      IO_DestroyImage(travail);
      return;
    }
    // Step 6 is shown on the step toolbar before the job's images change.
    job.EtapeTravail = 6;
    AfficherEtape();
    // The old handles are saved before the new ones go in, so liberer compares them with the new
    // job slots and frees each only if no slot still names it.
    ImageHandle ancienneFormatee = job.ImageFormatee;
    ImageHandle ancienTravail = job.ImageTravail;
    job.ImageFormatee = formatee;
    job.ImageTravail = travail;
    liberer(ancienneFormatee);
    liberer(ancienTravail);
    job.Annotations = true;
    frmFichierPhoto* principal = frmFichierPhoto::instance();
    if (!principal->showWorkingImage()) messageKit();
    // After the main window shows the new image, its width command runs and the editor unloads,
    // which shows the main window again.
    principal->cmdLargeur->DoClick();
    Unload();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("Sauver"), nomFeuille()));
  }
}

void frmAnnotations2::cmdSortir_Click() {
  if (ui::MsgBox(QStringLiteral("Quitter l'outil sans conserver les annotations ?"),
                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                 QStringLiteral("Retour fenêtre principale")) == ui::vbYes)
    Unload();
}

// ---------------------------------------------------------------- size and scrolling

void frmAnnotations2::Form_Resize() {
  // redimension_ blocks nested runs, such as one caused by the resize below.
  if (redimension_ || !ouvert_) return;
  redimension_ = true;
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  if (!isMinimized()) {
    // The minimum is 8000 twips: at 15 twips per pixel that is 8000 / 15 = 533.3, cut to 533
    // pixels.
    const int minimum = static_cast<int>(8000 / screen::twipsPerPixelX());
    if (frameGeometry().width() < minimum) {
      // The frame's border width is added back, so the outer frame, not the client area, reaches
      // the minimum.
      resize(minimum - (frameGeometry().width() - width()), height());
      LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                     frameGeometry().height() * screen::twipsPerPixelY());
    }
    // The canvas frame starts at 120, 80 and gives up 140 pixels across and 130 down: a 1600 x
    // 1000 sheet gives 1460 x 870; tiny sheets are clamped to 1.
    const int16_t l = static_cast<int16_t>(job.LargeurFeuillePix - 140);
    const int16_t h = static_cast<int16_t>(job.HauteurFeuillePix - 130);
    picCadre->setGeometry(120, 80, std::max<int>(l, 1), std::max<int>(h, 1));
    const QRect f = picCadre->geometry();
    HScroll1->setGeometry(f.left(), f.bottom() + 1, f.width(), HScroll1->sizeHint().height());
    VScroll1->setGeometry(f.right() + 1, f.top(), VScroll1->sizeHint().width(), f.height());
  }
  // A bar shows only when the image overflows the frame that way; a hidden bar goes back to 0, and
  // both handlers then reposition the image.
  VScroll1->setVisible(picImage->height() > picCadre->height());
  HScroll1->setVisible(picImage->width() > picCadre->width());
  if (VScroll1->isHidden()) VScroll1->setValue(0);
  if (HScroll1->isHidden()) HScroll1->setValue(0);
  HScroll1_Scroll();
  VScroll1_Scroll();
  // Expanded panels are raised so the resized frame does not cover them.
  for (MaxBox* m : {fraLigne, fraTexte, fraCollage})
    if (m->isExpanded()) m->raise();
  redimension_ = false;
}

void frmAnnotations2::HScroll1_Scroll() {
  // The offset is value times overflow over 100: an image 1000 wide in a 600 frame at value 50
  // gives 50 * 400 / 100 = 200, rounded half-even, as the image's x.
  const float excedent = static_cast<float>(picImage->width() - picCadre->width());
  const float gauche = HScroll1->value() * excedent / 100.0f;
  picImage->move(static_cast<int>(num::roundHalfEven(gauche)), picImage->y());
}

void frmAnnotations2::VScroll1_Scroll() {
  const float excedent = static_cast<float>(picImage->height() - picCadre->height());
  const float haut = VScroll1->value() * excedent / 100.0f;
  picImage->move(picImage->x(), static_cast<int>(num::roundHalfEven(haut)));
}

// ---------------------------------------------------------------- the mouse on the canvas

namespace {
int mode(const std::array<OptionButton*, 4>& options) {
  // Index of the first checked of the four options, or -1 when none is checked.
  for (int i = 0; i < 4; ++i)
    if (options[i]->value()) return i;
  return -1;
}
}  // namespace

ChoixOutil frmAnnotations2::choixOutil() const {
  ChoixOutil c;
  c.mode = mode(optTexteEtLigne);
  // A check box value of 1 means checked.
  c.bride = chkBriderLigne->value() == 1;
  // The circle pointer is chosen when the second pointer option is on.
  c.cercle = optPointeur[1]->value();
  c.pointeur = reglages.PointerChoose;
  c.taillePointeur = reglages.PointerSize;
  // The angle as typed in its box; a text that does not read keeps the setting's.
  c.angleFleche = static_cast<float>(lireDecimal(combAngleFleche->currentText()).value_or(reglages.AngleFleche));
  c.hEditeur = picEditeur->height();
  c.wEditeur = picEditeur->width();
  c.wValidation = picValidation->width();
  c.largeurImage = LargeurImageAnnot;
  c.hauteurImage = HauteurImageAnnot;
  return c;
}

// The strokes go on the canvas's drawing layer, in its pen.
void frmAnnotations2::peindre(const std::vector<Trait>& traits) {
  for (const Trait& t : traits) {
    switch (t.genre) {
      case Trait::Genre::Segment:
        picImage->Line(t.x1, t.y1, t.x2, t.y2);
        break;
      case Trait::Genre::Cercle:
        picImage->Circle(t.x1, t.y1, t.rayon);
        break;
      case Trait::Genre::Carre:
        // A square is drawn as the box outline between its two corners, in the canvas's current
        // fore colour.
        picImage->Line(t.x1, t.y1, t.x2, t.y2, picImage->ForeColor(), Canvas::Box::Outline);
        break;
    }
  }
}

void frmAnnotations2::placerCollage(const PlaceCollage& p) {
  shpCollage->move(p.gauche, p.haut, p.largeur, p.hauteur);
  picCollage->move(p.image);
  // The picture moves in every case but is shown only when montrer is set; one already visible
  // stays visible.
  if (p.montrer) picCollage->show();
}

void frmAnnotations2::styleAngle(StyleAngle style) {
  // Inchange leaves the label as it is; Remarquable is bold on light green, and any other style is
  // regular on the button face colour.
  if (style == StyleAngle::Inchange) return;
  QFont f = lblAngle->font();
  QPalette pal = lblAngle->palette();
  const bool remarquable = style == StyleAngle::Remarquable;
  f.setBold(remarquable);
  pal.setColor(QPalette::Window, ole::toColor(remarquable ? kVertClair : kBoutonFace));
  lblAngle->setFont(f);
  lblAngle->setPalette(pal);
}

void frmAnnotations2::picImage_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  DeplacerPointeur(x, y);
  const Appui a = outil.appuyer(button, x, y, choixOutil());
  // During a collage the tool answers only with a placement, and nothing else happens.
  if (a.collage) {
    placerCollage(*a.collage);
    return;
  }
  if (!a.trace) return;
  // With auto numbering on, the editor text is preset to the counter padded with spaces, e.g. " 3
  // ".
  if (chkNumAuto->value() == 1)
    txtEdition->setText(QStringLiteral(" ") + QString::number(CompteurNumAuto) + QStringLiteral(" "));
  picEditeur->setVisible(a.editeurVisible);
  picValidation->hide();
  // Dimension lines are drawn in the dimension colour, 2 pixels wide.
  if (a.styloCote) {
    picImage->setForeColor(reglages.CoteColor);
    picImage->setDrawWidth(2);
  }
  lngRepereV->hide();
  lngRepereH->hide();
}

void frmAnnotations2::picImage_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  DeplacerPointeur(x, y);
  const Mouvement m = outil.deplacer(button, x, y, choixOutil());
  if (m.collage) {
    placerCollage(*m.collage);
    return;
  }
  if (!m.trace) return;
  // The rubber band: everything not committed is drawn afresh.
  picImage->clearOverlay();
  if (m.editeur) picEditeur->move(*m.editeur);
  if (m.longueur)
    lblLongueurLigne->setText(texteLongueur(*m.longueur));
  peindre(m.traits);
  if (m.angle) {
    styleAngle(m.styleAngle);
    lblAngle->setText(texteAngle(*m.angle));
  }
  // Errors from the tool are reported one by one after the drawing, and the drag goes on.
  for (const ErreurOutil& e : m.erreurs) signaler(e.erreur, e.procedure);
}

void frmAnnotations2::picImage_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  const Relache r = outil.relacher(button, x, y, choixOutil());
  if (r.collage) {
    placerCollage(*r.collage);
    return;
  }
  if (!r.trace) return;
  try {
    // Once the button is up, the angle label goes back to its plain style.
    styleAngle(StyleAngle::Normal);
    if (r.suite == Relache::Suite::TexteSeul) {
      // A text alone: the anchor cross, the editor where the moves left it, the
      // validation box under it (above it near the bottom).
      const Segment& v = r.reperes[0];
      const Segment& h = r.reperes[1];
      lngRepereV->setLine(v.x1, v.y1, v.x2, v.y2);
      lngRepereH->setLine(h.x1, h.y1, h.x2, h.y2);
      lngRepereV->show();
      lngRepereH->show();
      picEditeur->show();
      picValidation->move(r.validation);
      picValidation->show();
      txtEdition->setFocus();
      txtEdition->end(false);
      return;
    }
    if (r.suite == Relache::Suite::Abandon) {
      AnnulerEdition();
      return;
    }
    // The line's offsets along X and Y are shown with the kit's single-to-text format.
    lblX->setText(texteEcart("l.X", r.ecart.x));
    lblY->setText(texteEcart("l.Y", r.ecart.y));
    picEditeur->move(r.boites->editeur);
    picValidation->move(r.boites->validation);
    lblGaucheDroite->setText(r.boites->cote);

    // AttendreTexte leaves the boxes up for the user's text; Engager clears the editor to one
    // space, draws the final strokes and commits at once.
    if (r.suite == Relache::Suite::AttendreTexte) {
      picEditeur->show();
      picValidation->show();
      picEditeur->raise();
      picValidation->raise();
      txtEdition->setFocus();
      txtEdition->end(false);
    } else if (r.suite == Relache::Suite::Engager) {
      picEditeur->hide();
      picValidation->hide();
      txtEdition->setText(QStringLiteral(" "));
      peindre(r.traits);
      for (const ErreurOutil& e : r.erreurs) signaler(e.erreur, e.procedure);
      CollerTexte();
    }
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("picImage_MouseUp"), nomFeuille()));
  }
}

// ---------------------------------------------------------------- the commit

void frmAnnotations2::cmdDialogueTexte_Click(int index) {
  // Index 0 validates the text; any other index cancels the edit and clears the infos.
  if (index == 0) {
    CollerTexte();
  } else {
    AnnulerEdition();
    RazInfos();
  }
}

void frmAnnotations2::CollerTexte() {
  try {
    // 199 commits is the ceiling; the edit is dropped with a warning.
    if (NbUndo >= 199) {
      ui::MsgBox(QStringLiteral("Attention, maximum de textes (undo) atteint !"));
      AnnulerEdition();
      return;
    }
    const int m = mode(optTexteEtLigne);
    const QString texte = TexteAEcrire(txtEdition->text(), optFondTexte[1]->value());

    // What the canvas shows, strokes included, becomes the bitmap.
    if (!Convert_PictureToImage(picImage->composed(), ImageTravailAnnot)) messageKit();
    lngRepereV->hide();
    lngRepereH->hide();

    auto ecrire = [&](const QString& t, const PoseTexte& p, const QString& police, int16_t taille, bool gras,
                      bool italique, bool souligne, OleColor fond, OleColor couleur, int angle) {
      // Each text is laid out in the box the tool gives and drawn into the working bitmap with the
      // given font, colours and angle.
      if (!Effect_OverlayText(ImageTravailAnnot, t, p.top, p.left, p.bottom, p.right, p.horizontal, p.vertical, true,
                              false, false, police, taille, gras, italique, souligne, false, fond, couleur, angle, 5,
                              0.75))
        messageKit();
    };
    const Reglages& r = reglages;
    const AnnotationTool::Etat& t = outil.etat();
    // Both text modes write the typed text with the text settings. The dimension mode writes the
    // length label in bold, with no background, turned by AngleLibelle of the line's angle.
    if (m == kLigneEtTexte || m == kTexteUnique) {
      ecrire(texte, outil.poseTexte(m, r.TxtFontSize), r.TxtFontName, r.TxtFontSize, r.TxtFontBold, r.TxtFontItalic,
             r.TxtFontUnderline, r.TxtBackColor, r.TxtFontColor, 0);
    } else if (m == kCotes) {
      // Without a usable scale ("0" or not a number counts as none) the line goes alone.
      if (const auto k = EchelleMicronsParPixel(job.EchellePix, job.EchelleMic)) {
        ecrire(LibelleCote(t.LongueurLigne, *k, optUniteCote[0]->value(), r.CoteUnite), outil.poseTexte(m, 0),
               r.CoteFontName, r.CoteFontSize, true, false, false, kAucune, r.CoteColor, AngleLibelle(t.AngleLigne));
      }
    }

    bool ok = false;
    const QImage img = imageDe(ImageTravailAnnot, &ok);
    if (ok) {
      picImage->setPicture(img);
    } else {
      messageKit();
    }
    // The commit is pushed only after the canvas shows the written bitmap, so undo returns to the
    // state before this text.
    EnregistrerCommit();
    // Only modes 0 and 2 advance the numbering, and only with auto numbering on; the box is
    // refreshed either way.
    if (m == 0 || m == 2) {
      if (chkNumAuto->value() == 1) ++CompteurNumAuto;
      txtCptNumAuto->setText(QString::number(CompteurNumAuto));
    }
    AnnulerEdition();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("CollerTexte"), nomFeuille()));
  }
}

// ---------------------------------------------------------------- collage

void frmAnnotations2::replierPanneaux() {
  for (MaxBox* m : {fraTexte, fraLigne, fraCollage}) ouvrirPanneau(m, false);
}

void frmAnnotations2::cmdOuvrirImage_Click(int index) {
  try {
    AnnulerEdition();
    // Only one collage may be in progress; the panel is folded before the warning.
    if (CollageEnCours) {
      ouvrirPanneau(fraCollage, false);
      ui::MsgBox(QStringLiteral("Vous avez déjà un collage en cours ...\r\nVeuillez finaliser celui-ci !"),
                 ui::vbExclamation, QStringLiteral("Collage en cours"));
      return;
    }
    // Index 0 opens a file, starting in the job's working folder or, when that is empty, the disk
    // root; index 1 takes the clipboard image into ImageCollage.
    if (index == 0) {
      int32_t flags = 0x281004;
      QString fichier, titre, filtre = FiltreImages;
      const QString depart = job.RepTravail.isEmpty() ? job.RacineDisque : job.RepTravail;
      if (CD_ShowOpen_Save(this, flags, fichier, titre, QString(), QStringLiteral("  Choisir une image ..."), filtre,
                           depart, true))
        ChargerImageCollage(false, fichier);
    } else if (index == 1) {
      if (!Clipboard_Get(ImageCollage)) {
        ui::MsgBox(QStringLiteral("Votre presse papier semble vide\r\nou ne contient pas d'image ..."),
                   ui::vbExclamation, QStringLiteral("Presse-papier"));
        return;
      }
      ChargerImageCollage(true, QString());
    }
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdOuvrirImage_Click"), nomFeuille()));
  }
}

void frmAnnotations2::ChargerImageCollage(bool pressePapier, const QString& fichier) {
  // A clipboard load must come with no file name and a file load with one; any other pairing does
  // nothing.
  if (pressePapier != fichier.isEmpty()) return;
  try {
    if (!pressePapier) {
      if (!IO_LoadImage(fichier, ImageCollage, -1, 0)) {
        ui::MsgBox(QStringLiteral("Error(A) - ") + Error_GetLast());
        return;
      }
    }
    LargeurCollage = Info_Width(ImageCollage);
    HauteurCollage = Info_Height(ImageCollage);
    // When CollageTropGrand says the picture is too big for the working bitmap, the collage is
    // dropped and its image freed.
    if (CollageTropGrand(pressePapier, LargeurCollage, HauteurCollage, LargeurImageAnnot, HauteurImageAnnot)) {
      QApplication::restoreOverrideCursor();
      AnnulerCollage();
      ui::MsgBox(QStringLiteral("Votre collage est plus grand que l'image de destination !"), ui::vbExclamation,
                 QStringLiteral(" Erreur collage"));
      return;
    }
    bool ok = false;
    QImage image = imageDe(ImageCollage, &ok);
    if (!ok) {
      ui::MsgBox(QStringLiteral("Error(B) - ") + Error_GetLast());
      AnnulerCollage();
      return;
    }
    // Converted to RGB32 before any border is drawn on it.
    image = image.convertToFormat(QImage::Format_RGB32);
    // The first border option turns the border on. Among thickness and colour options the last
    // checked wins, and 0 is used when none is checked.
    if (optBordVignette[0]->value()) {
      int epaisseur = 0, couleur = 0;
      for (int i = 0; i < 3; ++i) {
        if (optEpBord[i]->value()) epaisseur = i;
        if (optCoulBord[i]->value()) couleur = i;
      }
      const BordureCollage b = Bordure(epaisseur, couleur, LargeurCollage, HauteurCollage);
      if (!MemoryDC_FillRectangle(image, b.gauche, b.haut, b.largeur, b.hauteur, b.couleur, b.epaisseur,
                                  drawstyle::Solid, kAucune, fillstyle::None))
        ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    }
    picCollage->setPicture(image);
    // The bordered picture is written back into ImageCollage, so the paste carries the border.
    if (!Convert_PictureToImage(picCollage->image(), ImageCollage)) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    replierPanneaux();
    // Shown at the top-left corner of what the frame shows of the image.
    const QPoint coin(-picImage->x(), -picImage->y());
    // The tool learns the collage's corner and size before the picture is shown there.
    outil.poserCollage(coin.x(), coin.y(), picCollage->width(), picCollage->height());
    picCollage->move(coin);
    shpCollage->move(coin.x(), coin.y(), picCollage->width(), picCollage->height());
    picCollage->show();
    picCollage->raise();
    RazInfos();
    ui::MsgBox(QStringLiteral("Cliquez (1x) sur votre collage puis le déplacer.\r\nCliquez à nouveau pour figer.\r\n"
                              "Finalement, validez (ou annulez)."),
               ui::vbInformation, QStringLiteral(" Infos collage"));
    AnnulerEdition();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("ChargerImageCollage"), nomFeuille()));
  }
}

void frmAnnotations2::picCollage_Click() {
  AnnulerEdition();
  replierPanneaux();
  picCollage->hide();
  // The picture hides and only the outline shape follows the mouse; the shape keeps its corner and
  // takes the picture's size.
  outil.reprendreCollage(picCollage->width(), picCollage->height());
  shpCollage->move(shpCollage->Left(), shpCollage->Top(), picCollage->width(), picCollage->height());
  shpCollage->show();
}

void frmAnnotations2::cmdDialogueCollage_Click(int index) {
  if (index == 0) {
    CollerPicCollage();
  } else {
    AnnulerCollage();
  }
  AnnulerEdition();
}

void frmAnnotations2::CollerPicCollage() {
  // Does nothing when no collage is in progress.
  if (!CollageEnCours) return;
  try {
    if (NbUndo >= 199) {
      ui::MsgBox(QStringLiteral("Attention, maximum de textes (undo) atteint !"));
      return;
    }
    // The outline's corner, rounded half-even, is where the picture is pasted into the bitmap.
    const int gauche = static_cast<int>(num::roundHalfEven(shpCollage->Left()));
    const int haut = static_cast<int>(num::roundHalfEven(shpCollage->Top()));
    // The kit cuts off what lies outside the image.
    if (!Effect_OverlayPicture(ImageTravailAnnot, ImageCollage, gauche, haut, 255)) {
      ui::MsgBox(QStringLiteral("Error(A) - ") + Error_GetLast());
      AnnulerCollage();
      return;
    }
    bool ok = false;
    const QImage img = imageDe(ImageTravailAnnot, &ok);
    if (!ok) {
      ui::MsgBox(QStringLiteral("Error(B) - ") + Error_GetLast());
      return;
    }
    picImage->setPicture(img);
    // The shown picture is converted back, so the working bitmap matches what the canvas shows.
    if (!Convert_PictureToImage(picImage->Picture(), ImageTravailAnnot)) messageKit();
    EnregistrerCommit();
    // The collage is cleared only after the commit, since clearing frees ImageCollage.
    AnnulerCollage();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("CollerPicCollage"), nomFeuille()));
  }
}

void frmAnnotations2::AnnulerCollage() {
  picCollage->hide();
  shpCollage->hide();
  // The picture box is emptied and the collage image destroyed, then the tool leaves collage mode.
  picCollage->setPicture(QImage());
  IO_DestroyImage(ImageCollage);
  outil.finirCollage();
  picImage->clearOverlay();
}

// ---------------------------------------------------------------- the step toolbar

void AfficherAnnotations() {
  // The tool windows listed by annotationsUnloads are unloaded and the Exif text reduced before
  // the editor shows.
  toolwindows::unloadAll(toolwindows::annotationsUnloads());
  frmFichierPhoto::instance()->cmdReduirTxtExif_Click();
  frmAnnotations2::instance()->Show();
}
