/*
 * Picks the date shown in the composer and builds its day, month and year lists. The order of
 * sources is the observation date of earlier metadata ("dd/mm/yyyy"), then the EXIF date
 * ("yyyy:mm:dd hh:mm:ss"), then today from clockseam. The chosen parts are zero-padded and then
 * range-checked. Any part that fails replaces the whole date, and its label, with today's.
 */
#include "escutelle/PhotoDate.h"

#include <QDate>
#include <optional>

#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {
namespace {

QString deuxChiffres(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

std::optional<int> nombre(const QString& part) {
  auto v = num::parse(part);
  // Only whole numbers pass: "3.5" gives nullopt.
  if (!v || *v != static_cast<int>(*v)) return std::nullopt;
  return static_cast<int>(*v);
}

// Day and month to two digits, the year to four; a part that is not a number keeps
// its text.
QString formater(const QString& part, int width) {
  auto v = nombre(part);
  // "7" becomes "07"; a negative number or a part that is not a number keeps its text.
  if (!v || *v < 0) return part;
  return QStringLiteral("%1").arg(*v, width, 10, QChar(u'0'));
}

}  // namespace

QString DateObservationTexte(const QString& jour, const QString& mois, const QString& annee) {
  return jour + u'/' + mois + u'/' + annee;
}

DatePhoto RecupDate(const JobState& j) {
  DatePhoto d;
  const QDate today = clockseam::now().date();
  for (int i = 1; i <= 31; ++i) d.jours << deuxChiffres(i);
  for (int i = 1; i <= 12; ++i) d.mois << deuxChiffres(i);
  for (int y = 1994; y <= today.year(); ++y) d.annees << QString::number(y);

  // A date "//" is a composition without a date: it counts as none.
  const QString observation = j.DateObservation == u"//" ? QString() : j.DateObservation;
  const QString image = j.DateImage;

  // Each call overwrites the label and all three texts, even the ones already set, and returns d
  // with its lists.
  auto aujourdhui = [&] {
    d.lblDatePhoto = QStringLiteral("(date du jour)");
    d.jour = deuxChiffres(today.day());
    d.moisTexte = deuxChiffres(today.month());
    d.annee = QStringLiteral("%1").arg(today.year(), 4, 10, QChar(u'0'));
    return d;
  };

  if (image.isEmpty() && observation.isEmpty()) return aujourdhui();
  // Only this exact all-zero text is reported; other malformed dates fall through to the range
  // checks.
  if (image == u"0000:00:00 00:00:00") {
    ui::MsgBox(QStringLiteral("Date Exif corrompue: Date du jour par défaut !"));
    return aujourdhui();
  }

  QString jour, mois, annee;
  if (!observation.isEmpty()) {
    d.lblDatePhoto = QStringLiteral("(date Meta)");
    // Fixed positions: "07/03/2021" gives "07", "03" and "2021".
    jour = observation.mid(0, 2);
    mois = observation.mid(3, 2);
    annee = observation.mid(6, 4);
  } else {
    d.lblDatePhoto = QStringLiteral("(date Exif)");
    // "2021:03:07 10:00:00" gives year "2021" from 0, month "03" from 5 and day "07" from 8.
    jour = image.mid(8, 2);
    mois = image.mid(5, 2);
    annee = image.mid(0, 4);
  }
  jour = formater(jour, 2);
  mois = formater(mois, 2);
  annee = formater(annee, 4);

  const auto vj = nombre(jour);
  // Day, month and year are checked in that order. The year must lie between 1951 and the clock's
  // year.
  if (!vj || *vj <= 0 || *vj > 31) return aujourdhui();
  d.jour = jour;
  const auto vm = nombre(mois);
  if (!vm || *vm <= 0 || *vm > 12) return aujourdhui();
  d.moisTexte = mois;
  const auto va = nombre(annee);
  if (!va || *va <= 1950 || *va > today.year()) return aujourdhui();
  d.annee = annee;
  return d;
}

}  // namespace escutelle
