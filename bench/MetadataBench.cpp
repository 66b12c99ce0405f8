// The metadata library against libexiv2, like for like: both in this process, on the same
// camera-like JPEGs, reading the metadata (Exif with its maker note, the comment):
// - this library: CImage::ReadImage, as the metadata editor reads a file;
// - libexiv2: Exiv2::ImageFactory::open + readMetadata (which decodes the maker notes it
//   knows, as this library does).
// Warm figures: every file in the page cache; the contenders alternate, each pass reading
// every file once; medians and minimums of the passes, in microseconds a file. A cold row
// follows: each file dropped from the page cache before every pass.
// Then the comment's rewrite (CImage::WriteImage) beside a plain copy of each file through
// a new file renamed over it, also alternated.
//
//   metadata_bench [--files N] [--runs N] [--width W] [--keep DIR] [--goals]
// (--goals: the read only, ending with its goal row)
//
// The files are made here: a photo of W x 3W/4 pixels, an Exif block as cameras write it
// (IFD0, the Exif directory with a maker note of Canon, Nikon, Olympus or Fujifilm form,
// Interoperability, IFD1 with a thumbnail) and the program's comment. Without libexiv2
// (libexiv2-dev) the library is timed alone.
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#ifdef OSTRAVEL_BENCH_EXIV2
#include <exiv2/exiv2.hpp>
#endif

#include "bench/BenchSupport.h"
#include "metadata/CExifJPEG.h"
#include "metadata/CImage.h"
#include "metadata/CJPEG.h"
#include "tests/metadata/ExifSegmentBuilder.h"

namespace {

// --- Camera-like files ---------------------------------------------------------------

using mt::NoteEntry;
using mt::NoteOrigin;

// Entries as a camera writes them: a few single values, texts, and arrays of settings.
QList<NoteEntry> noteEntries(bool be, int singles, int arrays, int arrayLength, unsigned seed) {
  QList<NoteEntry> out;
  quint16 tag = 1;
  for (int i = 0; i < singles; ++i, ++tag) out.append({tag, 3, 1, mt::u16(quint16(seed * 7 + i), be)});
  out.append({tag++, 2, 32, QByteArray("Firmware Version 1.0.4\0", 23).leftJustified(32, '\0')});
  out.append({tag++, 2, 16, QByteArray("Serial 8207145").leftJustified(16, '\0')});
  out.append({tag++, 5, 2, mt::u32(10, be) + mt::u32(1, be) + mt::u32(56, be) + mt::u32(10, be)});
  for (int a = 0; a < arrays; ++a, ++tag) {
    QByteArray v;
    for (int k = 0; k < arrayLength; ++k) v += mt::u16(quint16((seed + a * 31 + k * 17) & 0x3FF), be);
    out.append({tag, 3, quint32(arrayLength), v});
  }
  out.append({tag++, 7, 600, QByteArray(600, char(seed & 0x7F))});
  return out;
}

struct Camera {
  const char* make;
  const char* model;
  bool bigEndian;
  // The note for its place O from the TIFF header.
  std::function<QByteArray(qint64 O)> note;
};

QList<Camera> cameras() {
  return {
      {"Canon", "Canon EOS 450D", false,
       [](qint64 O) { return mt::makeNote({}, noteEntries(false, 6, 10, 40, 1), false, NoteOrigin::Tiff, O); }},
      {"NIKON CORPORATION", "NIKON D90", true,
       [](qint64) {
         // Type 3: a TIFF header of its own at 10; offsets count from it.
         const QByteArray header = QByteArray("Nikon\0\x02\x10\0\0MM\0\x2A\0\0\0\x08", 18);
         return mt::makeNote(header, noteEntries(true, 12, 8, 30, 2), true, NoteOrigin::Note, 0, true, 10);
       }},
      {"OLYMPUS IMAGING CORP.", "E-520", false,
       [](qint64 O) {
         return mt::makeNote(QByteArray("OLYMP\0\x01\0", 8), noteEntries(false, 10, 6, 24, 3), false, NoteOrigin::Tiff,
                             O);
       }},
      {"FUJIFILM", "FinePix S5600", false,
       [](qint64) {
         // Offsets from the note's start; the directory at 12.
         return mt::makeNote(QByteArray("FUJIFILM\x0C\0\0\0", 12), noteEntries(false, 14, 4, 20, 4), false,
                             NoteOrigin::Note);
       }},
  };
}

QByteArray jpegOf(const QImage& img, int quality) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "JPEG", quality);
  return out;
}

