/*
 * Tests the building of the escutelle's texts. AssemblerChoix joins up to three values by a bit
 * code, and the checkbox codes select which fields enter each line. The tests also cover the bar
 * label and ratio texts and the ratio computed from the job. Finally they check the plan from
 * PlanifierEscutelle, whose texts are found by their base line and side. The plan changes with the
 * scale mode, a refused bar, EscutelleHB and the height variant.
 */
#include "escutelle/EscutelleText.h"

#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class EscutelleTextTest : public EscutelleTest {
 protected:
  // y is compared exactly. The base lines used, such as 70.5 and 87.5, are exact in a double.
  static const TexteEscutelle* trouver(const PlanEscutelle& p, double y, bool droite) {
    for (const auto& t : p.textes)
      if (t.y == y && t.droite == droite) return &t;
    return nullptr;
  }
};

// In the code, 4 adds the lighting, 2 adds the mounting with its label, and 1 adds the staining
// with its label. Parts are joined by " - ". Codes outside 0 to 7, such as -1 and 8, give an empty
// text.
TEST(AssemblerChoix, CodeTable) {
  const QString e = QStringLiteral("Fond clair"), m = QStringLiteral("Naphrax"), c = QStringLiteral("Lugol");
  const QString lm = QStringLiteral("Prép : "), lc = QStringLiteral("Colo : ");
  struct {
    int code;
    const char* attendu;
  } cas[] = {
      {-1, ""},
      {0, ""},
      {1, "Colo : Lugol"},
      {2, "Prép : Naphrax"},
      {3, "Prép : Naphrax - Colo : Lugol"},
      {4, "Fond clair"},
      {5, "Fond clair - Colo : Lugol"},
      {6, "Fond clair - Prép : Naphrax"},
      {7, "Fond clair - Prép : Naphrax - Colo : Lugol"},
      {8, ""},
  };
  for (const auto& k : cas)
    EXPECT_EQ(AssemblerChoix(e, m, c, QString(), lm, lc, static_cast<int16_t>(k.code)),
              QString::fromUtf8(k.attendu))
        << k.code;
  // An empty value drops its label too, and no separator is left over.
  EXPECT_EQ(AssemblerChoix(e, QString(), c, QString(), lm, lc, 7), u"Fond clair - Colo : Lugol");
  EXPECT_EQ(AssemblerChoix(e, QString(), c, QString(), lm, lc, 6), u"Fond clair");
  EXPECT_EQ(AssemblerChoix(QString(), QString(), QString(), QString(), lm, lc, 7), u"");
}

TEST_F(EscutelleTextTest, FieldBoxCodes) {
  ComposerFields f;
  // With every box checked, both codes are 7.
  EXPECT_EQ(CodeSousTitre(f), 7);
  EXPECT_EQ(CodeTroisiemeLigne(f), 7);
  f.chkChoixChamp[ChampMontage] = false;
  // Unchecking the mounting removes bit 2: 7 becomes 5. Unchecking lighting and staining as well
  // leaves 0.
  EXPECT_EQ(CodeSousTitre(f), 5);
  f.chkChoixChamp[ChampEclairage] = false;
  f.chkChoixChamp[ChampColoration] = false;
  EXPECT_EQ(CodeSousTitre(f), 0);
  f.chkChoixChamp[ChampAuteur] = false;
  // For the third line, unchecking the author also removes bit 2.
  EXPECT_EQ(CodeTroisiemeLigne(f), 5);
}

