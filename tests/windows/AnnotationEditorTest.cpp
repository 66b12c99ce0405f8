// The annotation editor: opening and closing, its settings file and quick styles, the
// option panels, undo and erase, validation into the job, and "Supprimer annotations".
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Canvas.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/windows/frmAnnotations2.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

using annotation::kBlanc;
using annotation::kGrisClair;
using annotation::kGrisFonce;

namespace {

// Tests reach the forms through the instance each class's instance() returns, so the window a test
// drives is the same object it checks.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }
frmAnnotations2* editeur() { return frmAnnotations2::instance(); }

// Copies the pixel rows of a FreeImage bitmap, pitch times height bytes with row padding included,
// so two bitmaps compare by content rather than by handle. A null handle gives an empty array. At
// 24 bits per pixel, for instance, a 400-pixel row has a pitch of 1200, which gives 360000 bytes
// for 300 rows.
QByteArray octets(ImageHandle h) {
  if (!h) return {};
  return QByteArray(reinterpret_cast<const char*>(FreeImage_GetBits(h)),
                    static_cast<qsizetype>(FreeImage_GetPitch(h) * FreeImage_GetHeight(h)));
}

// Converts a bitmap into a QImage so it can be compared with what the main window displays.
QImage picture(ImageHandle h) {
  QImage img;
  Convert_ImageToPicture(h, img);
  return img;
}

// A commit as the editor makes it: a stroke burnt into the working bitmap, the canvas
// showing it, then the snapshot.
void commit(frmAnnotations2* w, int i) {
  // Starts from the current working bitmap, so successive commits pile up on each other just as
  // strokes do in the editor.
  QImage img = picture(w->ImageTravailAnnot);
  QPainter p(&img);
  p.setPen(QPen(Qt::white, 3));
  // The endpoints move with i, so every commit changes different pixels. With i = 0 the line runs
  // from (10,10) to (60,50); with i = 2 it runs from (20,10) to (60,56). Each snapshot therefore
  // differs from the one before it.
  p.drawLine(10 + 5 * i, 10, 60, 50 + 3 * i);
  p.end();
  // A fatal assertion inside a void helper returns only from commit, not from the calling test.
  ASSERT_TRUE(Convert_PictureToImage(img, w->ImageTravailAnnot));
  // The canvas is updated before the snapshot is taken, in the order the editor itself follows.
  w->picImage->setPicture(img);
  // The tests below expect each call to raise NbUndo by one and to record the numbering counter
  // that is in force.
  w->EnregistrerCommit();
}

// Reads a key straight from the settings file in the test folder. The "<absent>" fallback keeps a
// missing key apart from an empty value.
QString cle(const char* section, const char* key) {
  return ini::read(testenv::path("UserAnnotation.ini"), QString::fromLatin1(section), QString::fromLatin1(key),
                   QStringLiteral("<absent>"));
}

// The text sample's background is read from the Base role of its palette.
QColor fondDe(const QWidget* w) { return w->palette().color(QPalette::Base); }

}  // namespace

// Every test starts from a 400 x 300 photo placed in the main window at step 3, with that window
// shown and the recorded dialog calls cleared.
class AnnotationEditorTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    photo_ = jobimages::picture(400, 300);
    // The tests expect the job to stay at this step 3 unless the annotations are validated, which
    // moves it to 6.
    jobimages::put(principal(), photo_, 3);
    principal()->Show();
    // Clearing here means showing the main window adds nothing to the calls a test inspects.
    ui().clearCalls();
  }
  // After a close the form is unloaded, so each call here may show a freshly loaded editor that
  // reads the settings file again.
  frmAnnotations2* ouvrir() {
    frmAnnotations2* w = editeur();
    w->Show();
    return w;
  }
  // Kept so the canvas can be compared against the photo converted to RGB32.
  QImage photo_;
};

