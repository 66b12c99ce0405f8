#pragma once
// Small image makers and byte readers for the imaging kit's tests.
#include <FreeImage.h>

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <zlib.h>
#include <QList>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/imagekit/ImageKit.h"

namespace kittest {

// A new image of one colour (0x00BBGGRR), 24 bits unless told.
inline ImageHandle solid(int w, int h, OleColor c, int bpp = 24) {
  ImageHandle img = nullptr;
  if (!IO_CreateNew(img, w, h, bpp)) return nullptr;
  RGBQUAD q{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
            static_cast<BYTE>(c & 0xFF), 255};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) FreeImage_SetPixelColor(img, x, y, &q);
  return img;
}

// Sets one pixel, (x, y) from the top-left corner.
inline void setPixel(ImageHandle img, int x, int y, OleColor c, int alpha = 255) {
  RGBQUAD q{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
            static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(alpha)};
  FreeImage_SetPixelColor(img, x, FreeImage_GetHeight(img) - 1 - y, &q);
}

inline OleColor pixel(ImageHandle img, int x, int y) {
  OleColor c = -2;
  Color_GetPixel(img, x, y, c);
  return c;
}

// The payloads of the JPEG segments with one marker, in file order.
inline QList<QByteArray> jpegSegments(const QByteArray& data, unsigned char marker) {
  QList<QByteArray> out;
  const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
  qsizetype pos = 2;
  while (pos + 4 <= data.size() && b[pos] == 0xFF) {
    const unsigned char m = b[pos + 1];
    if (m == 0xDA || m == 0xD9) break;
    const qsizetype len = (qsizetype(b[pos + 2]) << 8) | b[pos + 3];
    if (m == marker) out << data.mid(pos + 4, len - 2);
    pos += 2 + len;
  }
  return out;
}

// A JPEG segment: its marker, its length (of two bytes, themselves counted), its payload.
inline QByteArray jpegSegment(unsigned char marker, const QByteArray& payload) {
  const int len = int(payload.size()) + 2;
  return QByteArray("\xFF", 1) + char(marker) + char(len >> 8) + char(len) + payload;
}

// Inserts a segment right after the start-of-image marker.
inline QByteArray withSegment(const QByteArray& jpeg, unsigned char marker, const QByteArray& payload) {
  return jpeg.left(2) + jpegSegment(marker, payload) + jpeg.mid(2);
}

// Runs a program and returns its standard output; empty on failure.
inline QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = done;
  if (!done) return {};
  return p.readAllStandardOutput();
}

// A little-endian EXIF block with the tags given, main directory then sub-directory.
struct Tag {
  uint16_t id;
  uint16_t type;  // 2 ASCII, 5 RATIONAL
  QByteArray ascii;
  uint32_t num = 0, den = 0;
};

