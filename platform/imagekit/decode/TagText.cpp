/*
 * Turns one metadata tag's raw value into the text shown for it, by the image library's rules.
 * format() picks the reading. For the EXIF main and sub models, exifText() gives named or
 * unit-bearing texts for the tags it knows. For GPS, gpsText() writes angles or time as d:m:s. Any
 * other tag, or one whose value does not fit those readings, falls back to anyTag(), which lists
 * each value by its type. Every number goes through printed() under the C locale, and every read
 * of the value goes through at(), which copies bytes so the value need not be aligned.
 */
#include "platform/imagekit/decode/TagText.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <locale.h>
#include <utility>

namespace tagtext {

namespace {

// FreeImage's tag types.
enum : int {
  Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SByte = 6, Undefined = 7,
  SShort = 8, SLong = 9, SRational = 10, Float = 11, Double = 12, Ifd = 13, Palette = 14,
  Long8 = 16, SLong8 = 17, Ifd8 = 18
};
// Metadata models.
enum : int { ExifMain = 1, ExifSub = 2, Gps = 3 };

// The longest text FreeImage keeps of a text or untyped tag.
constexpr size_t kTextExtent = 511;

// Reads the i-th value of type T, with i counted in units of sizeof(T): at<uint32_t>(v, 3) reads
// bytes 12 to 15.
template <typename T>
T at(const unsigned char* v, size_t i) {
  T out;
  std::memcpy(&out, v + i * sizeof(T), sizeof(T));
  return out;
}

// The texts are the image library's as it prints them in the C locale: the same in the
// helper and in the program, whose C library may write numbers with a comma.
class CNumbers {
 public:
  // Switches only this thread's locale with uselocale and keeps the previous one for the
  // destructor to restore; if the C locale could not be made, nothing changes.
  CNumbers() : before_(c() ? ::uselocale(c()) : nullptr) {}
  ~CNumbers() {
    if (before_) ::uselocale(before_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  static locale_t c() {
    // Made on first use and kept for the life of the process; every later call reuses it.
    static const locale_t l = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return l;
  }
  locale_t before_;
};

template <typename... Args>
std::string printed(const char* format, Args... args) {
  const CNumbers numbers;
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, args...);
  big.resize(static_cast<size_t>(n));
  return big;
}

// The bytes of a text up to its first NUL, at most kTextExtent of them.
std::string cText(const unsigned char* v, size_t length) {
  const size_t n = std::min(length, kTextExtent);
  const auto* c = reinterpret_cast<const char*>(v);
  return std::string(c, static_cast<size_t>(std::find(c, c + n, '\0') - c));
}

// Every value in its plain form, as FreeImage 3.18 prints them: separated by spaces,
// except floating-point and 64-bit values, which it runs together; signed 8- and 32-bit
// numbers and both halves of a rational come out as unsigned 32-bit numbers.
std::string anyTag(int type, uint32_t count, const unsigned char* v, size_t length) {
  // An unknown type (width 0) and the text types are read as text.
  const unsigned width = typeWidth(type);
  if (width == 0 || type == Ascii || type == Undefined) return cText(v, length);
  // The count is capped by the bytes present: a Short tag with count 10 but length 6 prints 3
  // values, so nothing past length is read.
  const size_t n = std::min<size_t>(count, length / width);
  // Floating-point and 64-bit values are joined with no separator: Doubles 1.5 and 2 give
  // "1.5000002.000000".
  const bool spaced = !(type == Float || type == Double || type == Long8 || type == SLong8 || type == Ifd8);
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i && spaced) out += ' ';
    switch (type) {
      case Byte: out += printed("%d", int(at<uint8_t>(v, i))); break;
      // A negative byte is sign-extended and then shown unsigned: -1 gives 4294967295.
      case SByte: out += printed("%u", uint32_t(int32_t(at<int8_t>(v, i)))); break;
      case Short: out += printed("%u", unsigned(at<uint16_t>(v, i))); break;
      case SShort: out += printed("%d", int(at<int16_t>(v, i))); break;
      case Long:
      case SLong: out += printed("%u", at<uint32_t>(v, i)); break;
      case Rational:
      case SRational:
        // The i-th rational's halves are the 32-bit words 2i and 2i+1, which is why its width is
        // 8.
        out += printed("%u/%u", at<uint32_t>(v, 2 * i), at<uint32_t>(v, 2 * i + 1));
        break;
      case Float: out += printed("%f", double(at<float>(v, i))); break;
      case Double: out += printed("%f", at<double>(v, i)); break;
      // IFD offsets are printed in uppercase hexadecimal with no prefix.
      case Ifd: out += printed("%X", at<uint32_t>(v, i)); break;
      case Palette: {
        // Blue, green, red, reserved in memory; shown red first.
        const unsigned char* q = v + i * 4;
        // For example, bytes 10,20,30,0 print as "(30,20,10,0)".
        out += printed("(%d,%d,%d,%d)", int(q[2]), int(q[1]), int(q[0]), int(q[3]));
        break;
      }
      case Long8:
      case SLong8: out += printed("%" PRId64, at<int64_t>(v, i)); break;
      case Ifd8: out += printed("%" PRIX64, at<uint64_t>(v, i)); break;
      default: break;
    }
  }
  return out;
}

// A fraction reduced as FreeImage reduces it, in 64 bits so that no value can trap.
struct Fraction {
  int64_t num = 0;
  int64_t den = 0;

