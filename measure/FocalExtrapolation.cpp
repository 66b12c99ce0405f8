/*
 * Works out a zoom camera's scale at a focal length no table was made at, and keeps the window's
 * parallel lists in step. CalculerCoefficient reads every table, picks the ones the rows name and
 * passes their focal lengths, pixels and micrometres to CoeffFocale. CoeffFocale averages the
 * per-table coefficient and refills the deviation list. UmPourMillePix then turns that mean and
 * the photo's focal length into micrometres per 1000 pixels. Each float result goes through
 * simple, whose overflow error is caught in the calling routine and reported under that routine's
 * name. The list routines move or remove row i of b whenever they move or remove row i of a.
 */
#include "measure/FocalExtrapolation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/JobState.h"
#include "measure/TableMesureFile.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace extrapolation {
namespace {

// A result stored as a 32-bit float; one that does not fit is an overflow.
float simple(double v) {
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) throw errors::overflow();
  return static_cast<float>(v);
}

void signalerModule(const AppError& e, const char* procedure) {
  ui::MsgBox(errors::reportModule(e.value(), QString::fromLatin1(procedure), QString::fromLatin1(tablefile::kModule)));
}

// The number a text starts with from `from`, in the user's locale: a sign, digits and the
// decimal separator, up to the first other character; 0 when there is none.
double nombreEnTete(const QString& s, qsizetype from) {
  // A separator of several characters is matched as a whole substring; only the first one is
  // taken, so a second separator ends the number.
  const QString sep = num::decimalSeparator();
  qsizetype i = from;
  QString c;
  if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) c.append(s.at(i++));
  bool chiffres = false, virgule = false;
  for (; i < s.size(); ++i) {
    const QChar ch = s.at(i);
    if (ch.isDigit() && ch.unicode() < 128) {
      c.append(ch);
      chiffres = true;
    } else if (!virgule && s.mid(i, sep.size()) == sep) {
      c.append(u'.');
      virgule = true;
      i += sep.size() - 1;
    } else {
      break;
    }
  }
  // A sign alone, or a separator with no digit, reads as 0, the same as text with no number.
  if (!chiffres) return 0;
  // A trailing separator is dropped before conversion, so "3," with separator "," gives "3." and
  // then 3.
  if (c.endsWith(u'.')) c.chop(1);
  return c.toDouble();
}

std::optional<float> focaleDeLigne(const QString& texte) {
  const std::optional<double> v = num::parse(texte);
  if (!v) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace

float CoeffFocale(const std::vector<float>& focales, const std::vector<float>& pixels,
                  const std::vector<float>& microns, ItemList& deviations) {
  const size_t n = focales.size();
  if (n == 0 || pixels.size() != n || microns.size() != n) return 0;
  try {
    std::vector<float> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
      if (pixels[i] == 0 || microns[i] == 0) return 0;
      // Pixels per 100 µm for each table: 500 pixels over 1000 µm gives 50.
      a[i] = simple(static_cast<double>(pixels[i]) / microns[i] * 100);
    }
    for (size_t i = 0; i < n; ++i) {
      if (focales[i] == 0) return 0;
      // The per-table coefficient: 50 pixels per 100 µm at 25 mm gives 2.
      b[i] = simple(static_cast<double>(a[i]) / focales[i]);
    }
    float somme = 0;
    for (size_t i = 0; i < n; ++i) somme = simple(static_cast<double>(somme) + b[i]);
    const float k = simple(static_cast<double>(somme) / static_cast<double>(n));
    QStringList lignes;
    for (size_t i = 0; i < n; ++i) {
      // Deviation in percent of each table from the mean: with k = 2 and b = 2.5 this gives 100 -
      // 80 = 20, so a table above the mean is positive.
      const float c = simple(100 - static_cast<double>(k) / b[i] * 100);
      lignes << num::singleToText(static_cast<float>(num::roundTo(c, 1)));
    }
    // The list is replaced only once every row is computed, so an early return or a throw above
    // leaves the old deviations in place.
    deviations.clear();
    for (const QString& l : lignes) deviations.addItem(l);
    // A negative mean is returned as 0, which callers read as no coefficient.
    return k > 0 ? k : 0;
  } catch (const AppError& e) {
    signalerModule(e, "CoeffFocale");
    return 0;
  }
}