inline QByteArray exifBlock(const QList<Tag>& main, const QList<Tag>& sub) {
  QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
  auto u16 = [](QByteArray& b, uint16_t v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
  auto u32 = [](QByteArray& b, uint32_t v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
  auto ifdSize = [](qsizetype n) { return 2 + n * 12 + 4; };
  const uint32_t mainAt = 8;
  const uint32_t mainData = mainAt + ifdSize(main.size() + 1);
  auto dataLen = [](const QList<Tag>& tags) {
    uint32_t n = 0;
    for (const Tag& t : tags) n += t.type == 5 ? 8 : (t.ascii.size() + 1 > 4 ? ((t.ascii.size() + 2) & ~1) : 0);
    return n;
  };
  const uint32_t subAt = mainData + dataLen(main);
  const uint32_t subData = subAt + ifdSize(sub.size());
  auto writeIfd = [&](const QList<Tag>& tags, uint32_t dataAt, bool link) {
    QByteArray dir, data;
    u16(dir, uint16_t(tags.size() + (link ? 1 : 0)));
    for (const Tag& t : tags) {
      u16(dir, t.id);
      u16(dir, t.type);
      if (t.type == 5) {
        u32(dir, 1);
        u32(dir, dataAt + uint32_t(data.size()));
        u32(data, t.num);
        u32(data, t.den);
      } else {
        QByteArray s = t.ascii + '\0';
        u32(dir, uint32_t(s.size()));
        if (s.size() <= 4) {
          dir.append(s.leftJustified(4, '\0'));
        } else {
          u32(dir, dataAt + uint32_t(data.size()));
          if (s.size() & 1) s.append('\0');
          data.append(s);
        }
      }
    }
    if (link) {
      u16(dir, 0x8769);
      u16(dir, 4);
      u32(dir, 1);
      u32(dir, subAt);
    }
    u32(dir, 0);
    return dir + data;
  };
  tiff += writeIfd(main, mainData, true);
  tiff += writeIfd(sub, subData, false);
  return QByteArray("Exif\0\0", 6) + tiff;
}

// Puts an EXIF block (an APP1 segment) into the JPEG file at `path`.
inline void addExif(const QString& path, const QByteArray& exif) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  const QByteArray jpeg = f.readAll();
  f.close();
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(withSegment(jpeg, 0xE1, exif));
}

// A small JPEG with that EXIF block.
inline QString jpegWithExif(const QString& path, const QByteArray& exif) {
  ImageHandle img = solid(16, 8, 0x808080);
  IO_SaveImage(img, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(img);
  addExif(path, exif);
  return path;
}

// A photo of `width` x `height` whose 1 500 EXIF entries, each of a tag of its own, name
// the same 47 000 bytes: 70 MB for a reader that copies each entry's value.
inline QString exifBombJpeg(const QString& path, int width, int height) {
  QByteArray exif("Exif\0\0II\x2A\0\x08\0\0\0", 14);
  auto le = [&exif](quint32 v, int n) {
    for (int i = 0; i < n; ++i) exif.append(char(v >> (8 * i)));
  };
  le(1500, 2);
  for (quint32 i = 0; i < 1500; ++i) {
    le(0xC000 + i, 2);
    le(7, 2);
    le(47000, 4);
    le(8 + 2 + 12 * 1500 + 4, 4);
  }
  le(0, 4);
  exif.append(QByteArray(47000, '\x5A'));
  ImageHandle plain = solid(width, height, 0x808080);
  IO_SaveImage(plain, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(plain);
  addExif(path, exif);
  return path;
}

// One PNG chunk; `length` the length its header claims, when it is not the data's.
inline QByteArray pngChunk(const char* type, const QByteArray& data, qint64 length = -1) {
  QByteArray c;
  const quint32 len = static_cast<quint32>(length < 0 ? data.size() : length);
  c.append(char(len >> 24)).append(char(len >> 16)).append(char(len >> 8)).append(char(len));
  const QByteArray body = QByteArray(type, 4) + data;
  c.append(body);
  const quint32 crc = static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                                     static_cast<uInt>(body.size())));
  c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
  return c;
}

inline QByteArray pngHeader(quint32 width, quint32 height) {
  QByteArray ihdr;
  for (quint32 v : {width, height}) ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
  ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));  // 8-bit RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// Bytes as a PNG's image data holds them (zlib).
inline QByteArray deflated(const QByteArray& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  QByteArray packed(static_cast<qsizetype>(size), '\0');
  ::compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
             static_cast<uLong>(bytes.size()));
  packed.resize(static_cast<qsizetype>(size));
  return packed;
}

// A PNG whose header says 100 000 x 100 000 pixels (30 GB), with its first rows.
inline QString hugePng(const QString& path) {
  const QByteArray rows(3 * (1 + 3 * 100000), '\0');
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(pngHeader(100000, 100000) + pngChunk("IDAT", deflated(rows)) + pngChunk("IEND", {}));
  return path;
}

