// The maker-note tag names we give, against exiftool's for the same tags of real cameras.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "metadata/CExifJPEG.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Tags that our tables name otherwise than exiftool does (maker id, tag; our name).
// exiftool's names, for the record: Nikon 0x0001 MakerNoteVersion, 0x000C WB_RBLevels,
// 0x0011 PreviewIFD, 0x0094 SaturationAdj, 0x0097 ColorBalance0102/0103..., 0x0098
// LensData0101/0201...; Casio 0x3001 ReleaseMode, 0x3006 HometownCity, 0x3014 ISO, 0x3017
// ColorFilter; Fuji 0x1011 FlashExposureComp; Canon 0x0003 CanonFlashInfo, 0x000D
// CanonCameraInfo<model>, 0x0012 CanonAFInfo, 0x0095 LensModel, 0x00A0 ProcessingInfo,
// 0x4001 ColorData<n>; Panasonic 0x000F AFAreaMode, 0x001A ImageStabilization, 0x002C
// ContrastMode; Pentax 0x0001 PentaxModelType, 0x000F AFPointsInFocus; Sony 0xB020
// CreativeStyle.
struct Known {
  int maker;
  int tag;
  const char* ours;
};
constexpr Known kKnownDifferences[] = {
    {1, 0x0001, "FirmwareVersion"},   {1, 0x000C, "ColorBalance1"},
    {1, 0x0011, "NikonPreview"},      {1, 0x0094, "Saturation"},
    {1, 0x0097, "ColorBalance"},      {1, 0x0098, "LensData"},
    {2, 0x3001, "SelfTimer"},         {2, 0x3006, "TimeZone"},
    {2, 0x3014, "CCDISOSensitivity"}, {2, 0x3017, "Filter"},
    {3, 0x1011, "FlashStrength"},     {4, 0x0003, "CanonFlashInfo?"},
    {4, 0x000D, "CanonCameraInfo"},   {4, 0x0012, "CanonPictureInfo"},
    {4, 0x0095, "LensType"},          {4, 0x00A0, "ProccessingInfo"},
    {4, 0x4001, "ColorBalance"},      {12, 0x000F, "SpotMode"},
    {12, 0x001A, "ImageStabilizer"},  {12, 0x002C, "Contrast"},
    {13, 0x0001, "PentaxMode"},       {13, 0x000F, "AutoAFPoint"},
    {8, 0xB020, "ColorModeSetting"},
};

const Known* known(int maker, int tag) {
  for (const Known& k : kKnownDifferences)
    if (k.maker == maker && k.tag == tag) return &k;
  return nullptr;
}

// exiftool's names of the maker-note entries of each file, by tag, from its verbose
// listing: in the maker-notes directory, "N)  Name = ..." or "N)  Name (SubDirectory)"
// followed by "- Tag 0xNNNN".
QMap<QString, QMap<int, QString>> exiftoolNames(const QStringList& files) {
  const QStringList lines =
      QString::fromUtf8(mt::run(QStringLiteral("exiftool"), QStringList{"-v2"} + files))
          .split(u'\n');
  static const QRegularExpression fileLine(QStringLiteral("^======== (.*)$"));
  static const QRegularExpression dirLine(
      QStringLiteral("^(\\s*(?:\\| )*)\\+ \\[MakerNotes directory with \\d+ entries\\]"));
  static const QRegularExpression entryLine(
      QStringLiteral("^\\d+\\)\\s+(\\S+)(?: = | \\(SubDirectory\\))"));
  static const QRegularExpression tagLine(QStringLiteral("^\\s+- Tag 0x([0-9a-f]+)"));
  QMap<QString, QMap<int, QString>> names;
  QString file, prefix;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (auto m = fileLine.match(l); m.hasMatch()) {
      file = QFileInfo(m.captured(1)).fileName();
      prefix.clear();
      continue;
    }
    if (auto m = dirLine.match(l); m.hasMatch()) {
      prefix = m.captured(1) + QStringLiteral("| ");
      continue;
    }
    if (prefix.isEmpty()) continue;
    if (!l.startsWith(prefix)) {
      prefix.clear();
      continue;
    }
    const auto e = entryLine.match(l.mid(prefix.size()));
    if (!e.hasMatch() || i + 1 >= lines.size()) continue;
    const auto t = tagLine.match(lines[i + 1].mid(prefix.size()));
    if (t.hasMatch()) names[file][t.captured(1).toInt(nullptr, 16)] = e.captured(1);
  }
  return names;
}

}  // namespace

class MakerNamesExiftoolTest : public Fresh {};

TEST_F(MakerNamesExiftoolTest, CameraSamplesNameTheirTagsAsExiftoolDoes) {
  OV_SKIP_WITHOUT_GOEXIF();
  OV_SKIP_WITHOUT("exiftool");
  const QByteArray base = mt::smallJpeg();
  if (base.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";

  // Our names, from every sample whose maker note we read.
  struct Note {
    int maker;
    QMap<int, QString> names;
  };
  QMap<QString, Note> ours;
  QTemporaryDir dir;
  QStringList files;
  const QDir samples(mt::goexifFolder() + QStringLiteral("/samples"));
  for (const QString& name : samples.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    const QByteArray seg = mt::exifSegmentOf(testenv::readFile(samples.filePath(name)));
    if (seg.isEmpty()) continue;
    CExifJPEG x;
    x.readSegment(seg);
    CMakerNote& note = *x.MakerNote();
    if (note.Directories().isEmpty()) continue;
    Note n{note.Manufacture(), {}};
    for (int k = 1; k <= note.Directories().Count(); ++k) {
      QString title;
      note.GetMakerNoteFormatted(k, title);
      if (!title.isEmpty() && title != QStringLiteral("Unknown"))
        n.names[note.Directories().Item(k).Tag()] = title;
    }
    ours.insert(name, n);
    // exiftool wants a whole JPEG: the samples hold the Exif segment alone.
    const QString path = dir.filePath(name);
    testenv::writeFile(path, mt::spliceAfterSoi(base, seg));
    files << path;
  }
  ASSERT_FALSE(files.isEmpty());

  const auto theirs = exiftoolNames(files);
  static const QRegularExpression placeholder(QStringLiteral("_0x[0-9a-f]{4}$"));
  int same = 0;
  QSet<const Known*> met;
  for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
    const auto& names = theirs.value(it.key());
    for (auto t = it->names.cbegin(); t != it->names.cend(); ++t) {
      const QString their = names.value(t.key());
      if (their.isEmpty() || placeholder.match(their).hasMatch()) continue;  // exiftool has no name
      if (their == t.value()) {
        ++same;
        continue;
      }
      const Known* k = known(it->maker, t.key());
      if (k && t.value() == QLatin1String(k->ours)) {
        met.insert(k);
        continue;
      }
      ADD_FAILURE() << it.key().toStdString() << ": maker " << it->maker << " tag 0x" << std::hex
                    << t.key() << " ours " << t.value().toStdString() << ", exiftool "
                    << their.toStdString();
    }
  }
  // The listing was understood: most names agree, and every listed difference still shows.
  EXPECT_GE(same, 100);
  for (const Known& k : kKnownDifferences)
    EXPECT_TRUE(met.contains(&k)) << "maker " << k.maker << " tag " << k.tag << " " << k.ours;
}