int16_t UmPourMillePix(float focale, float k) {
  if (!(focale > 0) || !(k > 0)) return 0;
  try {
    // Example with focal length 25 and k = 2: 1000/25 = 40, then 40/2 = 20, then 20 × 100 = 2000
    // µm per 1000 pixels, since 50 pixels cover 100 µm at that focal length.
    float v = simple(1000.0 / focale);
    v = simple(static_cast<double>(v) / k);
    v = simple(static_cast<double>(v) * 100);
    const int16_t u = num::toInt16(static_cast<double>(v));
    return u >= 1 ? u : 0;
  } catch (const AppError& e) {
    signalerModule(e, "UmPourMillePix");
    return 0;
  }
}

QString LegendeResultat(float focaleAPN, int pixels) {
  return QStringLiteral("F:") + num::singleToText(focaleAPN) + QStringLiteral("mm    100 \u00b5m = ") +
         QString::number(pixels) + QStringLiteral(" pixels");
}

Resultat CalculerCoefficient(const QStringList& numeros, float focaleAPN, ItemList& deviations) {
  Resultat r;
  std::vector<TableMesure> tables;
  try {
    tables = tablefile::readAll();
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("CalculerCoefficient"), QStringLiteral("frmExtrapolFocale")));
    return r;
  }
  // Slots 2..N hold tables 1..N-1.
  const int n = static_cast<int>(tables.size()) + 1;
  std::vector<float> focales, pixels, microns;
  for (const QString& ligne : numeros) {
    const std::optional<double> numero = num::parse(ligne);
    // A row that is not a number, or is beyond ±32000, abandons the whole group with lu still
    // false, even when earlier rows were valid.
    if (!numero || std::fabs(*numero) > 32000) return r;
    const int enregistrement = num::toInt16(*numero + 1);
    if (n <= 1 || enregistrement < 2 || enregistrement > n) return r;
    TableCourante = tables[static_cast<size_t>(enregistrement - 2)];
    focales.push_back(TableCourante.Focale);
    pixels.push_back(TableCourante.Pixels);
    microns.push_back(TableCourante.Microns);
  }
  r.lu = true;
  r.coefficient = CoeffFocale(focales, pixels, microns, deviations);
  // The coefficient text is set even when CoeffFocale gave 0.
  r.txtCoefficient = num::doubleToText(num::roundTo(r.coefficient, 2));
  r.micronsPourMillePix = UmPourMillePix(focaleAPN, r.coefficient);
  if (r.micronsPourMillePix > 0) {
    // The inverse of UmPourMillePix: 2000 µm per 1000 pixels gives 1000/2000 × 100 = 50 pixels per
    // 100 µm.
    const float x = simple(1000.0 / r.micronsPourMillePix * 100);
    r.pixelsPour100Microns = num::toInt16(num::roundTo(x, 2));
    r.legende = LegendeResultat(focaleAPN, r.pixelsPour100Microns);
  }
  return r;
}

Trace TracerDeviation(const QStringList& deviations, float borneDeviation) {
  Trace t;
  t.borneDeviation = borneDeviation;
  if (borneDeviation == 0) {
    float m = 0;
    for (const QString& ligne : deviations) {
      const std::optional<double> v = num::parse(ligne);
      if (!v) continue;
      const float a = std::fabs(static_cast<float>(*v));
      if (a > m) m = a;
    }
    // Example: a largest deviation of 7.4 rounds to 7, which gives a range of -14..14. The warning
    // tests the unrounded maximum.
    t.borneDeviation = static_cast<float>(num::roundHalfEven(m) * 2);
    t.calculee = true;
    t.avertir = m > 15;
  }
  // When a nonzero bound is passed in, it sets the plot's limits unchanged.
  t.bas = num::toInt32(-static_cast<double>(t.borneDeviation));
  t.haut = num::toInt32(static_cast<double>(t.borneDeviation));
  for (const QString& ligne : deviations) {
    const std::optional<double> v = num::parse(ligne);
    if (v) t.valeurs << num::toInt32(static_cast<double>(static_cast<float>(*v)));
  }
  return t;
}