TEST_F(AnnotationEditorTest, OpensOnACopyOfTheWorkingImageWithTheDefaults) {
  frmAnnotations2* w = ouvrir();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("  Ostravel : Annotations et cotes"));
  EXPECT_TRUE(w->isVisible());
  // The main window is hidden while the editor is open and comes back when the editor closes.
  EXPECT_FALSE(principal()->isVisible());
  EXPECT_EQ(forms::owner(w), nullptr);
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

  // The canvas shows a copy of the working image; slot 0 holds it as loaded.
  EXPECT_NE(w->ImageTravailAnnot, job.ImageTravail);
  // The bytes are equal but the handles are not, so strokes never touch the job's bitmap before
  // validation.
  EXPECT_EQ(octets(w->ImageTravailAnnot), octets(job.ImageTravail));
  // Slot 0 is the state that an undo at count zero and "erase all" both return to.
  EXPECT_EQ(octets(w->PileUndo.initiale()), octets(job.ImageTravail));
  EXPECT_EQ(w->picImage->image(), photo_.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(w->LargeurImageAnnot, 400);
  EXPECT_EQ(w->HauteurImageAnnot, 300);

  EXPECT_EQ(w->cmdUndo->text(), QStringLiteral("Undo-max 200"));
  EXPECT_EQ(w->lblCompteur->text(), QStringLiteral("Undo : 0"));
  EXPECT_EQ(w->lblLongueurLigne->text(), QStringLiteral("Long. = "));
  EXPECT_EQ(w->lblInfosFenetre->text(),
            QStringLiteral("Si possible, dessinez vos lignes en accrochant les multiples de 45° le résultat sera "
                           "meilleur (sans crénelage)."));
  EXPECT_TRUE(w->FiltreImages.startsWith(QStringLiteral("Tous formats supportés|*.BMP;*.GIF;")));
  // All three option panels start folded.
  for (MaxBox* m : {w->fraLigne, w->fraTexte, w->fraCollage}) EXPECT_FALSE(m->isExpanded());
  EXPECT_EQ(w->combEpaisseurLigne->count(), 6);
  // Item 10 is "60", the size a circle takes later in MethodNumberingAndPointerOptions.
  EXPECT_EQ(w->combTaillePointeur->itemText(10), QStringLiteral("60"));
  EXPECT_EQ(w->combAngleFleche->itemText(0), QStringLiteral("22.5"));
  EXPECT_EQ(w->lngRepereH->BorderColor(), 255);
  EXPECT_EQ(w->picColorNB1[0]->BackColor(), kGrisFonce);
  EXPECT_TRUE(w->optBordVignette[0]->value());
  EXPECT_TRUE(w->optEpBord[0]->value());
  EXPECT_TRUE(w->optCoulBord[0]->value());

  // The settings as a missing file reads them.
  EXPECT_EQ(w->reglages.TxtFontName, QStringLiteral("Comic Sans MS"));
  EXPECT_TRUE(w->optTexteEtLigne[0]->value());
  EXPECT_TRUE(w->optPointeur[3]->value());
  EXPECT_EQ(w->combTaillePointeur->currentText(), QStringLiteral("16"));
  EXPECT_EQ(w->combAngleFleche->currentText(), QStringLiteral("22.5"));
  EXPECT_EQ(w->combEpaisseurLigne->currentText(), QStringLiteral("2"));
  EXPECT_TRUE(w->optUniteCote[0]->value());
  EXPECT_TRUE(w->optCouleurCotes[0]->value());
  EXPECT_TRUE(w->optFondTexte[0]->value());
  EXPECT_EQ(w->txtExemple->text(), QStringLiteral("Exemple - 12345"));
  EXPECT_EQ(w->txtExemple->font().family(), QFont(QStringLiteral("Comic Sans MS")).family());
  EXPECT_EQ(w->txtExemple->palette().color(QPalette::Text), QColor(64, 64, 64));
  EXPECT_EQ(w->txtEdition->text(), QStringLiteral("votre texte ici"));
  EXPECT_EQ(w->lignExemple->BorderWidth(), 2);
  EXPECT_EQ(w->lignExemple->BorderColor(), kGrisFonce);
  EXPECT_EQ(w->picImage->ForeColor(), kGrisFonce);
  EXPECT_EQ(w->picImage->DrawWidth(), 2);
  EXPECT_EQ(w->txtCptNumAuto->text(), QStringLiteral("1"));
  EXPECT_FALSE(w->txtCptNumAuto->isEnabled());
  EXPECT_TRUE(w->cmdNumAuto->isHidden());
  EXPECT_EQ(w->chkBriderLigne->value(), 1);
  EXPECT_EQ(w->chkNumAuto->value(), 0);
  EXPECT_EQ(w->chkCouleurTxtplusLigne->value(), 1);
  // No scale: no dimension lines.
  EXPECT_FALSE(w->optTexteEtLigne[3]->isEnabled());
  // While the editor is open, the settings file is still not written; only the close below creates
  // it.
  EXPECT_FALSE(testenv::exists(path("UserAnnotation.ini")));

  // The close box leaves without a question and writes the settings.
  w->close();
  // Closing unloads the form, so the next ouvrir reads the settings again.
  EXPECT_FALSE(forms::isLoaded<frmAnnotations2>());
  EXPECT_TRUE(principal()->isVisible());
  // The close box raises no dialog at all.
  EXPECT_TRUE(ui().calls().empty());
  // The expected bytes fix the format exactly: CRLF line ends, sections in this order, booleans
  // written as False, and -1 for a transparent text background.
  EXPECT_EQ(testenv::readFile(path("UserAnnotation.ini")),
            QByteArray("[Texte]\r\nTxtFontName=Comic Sans MS\r\nTxtFontColor=4210752\r\nTxtFontSize=12\r\n"
                       "TxtFontBold=False\r\nTxtFontItalic=False\r\nTxtFontUnderline=False\r\n"
                       "[Fond]\r\nTxtBack=False\r\nTxtBackColor=-1\r\n"
                       "[Ligne]\r\nLineBorder=2\r\nLineColor=4210752\r\n"
                       "[Pointeur]\r\nPointerChoose=3\r\nPointerSize=16\r\nAngleFleche=22.5\r\n"
                       "[Cotes]\r\nCoteFontName=Arial\r\nCoteFontSize=12\r\nCoteColor=16777215\r\nCoteUnite=\xB5m\r\n"));
}

TEST_F(AnnotationEditorTest, TheDecimalCommaStartsTheArrowAngles) {
  // The separator must be set before opening, because the angle list is filled when the editor
  // opens.
  job.SeparateurDecimal = QStringLiteral(",");
  EXPECT_EQ(ouvrir()->combAngleFleche->itemText(0), QStringLiteral("22,5"));
}

