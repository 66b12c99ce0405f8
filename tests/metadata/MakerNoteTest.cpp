// Maker notes: the header table, byte order, offset origins, checks, and laying a note out
// at a new place; real notes of the camera samples.
#include <gtest/gtest.h>

#include <QDir>

#include "metadata/CExifJPEG.h"
#include "metadata/CImage.h"
#include "metadata/CJPEG.h"
#include "metadata/CMakerNote.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

using mt::NoteEntry;
using mt::makeNote;
using Origin = mt::NoteOrigin;

QList<NoteEntry> sampleEntries(bool be) {
  return {{0x0001, 3, 1, mt::u16(7, be)},
          {0x0002, 2, 8, QByteArray("ABCDEFG\0", 8)},
          {0x0003, 4, 2, mt::u32(1, be) + mt::u32(2, be)},
          {0x0004, 5, 1, mt::u32(3, be) + mt::u32(4, be)}};
}

// An Exif block with the Make text and the note; TIFF-relative notes are built for the
// place the builder gives them.
QByteArray segmentWithNote(const QByteArray& make, const std::function<QByteArray(qint64)>& note, bool be) {
  auto layout = [&](const QByteArray& n) {
    mt::ExifLayout L;
    L.bigEndian = be;
    L.ifd0.entries = {mt::ascii(0x10F, make)};
    L.exif.present = true;
    L.exif.entries = {mt::rational(0x829A, 1, 60, be), mt::undefined(0x927C, n)};
    return mt::buildExifSegment(L);
  };
  const QByteArray probe = note(0);
  QByteArray marked = probe;
  marked.fill('\x5A');
  const QByteArray first = layout(marked);
  const qint64 O = first.indexOf(marked) - 10;
  return layout(note(O));
}

// An Exif block whose note stands in the Exif directory, followed by IFD1 and a small
// thumbnail (so no free byte follows the note), with `tail` after the thumbnail at the end
// of the TIFF data. The note is built for its place O and the tail's place T.
QByteArray segmentWithTail(const QByteArray& make, const std::function<QByteArray(qint64 O, qint64 T)>& note,
                           const QByteArray& tail, bool be, quint32 ifd0Offset = 8) {
  auto layout = [&](const QByteArray& n) {
    mt::ExifLayout L;
    L.bigEndian = be;
    L.ifd0Offset = ifd0Offset;
    L.ifd0.entries = {mt::ascii(0x10F, make), mt::ascii(0x110, "Model")};
    L.exif.present = true;
    L.exif.entries = {mt::rational(0x829A, 1, 60, be), mt::undefined(0x927C, n)};
    L.ifd1.present = true;
    L.ifd1.entries = {mt::shortv(0x103, 6, be)};
    L.thumbnail = QByteArray("\xFF\xD8thumb\xFF\xD9", 9);
    return mt::buildExifSegment(L);
  };
  QByteArray marked = note(0, 0);
  marked.fill('\x5A');
  const QByteArray first = layout(marked);
  const qint64 O = first.indexOf(marked) - 10;
  const qint64 T = first.size() - 10;
  QByteArray seg = layout(note(O, T)) + tail;
  seg.replace(2, 2, mt::u16(quint16(seg.size() - 2), true));
  return seg;
}

// Tag, format, count and value bytes of every entry of the note.
QList<std::tuple<qint32, qint16, qint32, QByteArray>> noteEntries(CMakerNote* note) {
  QList<std::tuple<qint32, qint16, qint32, QByteArray>> out;
  for (const CExifDirEnt& e : note->Directories())
    out.append({e.Tag(), e.DataFormat(), e.NumberOfComponent(), e.GetData()});
  return out;
}

// The lines of a maker-note group in `exiv2 -pv`.
QByteArrayList exiv2Group(const QString& file, const QByteArray& group) {
  QByteArrayList out;
  for (const QByteArray& line : mt::run(QStringLiteral("exiv2"), {QStringLiteral("-pv"), file}).split('\n'))
    if (line.contains(" " + group + " ")) out.append(line);
  return out;
}

// The preview exiftool takes out of a file, and exiv2's list of the file's previews.
QByteArray exiftoolPreview(const QString& file) {
  return mt::run(QStringLiteral("exiftool"), {"-b", "-PreviewImage", file});
}
QByteArray exiv2Previews(const QString& file) { return mt::run(QStringLiteral("exiv2"), {"-pp", file}); }

CExifJPEG read(const QByteArray& seg) {
  CExifJPEG x;
  x.readSegment(seg);
  return x;
}

}  // namespace

