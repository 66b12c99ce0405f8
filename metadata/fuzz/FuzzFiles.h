#pragma once
// What the file harnesses share: the input written to a file in a private folder, read by
// the facade, its texts put into words, written anew, and the result read again. Every
// write is checked against the input by walkers of our own, not the library's: what the
// write does not mean to change (the compressed data and the other segments of a JPEG,
// the strips of a TIFF, the chunks of a PNG other than its texts, the blocks of a GIF other
// than its comments, the bytes after a PNG's or a GIF's end) must come out byte for byte,
// an end marker being added only to compressed data that holds none. The harnesses leave a
// JPEG's Exif block alone: it must come out byte for byte too, right after SOI, or as the
// empty block for a file without one. A damaged input must
// never be written. Every read must stay within the library's memory bound: 64 MB plus 4
// times the size of the input, counted on the live heap by hooks of the sanitizer's
// allocator.
#include <sanitizer/allocator_interface.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <unistd.h>

#include "metadata/CExif.h"
#include "metadata/CIPTC.h"
#include "metadata/CImage.h"
#include "metadata/CJPEG.h"
#include "metadata/CTIFF.h"
#include "platform/AppError.h"

namespace fuzz {

// --- The memory bound of a read: live heap bytes and their peak, kept by the allocator's
// hooks from the start of the process.

struct Heap {
  static inline std::atomic<qint64> live{0};
  static inline std::atomic<qint64> peak{0};
  static void onMalloc(const volatile void*, size_t size) {
    const qint64 now = live.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 p = peak.load(std::memory_order_relaxed);
    while (now > p && !peak.compare_exchange_weak(p, now, std::memory_order_relaxed)) {
    }
  }
  static void onFree(const volatile void* ptr) {
    live.fetch_sub(qint64(__sanitizer_get_allocated_size(ptr)), std::memory_order_relaxed);
  }
  static inline const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
};

// Runs `read` and aborts when the heap grew during it past the bound for an input of
// `inputSize` bytes.
inline void withinBound(qint64 inputSize, const std::function<void()>& read) {
  const qint64 before = Heap::live.load();
  Heap::peak.store(before);
  read();
  const qint64 grown = Heap::peak.load() - before;
  const qint64 bound = (qint64(64) << 20) + 4 * inputSize;
  if (grown > bound) {
    std::fprintf(stderr, "a read of %lld bytes took %lld bytes of heap, over its bound of %lld\n",
                 static_cast<long long>(inputSize), static_cast<long long>(grown), static_cast<long long>(bound));
    std::abort();
  }
}

inline QString folder() {
  static const QString f = [] {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString d = base + QStringLiteral("/ostravel-fuzz-%1").arg(::getpid());
    QDir().mkpath(d);
    return d;
  }();
  return f;
}

inline QByteArray readBack(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- The text routines: names and value texts of every entry, maker-note entry and
// IPTC dataset. They never fail; the sanitizers watch what they read.

inline void texts(const CIFD& d) {
  for (const CExifDirEnt& e : d.Directories()) {
    QString value;
    e.GetTagName(value);
    e.GetDataFormatted();
    e.GetDataVariant();
    e.GetMicrosoftTagFormatted();
    e.GetOrientation();
  }
}

inline void texts(CExif& x) {
  for (const auto* list : {&x.ifd(), &x.SubIFD(), &x.GPS()})
    for (const CIFD& d : *list) texts(d);
  texts(x.InteroperabilityIFD());
  if (const CMakerNote* note = x.MakerNote()) {
    for (qint32 i = 1; i <= note->Directories().Count(); ++i) {
      QString title;
      note->GetMakerNoteFormatted(i, title);
    }
  }
}

inline void texts(const CIPTC& iptc) {
  for (const CIPTCTag& t : iptc.Tags()) {
    QString title;
    t.GetDataFormatted(title);
  }
}

inline void texts(CImage& img) {
  if (CJPEG* j = img.jpeg()) {
    texts(j->EXIF());
    texts(j->IPTC());
  }
  if (CTIFF* t = img.tiff()) {
    texts(t->EXIF());
    texts(t->IPTC());
  }
}

// --- Walkers of our own over the input and the output.

inline quint32 be32(const QByteArray& b, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// JPEG: the segments before the compressed data and the compressed data to the end.
struct JpegParts {
  QList<QByteArray> segments;
  QByteArray data;
};

inline std::optional<JpegParts> jpegParts(const QByteArray& f) {
  if (!f.startsWith("\xFF\xD8")) return std::nullopt;
  JpegParts parts;
  qint64 i = 2;
  while (i + 2 <= f.size()) {
    const uchar a = uchar(f[i]), b = uchar(f[i + 1]);
    if (a == 0xFF && b == 0xFF) {
      ++i;
      continue;
    }
    if (a != 0xFF || b == 0x00 || b == 0xD8 || b == 0xD9) {
      parts.data = f.mid(i);
      return parts;
    }
    if ((b >= 0xD0 && b <= 0xD7) || b == 0x01) {
      parts.segments.append(f.mid(i, 2));
      i += 2;
      continue;
    }
    if (i + 4 > f.size()) return std::nullopt;
    const qint64 n = (uchar(f[i + 2]) << 8) | uchar(f[i + 3]);
    parts.segments.append(f.mid(i, 2 + n));
    i += 2 + n;
  }
  return std::nullopt;
}

// Whether compressed data holds an end marker: FF D9 where a marker may stand, that is not
// inside a segment between two scans.
inline bool holdsEndMarker(const QByteArray& d) {
  for (qint64 i = 0; i + 1 < d.size(); ++i) {
    if (uchar(d[i]) != 0xFF) continue;
    const uchar m = uchar(d[i + 1]);
    if (m == 0xD9) return true;
    if (m == 0x00 || m == 0xFF || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
    if (i + 4 > d.size()) return false;
    i += 1 + ((uchar(d[i + 2]) << 8) | uchar(d[i + 3]));  // to the segment's last byte
  }
  return false;
}

inline bool isExifSegment(const QByteArray& segment) {
  return uchar(segment[1]) == 0xE1 && segment.mid(4, 6) == QByteArray("Exif\0\0", 6);
}

// The segments a save writes itself, in its own place: Exif APP1, APP13, COM.
inline bool jpegRemade(const QByteArray& segment) {
  const uchar m = uchar(segment[1]);
  return m == 0xFE || m == 0xED || isExifSegment(segment);
}

// exifAsRead: the Exif block was left alone and is one the library hands on as read (not
// one that cost its read far more than its bytes).
inline bool jpegKept(const QByteArray& in, const QByteArray& out, bool exifAsRead) {
  const auto a = jpegParts(in), b = jpegParts(out);
  if (!a || !b) return false;
  QList<QByteArray> kept, copied;
  QByteArray exif;  // the last Exif block of the input: the one read
  for (const QByteArray& s : a->segments) {
    if (!jpegRemade(s)) kept.append(s);
    else if (isExifSegment(s)) exif = s;
  }
  for (const QByteArray& s : b->segments)
    if (!jpegRemade(s)) copied.append(s);
  if (kept != copied) return false;
  // The block right after SOI: as it was, or the empty block of a file without one.
  static const QByteArray empty = QByteArray("\xFF\xE1\x00\x1C" "Exif\0\0II\x2A\0\x08\0\0\0", 18) + QByteArray(12, '\0');
  if (b->segments.isEmpty() || !isExifSegment(b->segments.first())) return false;
  if (exif.isEmpty() && b->segments.first() != empty) return false;
  if (!exif.isEmpty() && exifAsRead && b->segments.first() != exif) return false;
  const QByteArray eoi("\xFF\xD9", 2);
  return b->data == a->data || (b->data == a->data + eoi && !holdsEndMarker(a->data));
}

// TIFF: the strips of every image, in chain order.
inline std::optional<QList<QByteArray>> tiffStrips(const QByteArray& f) {
  if (f.size() < 8) return std::nullopt;
  const bool le = f.startsWith("II");
  auto u16 = [&](qint64 at) -> quint32 {
    const auto* p = reinterpret_cast<const uchar*>(f.constData()) + at;
    return le ? quint32(p[0] | (p[1] << 8)) : quint32((p[0] << 8) | p[1]);
  };
  auto u32 = [&](qint64 at) -> quint32 {
    const auto* p = reinterpret_cast<const uchar*>(f.constData()) + at;
    return le ? quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)
              : be32(f, at);
  };
  auto inside = [&](qint64 at, qint64 n) { return at >= 0 && n >= 0 && at <= f.size() && n <= f.size() - at; };
  QList<QByteArray> strips;
  std::set<qint64> seen;
  qint64 dir = u32(4);
  while (dir != 0) {
    if (!seen.insert(dir).second || seen.size() > 64 || !inside(dir, 2)) return std::nullopt;
    const qint64 count = u16(dir);
    if (!inside(dir + 2, 12 * count + 4)) return std::nullopt;
    // Values of the strip arrays: (format, count, offset or inline position).
    struct Array {
      quint32 format = 0, n = 0;
      qint64 at = -1;
    } offsets, counts;
    for (qint64 k = 0; k < count; ++k) {
      const qint64 e = dir + 2 + 12 * k;
      const quint32 tag = u16(e);
      if (tag != 273 && tag != 279) continue;
      if ((tag == 273 ? offsets : counts).at >= 0) continue;  // the first of the tag counts
      Array a{u16(e + 2), u32(e + 4), -1};
      if (a.format != 3 && a.format != 4) return std::nullopt;
      const qint64 bytes = qint64(a.n) * (a.format == 3 ? 2 : 4);
      a.at = bytes <= 4 ? e + 8 : qint64(u32(e + 8));
      if (!inside(a.at, bytes)) return std::nullopt;
      (tag == 273 ? offsets : counts) = a;
    }
    if (offsets.at < 0 || counts.at < 0 || offsets.n < counts.n) return std::nullopt;
    QByteArray image;
    for (quint32 i = 0; i < counts.n; ++i) {
      const qint64 at = offsets.format == 3 ? u16(offsets.at + 2 * i) : u32(offsets.at + 4 * i);
      const qint64 n = counts.format == 3 ? u16(counts.at + 2 * i) : u32(counts.at + 4 * i);
      if (!inside(at, n)) return std::nullopt;
      image += f.mid(at, n);
    }
    strips.append(image);
    dir = u32(dir + 2 + 12 * count);
  }
  return strips;
}

inline bool tiffKept(const QByteArray& in, const QByteArray& out) {
  const auto a = tiffStrips(in), b = tiffStrips(out);
  return a && b && *a == *b;
}

// PNG: every chunk up to IEND but the time and text chunks, whole, and the bytes after IEND.
inline std::optional<QList<QByteArray>> pngKeptChunks(const QByteArray& f) {
  if (!f.startsWith("\x89PNG\r\n\x1A\n")) return std::nullopt;
  QList<QByteArray> out;
  qint64 i = 8;
  while (i + 12 <= f.size()) {
    const qint64 n = be32(f, i);
    if (n > f.size() - i - 12) return std::nullopt;
    const QByteArray type = f.mid(i + 4, 4);
    if (type != "tIME" && type != "tEXt" && type != "zTXt" && type != "iTXt") out.append(f.mid(i, n + 12));
    i += n + 12;
    if (type == "IEND") {
      out.append(f.mid(i));  // what follows IEND
      return out;
    }
  }
  return std::nullopt;
}

inline bool pngKept(const QByteArray& in, const QByteArray& out) {
  const auto a = pngKeptChunks(in), b = pngKeptChunks(out);
  return a && b && *a == *b;
}

// GIF: the screen descriptor and its table (the version aside), then every image and
// every extension but the comments, whole, up to the trailer, and the bytes after it.
inline std::optional<QList<QByteArray>> gifBlocks(const QByteArray& f) {
  if (!f.startsWith("GIF") || f.size() < 13) return std::nullopt;
  QList<QByteArray> out;
  auto subBlocks = [&](qint64 i) -> qint64 {
    while (i < f.size()) {
      const int s = uchar(f[i]);
      ++i;
      if (s == 0) return i;
      i += s;
    }
    return -1;
  };
  qint64 i = 13;
  if (uchar(f[10]) & 0x80) i += 3 * (qint64(1) << ((uchar(f[10]) & 7) + 1));
  if (i > f.size()) return std::nullopt;
  out.append(f.mid(6, i - 6));
  while (i < f.size()) {
    const uchar b = uchar(f[i]);
    if (b == 0x3B) {
      out.append(f.mid(i));  // the trailer and what follows it
      return out;
    }
    const qint64 start = i;
    if (b == 0x2C) {
      if (i + 10 > f.size()) return std::nullopt;
      const uchar packed = uchar(f[i + 9]);
      i += 10;
      if (packed & 0x80) i += 3 * (qint64(1) << ((packed & 7) + 1));
      i = subBlocks(i + 1);
      if (i < 0) return std::nullopt;
      out.append(f.mid(start, i - start));
    } else if (b == 0x21) {
      if (i + 2 > f.size()) return std::nullopt;
      const uchar label = uchar(f[i + 1]);
      i = subBlocks(i + 2);
      if (i < 0) return std::nullopt;
      if (label != 0xFE) out.append(f.mid(start, i - start));
    } else {
      out.append(f.mid(i, 1));
      ++i;
    }
  }
  return std::nullopt;
}

inline bool gifKept(const QByteArray& in, const QByteArray& out) {
  const auto a = gifBlocks(in), b = gifBlocks(out);
  return a && b && *a == *b;
}

// What a write of a file of this type must keep from the input.
inline bool kept(qint32 type, const QByteArray& in, const QByteArray& out, bool exifAsRead) {
  switch (type) {
    case CImage::JPEG: return jpegKept(in, out, exifAsRead);
    case CImage::TIFF: return tiffKept(in, out);
    case CImage::PNG: return pngKept(in, out);
    case CImage::GIF: return gifKept(in, out);
    default: return false;  // nothing else is written
  }
}

// Reads the bytes as a file of the given extension (the facade goes by the content), puts
// its texts into words, lets `edit` change the model, writes the file anew, checks the
// result against the input and reads it again.
template <class Edit>
void roundTrip(const uint8_t* data, size_t size, const char* extension, Edit edit) {
  const QString path = folder() + QStringLiteral("/input.") + QString::fromLatin1(extension);
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(input);
  }
  CImage img;
  try {
    withinBound(input.size(), [&] { img.ReadImage(path); });
  } catch (const AppError&) {
    return;  // a reported failure is fine; crashes and sanitizer reports are not
  }
  texts(img);
  try {
    edit(img);
  } catch (const AppError&) {
    // An edit the model refuses: the file is still written as read.
  }
  const bool damaged = img.ImageProps() && img.ImageProps()->damaged();
  if (!img.WriteImage(path)) {
    if (readBack(path) != input) std::abort();  // a refused write leaves the file alone
    return;
  }
  if (damaged) std::abort();  // a file that does not read whole is never written
  const bool exifAsRead = img.jpeg() && !img.jpeg()->EXIF().costlyToRead();
  if (!kept(img.ImageType(), input, readBack(path), exifAsRead)) std::abort();
  CImage again;
  try {
    again.ReadImage(path);
  } catch (const AppError&) {
    std::abort();  // what we wrote must read back
  }
  if (again.ImageProps() && again.ImageProps()->damaged()) std::abort();
  texts(again);
}

}  // namespace fuzz