// An 83-byte PNG of 16 x 16 pixels whose text chunk says it holds 0x7FFFFFF0 bytes.
inline QString lyingChunkPng(const QString& path) {
  QByteArray bytes = pngHeader(16, 16) + pngChunk("tEXt", QByteArray(38, 'x'), 0x7FFFFFF0);
  bytes.truncate(83);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

// A 131-byte PNG of 16 x 16 pixels, whole up to its image data, then a text chunk that
// says it holds 0x7FFFFFF0 bytes, cut short.
inline QString lyingChunkAfterImagePng(const QString& path) {
  const QByteArray rows(16 * (1 + 3 * 16), '\0');
  QByteArray bytes =
      pngHeader(16, 16) + pngChunk("IDAT", deflated(rows)) + pngChunk("tEXt", QByteArray(200, 'x'), 0x7FFFFFF0);
  bytes.truncate(131);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

// The header of a BMP whose pixels follow it: 54 bytes (BITMAPINFOHEADER), or with the
// bitmap header of `infoSize` bytes (124: the fifth version, which FreeImage refuses).
inline QByteArray bmpHeader(qint32 width, qint32 height, int bpp, quint32 compression = 0, int infoSize = 40) {
  QByteArray h(14 + infoSize, '\0');
  auto put = [&h](int at, quint32 v, int n) {
    for (int i = 0; i < n; ++i) h[at + i] = char(v >> (8 * i));
  };
  h[0] = 'B';
  h[1] = 'M';
  const quint64 stride = (quint64(width) * quint64(bpp) + 31) / 32 * 4;
  put(2, quint32(std::min<quint64>(14 + infoSize + stride * quint64(std::abs(height)), 0xFFFFFFFFu)), 4);
  put(10, quint32(14 + infoSize), 4);
  put(14, quint32(infoSize), 4);
  put(18, quint32(width), 4);
  put(22, quint32(height), 4);
  put(26, 1, 2);
  put(28, quint32(bpp), 2);
  put(30, compression, 4);
  return h;
}

// The head of a JPEG up to its frame header: `frame` the SOF marker (0xC0 baseline, 0xC2
// progressive), one sampling byte (H << 4 | V) a component; `before` the segments and
// bytes in front of the frame, `after` those after it.
inline QByteArray jpegHead(unsigned char frame, int width, int height, const std::vector<unsigned char>& sampling,
                           const QByteArray& before = {}, const QByteArray& after = {}) {
  QByteArray sof;
  sof.append(char(8)).append(char(height >> 8)).append(char(height)).append(char(width >> 8)).append(char(width));
  sof.append(char(sampling.size()));
  for (size_t c = 0; c < sampling.size(); ++c) sof.append(char(c + 1)).append(char(sampling[c])).append(char(0));
  return QByteArray("\xFF\xD8", 2) + before + jpegSegment(frame, sof) + after;
}

// The header of a scan of `components` components, from the `first` on (1: the first),
// of the coefficients `ss` to `se` (all of them by default).
inline QByteArray jpegScan(int components, int first = 1, int ss = 0, int se = 63) {
  QByteArray sos;
  sos.append(char(components));
  for (int c = 0; c < components; ++c) sos.append(char(first + c)).append(char(0));
  sos.append(char(ss)).append(char(se)).append(char(0));
  return jpegSegment(0xDA, sos);
}

// A grey progressive JPEG of side x side pixels as an attacker makes it: a first scan of
// DC differences that are all zero, then `acScans` scans of the AC coefficients, each of
// runs of empty blocks, as many of them as the image has blocks (a valid file), or at most
// `runsPerScan` (a scan of a few bytes, whose missing blocks the library leaves empty).
// Every scan costs the decoder a pass over all the image's blocks.
inline QByteArray manyScansJpeg(int side, int acScans, int runsPerScan = -1) {
  struct Bits {
    QByteArray out;
    quint32 acc = 0;
    int count = 0;
    void put(quint32 value, int bits) {
      for (int i = bits - 1; i >= 0; --i) {
        acc = (acc << 1) | ((value >> i) & 1);
        if (++count == 8) flush();
      }
    }
    void flush() {
      out.append(char(acc));
      if ((acc & 0xFF) == 0xFF) out.append('\0');  // a data byte 0xFF is followed by 0
      acc = 0;
      count = 0;
    }
    QByteArray done() {
      if (count) put(0x7F, 8 - count);  // padded with ones
      return out;
    }
  };
  const qint64 blocks = qint64((side + 7) / 8) * ((side + 7) / 8);
  QByteArray jpeg = jpegHead(0xC2, side, side, {0x11}, jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01')));
  // DC: one symbol, category 0, of a 1-bit code. AC: the runs of 2^n to 2^(n+1)-1 empty
  // blocks (symbols 0x00 to 0xE0), each of a 4-bit code, n.
  QByteArray dc(1, char(0x00)), ac(1, char(0x10));
  dc += char(1) + QByteArray(15, '\0') + char(0);
  ac += QByteArray(3, '\0') + char(15) + QByteArray(12, '\0');
  for (int n = 0; n <= 14; ++n) ac += char(n << 4);
  jpeg += jpegSegment(0xC4, dc) + jpegSegment(0xC4, ac);
  Bits first;
  for (qint64 b = 0; b < blocks; ++b) first.put(0, 1);
  jpeg += jpegScan(1, 1, 0, 0) + first.done();
  Bits runs;
  int written = 0;
  for (qint64 left = blocks; left > 0 && written != runsPerScan; ++written) {
    const qint64 run = std::min<qint64>(left, 32767);
    int n = 0;
    while ((qint64(2) << n) <= run) ++n;
    runs.put(quint32(n), 4);
    runs.put(quint32(run - (qint64(1) << n)), n);
    left -= run;
  }
  const QByteArray data = runs.done();
  const QByteArray one = jpegScan(1, 1, 1, 63) + data;
  jpeg.reserve(jpeg.size() + one.size() * acScans + 2);
  for (int i = 0; i < acScans; ++i) jpeg += one;
  return jpeg + QByteArray("\xFF\xD9", 2);
}

// A scan script of the JPEG library's transcoder (jpegtran -scans) for a colour picture:
// the DC of the three components in two scans, then each component's AC coefficients in
// as many scans as `acScans` gives it (32 to 63), of one or two coefficients: 2 + their
// sum scans.
inline QByteArray scanScript(const std::vector<int>& acScans) {
  QByteArray script = "0,1,2: 0-0, 0, 1;\n0,1,2: 0-0, 1, 0;\n";
  for (int c = 0; c < int(acScans.size()); ++c) {
    // Bands of two coefficients, then of one, to cover 1 to 63 in the scans given.
    const int pairs = 63 - acScans[size_t(c)];
    int at = 1;
    for (int i = 0; i < acScans[size_t(c)]; ++i) {
      const int width = i < pairs ? 2 : 1;
      script += QByteArray::number(c) + ": " + QByteArray::number(at) + "-" + QByteArray::number(at + width - 1) +
                ", 0, 0;\n";
      at += width;
    }
  }
  return script;
}

inline QByteArray app1(int payload) { return jpegSegment(0xE1, QByteArray(payload, 'e')); }

// A JPEG of a few hundred bytes (16 x 16 pixels, saved with `flags`) whose frame header
// then claims `width` x `height` pixels.
inline QString tinyJpeg(const QString& path, int width, int height, int flags) {
  ImageHandle img = nullptr;
  IO_CreateNew(img, 16, 16, 24);
  IO_SaveImage(img, path, imageformat::JPEG, flags, true);
  IO_DestroyImage(img);
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return path;
  QByteArray bytes = f.readAll();
  for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
    const auto m = static_cast<unsigned char>(bytes[i + 1]);
    if (bytes[i] == '\xFF' && (m == 0xC0 || m == 0xC2)) {
      bytes[i + 5] = char(height >> 8);
      bytes[i + 6] = char(height);
      bytes[i + 7] = char(width >> 8);
      bytes[i + 8] = char(width);
      break;
    }
  }
  f.seek(0);
  f.write(bytes);
  return path;
}

// A 118-byte BMP whose header says 23 170 x 23 170 pixels of 32 bits (2 GB), stored as
// they are: the file holds 64 bytes of them.
inline QString shortBmp(const QString& path) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bmpHeader(23170, 23170, 32) + QByteArray(64, '\x40'));
  return path;
}