TEST_F(AnnotationEditorTest, StoredSettingsAreShownWithoutBeingOverwritten) {
  // Each case pairs the file contents with the checks to run on the opened editor. Because closing
  // writes the settings back, the second opening reads what the first close wrote.
  const struct {
    const char* fichier;
    std::function<void(frmAnnotations2*)> verifier;
  } cas[] = {
      {"[Pointeur]\r\nPointerChoose=7\r\n",
       [](frmAnnotations2* w) {
         // PointerChoose=7 matches none of the option buttons, so none is ticked, yet the stored
         // value is kept.
         for (OptionButton* o : w->optPointeur) EXPECT_FALSE(o->value());
         EXPECT_EQ(w->reglages.PointerChoose, 7);
       }},
      {"[Cotes]\r\nCoteUnite=mm\r\nCoteColor=255\r\n",
       [](frmAnnotations2* w) {
         EXPECT_TRUE(w->optUniteCote[1]->value());
         EXPECT_EQ(w->reglages.CoteUnite, QStringLiteral("mm"));
         // CoteColor=255 matches none of the dimension-colour options, so none is ticked.
         for (OptionButton* o : w->optCouleurCotes) EXPECT_FALSE(o->value());
       }},
      // A circle of 30 and a line colour other than the dimension colour survive.
      {"[Ligne]\r\nLineColor=255\r\n[Pointeur]\r\nPointerChoose=1\r\nPointerSize=30\r\n[Cotes]\r\nCoteColor=12632256\r\n",
       [](frmAnnotations2* w) {
         EXPECT_TRUE(w->optPointeur[1]->value());
         EXPECT_EQ(w->reglages.PointerSize, 30);
         EXPECT_EQ(w->combTaillePointeur->currentText(), QStringLiteral("30"));
         EXPECT_TRUE(w->optCouleurCotes[2]->value());
         EXPECT_EQ(w->reglages.LineColor, 255);
         EXPECT_EQ(w->reglages.CoteColor, kGrisClair);
         EXPECT_EQ(w->picImage->ForeColor(), 255);
       }},
      // A black background stays black.
      {"[Fond]\r\nTxtBack=Vrai\r\nTxtBackColor=0\r\n",
       [](frmAnnotations2* w) {
         EXPECT_TRUE(w->optFondTexte[1]->value());
         EXPECT_EQ(w->reglages.TxtBackColor, 0);
         EXPECT_EQ(fondDe(w->txtExemple), QColor(0, 0, 0));
       }},
      // A file written on a French system, read here in the "C" locale.
      {"[Texte]\r\nTxtFontBold=Vrai\r\nTxtFontSize=14\r\n[Pointeur]\r\nAngleFleche=30,5\r\n",
       [](frmAnnotations2* w) {
         // "Vrai" counts as true here, and the comma decimal 30,5 is read as 30.5.
         EXPECT_TRUE(w->reglages.TxtFontBold);
         EXPECT_TRUE(w->txtExemple->font().bold());
         EXPECT_EQ(w->reglages.AngleFleche, 30.5f);
         // The combo shows a point because the job's separator is left at its default, unlike in
         // TheDecimalCommaStartsTheArrowAngles.
         EXPECT_EQ(w->combAngleFleche->currentText(), QStringLiteral("30.5"));
       }},
  };
  for (const auto& c : cas) {
    // The file is rewritten before each case, so the previous case's close cannot leak into the
    // next one.
    testenv::writeFile(path("UserAnnotation.ini"), c.fichier);
    frmAnnotations2* w = ouvrir();
    // Well-formed values are read without any message.
    EXPECT_TRUE(ui().messageTexts().isEmpty()) << c.fichier;
    c.verifier(w);
    w->close();
    // Reopened, the same.
    w = ouvrir();
    c.verifier(w);
    w->close();
  }
}

// One bad value gives exactly one message naming the key and its text. That key keeps its default
// of 12, the keys after it are still read, and the close writes the default back over the bad
// value.
TEST_F(AnnotationEditorTest, AValueThatDoesNotConvertIsReportedAndTheOthersAreRead) {
  testenv::writeFile(path("UserAnnotation.ini"), "[Texte]\r\nTxtFontSize=abc\r\n[Cotes]\r\nCoteFontName=Verdana\r\n");
  frmAnnotations2* w = ouvrir();
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_EQ(ui().messageTexts()[0], QStringLiteral("Error 13 (Type mismatch: TxtFontSize = \"abc\") in procedure "
                                                   "LectureIni of Feuille frmAnnotations2"));
  EXPECT_EQ(w->reglages.TxtFontSize, 12);
  EXPECT_EQ(w->reglages.CoteFontName, QStringLiteral("Verdana"));
  w->close();
  EXPECT_EQ(cle("Texte", "TxtFontSize"), QStringLiteral("12"));
  EXPECT_EQ(cle("Cotes", "CoteFontName"), QStringLiteral("Verdana"));
}

