/*
 * Exercises the measuring notebook window and its rich-text preview through real widgets and the
 * shared job state. Each test first puts a final 800 x 600 image into job and the main photo
 * window with imageFinale, then shows the measuring window and opens the notebook from that
 * window's button. The order matters because the notebook's owner and values come from the
 * measuring window. Rows come either from mouse traces on the picture, which fill the value field,
 * or from ligne, which types a row and clicks add. Dialogs never block: ui() records each call and
 * answers from a queue filled by push and pushAll, so answers are queued before the click that
 * asks. When LibreOffice and pdftotext are installed, they read back the saved sheets and the
 * printed pages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/Notebook.h"
#include "measure/windows/frmAppercuRtf.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/TextCodec.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/RichTextBox.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// The one main photo window, shared by every test and reused by imageFinale and the closing
// checks.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// A final image of 800 x 600 at 0.5 micrometre a pixel, described as the composer leaves it.
void imageFinale() {
  principal()->Show();
  jobimages::put(principal(), jobimages::picture(800, 600, 0), 3);
  // Scale and photo details that the composed sheet reads back; the title also gives the suggested
  // file name Cellule_doignon_x40 in the save tests.
  job.MicronsParPixel = 0.5f;
  job.TitreImage = QStringLiteral("Cellule d'oignon (x40)");
  job.DateObservation = QStringLiteral("12/03/2024");
  job.Provenance = QStringLiteral("Jardin");
  job.NomAuteur = QStringLiteral("A. Martin");
  job.LargeurOrigine = 2000;
  job.FocaleAPN = 7.25f;
  job.Microscope = QStringLiteral("Olympus CH2");
  job.Eclairage = QStringLiteral("Fond clair");
  job.EchellePix = QStringLiteral("250");
  job.EchelleMic = QStringLiteral("100");
  // The working folder is created so the save dialogs can start in it.
  job.RepTravail = testenv::home() + "/travail";
  QDir().mkpath(job.RepTravail);
  // Forgets the calls made during set-up, so each test sees only its own dialogs.
  testenv::ui().clearCalls();
}

frmMesure* mesure() {
  // Mode 2 opens the window for measuring with the notebook button available; mode 1 is used once
  // below for scale recovery.
  job.ModeMesure = 2;
  frmMesure::instance()->Show();
  return frmMesure::instance();
}

frmListeMesure* carnetOuvert() {
  // The notebook opens only through the measuring window's button, which also shows it.
  mesure()->cmdListeMesure->DoClick();
  return frmListeMesure::instance();
}

void tracer(frmMesure* m, QPoint from, QPoint to) {
  // A full left-button drag of down, one move, then up; the window measures the straight segment
  // between the two points.
  emit m->picImage->MouseDown(1, 0, from.x(), from.y());
  emit m->picImage->MouseMove(1, 0, to.x(), to.y());
  emit m->picImage->MouseUp(1, 0, to.x(), to.y());
}

void entree(QWidget* w) {
  // Return carrying the carriage-return text, which the notebook's description field takes as
  // Enter to add the row.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(w, &press);
}

// A row as the measuring window and the user give it.
void ligne(frmListeMesure* n, const QString& valeur, const QString& texte) {
  // Index 1 holds the value and 2 the description; index 0 is the row number the notebook fills
  // in.
  n->txtMesure[1]->setText(valeur);
  n->txtMesure[2]->setText(texte);
  n->cmdAjouterLst->DoClick();
}

// LibreOffice's text of a document: without its byte-order mark, and with the blanks of
// a run of blanks as they were (its reader keeps each as a six-per-em space and a blank).
QString texteLibreOffice(const QByteArray& utf8) {
  QString t = QString::fromUtf8(utf8);
  // A leading U+FEFF is the byte-order mark in LibreOffice's UTF-8 text output.
  if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
  // Each six-per-em space followed by a blank becomes two blanks, as the sheet had them.
  t.replace(QString(QChar(0x2006)) + u' ', QStringLiteral(" "));
  return t;
}

// LibreOffice's HTML with its line wrapping undone.
QString htmlLibreOffice(const QByteArray& utf8) { return QString::fromUtf8(utf8).replace(u'\n', u' '); }

int images(const QTextDocument* d) {
  int n = 0;
  // Walks every fragment of every block, so two pictures in one paragraph count as two.
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) ++n;
  return n;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  // The "-" argument sends pdftotext's output to standard output; a missing tool or a time-out
  // after 60 s gives empty text, which then fails the contains checks.
  p.start("pdftotext", {pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Names the tests only; set-up and tear-down come from WindowTest.
class NotebookWindowTest : public WindowTest {};

TEST_F(NotebookWindowTest, TheNotebookOpensBesideTheMeasuringWindow) {
  imageFinale();
  frmMesure* m = mesure();
  EXPECT_TRUE(m->cmdListeMesure->isVisible());
  EXPECT_TRUE(m->cmdListeMesure->isEnabled());
  frmListeMesure* n = carnetOuvert();
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->windowTitle(), QStringLiteral(" Carnet d'observation"));
  // Owned by the measuring window, so it closes with it, as the later closing test shows.
  EXPECT_EQ(forms::owner(n), m);
  EXPECT_EQ(n->pos().y(), 0);
  // Docked top right: the left edge is the 1280-pixel screen width less the whole frame's width,
  // so the frame, not the client area, touches the edge.
  EXPECT_EQ(n->x(), 1280 - n->frameGeometry().width());
  EXPECT_EQ(n->txtMesure[0]->text(), QStringLiteral("1"));
  // Five thumbnail sizes with 300 chosen; 200 is picked in the sheet test.
  EXPECT_EQ(n->comboTailleVignette->count(), 5);
  EXPECT_EQ(n->comboTailleVignette->currentText(), QStringLiteral("300"));
  // Option 1 is the default format, the RTF one: the rich-text test saves .rtf without changing
  // it, while the text test picks option 0.
  EXPECT_TRUE(n->optFormatTxt[1]->value());
  EXPECT_TRUE(n->Frame1->isVisible());
  EXPECT_TRUE(n->Frame2->isVisible());
  // Frame3 holds the in-window preview and stays hidden until a medium screen asks for it; with it
  // hidden the window is 440 high.
  EXPECT_FALSE(n->Frame3->isVisible());
  EXPECT_EQ(n->height(), 440);

  // "Quitter" closes it and brings the measuring window back.
  n->cmdListe[5]->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmListeMesure>());
  EXPECT_TRUE(m->isVisible());
}

TEST_F(NotebookWindowTest, MeasurementsGoIntoTheNotebookAndRowsAreNumbered) {
  imageFinale();
  frmMesure* m = mesure();
  // With the notebook closed a trace changes nothing outside the window.
  tracer(m, {100, 100}, {130, 140});
  EXPECT_FALSE(forms::isLoaded<frmListeMesure>());

  frmListeMesure* n = carnetOuvert();
  // Worked: sqrt(30² + 40²) = 50, times 800/750 is 53.3 image pixels, times 0.5 is 26.67, shown
  // rounded to one decimal.
  tracer(m, {100, 100}, {130, 140});  // 50 display pixels, ratio 800/750, 0.5 um a pixel
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("26.7"));
  EXPECT_EQ(n->txtMesure[1]->text(), QStringLiteral("26.7"));
  // Focus moves to the description, so Enter adds the row straight after a trace.
  EXPECT_EQ(n->focusWidget(), n->txtMesure[2]);
  n->txtMesure[2]->setText(QStringLiteral("cellule"));
  entree(n->txtMesure[2]);
  EXPECT_EQ(n->txtLst->toPlainText(), QStringLiteral("Mesure 1 = 26.7 µm : cellule\n"));
  // The counter moves on and both fields clear for the next trace.
  EXPECT_EQ(n->txtMesure[0]->text(), QStringLiteral("2"));
  EXPECT_TRUE(n->txtMesure[1]->text().isEmpty());
  EXPECT_TRUE(n->txtMesure[2]->text().isEmpty());

  // Enter with no value adds nothing.
  entree(n->txtMesure[2]);
  EXPECT_EQ(n->lignes().count(), 1);

  // A row with no description still gets its " : " separator.
  ligne(n, "8", "");
  // The answer for the series input box, queued before the click that asks for it.
  ui().push("text:noyaux");
  n->cmdInputSerie->DoClick();
  ASSERT_EQ(ui().calls().back().kind, QStringLiteral("input"));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Nouvelle série calculée"));
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Entrez une description pour cette série ..."));
  // The series heading took number 3, so this measure is 4: rows and series share one count, and
  // "12,5" is kept as typed.
  ligne(n, "12,5", "noyau");
  EXPECT_EQ(n->txtLst->toPlainText(), QStringLiteral("Mesure 1 = 26.7 µm : cellule\n"
                                                     "Mesure 2 = 8 µm : \n"
                                                     "**** Série 1 : noyaux\n"
                                                     "Mesure 4 = 12,5 µm : noyau\n"));
  EXPECT_EQ(n->lstMesure[0]->count(), 4);
  // In the value list a series row shows only its marker; its description is in the full text.
  EXPECT_EQ(n->lstMesure[0]->item(2)->text(), QStringLiteral("**** "));
  EXPECT_EQ(n->lstMesure[1]->item(3)->text(), QStringLiteral("12,5"));
  // Selecting a row in one list selects it in the others.
  n->lstMesure[1]->setCurrentRow(2);
  n->lstMesure_Click(1);
  EXPECT_EQ(n->lstMesure[0]->currentRow(), 2);
  EXPECT_EQ(n->lstMesure[2]->currentRow(), 2);

  // "Annuler saisie" keeps the rows.
  n->txtMesure[2]->setText("x");
  n->cmdEffacerTxt->DoClick();
  // Five, from the four rows already added plus one; clearing the input leaves the numbering
  // alone.
  EXPECT_EQ(n->txtMesure[0]->text(), QStringLiteral("5"));
  EXPECT_TRUE(n->txtMesure[2]->text().isEmpty());

  // A cancelled series input still starts a series.
  n->cmdInputSerie->DoClick();
  // No answer is queued here, and the heading still appears, numbered 2 with an empty description.
  EXPECT_TRUE(n->txtLst->toPlainText().endsWith("**** Série 2 : \n"));

  // "Supprimer liste" clears at once, keeps the comments, and series count from 1 again.
  n->txtAnnotations->setPlainText("gardé");
  // Keeps the call count to show that clearing asks no confirmation.
  const size_t avant = ui().calls().size();
  n->cmdListe[0]->DoClick();
  EXPECT_EQ(ui().calls().size(), avant);
  EXPECT_EQ(n->lignes().count(), 0);
  EXPECT_EQ(n->lstMesure[2]->count(), 0);
  EXPECT_TRUE(n->txtLst->toPlainText().isEmpty());
  EXPECT_EQ(n->txtMesure[0]->text(), QStringLiteral("1"));
  EXPECT_EQ(n->txtAnnotations->toPlainText(), QStringLiteral("gardé"));
  n->cmdInputSerie->DoClick();
  // Series numbering restarts along with the rows.
  EXPECT_EQ(n->txtLst->toPlainText(), QStringLiteral("**** Série 1 : \n"));
}

TEST_F(NotebookWindowTest, TheTwoHundredFirstRowIsRefused) {
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  // 199 rows plus one series heading reach the limit of 200 rows.
  for (int i = 0; i < 199; ++i) ligne(n, "1", "");
  n->cmdInputSerie->DoClick();
  EXPECT_EQ(n->lignes().count(), 200);
  // The counter already shows 201 although no row can take it.
  EXPECT_EQ(n->txtMesure[0]->text(), QStringLiteral("201"));
  ui().clearCalls();
  // ligne clicks add, which shows the limit message instead of adding.
  ligne(n, "2", "de trop");
  EXPECT_EQ(ui().messageTexts(), QStringList{"Maximum de mesures atteint !"});
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("none"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Ostravel"));
  // After the refusal the row-number field is emptied.
  EXPECT_TRUE(n->txtMesure[0]->text().isEmpty());
  EXPECT_EQ(n->lignes().count(), 200);
  // A series heading is a row too, so it meets the same limit and a second message.
  n->cmdInputSerie->DoClick();
  EXPECT_EQ(ui().messageTexts().size(), 2);
  EXPECT_EQ(n->lignes().count(), 200);
}

TEST_F(NotebookWindowTest, TheSheetIsComposedWithItsThumbnailAndLeavesTheClipboardAlone) {
  // French locale, so decimals are written with a comma, as in 1/2,5.
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  ligne(n, "52,3", "cellule");
  n->txtAnnotations->setPlainText("Cellules jeunes\nbien colorées");
  // Clipboard text set beforehand must survive composing; only the copy button replaces it.
  QApplication::clipboard()->setText("à moi");
  n->comboTailleVignette->setCurrentText("200");
  n->ComposerCarnet();
  // The expected sheet comes from the same carnet functions, fed the rows' text and the comments
  // with each line break as CR LF.
  const QString attendu = carnet::texteCarnet(carnet::composerCarnet(
      carnet::donneesDuTravail(n->lignes().texte(), QStringLiteral("Cellules jeunes\r\nbien colorées"))));
  EXPECT_EQ(n->RichtxtComplet->Text(), attendu);
  // The 2000-pixel original width over the 800-pixel image is 2.5, printed with the French comma.
  EXPECT_TRUE(attendu.contains("Réduction définition : 1/2,5\r\n"));
  // Exactly one picture in the rich text, the thumbnail.
  EXPECT_EQ(images(n->RichtxtComplet->document()), 1);
  // Width 200 from the combo; 600 × 200 / 800 = 150 keeps the 4:3 ratio.
  EXPECT_EQ(n->picVignette->Picture().size(), QSize(200, 150));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("à moi"));

  // The copy button puts only the plain sheet text on the clipboard, with no image.
  n->cmdListe[1]->DoClick();
  EXPECT_EQ(QApplication::clipboard()->text(), attendu);
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

TEST_F(NotebookWindowTest, ThePreviewFollowsTheScreen) {
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  ligne(n, "10", "a");
  // Button 3 is the preview; on a large screen it opens its own window, owned by the measuring
  // window and not by the notebook.
  n->cmdListe[3]->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmAppercuRtf>());
  frmAppercuRtf* p = frmAppercuRtf::instance();
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->windowTitle(), QStringLiteral(" Aperçu Rtf (Word, Open Ofiice, etc ...)"));
  EXPECT_EQ(forms::owner(p), frmMesure::instance());
  EXPECT_EQ(p->pos(), QPoint(0, 0));
  // The height is the 1024-pixel screen height less 100, and the text box is 67 pixels shorter
  // than the window.
  EXPECT_EQ(p->height(), 1024 - 100);
  EXPECT_EQ(p->RichTextBox1->height(), p->height() - 67);
  EXPECT_EQ(p->RichTextBox1->Text(), n->RichtxtComplet->Text());
  EXPECT_EQ(images(p->RichTextBox1->document()), 1);
  EXPECT_FALSE(n->Frame3->isVisible());
  p->cmdQuitter->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAppercuRtf>());

  // A medium screen previews inside the notebook.
  screen::setOverride(ScreenInfo{1000, 768, 24, 60, false, 0, 96, 96});
  LireInfosEcran(0, 0);
  ASSERT_TRUE(job.EcranMoyen);
  n->cmdListe[3]->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAppercuRtf>());
  EXPECT_TRUE(n->Frame3->isVisible());
  EXPECT_FALSE(n->Frame1->isVisible());
  EXPECT_FALSE(n->Frame2->isVisible());
  // The notebook shrinks to 400 while frames 1 and 2 give way to the preview frame, and 440 comes
  // back on leaving.
  EXPECT_EQ(n->height(), 400);
  // The caret is put back at the start of the sheet.
  EXPECT_EQ(n->RichtxtComplet->SelStart(), 0);
  n->cmdQuitterApercu->DoClick();
  EXPECT_TRUE(n->Frame1->isVisible());
  EXPECT_EQ(n->height(), 440);
}

TEST_F(NotebookWindowTest, SavingAsTextAndAFailedSave) {
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  ligne(n, "10,2", "paroi");
  // Option 0 picks plain text.
  n->optFormatTxt[0]->setValue(true);
  const QString txt = job.RepTravail + "/carnet.txt";
  ui().clearCalls();
  // The first answer dismisses the warning; the second gives the save dialog's path.
  ui().pushAll({"OK", "path:" + txt});
  n->cmdListe[2]->DoClick();
  ASSERT_GE(ui().calls().size(), 2u);
  // The warning names the sheet title, not the file.
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Attention, si ce fichier (Cellule d'oignon (x40))\r\n"
                                                 "est déjà ouvert dans un traitement de textes\r\n"
                                                 "l'enregistrement risque de ne pas se faire correctement !"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
  EXPECT_EQ(ui().calls()[1].kind, QStringLiteral("save"));
  EXPECT_EQ(ui().calls()[1].title, QStringLiteral("  Enregistrer le carnet de mesure (TXT)"));
  // The dialog text starts with the suggested name, which is the title with the apostrophe and
  // brackets dropped and blanks as underscores, then the start folder.
  EXPECT_TRUE(ui().calls()[1].text.startsWith("Cellule_doignon_x40.txt\n" + job.RepTravail + "\n"));
  const QByteArray bytes = testenv::readFile(txt);
  // µ goes out as a single Windows-1252 byte, and lines end with CR LF.
  EXPECT_TRUE(bytes.contains("Mesure 1 = 10,2 \xB5m : paroi\r\n"));
  EXPECT_TRUE(bytes.startsWith("Cellule d'oignon (x40)\r\nDate: 12/03/2024   Provenance: Jardin\r\n"));
  // The whole file is the sheet's text converted to Windows-1252.
  EXPECT_EQ(bytes, codec::toCp1252(n->RichtxtComplet->Text()));

  // A failed save names the path and the reason; the window and its sheet stay.
  n->cmdListe[3]->DoClick();  // the separate preview; the notebook keeps its sheet
  const QString sheet = n->RichtxtComplet->Text();
  ui().clearCalls();
  const QString bad = testenv::home() + "/absent/carnet.txt";
  ui().pushAll({"OK", "path:" + bad});
  // Button 4 also goes through the warning and the save dialog; the separate preview is unloaded
  // even though the save then fails.
  n->cmdListe[4]->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmAppercuRtf>());
  // Two messages: the warning, then the error.
  ASSERT_EQ(ui().messageTexts().size(), 2);
  // The report gives error 75 with the path and the system's reason, then the procedure and the
  // form.
  EXPECT_EQ(ui().messageTexts()[1], "Error 75 (Path/File access error: " + bad +
                                         ": No such file or directory) in procedure EnregistrerCarnet of Feuille "
                                         "frmListeMesure");
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->RichtxtComplet->Text(), sheet);
  EXPECT_FALSE(testenv::exists(bad));

  // A cancelled dialog does nothing.
  ui().clearCalls();
  // Cancel at the save dialog leaves only the warning shown.
  ui().pushAll({"OK", "Cancel"});
  n->cmdListe[2]->DoClick();
  EXPECT_EQ(ui().messageTexts().size(), 1);
}

TEST_F(NotebookWindowTest, TheRichTextSheetAndThePreviewEditsReadBackInLibreOffice) {
  OV_SKIP_WITHOUT("soffice");
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  ligne(n, "52.3", "cellule");
  const QString rtf = job.RepTravail + "/carnet.rtf";
  ui().pushAll({"OK", "path:" + rtf});
  // Saved in the default RTF format, through the same warning and dialog.
  n->cmdListe[2]->DoClick();
  ASSERT_TRUE(testenv::exists(rtf));
  // LibreOffice's plain-text reading must equal the sheet with LF line ends, plus one final
  // newline.
  QString text = texteLibreOffice(testenv::convertWithLibreOffice(rtf, "txt:Text (encoded):UTF8", "txt"));
  QString ours = n->RichtxtComplet->Text();
  ours.replace("\r\n", "\n");
  EXPECT_EQ(text, ours + "\n");
  QString html = htmlLibreOffice(testenv::convertWithLibreOffice(rtf, "html", "html"));
  // Exactly one image, and it comes before the "Infos photo" section.
  const qsizetype img = html.indexOf("<img");
  ASSERT_GE(img, 0);
  EXPECT_EQ(html.indexOf("<img", img + 1), -1);
  EXPECT_LT(img, html.indexOf("Infos photo"));
  // The title is bold and blue.
  const qsizetype title = html.indexOf("Cellule");
  ASSERT_GE(title, 0);
  // The markup between the start of the title's paragraph and the title itself.
  const QString before = html.mid(html.lastIndexOf("<p", title), title - html.lastIndexOf("<p", title));
  EXPECT_TRUE(before.contains("color=\"#0000ff\"")) << before.toStdString();
  EXPECT_TRUE(before.contains("<b>")) << before.toStdString();

  // Edits typed in the preview: "Fond clair" deleted; "Jardin" switched out of bold (the
  // whole sheet is emphasised) and into italic.
  n->cmdListe[3]->DoClick();
  frmAppercuRtf* p = frmAppercuRtf::instance();
  RichTextBox* b = p->RichTextBox1;
  // find selects the whole match, so Delete removes both words and leaves "Eclairage : ".
  QTextCursor c = b->document()->find("Fond clair");
  ASSERT_FALSE(c.isNull());
  b->setTextCursor(c);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(b, &del);
  c = b->document()->find("Jardin");
  ASSERT_FALSE(c.isNull());
  b->setTextCursor(c);
  QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
  QApplication::sendEvent(b, &ctrlB);
  QKeyEvent ctrlI(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier);
  QApplication::sendEvent(b, &ctrlI);
  const QString edite = b->Text();
  EXPECT_TRUE(edite.contains("Eclairage : \r\n"));
  const QString rtf2 = job.RepTravail + "/edite.rtf";
  ui().clearCalls();
  ui().pushAll({"OK", "path:" + rtf2});
  // The preview's own RTF save, with the same warning before the dialog.
  p->cmdSauverRtf->DoClick();
  ASSERT_EQ(ui().calls().size(), 2u);
  EXPECT_EQ(ui().calls()[1].title, QStringLiteral("  Enregistrer le carnet de mesure (RTF)"));
  EXPECT_TRUE(ui().calls()[1].text.startsWith("Cellule_doignon_x40.rtf\n"));
  // The dialog's filter text comes last.
  EXPECT_TRUE(ui().calls()[1].text.endsWith("Texte enrichi (*.rtf)"));
  text = texteLibreOffice(testenv::convertWithLibreOffice(rtf2, "txt:Text (encoded):UTF8", "txt"));
  QString attendu = edite;
  attendu.replace("\r\n", "\n");
  EXPECT_EQ(text, attendu + "\n");
  html = htmlLibreOffice(testenv::convertWithLibreOffice(rtf2, "html", "html"));
  const qsizetype jardin = html.indexOf("Jardin");
  ASSERT_GE(jardin, 0);
  // The 120 characters before "Jardin" hold the formatting of its run.
  const QString autour = html.mid(jardin - 120, 120);
  EXPECT_TRUE(autour.contains("<i>")) << autour.toStdString();
  EXPECT_TRUE(autour.contains("font-weight: normal")) << autour.toStdString();
  // The "Provenance" label keeps its bold.
  EXPECT_TRUE(html.mid(html.indexOf("Provenance") - 120, 120).contains("<b>"));
  EXPECT_EQ(html.indexOf("Fond clair"), -1);
  // The notebook's own sheet keeps its content.
  EXPECT_TRUE(n->RichtxtComplet->Text().contains("Fond clair"));
}

TEST_F(NotebookWindowTest, PrintingThroughThePreview) {
  OV_SKIP_WITHOUT("pdftotext");
  imageFinale();
  mesure();
  frmListeMesure* n = carnetOuvert();
  // Right after opening, "Imprimer" shows an empty preview.
  ui().push("OK");
  n->mnuFilePrint->trigger();
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Veuillez préparer l'imprimante"));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Impression"));
  EXPECT_EQ(ui().calls().back().buttons, (QStringList{"OK", "Cancel"}));
  ASSERT_TRUE(forms::isLoaded<frmAppercuRtf>());
  EXPECT_TRUE(frmAppercuRtf::instance()->RichTextBox1->Text().isEmpty());
  forms::unload<frmAppercuRtf>();
  // Cancel opens nothing.
  ui().push("Cancel");
  n->mnuFilePrint->trigger();
  EXPECT_FALSE(forms::isLoaded<frmAppercuRtf>());

  // The page set-up goes through the printer dialog; a cancel is silent.
  ui().clearCalls();
  // Page set-up shows up as a single "print" call, and nothing else is shown after it.
  n->mnuFilePageSetup->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, QStringLiteral("print"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("page setup"));

  ligne(n, "52,3", "cellule");
  n->cmdListe[3]->DoClick();
  frmAppercuRtf* p = frmAppercuRtf::instance();
  // Two prints from one preview window: each goes to the PDF path given, the window stays open,
  // and no temp.rtf is left behind.
  for (const char* name : {"un.pdf", "deux.pdf"}) {
    const QString pdf = testenv::home() + "/" + name;
    ui().push("path:" + pdf);
    p->cmdImprimer->DoClick();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Liste de mesures")) << name;
    EXPECT_TRUE(text.contains("Mesure 1 = 52,3")) << name;
    EXPECT_TRUE(p->isVisible());
  }
  EXPECT_FALSE(testenv::exists(testenv::path("temp.rtf")));

  ui().clearCalls();
  // The folder does not exist, so printing fails with error 482, reported from cmdImprimer_Click.
  ui().push("path:" + testenv::home() + "/absent/trois.pdf");
  p->cmdImprimer->DoClick();
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith("Error 482 (Printer error: "));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(") in procedure cmdImprimer_Click of Feuille frmAppercuRtf"));
}

TEST_F(NotebookWindowTest, TheNotebookGoesWithTheMeasuringWindowAndWithANewImage) {
  imageFinale();
  frmMesure* m = mesure();
  carnetOuvert()->cmdListe[3]->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmAppercuRtf>());
  // Closing the measuring window unloads the notebook and the preview, and the main window shows
  // again.
  m->close();
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  EXPECT_FALSE(forms::isLoaded<frmListeMesure>());
  EXPECT_FALSE(forms::isLoaded<frmAppercuRtf>());
  EXPECT_TRUE(principal()->isVisible());

  // A new image closes the notebook.
  mesure();
  carnetOuvert();
  // Going back to step 1 redraws the steps and unloads the notebook.
  job.EtapeTravail = 1;
  AfficherEtape();
  EXPECT_FALSE(forms::isLoaded<frmListeMesure>());
  // Unloaded by hand so the next Show builds a fresh measuring window in mode 1.
  forms::unload<frmMesure>();

  // Starting scale recovery again closes it too.
  jobimages::put(principal(), jobimages::picture(600, 400, 0), 1);
  // A "No" is queued before the scale steps below.
  ui().push("No");
  job.ModeMesure = 1;
  frmMesure* r = frmMesure::instance();
  r->Show();
  // A 200-pixel horizontal trace given 50 micrometres validates a temporary scale; the notebook
  // button then works in mode 1 too.
  tracer(r, {10, 10}, {210, 10});
  r->txtMicTemp->setText("50");
  r->cmdValiderMesureTemp->DoClick();
  r->cmdListeMesure->DoClick();
  ASSERT_TRUE(forms::isLoaded<frmListeMesure>());
  // Restarting scale recovery unloads the notebook.
  r->cmdRestartRecupEchelle->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmListeMesure>());
}

TEST_F(NotebookWindowTest, PicturesOfTheNotebookAndItsPreview) {
  // Runs only when OSTRAVEL_SHOTS names a folder for the pictures.
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  // A 1024 x 768 drawing of five cells, each with a darker nucleus set right of and above its
  // centre.
  QImage photo(1024, 768, QImage::Format_RGB32);
  photo.fill(QColor(236, 232, 214));
  {
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    for (QPoint c : {QPoint(260, 250), QPoint(520, 330), QPoint(760, 220), QPoint(380, 560), QPoint(700, 560)}) {
      p.setPen(QPen(QColor(120, 90, 140), 4));
      p.setBrush(QColor(205, 185, 210));
      p.drawEllipse(c, 110, 95);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(110, 70, 130));
      p.drawEllipse(c + QPoint(20, -10), 30, 26);
    }
  }
  imageFinale();
  // Replaces the plain test image and uses a 0.4 micrometre scale.
  jobimages::put(principal(), photo, 3);
  job.MicronsParPixel = 0.4f;
  frmMesure* m = mesure();
  frmListeMesure* n = carnetOuvert();
  // Three traces: a cell's long axis, a nucleus, then, after a series heading, a cell of the lower
  // row.
  tracer(m, {150, 170}, {355, 305});
  n->txtMesure[2]->setText("cellule, grand axe");
  entree(n->txtMesure[2]);
  tracer(m, {290, 165}, {315, 165});
  n->txtMesure[2]->setText("noyau");
  entree(n->txtMesure[2]);
  ui().push("text:cellules du bas");
  n->cmdInputSerie->DoClick();
  tracer(m, {265, 350}, {330, 350});
  n->txtMesure[2]->setText("cellule");
  entree(n->txtMesure[2]);
  n->txtAnnotations->setPlainText("Epiderme d'oignon, cellules jeunes.");
  // Lets pending layout and paint events run before grabbing.
  QCoreApplication::processEvents();
  QDir().mkpath(shots);
  ASSERT_TRUE(n->grab().save(QDir(shots).filePath("notebook.png")));
  n->cmdListe[3]->DoClick();
  frmAppercuRtf* p = frmAppercuRtf::instance();
  // A taller preview, so more of the sheet shows.
  p->resize(p->width(), 900);
  QCoreApplication::processEvents();
  ASSERT_TRUE(p->grab().save(QDir(shots).filePath("notebook-preview.png")));
}
