// The annotation editor's options: the settings and quick styles, the method and the
// numbering, the pens and colours of lines and texts, the cross-hair and the grid.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "core/CommonDialogs.h"
#include "core/SharedRoutines.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "retouch/AnnotationGrid.h"
#include "retouch/windows/AnnotationWidgets.h"
#include "retouch/windows/frmAnnotations2.h"

using namespace annotation;
using namespace annotationui;

// ---------------------------------------------------------------- settings

void frmAnnotations2::LectureIni() {
  // The settings read are kept even when an error text comes back; the message is shown after they
  // are in place.
  const annotation::Lecture l = annotation::LectureIni(CheminIniAnnotation);
  reglages = l.reglages;
  if (!l.erreur.isEmpty()) ui::MsgBox(l.erreur);
}

// Only a returned error is reported, tagged with this procedure and the form's name.
void frmAnnotations2::EcritureIni() {
  if (auto e = annotation::EcritureIni(reglages, CheminIniAnnotation))
    ui::MsgBox(errors::reportForm(*e, QStringLiteral("EcritureIni"), nomFeuille()));
}

void frmAnnotations2::afficherExempleTexte() {
  QFont f(reglages.TxtFontName);
  // A stored size below 1 is shown at 1 point; the setting itself is left unchanged.
  f.setPointSize(std::max<int>(1, reglages.TxtFontSize));
  f.setBold(reglages.TxtFontBold);
  f.setItalic(reglages.TxtFontItalic);
  f.setUnderline(reglages.TxtFontUnderline);
  txtExemple->setFont(f);
  peindreTexte(txtExemple, reglages.TxtFontColor);
}

void frmAnnotations2::ChargerValeurs() {
  proteger("ChargerValeurs", [&] {
    LectureIni();
    // The options and boxes show the settings without their handlers, which would
    // overwrite stored values (a circle's size, the line colour, a black background).
    ++silence_;
    // The guard decrements silence_ however the lambda ends, including a throw caught by proteger,
    // so the handlers are never left muted.
    struct Fin {
      int& n;
      ~Fin() { --n; }
    } fin{silence_};

    picImage->setForeColor(reglages.LineColor);
    picImage->setDrawWidth(reglages.LineBorder);
    picImage->setDrawStyle(Canvas::DrawSolid);
    picImage->setFillStyle(Canvas::FillTransparent);

    txtExemple->setText(QStringLiteral("Exemple - 12345"));
    afficherExempleTexte();
    if (reglages.TxtBack) {
      optFondTexte[1]->setValue(true);
      peindreFond(txtExemple, reglages.TxtBackColor);
    } else {
      optFondTexte[0]->setValue(true);
      peindreFond(txtExemple, kBoutonFace);
    }
    txtEdition->setText(QStringLiteral("votre texte ici"));

    optTexteEtLigne[0]->setValue(true);
    // Silence is lifted for this one call so the method handler sets the numbering controls and
    // the edit text for option 0; it is raised again so the guard's decrement balances the first
    // increment.
    --silence_;
    optTexteEtLigne_Click();
    ++silence_;

    lignExemple->setBorderWidth(reglages.LineBorder);
    lignExemple->setBorderColor(reglages.LineColor);
    combEpaisseurLigne->setEditText(QString::number(reglages.LineBorder));
    // A stored choice outside 0..3 leaves no pointer option checked.
    if (reglages.PointerChoose >= 0 && reglages.PointerChoose <= 3) {
      optPointeur[reglages.PointerChoose]->setValue(true);
    } else {
      for (OptionButton* o : optPointeur) o->setValue(false);
    }
    combTaillePointeur->setEditText(QString::number(reglages.PointerSize));
    combAngleFleche->setEditText(num::singleToText(reglages.AngleFleche));
    // The unit shown is the unit used: any text but "µm" counts as millimetres.
    optUniteCote[reglages.CoteUnite == u"µm" ? 0 : 1]->setValue(true);
    // Writing the unit back makes the stored text match the option shown, so a stored "MM" or an
    // empty unit becomes "mm".
    reglages.CoteUnite = optUniteCote[0]->value() ? QStringLiteral("µm") : QStringLiteral("mm");
    // All three are cleared first, so a dimension colour that matches none of them leaves none
    // checked.
    for (OptionButton* o : optCouleurCotes) o->setValue(false);
    if (reglages.CoteColor == kBlanc) optCouleurCotes[0]->setValue(true);
    if (reglages.CoteColor == kGrisFonce) optCouleurCotes[1]->setValue(true);
    if (reglages.CoteColor == kGrisClair) optCouleurCotes[2]->setValue(true);

    // These come after the method handler and set the numbering controls' final state: the counter
    // restarts at 1, and the start box and its OK button are unusable until the numbering checkbox
    // is clicked.
    CompteurNumAuto = 1;
    txtCptNumAuto->setText(QStringLiteral("1"));
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(false);
    peindreFond(txtCptNumAuto, kBlanc);
    cmdNumAuto->setEnabled(false);
    cmdNumAuto->hide();
  });
}