TEST(MakerNote, HeaderTableOfTheParts) {
  // Casio "QVC": version 2, header 6, Motorola whatever the Exif's order.
  const QByteArray casio = segmentWithNote("CASIO COMPUTER CO.,LTD.", [](qint64 O) {
    return makeNote(QByteArray("QVC\0\0\0", 6), sampleEntries(true), true, Origin::Tiff, O);
  }, false);
  CExifJPEG c = read(casio);
  EXPECT_EQ(c.MakerNote()->Manufacture(), 2);
  EXPECT_EQ(c.MakerNote()->MakerNoteTagVersion(), 2);
  EXPECT_EQ(c.MakerNote()->Offset(), 6);
  EXPECT_EQ(c.MakerNote()->byteOrder(), meta::kMotorola);
  ASSERT_EQ(c.MakerNote()->Directories().Count(), 4);
  EXPECT_EQ(c.MakerNote()->Directories().Item(2).GetData(), QByteArray("ABCDEFG\0", 8));

  // Nikon "\0\2" with II at 10: Intel, from 18, offsets from the note's own TIFF header.
  const QByteArray nikonNote =
      makeNote(QByteArray("Nikon\0\2\0\0\0II*\0\x08\0\0\0", 18), sampleEntries(false), false, Origin::Note, 0,
               true, 10);
  CExifJPEG n = read(segmentWithNote("NIKON CORPORATION", [&](qint64) { return nikonNote; }, true));
  EXPECT_EQ(n.MakerNote()->MakerNoteTagVersion(), 2);
  EXPECT_EQ(n.MakerNote()->Offset(), 18);
  EXPECT_EQ(n.MakerNote()->byteOrder(), meta::kIntel);
  ASSERT_EQ(n.MakerNote()->Directories().Count(), 4);
  EXPECT_EQ(n.MakerNote()->Directories().Item(2).GetData(), QByteArray("ABCDEFG\0", 8));
  // Not laid out again: the note comes out as it went in.
  const QByteArray out = n.segmentBytes();
  EXPECT_TRUE(out.contains(nikonNote));

  // Canon in an Intel block whose count reads 0x1400 Intel and 20 Motorola.
  QList<NoteEntry> twenty;
  for (int i = 0; i < 20; ++i) twenty.append({quint16(i + 1), 3, 1, mt::u16(quint16(i), true)});
  CExifJPEG k = read(segmentWithNote("Canon", [&](qint64 O) {
    return makeNote(QByteArray(), twenty, true, Origin::Tiff, O);
  }, false));
  EXPECT_EQ(k.MakerNote()->Directories().Count(), 20);
  EXPECT_EQ(k.MakerNote()->byteOrder(), meta::kMotorola);
  EXPECT_EQ(hexOf(k.MakerNote()->Directories().Item(20).GetData()), "13 00");
}

TEST(MakerNote, OlympusLayoutForANewPlace) {
  // Three entries: a 4-byte value, then two 6-byte values, as the note stood at 200.
  const QList<NoteEntry> entries = {{0x100, 4, 1, mt::u32(9, false)},
                                    {0x101, 7, 6, QByteArray("abcdef")},
                                    {0x102, 7, 6, QByteArray("ghijkl")}};
  const QByteArray bytes = makeNote(QByteArray("OLYMP\0\1\0", 8), entries, false, Origin::Tiff, 200);
  ASSERT_EQ(bytes.size(), 62);
  CMakerNote note;
  note.setManufacture(CMakerNote::Olympus);
  note.ReadIFD(meta::ByteView(bytes), 200, 200 + bytes.size(), meta::kIntel);
  ASSERT_EQ(note.Directories().Count(), 3);

  CExifDirEnt tag;
  tag.setTag(0x927C);
  tag.setDataFormat(7);
  tag.setDataBytes(bytes);
  note.AdjustMakerNote(1000, tag, meta::kIntel);
  const QByteArray got = tag.GetData();
  ASSERT_EQ(got.size(), 62);
  EXPECT_EQ(hexOf(got.mid(8, 2)), "03 00");
  EXPECT_EQ(note.Directories().Item(2).OffsetToValue(), 1050);
  EXPECT_EQ(note.Directories().Item(3).OffsetToValue(), 1056);
  EXPECT_EQ(hexOf(got.mid(22 + 8, 4)), "1A 04 00 00");  // 1050
  EXPECT_EQ(hexOf(got.mid(34 + 8, 4)), "20 04 00 00");  // 1056
  EXPECT_EQ(hexOf(got.mid(46, 4)), "00 00 00 00");
  EXPECT_EQ(got.mid(50, 6), QByteArray("abcdef"));
  EXPECT_EQ(got.mid(56, 6), QByteArray("ghijkl"));

  // An entry added: the note is laid out anew, values in entry order, never shorter.
  note.AddModifyTag(0x103, 2, QStringLiteral("XY"), 3, 1);
  note.AdjustMakerNote(2000, tag, meta::kIntel);
  const QByteArray again = tag.GetData();
  EXPECT_EQ(hexOf(again.mid(8, 2)), "04 00");
  EXPECT_EQ(note.Directories().Item(2).OffsetToValue(), 2000 + 8 + 2 + 48 + 4);
  EXPECT_EQ(again.mid(62, 6), QByteArray("abcdef"));
  EXPECT_EQ(again.mid(68, 6), QByteArray("ghijkl"));
  EXPECT_EQ(again.size(), 74);
}

TEST(MakerNote, SonyAndPanasonicHaveNoNextField) {
  for (auto [make, header, id] : {std::tuple{"SONY", QByteArray("SONY DSC \0\0\0", 12), 8},
                                  std::tuple{"Panasonic", QByteArray("Panasonic\0\0\0", 12), 12}}) {
    SCOPED_TRACE(make);
    CExifJPEG x = read(segmentWithNote(make, [&](qint64 O) {
      return makeNote(header, sampleEntries(false), false, Origin::Tiff, O, false);
    }, false));
    CMakerNote* n = x.MakerNote();
    EXPECT_EQ(n->Manufacture(), id);
    ASSERT_EQ(n->Directories().Count(), 4);
    // Values start right after the last entry.
    EXPECT_EQ(quint32(n->Directories().Item(2).OffsetToValue()) -
                  quint32(x.SubIFD().Item(1).find(0x927C)->OffsetToValue()),
              quint32(12 + 2 + 48));
    // Rewritten and read back: the same values.
    CExifJPEG back = read(x.segmentBytes());
    ASSERT_EQ(back.MakerNote()->Directories().Count(), 4);
    EXPECT_EQ(back.MakerNote()->Directories().Item(2).GetData(), QByteArray("ABCDEFG\0", 8));
    EXPECT_EQ(back.MakerNote()->Directories().Item(4).GetData(), n->Directories().Item(4).GetData());
  }
  // A Panasonic note without its header is not read, and comes out as it went in.
  const QByteArray bare = makeNote(QByteArray(12, 'x'), sampleEntries(false), false, Origin::Tiff, 0, false);
  CExifJPEG p = read(segmentWithNote("Panasonic", [&](qint64) { return bare; }, false));
  EXPECT_EQ(p.MakerNote()->Directories().Count(), 0);
  EXPECT_TRUE(p.segmentBytes().contains(bare));
}

