// The escutelle's small texts in two colours, beside ImageMagick's rendering of the same
// text in the same font file and size without antialiasing (FreeType's hinter, whole-pixel
// advances, as the desktop draws such text): the words are as wide, and no two letters
// touch where that rendering keeps them apart.
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <vector>

#include "platform/Canvas.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kHeight = 24;
constexpr int kBaseline = 17;
const QString kConvert = QStringLiteral("/usr/bin/convert");

struct Caption {
  double points;
  QString text;
};

// The caption lines of an escutelle: the scale label in 9 points, the other lines in 8.
std::vector<Caption> captions() {
  return {
      {9, QStringLiteral("50 µm   obj. x40   R = 1:2")},
      {8, QStringLiteral("Micro / Bino : Olympus BH2 - Photo : Canon EOS 700D")},
      {8, QStringLiteral("Fond clair - Prép : Naphrax - Colo : Lugol")},
      {8, QStringLiteral("Saclay - Jean Dupont - 15/03/2024")},
      {9, QStringLiteral("Fond clair - Prép : Naphrax - Colo : Lugol")},
      {9, QStringLiteral("Saclay - Micro / Bino : Olympus BH2")},
  };
}

QImage ours(const Caption& c, const QString& text, int width) {
  Canvas canvas(width, kHeight);
  canvas.setAutoRedraw(true);
  canvas.setBackColor(ole::rgb(255, 255, 255));
  canvas.setForeColor(ole::rgb(0, 0, 0));
  canvas.setFontName(QStringLiteral("Arial"));
  canvas.setFontSize(c.points);
  canvas.TextOut(2, kBaseline, text);
  return canvas.image().convertToFormat(QImage::Format_RGB32);
}

// The font file fontconfig gives for the family the canvas draws with.
QString fontFile(const QString& family) {
  QProcess p;
  p.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), family});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QImage imageMagick(const QString& font, int pixels, const QString& text, int width, const QString& out) {
  QProcess p;
  p.start(kConvert, {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(kHeight), QStringLiteral("xc:white"),
                     QStringLiteral("+antialias"), QStringLiteral("-font"), font, QStringLiteral("-pointsize"),
                     QString::number(pixels), QStringLiteral("-fill"), QStringLiteral("black"),
                     QStringLiteral("-annotate"), QStringLiteral("+2+%1").arg(kBaseline), text, out});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// Which columns hold ink.
std::vector<bool> inkColumns(const QImage& img) {
  std::vector<bool> ink(static_cast<size_t>(img.width()), false);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ink[static_cast<size_t>(x)] = true;
  return ink;
}

struct Ink {
  int left = -1, right = -1;
  std::vector<int> gaps;  // blank columns between the first and last inked ones, from left
  int width() const { return left < 0 ? 0 : right - left + 1; }
};

Ink measure(const QImage& img) {
  const std::vector<bool> ink = inkColumns(img);
  Ink m;
  for (int x = 0; x < static_cast<int>(ink.size()); ++x)
    if (ink[static_cast<size_t>(x)]) {
      if (m.left < 0) m.left = x;
      m.right = x;
    }
  for (int x = m.left; m.left >= 0 && x <= m.right; ++x)
    if (!ink[static_cast<size_t>(x)]) m.gaps.push_back(x - m.left);
  return m;
}

bool gapNear(const Ink& m, int column) {
  for (int g : m.gaps)
    if (std::abs(g - column) <= 1) return true;
  return false;
}

}  // namespace

class CaptionLegibility : public Fresh {};

TEST_F(CaptionLegibility, WordsAreSpacedAsTheDesktopDrawsThem) {
  OV_SKIP_WITHOUT("/usr/bin/convert");
  OV_SKIP_WITHOUT("fc-match");
  installFontSubstitutions();
  Canvas probe(1, 1);
  probe.setFontName(QStringLiteral("Arial"));
  const QString font = fontFile(QFontInfo(probe.drawingFont()).family());
  ASSERT_FALSE(font.isEmpty());

  const int width = 460;
  QImage sheetOurs(width, kHeight * static_cast<int>(captions().size()), QImage::Format_RGB32);
  QImage sheetTheirs = sheetOurs;
  int row = 0;
  for (const Caption& c : captions()) {
    SCOPED_TRACE(QStringLiteral("%1 pt: %2").arg(c.points).arg(c.text).toStdString());
    const int pixels = pointsToPixels(c.points);
    // The whole line, for the pictures and its overall width.
    const QImage lineOurs = ours(c, c.text, width);
    const QImage lineTheirs = imageMagick(font, pixels, c.text, width, path("line.png"));
    ASSERT_FALSE(lineTheirs.isNull());
    {
      QPainter a(&sheetOurs), b(&sheetTheirs);
      a.drawImage(0, row * kHeight, lineOurs);
      b.drawImage(0, row * kHeight, lineTheirs);
    }
    ++row;
    EXPECT_NEAR(measure(lineOurs).width(), measure(lineTheirs).width(), 3);

    for (const QString& word : c.text.split(u' ', Qt::SkipEmptyParts)) {
      SCOPED_TRACE(word.toStdString());
      const Ink a = measure(ours(c, word, 200));
      const Ink b = measure(imageMagick(font, pixels, word, 200, path("word.png")));
      ASSERT_GT(b.width(), 0);
      EXPECT_NEAR(a.width(), b.width(), 2);
      // Letters kept apart by the desktop are apart here too (no "dair" for "clair").
      for (int g : b.gaps) EXPECT_TRUE(gapNear(a, g)) << "letters touch at column " << g;
    }
  }
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (!shots.isEmpty()) {
    EXPECT_TRUE(sheetOurs.save(QDir(shots).filePath(QStringLiteral("caption-ours.png"))));
    EXPECT_TRUE(sheetTheirs.save(QDir(shots).filePath(QStringLiteral("caption-imagemagick.png"))));
  }
}