void frmAnnotations2::RetablirDefaut() {
  // The file is removed before the reload, so ChargerValeurs reads without it and EcritureIni then
  // stores what was loaded.
  if (FileExists(CheminIniAnnotation)) QFile::remove(CheminIniAnnotation);
  ChargerValeurs();
  EcritureIni();
}

void frmAnnotations2::StylePerso(const QString& fontName, int16_t size, Couleur texte, bool bold, bool italic,
                                 bool underline, Couleur ligne, Couleur fond) {
  proteger("StylePerso", [&] {
    // The style is written before the reload because ChargerValeurs rereads the settings from the
    // file.
    annotation::StylePerso(reglages, fontName, size, texte, bold, italic, underline, ligne, fond);
    EcritureIni();
    ChargerValeurs();
  });
}

void frmAnnotations2::picStyle_Click(int index) {
  if (index < 0 || index > 5) return;
  // The checkbox is unticked during the style change and ticked again afterwards only if it was
  // ticked before.
  const bool coche = chkCouleurTxtplusLigne->value() == 1;
  if (coche) chkCouleurTxtplusLigne->setValue(0);
  const StyleRapide& s = StylesRapides()[static_cast<size_t>(index)];
  StylePerso(QStringLiteral("Comic Sans MS"), s.taille, s.texte, false, false, false, s.ligne, s.fond);
  if (coche) chkCouleurTxtplusLigne->setValue(1);
}

void frmAnnotations2::cmdRetablirDefaut_Click() {
  RetablirDefaut();
  AnnulerEdition();
}

// ---------------------------------------------------------------- method and numbering

void frmAnnotations2::optTexteEtLigne_Click() {
  // Runs only for a real click; ChargerValeurs calls it directly with silence lifted.
  if (silence_) return;
  if (optTexteEtLigne[0]->value()) {
    txtEdition->setText(QStringLiteral("votre texte ici"));
    ActiverNumAuto();
  }
  if (optTexteEtLigne[1]->value()) DesactiverNumAuto();
  if (optTexteEtLigne[2]->value()) {
    txtEdition->setText(QStringLiteral("votre texte ici"));
    ActiverNumAuto();
  }
  if (optTexteEtLigne[3]->value()) {
    // The dimension method needs both scale texts; without them the method falls back to option 0
    // and the handler returns before resetting the infos.
    if (job.EchellePix.isEmpty() || job.EchelleMic.isEmpty()) {
      ui::MsgBox(QStringLiteral("Vous n'avez pas défini d'échelle ! (Escutelle)"));
      optTexteEtLigne[0]->setValue(true);
      AnnulerEdition();
      return;
    }
    DesactiverNumAuto();
  }
  // With numbering ticked, the edit text becomes the counter between spaces (3 gives " 3 "),
  // replacing the default text set above.
  if (chkNumAuto->value() == 1)
    txtEdition->setText(QStringLiteral(" ") + QString::number(CompteurNumAuto) + QStringLiteral(" "));
  // In the dimension method the pen keeps what the dimension colour set, and only the other
  // methods take the line colour and width.
  if (!optTexteEtLigne[3]->value()) {
    picImage->setForeColor(reglages.LineColor);
    picImage->setDrawWidth(reglages.LineBorder);
  }
  RazInfos();
  AnnulerEdition();
}