TEST(MakerNote, EveryMakerFamilyReadsAndRewrites) {
  struct Case {
    const char* make;
    QByteArray header;
    bool be;
    Origin origin;
    bool next;
    qint32 id, version, offset;
    int entries;  // expected after reading; 0 = not read
  } cases[] = {
      {"SIGMA", QByteArray("SIGMA\0\0\0\1\0", 10), false, Origin::Tiff, true, 5, 1, 10, 4},
      {"FOVEON", QByteArray("FOVEON\0\0\1\0", 10), true, Origin::Tiff, true, 5, 1, 10, 4},
      {"SANYO Electric", QByteArray("SANYO\0\1\0", 8), false, Origin::Tiff, true, 6, 1, 8, 4},
      {"RICOH", QByteArray("RICOH\0\0\0", 8), true, Origin::Tiff, true, 14, 1, 8, 4},
      {"Minolta Co., Ltd.", QByteArray(), false, Origin::Tiff, true, 7, 1, 0, 4},
      {"KONICA MINOLTA", QByteArray("MLY0"), false, Origin::Tiff, true, 7, 1, 0, 0},
      {"AGFA", QByteArray("AGFA \0\1\0", 8), false, Origin::Tiff, true, 9, 1, 8, 4},
      {"SEIKO EPSON CORP.", QByteArray("EPSON\0\1\0", 8), true, Origin::Tiff, true, 10, 1, 8, 4},
      {"KYOCERA", QByteArray("KYOCERA            \0\0\0", 22), false, Origin::Entry, false, 11, 1, 22, 4},
      {"NIKON", QByteArray("Nikon\0\1\0", 8), false, Origin::Tiff, true, 1, 1, 8, 4},
      {"NIKON", QByteArray(), true, Origin::Tiff, true, 1, 2, 0, 4},
      {"CASIO", QByteArray(), true, Origin::Tiff, true, 2, 1, 0, 4},
      {"PENTAX", QByteArray(), false, Origin::Entry, false, 13, 1, 0, 4},
      {"Asahi Optical", QByteArray("AOC\0II", 6), false, Origin::Tiff, false, 13, 2, 6, 4},
      {"FUJIFILM", QByteArray("FUJIFILM\x0C\0\0\0", 12), false, Origin::Note, true, 3, 1, 12, 4},
      {"Leica", QByteArray("LEICA\0\0\0", 8), false, Origin::Tiff, true, 15, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.make) + " " + hexOf(c.header));
    const QByteArray seg = segmentWithNote(c.make, [&](qint64 O) {
      return makeNote(c.header, sampleEntries(c.be), c.be, c.origin, O, c.next);
    }, !c.be);  // the note's order differs from the block's where it is forced
    CExifJPEG x = read(seg);
    CMakerNote* n = x.MakerNote();
    EXPECT_EQ(n->Manufacture(), c.id);
    EXPECT_EQ(n->MakerNoteTagVersion(), c.version);
    ASSERT_EQ(n->Directories().Count(), c.entries);
    if (c.entries) {
      EXPECT_EQ(n->Offset(), c.offset);
      EXPECT_EQ(n->Directories().Item(2).GetData(), QByteArray("ABCDEFG\0", 8));
      EXPECT_EQ(hexOf(n->Directories().Item(4).GetData()), "03 00 00 00 04 00 00 00");
    }
    const QByteArray out = x.segmentBytes();
    CExifJPEG back = read(out);
    ASSERT_EQ(back.MakerNote()->Directories().Count(), c.entries);
    if (c.entries) EXPECT_EQ(back.MakerNote()->Directories().Item(2).GetData(), QByteArray("ABCDEFG\0", 8));
    EXPECT_EQ(back.segmentBytes(), out);
  }
}

