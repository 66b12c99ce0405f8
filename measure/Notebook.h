#pragma once
// The measurement notebook apart from its window: the rows, their text view, the
// observation sheet made of the job and the rows, its thumbnail and its file name.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "core/JobState.h"

namespace carnet {

constexpr int kMaxLignes = 200;

// The rows as three parallel columns: number ("1", "2", ... or "**** " for a series),
// value (the measured text, or "Série N : ") and text.
class ListeMesures {
 public:
  // False when the list already holds its 200 rows.
  bool ajouterMesure(const QString& valeur, const QString& texte);
  bool ajouterSerie(int numeroSerie, const QString& description);
  void effacer();
  int count() const { return static_cast<int>(numeros_.size()); }
  const QStringList& numeros() const { return numeros_; }
  const QStringList& valeurs() const { return valeurs_; }
  const QStringList& textes() const { return textes_; }
  // The text view: one line a row, each ending with CR LF.
  QString texte() const;

 private:
  bool ajouter(const QString& numero, const QString& valeur, const QString& texte);
  QStringList numeros_, valeurs_, textes_;
};

// One line of the text view.
QString ligneTexte(const QString& numero, const QString& valeur, const QString& texte);
bool estSerie(const QString& numero);

// What the sheet is made of.
struct DonneesCarnet {
  QString titre, date, provenance, auteur, application, modele;
  int32_t largeurOrigine = 0, largeurRecadrer = 0, largeur = 0;
  float focale = 0;
  std::array<int16_t, 4> traitements{};
  QString microscope, eclairage, objectif, echellePix, echelleMic, coloration, preparation;
  QString liste, commentaires;
};
// The job's part of the sheet, with the rows' text view and the comments.
DonneesCarnet donneesDuTravail(const QString& liste, const QString& commentaires);

// A piece of the sheet: text with its emphasis and colour, or the thumbnail.
struct Morceau {
  bool image = false;
  QString texte;
  bool gras = false;
  OleColor couleur = 0;
};
// The sheet, in the order it is written.
QList<Morceau> composerCarnet(const DonneesCarnet& d);
// Its plain text (the thumbnail has none).
QString texteCarnet(const QList<Morceau>& sheet);
// "1/2,5": the reduction from the photo (or its crop) to the working image.
QString reductionDefinition(int32_t largeurOrigine, int32_t largeurRecadrer, int32_t largeur);
// "Niveaux/Bruit/" for the treatments applied.
QString traitementsTexte(const std::array<int16_t, 4>& t);

// The file name the save dialog proposes: the title without accents, special characters,
// blanks and control characters, cut to fit a file name, then the extension (".rtf" or
// ".txt").
QString nomFichierCarnet(const QString& titre, const QString& extension);

// The thumbnail of the image, its longer side at most `taille` pixels; a null picture
// and the kit's text in `erreur` when it cannot be made.
QImage vignette(ImageHandle image, int taille, QString* erreur);

}  // namespace carnet