TEST_F(AnnotationEditorTest, QuickStylesGoThroughTheFileAndKeepTheColourTick) {
  frmAnnotations2* w = ouvrir();
  // Grey dimensions are ticked first to show that the style leaves CoteColor and its tick alone.
  // 12632256 is the value the file case above maps to kGrisClair.
  w->optCouleurCotes[2]->setValue(true);  // grey dimensions
  // Style 3 is checked by reading the file right after the click, without closing the editor, so
  // the style goes through the file.
  w->picStyle_Click(3);
  EXPECT_EQ(cle("Texte", "TxtFontColor"), QStringLiteral("16777215"));
  EXPECT_EQ(cle("Ligne", "LineColor"), QStringLiteral("16777215"));
  EXPECT_EQ(cle("Fond", "TxtBackColor"), QStringLiteral("4210752"));
  EXPECT_EQ(cle("Fond", "TxtBack"), QStringLiteral("True"));
  EXPECT_EQ(cle("Texte", "TxtFontSize"), QStringLiteral("10"));
  EXPECT_EQ(cle("Pointeur", "AngleFleche"), QStringLiteral("22.5"));
  EXPECT_EQ(cle("Cotes", "CoteColor"), QStringLiteral("12632256"));
  EXPECT_EQ(w->chkCouleurTxtplusLigne->value(), 1);
  EXPECT_TRUE(w->optFondTexte[1]->value());
  EXPECT_EQ(fondDe(w->txtExemple), QColor(64, 64, 64));
  EXPECT_EQ(w->txtExemple->palette().color(QPalette::Text), QColor(255, 255, 255));
  EXPECT_EQ(w->lignExemple->BorderColor(), kBlanc);

  // Style 0 returns the background to transparent: -1 in the file, False, and option 0 ticked.
  w->picStyle_Click(0);
  EXPECT_EQ(cle("Fond", "TxtBackColor"), QStringLiteral("-1"));
  EXPECT_EQ(cle("Fond", "TxtBack"), QStringLiteral("False"));
  EXPECT_TRUE(w->optFondTexte[0]->value());

  // Restoring the defaults without a file writes the defaults.
  QFile::remove(path("UserAnnotation.ini"));
  // Restoring the defaults with the file gone raises no message and writes the same defaults as
  // the first close, with CoteColor back to 16777215.
  w->cmdRetablirDefaut2->DoClick();
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  EXPECT_EQ(cle("Cotes", "CoteColor"), QStringLiteral("16777215"));
  EXPECT_EQ(cle("Texte", "TxtFontSize"), QStringLiteral("12"));
  EXPECT_TRUE(w->optCouleurCotes[0]->value());
}

TEST_F(AnnotationEditorTest, MethodNumberingAndPointerOptions) {
  frmAnnotations2* w = ouvrir();
  // "Cotes" without a scale.
  w->optTexteEtLigne[3]->setEnabled(true);
  w->optTexteEtLigne[3]->setValue(true);
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Vous n'avez pas défini d'échelle ! (Escutelle)")});
  EXPECT_TRUE(w->optTexteEtLigne[0]->value());

  // Numbering: ticked, it fills the text editor in the text methods only.
  w->chkNumAuto->setValue(1);
  EXPECT_TRUE(w->txtCptNumAuto->isEnabled());
  EXPECT_FALSE(w->cmdNumAuto->isHidden());
  w->txtCptNumAuto->setText(QStringLiteral("7"));
  // The button takes the counter from the box: "7" becomes CompteurNumAuto 7.
  w->cmdNumAuto->click();
  EXPECT_EQ(w->CompteurNumAuto, 7);
  // After the click the box turns green, 0x80FF80. Once its text is edited to "72", it turns white
  // again.
  EXPECT_EQ(frmAnnotations2::BackColorOf(w->txtCptNumAuto), 0x80FF80);
  w->txtCptNumAuto->setText(QStringLiteral("72"));
  EXPECT_EQ(frmAnnotations2::BackColorOf(w->txtCptNumAuto), kBlanc);
  w->txtCptNumAuto->setText(QStringLiteral("sept"));
  // A non-digit entry is refused with a message. The box goes back to the counter's value 7, and
  // the counter stays 7.
  w->cmdNumAuto->click();
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Num Auto : Chiffres uniquement !"));
  EXPECT_EQ(w->txtCptNumAuto->text(), QStringLiteral("7"));
  EXPECT_EQ(w->CompteurNumAuto, 7);
  // Method 2 fills the text editor with the counter between two spaces: " 7 ".
  w->optTexteEtLigne[2]->setValue(true);
  EXPECT_EQ(w->txtEdition->text(), QStringLiteral(" 7 "));
  // Method 1 disables the numbering controls but keeps the tick value at 1.
  w->optTexteEtLigne[1]->setValue(true);
  EXPECT_FALSE(w->chkNumAuto->isEnabled());
  EXPECT_FALSE(w->txtCptNumAuto->isEnabled());
  EXPECT_EQ(w->chkNumAuto->value(), 1);

  // With a scale, "Cotes" takes the numbering away.
  job.EchellePix = QStringLiteral("100");
  job.EchelleMic = QStringLiteral("50");
  // Going back to method 0 first enables numbering again, so the disabling that follows comes from
  // option 3 alone.
  w->optTexteEtLigne[0]->setValue(true);
  EXPECT_TRUE(w->chkNumAuto->isEnabled());
  w->optTexteEtLigne[3]->setValue(true);
  EXPECT_TRUE(w->optTexteEtLigne[3]->value());
  EXPECT_FALSE(w->chkNumAuto->isEnabled());

  // Pointers: a circle and an arrow take their sizes, the others keep it.
  w->optPointeur[1]->setValue(true);
  EXPECT_EQ(w->reglages.PointerSize, 60);
  EXPECT_EQ(w->combTaillePointeur->currentText(), QStringLiteral("60"));
  w->combTaillePointeur->setEditText(QStringLiteral("24"));
  EXPECT_EQ(w->reglages.PointerSize, 24);
  w->optPointeur[2]->setValue(true);
  EXPECT_EQ(w->reglages.PointerSize, 24);
  EXPECT_EQ(w->reglages.PointerChoose, 2);
  // 16 is the size the editor opened with.
  w->optPointeur[3]->setValue(true);
  EXPECT_EQ(w->reglages.PointerSize, 16);
  // A comma is accepted here even though the job uses a point: "35,5" becomes 35.5.
  w->combAngleFleche->setEditText(QStringLiteral("35,5"));
  EXPECT_EQ(w->reglages.AngleFleche, 35.5f);
  // One width change reaches the settings, the sample line and the canvas pen together.
  w->combEpaisseurLigne->setEditText(QStringLiteral("4"));
  EXPECT_EQ(w->reglages.LineBorder, 4);
  EXPECT_EQ(w->lignExemple->BorderWidth(), 4);
  EXPECT_EQ(w->picImage->DrawWidth(), 4);
  // Only the growth of the list is counted, so messages from earlier steps do not matter.
  const int avant = static_cast<int>(ui().messageTexts().size());
  // This error text carries no key or value, unlike the one from LectureIni, and the width stays
  // 4.
  w->combEpaisseurLigne->setEditText(QStringLiteral("x"));
  EXPECT_EQ(ui().messageTexts().size(), avant + 1);
  EXPECT_EQ(ui().messageTexts().last(),
            QStringLiteral("Error 13 (Type mismatch) in procedure combEpaisseurLigne_Change of Feuille frmAnnotations2"));
  EXPECT_EQ(w->reglages.LineBorder, 4);

  // Units and dimension colours; grey dimensions make lines grey too.
  w->optUniteCote[1]->setValue(true);
  EXPECT_EQ(w->reglages.CoteUnite, QStringLiteral("mm"));
  // Grey dimensions also set the line colour and the canvas pen colour to kGrisClair.
  w->optCouleurCotes[2]->setValue(true);
  EXPECT_EQ(w->reglages.CoteColor, kGrisClair);
  EXPECT_EQ(w->reglages.LineColor, kGrisClair);
  EXPECT_EQ(w->picImage->ForeColor(), kGrisClair);
}