TEST(MakerNote, NotesThatDoNotCheckOutStayOpaque) {
  struct Case {
    const char* name;
    QList<NoteEntry> entries;
  } cases[] = {
      {"format 13", {{0x1, 13, 1, mt::u32(0, false)}}},
      {"value past the note", {{0x1, 7, 4000, QByteArray(8, 'v')}}},
      {"count 0xFFFFFFFF", {{0x1, 12, 0xFFFFFFFFu, QByteArray(8, 'v')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray note;
    const QByteArray seg = segmentWithNote("Canon", [&](qint64 O) {
      note = makeNote(QByteArray(), c.entries, false, Origin::Tiff, O);
      if (c.entries[0].count == 4000 || c.entries[0].count == 0xFFFFFFFFu) {
        // Claim more than the note holds.
        note.replace(2 + 4, 4, mt::u32(c.entries[0].count, false));
      }
      return note;
    }, false);
    CExifJPEG x = read(seg);
    EXPECT_EQ(x.MakerNote()->Directories().Count(), 0);
    EXPECT_FALSE(x.damaged());
    EXPECT_TRUE(x.segmentBytes().contains(note));  // written as it was read
  }
  // Counts above 1000 in both orders: no entries.
  CMakerNote n;
  n.setManufacture(CMakerNote::Canon);
  const QByteArray junk = hex("E9 E9 00 00 00 00");
  n.ReadIFD(meta::ByteView(junk), 100, 106, meta::kIntel);
  EXPECT_EQ(n.Directories().Count(), 0);
  // A note shorter than its header.
  CMakerNote s;
  s.setManufacture(CMakerNote::Sony);
  const QByteArray tiny = hex("53 4F 4E 59");
  s.ReadIFD(meta::ByteView(tiny), 100, 104, meta::kIntel);
  EXPECT_EQ(s.Directories().Count(), 0);
}

TEST(MakerNote, RealNotesOfTheCameraSamples) {
  OV_SKIP_WITHOUT_GOEXIF();
  struct Case {
    const char* file;
    qint32 id, version;
    bool read;
  } cases[] = {
      {"2006-08-03-16-29-38-sep-2006-08-03-16-29-38a.jpg", 4, 1, true},   // Canon
      {"2006-11-11-19-17-56-sep-2006-11-11-19-17-56a.jpg", 1, 2, true},   // Nikon type 2
      {"2007-05-12-08-19-07-sep-2007-05-12-08-19-07a.jpg", 2, 2, true},   // Casio QVC
      {"2006-12-21-15-55-26-sep-2006-12-21-15-55-26a.jpg", 8, 1, true},   // Sony
      {"2012-06-02-10-12-28-sep-2012-06-02-10-12-28.jpg", 12, 1, true},   // Panasonic
      {"2007-11-07-11-40-44-sep-2007-11-07-11-40-44a.jpg", 3, 1, true},   // Fuji
      {"2006-12-17-07-09-14-sep-2006-12-17-07-09-14a.jpg", 13, 2, true},  // Pentax AOC
      {"2010-09-02-08-43-02-sep-2010-09-02-08-43-02a.jpg", 0, 1, false},  // Olympus new style
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QByteArray seg = mt::exifSegmentOf(testenv::readFile(mt::goexifFolder() + "/samples/" + c.file));
    CExifJPEG x = read(seg);
    EXPECT_EQ(x.MakerNote()->Manufacture(), c.id);
    EXPECT_EQ(x.MakerNote()->MakerNoteTagVersion(), c.version);
    EXPECT_EQ(x.MakerNote()->Directories().Count() > 0, c.read);
    EXPECT_FALSE(x.damaged());
  }
  // Nikon values count from the note's own TIFF header (10 bytes in): the colour mode
  // reads as exiv2 shows it.
  const QByteArray seg = mt::exifSegmentOf(
      testenv::readFile(mt::goexifFolder() + "/samples/2006-11-11-19-17-56-sep-2006-11-11-19-17-56a.jpg"));
  CExifJPEG x = read(seg);
  const CExifDirEnt* colorMode = nullptr;
  for (const CExifDirEnt& e : x.MakerNote()->Directories())
    if (e.Tag() == 0x0003) colorMode = &e;
  ASSERT_NE(colorMode, nullptr);
  EXPECT_EQ(colorMode->GetData(), QByteArray("VIVID\0", 6));
}

namespace {

// A Casio type-2 note (Motorola): the preview 0x2000 stands after the thumbnail, outside
// the note, which ends with spare bytes where a reader taking values one after the other
// would look for it. With `startAndLength`, 0x0003 and 0x0004 name the preview too.
QByteArray casioNote(qint64 O, qint64 T, qint64 previewLength, bool startAndLength) {
  QList<std::tuple<quint16, quint16, quint32, QByteArray>> entries = {
      {0x0002, 3, 2, mt::u16(320, true) + mt::u16(240, true)},
      {0x2000, 7, quint32(previewLength), mt::u32(quint32(T), true)},
      {0x2001, 2, 8, QByteArray()},  // "0605" out of line, right after the directory
      {0x2012, 3, 1, mt::u16(7, true) + QByteArray(2, '\0')}};
  if (startAndLength) {
    entries.insert(1, {0x0003, 4, 1, mt::u32(quint32(previewLength), true)});
    entries.insert(2, {0x0004, 4, 1, mt::u32(quint32(T), true)});
  }
  const qint64 h = 6;
  const qint64 valuesAt = h + 2 + 12 * entries.size() + 4;
  QByteArray note = QByteArray("QVC\0\0\0", 6) + mt::u16(quint16(entries.size()), true);
  for (const auto& [tag, format, count, field] : entries) {
    note += mt::u16(tag, true) + mt::u16(format, true) + mt::u32(count, true);
    note += field.isEmpty() ? mt::u32(quint32(O + valuesAt), true) : field;
  }
  note += mt::u32(0, true);
  note += QByteArray("0605\0\0\0\0", 8);
  note += QByteArray(int(previewLength), 'z');  // spare bytes of the note
  return note;
}

// Looks like a JPEG to the tools (they check its first bytes).
QByteArray previewBytes(int n) {
  QByteArray p("\xFF\xD8\xFF\xDB", 4);
  for (int i = 0; p.size() < n - 2; ++i) p.append(char('A' + i % 26));
  return p + QByteArray("\xFF\xD9", 2);
}

class MakerNoteFile : public Fresh {
 protected:
  QString jpegWith(const QString& name, const QByteArray& segment) {
    const QString f = path(name);
    testenv::writeFile(f, mt::spliceAfterSoi(mt::smallJpeg(), segment));
    return f;
  }
  // Reads and saves the file with its Exif block laid out anew, and reads it again. A save
  // that leaves the block alone gives it back as read, where nothing moves; the layout runs
  // for a block the save changes. The change here is the marker set as the layout sets it,
  // so that the layout's result is what it would be for the block as read.
  CImage save(const QString& f) {
    CImage img;
    img.ReadImage(f);
    EXPECT_FALSE(img.ImageProps()->damaged());
    img.jpeg()->EXIF().setMarker(0xE1FF);
    EXPECT_FALSE(img.jpeg()->EXIF().keptAsRead());
    EXPECT_TRUE(img.WriteImage(f)) << img.lastError().toStdString();
    CImage again;
    again.ReadImage(f);
    EXPECT_FALSE(again.ImageProps()->damaged());
    return again;
  }
};

}  // namespace

TEST_F(MakerNoteFile, AValueStoredAfterTheNoteIsReadWhereItsOffsetSaysAndKept) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QByteArray preview = previewBytes(64);
  const QString f = jpegWith("casio.jpg", segmentWithTail("CASIO COMPUTER CO.,LTD.", [&](qint64 O, qint64 T) {
    return casioNote(O, T, preview.size(), false);
  }, preview, false));
  const QByteArrayList exiv2Before = exiv2Group(f, "Casio2");

  CImage img;
  img.ReadImage(f);
  CMakerNote* note = img.jpeg()->EXIF().MakerNote();
  ASSERT_EQ(note->Directories().Count(), 4);
  EXPECT_EQ(note->Directories().Item(2).GetData(), preview);
  EXPECT_EQ(note->Directories().Item(3).GetData(), QByteArray("0605\0\0\0\0", 8));
  const auto entries = noteEntries(note);

  // Saved twice: every entry holds the same bytes, and the second save changes nothing.
  CImage once = save(f);
  EXPECT_EQ(noteEntries(once.jpeg()->EXIF().MakerNote()), entries);
  const QByteArray afterOnce = testenv::readFile(f);
  CImage twice = save(f);
  EXPECT_EQ(noteEntries(twice.jpeg()->EXIF().MakerNote()), entries);
  EXPECT_EQ(testenv::readFile(f), afterOnce);

  if (!testenv::hasTool(QStringLiteral("exiv2"))) GTEST_SKIP() << "exiv2 is not installed";
  ASSERT_EQ(exiv2Before.size(), 4);
  EXPECT_TRUE(exiv2Before[1].contains("PreviewImage")) << exiv2Before[1].toStdString();
  EXPECT_EQ(exiv2Group(f, "Casio2"), exiv2Before);
}

TEST_F(MakerNoteFile, APreviewNamedByItsOffsetFollowsItsBytes) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QByteArray preview = previewBytes(80);
  // Pentax "AOC": PreviewLength 0x0003 and PreviewOffset 0x0004 name bytes of the APP1
  // segment after the thumbnail, outside the note.
  auto pentaxNote = [&](qint64, qint64 T) {
    const QList<std::tuple<quint16, quint16, quint32, QByteArray>> entries = {
        {0x0001, 3, 1, mt::u16(3, false) + QByteArray(2, '\0')},
        {0x0002, 3, 2, mt::u16(320, false) + mt::u16(240, false)},
        {0x0003, 4, 1, mt::u32(quint32(preview.size()), false)},
        {0x0004, 4, 1, mt::u32(quint32(T), false)},
        {0x0006, 7, 4, QByteArray("\x07\xD6\x0C\x11", 4)}};
    QByteArray note = QByteArray("AOC\0II", 6) + mt::u16(quint16(entries.size()), false);
    for (const auto& [tag, format, count, field] : entries)
      note += mt::u16(tag, false) + mt::u16(format, false) + mt::u32(count, false) + field;
    return note;
  };
  const QString f = jpegWith("pentax.jpg", segmentWithTail("PENTAX Corporation", pentaxNote, preview, false));
  auto previewOf = [](const CImage& img) {
    CExifJPEG& x = img.jpeg()->EXIF();
    const CExifDirEnt* start = nullptr;
    for (const CExifDirEnt& e : x.MakerNote()->Directories())
      if (e.Tag() == 0x0004) start = &e;
    const QByteArray seg = mt::exifSegmentOf(testenv::readFile(img.jpeg()->SourceFile()));
    return seg.mid(10 + qint64(meta::get32(start->dataPtr(0), meta::kIntel)), 80);
  };
  CImage before;
  before.ReadImage(f);
  ASSERT_EQ(before.jpeg()->EXIF().MakerNote()->Directories().Count(), 5);
  ASSERT_EQ(previewOf(before), preview);
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  if (exiftool) ASSERT_EQ(exiftoolPreview(f), preview);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    CImage after = save(f);
    EXPECT_EQ(previewOf(after), preview);
    if (exiftool) EXPECT_EQ(exiftoolPreview(f), preview);
  }
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}