// The Exif APP1 segment of a camera, with its note built for the place it lands at.
QByteArray cameraExif(const Camera& c, const QByteArray& thumbnail, int w, int h) {
  const bool be = c.bigEndian;
  auto layout = [&](const QByteArray& note) {
    mt::ExifLayout L;
    L.bigEndian = be;
    L.ifd0.entries = {mt::ascii(0x10F, c.make),
                      mt::ascii(0x110, c.model),
                      mt::shortv(0x112, 1, be),
                      mt::rational(0x11A, 72, 1, be),
                      mt::rational(0x11B, 72, 1, be),
                      mt::shortv(0x128, 2, be),
                      mt::ascii(0x131, "Firmware 1.0.4"),
                      mt::ascii(0x132, "2024:05:17 10:21:43"),
                      mt::ascii(0x13B, "Jean Dupont"),
                      mt::shortv(0x213, 2, be)};
    L.exif.present = true;
    L.exif.entries = {mt::rational(0x829A, 1, 60, be),
                      mt::rational(0x829D, 56, 10, be),
                      mt::shortv(0x8822, 2, be),
                      mt::shortv(0x8827, 400, be),
                      mt::undefined(0x9000, "0221"),
                      mt::ascii(0x9003, "2024:05:17 10:21:43"),
                      mt::ascii(0x9004, "2024:05:17 10:21:43"),
                      mt::undefined(0x9101, QByteArray("\x01\x02\x03\0", 4)),
                      mt::rational(0x9102, 5, 1, be),
                      {0x9201, 10, 1, mt::u32(5906, be) + mt::u32(1000, be)},
                      mt::rational(0x9202, 4970, 1000, be),
                      {0x9204, 10, 1, mt::u32(0, be) + mt::u32(3, be)},
                      mt::rational(0x9205, 3, 1, be),
                      mt::shortv(0x9207, 5, be),
                      mt::shortv(0x9209, 16, be),
                      mt::rational(0x920A, 180, 10, be),
                      mt::undefined(0x927C, note),
                      mt::undefined(0x9286, QByteArray(264, '\0')),
                      mt::ascii(0x9290, "43"),
                      mt::ascii(0x9291, "43"),
                      mt::undefined(0xA000, "0100"),
                      mt::shortv(0xA001, 1, be),
                      mt::longv(0xA002, quint32(w), be),
                      mt::longv(0xA003, quint32(h), be),
                      mt::rational(0xA20E, 4272000, 876, be),
                      mt::rational(0xA20F, 2848000, 584, be),
                      mt::shortv(0xA210, 2, be),
                      mt::shortv(0xA217, 2, be),
                      mt::undefined(0xA300, QByteArray("\x03", 1)),
                      mt::undefined(0xA301, QByteArray("\x01", 1)),
                      mt::shortv(0xA401, 0, be),
                      mt::shortv(0xA402, 0, be),
                      mt::shortv(0xA403, 0, be),
                      mt::rational(0xA404, 1, 1, be),
                      mt::shortv(0xA406, 0, be)};
    L.interop.present = true;
    L.interop.entries = {mt::ascii(0x0001, "R98"), mt::undefined(0x0002, "0100")};
    L.ifd1.present = true;
    L.ifd1.entries = {mt::shortv(0x103, 6, be), mt::rational(0x11A, 72, 1, be), mt::rational(0x11B, 72, 1, be),
                      mt::shortv(0x128, 2, be)};
    L.thumbnail = thumbnail;
    return mt::buildExifSegment(L);
  };
  QByteArray marked = c.note(0);
  marked.fill('\x5A');
  const qint64 O = layout(marked).indexOf(marked) - 10;
  return layout(c.note(O));
}

QByteArray commentSegment(const QByteArray& text) {
  QByteArray com("\xFF\xFE", 2);
  com += mt::u16(quint16(text.size() + 3), true);
  return com + text + '\0';
}

const QByteArray kComment =
    "[Main]\r\nApplication=Ostravel 2.1.7\r\nTitreImage=Navicula radiosa\r\nNomAuteur=Jean Dupont\r\n"
    "Microscope=Zeiss Axio\r\nObjectif=x40\r\nEchellePix=250\r\nEchelleMic=10\r\n";

// --- Reading -------------------------------------------------------------------------

