/*
 * Checks and converts the eight calibration boxes. NettoyerChamps cleans them; VerifierCreation or
 * VerifierModification then check them in a fixed order (empty boxes, storable texts, positive
 * numbers, limits) and show a message box when they refuse. NormaliserChamps rewrites the numeric
 * boxes in their stored form, and TableDepuisChamps and ChampsDepuisTable convert between the
 * boxes and a TableMesure. Helpers in the anonymous namespace share the limit checks, so both
 * windows refuse the same values with the same MessageLimites text. The last two functions build
 * the manager's labels from the file's last used slot.
 */
#include "measure/TableEntry.h"

#include <optional>

#include "core/SharedRoutines.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

namespace tableentry {
namespace {

// A whole-number box (width, pixels, micrometres) as it will be stored: rounded as the
// "0" format rounds, at least 1 (0 pixels would divide by zero later) and at most `max`.
// A box that is not a number is out of its limits.
bool entierDansLimites(const QString& text, int max) {
  const std::optional<double> v = num::parse(text);
  if (!v) return false;
  // For example, "0.4" rounds to 0 and is refused, "14999.5" rounds to 15000 and passes for the
  // width, and "15000.5" rounds to 15001 and is refused.
  const double arrondi = num::roundHalfAway(*v, 0);
  return arrondi >= 1 && arrondi <= max;
}

bool auPlus(const QString& text, double max) {
  // No rounding and no lower bound here; positifs tests positivity separately. A box that is not a
  // number fails.
  const std::optional<double> v = num::parse(text);
  return v && *v <= max;
}

bool champsRemplis(const Champs& c) {
  // Only boxes 0 to 6 must be filled; the focal length box may be empty at this step.
  for (int i = kApPhoto; i <= kMicrons; ++i)
    if (c[static_cast<size_t>(i)].isEmpty()) return false;
  return true;
}

bool positifs(const Champs& c) {
  // A box that is not positive stops the check here, and this code shows no message of its own for
  // it.
  for (int i : {kObjectif, kPixels, kMicrons})
    if (!VerifierNombrePositif(c[static_cast<size_t>(i)])) return false;
  return true;
}

// Width, objective, pixels and micrometres against their limits.
bool limitesCommunes(const Champs& c) {
  // Each call comes before && ok, so every check runs. Only the combined result matters, because
  // one message lists all the limits.
  bool ok = entierDansLimites(c[kLargeurPix], kLargeurMax);
  ok = auPlus(c[kObjectif], kObjectifMax) && ok;
  ok = entierDansLimites(c[kPixels], kPixelsMax) && ok;
  ok = entierDansLimites(c[kMicrons], kMicronsMax) && ok;
  return ok;
}

// Refuses a text the file cannot store, with the window's title for its input errors.
bool textesEnregistrables(const Champs& c, const QString& titre) {
  const std::optional<CaractereRefuse> refuse = CaractereNonEnregistrable(c);
  if (refuse) ui::MsgBox(MessageCaractere(*refuse), ui::vbExclamation, titre);
  return !refuse;
}

void AfficherLimites() { ui::MsgBox(MessageLimites(), ui::vbExclamation, TitreLimites()); }

}  // namespace

void NettoyerChamps(Champs& c) {
  for (QString& t : c) {
    // Every box is cleaned, the numeric ones included: quotes first, then equals signs.
    NettoyerGuillemets(t);
    NettoyerEgal(t);
  }
}

std::optional<CaractereRefuse> CaractereNonEnregistrable(const Champs& c) {
  // Only the three text boxes are scanned, in field order, and the first offending character is
  // reported.
  for (int i : {kApPhoto, kMicroscope, kCommentaire}) {
    const QString caractere = codec::firstOutsideCp1252(c[static_cast<size_t>(i)]);
    if (!caractere.isEmpty()) return CaractereRefuse{i, caractere};
  }
  return std::nullopt;
}

QString MessageCaractere(const CaractereRefuse& r) {
  // Any field other than the first two is named "Connexion optique", which is the kCommentaire
  // box.
  const QString nom = r.champ == kApPhoto      ? QStringLiteral("Appareil photo")
                      : r.champ == kMicroscope ? QStringLiteral("Microscope")
                                               : QStringLiteral("Connexion optique");
  // The code names a character that does not show, or shows as a box.
  const QString code = QStringLiteral("U+%1").arg(r.caractere.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
  // The width of 4 is a minimum: an arrow gives "U+2192", while a character beyond 16 bits keeps
  // all its digits, as in "U+1F600".
  return QStringLiteral("Le champ « %1 » contient le caractère « %2 » (%3), que la table ne peut pas enregistrer.\r\n"
                        "Remplacez-le ou supprimez-le.")
      .arg(nom, r.caractere, code);
}

QString MessageLimites() {
  const QString fin = QStringLiteral("\r\n");
  // The numbers come from the constants, so the message follows any change to a limit.
  return QStringLiteral("Valeurs limites dépassées ...") + fin +
         QStringLiteral("-----------------------------") + fin +
         QStringLiteral("Microns max = %1").arg(kMicronsMax) + fin +
         QStringLiteral("Pixels max = %1").arg(kPixelsMax) + fin +
         QStringLiteral("Objectif max = %1").arg(kObjectifMax) + fin +
         QStringLiteral("Largeur photo max = %1").arg(kLargeurMax) + fin +
         QStringLiteral("Focale max = %1").arg(kFocaleMax) + fin;
}

QString TitreLimites() { return QStringLiteral(" Erreur sur les champs numériques"); }

bool VerifierCreation(const Champs& c, bool zoom) {
  // The order matters: the empty-box message comes before any text or number check.
  if (!champsRemplis(c)) {
    ui::MsgBox(QStringLiteral("Vous devez saisir tous les champs !"), ui::vbExclamation,
               QStringLiteral("Erreur de saisie"));
    return false;
  }
  if (!textesEnregistrables(c, QStringLiteral("Erreur de saisie"))) return false;
  if (!positifs(c)) return false;
  bool ok = limitesCommunes(c);
  if (zoom) {
    // A focal length that is not a number stops the check at once. Without zoom the focal box is
    // not checked at all.
    if (!VerifierNombre(c[kFocale])) return false;
    ok = auPlus(c[kFocale], kFocaleMax) && ok;
  }
  // Shown once, whichever limits were exceeded.
  if (!ok) AfficherLimites();
  return ok;
}

bool VerifierModification(const Champs& c) {
  if (!champsRemplis(c)) {
    // This message has no title argument, unlike the creation window's.
    ui::MsgBox(QStringLiteral("Vous devez saisir tous les champs !"), ui::vbExclamation);
    return false;
  }
  if (!textesEnregistrables(c, QString())) return false;
  // Here the focal length must always be a number, whatever the camera.
  if (!positifs(c) || !VerifierNombre(c[kFocale])) return false;
  bool ok = limitesCommunes(c);
  ok = auPlus(c[kFocale], kFocaleMax) && ok;
  if (!ok) AfficherLimites();
  return ok;
}

void NormaliserChamps(Champs& c) {
  // A box that does not parse is left as typed. The objective box is not in this list, so it keeps
  // its text.
  for (int i : {kLargeurPix, kPixels, kMicrons}) {
    QString& t = c[static_cast<size_t>(i)];
    if (const auto v = num::parse(t)) t = num::formatFixed(*v, 0);
  }
  // The focal length is written with two decimals, and only when it parses.
  if (const auto v = num::parse(c[kFocale])) c[kFocale] = num::formatFixed(*v, 2);
}

TableMesure TableDepuisChamps(const Champs& c, bool avecFocale) {
  TableMesure t;
  t.ApPhoto = c[kApPhoto];
  // Width, pixels and micrometres convert to int16; objective and focal length convert to float.
  t.LargeurPix = num::toInt16(c[kLargeurPix]);
  t.Microscope = c[kMicroscope];
  t.Commentaire = c[kCommentaire];
  t.Objectif = num::toSingle(c[kObjectif]);
  t.Pixels = num::toInt16(c[kPixels]);
  t.Microns = num::toInt16(c[kMicrons]);
  // Without a focal length the table stores 0, whatever box 7 holds.
  t.Focale = avecFocale ? num::toSingle(c[kFocale]) : 0.0f;
  return t;
}

Champs ChampsDepuisTable(const TableMesure& t) {
  // The order must follow the Champ enumeration, since box i is field i.
  return Champs{t.ApPhoto,
                QString::number(t.LargeurPix),
                t.Microscope,
                t.Commentaire,
                num::singleToText(t.Objectif),
                QString::number(t.Pixels),
                QString::number(t.Microns),
                num::singleToText(t.Focale)};
}

QString TexteNombreTables(int n) {
  // Slot 1 is the header, so n - 1 tables exist: n = 4 gives "3 table(s)". An n of 0 or 1 gives
  // the "no tables yet" text.
  if (n > 1) return QStringLiteral("Vous avez en ce moment %1 table(s) en mémoire").arg(n - 1);
  return QStringLiteral("Vous n'avez pas encore créé de tables");
}

// For example, slot 3 of a file with n = 5 gives "2 de #4".
QString TexteNumeroTable(int slot, int n) { return QStringLiteral("%1 de #%2").arg(slot - 1).arg(n - 1); }

}  // namespace tableentry