TEST(MakerNote, ACasioPreviewNamedTwiceIsCarriedOnce) {
  // 0x2000 and the pair 0x0003/0x0004 name the same bytes outside the note.
  const QByteArray preview = previewBytes(64);
  CExifJPEG x = read(segmentWithTail("CASIO", [&](qint64 O, qint64 T) { return casioNote(O, T, preview.size(), true); },
                                     preview, false, 26));
  ASSERT_EQ(x.MakerNote()->Directories().Count(), 6);
  const qint64 noteBefore = x.SubIFD().Item(1).find(0x927C)->getDataLength();
  const QByteArray out = x.segmentBytes();
  CExifJPEG back = read(out);
  CMakerNote* n = back.MakerNote();
  ASSERT_EQ(n->Directories().Count(), 6);
  EXPECT_EQ(n->Directories().Item(4).GetData(), preview);
  const quint32 start = meta::get32(n->Directories().Item(3).dataPtr(0), meta::kIntel);
  EXPECT_EQ(start, quint32(n->Directories().Item(4).OffsetToValue()));
  EXPECT_EQ(out.mid(10 + start, preview.size()), preview);
  // One copy of the preview joins the note, after a pad byte where needed.
  EXPECT_LE(back.SubIFD().Item(1).find(0x927C)->getDataLength(), noteBefore + preview.size() + 1);
  EXPECT_EQ(back.segmentBytes(), out);
}

