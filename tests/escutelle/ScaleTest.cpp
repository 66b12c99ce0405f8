/*
 * Tests the scale step of the escutelle composer. InitVarEchelle turns the entered pixels,
 * micrometres and bar length into micrometres per pixel of the formatted photo and a bar length in
 * pixels, and refuses bars of 480 pixels or more. The width-correction question rescales a table's
 * pixel count when the table was made at another image width. Other tests cover objective scaling
 * of table values, the reset helpers Debloquer and SansEtalon, the focal-length unit and the
 * choice of table filter. Answers queued with ui().push answer the next question in order, and
 * ui().calls() records each one shown.
 */
#include "escutelle/Scale.h"

#include "escutelle/TableChooser.h"
#include "platform/AppError.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class ScaleTest : public EscutelleTest {
 protected:
  // Builds fields in scale mode with the three texts read as Latin-1; every other field keeps its
  // default.
  ComposerFields echelle(const char* pix, const char* mic, const char* longueur) {
    ComposerFields f;
    f.modeEchelle = true;
    f.txtPix = QString::fromLatin1(pix);
    f.txtMic = QString::fromLatin1(mic);
    f.txtLongueur = QString::fromLatin1(longueur);
    return f;
  }
  // InitVarEchelle only acts when EchelleValide is already true (see
  // NothingOutsideScaleModeOrAfterARefusal), so each call here starts from a valid state.
  ComposerState valide() {
    ComposerState st;
    st.EchelleValide = true;
    return st;
  }
};

TEST_F(ScaleTest, MicrometresPerPixelAndBarLength) {
  photo(3000, 2250, 1024, 768);
  ComposerState st = valide();
  InitVarEchelle(echelle("250", "10", "50"), st, job);
  // 10 µm over 250 pixels of a 3000-pixel original shown 1024 wide gives 10/250 × 3000/1024 =
  // 0.1171875 µm per pixel, and the 50 µm bar is 50/0.1171875 ≈ 426.667 pixels.
  EXPECT_FLOAT_EQ(job.MicronsParPixel, 0.1171875f);
  EXPECT_FLOAT_EQ(st.LongueurEchellePix, 426.667f);
  EXPECT_TRUE(st.EchelleValide);
  EXPECT_TRUE(ui().calls().empty());

  st = valide();
  // 60 µm gives 60/0.1171875 = 512 pixels, past the 480 limit, so the bar is refused with a
  // warning while its length stays stored.
  InitVarEchelle(echelle("250", "10", "60"), st, job);
  EXPECT_FALSE(st.EchelleValide);
  EXPECT_FLOAT_EQ(st.LongueurEchellePix, 512.0f);
  EXPECT_FLOAT_EQ(job.MicronsParPixel, 0.1171875f);  // kept although the bar is refused
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, u"Echelle trop longue (saisir une valeur plus petite)");
  EXPECT_EQ(ui().calls()[0].icon, u"warning");
}

TEST_F(ScaleTest, BarOfExactly480PixelsIsRefused) {
  photo(1024, 768, 1024, 768);
  ComposerState st = valide();
  // At a 1:1 scale the bar length equals its pixels, so 480 itself is refused and 479.999 passes:
  // the limit is strict.
  InitVarEchelle(echelle("1", "1", "480"), st, job);
  EXPECT_FALSE(st.EchelleValide);
  st = valide();
  InitVarEchelle(echelle("1", "1", "479.999"), st, job);
  EXPECT_TRUE(st.EchelleValide);
}

TEST_F(ScaleTest, CroppedPhotoUsesTheCroppedWidth) {
  photo(3000, 2250, 1024, 768);
  job.LargeurRecadrer = 2000;
  job.HauteurRecadrer = 1500;
  ComposerState st = valide();
  // The cropped width takes the original's place: 10/250 × 2000/1024 = 0.078125.
  InitVarEchelle(echelle("250", "10", "10"), st, job);
  EXPECT_NEAR(job.MicronsParPixel, 0.078125f, 1e-6);
}