bool RetirerDoublonsParalleles(ItemList& a, ItemList& b) {
  const int avant = a.count();
  int i = 0;
  while (i < a.count()) {
    // findExact returns an earlier index when a previous row has the same text. Removing row i
    // without advancing lets the next row slide into place i.
    if (a.findExact(a.item(i)) != i) {
      a.removeItem(i);
      if (i < b.count()) b.removeItem(i);
    } else {
      ++i;
    }
  }
  return avant - a.count() >= 1;
}

// Sorts by repeatedly moving row i below the following rows of its group that hold a smaller
// number. Example: rows "5","3","8": "5" moves to index 1, giving "3","5","8", and row 0 is then
// examined again.
void TrierListesParalleles(ItemList& a, ItemList& b) {
  const int lignes = a.count();
  // The bound also checks the current count, because a row can be moved while the loop runs.
  for (int i = 0; i < lignes && i < a.count(); ++i) {
    for (;;) {
      const QString s = a.item(i);
      qsizetype j = -1;
      double x = 0;
      for (qsizetype p = 0; p < s.size(); ++p) {
        // The number is the first one above 0 found at any position, so text before it becomes the
        // prefix that defines the group. A leading 0 is never used as the key.
        const double v = nombreEnTete(s, p);
        if (v > 0) {
          j = p;
          x = v;
          break;
        }
      }
      if (j < 0) break;
      const QString prefixe = s.left(j);
      int meilleure = -1;
      for (int k = i + 1; k < a.count(); ++k) {
        const QString t = a.item(k);
        const bool suite = prefixe.isEmpty() ? nombreEnTete(t, 0) > 0 : t.startsWith(prefixe);
        // The scan stops at the first row outside the group, so only an unbroken run of rows with
        // the same prefix is sorted together.
        if (!suite) break;
        if (nombreEnTete(t, j) < x) meilleure = k;
      }
      if (meilleure < 0) break;
      const int32_t donneeA = a.itemData(i);
      const QString texteB = i < b.count() ? b.item(i) : QString();
      const int32_t donneeB = i < b.count() ? b.itemData(i) : 0;
      a.removeItem(i);
      // After the removal, inserting at meilleure places the row just after the last row that had
      // a smaller number.
      a.addItem(s, meilleure);
      a.setItemData(meilleure, donneeA);
      if (i < b.count()) {
        b.removeItem(i);
        // A shorter b takes its row at its end instead of at meilleure.
        const int place = std::min(meilleure, b.count());
        b.addItem(texteB, place);
        b.setItemData(place, donneeB);
      }
    }
  }
}

std::optional<Encadrement> AplatirCourbe(const QStringList& focales, float focaleAPN) {
  Encadrement e;
  // The search runs from the last row upward, so on ascending rows the first match is the nearest
  // focal length below. Rows that are not numbers are skipped.
  for (int i = static_cast<int>(focales.size()) - 1; i >= 0; --i) {
    const auto f = focaleDeLigne(focales[i]);
    if (f && *f < focaleAPN) {
      e.dessous = i;
      e.focaleDessous = *f;
      break;
    }
  }
  for (int i = 0; i < static_cast<int>(focales.size()); ++i) {
    const auto f = focaleDeLigne(focales[i]);
    if (f && *f > focaleAPN) {
      e.dessus = i;
      e.focaleDessus = *f;
      break;
    }
  }
  if (e.dessous < 0 || e.dessus < 0 || !(e.focaleDessous > 0) || !(e.focaleDessus > 0)) return std::nullopt;
  return e;
}

std::optional<Essai> EssaiFocale(QString& focale, float k) {
  // The caller's text is rewritten even when nothing is then computed.
  if (job.SeparateurDecimal == QStringLiteral(",")) focale.replace(u'.', u',');
  if (k == 0) return std::nullopt;
  const std::optional<double> v = num::parse(focale);
  if (!v || !(*v > 0)) return std::nullopt;
  Essai e;
  e.micronsPourMillePix = UmPourMillePix(static_cast<float>(*v), k);
  if (e.micronsPourMillePix > 0)
    e.pixelsPour100Microns = num::doubleToText(num::roundTo(1000.0 / e.micronsPourMillePix * 100, 2));
  return e;
}

}  // namespace extrapolation