TEST(MakerNote, ANoteWithAValueOverItsOwnDirectoryIsKeptByteForByte) {
  // Canon: no header, offsets from the TIFF header; the block moves by 18 bytes when
  // written (IFD0 read at 26, written at 8). Entry 0x0002 takes 8 bytes from `second` on,
  // entry 0x0003 from 42, where the values stand.
  auto canon = [](qint64 O, qint64 second) {
    QByteArray note = mt::u16(3, false);
    note += mt::u16(1, false) + mt::u16(3, false) + mt::u32(1, false) + mt::u32(5, false);
    note += mt::u16(2, false) + mt::u16(7, false) + mt::u32(8, false) + mt::u32(quint32(O + second), false);
    note += mt::u16(3, false) + mt::u16(7, false) + mt::u32(8, false) + mt::u32(quint32(O + 42), false);
    return note + mt::u32(0, false) + QByteArray("ABCDEFGHIJKLMNOP");
  };
  struct Case {
    const char* name;
    qint64 second;
    int entries;  // after reading
  } cases[] = {
      {"a value over the entries", 2, 0},
      {"a value over the entry count", 0, 0},
      {"a value over the last entry", 32, 0},
      {"values that share bytes", 46, 3},  // laid out again, each with its own bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray note;
    const QByteArray seg = segmentWithTail("Canon", [&](qint64 O, qint64) { return note = canon(O, c.second); },
                                           QByteArray(), false, 26);
    CExifJPEG x = read(seg);
    ASSERT_EQ(x.MakerNote()->Directories().Count(), c.entries);
    EXPECT_FALSE(x.damaged());
    const QList<QByteArray> values = {note.mid(c.second, 8), note.mid(42, 8)};
    const QByteArray out = x.segmentBytes();
    CExifJPEG back = read(out);
    if (c.entries == 0) {
      EXPECT_TRUE(out.contains(note));  // written as it was read
    } else {
      ASSERT_EQ(back.MakerNote()->Directories().Count(), 3);
      EXPECT_EQ(back.MakerNote()->Directories().Item(2).GetData(), values[0]);
      EXPECT_EQ(back.MakerNote()->Directories().Item(3).GetData(), values[1]);
      EXPECT_EQ(back.segmentBytes(), out);
    }
  }
}

TEST_F(MakerNoteFile, AnOlympusOrMinoltaPreviewStartFollowsTheMovedNote) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QByteArray preview = mt::smallJpeg();
  // PreviewImageStart 0x0088 counts from the TIFF header; the block is read with IFD0 at
  // 26 and written at 8, so the note and its preview move by 18 bytes.
  struct Case {
    const char* name;
    QByteArray make, header;
    bool be;
    bool afterThumbnail;  // the preview outside the note, after the thumbnail
  } cases[] = {
      {"Olympus, preview in the note", "OLYMPUS OPTICAL CO.,LTD", QByteArray("OLYMP\0\1\0", 8), false, false},
      {"Olympus big-endian, preview in the note", "OLYMPUS OPTICAL CO.,LTD", QByteArray("OLYMP\0\1\0", 8), true, false},
      {"Olympus, preview after the thumbnail", "OLYMPUS OPTICAL CO.,LTD", QByteArray("OLYMP\0\1\0", 8), false, true},
      {"Minolta, preview in the note", "Minolta Co., Ltd.", QByteArray(), true, false},
  };
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  const bool exiv2 = testenv::hasTool(QStringLiteral("exiv2"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto note = [&](qint64 O, qint64 T) {
      const bool be = c.be;
      auto entries = [&](quint32 start) {
        return QList<NoteEntry>{{0x0200, 4, 3, mt::u32(0, be) + mt::u32(1, be) + mt::u32(2, be)},
                                {0x0088, 4, 1, mt::u32(start, be)},
                                {0x0089, 4, 1, mt::u32(quint32(preview.size()), be)},
                                {0x0207, 2, 6, QByteArray("D4029\0", 6)}};
      };
      const QByteArray probe = makeNote(c.header, entries(0), be, Origin::Tiff, O);
      const quint32 start = c.afterThumbnail ? quint32(T) : quint32(O + probe.size());
      return makeNote(c.header, entries(start), be, Origin::Tiff, O) + (c.afterThumbnail ? QByteArray() : preview);
    };
    const QString f = jpegWith("p.jpg", segmentWithTail(c.make, note, c.afterThumbnail ? preview : QByteArray(),
                                                        c.be, 26));
    // exiv2 lists the Minolta preview with its size in pixels, read from its bytes.
    const QByteArray exiv2Before = exiv2 ? exiv2Previews(f) : QByteArray();
    if (exiftool) ASSERT_EQ(hexOf(exiftoolPreview(f)), hexOf(preview));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      CImage after = save(f);
      const CExifDirEnt& start = after.jpeg()->EXIF().MakerNote()->Directories().Item(2);
      ASSERT_EQ(start.Tag(), 0x0088);
      const QByteArray seg = mt::exifSegmentOf(testenv::readFile(f));
      EXPECT_EQ(hexOf(seg.mid(10 + qint64(meta::get32(start.dataPtr(0), meta::kIntel)), preview.size())),
                hexOf(preview));
      if (exiftool) {
        EXPECT_EQ(hexOf(exiftoolPreview(f)), hexOf(preview));
      }
      if (exiv2) {
        EXPECT_EQ(exiv2Previews(f), exiv2Before);
      }
    }
  }
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}

