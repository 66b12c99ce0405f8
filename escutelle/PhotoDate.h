#pragma once
// The date offered in the composer's day, month and year lists.
#include <QString>
#include <QStringList>

#include "core/JobState.h"

namespace escutelle {

struct DatePhoto {
  QStringList jours;   // "01".."31"
  QStringList mois;    // "01".."12"
  QStringList annees;  // "1994".. this year
  QString jour, moisTexte, annee;  // the texts chosen
  QString lblDatePhoto;            // "(date Meta)", "(date Exif)" or "(date du jour)"
};

// The date of the earlier metadata text, else the camera's EXIF date, else today (from
// the clock seam). A corrupt EXIF date is reported before today is taken.
DatePhoto RecupDate(const JobState& j);

// The date as the drawing and the metadata text join it: day "/" month "/" year.
QString DateObservationTexte(const QString& jour, const QString& mois, const QString& annee);

}  // namespace escutelle