void frmAnnotations2::ActiverNumAuto() {
  chkNumAuto->setEnabled(true);
  // Only the checkbox is enabled here; the start box and its OK button follow only when it is
  // ticked.
  if (chkNumAuto->value() == 1) {
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(true);
    cmdNumAuto->setEnabled(true);
    cmdNumAuto->show();
  }
}

void frmAnnotations2::DesactiverNumAuto() {
  chkNumAuto->setEnabled(false);
  lblStart->setEnabled(false);
  txtCptNumAuto->setEnabled(false);
  peindreFond(txtCptNumAuto, kBlanc);
  cmdNumAuto->setEnabled(false);
  cmdNumAuto->hide();
}

void frmAnnotations2::chkNumAuto_Click() {
  if (silence_) return;
  if (chkNumAuto->value() == 1) {
    chkNumAuto->setEnabled(true);
    lblStart->setEnabled(true);
    txtCptNumAuto->setEnabled(true);
    cmdNumAuto->setEnabled(true);
    cmdNumAuto->show();
  } else {
    lblStart->setEnabled(false);
    txtCptNumAuto->setEnabled(false);
    peindreFond(txtCptNumAuto, kBlanc);
    cmdNumAuto->setEnabled(false);
    cmdNumAuto->hide();
    // Unticking also puts back the default edit text that numbering had replaced.
    txtEdition->setText(QStringLiteral("votre texte ici"));
  }
  AnnulerEdition();
}

void frmAnnotations2::cmdNumAuto_Click() {
  const QString t = txtCptNumAuto->text();
  // The text is rounded half to even before the range test, so "32767.4" passes and "40000" or
  // letters are refused. After a refusal the box shows the current counter again.
  const auto v = num::parse(t);
  // A start outside 16 bits is refused like letters.
  if (v && num::roundHalfEven(*v) >= -32768 && num::roundHalfEven(*v) <= 32767) {
    CompteurNumAuto = num::toInt16(*v);
    // Green marks an accepted start, and any later edit turns the box white again.
    peindreFond(txtCptNumAuto, kVertClair);
    return;
  }
  ui::MsgBox(QStringLiteral("Num Auto : Chiffres uniquement !"));
  txtCptNumAuto->setText(QString::number(CompteurNumAuto));
  peindreFond(txtCptNumAuto, kBlanc);
}

void frmAnnotations2::txtCptNumAuto_Change() { peindreFond(txtCptNumAuto, kBlanc); }

void frmAnnotations2::chkBriderLigne_Click() {
  if (!silence_) AnnulerEdition();
}

// ---------------------------------------------------------------- colours

// Every colour picker ends here: the swatches of the panels, the cross-hair and the grid,
// the dimension colour options and the colour dialog.
void frmAnnotations2::couleurChoisie(CibleCouleur cible, Couleur c) {
  switch (cible) {
    case CibleCouleur::Ligne:
      reglages.LineColor = c;
      appliquerCouleurLigne();
      break;
    // The text colour may also become the line colour, depending on chkCouleurTxtplusLigne.
    case CibleCouleur::Texte:
      appliquerCouleurTexte(c);
      break;
    // Choosing a background colour also makes the background opaque.
    case CibleCouleur::Fond:
      appliquerCouleurFond(c);
      break;
    case CibleCouleur::Croix:
      CouleurCroix = c;
      AppliquerPointeur();
      break;
    case CibleCouleur::Grille:
      CouleurGrille = c;
      shpColorEnCours->setBackColor(CouleurGrille);
      break;
    // A dimension colour sets the line colour too, but only the drawing pen is updated here; the
    // sample line keeps its colour.
    case CibleCouleur::Cotes:
      reglages.CoteColor = c;
      reglages.LineColor = c;
      picImage->setForeColor(reglages.LineColor);
      break;
  }
}

