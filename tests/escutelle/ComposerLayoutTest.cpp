/*
 * Tests the composer's layout. It covers the background size, the escutelle height and the info
 * label chosen from the formatted photo and EscutelleHB, and the default placement options that
 * follow from that layout. It also covers the warning for a photo larger than the output, the
 * source photo texts, and the small visibility helpers. The last tests check how the field values
 * pass into the job's memo state and back, including a second formatting that fills the fields
 * from the metadata. Every test starts from the fixture's job: a 1024 x 768 output with
 * EscutelleHB "1".
 */
#include "escutelle/ComposerLayout.h"

#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class ComposerLayoutTest : public EscutelleTest {};

TEST_F(ComposerLayoutTest, BackgroundVariantAndPlacementTable) {
  // One table row holds the following. lf and hf are the formatted photo size and hb is
  // EscutelleHB. fondL, fondH and variante are the expected background size and escutelle height.
  // transparence and align are the expected option values, and alignActive is expected for both
  // alignActive and fondsBlancs. info is the expected label.
  struct Cas {
    int lf, hf;
    const char* hb;
    int fondL, fondH, variante;
    int transparence, align;
    bool alignActive;
    const char* info;
  } cas[] = {
      {1024, 768, "1", 1024, 828, 60, 0, 1, true, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
      {1024, 768, "0", 1024, 768, 40, 0, 1, true, "Infos: Le escutelle (2 lignes) sera collé sur l'image"},
      {1024, 683, "1", 1024, 828, 103, 0, 0, true, "Infos: Escutelle RN (3 lignes) sera placé sous l'image"},
      {1024, 683, "0", 1024, 768, 64, 0, 0, true, "Infos: Escutelle RN (2 lignes) sera placé sur le fond"},
      {600, 450, "1", 640, 540, 60, 0, 1, true, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
      {600, 450, "0", 640, 480, 40, 0, 1, true, "Infos: Le escutelle (2 lignes) sera collé sur l'image"},
      {576, 768, "1", 1024, 828, 60, 0, 1, true, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
      // Ratio 1.40 filling the width: the last row of the table.
      {1024, 731, "0", 1024, 768, 40, 2, 0, false, "Infos: Le escutelle (2 lignes) sera collé sur l'image"},
      {1024, 731, "1", 1024, 828, 60, 0, 0, false, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
      // Wider than 1.5: centred.
      {1024, 600, "1", 1024, 828, 60, 0, 1, true, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
      // A 3:2 photo narrower than the background goes back to the first row.
      {960, 640, "1", 1024, 828, 60, 0, 1, true, "Infos: Le escutelle (3 lignes) sera placé sous l'image"},
  };
  for (const Cas& c : cas) {
    // The loaded size stays 3000 x 2000 in every row; only the formatted size and EscutelleHB
    // change. A 600 x 450 photo gets a 640-wide background, and every other row gets 1024.
    photo(3000, 2000, c.lf, c.hf);
    job.EscutelleHB = QString::fromLatin1(c.hb);
    const Disposition d = CalculerDisposition(job);
    const QString ctx = QStringLiteral("%1x%2 HB %3").arg(c.lf).arg(c.hf).arg(c.hb);
    EXPECT_TRUE(d.fondValide) << ctx.toStdString();
    EXPECT_EQ(d.LargeurFond, c.fondL) << ctx.toStdString();
    EXPECT_EQ(d.HauteurFond, c.fondH) << ctx.toStdString();
    EXPECT_EQ(d.HauteurEscutelle, c.variante) << ctx.toStdString();
    EXPECT_EQ(d.lblInfosEscutelle, QString::fromUtf8(c.info)) << ctx.toStdString();
    // Transparency is offered only when the escutelle goes on the photo ("0"), in every row.
    EXPECT_EQ(d.transparenceActive, QString::fromLatin1(c.hb) == u"0") << ctx.toStdString();
    const Placement p = PlacementParDefaut(job, d);
    EXPECT_EQ(p.optTransparence, c.transparence) << ctx.toStdString();
    EXPECT_EQ(p.optAlign, c.align) << ctx.toStdString();
    EXPECT_EQ(p.alignActive, c.alignActive) << ctx.toStdString();
    // fondsBlancs follows alignActive in every row. Both are false only for the 1.40 photo that
    // fills the width.
    EXPECT_EQ(p.fondsBlancs, c.alignActive) << ctx.toStdString();
  }
}

TEST_F(ComposerLayoutTest, ShadowOfferedOnlyForThreeByTwo) {
  photo(3000, 2000, 1024, 683);
  // A photo loaded at 3000 x 2000 and formatted to 1024 x 683 offers the shadow; a 4:3 one does
  // not.
  EXPECT_TRUE(CalculerDisposition(job).ombrageVisible);
  photo(3000, 2250, 1024, 768);
  EXPECT_FALSE(CalculerDisposition(job).ombrageVisible);
}

TEST_F(ComposerLayoutTest, PhotoLargerThanTheFormatIsRefusedWithAMessage) {
  photo(3000, 2250, 1152, 864);
  const Disposition d = CalculerDisposition(job);
  EXPECT_FALSE(d.fondValide);
  // A 1152 x 864 photo is larger than the 1024 x 768 output, so the background is invalid.
  // VerifierFond refuses it with a single warning that names the photo's size.
  EXPECT_FALSE(VerifierFond(d, job));
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].icon, u"warning");
  EXPECT_TRUE(ui().calls()[0].text.contains(u"1152 x 864"));

  photo(3000, 2250, 1024, 768);
  EXPECT_TRUE(VerifierFond(CalculerDisposition(job), job));
  // A valid background passes without any new call to the user interface, so the count stays at 1.
  EXPECT_EQ(ui().calls().size(), 1u);
}

TEST_F(ComposerLayoutTest, SourcePhotoTexts) {
  EXPECT_EQ(TexteModeleSource(job), u"N/A");
  job.Modele = QStringLiteral("DSC-W5");
  EXPECT_EQ(TexteModeleSource(job), u"DSC-W5");
  // A focal length of zero is shown as "0 mm ou N/A". After francais() the separator is a comma.
  EXPECT_EQ(TexteFocaleSource(job), u"0 mm ou N/A");
  francais();
  job.FocaleAPN = 7.9f;
  EXPECT_EQ(TexteFocaleSource(job), u"7,9 mm");

  struct {
    bool pivotee, portrait;
    const char* texte;
  } cas[] = {{false, false, "3000 pix"},
             {false, true, "3000 (2000) pix"},
             {true, false, "2000 (3000) pix"},
             {true, true, "3000 (2000) pix"}};
  // The original width is 3000 and the initial width 2000. The text shows one width, or two with
  // the other width in brackets, depending on the rotation and portrait flags, as in the table
  // above.
  job.LargeurOrigine = 3000;
  job.HauteurOrigine = 2000;
  job.LargeurInitiale = 2000;
  for (const auto& c : cas) {
    job.ImagePivotee = c.pivotee;
    job.ImagePortrait = c.portrait;
    EXPECT_EQ(TexteLargeurSource(job), QString::fromLatin1(c.texte)) << c.texte;
  }
}

TEST_F(ComposerLayoutTest, SmallHelpers) {
  EXPECT_EQ(TexteEchantillonPolice(12, QStringLiteral("Comic Sans MS")), u"12-Comic Sans MS");
  job.ApnLarg = 800;
  // FenetreCentree is true for an ApnLarg of 800 and false for 1024.
  EXPECT_TRUE(FenetreCentree(job));
  job.ApnLarg = 1024;
  EXPECT_FALSE(FenetreCentree(job));
  EXPECT_FALSE(MarqueurMotClefVisible(job));
  job.Classement[5] = QStringLiteral("Navicula");
  // The keyword marker shows once Classement[5] has a value.
  EXPECT_TRUE(MarqueurMotClefVisible(job));

  job.EchellePix = QStringLiteral("395.062");
  job.EchelleMic = QStringLiteral("100");
  photo(3000, 2250, 1024, 768);
  EXPECT_TRUE(OffrirEchelleMeta(job));
  photo(3000, 2000, 1024, 683);
  EXPECT_TRUE(OffrirEchelleMeta(job));
  photo(3000, 1500, 1024, 512);
  // The scale from the metadata is offered for 4:3 and 3:2 photos but not for a 2:1 one (1024 x
  // 512). It is also not offered when EchellePix is empty.
  EXPECT_FALSE(OffrirEchelleMeta(job));
  photo(3000, 2250, 1024, 768);
  job.EchellePix.clear();
  EXPECT_FALSE(OffrirEchelleMeta(job));
}

TEST_F(ComposerLayoutTest, MemoryRoundTripThroughTheJobState) {
  ComposerFields f;
  f.txtCommentaire = QStringLiteral("Navicula sp.");
  f.txtNomAuteur = QStringLiteral("J. Martin");
  f.comboProvenance = QStringLiteral("Etang");
  f.comboColoration = QStringLiteral("Lugol");
  f.comboMontage = QStringLiteral("Naphrax");
  f.ComboEclairage = QStringLiteral("Fond Noir");
  f.chkTraitNum = {true, false, true, false};
  f.ComboObjectif = QStringLiteral("40");
  f.txtPix = QStringLiteral("250");
  f.txtMic = QStringLiteral("10");
  f.txtLongueur = QStringLiteral("50");
  f.couleurTexte = 0x0000FF;
  f.couleurFondEscutelle = 0x00FF00;
  f.couleurFond = 0xFF0000;
  f.shpTexte = 1, f.shpEchelle = 2, f.shpFond = 3, f.shpEscutelle = 4;
  f.optTransparence = 2;
  f.optAlign = 0;
  f.modeEchelle = true;
  f.choixTableVisible = true;
  f.policesOuvert = true;
  f.chkOmbrage = true;
  f.txtMicroMan = QStringLiteral("Olympus");
  f.txtApPhotoMan = QStringLiteral("Coolpix");
  f.ComboObjectifMan = QStringLiteral("10");
  f.OptUniteObj = 1;
  job.Microscope = QStringLiteral("BH2");
  job.Modele = QStringLiteral("E995");
  // MemoriserComposition reads the bar length from its text and takes the microscope and camera
  // from the job, not from the manual fields.
  MemoriserComposition(f, job);
  EXPECT_EQ(job.MemoLongueur, 50);
  EXPECT_EQ(job.MemoMicroscope, u"BH2");
  EXPECT_EQ(job.MemoApPhoto, u"E995");
  EXPECT_EQ(job.MemoTransparence, 2);
  EXPECT_EQ(job.MemoAlignement, 0);

  job.NomAuteurDefaut = QStringLiteral("Défaut");
  job.NomAuteur = QStringLiteral("J. Martin");
  ComposerFields g;
  InitialiserChamps(g, job);
  EXPECT_EQ(g.txtCommentaire, f.txtCommentaire);
  EXPECT_EQ(g.txtNomAuteur, f.txtNomAuteur);
  EXPECT_EQ(g.comboProvenance, f.comboProvenance);
  EXPECT_EQ(g.comboColoration, f.comboColoration);
  EXPECT_EQ(g.comboMontage, f.comboMontage);
  EXPECT_EQ(g.ComboEclairage, f.ComboEclairage);
  EXPECT_EQ(g.chkTraitNum, f.chkTraitNum);
  EXPECT_EQ(g.ComboObjectif, u"40");
  EXPECT_EQ(g.txtPix, u"250");
  EXPECT_EQ(g.txtMic, u"10");
  EXPECT_EQ(g.txtLongueur, u"50");
  EXPECT_EQ(g.couleurTexte, f.couleurTexte);
  EXPECT_EQ(g.couleurFondEscutelle, f.couleurFondEscutelle);
  EXPECT_EQ(g.couleurFond, f.couleurFond);
  EXPECT_EQ(g.shpTexte, 1);
  EXPECT_EQ(g.shpEchelle, 2);
  EXPECT_EQ(g.shpFond, 3);
  EXPECT_EQ(g.shpEscutelle, 4);
  EXPECT_TRUE(g.modeEchelle);
  EXPECT_TRUE(g.choixTableVisible);
  EXPECT_TRUE(g.policesOuvert);
  EXPECT_TRUE(g.chkOmbrage);
  EXPECT_EQ(g.txtMicroMan, u"Olympus");
  EXPECT_EQ(g.txtApPhotoMan, u"Coolpix");
  EXPECT_EQ(g.ComboObjectifMan, u"10");
  EXPECT_EQ(g.OptUniteObj, 1);
  // Transparency and alignment are not restored.
  EXPECT_EQ(g.optTransparence, 0);
  EXPECT_EQ(g.optAlign, 1);

  // A new image: NomAuteur empty gives the default author.
  job.NomAuteur.clear();
  ComposerFields h;
  InitialiserChamps(h, job);
  EXPECT_EQ(h.txtNomAuteur, u"Défaut");
}

TEST_F(ComposerLayoutTest, BarLengthThatIsNoNumberKeepsTheLastOne) {
  ComposerFields f;
  f.txtLongueur = QStringLiteral("100");
  MemoriserComposition(f, job);
  EXPECT_EQ(job.MemoLongueur, 100);
  // Empty text, text that is not a number, and a number too large for a 32-bit int all leave the
  // last valid length in place.
  for (const char* t : {"", "abc", "99999999999"}) {
    f.txtLongueur = QString::fromLatin1(t);
    MemoriserComposition(f, job);
    EXPECT_EQ(job.MemoLongueur, 100) << t;
  }
  f.txtLongueur = QStringLiteral("40000");  // beyond 16 bits, still stored
  MemoriserComposition(f, job);
  EXPECT_EQ(job.MemoLongueur, 40000);
}

TEST_F(ComposerLayoutTest, SecondFormattingFillsTheFieldsFromTheMetadata) {
  // With SecondFormatage, InitialiserChamps fills the fields from the job's metadata instead of
  // the memo state.
  photo(3000, 2250, 1024, 768);
  job.SecondFormatage = true;
  job.TitreImage = QStringLiteral("Ancien titre");
  job.Eclairage = QStringLiteral("Polarisation");
  job.UniteEtalon = QStringLiteral("mm");
  job.TraitementNum = {0, 1, 0, 1};
  job.Microscope = QStringLiteral("BH2");
  job.Modele = QStringLiteral("E995");
  job.Objectif = QStringLiteral("40");
  job.UniteObj = QStringLiteral("mm");
  job.EchellePix = QStringLiteral("395.062");
  job.EchelleMic = QStringLiteral("100");
  job.NomAuteurDefaut = QStringLiteral("Défaut");
  ComposerFields f;
  InitialiserChamps(f, job);
  // EchellePix and EchelleMic are both set, so scale mode and the choice table come on.
  EXPECT_TRUE(f.modeEchelle);
  EXPECT_TRUE(f.choixTableVisible);
  EXPECT_EQ(f.txtCommentaire, u"Ancien titre");
  EXPECT_EQ(f.ComboEclairage, u"Polarisation");
  // UniteEtalon "mm" selects unit option 1, and UniteObj "mm" likewise gives OptUniteObj 1.
  EXPECT_EQ(f.optUnite, 1);
  // TraitementNum 0 and 1 become false and true, position by position.
  EXPECT_EQ(f.chkTraitNum, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(f.txtMicroMan, u"BH2");
  EXPECT_EQ(f.txtApPhotoMan, u"E995");
  EXPECT_EQ(f.ComboObjectifMan, u"40");
  EXPECT_EQ(f.OptUniteObj, 1);
  EXPECT_EQ(f.txtNomAuteur, u"Défaut");
}
