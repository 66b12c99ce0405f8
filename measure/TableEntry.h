#pragma once
// The eight input boxes of a calibration table, as the creation window and the table
// manager hold them: their cleaning, their checks with the user's messages, the
// normalised texts and the table they give. Box i holds field i of TableMesure.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "measure/TableMesureFile.h"

namespace tableentry {

enum Champ : int {
  kApPhoto = 0,
  kLargeurPix = 1,
  kMicroscope = 2,
  kCommentaire = 3,
  kObjectif = 4,
  kPixels = 5,
  kMicrons = 6,
  kFocale = 7,
};
constexpr int kNombreChamps = 8;
using Champs = std::array<QString, kNombreChamps>;

// The boxes of free text (camera, microscope, optical connection); the others hold numbers.
constexpr bool champTexte(int i) { return i == kApPhoto || i == kMicroscope || i == kCommentaire; }

// Maximum lengths of the boxes: the creation window, then the manager.
constexpr std::array<int, kNombreChamps> kLongueursCreation{80, 5, 80, 80, 6, 5, 5, 6};
constexpr std::array<int, kNombreChamps> kLongueursGestion{80, 5, 80, 80, 5, 5, 5, 6};

// Limits, each value accepted when it is at most its limit.
constexpr int kLargeurMax = 15000;
constexpr int kObjectifMax = 200;
constexpr int kPixelsMax = 15000;
constexpr int kMicronsMax = 32767;
constexpr int kFocaleMax = 1200;

// Every box trimmed, double quotes removed, "=" turned into a blank.
void NettoyerChamps(Champs& c);

// A text box holding a character the table file cannot store (its texts are
// Windows-1252), and the first such character.
struct CaractereRefuse {
  int champ;
  QString caractere;
};
// The first text box, in field order, that holds such a character; nothing when all fit.
std::optional<CaractereRefuse> CaractereNonEnregistrable(const Champs& c);
// The message that refuses it: the box's name and the character.
QString MessageCaractere(const CaractereRefuse& r);

// The one message that lists every limit, and its title.
QString MessageLimites();
QString TitreLimites();

// The creation window's checks on cleaned boxes; a refusal shows its message and
// returns false. The focal length (box 7) is checked only for a zoom camera. A text the
// table file cannot store is refused after the empty boxes, before the numbers.
bool VerifierCreation(const Champs& c, bool zoom);
// The manager's checks: the focal length is always checked, and its messages on the texts
// (empty, or not storable) have no title of their own.
bool VerifierModification(const Champs& c);

// Width, pixels and micrometres as whole numbers ("0", halves away from zero), the focal
// length, when it is a number, with two decimals; the objective stays as typed.
void NormaliserChamps(Champs& c);

// The table of the boxes; the focal length from box 7 only with `avecFocale` (else 0).
// A box that does not convert throws AppError 13 (or 6 when out of range).
TableMesure TableDepuisChamps(const Champs& c, bool avecFocale);
// The boxes of a table: texts as stored, integers in decimal, floats in their shortest
// form with the user's separator.
Champs ChampsDepuisTable(const TableMesure& t);

// The count of tables for a file whose last slot in use is `n`.
QString TexteNombreTables(int n);
// The manager's position label: table slot - 1 "de #" count.
QString TexteNumeroTable(int slot, int n);

}  // namespace tableentry