void frmAnnotations2::autreCouleur(CibleCouleur cible, const char* procedure) {
  proteger(procedure, [&] {
    // Texts bleed in some colours once compressed: the user is told first.
    if (cible != CibleCouleur::Ligne) AvertirCouleursJpeg();
    // The dialog starts from the line colour, the text colour or, for any other target, the
    // background colour. c is overwritten only when the dialog returns true, and only then is it
    // applied.
    int32_t flags = 1;
    OleColor c = cible == CibleCouleur::Ligne   ? reglages.LineColor
                 : cible == CibleCouleur::Texte ? reglages.TxtFontColor
                                                : reglages.TxtBackColor;
    int r = 0, g = 0, b = 0;
    if (CD_ShowColor(this, flags, c, r, g, b)) couleurChoisie(cible, c);
  });
}

// ---------------------------------------------------------------- lines and pointers

void frmAnnotations2::appliquerCouleurLigne() {
  lignExemple->setBorderColor(reglages.LineColor);
  picImage->setForeColor(reglages.LineColor);
}

void frmAnnotations2::picColorNB3_Click(int index) { couleurChoisie(CibleCouleur::Ligne, picColorNB3[index]->BackColor()); }

void frmAnnotations2::cmdCouleurLigne_Click() { autreCouleur(CibleCouleur::Ligne, "cmdCouleurLigne_Click"); }

void frmAnnotations2::combEpaisseurLigne_Change() {
  if (silence_) return;
  const QString t = combEpaisseurLigne->currentText();
  if (t.trimmed().isEmpty()) return;  // being retyped
  proteger("combEpaisseurLigne_Change", [&] {
    // The conversion runs inside proteger, so text that does not convert is handled there and the
    // width stays as it was.
    reglages.LineBorder = num::toInt16(t);
    lignExemple->setBorderWidth(reglages.LineBorder);
    picImage->setDrawWidth(reglages.LineBorder);
  });
}

void frmAnnotations2::optPointeur_Click(int index) {
  if (silence_) return;
  // The choice is stored at once. Circle (1) sets the size to 60 and arrow (3) to 16, and the size
  // box is rewritten silenced so its handler does not convert the text again; the other two keep
  // the size.
  reglages.PointerChoose = static_cast<int16_t>(index);
  ++silence_;
  if (index == 1) {
    reglages.PointerSize = 60;
    combTaillePointeur->setEditText(QStringLiteral("60"));
  } else if (index == 3) {
    reglages.PointerSize = 16;
    combTaillePointeur->setEditText(QStringLiteral("16"));
  }
  --silence_;
  AnnulerEdition();
}

void frmAnnotations2::combTaillePointeur_Change() {
  if (silence_) return;
  const QString t = combTaillePointeur->currentText();
  if (t.trimmed().isEmpty()) return;
  proteger("combTaillePointeur_Change", [&] { reglages.PointerSize = num::toInt16(t); });
}

void frmAnnotations2::combAngleFleche_Change() {
  if (silence_) return;
  const QString t = combAngleFleche->currentText();
  if (t.trimmed().isEmpty()) return;
  proteger("combAngleFleche_Change", [&] {
    // An unreadable angle throws into proteger, which leaves the stored angle unchanged.
    const auto v = lireDecimal(t);
    if (!v) throw errors::typeMismatch();
    reglages.AngleFleche = static_cast<float>(*v);
  });
}

void frmAnnotations2::optUniteCote_Click(int index) {
  if (silence_) return;
  reglages.CoteUnite = index == 0 ? QStringLiteral("µm") : QStringLiteral("mm");
}

void frmAnnotations2::optCouleurCotes_Click(int index) {
  if (silence_) return;
  // The index order matches ChargerValeurs: 0 white, 1 dark grey, 2 light grey.
  couleurChoisie(CibleCouleur::Cotes, index == 0 ? kBlanc : index == 1 ? kGrisFonce : kGrisClair);
}

// ---------------------------------------------------------------- texts