namespace {

// A Nikon type-3 note: "Nikon", 0, 2, a TIFF header of its own at 10 from which its offsets
// count, the directory, its values, then the preview directory 0x0011 names, whose
// JPEGInterchangeFormat 0x0201 gives the preview's place (`previewAt`, from the note's
// first byte) and 0x0202 its length.
QByteArray nikonType3Note(bool be, qint64 previewAt, qint64 previewLength) {
  const QByteArray header = QByteArray("Nikon\0\2\x10\0\0", 10) + (be ? "MM" : "II") + mt::u16(42, be) + mt::u32(8, be);
  auto note = [&](quint32 previewDir) {
    return makeNote(header, {{0x0001, 7, 4, QByteArray("0210")},
                             {0x0003, 2, 6, QByteArray("COLOR\0", 6)},
                             {0x0011, 4, 1, mt::u32(previewDir, be)},
                             {0x0088, 7, 4, QByteArray(4, '\0')}},
                    be, Origin::Note, 0, true, 10);
  };
  const QByteArray body = note(quint32(note(0).size() - 10));
  QByteArray dir = mt::u16(3, be);
  dir += mt::u16(0x0103, be) + mt::u16(3, be) + mt::u32(1, be) + mt::u16(6, be) + QByteArray(2, '\0');
  dir += mt::u16(0x0201, be) + mt::u16(4, be) + mt::u32(1, be) + mt::u32(quint32(previewAt - 10), be);
  dir += mt::u16(0x0202, be) + mt::u16(4, be) + mt::u32(1, be) + mt::u32(quint32(previewLength), be);
  return body + dir + mt::u32(0, be);
}

}  // namespace

TEST_F(MakerNoteFile, ANikonPreviewStoredAfterTheNoteIsCarriedWithIt) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QByteArray preview = mt::smallJpeg();
  // The preview lies after the thumbnail, past the note; its offset counts from the note's
  // own TIFF header, so a note that moves without it names other bytes.
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  const bool exiv2 = testenv::hasTool(QStringLiteral("exiv2"));
  for (const bool be : {false, true}) {
    SCOPED_TRACE(be ? "big-endian note" : "little-endian note");
    auto note = [&](qint64 O, qint64 T) { return nikonType3Note(be, T - O, preview.size()); };
    const QString f = jpegWith("nikon.jpg", segmentWithTail("NIKON", note, preview, false));
    CImage before;
    before.ReadImage(f);
    const auto entries = noteEntries(before.jpeg()->EXIF().MakerNote());
    ASSERT_EQ(entries.size(), 4);
    const QByteArray exiv2Before = exiv2 ? exiv2Previews(f) : QByteArray();
    if (exiv2) ASSERT_TRUE(exiv2Before.contains("16x12 pixels")) << exiv2Before.constData();
    if (exiftool) ASSERT_EQ(hexOf(exiftoolPreview(f)), hexOf(preview));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      CImage after = save(f);
      EXPECT_EQ(noteEntries(after.jpeg()->EXIF().MakerNote()), entries);
      // The preview now lies in the note, where its offset says.
      const QByteArray noteBytes = after.jpeg()->EXIF().SubIFD().Item(1).find(0x927C)->GetData();
      EXPECT_TRUE(noteBytes.contains(preview));
      if (exiftool) {
        EXPECT_EQ(hexOf(exiftoolPreview(f)), hexOf(preview));
      }
      if (exiv2) {
        EXPECT_EQ(exiv2Previews(f), exiv2Before);
      }
    }
  }
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}

TEST_F(MakerNoteFile, NikonSamplePreviewsSurviveASave) {
  OV_SKIP_WITHOUT_GOEXIF();
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  OV_SKIP_WITHOUT("exiftool");
  // E3200, L3, S6 and E3700 keep their preview after the note; D70s and L18 inside it.
  const char* files[] = {"2006-11-11-19-17-56-sep-2006-11-11-19-17-56a.jpg", "2007-05-26-04-49-45-sep-2007-05-26-04-49-45a.jpg",
                         "2007-05-30-14-28-01-sep-2007-05-30-14-28-01a.jpg", "2007-06-06-16-15-25-sep-2007-06-06-16-15-25a.jpg",
                         "2099-08-12-19-59-29-sep-2099-08-12-19-59-29a.jpg", "2009-04-11-03-01-38-sep-2009-04-11-03-01-38a.jpg"};
  const bool exiv2 = testenv::hasTool(QStringLiteral("exiv2"));
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const QString f =
        jpegWith("sample.jpg", mt::exifSegmentOf(testenv::readFile(mt::goexifFolder() + "/samples/" + file)));
    const QByteArray preview = exiftoolPreview(f);
    ASSERT_GT(preview.size(), 10000);
    const QByteArray exiv2Before = exiv2 ? exiv2Previews(f) : QByteArray();
    save(f);
    EXPECT_TRUE(exiftoolPreview(f) == preview);
    if (exiv2) {
      EXPECT_EQ(exiv2Previews(f), exiv2Before);
    }
  }
}