  // Only the first rational is read. A non-rational type, a value shorter than 8 bytes or a zero
  // denominator gives 0/0, which text() shows as "0".
  static Fraction of(int type, const unsigned char* v, size_t length) {
    Fraction f;
    if ((type != Rational && type != SRational) || length < 8) return f;
    // FreeImage reads both kinds as signed 32-bit numbers.
    const int64_t n = at<int32_t>(v, 0);
    const int64_t d = at<int32_t>(v, 1);
    if (d == 0) return f;
    f.num = n;
    f.den = d;
    // Reduced by the greatest common divisor unless either part is already 1: 10/4 reduces by 2 to
    // 5/2, while 1/4 and 7/1 stay as they are.
    if (f.num != 1 && f.den != 1) {
      int64_t a = f.num, b = f.den;
      while (b != 0) {
        const int64_t t = b;
        b = a % b;
        a = t;
      }
      if (a != 1 && a != 0) {
        f.num /= a;
        f.den /= a;
      }
    }
    // The sign moves to the numerator: 3/-6 reduces to 1/-2 and becomes -1/2.
    if (f.den < 0) {
      f.num = -f.num;
      f.den = -f.den;
    }
    return f;
  }
  int64_t truncated() const { return den ? num / den : 0; }
  double value() const { return den ? double(num) / double(den) : 0.0; }
  // of() sets den to 0 only together with num 0, and that pair counts as the integer 0.
  bool isInteger() const { return den == 1 || (den != 0 && num % den == 0) || (den == 0 && num == 0); }
  // Whole values print without a denominator: 6/3 reduces to 2/1 and prints "2"; 5/2 prints "5/2".
  std::string text() const {
    if (isInteger()) return std::to_string(truncated());
    return std::to_string(num) + "/" + std::to_string(den);
  }
};

using Names = std::initializer_list<std::pair<int, const char*>>;

// A linear search in which the first matching pair wins; an unlisted value gives nullptr, which
// each caller turns into its own fallback.
const char* lookup(Names names, int value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return nullptr;
}

// Tags that say what a number means.
const char* orientationName(int v) {
  return lookup({{1, "top, left side"}, {2, "top, right side"}, {3, "bottom, right side"},
                 {4, "bottom, left side"}, {5, "left side, top"}, {6, "right side, top"},
                 {7, "right side, bottom"}, {8, "left side, bottom"}},
                v);
}

const char* flashName(int v) {
  return lookup({{0x00, "Flash did not fire"},
                 {0x01, "Flash fired"},
                 {0x05, "Strobe return light not detected"},
                 {0x07, "Strobe return light detected"},
                 {0x09, "Flash fired, compulsory flash mode"},
                 {0x0D, "Flash fired, compulsory flash mode, return light not detected"},
                 {0x0F, "Flash fired, compulsory flash mode, return light detected"},
                 {0x10, "Flash did not fire, compulsory flash mode"},
                 {0x18, "Flash did not fire, auto mode"},
                 {0x19, "Flash fired, auto mode"},
                 {0x1D, "Flash fired, auto mode, return light not detected"},
                 {0x1F, "Flash fired, auto mode, return light detected"},
                 {0x20, "No flash function"},
                 {0x41, "Flash fired, red-eye reduction mode"},
                 {0x45, "Flash fired, red-eye reduction mode, return light not detected"},
                 {0x47, "Flash fired, red-eye reduction mode, return light detected"},
                 {0x49, "Flash fired, compulsory flash mode, red-eye reduction mode"},
                 {0x4D, "Flash fired, compulsory flash mode, red-eye reduction mode, return light not detected"},
                 {0x4F, "Flash fired, compulsory flash mode, red-eye reduction mode, return light detected"},
                 {0x59, "Flash fired, auto mode, red-eye reduction mode"},
                 {0x5D, "Flash fired, auto mode, return light not detected, red-eye reduction mode"},
                 {0x5F, "Flash fired, auto mode, return light detected, red-eye reduction mode"}},
                v);
}

const char* meteringName(int v) {
  return lookup({{0, "Unknown"}, {1, "Average"}, {2, "Center weighted average"}, {3, "Spot"},
                 {4, "Multi-spot"}, {5, "Multi-segment"}, {6, "Partial"}, {255, "(Other)"}},
                v);
}

const char* lightName(int v) {
  return lookup({{0, "Unknown"},
                 {1, "Daylight"},
                 {2, "Fluorescent"},
                 {3, "Tungsten (incandescent light)"},
                 {4, "Flash"},
                 {9, "Fine weather"},
                 {10, "Cloudy weather"},
                 {11, "Shade"},
                 {12, "Daylight fluorescent (D 5700 - 7100K)"},
                 {13, "Day white fluorescent (N 4600 - 5400K)"},
                 {14, "Cool white fluorescent (W 3900 - 4500K)"},
                 {15, "White fluorescent (WW 3200 - 3700K)"},
                 {17, "Standard light A"},
                 {18, "Standard light B"},
                 {19, "Standard light C"},
                 {20, "D55"},
                 {21, "D65"},
                 {22, "D75"},
                 {23, "D50"},
                 {24, "ISO studio tungsten"},
                 {255, "(Other)"}},
                v);
}

const char* sensingName(int v) {
  return lookup({{1, "(Not defined)"}, {2, "One-chip color area sensor"}, {3, "Two-chip color area sensor"},
                 {4, "Three-chip color area sensor"}, {5, "Color sequential area sensor"},
                 {7, "Trilinear sensor"}, {8, "Color sequential linear sensor"}},
                v);
}

const char* compressionName(int v) {
  return lookup({{1, "dump mode"},
                 {2, "CCITT modified Huffman RLE"},
                 {3, "CCITT Group 3 fax encoding"},
                 {4, "CCITT Group 4 fax encoding"},
                 {5, "LZW"},
                 {6, "!6.0 JPEG"},
                 {7, "JPEG"},
                 {8, "Adobe Deflate compression"},
                 {32766, "NeXT 2-bit RLE"},
                 {32771, "CCITTRLEW"},
                 {32773, "PackBits Macintosh RLE"},
                 {32809, "ThunderScan RLE"},
                 {32908, "Pixar companded 10bit LZW"},
                 {32909, "Pixar companded 11bit ZIP"},
                 {32946, "Deflate compression"},
                 {32947, "Kodak DCS encoding"},
                 {34661, "ISO JBIG"},
                 {34676, "SGI Log Luminance RLE"},
                 {34677, "SGI Log 24-bit packed"},
                 {34712, "Leadtools JPEG2000"},
                 {34925, "LZMA2"}},
                v);
}

// A name for each value, and a text for the others: "Unknown (7)", or "" for none.
struct Choice {
  unsigned id;
  Names names;
  const char* other;  // printf form with the value, or nullptr for an empty text
};

// Tags whose value is an enumeration with a catch-all text. exifText() searches them before its
// switch, so an id listed here never reaches the switch.
const Choice kChoices[] = {
    {0x8822,
     {{1, "Manual control"}, {2, "Program normal"}, {3, "Aperture priority"}, {4, "Shutter priority"},
      {5, "Program creative (slow program)"}, {6, "Program action (high-speed program)"},
      {7, "Portrait mode"}, {8, "Landscape mode"}},
     "Unknown program (%d)"},
    {0xA401, {{0, "Normal process"}, {1, "Custom process"}}, "Unknown rendering (%d)"},
    {0xA402, {{0, "Auto exposure"}, {1, "Manual exposure"}, {2, "Auto bracket"}}, "Unknown mode (%d)"},
    {0xA403, {{0, "Auto white balance"}, {1, "Manual white balance"}}, "Unknown (%d)"},
    {0xA406, {{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night scene"}}, "Unknown (%d)"},
    {0xA407,
     {{0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}},
     "Unknown (%d)"},
    {0xA408, {{0, "Normal"}, {1, "Soft"}, {2, "Hard"}}, "Unknown (%d)"},
    {0xA409, {{0, "Normal"}, {1, "Low saturation"}, {2, "High saturation"}}, "Unknown (%d)"},
    {0xA40A, {{0, "Normal"}, {1, "Soft"}, {2, "Hard"}}, "Unknown (%d)"},
    {0xA40C, {{0, "unknown"}, {1, "Macro"}, {2, "Close view"}, {3, "Distant view"}}, "Unknown (%d)"},
};

// The EXIF reading of a tag, or false when the plain form applies.
bool exifText(unsigned id, int type, uint32_t count, const unsigned char* v, size_t length, std::string& out) {
  // Most named tags are read as their first 16-bit number, whatever their type.
  const bool hasShort = length >= 2;
  // Taken from the first two bytes whatever the declared type, so a Long tag yields only its first
  // 16 bits.
  const int first16 = hasShort ? int(at<uint16_t>(v, 0)) : 0;
  // Computed once for the rational cases below; for any other type it is 0/0.
  const Fraction r = Fraction::of(type, v, length);

  for (const Choice& c : kChoices) {
    if (c.id != id) continue;
    // A listed tag too short for a 16-bit value falls back to the plain form rather than to a
    // name.
    if (!hasShort) return false;
    if (const char* name = lookup(c.names, first16)) out = name;
    else out = printed(c.other, first16);
    return true;
  }

  switch (id) {
    case 0x0112:  // Orientation
      // Values outside 1..8 fall back to the plain number.
      if (!hasShort || !orientationName(first16)) return false;
      out = orientationName(first16);
      return true;
    case 0x0214:  // ReferenceBlackWhite
    {
      // Needs exactly six rationals (6 × 8 bytes). Each is shown as its integer part, with a zero
      // denominator giving 0. The even ones fill the first bracket and the odd ones the second:
      // 0,255,128,255,128,255 give "[0,128,128] [255,255,255]".
      if (length != 48) return false;
      int q[6];
      for (int i = 0; i < 6; ++i) {
        const uint32_t n = at<uint32_t>(v, 2 * i), d = at<uint32_t>(v, 2 * i + 1);
        q[i] = d ? int(n / d) : 0;
      }
      out = printed("[%d,%d,%d] [%d,%d,%d]", q[0], q[2], q[4], q[1], q[3], q[5]);
      return true;
    }
    case 0xA001:  // ColorSpace
      if (!hasShort) return false;
      out = first16 == 1 ? "sRGB" : first16 == 65535 ? "Undefined" : "Unknown";
      return true;
    case 0x9101:  // ComponentsConfiguration
    {
      static const char* const parts[7] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
      out.clear();
      // Reads at most four bytes, also capped by count and length, and skips bytes outside 1..6.
      // So 1,2,3,0 gives "YCbCr", and an empty result is still this tag's answer.
      const size_t n = std::min<size_t>({4, count, length});
      for (size_t i = 0; i < n; ++i)
        if (v[i] > 0 && v[i] < 7) out += parts[v[i]];
      return true;
    }
    case 0x9102:  // CompressedBitsPerPixel
      out = r.text();
      // The unit is singular only for exactly "1": 5/2 gives "5/2 bits/pixel".
      out += out == "1" ? " bit/pixel" : " bits/pixel";
      return true;
    case 0x011A: case 0x011B: case 0xA20E: case 0xA20F:  // resolutions
    case 0x9203: case 0x9204:                              // brightness, exposure bias
      // These show the reduced fraction alone, for example 72/1 as "72" and 1/3 as "1/3".
      out = r.text();
      return true;
    case 0x0128: case 0xA210:  // resolution units
    {
      const char* unit = hasShort ? lookup({{1, "(No unit)"}, {2, "inches"}, {3, "cm"}}, first16) : nullptr;
      if (!unit) return false;
      out = unit;
      return true;
    }
    case 0x0213:  // YCbCrPositioning
    {
      const char* p = hasShort ? lookup({{1, "Center of pixel array"}, {2, "Datum point"}}, first16) : nullptr;
      if (!p) return false;
      out = p;
      return true;
    }
    case 0x829A:  // ExposureTime
      // For example, 1/250 gives "1/250 sec" and 2/1 gives "2 sec".
      out = r.text() + " sec";
      return true;
    case 0x9201:  // ShutterSpeedValue, an APEX power of two
    {
      const int64_t apex = r.truncated();
      // The whole part of the APEX value is the exponent, taken modulo 32: 7 gives 1 << 7 and
      // "1/128 sec".
      const auto power = static_cast<int32_t>(uint32_t(1) << (static_cast<uint32_t>(apex) & 31u));
      out = printed("1/%d sec", power);
      return true;
    }
    case 0x9202: case 0x9205:  // ApertureValue, MaxApertureValue
      // The aperture is sqrt(2) raised to the APEX value: 4 gives 4 and "F4.0", and 5 gives about
      // 5.66 and "F5.7".
      out = printed("F%.1f", std::pow(std::sqrt(2.0), r.value()));
      return true;
    case 0x829D:  // FNumber
      // The f-number is the ratio itself: 28/10 gives "F2.8"; the focal length below prints the
      // same way, 50/1 as "50.0 mm".
      out = printed("F%.1f", r.value());
      return true;
    case 0x920A:  // FocalLength
      out = printed("%.1f mm", r.value());
      return true;
    case 0xA405:  // FocalLengthIn35mmFilm
      if (!hasShort) return false;
      out = printed("%u mm", unsigned(first16));
      return true;
    case 0x9209:  // Flash
      if (!hasShort) return false;
      // Unlisted flash values keep their number, as in "Unknown (2)".
      out = flashName(first16) ? flashName(first16) : printed("Unknown (%d)", first16);
      return true;
    case 0xA301:  // SceneType
      if (length < 1) return false;
      out = v[0] == 1 ? std::string("Directly photographed image") : printed("Unknown (%d)", int(v[0]));
      return true;
    case 0x9206:  // SubjectDistance
      // A reduced numerator of -1, for example a raw 0xFFFFFFFF/1 read as signed, means infinity.
      // A numerator of 0, which also comes from a non-rational or short value, means unknown.
      if (r.num == -1) out = "Infinity";
      else if (r.num == 0) out = "Distance unknown";
      else out = printed("%.3f meters", r.value());
      return true;
    case 0x9207:  // MeteringMode
      if (!hasShort) return false;
      // For metering, light source and sensing method, an unlisted value gives an empty text
      // rather than the plain number.
      out = meteringName(first16) ? meteringName(first16) : "";
      return true;
    case 0x9208:  // LightSource
      if (!hasShort) return false;
      out = lightName(first16) ? lightName(first16) : "";
      return true;
    case 0xA217:  // SensingMethod
      if (!hasShort) return false;
      out = sensingName(first16) ? sensingName(first16) : "";
      return true;
    case 0xA300:  // FileSource
      if (length < 1) return false;
      out = v[0] == 3 ? std::string("Digital Still Camera (DSC)") : printed("Unknown (%d)", int(v[0]));
      return true;
    case 0x8827:  // ISOSpeedRatings: small numbers are old-style film speeds
    {
      if (!hasShort) return false;
      uint16_t iso = static_cast<uint16_t>(first16);
      // Values under 50 are multiplied by 200 in 16 bits: 2 gives 400.
      if (iso < 50) iso = static_cast<uint16_t>(iso * 200);
      out = printed("%d", int(iso));
      return true;
    }
    case 0x9286:  // UserComment: 8 bytes of character code, then the text
    {
      out.clear();
      // The first 8 bytes name the character code and are skipped. The text runs to the first NUL
      // or to the end, and a value of 8 bytes or fewer gives an empty text.
      if (length > 8) {
        const auto* c = reinterpret_cast<const char*>(v + 8);
        out.assign(c, static_cast<size_t>(std::find(c, c + (length - 8), '\0') - c));
      }
      return true;
    }
    case 0x0103:  // Compression
      if (!hasShort) return false;
      // Known codes keep their number: 5 gives "LZW (5)".
      out = compressionName(first16) ? printed("%s (%d)", compressionName(first16), first16)
                                     : printed("Unknown type (%d)", first16);
      return true;
    default:
      return false;
  }
}

// Latitude, longitude and time as d:m:s with the seconds to two decimals.
bool gpsText(unsigned id, const unsigned char* v, size_t length, std::string& out) {
  // Needs exactly three rationals (24 bytes); any other length, or any other GPS tag, falls back
  // to the plain form.
  if ((id != 0x0002 && id != 0x0004 && id != 0x0007) || length != 24) return false;
  double seconds = 0;
  const double scale[3] = {3600, 60, 1};
  for (int i = 0; i < 3; ++i) {
    const uint32_t n = at<uint32_t>(v, 2 * i), d = at<uint32_t>(v, 2 * i + 1);
    // All three parts are summed into seconds; a zero denominator adds nothing.
    if (d) seconds += double(n) / double(d) * scale[i];
  }
  // Out-of-range values give a number, never an undefined conversion.
  auto whole = [](double x) { return std::isfinite(x) && std::fabs(x) < 2147483647.0 ? int(x) : 0; };
  // The total is split back into whole degrees or hours and minutes, leaving fractional seconds.
  // For 51/1, 30/1, 15/1 the total is 185415 seconds: dd is 51, mm is 3090 − 3060 = 30, and the
  // result is "51:30:15.00".
  const int dd = whole(seconds / 3600);
  const int mm = whole(seconds / 60) - dd * 60;
  seconds = seconds - dd * 3600.0 - mm * 60.0;
  out = printed("%d:%d:%.2f", dd, mm, seconds);
  return true;
}

}  // namespace

// Bytes per value of each type, and 0 for an unlisted type, which anyTag() then reads as text. A
// rational takes 8 bytes as two 32-bit halves; a palette entry takes 4, one per channel.
unsigned typeWidth(int type) {
  switch (type) {
    case Byte: case Ascii: case SByte: case Undefined: return 1;
    case Short: case SShort: return 2;
    case Long: case SLong: case Float: case Ifd: case Palette: return 4;
    case Rational: case SRational: case Double: case Long8: case SLong8: case Ifd8: return 8;
    default: return 0;
  }
}

std::string format(int model, unsigned id, int type, uint32_t count, const unsigned char* value,
                   size_t length) {
  // A null value is read as empty. An empty value points at a static zero byte so the readers
  // never get a null pointer, and with length 0 none of them reads from it.
  if (!value) length = 0;
  static const unsigned char none = 0;
  if (length == 0) value = &none;
  std::string out;
  // EXIF readings come first. A false from them, for a tag they don't know or a value too short,
  // leaves the tag to the plain form.
  if ((model == ExifMain || model == ExifSub) && exifText(id, type, count, value, length, out)) return out;
  if (model == Gps && gpsText(id, value, length, out)) return out;
  return anyTag(type, count, value, length);
}

}  // namespace tagtext