TEST_F(AnnotationEditorTest, ColoursBackgroundsAndFont) {
  frmAnnotations2* w = ouvrir();
  // Cancelling a colour dialog changes nothing; the text dialogs warn first.
  w->cmdCouleurLigne->DoClick();
  w->cmdCouleurPolice->DoClick();
  EXPECT_EQ(w->reglages.LineColor, kGrisFonce);
  EXPECT_EQ(w->reglages.TxtFontColor, kGrisFonce);
  // Only the text-colour dialog warns first, so exactly one message appears.
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(QStringLiteral("Attention :\r\nAvec les textes")));

  // A chosen text colour also colours lines while "appliquer coul. aux lignes" is ticked.
  ui().push(QStringLiteral("OK"));
  ui().push(QStringLiteral("color:255,0,0"));
  w->cmdCouleurPolice->DoClick();
  EXPECT_EQ(w->reglages.TxtFontColor, 255);
  EXPECT_EQ(w->reglages.LineColor, 255);
  // With the tick off, a text swatch changes only the text colour: text becomes kBlanc while the
  // line stays 255.
  w->chkCouleurTxtplusLigne->setValue(0);
  w->picColorNB1[2]->Click();
  EXPECT_EQ(w->reglages.TxtFontColor, kBlanc);
  EXPECT_EQ(w->reglages.LineColor, 255);
  // The third swatch row sets the line colour and the sample line.
  w->picColorNB3[1]->Click();
  EXPECT_EQ(w->reglages.LineColor, kGrisClair);
  EXPECT_EQ(w->lignExemple->BorderColor(), kGrisClair);

  // Opaque after transparent gives white; a swatch gives its colour and the opaque option.
  w->optFondTexte[1]->setValue(true);
  EXPECT_EQ(w->reglages.TxtBackColor, kBlanc);
  EXPECT_TRUE(w->reglages.TxtBack);
  w->optFondTexte[0]->setValue(true);
  EXPECT_EQ(w->reglages.TxtBackColor, -1);
  // A background swatch also ticks the opaque option.
  w->picColorNB2[0]->Click();
  EXPECT_TRUE(w->optFondTexte[1]->value());
  EXPECT_EQ(w->reglages.TxtBackColor, kGrisFonce);
  EXPECT_EQ(fondDe(w->txtExemple), QColor(64, 64, 64));
  // A black background chosen in the dialog stays black through the option.
  ui().push(QStringLiteral("OK"));
  ui().push(QStringLiteral("color:0,0,0"));
  w->cmdCouleurFond->DoClick();
  EXPECT_EQ(w->reglages.TxtBackColor, 0);
  EXPECT_EQ(fondDe(w->txtExemple), QColor(0, 0, 0));

  // The font dialog: confirmed, the sample follows; cancelled, nothing changes.
  ui().push(QStringLiteral("font:Liberation Serif,18,True,False"));
  // The queued answer gives a name, a size and two flags, the first of which sets bold. The sample
  // font follows the choice.
  w->cmdPolice->DoClick();
  EXPECT_EQ(w->reglages.TxtFontName, QStringLiteral("Liberation Serif"));
  EXPECT_EQ(w->reglages.TxtFontSize, 18);
  EXPECT_TRUE(w->reglages.TxtFontBold);
  EXPECT_EQ(w->txtExemple->font().pointSize(), 18);
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("  Police du texte"));
  // With nothing queued the font dialog is cancelled and the name is kept.
  w->cmdPolice->DoClick();
  EXPECT_EQ(w->reglages.TxtFontName, QStringLiteral("Liberation Serif"));

  // Panels close with their buttons; the border options show or hide their groups.
  w->fraLigne->findChild<QToolButton*>()->click();
  EXPECT_TRUE(w->fraLigne->isExpanded());
  w->cmdValiderMenuLigne->DoClick();
  EXPECT_FALSE(w->fraLigne->isExpanded());
  // Option 1 hides both the border-width and border-colour groups; option 0 shows the width group
  // again.
  w->optBordVignette[1]->setValue(true);
  EXPECT_TRUE(w->fraEpBord->isHidden());
  EXPECT_TRUE(w->fraCoulBord->isHidden());
  w->optBordVignette[0]->setValue(true);
  EXPECT_FALSE(w->fraEpBord->isHidden());
}

