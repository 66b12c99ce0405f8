/*
 * Checks how RecupDate picks the day, month and year shown for a photo. It uses the composition
 * date in DateObservation, else the EXIF DateImage, else today, and gives a label naming the
 * source. It also fills the day, month and year lists. SetUp pins the clock to 15 March 2024 so
 * "today" and the last listed year are fixed. The recorded UI calls show whether a message was
 * raised.
 */
#include "escutelle/PhotoDate.h"

#include "platform/Clock.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class PhotoDateTest : public EscutelleTest {
 protected:
  void SetUp() override {
    EscutelleTest::SetUp();
    // The pinned clock makes the fallback date 15/03/2024 and makes 2024 the last year in the
    // list.
    clockseam::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
  }
};

// Days 01 to 31 and months 01 to 12, all with two digits; years run from 1994 to the current year.
TEST_F(PhotoDateTest, ListsRunToThisYear) {
  const DatePhoto d = RecupDate(job);
  EXPECT_EQ(d.jours.size(), 31);
  EXPECT_EQ(d.jours.first(), u"01");
  EXPECT_EQ(d.jours.last(), u"31");
  EXPECT_EQ(d.mois.size(), 12);
  EXPECT_EQ(d.mois.at(6), u"07");
  EXPECT_EQ(d.annees.first(), u"1994");
  EXPECT_EQ(d.annees.last(), u"2024");
}

// A composition date wins over the EXIF date unless it is "//". EXIF year 1950 is refused and 1951
// accepted, and 2025, after the pinned year, is refused. Month 13, day 32 and a blank day fall
// back to today silently. Only the all-zero EXIF date raises a message.
TEST_F(PhotoDateTest, DateTable) {
  struct Cas {
    const char* exif;
    const char* meta;
    const char* jour;
    const char* mois;
    const char* annee;
    const char* label;
    bool message;
  } cas[] = {
      {"2019:07:14 10:22:33", "", "14", "07", "2019", "(date Exif)", false},
      {"2019:07:14 10:22:33", "03/05/2021", "03", "05", "2021", "(date Meta)", false},
      {"", "03/05/2021", "03", "05", "2021", "(date Meta)", false},
      {"0000:00:00 00:00:00", "", "15", "03", "2024", "(date du jour)", true},
      {"", "", "15", "03", "2024", "(date du jour)", false},
      // "//" is a composition without date: the EXIF date is taken.
      {"2019:07:14 10:22:33", "//", "14", "07", "2019", "(date Exif)", false},
      {"", "//", "15", "03", "2024", "(date du jour)", false},
      {"1950:07:14 10:22:33", "", "15", "03", "2024", "(date du jour)", false},
      {"2025:07:14 10:22:33", "", "15", "03", "2024", "(date du jour)", false},
      {"1951:01:02 10:22:33", "", "02", "01", "1951", "(date Exif)", false},
      {"2019:13:14 10:22:33", "", "15", "03", "2024", "(date du jour)", false},
      {"2019:07:32 10:22:33", "", "15", "03", "2024", "(date du jour)", false},
      {"2019:07:  10:22:33", "", "15", "03", "2024", "(date du jour)", false},
      // A day/month/year text read at the EXIF positions fails, without a message.
      {"14/07/2019 10:22:33", "", "15", "03", "2024", "(date du jour)", false},
  };
  // Clears the calls for each case so the message count belongs to that row alone.
  for (const Cas& c : cas) {
    ui().clearCalls();
    job.DateImage = QString::fromLatin1(c.exif);
    job.DateObservation = QString::fromLatin1(c.meta);
    const DatePhoto d = RecupDate(job);
    const std::string ctx = std::string(c.exif) + " | " + c.meta;
    EXPECT_EQ(d.jour, QString::fromLatin1(c.jour)) << ctx;
    EXPECT_EQ(d.moisTexte, QString::fromLatin1(c.mois)) << ctx;
    EXPECT_EQ(d.annee, QString::fromLatin1(c.annee)) << ctx;
    EXPECT_EQ(d.lblDatePhoto, QString::fromLatin1(c.label)) << ctx;
    EXPECT_EQ(ui().calls().size(), c.message ? 1u : 0u) << ctx;
    if (c.message) {
      EXPECT_EQ(ui().calls()[0].text, u"Date Exif corrompue: Date du jour par défaut !");
    }
  }
}

TEST_F(PhotoDateTest, JoinedDate) {
  // Day, month and year are joined with slashes in that order.
  EXPECT_EQ(DateObservationTexte("14", "07", "2019"), u"14/07/2019");
}