namespace {

// A Canon note (no header, offsets from the TIFF header, little-endian) for the place O:
// the image type, the firmware version and the crop margins, and 0x0002, whose 8 bytes lie
// over the directory itself (the count and the value field of the firmware entry), so the
// note is carried whole.
QByteArray canonNoteOverItsDirectory(qint64 O) {
  const QByteArray type("Canon PowerShot S1\0\0", 20), firmware("Firmware Version 1.00\0", 22);
  const QByteArray crop = mt::u16(10, false) + mt::u16(20, false) + mt::u16(30, false) + mt::u16(40, false);
  const qint64 values = 2 + 12 * 4 + 4;
  auto entry = [](quint16 tag, quint16 format, quint32 count, quint32 field) {
    return mt::u16(tag, false) + mt::u16(format, false) + mt::u32(count, false) + mt::u32(field, false);
  };
  QByteArray note = mt::u16(4, false);
  note += entry(0x0002, 7, 8, quint32(O + 2 + 12 * 2 + 4));
  note += entry(0x0006, 2, 20, quint32(O + values));
  note += entry(0x0007, 2, 22, quint32(O + values + 20));
  note += entry(0x0098, 3, 4, quint32(O + values + 42));
  return note + mt::u32(0, false) + type + firmware + crop;
}

// exiftool's lines of the maker note group.
QByteArray exiftoolNote(const QString& file) {
  return mt::run(QStringLiteral("exiftool"), {"-a", "-s", "-G1", "-MakerNotes:all", file});
}

}  // namespace

TEST_F(MakerNoteFile, ANoteCarriedWholeKeepsItsPlaceOrTheSaveIsRefused) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  // Read with IFD0 at 26 (or 27, the note then at an odd place), the block is written with
  // IFD0 at 8: the note would move, and its offsets, which count from the TIFF header,
  // would name other bytes.
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  const bool exiv2 = testenv::hasTool(QStringLiteral("exiv2"));
  QByteArray note;
  QString f;
  for (const quint32 ifd0 : {27u, 26u}) {
    SCOPED_TRACE(ifd0);
    f = jpegWith("canon.jpg", segmentWithTail("Canon", [&](qint64 O, qint64) {
      return note = canonNoteOverItsDirectory(O);
    }, QByteArray(), false, ifd0));
    const qint64 at = mt::exifSegmentOf(testenv::readFile(f)).indexOf(note) - 10;
    ASSERT_EQ(at & 1, ifd0 & 1);
    const QByteArray toolBefore = exiftool ? exiftoolNote(f) : QByteArray();
    if (exiftool) {
      ASSERT_TRUE(toolBefore.contains("Firmware Version 1.00")) << toolBefore.constData();
      ASSERT_TRUE(toolBefore.contains("CropLeftMargin")) << toolBefore.constData();
    }
    const QByteArrayList exiv2Before = exiv2 ? exiv2Group(f, "Canon") : QByteArrayList();
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      CImage after = save(f);
      EXPECT_EQ(after.jpeg()->EXIF().MakerNote()->Directories().Count(), 0);  // carried whole
      const QByteArray seg = mt::exifSegmentOf(testenv::readFile(f));
      EXPECT_EQ(seg.indexOf(note) - 10, at);  // where it was, byte for byte
      EXPECT_EQ(qint64(quint32(after.jpeg()->EXIF().SubIFD().Item(1).find(0x927C)->OffsetToValue())), at);
      if (exiftool) {
        EXPECT_EQ(exiftoolNote(f).toStdString(), toolBefore.toStdString());
      }
      if (exiv2) {
        EXPECT_EQ(exiv2Group(f, "Canon").join('\n').toStdString(), exiv2Before.join('\n').toStdString());
      }
    }
  }

  // Where the new layout runs past the note's place, the save is refused and the file kept:
  // an edit that makes IFD0 longer, or a TIFF file, whose strips now come first.
  const QByteArray jpegBefore = testenv::readFile(f);
  CImage edited;
  edited.ReadImage(f);
  edited.jpeg()->EXIF().AddModifyTag(0, 0x013B, 2, QStringLiteral("A long name of an author"), 25, 1);
  EXPECT_FALSE(edited.WriteImage(f));
  EXPECT_TRUE(edited.lastError().contains(QStringLiteral("maker note"))) << edited.lastError().toStdString();
  EXPECT_EQ(testenv::readFile(f), jpegBefore);

  auto tiffWith = [&](const QByteArray& n, quint32 stripAt) {
    mt::ExifLayout L;
    L.ifd0.entries = {mt::shortv(0x100, 8, false), mt::shortv(0x101, 2, false), mt::shortv(0x103, 1, false),
                      mt::shortv(0x106, 1, false), mt::ascii(0x10F, "Canon"), mt::longv(0x111, stripAt, false),
                      mt::shortv(0x115, 1, false), mt::shortv(0x116, 2, false), mt::longv(0x117, 16, false)};
    L.exif.present = true;
    L.exif.entries = {mt::undefined(0x927C, n)};
    return mt::buildExifSegment(L).mid(10);
  };
  QByteArray marked = canonNoteOverItsDirectory(0);
  marked.fill('\x5A');
  const QByteArray probe = tiffWith(marked, 0);
  const QByteArray tiffNote = canonNoteOverItsDirectory(probe.indexOf(marked));
  const QByteArray tiff = tiffWith(tiffNote, quint32(probe.size())) + QByteArray(16, '\x80');
  const QString t = path("canon.tif");
  testenv::writeFile(t, tiff);
  CImage img;
  img.ReadImage(t);
  ASSERT_EQ(img.ImageType(), 1);
  EXPECT_FALSE(img.ImageProps()->damaged());
  EXPECT_FALSE(img.WriteImage(t));
  EXPECT_TRUE(img.lastError().contains(QStringLiteral("maker note"))) << img.lastError().toStdString();
  EXPECT_EQ(testenv::readFile(t), tiff);
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}
