/*
 * Checks the escutelle's appearance helpers on a bare ComposerFields: fields set aside in a
 * ChampsReserves and brought back, colour targets and the pipette, the font dialog writing the
 * user ini, shadow pictures by width, and the reset of the texts. Dialog answers are queued with
 * ui().push and each box shown is read back from ui().calls(), so a test sees the boxes it caused
 * in their order.
 */
#include "escutelle/Appearance.h"

#include "core/Settings.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class AppearanceTest : public EscutelleTest {};

TEST_F(AppearanceTest, FieldBoxSetsTheTextAsideAndBringsItBack) {
  ComposerFields f;
  ChampsReserves reserve;
  f.txtCommentaire = QStringLiteral("Navicula");
  f.comboMontage = QStringLiteral("Naphrax");
  f.comboJour = QStringLiteral("14");
  // Unticking the title moves its text into the reserve and shows the placeholder. Of the three
  // fields unticked here, only the title warns, so one message remains, and the date keeps its
  // shown value.
  BasculerChamp(f, reserve, ChampTitre, false);
  EXPECT_EQ(f.txtCommentaire, u"*** Champ inutilisé ***");
  EXPECT_FALSE(f.chkChoixChamp[ChampTitre]);
  EXPECT_EQ(ui().messageTexts(), QStringList{"Attention : Il est déconseillé d'enlever le titre !"});
  BasculerChamp(f, reserve, ChampMontage, false);
  BasculerChamp(f, reserve, ChampDate, false);
  EXPECT_EQ(f.comboJour, u"14");
  EXPECT_EQ(ui().messageTexts().size(), 1);
  // Unticking again changes nothing.
  BasculerChamp(f, reserve, ChampMontage, false);
  // The second untick must not overwrite the reserve with the placeholder, so it still holds the
  // first value.
  EXPECT_EQ(reserve[ChampMontage], u"Naphrax");

  TousLesChamps(f, reserve);
  EXPECT_EQ(f.txtCommentaire, u"Navicula");
  EXPECT_EQ(f.comboMontage, u"Naphrax");
  for (bool b : f.chkChoixChamp) EXPECT_TRUE(b);
}

TEST_F(AppearanceTest, DefaultColoursAndColourButtons) {
  ComposerFields f;
  // The text colour also paints the scale bar. The scale target changes only the bar and leaves
  // shpTexte, and a later text colour takes the bar back.
  AppliquerCouleur(f, CibleCouleur::Texte, 0x0000FF);
  EXPECT_EQ(f.shpEchelle, 0x0000FF);
  AppliquerCouleur(f, CibleCouleur::Echelle, 0xFF0000);
  EXPECT_EQ(f.shpEchelle, 0xFF0000);
  EXPECT_EQ(f.shpTexte, 0x0000FF);
  AppliquerCouleur(f, CibleCouleur::Texte, 0x00FF00);
  EXPECT_EQ(f.shpEchelle, 0x00FF00);
  EXPECT_EQ(f.couleurTexte, 0x00FF00);
  AppliquerCouleur(f, CibleCouleur::Fond, 0x123456);
  EXPECT_EQ(f.couleurFond, 0x123456);
  EXPECT_EQ(f.shpFond, 0x123456);
  AppliquerCouleur(f, CibleCouleur::Escutelle, 0x654321);
  EXPECT_EQ(f.couleurFondEscutelle, 0x654321);
  EXPECT_EQ(f.shpEscutelle, 0x654321);

  // The pipette shows its colour at once on shpFond but commits couleurFond only when
  // FermerCadrePolices closes the frame.
  AppliquerCouleurPipette(f, 0x326496);
  EXPECT_EQ(f.shpFond, 0x326496);
  EXPECT_EQ(f.couleurFond, 0x123456);  // until the frame is closed
  FermerCadrePolices(f);
  EXPECT_EQ(f.couleurFond, 0x326496);

  CouleurDefaut(f);
  const ComposerFields d;
  EXPECT_EQ(f.couleurFond, kBlanc);
  EXPECT_EQ(f.couleurFondEscutelle, kBlanc);
  EXPECT_EQ(f.couleurTexte, kNoir);
  EXPECT_EQ(f.shpFond, kBlanc);
  EXPECT_EQ(f.shpEscutelle, kBlanc);
  EXPECT_EQ(f.shpTexte, kNoir);
  EXPECT_EQ(f.shpEchelle, kNoir);
  // A fresh composer starts with the same colours and a bar length of 100.
  EXPECT_EQ(d.couleurFond, kBlanc);
  EXPECT_EQ(d.couleurFondEscutelle, kBlanc);
  EXPECT_EQ(d.txtLongueur, u"100");
}

