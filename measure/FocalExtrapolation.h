#pragma once
// The scale of a zoom camera at a focal length no table was made at: from a group of
// tables of the same configuration at several focal lengths, the mean coefficient k
// (pixels per 100 µm per mm of focal length), each table's deviation from it, and the
// pixels of 100 µm at the photo's focal length. Also the routines of the window's three
// parallel lists (table numbers, focal lengths, deviations).
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class ItemList;

namespace extrapolation {

// The mean coefficient of the tables (one entry per table in each vector), or 0 when a
// table has 0 pixels, 0 micrometres or a focal length of 0, or the vectors differ in size
// or are empty. On success `deviations` is refilled with each table's deviation in
// percent, to one decimal; otherwise it is left as it was. A failure of the arithmetic is
// reported under CoeffFocale and gives 0.
float CoeffFocale(const std::vector<float>& focales, const std::vector<float>& pixels,
                  const std::vector<float>& microns, ItemList& deviations);

// Micrometres covered by 1000 pixels at `focale` for coefficient `k`; 0 when either is not
// above 0 or the result rounds below 1. A result beyond 16 bits is reported under
// UmPourMillePix and gives 0.
int16_t UmPourMillePix(float focale, float k);

// What a computation leaves. Every field starts at 0 / empty; a group that does not name
// tables of the file ends with `lu` false and nothing else set.
struct Resultat {
  bool lu = false;
  float coefficient = 0;              // CoefficientMoyen
  int16_t micronsPourMillePix = 0;    // MicronsPourMillePix
  int16_t pixelsPour100Microns = 0;   // PixelsPour100Microns, the value sent
  QString txtCoefficient;             // txtValeur(0)
  QString legende;                    // lblxPixMic: empty when there is no pixel count
};
// CalculerCoefficient over the table numbers of the rows (lstSelTable(0)), the photo's
// focal length and the deviation list (lstSelTable(2)), which CoeffFocale refills. The
// tables are read from table_mesure.dat; a damaged file is reported under
// CalculerCoefficient.
Resultat CalculerCoefficient(const QStringList& numeros, float focaleAPN, ItemList& deviations);

// "F:" focal "mm    100 µm = " pixels " pixels".
QString LegendeResultat(float focaleAPN, int pixels);

// The plot of the deviation rows. The half-range is computed from the rows when
// `borneDeviation` is 0 (twice the largest absolute deviation rounded to a whole number)
// and kept otherwise; the warning is due only for a range just computed from a deviation
// above 15. Rows that hold no number (not computed yet) give no point.
struct Trace {
  float borneDeviation = 0;
  bool calculee = false;
  bool avertir = false;
  int32_t bas = 0;
  int32_t haut = 0;
  QList<int32_t> valeurs;
};
Trace TracerDeviation(const QStringList& deviations, float borneDeviation);

// Removes from both lists each row of `a` whose text (case aside) is already on an earlier
// row; true when rows went.
bool RetirerDoublonsParalleles(ItemList& a, ItemList& b);
// Sorts `a` by the number each row starts with (read in the user's locale), rows of `b`
// and item data following.
void TrierListesParalleles(ItemList& a, ItemList& b);

// The rows kept by "Aplatir la courbe": the nearest focal length below the photo's
// (searched from the last row up) and the nearest above it (from the first row down), on
// rows sorted in ascending order. nullopt when one side has none, or its focal length is
// not above 0.
struct Encadrement {
  int dessous = -1;
  int dessus = -1;
  float focaleDessous = 0;
  float focaleDessus = 0;
};
std::optional<Encadrement> AplatirCourbe(const QStringList& focales, float focaleAPN);

// The test calculator: the focal length typed (a "." becomes "," when that is the user's
// separator, written back into `focale`); nullopt when nothing is to be computed (no
// coefficient, or the text is not a number above 0). Otherwise the micrometres of 1000
// pixels, and the pixels of 100 µm (empty when the first is 0).
struct Essai {
  int16_t micronsPourMillePix = 0;
  QString pixelsPour100Microns;
};
std::optional<Essai> EssaiFocale(QString& focale, float k);

}  // namespace extrapolation