TEST_F(EscutelleTextTest, LabelTexts) {
  francais();
  // The bar label is the length and unit, the objective, then the ratio, with the French comma.
  // The true flag adds "[*]", and an empty objective still leaves "obj. x".
  EXPECT_EQ(TexteEtiquetteEchelle(50, QStringLiteral("µm"), false, QStringLiteral("40"), 2.9f),
            u"50 µm   obj. x40   R = 1:2,9");
  EXPECT_EQ(TexteEtiquetteEchelle(50, QStringLiteral("µm"), true, QString(), 2.9f),
            u"50 µm [*]   obj. x   R = 1:2,9");
  EXPECT_EQ(TexteEtiquetteEchelle(0.5f, QStringLiteral("mm"), false, QStringLiteral("10"), 0.8f),
            u"0,5 mm   obj. x10");
  EXPECT_EQ(TexteRapport(1), u"   R = 1:1");
  EXPECT_EQ(TexteRapport(3.8f), u"   R = 1:3,8");
  EXPECT_EQ(TexteRapport(0.9f), u"");

  EXPECT_EQ(LigneMicroPhoto(true, false, "BH2", "E995"), u"Micro / Bino: BH2");
  EXPECT_EQ(LigneMicroPhoto(false, true, "BH2", "E995"), u"Photo : E995");
  EXPECT_EQ(LigneMicroPhoto(true, true, "BH2", "E995"), u"Micro / Bino : BH2 - Photo : E995");
  EXPECT_EQ(LigneMicroPhoto(false, false, "BH2", "E995"), u"");
  EXPECT_EQ(LigneMicroObjectif("BH2", "", "x"), u"Micro / Macro : BH2");
  EXPECT_EQ(LigneMicroObjectif("", "40", "x"), u"Obj. 40x");
  // The objective's unit follows its value with no space: "7,1mm".
  EXPECT_EQ(LigneMicroObjectif("Focale", "7,1", "mm"), u"Micro / Macro : Focale - Obj. 7,1mm");
  EXPECT_EQ(LigneMicroObjectif("", "", "x"), u"");
}

TEST_F(EscutelleTextTest, ReductionRatio) {
  photo(3000, 2250, 1024, 768);
  // The ratio is one decimal of 3000 / 1024 = 2.93, so 2.9.
  EXPECT_FLOAT_EQ(RapportReduction(job), 2.9f);
  job.LargeurRecadrer = 2000;
  // A crop width takes the place of the original width: 2000 / 1024 = 1.95, shown as 2.0.
  EXPECT_FLOAT_EQ(RapportReduction(job), 2.0f);
  job.Largeur = 2048;  // the working image's width does not count, the formatted one does
  EXPECT_FLOAT_EQ(RapportReduction(job), 2.0f);
  job.SecondFormatage = true;
  job.ReductionImage = 3.8f;
  // After a second formatting, the stored ReductionImage is used as it is.
  EXPECT_FLOAT_EQ(RapportReduction(job), 3.8f);
  job.SecondFormatage = false;
  job.LargeurFormatee = 0;
  // A formatted width of zero gives 0 and no division.
  EXPECT_EQ(RapportReduction(job), 0);
}

