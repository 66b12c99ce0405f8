/*
 * Tests the main window's pure layout helpers (fitting a picture to its frame, scroll offsets, and
 * the framing icon chosen from a ratio) and the recent-files list, both its in-memory record rule
 * and its quoted, CRLF-separated file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/JobState.h"
#include "mainwindow/DisplayLayout.h"
#include "mainwindow/RecentFiles.h"
#include "tests/support/TestSupport.h"

TEST(DisplayLayout, FitsThePictureToItsFrame) {
  // Free area 1000 x 700, window ratio 1.4.
  const QSize frame(1010, 710);
  // The zoom is a whole percentage applied to both sides: 23 % of 4000 × 3000 is 920 × 690, which
  // fits in the 1000 × 700 area.
  auto f = display::fitPicture(1.4f, frame, 4000, 3000, 4000.0f / 3000);
  EXPECT_EQ(f.zoom, 23);
  EXPECT_EQ(f.picture, QSize(920, 690));
  auto pano = display::fitPicture(1.4f, frame, 4000, 1000, 4.0f);
  EXPECT_EQ(pano.zoom, 20);
  EXPECT_EQ(pano.picture, QSize(800, 200));
  // A small picture is not enlarged past the slider's 100 %.
  auto small = display::fitPicture(1.4f, frame, 200, 100, 2.0f);
  EXPECT_EQ(small.zoom, 100);
  EXPECT_EQ(small.picture, QSize(200, 100));
  // frameSize takes 180 from each side: 1190 × 890 gives 1010 × 710.
  EXPECT_EQ(display::frameSize(1190, 890), QSize(1010, 710));
}

TEST(DisplayLayout, ScrollMovesFromFirstToLastColumn) {
  // The scroll value runs from 0 to -100 and maps linearly onto the 4000 - 1000 = 3000 pixels that
  // do not fit, so -50 gives -1500.
  EXPECT_EQ(display::scrollOffset(0, 4000, 1000), 0);
  EXPECT_EQ(display::scrollOffset(-100, 4000, 1000), -3000);
  EXPECT_EQ(display::scrollOffset(-50, 4000, 1000), -1500);
}

TEST(DisplayLayout, FramingIconByRatio) {
  const float out43 = 1024.0f / 768;
  struct {
    float cadrage;
    float sortie;
    const char* icon;
  } cases[] = {{4.0f / 3, out43, "Apn"},      {1.5f, out43, "RN"},
               {1.0f, out43, "Carre"},        {0.75f, out43, "Portrait"},
               {16.0f / 9, out43, "Paysage"}, {750.0f / 562, 750.0f / 562, "Apn"},
               {1.3345f, out43, "Paysage"}};
  // 1.3345 is near 4/3 but gives Paysage, while a framing ratio equal to the output ratio gives
  // Apn.
  for (auto c : cases)
    EXPECT_EQ(display::framingIcon(c.cadrage, c.sortie), QString::fromLatin1(c.icon)) << c.cadrage;
}

class RecentTest : public Fresh {};

TEST_F(RecentTest, RecordKeepsFiveNewestFirstWithoutDuplicateTest) {
  QStringList l;
  // Each record puts the new path first and keeps five, so the oldest drops; recording the newest
  // again lists it twice, and an empty path changes nothing.
  for (int i = 1; i <= 6; ++i) l = recent::record(l, QStringLiteral("/p/%1.jpg").arg(i));
  EXPECT_EQ(l, (QStringList{"/p/6.jpg", "/p/5.jpg", "/p/4.jpg", "/p/3.jpg", "/p/2.jpg"}));
  l = recent::record(l, "/p/6.jpg");
  EXPECT_EQ(l.first(), QStringLiteral("/p/6.jpg"));
  EXPECT_EQ(l.at(1), QStringLiteral("/p/6.jpg"));
  EXPECT_EQ(recent::record(l, ""), l);
}

TEST_F(RecentTest, FileIsQuotedLinesWithCrLf) {
  std::array<QString, 6> r;
  r[1] = "/b/x, y.jpg";
  r[2] = "";
  r[3] = QStringLiteral("/a/été.jpg");
  // Index 0 and empty entries are not written; each path is quoted, é becomes the single byte E9,
  // and a comma stays inside its quotes.
  ASSERT_TRUE(recent::write(r));
  EXPECT_EQ(testenv::readFile(recent::filePath()), QByteArray("\"/b/x, y.jpg\"\r\n\"/a/\xE9t\xE9.jpg\"\r\n"));
  EXPECT_EQ(recent::read(), (QStringList{"/b/x, y.jpg", QStringLiteral("/a/été.jpg")}));
}

TEST_F(RecentTest, ReadingTakesAtMostFiveValuesAndAcceptsBareOnes) {
  testenv::writeFile(recent::filePath(), "\"/1\"\n/2,extra\r\n\"/3\"\r\"/4\"\r\n\"/5\"\r\n\"/6\"\r\n");
  // Reading accepts LF, CR and CRLF endings and bare values cut at a comma, stops after five
  // values, and gives an empty list when the file is absent.
  EXPECT_EQ(recent::read(), (QStringList{"/1", "/2", "/3", "/4", "/5"}));
  EXPECT_EQ(recent::read().size(), 5);
  QFile::remove(recent::filePath());
  EXPECT_TRUE(recent::read().isEmpty());
}