// A little-endian TIFF of one strip of 8-bit RGB pixels, its entries as given (compression
// 1: none; photometric 2: RGB), followed by `pixelBytes` bytes of that strip.
inline QByteArray tiffStrip(quint32 width, quint32 height, quint16 compression, quint16 photometric,
                            qint64 pixelBytes) {
  auto le = [](quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(v >> (8 * i));
    return b;
  };
  const int entries = 9;
  const quint32 bitsAt = 8 + 2 + 12 * entries + 4;
  const quint32 pixelsAt = bitsAt + 6;
  auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
    return le(tag, 2) + le(type, 2) + le(count, 4) + (type == 3 && count == 1 ? le(value, 2) + le(0, 2) : le(value, 4));
  };
  QByteArray t = QByteArray("II\x2A\0", 4) + le(8, 4) + le(entries, 2);
  t += entry(256, 4, 1, width) + entry(257, 4, 1, height) + entry(258, 3, 3, bitsAt) + entry(259, 3, 1, compression) +
       entry(262, 3, 1, photometric) + entry(273, 4, 1, pixelsAt) + entry(277, 3, 1, 3) + entry(278, 4, 1, height) +
       entry(279, 4, 1, quint32(std::min<quint64>(quint64(width) * height * 3, 0xFFFFFFFFu)));
  t += le(0, 4) + le(8, 2) + le(8, 2) + le(8, 2);
  t += QByteArray(pixelBytes, '\x40');
  return t;
}

}  // namespace kittest
