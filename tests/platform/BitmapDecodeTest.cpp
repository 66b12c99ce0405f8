// A bitmap (BMP) opens to the pixels its file holds, whatever its header's version, its
// depth, the bit fields its pixels are laid out by and the way its rows go; one cut short
// opens with the rows it holds and the load's warning.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QImage>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "platform/imagekit/ImageKit.h"
#include "tests/support/TestSupport.h"

namespace {

// A made bitmap: how its pixels are stored, and where the file ends.
struct Made {
  const char* name;
  int header;            // bytes of the bitmap header: 12 (OS/2's first), 40, 52, 56, 108, 124
  int bpp;               // 8 (a palette), 16, 24 or 32
  uint32_t compression;  // 0: as they are; 3: bit fields; 6: bit fields with alpha
  // Red, green, blue and alpha: those of the bit fields, written in the file; else those
  // a pixel stored as it is holds its channels in (32 bits: the fourth byte is alpha
  // unless it is 0 everywhere).
  std::array<uint32_t, 4> masks;
  bool topDown = false;
  int missing = 0;       // bytes cut off the end; -1: half the pixels'
  bool noAlpha = false;  // alpha masks and fourth bytes all 0
};

constexpr int kWidth = 7, kHeight = 5;  // odd, so that rows are padded

int stride(int bpp) { return (kWidth * bpp + 31) / 32 * 4; }

// The stored value of pixel (x, y), y from the top: all ones, all zeros, then a mix.
uint32_t stored(const Made& m, int x, int y) {
  const int i = y * kWidth + x;
  uint32_t v = i == 0 ? 0xFFFFFFFFu : i == 1 ? 0u : (uint32_t(i) * 2654435761u) ^ (uint32_t(i) << 7);
  if (m.bpp < 32) v &= (uint32_t(1) << m.bpp) - 1;
  if (m.noAlpha) v &= ~(m.masks[3] ? m.masks[3] : 0xFF000000u);
  return v;
}

QRgb paletteEntry(int i) { return qRgb(i * 3 % 256, 255 - i, i * 7 % 256); }

bool bitFields(const Made& m) { return m.compression == 3 || m.compression == 6; }

// Where the pixels begin: after the headers, the bit fields that follow a header of 40
// bytes, and the palette.
int pixelsOffset(const Made& m) {
  const int masksAfter = m.header == 40 && bitFields(m) ? (m.compression == 6 ? 16 : 12) : 0;
  return 14 + m.header + masksAfter + (m.bpp <= 8 ? 4 << m.bpp : 0);
}

QByteArray made(const Made& m) {
  auto le = [](QByteArray& b, qsizetype at, uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b[at + k] = char(v >> (8 * k));
  };
  const int offset = pixelsOffset(m);
  QByteArray b(offset, '\0');
  b[0] = 'B';
  b[1] = 'M';
  le(b, 2, uint32_t(offset + stride(m.bpp) * kHeight), 4);
  le(b, 10, uint32_t(offset), 4);
  le(b, 14, uint32_t(m.header), 4);
  if (m.header == 12) {
    le(b, 18, kWidth, 2);
    le(b, 20, kHeight, 2);
    le(b, 22, 1, 2);
    le(b, 24, uint32_t(m.bpp), 2);
  } else {
    le(b, 18, kWidth, 4);
    le(b, 22, uint32_t(m.topDown ? -kHeight : kHeight), 4);
    le(b, 26, 1, 2);
    le(b, 28, uint32_t(m.bpp), 2);
    le(b, 30, m.compression, 4);
    le(b, 34, uint32_t(stride(m.bpp) * kHeight), 4);
    le(b, 38, 3780, 4);
    le(b, 42, 3780, 4);
    if (bitFields(m))
      for (int c = 0; c < (m.compression == 6 ? 4 : 3 + (m.header >= 56)); ++c) le(b, 54 + 4 * c, m.masks[c], 4);
  }
  for (int i = 0; m.bpp <= 8 && i < 1 << m.bpp; ++i) {
    const QRgb c = paletteEntry(i);
    le(b, 14 + m.header + 4 * i, uint32_t(qBlue(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qRed(c)) << 16, 4);
  }
  for (int row = 0; row < kHeight; ++row) {
    QByteArray line(stride(m.bpp), '\0');
    const int y = m.topDown ? row : kHeight - 1 - row;
    for (int x = 0; x < kWidth; ++x) le(line, x * m.bpp / 8, stored(m, x, y), m.bpp / 8);
    b += line;
  }
  const int missing = m.missing < 0 ? stride(m.bpp) * kHeight / 2 : m.missing;
  return b.left(b.size() - missing);
}

// A channel as the picture shows it: its bits spread over 0 to 255, the image library's
// way (its top value 255); an absent mask gives 0.
int level(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t top = mask >> shift;
  return int(((v & mask) >> shift) * 255 / top);
}

// What the file holds at (x, y): blank (a pixel of 0) where the file ends before the
// pixel, nothing to say of a pixel the end cuts through.
std::optional<QRgb> expected(const Made& m, qsizetype fileSize, bool alpha, int x, int y) {
  const int row = m.topDown ? y : kHeight - 1 - y;
  const qsizetype start = pixelsOffset(m) + qsizetype(row) * stride(m.bpp) + x * m.bpp / 8;
  if (start + m.bpp / 8 > fileSize && start < fileSize) return std::nullopt;
  const uint32_t v = start < fileSize ? stored(m, x, y) : 0;
  if (m.bpp <= 8) return paletteEntry(int(v));
  const QRgb c = qRgb(level(v, m.masks[0]), level(v, m.masks[1]), level(v, m.masks[2]));
  return alpha ? qRgba(qRed(c), qGreen(c), qBlue(c), level(v, m.masks[3])) : c;
}

}  // namespace

class BitmapDecode : public Fresh {};

TEST_F(BitmapDecode, EveryMadeBitmapOpensToThePixelsItsFileHolds) {
  constexpr std::array<uint32_t, 4> rgb24{0xFF0000, 0xFF00, 0xFF, 0};
  constexpr std::array<uint32_t, 4> rgb32{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  constexpr std::array<uint32_t, 4> x555{0x7C00, 0x3E0, 0x1F, 0};
  constexpr std::array<uint32_t, 4> a1555{0x7C00, 0x3E0, 0x1F, 0x8000};
  constexpr std::array<uint32_t, 4> r565{0xF800, 0x7E0, 0x1F, 0};
  constexpr std::array<uint32_t, 4> a4444{0xF00, 0xF0, 0xF, 0xF000};
  constexpr std::array<uint32_t, 4> x4444{0xF00, 0xF0, 0xF, 0};
  constexpr std::array<uint32_t, 4> bgrx{0xFF0000, 0xFF00, 0xFF, 0};
  constexpr std::array<uint32_t, 4> rgbx{0xFF, 0xFF00, 0xFF0000, 0};
  constexpr std::array<uint32_t, 4> rgba{0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  constexpr std::array<uint32_t, 4> x101010{0x3FF00000, 0xFFC00, 0x3FF, 0};
  constexpr std::array<uint32_t, 4> a2101010{0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};
  constexpr std::array<uint32_t, 4> palette{};
  const Made cases[] = {
      // Cut short: the rows before the cut, whichever reader reads the file.
      {"OS/2, 24 bits, short of a byte", 12, 24, 0, rgb24, false, 1},
      {"OS/2, 24 bits, half its pixels", 12, 24, 0, rgb24, false, -1},
      {"OS/2's second header, 24 bits, short of a byte", 64, 24, 0, rgb24, false, 1},
      {"24 bits, short of a byte", 40, 24, 0, rgb24, false, 1},
      {"24 bits, half its pixels", 40, 24, 0, rgb24, false, -1},
      {"24 bits from the top, half its pixels", 40, 24, 0, rgb24, true, -1},
      {"16 bits, short of a byte", 40, 16, 0, x555, false, 1},
      {"32 bits, half its pixels", 40, 32, 0, rgb32, false, -1},
      {"32 bits, fourth bytes 0, half its pixels", 40, 32, 0, rgb32, false, -1, true},
      {"8 bits, half its pixels", 40, 8, 0, palette, false, -1},
      // 32-bit bit fields: each channel where its mask says; no alpha mask, no alpha.
      {"32-bit fields, no alpha mask", 40, 32, 3, bgrx},
      {"32-bit fields, no alpha mask, fourth bytes 0", 40, 32, 3, bgrx, false, 0, true},
      {"32-bit fields, red in the low byte", 40, 32, 3, rgbx},
      {"32-bit fields, 10 bits a channel", 40, 32, 3, x101010},
      {"32-bit fields with alpha after the header", 40, 32, 6, rgba},
      {"32-bit fields, 10 bits a channel and 2 of alpha", 124, 32, 3, a2101010},
      {"32-bit fields with alpha, from the top, short of a byte", 124, 32, 3, rgb32, true, 1},
      // 16 bits with the newer headers, as image editors write them.
      {"X1R5G5B5", 108, 16, 3, x555},
      {"A1R5G5B5", 124, 16, 3, a1555},
      {"A1R5G5B5, alpha bits 0", 124, 16, 3, a1555, false, 0, true},
      {"R5G6B5", 124, 16, 3, r565},
      {"R5G6B5, first header", 40, 16, 3, r565},
      {"A4R4G4B4", 124, 16, 3, a4444},
      {"X4R4G4B4", 108, 16, 3, x4444},
      {"16 bits as they are, fifth header", 124, 16, 0, x555},
      {"A1R5G5B5, half its pixels", 108, 16, 3, a1555, false, -1},
      // The headers of 52 and 56 bytes.
      {"52 bytes, 32-bit fields", 52, 32, 3, bgrx},
      {"56 bytes, 32-bit fields with alpha", 56, 32, 3, rgb32},
      {"56 bytes, R5G6B5", 56, 16, 3, r565},
      {"52 bytes, 24 bits", 52, 24, 0, rgb24},
      {"56 bytes, 8 bits", 56, 8, 0, palette},
      // The fourth and fifth headers, as they are.
      {"fourth header, 24 bits", 108, 24, 0, rgb24},
      {"fifth header, 24 bits from the top, short of a byte", 124, 24, 0, rgb24, true, 1},
      {"fifth header, 32 bits", 124, 32, 0, rgb32},
      {"fifth header, 32 bits, fourth bytes 0", 124, 32, 0, rgb32, false, 0, true},
      {"fifth header, 8 bits", 124, 8, 0, palette},
  };
  for (const Made& m : cases) {
    SCOPED_TRACE(m.name);
    const QByteArray bytes = made(m);
    const QString file = path(QStringLiteral("made.bmp"));
    testenv::writeFile(file, bytes);
    ImageHandle h = nullptr;
    // (Each case says how it fares, past one that does not open.)
    if (!IO_LoadImage(file, h)) {
      ADD_FAILURE() << Error_GetLast().toStdString();
      continue;
    }
    EXPECT_EQ(Warning_GetLast(), m.missing ? QStringLiteral("BMP: Premature end of BMP file") : QString());
    QImage shown;
    EXPECT_TRUE(Convert_ImageToPicture(h, shown));
    EXPECT_EQ(shown.size(), QSize(kWidth, kHeight));
    // Alpha where the file has it: an alpha mask, or fourth bytes, not all 0.
    const bool alpha = m.masks[3] && !m.noAlpha;
    EXPECT_EQ(shown.hasAlphaChannel(), alpha);
    int compared = 0;
    std::string wrong;  // the first pixels that differ: where, shown, held
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::optional<QRgb> want = expected(m, bytes.size(), alpha, x, y);
        if (!want) continue;
        ++compared;
        if (shown.pixel(x, y) != *want && wrong.size() < 200)
          wrong += QStringLiteral("(%1,%2) %3 not %4; ")
                       .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16, QChar(u'0')).arg(*want, 8, 16, QChar(u'0'))
                       .toStdString();
      }
    EXPECT_EQ(wrong, "");
    EXPECT_GE(compared, kWidth * kHeight - 1);
    // Its header alone says the same image, as a photo opened in two steps first reads it.
    ImageHandle head = nullptr;
    int format = -1;
    EXPECT_TRUE(IO_LoadHeader(file, head, format)) << Error_GetLast().toStdString();
    EXPECT_EQ(format, FIF_BMP);
    EXPECT_EQ(Info_Width(head), kWidth);
    EXPECT_EQ(FreeImage_GetBPP(head), FreeImage_GetBPP(h));
    IO_DestroyImage(head);
    IO_DestroyImage(h);
  }
}