// Entries and maker-note entries this library found in a file.
struct OurCount {
  int entries = 0, noteEntries = 0;
  bool damaged = false;
};

OurCount ourRead(const QString& f) {
  CImage img;
  img.ReadImage(f);
  OurCount n;
  CJPEG* j = img.jpeg();
  if (!j) return n;
  n.damaged = j->damaged();
  for (const auto* list : {&j->EXIF().ifd(), &j->EXIF().SubIFD()})
    for (const CIFD& d : *list) n.entries += d.Directories().Count();
  if (j->EXIF().MakerNote()) n.noteEntries = j->EXIF().MakerNote()->Directories().Count();
  return n;
}

#ifdef OSTRAVEL_BENCH_EXIV2
// Exif keys, of which maker-note keys (groups other than the standard ones).
std::pair<int, int> exiv2Read(const std::string& path) {
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  int keys = 0, note = 0;
  for (const Exiv2::Exifdatum& d : image->exifData()) {
    ++keys;
    const std::string g = d.groupName();
    if (g != "Image" && g != "Photo" && g != "Iop" && g != "Thumbnail" && g != "GPSInfo") ++note;
  }
  return {keys, note};
}
#endif

// Drops a file's pages from the page cache (written out first: dirty pages stay), so that
// the next read comes from the disk.
void dropFromCache(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void printStats(const char* label, const bench::Stats& s) {
  std::printf("  %-44s %9.1f %9.1f\n", label, s.median(), s.minimum());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::numbersInCLocale();
  int count = 240, width = 2048, runs = 15;
  QString keep;
  const QStringList args = app.arguments();
  const bool goalsOnly = args.contains(QStringLiteral("--goals"));
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--files")) count = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--width")) width = std::max(64, args[i + 1].toInt());
    if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--keep")) keep = args[i + 1];
  }
  QTemporaryDir tmp;
  const QString folder = keep.isEmpty() ? tmp.path() : keep;
  QDir().mkpath(folder + QStringLiteral("/rewritten"));

  // The files: each camera's block over a few different photos.
  const QList<Camera> cams = cameras();
  const int height = width * 3 / 4;
  QList<QByteArray> bodies;
  for (unsigned s = 0; s < 4; ++s) bodies << jpegOf(bench::makePhoto(width, height, 17 + s), 92);
  const QByteArray thumbnail = jpegOf(bench::makePhoto(160, 120, 5), 80);
  QStringList files;
  qint64 bytes = 0;
  for (int i = 0; i < count; ++i) {
    const QByteArray body = bodies[(i / cams.size()) % bodies.size()];
    const QByteArray data = body.left(2) + cameraExif(cams[i % cams.size()], thumbnail, width, height) +
                            commentSegment(kComment) + body.mid(2);
    const QString f = folder + QStringLiteral("/img%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    QFile out(f);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
      std::fprintf(stderr, "metadata_bench: cannot write %s\n", qPrintable(f));
      return 1;
    }
    bytes += data.size();
    files << f;
  }
  std::printf("Metadata read: %d camera-like JPEGs of %lld KB on average (%d x %d; Exif with a maker note of %d "
              "makers, a thumbnail, the program's comment), in %s\n",
              count, bytes / count / 1024, width, height, int(cams.size()), qPrintable(folder));

  // What each side finds, once: both must do the whole work.
  const OurCount ours = ourRead(files[0]);
  std::printf("  this library, first file: %d Exif entries, %d maker-note entries%s\n", ours.entries, ours.noteEntries,
              ours.damaged ? ", DAMAGED" : "");
  for (const QString& f : files) {
    const OurCount n = ourRead(f);
    if (n.damaged || n.noteEntries == 0) {
      std::fprintf(stderr, "metadata_bench: %s reads damaged or without its maker note\n", qPrintable(f));
      return 1;
    }
  }
#ifdef OSTRAVEL_BENCH_EXIV2
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  const auto [keys, noteKeys] = exiv2Read(files[0].toStdString());
  std::printf("  libexiv2 %s, first file: %d Exif keys, %d of them from the maker note\n", Exiv2::versionString().c_str(),
              keys, noteKeys);
#endif

  // A pass reads every file once; its time is given per file.
  auto pass = [](const QStringList& list, const std::function<void(const QString&)>& read, bool cold) {
    if (cold)
      for (const QString& f : list) dropFromCache(f);
    QElapsedTimer t;
    t.start();
    for (const QString& f : list) read(f);
    return double(t.nsecsElapsed()) / 1000.0 / list.size();
  };
  auto readOurs = [](const QString& f) {
    CImage img;
    img.ReadImage(f);
  };
  std::vector<bench::Contender> warm{{"this library (CImage::ReadImage)", [&] { return pass(files, readOurs, false); }, {}, {}}};
