// Times the metadata library on a folder of 600 camera JPEGs: reading every file's
// metadata, and rewriting each file's comment; beside a plain copy of each file and
// exiv2 on the same files in the same run. Prints microseconds per file.
//
//   metadata_bench [--files N] [--width W] [--keep DIR]
//
// The Exif blocks come from the goexif camera samples when the package is installed
// (real maker notes), else from a small block of our own.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "metadata/CExifJPEG.h"
#include "metadata/CImage.h"
#include "metadata/CJPEG.h"

namespace {

QByteArray exifSegmentOf(const QByteArray& jpeg) {
  qsizetype i = 2;
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
    const uchar m = uchar(jpeg[i + 1]);
    const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    if (m == 0xE1 && jpeg.mid(i + 4, 6) == QByteArray("Exif\0\0", 6)) return jpeg.mid(i, 2 + len);
    if (m == 0xDA) break;
    i += 2 + len;
  }
  return {};
}

QList<QByteArray> cameraBlocks() {
  QList<QByteArray> out;
  const QDir dir(QStringLiteral("/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples"));
  for (const QString& f : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    QFile in(dir.filePath(f));
    if (!in.open(QIODevice::ReadOnly)) continue;
    const QByteArray seg = exifSegmentOf(in.readAll());
    CExifJPEG x;
    x.readSegment(seg);
    if (!seg.isEmpty() && !x.damaged()) out << seg;
  }
  if (out.isEmpty()) {
    CExifJPEG x;
    x.ifd().Add(std::make_unique<CIFD>(), QStringLiteral("IFD0"));
    x.AddModifyTag(0, 0x10F, 2, QStringLiteral("Zeiss"), 6, 1);
    x.AddModifyTag(0, 0x110, 2, QStringLiteral("Axiocam"), 8, 1);
    out << x.segmentBytes();
  }
  return out;
}

// A photo-like JPEG body: noise over gradients, so the file has a realistic weight.
QByteArray photoJpeg(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> noise(0, 24);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb((x * 255 / w + noise(rng)) & 255, (y * 255 / h + noise(rng)) & 255, ((x + y) / 4 + noise(rng)) & 255);
  }
  QTemporaryDir d;
  const QString f = d.filePath(QStringLiteral("p.jpg"));
  img.save(f, "JPEG", 90);
  QFile in(f);
  in.open(QIODevice::ReadOnly);
  return in.readAll();
}

double perFileMicros(const std::function<void()>& run, int files) {
  QElapsedTimer t;
  t.start();
  run();
  return double(t.nsecsElapsed()) / 1000.0 / files;
}

// The best of three runs: the machine is shared.
double best(const std::function<double()>& f) {
  double b = 1e300;
  for (int i = 0; i < 3; ++i) b = std::min(b, f());
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int count = 600, width = 1600;
  QString keep;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--files")) count = args[i + 1].toInt();
    if (args[i] == QLatin1String("--width")) width = args[i + 1].toInt();
    if (args[i] == QLatin1String("--keep")) keep = args[i + 1];
  }
  QTemporaryDir tmp;
  const QString folder = keep.isEmpty() ? tmp.path() : keep;
  QDir().mkpath(folder + QStringLiteral("/copies"));

  const QList<QByteArray> blocks = cameraBlocks();
  const QByteArray body = photoJpeg(width, width * 3 / 4);
  const QByteArray comment = "[Main]\r\nApplication=Ostravel 2.1.7\r\nTitreImage=Navicula radiosa\r\nNomAuteur=Jean "
                             "Dupont\r\nMicroscope=Zeiss Axio\r\nObjectif=x40\r\nEchellePix=250\r\nEchelleMic=10\r\n";
  QStringList files;
  qint64 bytes = 0;
  for (int i = 0; i < count; ++i) {
    const QString f = folder + QStringLiteral("/img%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    const QByteArray seg = blocks[i % blocks.size()];
    QByteArray com("\xFF\xFE", 2);
    com += char((comment.size() + 3) >> 8);
    com += char((comment.size() + 3) & 0xFF);
    com += comment + '\0';
    const QByteArray data = body.left(2) + seg + com + body.mid(2);
    QFile out(f);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    bytes += data.size();
    files << f;
  }
  std::printf("%d JPEGs of %lld KB on average (%dx%d, %d distinct camera Exif blocks), in %s\n", count,
              bytes / count / 1024, width, width * 3 / 4, int(blocks.size()), qPrintable(folder));

  // Warm the page cache.
  for (const QString& f : files) {
    QFile in(f);
    in.open(QIODevice::ReadOnly);
    in.readAll();
  }

  const double read = best([&] {
    return perFileMicros([&] {
      for (const QString& f : files) {
        CImage img;
        img.ReadImage(f);
      }
    }, count);
  });
  int failures = 0;
  int round = 0;
  const double rewrite = best([&] {
    ++round;
    return perFileMicros([&] {
      for (const QString& f : files) {
        CImage img;
        img.ReadImage(f);
        img.jpeg()->JPEGComment().setContent(comment + "Round=" + QByteArray::number(round) + "\r\n");
        if (!img.WriteImage(f)) ++failures;
      }
    }, count);
  });
  const double copy = best([&] {
    return perFileMicros([&] {
      for (const QString& f : files) {
        // Read whole, written whole to a new file beside it.
        const QString to = folder + QStringLiteral("/copies/") + QFileInfo(f).fileName();
        QFile in(f);
        in.open(QIODevice::ReadOnly);
        const QByteArray data = in.readAll();
        QFile::remove(to);
        QFile out(to);
        out.open(QIODevice::WriteOnly);
        out.write(data);
      }
    }, count);
  });
 const double copyRename = best([&] {
    return perFileMicros([&] {
      // The same copy, through a new file renamed over the original (as the rewrite does).
      for (const QString& f : files) {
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
    }, count);
  });
  std::printf("Ostravel  read metadata      %8.1f us/file   (goal <= 100)\n", read);
  std::printf("Ostravel  rewrite comment    %8.1f us/file   (goal <= 1.5 x copy + 1000 = %.1f)%s\n", rewrite,
              1.5 * copy + 1000.0, failures ? "  FAILURES" : "");
  std::printf("plain copy of each file      %8.1f us/file\n", copy);
  std::printf("copy renamed over the file   %8.1f us/file\n", copyRename);

  QProcess probe;
  probe.start(QStringLiteral("exiv2"), {QStringLiteral("-V")});
  if (probe.waitForFinished() && probe.exitCode() == 0) {
    auto exiv2 = [&](const QStringList& opts) {
      return best([&] {
        return perFileMicros([&] {
          QProcess p;
          p.setStandardOutputFile(QProcess::nullDevice());
          p.setStandardErrorFile(QProcess::nullDevice());
          p.start(QStringLiteral("exiv2"), opts + files);
          p.waitForFinished(-1);
        }, count);
      });
    };
    std::printf("exiv2 -pa                    %8.1f us/file   (one exiv2 run over all files)\n",
                exiv2({QStringLiteral("-q"), QStringLiteral("-pa")}));
    std::printf("exiv2 -M set UserComment     %8.1f us/file   (one exiv2 run over all files)\n",
                exiv2({QStringLiteral("-q"), QStringLiteral("-M"), QStringLiteral("set Exif.Photo.UserComment x")}));
  } else {
    std::printf("exiv2 is not installed\n");
  }
  return failures ? 1 : 0;
}
