#pragma once
// The program metadata text of a composed image: sections [Main], [Scale], [TNum],
// [KeyWord] and the image's earlier metadata under [OldExif], lines ended by CR LF.
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

// "Ostravel" and the version digits.
QString TexteApplication();
// The reduction ratio written in [Scale], to two decimals (halves to even): the width
// before formatting over `largeurFormatee`, or the recorded ratio of a second formatting.
float RapportReductionMeta(const JobState& j, int32_t largeurFormatee);
// The closing part from the comment the image had so far: its part from "[OldExif]",
// the older marker's part renamed, or "[OldExif]" and the two EXIF texts.
QString PartieFinale(const QString& commentaire, const QString& exif1, const QString& exif2);

// A value as written after its key: line breaks and "=" become spaces, so that no value
// (a camera model read from the photo, say) can start a line or a key of its own.
QString ValeurMeta(const QString& valeur);

// Empties each caption field that holds the marker of a hidden field.
void ViderChampsInutilises(ComposerFields& f);

// The text and the description fields it gives the job state.
struct TexteMetadonnees {
  QString texte;
  QString TitreImage, NomAuteur, DateObservation;
  QString Eclairage, Provenance, Coloration, Preparation;
  std::array<int16_t, 4> TraitementNum{};
  std::optional<QString> Modele;  // not in scale mode
  bool echelle = false;           // the scale keys were written
  QString UniteEtalon, Objectif, EchelleMic, EchellePix;
  std::optional<QString> UniteObj;  // no table applied
  // Writes the description fields into the job state.
  void appliquer(JobState& j) const;
};

// Builds the text from the composer's fields (markers already emptied) and the job
// state; `largeurFormatee` is the width of the formatted photo the image is built on.
TexteMetadonnees ConstruireTexteMetadonnees(const ComposerFields& f, const ComposerState& st,
                                            const JobState& j, int32_t largeurFormatee,
                                            const QDateTime& maintenant);

}  // namespace escutelle