TEST_F(AnnotationEditorTest, UndoGivesBackEachStateAndItsNumber) {
  frmAnnotations2* w = ouvrir();
  // With no commit, undo only reports "Aucune entrée !".
  w->cmdUndo->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Aucune entrée !")});

  const QByteArray chargee = octets(w->ImageTravailAnnot);
  commit(w, 0);
  EXPECT_EQ(w->NbUndo, 1);
  EXPECT_EQ(w->lblCompteur->text(), QStringLiteral("Undo : 1"));
  EXPECT_NE(octets(w->ImageTravailAnnot), chargee);
  // One undo after one commit restores the loaded bytes, the canvas image and the "Undo : 0"
  // label.
  w->cmdUndo->DoClick();
  EXPECT_EQ(octets(w->ImageTravailAnnot), chargee);
  EXPECT_EQ(w->picImage->image(), photo_.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(w->lblCompteur->text(), QStringLiteral("Undo : 0"));

  // Three commits; the numbering as it stood before each comes back with its undo.
  std::vector<QByteArray> etats{chargee};
  // The counter is set to 5, 6 and 7 before commits 0, 1 and 2. etats[i + 1] holds the bytes after
  // commit i.
  for (int i = 0; i < 3; ++i) {
    w->CompteurNumAuto = static_cast<int16_t>(5 + i);
    commit(w, i);
    etats.push_back(octets(w->ImageTravailAnnot));
  }
  // It is set to 8 after the last commit, so each restored value is visible. The first undo must
  // give back 7, the counter when commit 2 was made, together with etats[2].
  w->CompteurNumAuto = 8;
  for (int i = 2; i >= 0; --i) {
    w->cmdUndo->DoClick();
    EXPECT_EQ(octets(w->ImageTravailAnnot), etats[static_cast<size_t>(i)]);
    EXPECT_EQ(w->CompteurNumAuto, 5 + i);
    EXPECT_EQ(w->NbUndo, i);
  }
  // Clearing first leaves only this last undo's message in the list.
  ui().clearCalls();
  w->cmdUndo->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Aucune entrée !")});
}

TEST_F(AnnotationEditorTest, EraseAllAskedNoKeepsEverythingYesStartsAgain) {
  frmAnnotations2* w = ouvrir();
  // The counter is set to 4 so that its reset to 1 by "erase all" can be seen.
  w->CompteurNumAuto = 4;
  commit(w, 0);
  commit(w, 1);
  const QByteArray annotee = octets(w->ImageTravailAnnot);
  w->cmdToutEffacer->DoClick();  // no answer: the default, No
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Effacer les textes"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Voulez-vous effacer TOUS les textes (et collages) ?"));
  EXPECT_EQ(ui().calls()[0].defaultButton, QStringLiteral("No"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("question"));
  // The No answer undoes nothing: both commits and the annotated bytes remain.
  EXPECT_EQ(w->NbUndo, 2);
  EXPECT_EQ(octets(w->ImageTravailAnnot), annotee);

  // Yes empties the undo stack, resets the counter and its box to 1, and puts the job's working
  // bytes back on the bitmap and the canvas.
  ui().push(QStringLiteral("Yes"));
  w->cmdToutEffacer->DoClick();
  EXPECT_EQ(w->NbUndo, 0);
  EXPECT_EQ(w->PileUndo.nombre(), 0);
  EXPECT_EQ(w->CompteurNumAuto, 1);
  EXPECT_EQ(w->txtCptNumAuto->text(), QStringLiteral("1"));
  EXPECT_EQ(w->lblCompteur->text(), QStringLiteral("Undo : 0"));
  EXPECT_EQ(octets(w->ImageTravailAnnot), octets(job.ImageTravail));
  EXPECT_EQ(w->picImage->image(), photo_.convertToFormat(QImage::Format_RGB32));
}