TEST_F(ScaleTest, NothingOutsideScaleModeOrAfterARefusal) {
  photo(3000, 2250, 1024, 768);
  job.MicronsParPixel = 7;
  ComposerFields f = echelle("250", "10", "50");
  ComposerState st;
  st.EchelleValide = false;
  // The first call starts from a refused state and the second has scale mode off; neither touches
  // MicronsParPixel or shows anything.
  InitVarEchelle(f, st, job);
  f.modeEchelle = false;
  st.EchelleValide = true;
  InitVarEchelle(f, st, job);
  EXPECT_EQ(job.MicronsParPixel, 7);
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(ScaleTest, DivisionByZeroIsReportedAndRefused) {
  // A formatted width of 0 makes the ratio divide by zero; the error is shown in the program's
  // numbered-error form and the scale is refused.
  photo(3000, 2250, 0, 768);
  ComposerState st = valide();
  InitVarEchelle(echelle("250", "10", "50"), st, job);
  EXPECT_FALSE(st.EchelleValide);
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_EQ(ui().messageTexts()[0],
            u"Error 11 (Division by zero) in procedure InitVarEchelle of Feuille frmAjouterEscutelle");
}

TEST_F(ScaleTest, LocaleNumbersAreRead) {
  francais();
  photo(1000, 750, 1000, 750);
  ComposerState st = valide();
  // The French locale reads "12,5" with a decimal comma: 100/400 × 1000/1000 = 0.25 µm per pixel,
  // so 12.5 µm is 50 pixels.
  InitVarEchelle(echelle("400", "100", "12,5"), st, job);
  EXPECT_FLOAT_EQ(job.MicronsParPixel, 0.25f);
  EXPECT_FLOAT_EQ(st.LongueurEchellePix, 50.0f);
}

TEST_F(ScaleTest, WidthCorrectionQuestionAndResult) {
  job.LargeurOrigine = 3000;
  job.HauteurOrigine = 2000;
  job.Largeur = 1024;  // the formatted width differs from the table's: not what is compared
  job.FocaleAPN = 7.1f;
  const QString question = QuestionCorrectionLargeur(3000, 4000);
  EXPECT_TRUE(question.endsWith(
      u"vous ne devez pas utiliser cette correction.\r\nVotre image = 3000 pix - Votre table = 4000 pix\r\n\r\nCorriger ?"));
  EXPECT_TRUE(question.startsWith(u"Si votre table a été réalisée avec une autre définition\r\n"));

  ui().push(QStringLiteral("Yes"));
  // Yes, at the table's focal length and with widths differing, rescales 400 pixels by 3000/4000
  // to 300; the question defaults to No.
  auto r = DemanderCorrectionLargeur(QStringLiteral("400"), 4000, 7.1f, job);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, u"300");
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, u" Modification de l'échelle");
  EXPECT_EQ(ui().calls()[0].icon, u"question");
  EXPECT_EQ(ui().calls()[0].defaultButton, u"No");

  ui().clearCalls();
  ui().push(QStringLiteral("No"));
  // No cancels, returns no value and shows "Annulation ...".
  EXPECT_FALSE(DemanderCorrectionLargeur(QStringLiteral("400"), 4000, 7.1f, job).has_value());
  EXPECT_EQ(ui().messageTexts().last(), u"Annulation ...");

  // Yes, but another focal length or the same width: nothing changes.
  ui().push(QStringLiteral("Yes"));
  EXPECT_FALSE(DemanderCorrectionLargeur(QStringLiteral("400"), 4000, 5.0f, job).has_value());
  ui().push(QStringLiteral("Yes"));
  EXPECT_FALSE(DemanderCorrectionLargeur(QStringLiteral("400"), 3000, 7.1f, job).has_value());
}

TEST_F(ScaleTest, ComparedWidthFollowsTheOrientation) {
  job.LargeurOrigine = 2000;
  job.HauteurOrigine = 3000;
  struct {
    bool portrait, pivotee;
    int attendu;
  } cas[] = {{false, false, 2000}, {true, false, 3000}, {false, true, 3000}, {true, true, 2000}};
  for (const auto& c : cas) {
    job.ImagePortrait = c.portrait;
    job.ImagePivotee = c.pivotee;
    // The compared width is the original height when exactly one of portrait and rotated is set,
    // else the original width.
    EXPECT_EQ(LargeurPhotoComparee(job), c.attendu);
  }
}