TEST_F(EscutelleTextTest, PlanInScaleMode) {
  francais();
  photo(3000, 2250, 1024, 768);
  job.Microscope = QStringLiteral("BH2");
  job.Modele = QStringLiteral("E995");
  ComposerFields f;
  f.modeEchelle = true;
  f.txtLongueur = QStringLiteral("50");
  f.ComboObjectif = QStringLiteral("40");
  f.txtCommentaire = QStringLiteral("  Navicula  ");
  f.ComboEclairage = QStringLiteral("Fond clair");
  f.comboColoration = QStringLiteral("Lugol");
  f.comboProvenance = QStringLiteral("Etang");
  f.txtNomAuteur = QStringLiteral("Jean");
  f.comboJour = "14", f.comboMois = "07", f.comboAnnee = "2019";
  f.shpEchelle = 0x0000FF;
  f.shpTexte = 0x00FF00;
  ComposerState st = etatOuvert();
  st.EchelleValide = true;
  st.LongueurEchellePix = 426.667f;
  PlanEscutelle p = PlanifierEscutelle(f, st, job);

  // segments[1] is the bar. The test reads its start, end and colour, and the other three segments
  // are not checked.
  ASSERT_EQ(p.segments.size(), 4u);
  EXPECT_EQ(p.segments[1].x1, 12);
  EXPECT_EQ(p.segments[1].y1, 26);
  EXPECT_NEAR(p.segments[1].x2, 12 + 426.667, 1e-3);
  EXPECT_EQ(p.segments[1].couleur, 0x0000FF);
  const TexteEscutelle* label = trouver(p, 16, false);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->texte, u"50 µm   obj. x40   R = 1:2,9");
  EXPECT_EQ(label->police.nom, u"Arial");
  // The label is written one point larger than the 8-point subtitle font, in the bar's colour.
  EXPECT_EQ(label->police.taille, 9);
  EXPECT_EQ(label->couleur, 0x0000FF);
  const TexteEscutelle* micro = trouver(p, 46, false);
  ASSERT_TRUE(micro);
  EXPECT_EQ(micro->texte, u"Micro / Bino : BH2 - Photo : E995");
  EXPECT_EQ(micro->police.taille, 8);

  const TexteEscutelle* titre = trouver(p, 17, true);
  ASSERT_TRUE(titre);
  EXPECT_EQ(titre->texte, u"Navicula");
  // The title is right-aligned 12 pixels from the right edge and trimmed of its spaces. It uses
  // the bold title font and the text colour.
  EXPECT_EQ(titre->x, 1024 - 12);
  EXPECT_EQ(titre->police.nom, u"Comic Sans MS");
  EXPECT_TRUE(titre->police.gras);
  EXPECT_EQ(titre->couleur, 0x00FF00);
  ASSERT_TRUE(trouver(p, 33, true));
  EXPECT_EQ(trouver(p, 33, true)->texte, u"Fond clair - Colo : Lugol");
  EXPECT_EQ(trouver(p, 33, true)->police.nom, u"Arial");
  ASSERT_TRUE(trouver(p, 49, true));
  // The third line joins the origin, the author and the date given as day/month/year.
  EXPECT_EQ(trouver(p, 49, true)->texte, u"Etang - Jean - 14/07/2019");

  // A bar refused: no left block at all, the right block still there.
  st.EchelleValide = false;
  p = PlanifierEscutelle(f, st, job);
  EXPECT_TRUE(p.segments.empty());
  EXPECT_FALSE(trouver(p, 16, false));
  EXPECT_TRUE(trouver(p, 17, true));

  // Escutelle on the photo: no third line, no microscope line.
  job.EscutelleHB = QStringLiteral("0");
  st = etatOuvert();
  st.EchelleValide = true;
  st.LongueurEchellePix = 100;
  p = PlanifierEscutelle(f, st, job);
  // With the escutelle on the photo, only the bar label, the title and the subtitle are left.
  EXPECT_EQ(p.textes.size(), 3u);
  EXPECT_FALSE(trouver(p, 46, false));
}

TEST_F(EscutelleTextTest, PlanWithoutScaleAndVariantLines) {
  photo(3000, 2000, 1024, 683);
  ComposerFields f;
  f.txtMicroMan = QStringLiteral("BH2");
  f.ComboObjectifMan = QStringLiteral("40");
  f.txtApPhotoMan = QStringLiteral("E995");
  f.txtCommentaire = QStringLiteral("Titre");
  ComposerState st = etatOuvert();  // variant 103
  // A 3:2 photo below which the escutelle is placed gives the 103-pixel variant, which moves the
  // left lines down.
  ASSERT_EQ(st.HauteurEscutelle, 103);
  PlanEscutelle p = PlanifierEscutelle(f, st, job);
  EXPECT_TRUE(p.segments.empty());
  ASSERT_TRUE(trouver(p, 70.5, false));
  EXPECT_EQ(trouver(p, 70.5, false)->texte, u"Micro / Macro : BH2 - Obj. 40x");
  ASSERT_TRUE(trouver(p, 87.5, false));
  // Without scale mode, the left block lists the manual microscope, objective and camera. The
  // ratio uses the fixture's "." separator.
  EXPECT_EQ(trouver(p, 87.5, false)->texte, u"Photo : E995   R = 1:2.9");
  // A 1.5 photo filling the output width: the right block starts lower.
  EXPECT_TRUE(trouver(p, 63, true));

  f.chkChoixChamp[ChampMicroscope] = false;
  f.chkChoixChamp[ChampApPhoto] = false;
  f.chkChoixChamp[ChampTitre] = false;
  p = PlanifierEscutelle(f, st, job);
  // Each unchecked field removes its own line; no other line moves into its place.
  EXPECT_FALSE(trouver(p, 70.5, false));
  EXPECT_FALSE(trouver(p, 87.5, false));
  EXPECT_FALSE(trouver(p, 63, true));

  EXPECT_EQ(BaseEchelle(60), 26);
  EXPECT_EQ(BaseEchelle(40), 26);
  EXPECT_EQ(BaseEchelle(64), 50);
  // The bar's base line is 26 for the 60 and 40 variants, 50 for 64 and 80.5 for 103.
  EXPECT_EQ(BaseEchelle(103), 80.5);
}