TEST_F(AppearanceTest, FontChoiceWritesTheSettings) {
  // The queued answer reads as family, size, bold, italic. The true flag picks the title font, and
  // its dialog title has two leading spaces.
  ui().push(QStringLiteral("font:Arial,12,false,true"));
  EXPECT_TRUE(ChoisirPolice(true, job));
  EXPECT_EQ(job.FontNameTitre, u"Arial");
  EXPECT_EQ(job.FontSizeTitre, 12);
  EXPECT_FALSE(job.FontBoldTitre);
  EXPECT_TRUE(job.FontItalicTitre);
  EXPECT_EQ(ui().calls()[0].title, u"  Police du titre");
  // The choice is written to the FontName1 to FontItalic1 keys with booleans as False/True, while
  // job.FontName1 stays empty.
  const QString ini = CheminUserConfig();
  EXPECT_EQ(LireValeurIni("FormatImage", "FontName1", ini, ""), u"Arial");
  EXPECT_EQ(LireValeurIni("FormatImage", "FontSize1", ini, ""), u"12");
  EXPECT_EQ(LireValeurIni("FormatImage", "FontBold1", ini, ""), u"False");
  EXPECT_EQ(LireValeurIni("FormatImage", "FontItalic1", ini, ""), u"True");
  EXPECT_TRUE(job.FontName1.isEmpty());  // the settings fields are not changed

  // Cancel: nothing changes and nothing is said.
  ui().clearCalls();
  // Nothing is queued for the subtitle dialog, so it ends as a cancel. The call returns false, one
  // call is recorded, the subtitle font stays Arial 8 and the ini is unchanged byte for byte.
  const QByteArray avant = testenv::readFile(ini);
  EXPECT_FALSE(ChoisirPolice(false, job));
  EXPECT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].kind, u"font");
  EXPECT_EQ(ui().calls()[0].title, u"  Police du sous-titre");
  EXPECT_EQ(job.FontNameSousTitre, u"Arial");
  EXPECT_EQ(job.FontSizeSousTitre, 8);
  EXPECT_EQ(testenv::readFile(ini), avant);
}

TEST_F(AppearanceTest, ShadowPictures) {
  // Shadow keys exist for 800 and 1152 but not for 1000, where ImageOmbre also gives a null image.
  EXPECT_EQ(CleOmbre(800), u"ombr800");
  EXPECT_EQ(CleOmbre(1152), u"ombr1152");
  EXPECT_TRUE(CleOmbre(1000).isEmpty());
  const QImage o = ImageOmbre(750);
  ASSERT_EQ(o.size(), QSize(750, 64));
  EXPECT_LT(qRed(o.pixel(10, 0)), 160);
  EXPECT_EQ(o.pixel(10, 63), qRgb(255, 255, 255));
  EXPECT_TRUE(ImageOmbre(1000).isNull());

  ComposerFields f;
  f.couleurFondEscutelle = 0x123456;
  // At 1024 x 768 no change is reported and the escutelle colour stays. At 800 x 533 an 800-wide
  // picture comes, the background turns white and a redraw is asked. At 900 x 600 there is no
  // picture and no redraw.
  photo(3000, 2250, 1024, 768);
  ResultatOmbrage r = BasculerOmbrage(f, true, job);
  EXPECT_FALSE(r.change);
  EXPECT_EQ(f.couleurFondEscutelle, 0x123456);

  photo(3000, 2000, 800, 533);
  r = BasculerOmbrage(f, true, job);
  EXPECT_TRUE(r.change);
  EXPECT_EQ(r.image.width(), 800);
  EXPECT_TRUE(r.redessiner);
  EXPECT_EQ(f.couleurFondEscutelle, kBlanc);
  photo(3000, 2000, 900, 600);
  r = BasculerOmbrage(f, true, job);
  EXPECT_TRUE(r.image.isNull());
  EXPECT_FALSE(r.redessiner);
  r = BasculerOmbrage(f, false, job);
  EXPECT_TRUE(r.redessiner);
}

TEST_F(AppearanceTest, ResetOfTheTexts) {
  // The reset question is a warning with No as its default button. The queued No and then Yes give
  // false and then true.
  ui().push(QStringLiteral("No"));
  EXPECT_FALSE(DemanderReinitialiserTextes());
  EXPECT_EQ(ui().calls()[0].title, u"Champs textes par défaut");
  EXPECT_EQ(ui().calls()[0].icon, u"warning");
  EXPECT_EQ(ui().calls()[0].defaultButton, u"No");
  ui().push(QStringLiteral("Yes"));
  EXPECT_TRUE(DemanderReinitialiserTextes());

  photo(3000, 2000, 1024, 683);
  job.NomAuteurDefaut = QStringLiteral("Jean");
  job.Modele = QStringLiteral("E995");
  ComposerFields f;
  ChampsReserves reserve;
  f.txtCommentaire = QStringLiteral("x");
  BasculerChamp(f, reserve, ChampTitre, false);
  f.chkTraitNum = {true, true, true, true};
  f.chkColoration = f.chkProvenance = f.chkMontage = f.chkEclairage = true;
  f.chkOmbrage = true;
  f.couleurFondEscutelle = 0x123456;
  f.optUnite = 1;
  f.txtMicroMan = QStringLiteral("BH2");
  // The reset reticks every field and restores the default comment rather than the reserved "x".
  // It takes the author and camera from job and clears the numbered lines and microscope. It
  // unticks everything but lighting, turns the shadow off, and sets the colour to white and the
  // unit to 0.
  ReinitialiserTextes(f, reserve, job);
  for (bool b : f.chkChoixChamp) EXPECT_TRUE(b);
  EXPECT_EQ(f.txtCommentaire, u"Genre, espèce, divers");
  EXPECT_EQ(f.txtNomAuteur, u"Jean");
  EXPECT_EQ(f.comboProvenance, u"");
  EXPECT_EQ(f.comboColoration, u"Aucune");
  EXPECT_EQ(f.comboMontage, u"Eau");
  EXPECT_EQ(f.ComboEclairage, u"Fond Clair");
  EXPECT_EQ(f.chkTraitNum, (std::array<bool, 4>{}));
  EXPECT_TRUE(f.txtMicroMan.isEmpty());
  EXPECT_EQ(f.txtApPhotoMan, u"E995");
  EXPECT_FALSE(f.chkColoration || f.chkProvenance || f.chkMontage);
  EXPECT_TRUE(f.chkEclairage);
  EXPECT_FALSE(f.chkOmbrage);
  EXPECT_EQ(f.couleurFondEscutelle, kBlanc);
  EXPECT_EQ(f.optUnite, 0);
}