TEST_F(ScaleTest, TableScaleAtTheChosenObjective) {
  // The arguments are the table's objective, pixels and micrometres, then the chosen objective:
  // 500 pixels per 100 µm at x10 becomes 500 × 40/10 = 2000 at x40.
  EXPECT_EQ(PixelsPour100Microns(10, 500, 100, QStringLiteral("40")), 2000);
  EXPECT_EQ(PixelsPour100Microns(10, 500, 100, QStringLiteral("10")), 500);
  EXPECT_EQ(PixelsPour100Microns(10, 500, 100, QStringLiteral("100")), 5000);
  // Halves go to the even neighbour: 8 um per pixel gives 12.5, 40 gives 2.5.
  EXPECT_EQ(PixelsPour100Microns(1, 1, 8, QStringLiteral("1")), 12);
  EXPECT_EQ(PixelsPour100Microns(1, 1, 40, QStringLiteral("1")), 2);
  // A non-numeric objective, or zero in the second argument, throws AppError.
  EXPECT_THROW(PixelsPour100Microns(10, 500, 100, QStringLiteral("abc")), AppError);
  EXPECT_THROW(PixelsPour100Microns(10, 0, 100, QStringLiteral("40")), AppError);
  francais();
  EXPECT_EQ(TexteObjectifReference(10), u"(Table : obj. de réf = x10)");
  EXPECT_EQ(TexteObjectifReference(2.5f), u"(Table : obj. de réf = x2,5)");
}

TEST_F(ScaleTest, ScaleButtonsOnTheJobState) {
  job.Microscope = QStringLiteral("BH2");
  job.Modele = QStringLiteral("E995");
  job.Objectif = QStringLiteral("40");
  job.EchelleMic = QStringLiteral("100");
  // Copies microscope and model into the memo fields and returns objective and micrometres; pixels
  // stay empty while EchellePix is empty, and debloquer is true in that case but false once
  // EchellePix is set.
  EchelleMeta m = RecupererEchelleMeta(job);
  EXPECT_EQ(job.MemoMicroscope, u"BH2");
  EXPECT_EQ(job.MemoApPhoto, u"E995");
  EXPECT_EQ(m.objectif.value_or(QString()), u"40");
  EXPECT_EQ(m.microns.value_or(QString()), u"100");
  EXPECT_FALSE(m.pixels.has_value());
  EXPECT_TRUE(m.debloquer);
  job.EchellePix = QStringLiteral("395.062");
  EXPECT_FALSE(RecupererEchelleMeta(job).debloquer);

  ComposerFields f;
  f.modeEchelle = true;
  f.choixTableVisible = true;
  f.txtPix = QStringLiteral("2000");
  f.txtMic = QStringLiteral("100");
  f.ComboObjectif = QStringLiteral("40");
  f.optUnite = 1;
  f.OptUniteObj = 1;
  f.txtMicroMan = QStringLiteral("Focale");
  f.ComboObjectifMan = QStringLiteral("7.1");
  f.txtApPhotoMan = QStringLiteral("E995");
  ComposerState st;
  st.TableAppliquee = true;
  job.MemoPixels = QStringLiteral("2000");
  job.MicronsParPixel = 0.5f;
  job.ExtrapolationFoc = true;

  ComposerFields g = f;
  ComposerState s2 = st;
  // Debloquer clears the table-filled scale texts, the applied flag, extrapolation and the three
  // memos, but keeps the manual fields and MicronsParPixel.
  Debloquer(g, s2, job);
  EXPECT_TRUE(g.txtPix.isEmpty() && g.txtMic.isEmpty() && g.ComboObjectif.isEmpty());
  EXPECT_EQ(g.txtMicroMan, u"Focale");  // manual fields keep their texts
  EXPECT_FALSE(s2.TableAppliquee);
  EXPECT_FALSE(job.ExtrapolationFoc);
  EXPECT_TRUE(job.MemoPixels.isEmpty() && job.MemoMicroscope.isEmpty() && job.MemoApPhoto.isEmpty());
  EXPECT_EQ(job.MicronsParPixel, 0.5f);

  // SansEtalon leaves scale mode and hides the table choice, clears scale and manual texts except
  // the camera field, sets both units to 0, marks the scale valid and zeroes MicronsParPixel.
  SansEtalon(f, st, job);
  EXPECT_FALSE(f.modeEchelle);
  EXPECT_FALSE(f.choixTableVisible);
  EXPECT_TRUE(f.txtPix.isEmpty() && f.txtMic.isEmpty() && f.ComboObjectif.isEmpty());
  EXPECT_TRUE(f.txtMicroMan.isEmpty() && f.ComboObjectifMan.isEmpty());
  EXPECT_EQ(f.txtApPhotoMan, u"E995");
  EXPECT_EQ(f.optUnite, 0);
  EXPECT_EQ(f.OptUniteObj, 0);
  EXPECT_TRUE(st.EchelleValide);
  EXPECT_FALSE(st.TableAppliquee);
  EXPECT_EQ(job.MicronsParPixel, 0);
}