void frmAnnotations2::appliquerCouleurTexte(Couleur c) {
  reglages.TxtFontColor = c;
  peindreTexte(txtExemple, c);
  // The text colour is stored before it is copied to the line, so the line gets the new colour.
  if (chkCouleurTxtplusLigne->value() == 1) {
    reglages.LineColor = reglages.TxtFontColor;
    appliquerCouleurLigne();
  }
}

void frmAnnotations2::picColorNB1_Click(int index) { couleurChoisie(CibleCouleur::Texte, picColorNB1[index]->BackColor()); }

void frmAnnotations2::cmdCouleurPolice_Click() { autreCouleur(CibleCouleur::Texte, "cmdCouleurPolice_Click"); }

void frmAnnotations2::appliquerCouleurFond(Couleur c) {
  reglages.TxtBackColor = c;
  // The sample is repainted only if the background was opaque before this call; the setting
  // becomes opaque and its option is ticked in every case.
  if (reglages.TxtBack) peindreFond(txtExemple, c);
  reglages.TxtBack = true;
  optFondTexte[1]->setValue(true);
}

void frmAnnotations2::picColorNB2_Click(int index) { couleurChoisie(CibleCouleur::Fond, picColorNB2[index]->BackColor()); }

void frmAnnotations2::cmdCouleurFond_Click() { autreCouleur(CibleCouleur::Fond, "cmdCouleurFond_Click"); }

void frmAnnotations2::optFondTexte_Click(int index) {
  if (silence_) return;
  proteger("optFondTexte_Click", [&] {
    if (index == 0) {
      reglages.TxtBack = false;
      // Transparent forgets the colour, so a later switch to opaque starts from white.
      reglages.TxtBackColor = kAucune;
      peindreFond(txtExemple, kBoutonFace);
    } else {
      reglages.TxtBack = true;
      // Only "no colour" becomes white; a black background stays black.
      if (reglages.TxtBackColor != kAucune) {
        peindreFond(txtExemple, reglages.TxtBackColor);
      } else {
        reglages.TxtBackColor = kBlanc;
        peindreFond(txtExemple, kBlanc);
      }
    }
  });
}

void frmAnnotations2::cmdPolice_Click() {
  proteger("cmdPolice_Click", [&] {
    const ui::FontChoice depart{reglages.TxtFontName, reglages.TxtFontSize, reglages.TxtFontBold,
                                reglages.TxtFontItalic};
    if (auto choix = ui::service().font(depart, QStringLiteral("  Police du texte"))) {
      reglages.TxtFontName = choix->name;
      // The size goes through double to the 16-bit conversion. Underline is not part of the choice
      // and keeps its setting.
      reglages.TxtFontSize = num::toInt16(static_cast<double>(choix->size));
      reglages.TxtFontBold = choix->bold;
      reglages.TxtFontItalic = choix->italic;
    }
    // The sample is redrawn even when the dialog is cancelled.
    afficherExempleTexte();
  });
}

// ---------------------------------------------------------------- panels

void frmAnnotations2::cmdValiderMenuLigne_Click() { ouvrirPanneau(fraLigne, false); }
void frmAnnotations2::cmdValiderMenuTexte_Click() { ouvrirPanneau(fraTexte, false); }
void frmAnnotations2::cmdValiderMenuCollage_Click() { ouvrirPanneau(fraCollage, false); }

void frmAnnotations2::optBordVignette_Click(int index) {
  if (silence_) return;
  // The border thickness and colour rows are shown only for "oui" (index 0).
  fraEpBord->setVisible(index == 0);
  fraCoulBord->setVisible(index == 0);
}

// ---------------------------------------------------------------- the cross-hair

void frmAnnotations2::DeplacerPointeur(float x, float y) {
  // The cross is centred on (x, y): with size 60 at (100, 50), the horizontal arm runs from x 70
  // to 130 at y 50 and the vertical one from y 20 to 80 at x 100.
  linCrossH->setX1(x - TailleCroix / 2.0);
  linCrossH->setX2(linCrossH->X1() + TailleCroix);
  linCrossH->setY1(y);
  linCrossH->setY2(y);
  linCrossH->show();
  linCrossV->setY1(y - TailleCroix / 2.0);
  linCrossV->setY2(linCrossV->Y1() + TailleCroix);
  linCrossV->setX1(x);
  linCrossV->setX2(x);
  linCrossV->show();
}