TEST_F(AnnotationEditorTest, ValidateHandsTheBitmapToTheJobAtStepSix) {
  frmAnnotations2* w = ouvrir();
  commit(w, 0);
  const QByteArray annotee = octets(w->ImageTravailAnnot);
  const QByteArray avant = octets(job.ImageTravail);

  w->cmdValiderSortir->DoClick();  // no answer: the default, Yes
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].defaultButton, QStringLiteral("Yes"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Valider et sortir"));
  EXPECT_EQ(ui().calls()[0].text,
            QStringLiteral(" Valider définitivement et sortir ?\r\n\r\nInfos : Vous pourrez encore annuler les "
                           "annotations avec le menu [Outils/Supprimer annotations]\r\n(N'oubliez pas d'enregistrer "
                           "votre image !)"));
  EXPECT_FALSE(forms::isLoaded<frmAnnotations2>());
  // Validation moves the job to step 6 and sets Annotations. Both the working and the formatted
  // images receive the annotated bytes, yet as separate handles.
  EXPECT_EQ(job.EtapeTravail, 6);
  EXPECT_TRUE(job.Annotations);
  EXPECT_EQ(octets(job.ImageTravail), annotee);
  EXPECT_EQ(octets(job.ImageFormatee), annotee);
  EXPECT_NE(job.ImageTravail, job.ImageFormatee);
  EXPECT_NE(octets(job.ImageTravail), avant);
  EXPECT_TRUE(principal()->isVisible());
  // Validation enables the menu that removes the annotations, and the main window shows the new
  // working image.
  EXPECT_TRUE(principal()->mnuAnnulerAnnotation->isEnabled());
  EXPECT_EQ(principal()->Toolbar1->buttonStyle(QStringLiteral("Sauver")), 0);
  EXPECT_EQ(principal()->imaOrigine->picture(), picture(job.ImageTravail));

  // No leaves the editor open and the job as it is.
  w = ouvrir();
  // Using i = 3 draws a stroke unlike the one already validated, so a wrongly applied No would
  // show in the bytes.
  commit(w, 3);
  // No keeps the editor loaded and leaves the job with the first validated bytes.
  ui().push(QStringLiteral("No"));
  w->cmdValiderSortir->DoClick();
  EXPECT_TRUE(forms::isLoaded<frmAnnotations2>());
  EXPECT_EQ(octets(job.ImageTravail), annotee);
}

TEST_F(AnnotationEditorTest, AFailedCopyLeavesTheJobAndTheEditorAsTheyWere) {
  frmAnnotations2* w = ouvrir();
  const QByteArray avant = octets(job.ImageTravail);
  IO_DestroyImage(w->ImageTravailAnnot);  // nothing to copy
  ui().push(QStringLiteral("Yes"));
  w->cmdValiderSortir->DoClick();
  // Two messages appear: the confirmation and an error starting "Error - ". The job keeps its
  // step, its flag and its bytes, and the editor stays loaded.
  ASSERT_EQ(ui().messageTexts().size(), 2);
  EXPECT_TRUE(ui().messageTexts()[1].startsWith(QStringLiteral("Error - ")));
  EXPECT_TRUE(forms::isLoaded<frmAnnotations2>());
  EXPECT_EQ(job.EtapeTravail, 3);
  EXPECT_FALSE(job.Annotations);
  EXPECT_EQ(octets(job.ImageTravail), avant);
}

TEST_F(AnnotationEditorTest, QuitAskedYesLeavesTheJobUntouched) {
  frmAnnotations2* w = ouvrir();
  commit(w, 0);
  // Nothing is queued, so the default No keeps the editor open.
  w->cmdSortir->DoClick();  // default No
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Retour fenêtre principale"));
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Quitter l'outil sans conserver les annotations ?"));
  EXPECT_EQ(ui().calls().back().defaultButton, QStringLiteral("No"));
  EXPECT_TRUE(forms::isLoaded<frmAnnotations2>());
  // The handles are saved to show that Yes leaves the job's bitmaps exactly as they were, not
  // merely equal in content.
  const ImageHandle travail = job.ImageTravail, formatee = job.ImageFormatee;
  const QByteArray avant = octets(job.ImageTravail);
  ui().push(QStringLiteral("Yes"));
  w->cmdSortir->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAnnotations2>());
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_EQ(job.ImageFormatee, formatee);
  EXPECT_EQ(octets(job.ImageTravail), avant);
  EXPECT_EQ(job.EtapeTravail, 3);
  EXPECT_FALSE(job.Annotations);
  EXPECT_TRUE(principal()->isVisible());
}