TEST_F(ScaleTest, FocalLengthUnit) {
  ComposerFields f;
  // Without a focal length UniteFocale returns false and fills nothing; with 7.1 it writes the
  // value in locale form and sets "Focale", but leaves an existing "Loupe" in place.
  EXPECT_FALSE(UniteFocale(f, job));
  EXPECT_TRUE(f.txtMicroMan.isEmpty());
  francais();
  job.FocaleAPN = 7.1f;
  EXPECT_TRUE(UniteFocale(f, job));
  EXPECT_EQ(f.ComboObjectifMan, u"7,1");
  EXPECT_EQ(f.txtMicroMan, u"Focale");
  f.txtMicroMan = QStringLiteral("Loupe");
  UniteFocale(f, job);
  EXPECT_EQ(f.txtMicroMan, u"Loupe");
}

TEST_F(ScaleTest, TableChooserFilterAndQuestion) {
  // No focal length and no model give SansModele, a focal length alone gives Aucun, and a model
  // gives AvecModele with or without one; extrapolation is only proposed when both are known.
  EXPECT_EQ(ChoisirFiltre(job), FiltreTables::SansModele);
  job.FocaleAPN = 7.1f;
  EXPECT_EQ(ChoisirFiltre(job), FiltreTables::Aucun);
  EXPECT_FALSE(ExtrapolationProposee(job));
  job.Modele = QStringLiteral("E995");
  EXPECT_EQ(ChoisirFiltre(job), FiltreTables::AvecModele);
  EXPECT_TRUE(ExtrapolationProposee(job));
  job.FocaleAPN = 0;
  EXPECT_EQ(ChoisirFiltre(job), FiltreTables::AvecModele);
  EXPECT_EQ(TexteAucuneCorrespondance(), u"Aucune correspondance\r\ntoutes les tables sont visibles");
  EXPECT_EQ(TexteFiltreActif(), u"Etat = activé !\r\nVérifiez : obj/micro/connection");

  job.LargeurOrigine = 3000;
  job.FocaleAPN = 7.1f;
  bool corriger = true;
  // Same width and focal length are accepted silently with no correction; another width at the
  // same focal length asks, and Yes requests a correction; another focal length accepts on Yes
  // without one; with no answer queued the default No refuses.
  EXPECT_TRUE(AccepterTableDifferente(3000, 7.1f, job, corriger));
  EXPECT_FALSE(corriger);
  EXPECT_TRUE(ui().calls().empty());
  ui().push(QStringLiteral("Yes"));
  EXPECT_TRUE(AccepterTableDifferente(4000, 7.1f, job, corriger));
  EXPECT_TRUE(corriger);
  EXPECT_EQ(ui().calls().back().title, u"Largeur et/ou Focale");
  ui().push(QStringLiteral("Yes"));
  EXPECT_TRUE(AccepterTableDifferente(4000, 5.0f, job, corriger));
  EXPECT_FALSE(corriger);
  EXPECT_FALSE(AccepterTableDifferente(4000, 7.1f, job, corriger));  // default No
}
