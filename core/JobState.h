#pragma once
// The one process-wide record of the job: settings, machine facts, output format, the
// working image and its copies, the description of the current image, scale and step,
// the composer's memory and the hand-off values between windows. Every window reads and
// writes it directly through `job`.
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

struct FIBITMAP;
// An image held by the imaging kit; nullptr is none.
using ImageHandle = FIBITMAP*;
// A colour with red in the low byte (0x00BBGGRR); -1 is "no colour".
using OleColor = int32_t;

// Text of exactly one character: longer text keeps its first character, empty text
// stores one space.
class OneChar {
 public:
  OneChar() : c_(u' ') {}
  OneChar(const QString& s) { assign(s); }  // NOLINT: behaves like the text it holds
  OneChar(const char* s) { assign(QString::fromUtf8(s)); }
  OneChar& operator=(const QString& s) {
    assign(s);
    return *this;
  }
  OneChar& operator=(const char* s) {
    assign(QString::fromUtf8(s));
    return *this;
  }
  QString text() const { return QString(c_); }
  operator QString() const { return text(); }  // NOLINT
  bool operator==(const char* s) const { return text() == QString::fromUtf8(s); }
  bool operator==(const OneChar& o) const { return c_ == o.c_; }

 private:
  void assign(const QString& s) { c_ = s.isEmpty() ? QChar(u' ') : s.at(0); }
  QChar c_;
};

struct JobState {
  // ---- settings group (UserConfig.ini) ----
  QString NumVersion;
  QString NomAuteurDefaut;
  QString NomFichImage;
  int32_t NextNumberImage = 0;
  OneChar OptionTitreImage;
  QString ImageAccueil;
  int32_t MessageBox = 0;
  OneChar MajAuto;
  OneChar MethodeRedim;
  QString RepTravail;
  QString RepEtalon;
  QString RepApPhoto;
  OneChar ModeOuvrir;
  QString ChoixFormatMesure;
  int16_t PoidsMax = 0;
  OneChar EscutelleHB;
  int16_t ApnLarg = 0;
  int16_t ApnHaut = 0;
  QString FontName1;
  int16_t FontSize1 = 0;
  bool FontBold1 = false;
  bool FontItalic1 = false;
  QString FontName2;
  int16_t FontSize2 = 0;
  bool FontBold2 = false;
  bool FontItalic2 = false;
  QString PathNav;
  std::array<QString, 4> ApExt;

  // ---- machine group ----
  QString NomPays;
  QString SeparateurDecimal;
  QString RacineDisque;
  QString LecteurDisque;
  QString DossierProgrammes;
  int32_t LargeurEcranPix = 0;
  bool EcranPetit = false;
  bool EcranMoyen = false;
  bool EcranGrand = false;
  int16_t LargeurFeuillePix = 0;
  int16_t HauteurFeuillePix = 0;

  // ---- output format ----
  int16_t IndexFormatSortie = 0;
  int16_t LargeurSortie = 0;
  int16_t HauteurSortie = 0;
  float CadrageSortie = 0;

  // ---- image group ----
  ImageHandle ImageTravail = nullptr;
  ImageHandle ImageFormatee = nullptr;
  ImageHandle ImageAvantRetouche = nullptr;
  ImageHandle ImageFiltreTravail = nullptr;
  ImageHandle ImageAffichageReduit = nullptr;
  QString PathOrigine;
  int32_t LargeurOrigine = 0;
  int32_t HauteurOrigine = 0;
  float CadrageOrigine = 0;
  int32_t LargeurInitiale = 0;
  int32_t LargeurRecadrer = 0;
  int32_t HauteurRecadrer = 0;
  float CadrageRecadrer = 0;
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
  float Cadrage = 0;
  int32_t LargeurFormatee = 0;
  int32_t HauteurFormatee = 0;
  float CadrageFormatee = 0;
  int32_t LargeurAffichage = 0;
  int32_t HauteurAffichage = 0;
  float RatioAffichage = 0;
  float PoidsFichier = 0;
  bool ImagePortrait = false;
  bool ImagePivotee = false;
  bool ImageFinale = false;
  bool Annotations = false;
  bool MesureTemp = false;
  bool SecondFormatage = false;

  // ---- description group ----
  QString TitreImage;
  QString NomAuteur;
  QString Provenance;
  QString Coloration;
  QString Preparation;
  QString Microscope;
  QString Eclairage;
  QString Objectif;
  QString Modele;
  QString EchellePix;
  QString EchelleMic;
  QString UniteEtalon;
  QString UniteObj;
  float FocaleAPN = 0;
  float DigitalZoom = 0;
  QString DateImage;
  QString DateObservation;
  std::array<int16_t, 4> TraitementNum{};
  QString Application;
  QString TexteExif1;
  QString TexteExif2;
  QString CommentaireImage;
  float ReductionImage = 0;
  QString MetaLargeurOrigine;
  bool ExtrapolationFoc = false;
  QString MotClef;
  std::array<QString, 7> Classement;
  QString MicroscopeManuel;
  QString ApPhotoManuel;
  QString ObjectifManuel;

  // ---- scale and workflow ----
  float MicronsParPixel = 0;
  int16_t ModeMesure = 0;
  int16_t EtapeTravail = 0;

  // ---- composer memory ----
  QString MemoTitre;
  QString MemoAuteur;
  QString MemoProvenance;
  QString MemoColoration;
  QString MemoMontage;
  QString MemoEclairage;
  std::array<int16_t, 4> MemoTraitements{};
  QString MemoMicroscope;
  QString MemoApPhoto;
  QString MemoObjectif;
  QString MemoPixels;
  QString MemoMicrons;
  int32_t MemoLongueur = 0;  // bar length; kept wide so a long bar never overflows
  std::array<OleColor, 7> MemoCouleurs{};
  int16_t MemoTransparence = 0;
  int16_t MemoAlignement = 0;
  int16_t MemoUniteObj = 0;
  bool MemoEchelleVisible = false;
  bool MemoChoixTableVisible = false;
  bool MemoPolicesOuvert = false;
  bool MemoOmbrage = false;

  // ---- composer font copies ----
  QString FontNameTitre;
  int16_t FontSizeTitre = 0;
  bool FontBoldTitre = false;
  bool FontItalicTitre = false;
  QString FontNameSousTitre;
  int16_t FontSizeSousTitre = 0;
  bool FontBoldSousTitre = false;
  bool FontItalicSousTitre = false;

  // ---- hand-off group ----
  QString LigneCommande;
  std::array<QString, 6> FichiersRecents;  // entries 1 to 5 are used
  QString FichierExporte;
  QPointer<QObject> AncienProprietaire;  // the owner-window slot
  bool ExtrapolDepuisEscutelle = false;
  bool AppelDepuisGenMesures = false;
  bool bNouvelleTableMesure = false;
};

// The job of this run.
extern JobState job;

// The program's version digits ("217" for 2.1.7) and its dotted form.
QString versionDigits();
QString versionDotted();