#ifdef OSTRAVEL_BENCH_EXIV2
  auto readExiv2 = [](const QString& f) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(f).toStdString());
    image->readMetadata();
  };
  warm.push_back({"libexiv2 (open + readMetadata)", [&] { return pass(files, readExiv2, false); }, {}, {}});
#endif
  // Everything in the page cache, each side run once before the clock.
  for (bench::Contender& c : warm) c.run();
  bench::alternate(warm, runs);

  std::vector<bench::Contender> cold{{warm[0].name, [&] { return pass(files, readOurs, true); }, {}, {}}};
#ifdef OSTRAVEL_BENCH_EXIV2
  cold.push_back({warm[1].name, [&] { return pass(files, readExiv2, true); }, {}, {}});
#endif
  bench::alternate(cold, std::max(1, runs / 5));

  std::printf("\n  %-44s %9s %9s\n", "us a file", "median", "min");
  std::printf("  warm (files in the page cache), %d alternated passes\n", runs);
  for (const bench::Contender& c : warm) printStats(c.name.c_str(), c.stats);
  std::printf("  cold (each file dropped from the page cache first), %d alternated passes\n", std::max(1, runs / 5));
  for (const bench::Contender& c : cold) printStats(c.name.c_str(), c.stats);

  const double ourMedian = warm.front().stats.median();
  std::printf("\n  row: metadata read (EXIF, maker notes, comment) of camera JPEGs, in process, warm\n");
  if (warm.size() > 1) {
    const double ratio = warm[1].stats.median() / ourMedian;
    const bool met = ratio >= 2.0 && ourMedian <= 100.0;
    std::printf("       %.1f us a file, %.2fx faster than libexiv2 (medians)   goal: >= 2x faster, <= 100 us a file: %s\n",
                ourMedian, ratio, met ? "met" : "missed");
    std::printf("GOAL metadata read of camera JPEGs, in process, libexiv2 / this library: %.2fx faster, %.1f us a file "
                "(goal >= 2x, <= 100 us): %s\n",
                ratio, ourMedian, met ? "met" : "missed");
  } else {
    std::printf("       %.1f us a file; libexiv2 not built in (libexiv2-dev)   goal: >= 2x faster, <= 100 us a file\n",
                ourMedian);
  }

  if (goalsOnly) return 0;

  // The comment rewritten, on copies of the files, beside a plain copy renamed over each.
  QStringList copies;
  for (const QString& f : files) {
    const QString to = folder + QStringLiteral("/rewritten/") + QFileInfo(f).fileName();
    QFile::remove(to);
    QFile::copy(f, to);
    copies << to;
  }
  int failures = 0, round = 0;
  std::vector<bench::Contender> rewrite{
      {"CImage read + comment set + WriteImage",
       [&] {
         ++round;
         return pass(
             copies,
             [&](const QString& f) {
               CImage img;
               img.ReadImage(f);
               img.jpeg()->JPEGComment().setContent(kComment + "Round=" + QByteArray::number(round) + "\r\n");
               if (!img.WriteImage(f)) ++failures;
             },
             false);
       },
       {}, {}},
      {"copy: read whole, new file, rename over",
       [&] {
         QElapsedTimer t;
         t.start();
         for (const QString& f : copies) {
           QFile in(f);
           in.open(QIODevice::ReadOnly);
           const QByteArray data = in.readAll();
           const QString to = f + QStringLiteral(".tmp");
           QFile out(to);
           out.open(QIODevice::WriteOnly);
           out.write(data);
           out.close();
           std::rename(QFile::encodeName(to).constData(), QFile::encodeName(f).constData());
         }
         return double(t.nsecsElapsed()) / 1000.0 / copies.size();
       },
       {}, {}}};
  bench::alternate(rewrite, std::max(1, runs / 3));
  std::printf("\n  comment rewrite, warm, %d alternated passes, us a file\n", std::max(1, runs / 3));
  for (const bench::Contender& c : rewrite) printStats(c.name.c_str(), c.stats);
  if (failures) std::printf("  %d rewrites FAILED\n", failures);
  return failures ? 1 : 0;
}