TEST_F(AnnotationEditorTest, TheFrameFollowsTheWindowAndScrollsALargerCanvas) {
  frmAnnotations2* w = ouvrir();
  // A 400 x 300 canvas fits: no scroll bars.
  EXPECT_TRUE(w->HScroll1->isHidden());
  EXPECT_TRUE(w->VScroll1->isHidden());
  // The frame is the sheet size less 140 pixels across and 130 down.
  EXPECT_EQ(w->picCadre->width(), job.LargeurFeuillePix - 140);
  EXPECT_EQ(w->picCadre->height(), job.HauteurFeuillePix - 130);
  w->close();

  // A 2000 x 1500 picture is larger than the frame, so the reopened editor shows both scroll bars.
  jobimages::put(principal(), jobimages::picture(2000, 1500), 3);
  w = ouvrir();
  EXPECT_FALSE(w->HScroll1->isHidden());
  EXPECT_FALSE(w->VScroll1->isHidden());
  // Each bar sits directly against the frame's bottom edge or right edge.
  EXPECT_EQ(w->HScroll1->geometry().top(), w->picCadre->geometry().bottom() + 1);
  EXPECT_EQ(w->VScroll1->geometry().left(), w->picCadre->geometry().right() + 1);
  // The expectations treat the bar value as a negative percentage of the overflow. With a frame
  // 900 high, -100 puts the image at y = -600. With a frame 1100 wide, -50 gives -(900 / 2), so x
  // = -450, rounded half to even.
  w->VScroll1->setValue(-100);
  EXPECT_EQ(w->picImage->y(), -(1500 - w->picCadre->height()));
  w->HScroll1->setValue(-50);
  EXPECT_EQ(w->picImage->x(), static_cast<int>(num::roundHalfEven(-(2000 - w->picCadre->width()) / 2.0)));

  // Narrower than 8000 twips comes back to 8000 twips.
  w->setWindowState(Qt::WindowNoState);
  // The minimum width is 8000 twips, checked as 8000 / 15 = 533 pixels.
  w->resize(300, 700);
  EXPECT_EQ(w->frameGeometry().width(), 8000 / 15);
}

TEST_F(AnnotationEditorTest, RemovingTheAnnotationsBuildsTheCompositionAgain) {
  // A composed image, as the composer builds it from the formatted photo.
  objectives::writeDefault();
  job.IndexFormatSortie = 2;  // 800 x 600
  G_FormatSortie();
  // The 800 x 600 photo is placed at step 2, before the composer runs.
  jobimages::put(principal(), jobimages::picture(800, 600), 2);
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  // Adding a comment, drawing and continuing leaves the composed image at step 3.
  c->txtCommentaire->setText(QStringLiteral("Navicula"));
  c->cmdDessiner->DoClick();
  c->cmdSuite->DoClick();
  ASSERT_EQ(job.EtapeTravail, 3);
  const QByteArray composee = octets(job.ImageTravail);
  const QByteArray formatee = octets(job.ImageFormatee);
  // Before any annotation, the removal menu is disabled.
  EXPECT_FALSE(principal()->mnuAnnulerAnnotation->isEnabled());

  frmAnnotations2* w = ouvrir();
  commit(w, 0);
  ui().push(QStringLiteral("Yes"));
  w->cmdValiderSortir->DoClick();
  ASSERT_EQ(job.EtapeTravail, 6);
  ASSERT_NE(octets(job.ImageTravail), composee);

  // The composer cannot lay a second escutelle over the annotated image.
  ui().clearCalls();
  // While the image is annotated, the composer refuses with a warning and does not load.
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Escutelle"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));

  // Asked No: nothing changes.
  ui().clearCalls();
  // The only call is the question, whose default No changes nothing.
  ASSERT_TRUE(principal()->mnuAnnulerAnnotation->isEnabled());
  principal()->mnuAnnulerAnnotation->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Supprimer les annotations"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Voulez vous supprimer toutes les annotations ?"));
  EXPECT_EQ(ui().calls()[0].defaultButton, QStringLiteral("No"));
  EXPECT_TRUE(job.Annotations);
  EXPECT_EQ(job.EtapeTravail, 6);

  // Yes: the composition comes back without the annotations.
  ui().push(QStringLiteral("Yes"));
  // Yes puts back the composed and formatted bytes, returns the job to step 3, and disables the
  // menu again.
  principal()->mnuAnnulerAnnotation->trigger();
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  EXPECT_EQ(octets(job.ImageTravail), composee);
  EXPECT_EQ(octets(job.ImageFormatee), formatee);
  EXPECT_FALSE(job.Annotations);
  EXPECT_EQ(job.EtapeTravail, 3);
  EXPECT_FALSE(principal()->mnuAnnulerAnnotation->isEnabled());
  EXPECT_TRUE(principal()->isVisible());
  // The composition shown is 60 rows taller than the 800 x 600 photo it was built from.
  EXPECT_EQ(principal()->imaOrigine->picture().size(), QSize(800, 660));

  // And the composer opens again on it.
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  EXPECT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
}

// Pictures of the editor for people to look at, written into the folder named by
// OSTRAVEL_SHOTS (run under a real X server for real fonts).
TEST_F(AnnotationEditorTest, PicturesForPeopleToLookAt) {
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  // The test is skipped when the variable is empty.
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  jobimages::put(principal(), jobimages::picture(1024, 828, 10), 3);
  frmAnnotations2* w = ouvrir();
  // Events are processed before each grab so the layout and painting have settled.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->grab().save(QDir(dossier).filePath(QStringLiteral("annotations-editor.png"))));
  w->fraTexte->findChild<QToolButton*>()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->grab().save(QDir(dossier).filePath(QStringLiteral("annotations-texts.png"))));
  // The text panel is folded before the line panel opens, so each picture shows one panel.
  w->cmdValiderMenuTexte->DoClick();
  w->fraLigne->findChild<QToolButton*>()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->grab().save(QDir(dossier).filePath(QStringLiteral("annotations-lines.png"))));
}