void frmAnnotations2::AppliquerPointeur() {
  for (LineItem* l : {linCrossH, linCrossV}) {
    l->setBorderColor(CouleurCroix);
    l->setBorderWidth(EpaisseurCroix);
  }
}

void frmAnnotations2::picPointeur_Click(int index) {
  // Both tables follow the five icons of construirePointeur: index 0 has size 0, 1 and 3 are 60
  // long, 2 and 4 are 1500, and 3 and 4 are 2 wide.
  static const int16_t tailles[5] = {0, 60, 1500, 60, 1500};
  static const int16_t epaisseurs[5] = {1, 1, 1, 2, 2};
  if (index < 0 || index > 4) return;
  TailleCroix = tailles[index];
  EpaisseurCroix = epaisseurs[index];
  AppliquerPointeur();
}

void frmAnnotations2::picCouleur_Click(int index) {
  // Only the six swatches of the pointer panel exist.
  if (index < 0 || index > 5) return;
  couleurChoisie(CibleCouleur::Croix, picCouleur[index]->BackColor());
}

void frmAnnotations2::cacherCroix() {
  linCrossV->hide();
  linCrossH->hide();
}

// ---------------------------------------------------------------- grid

void frmAnnotations2::cmdGrille_Click(int index) {
  AnnulerEdition();
  // Both buttons first end any edit and clear the overlay; only index 0 (Appliquer) then draws, so
  // Effacer just leaves it cleared.
  picImage->clearOverlay();
  if (index != 0) return;
  const int largeur = picImage->ScaleWidth(), hauteur = picImage->ScaleHeight();
  // The grid is drawn 1 pixel wide, and the line width is restored at the end.
  picImage->setDrawWidth(1);
  for (const Segment& l : LignesGrille(largeur, hauteur, UpDownL->value(), UpDownH->value()))
    picImage->Line(l.x1, l.y1, l.x2, l.y2, CouleurGrille);
  lblInfoGrille->setText(InfoGrille(largeur, hauteur, UpDownL->value(), UpDownH->value()));
  // The pixel info is already set; a failure in the micron text is left to proteger and keeps that
  // label as it was, with the grid already drawn.
  proteger("cmdGrille_Click", [&] {
    lblEquivMicrons->setText(MicronsGrille(job.EchellePix, job.EchelleMic, UpDownL->value(), UpDownH->value()));
  });
  // The grid's frame as high as its wrapped texts.
  placerColonne();
  picImage->setDrawWidth(reglages.LineBorder);
}

void frmAnnotations2::saisieGrille(QLineEdit* box, annotationui::UpDown* upDown) {
  // Text that is not a number is ignored here, and the box and up-down keep their values.
  const SaisieGrille s = CorrigerSaisieGrille(box->text(), upDown->Min(), upDown->Max());
  if (!s.numerique) return;
  // A corrected text runs this again with the text it now shows.
  if (s.texte != box->text()) {
    // Setting the text fires textChanged, which reenters this method with the corrected text and
    // sets the value there.
    box->setText(s.texte);
    return;
  }
  upDown->setValue(s.valeur);
}

void frmAnnotations2::txtgrilleL_Change() { saisieGrille(txtgrilleL, UpDownL); }
void frmAnnotations2::txtgrilleH_Change() { saisieGrille(txtgrilleH, UpDownH); }
// Writing the box text fires its change handler, which checks the number against the up-down's
// limits.
void frmAnnotations2::UpDownL_Change() { txtgrilleL->setText(QString::number(UpDownL->value())); }
void frmAnnotations2::UpDownH_Change() { txtgrilleH->setText(QString::number(UpDownH->value())); }

void frmAnnotations2::picColorGrille_Click(int index) {
  couleurChoisie(CibleCouleur::Grille, picColorGrille[index]->BackColor());
}
