// The kit's tone, colour and kernel filters.
#include <QImage>
#include <array>
#include <cmath>
#include <map>
#include <cstring>
#include <functional>

#include "platform/imagekit/KitInternal.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using kittest::pixel;
using kittest::setPixel;
using kittest::solid;

class KitFilters : public Fresh {};

namespace {

// All three channels get v, so any single channel tells the grey level.
OleColor grey(int v) { return Color_OLE(v, v, v); }

// One pixel a grey level, in a row.
ImageHandle greyRow(const std::vector<int>& levels) {
  // Starts from a black strip one pixel high and as wide as the list, then gives each column its
  // own level, in list order.
  ImageHandle img = solid(static_cast<int>(levels.size()), 1, 0);
  for (size_t i = 0; i < levels.size(); ++i) setPixel(img, static_cast<int>(i), 0, grey(levels[i]));
  return img;
}

// Only the lowest byte of each pixel is kept. That is enough for greys, because all three channels
// hold the same level.
std::vector<int> reds(ImageHandle img) {
  std::vector<int> out;
  for (int x = 0; x < Info_Width(img); ++x) out.push_back(pixel(img, x, 0) & 0xFF);
  return out;
}

// Checks width, height and depth first, then each row's pixel bytes. FreeImage_GetLine gives the
// bytes a row actually uses, so row padding is never compared.
bool sameBits(ImageHandle a, ImageHandle b) {
  if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
      FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
    return false;
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a, y), FreeImage_GetScanLine(b, y), FreeImage_GetLine(a)) != 0) return false;
  return true;
}

// A black picture with a white square in its middle.
ImageHandle whiteSquare() {
  // The square covers columns and rows 4 to 7. Its left edge is therefore between columns 3 and 4,
  // and its right edge between 7 and 8.
  ImageHandle img = solid(12, 12, 0x000000);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) setPixel(img, x, y, 0xFFFFFF);
  return img;
}

// Some detail in every channel.
ImageHandle textured(int w, int h) {
  // Each channel follows its own formula of x and y, so the kernels meet edges everywhere. For
  // example, at (2,3): red 2·37+3·11=107, green 2·3·7=42, blue (2^3)·9=9.
  ImageHandle img = solid(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setPixel(img, x, y, Color_OLE((x * 37 + y * 11) % 256, (x * y * 7) % 256, (x ^ y) * 9 % 256));
  return img;
}

}  // namespace

TEST_F(KitFilters, ToneFollowsFreeImagesAdjustments) {
  struct Case {
    const char* what;
    std::function<bool(ImageHandle&)> effect;
    std::vector<int> in, out;
  };
  // Each case gives grey levels in and the levels expected out. Brightness +10 scales by 1.1 and
  // clamps (240→264→255), and −20 scales by 0.8 (255→204). Contrast spreads around 128
  // (100→128−28·1.2=94.4→94). Gamma 0.6 gives 255·(128/255)^(1/0.6)≈81.
  const std::vector<Case> cases = {
      {"brightness +10", [](ImageHandle& h) { return Effect_Brightness(h, 10); }, {0, 100, 200, 240}, {0, 110, 220, 255}},
      {"brightness -20", [](ImageHandle& h) { return Effect_Brightness(h, -20); }, {0, 100, 255}, {0, 80, 204}},
      {"contrast -20", [](ImageHandle& h) { return Effect_Contrast(h, -20); }, {0, 128, 255}, {26, 128, 230}},
      {"contrast +20", [](ImageHandle& h) { return Effect_Contrast(h, 20); }, {0, 100, 128, 200}, {0, 94, 128, 214}},
      {"gamma 0.6", [](ImageHandle& h) { return Effect_Gamma(h, 0.6f); }, {0, 128, 255}, {0, 81, 255}},
      {"gamma 1.4", [](ImageHandle& h) { return Effect_Gamma(h, 1.4f); }, {0, 128, 255}, {0, 156, 255}},
      {"invert", [](ImageHandle& h) { return Effect_Invert(h); }, {0, 100, 255}, {255, 155, 0}},
  };
  for (const Case& c : cases) {
    ImageHandle img = greyRow(c.in);
    // The kit's last error text is appended, so a refusal shows its reason.
    ASSERT_TRUE(c.effect(img)) << c.what << Error_GetLast().toStdString();
    EXPECT_EQ(reds(img), c.out) << c.what;
    // Grey input must come back in 24 bits, not as a reduced or grey format.
    EXPECT_EQ(FreeImage_GetBPP(img), 24u) << c.what;
    IO_DestroyImage(img);
  }
}

TEST_F(KitFilters, GammaGivesFreeImagesPixels) {
  // Every level in every channel, rows that end past a whole block of bytes, enough rows
  // for the work to be split over threads; in 32 bits alpha must come through untouched.
  for (int bpp : {24, 32}) {
    // Red is BYTE(x), which wraps after 255, so 259 columns cover every level. The 96 rows give
    // work for several threads.
    FIBITMAP* gradient = FreeImage_Allocate(259, 96, bpp);
    ASSERT_TRUE(gradient);
    for (unsigned y = 0; y < 96; ++y) {
      BYTE* p = FreeImage_GetScanLine(gradient, y);
      for (unsigned x = 0; x < 259; ++x, p += bpp / 8) {
        p[FI_RGBA_RED] = BYTE(x);
        p[FI_RGBA_GREEN] = BYTE(255 - x);
        p[FI_RGBA_BLUE] = BYTE(x * 7 + y);
        if (bpp == 32) p[FI_RGBA_ALPHA] = BYTE(x ^ y);
      }
    }
    // Marks the alpha channel as in use, so the reference and the kit both have to carry it
    // through.
    if (bpp == 32) FreeImage_SetTransparent(gradient, TRUE);
    // double(0.6f) is the float 0.6 widened to double, the same value Effect_Gamma receives in the
    // tone test. 1.0 is included so the identity case is checked against FreeImage as well.
    for (double gamma : {0.3, double(0.6f), 0.7, 0.9, 1.0, 1.1, 1.2, 1.4, 2.2, 5.0}) {
      SCOPED_TRACE(std::to_string(bpp) + " bits, gamma " + QString::number(gamma).toStdString());
      // FreeImage's own gamma on a clone is the reference that every path must match byte for
      // byte.
      FIBITMAP* reference = FreeImage_Clone(gradient);
      ASSERT_TRUE(FreeImage_AdjustGamma(reference, gamma));
      ImageHandle h = nullptr;
      // Each path works on a fresh copy, so the gradient itself is reused unchanged for every
      // gamma and every path.
      ASSERT_TRUE(IO_Copy(gradient, h));
      ASSERT_TRUE(Effect_Gamma(h, gamma)) << Error_GetLast().toStdString();
      EXPECT_TRUE(sameBits(h, reference));
      IO_DestroyImage(h);
      // Both ways of looking the table up (the processor's wide one, where it has it), on
      // one thread and on three.
      for (bool wide : {false, true})
        for (int threads : {1, 3}) {
          ASSERT_TRUE(IO_Copy(gradient, h));
          // The thread count and the lookup choice must not change a single byte. Results with 1
          // or 3 threads, with or without the wide lookup, are all compared to the same reference.
          ASSERT_TRUE(imagekit::adjustGamma(h, gamma, threads, wide));
          EXPECT_TRUE(sameBits(h, reference)) << "wide " << wide << ", threads " << threads;
          IO_DestroyImage(h);
        }
      // The reference and the gradient were made with FreeImage calls and are freed with
      // FreeImage_Unload.
      FreeImage_Unload(reference);
    }
    FreeImage_Unload(gradient);
  }
}

TEST_F(KitFilters, NeutralSettingsLeaveTheImageByteForByte) {
  ImageHandle original = textured(31, 17);
  // Each neutral setting must give back exactly the original bytes, not just close values. A new
  // copy is made for each effect, so the effects never stack.
  for (auto effect : std::vector<std::function<bool(ImageHandle&)>>{
           [](ImageHandle& h) { return Effect_Gamma(h, 1.0); },
           [](ImageHandle& h) { return Effect_Brightness(h, 0); },
           [](ImageHandle& h) { return Effect_Contrast(h, 0); },
           [](ImageHandle& h) { return Effect_RGB_Filter(h, 0, 0, 0); }}) {
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_Copy(original, h));
    ASSERT_TRUE(effect(h));
    EXPECT_TRUE(sameBits(h, original));
    IO_DestroyImage(h);
  }
  IO_DestroyImage(original);
}

TEST_F(KitFilters, KernelsKeepAUniformImageUniformAndChangeEdges) {
  const std::vector<std::pair<const char*, std::function<bool(ImageHandle&)>>> kernels = {
      {"sharpen", [](ImageHandle& h) { return Effect_Sharpen(h, false); }},
      {"sharpen strong", [](ImageHandle& h) { return Effect_Sharpen(h, true); }},
      {"blur", [](ImageHandle& h) { return Effect_Blur(h, false); }},
      {"blur strong", [](ImageHandle& h) { return Effect_Blur(h, true); }},
  };
  for (const auto& [what, effect] : kernels) {
    // A flat field has no edges, so each kernel must return the exact colour at every pixel,
    // borders included.
    ImageHandle flat = solid(9, 7, 0x3C78B4);
    ASSERT_TRUE(effect(flat)) << what;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(pixel(flat, x, y), 0x3C78B4) << what << " at " << x << "," << y;
    IO_DestroyImage(flat);
  }

  // A step from 100 to 200: sharpening overshoots on both sides, blurring softens.
  auto step = [] {
    // Columns 0 to 3 are 100 and columns 4 to 7 are 200. Row 1 is the middle row, one pixel away
    // from the top and bottom borders.
    ImageHandle img = solid(8, 3, grey(100));
    for (int y = 0; y < 3; ++y)
      for (int x = 4; x < 8; ++x) setPixel(img, x, y, grey(200));
    return img;
  };
  std::map<std::string, std::array<int, 2>> edge;  // the two pixels either side of the step
  for (const auto& [what, effect] : kernels) {
    ImageHandle img = step();
    ASSERT_TRUE(effect(img));
    // Columns 3 and 4 are the last 100 and the first 200, read through their red byte.
    edge[what] = {pixel(img, 3, 1) & 0xFF, pixel(img, 4, 1) & 0xFF};
    IO_DestroyImage(img);
  }
  EXPECT_EQ(edge["sharpen"], (std::array<int, 2>{0, 255}));  // 5 x 100 - 3 x 100 - 200
  EXPECT_LT(edge["sharpen strong"][0], 100);
  // Each side moves a quarter of the step toward the other: 100+25=125 and 200−25=175.
  EXPECT_EQ(edge["blur"], (std::array<int, 2>{125, 175}));
  EXPECT_GT(edge["blur strong"][0], 100);
  // The strong blur reaches one pixel further.
  ImageHandle img = step();
  ASSERT_TRUE(Effect_Blur(img, true));
  // Column 2 is two pixels from the step, so only a kernel wider than one pixel can change it.
  EXPECT_GT(pixel(img, 2, 1) & 0xFF, 100);
  IO_DestroyImage(img);
}

TEST_F(KitFilters, EmbossAndEtchMirrorEachOther) {
  for (bool strong : {false, true}) {
    ImageHandle emboss = whiteSquare(), etch = whiteSquare();
    ASSERT_TRUE(Effect_Emboss(emboss, strong, true));
    ASSERT_TRUE(Effect_Etch(etch, strong, true));
    // On this 12-wide picture, etch at column x equals emboss at column 11−x, so etch is emboss
    // mirrored left to right.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(pixel(etch, x, y), pixel(emboss, 11 - x, y)) << x << "," << y;
    // Flat ground is mid-grey; the shadow falls to the left with emboss.
    EXPECT_EQ(pixel(emboss, 1, 1), 0x808080);
    // The inside of the square is flat white and also comes out mid-grey, so only the edges carry
    // relief.
    EXPECT_EQ(pixel(emboss, 5, 5), 0x808080);
    // Column 4, the square's left edge, falls below mid-grey. Column 7, its right edge, rises
    // above it.
    EXPECT_LT(pixel(emboss, 4, 5) & 0xFF, 0x80);
    EXPECT_GT(pixel(emboss, 7, 5) & 0xFF, 0x80);
    IO_DestroyImage(emboss);
    IO_DestroyImage(etch);
  }
  // The strong relief is deeper.
  ImageHandle normal = whiteSquare(), strong = whiteSquare();
  // The return values are not checked here, because the loop above already asserted that both
  // calls succeed.
  Effect_Emboss(normal, false, true);
  Effect_Emboss(strong, true, true);
  // Deeper relief shows as a darker left edge with the strong setting.
  EXPECT_LT(pixel(strong, 4, 5) & 0xFF, pixel(normal, 4, 5) & 0xFF);
  IO_DestroyImage(normal);
  IO_DestroyImage(strong);
}

TEST_F(KitFilters, GreyLevelsHaveEqualChannelsAndStayTrueColour) {
  ImageHandle colour = textured(20, 10);
  ImageHandle relief = nullptr;
  ASSERT_TRUE(IO_Copy(colour, relief));
  // The colour image is turned grey in place. The copy is embossed with the third argument true,
  // and both must end up with equal channels.
  ASSERT_TRUE(Effect_Grayscale(colour));
  EXPECT_EQ(FreeImage_GetBPP(colour), 24u);
  ASSERT_TRUE(Effect_Emboss(relief, false, true));
  for (ImageHandle h : {colour, relief})
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const OleColor c = pixel(h, x, y);
        // Low byte against middle byte, then low byte against high byte: red must equal green and
        // blue.
        ASSERT_EQ(c & 0xFF, (c >> 8) & 0xFF);
        ASSERT_EQ(c & 0xFF, (c >> 16) & 0xFF);
      }
  // A colour relief keeps colour.
  ImageHandle tinted = textured(20, 10);
  // Etching with the third argument false must leave at least one pixel in row 5 whose red differs
  // from its green.
  ASSERT_TRUE(Effect_Etch(tinted, false, false));
  bool coloured = false;
  for (int x = 0; x < 20 && !coloured; ++x) {
    const OleColor c = pixel(tinted, x, 5);
    coloured = (c & 0xFF) != ((c >> 8) & 0xFF);
  }
  EXPECT_TRUE(coloured);
  // A palette picture comes out as 24 bits.
  ImageHandle pal = FreeImage_ConvertTo8Bits(tinted);
  ASSERT_TRUE(Effect_Grayscale(pal));
  EXPECT_EQ(FreeImage_GetBPP(pal), 24u);
  for (ImageHandle* h : {&colour, &relief, &tinted, &pal}) IO_DestroyImage(*h);
}

TEST_F(KitFilters, ChannelFilterScalesEachChannel) {
  ImageHandle img = solid(3, 2, Color_OLE(100, 100, 200));
  // +10 scales red by 1.1, 0 keeps green, and −50 halves blue: (100,100,200) becomes
  // (110,100,100).
  ASSERT_TRUE(Effect_RGB_Filter(img, 10.0f, 0.0f, -50.0f));
  EXPECT_EQ(pixel(img, 2, 1), Color_OLE(110, 100, 100));
  // Applied to that result: +100 doubles red to 220, −100 clears green to 0, and 2.38095 scales
  // 100 by about 1.0238, giving 102.
  ASSERT_TRUE(Effect_RGB_Filter(img, 100.0f, -100.0f, 2.38095f));
  EXPECT_EQ(pixel(img, 0, 0), Color_OLE(220, 0, 102));

  // Outside -100..100 is refused and the image is left alone.
  const ImageHandle before = img;
  // 100.5 is just past the top and −101 just past the bottom. NAN compares false against any
  // bound, and it must be refused too.
  for (auto bad : {std::array{100.5f, 0.0f, 0.0f}, std::array{0.0f, -101.0f, 0.0f}, std::array{0.0f, 0.0f, NAN}}) {
    EXPECT_FALSE(Effect_RGB_Filter(img, bad[0], bad[1], bad[2]));
    EXPECT_TRUE(Error_GetLast().startsWith("Effect_RGB_Filter: "));
  }
  // The same handle and the same pixel show the image was neither reallocated nor partly changed.
  EXPECT_EQ(img, before);
  EXPECT_EQ(pixel(img, 0, 0), Color_OLE(220, 0, 102));
  IO_DestroyImage(img);
}

TEST_F(KitFilters, SeeThroughLevelsAndMetadataStay) {
  // A 32-bit image whose second pixel gets alpha 40.
  ImageHandle img = solid(2, 1, 0x646464, 32);
  setPixel(img, 1, 0, 0x646464, 40);
  FreeImage_SetTransparent(img, TRUE);
  ASSERT_TRUE(Metadata_Set_Comments(img, QStringLiteral("gardé")));
  // The effects run one after another on the same image, so each check also covers everything
  // applied before it.
  for (auto effect : std::vector<std::function<bool(ImageHandle&)>>{
           [](ImageHandle& h) { return Effect_Brightness(h, 10); },
           [](ImageHandle& h) { return Effect_Sharpen(h, true); },
           [](ImageHandle& h) { return Effect_Blur(h, false); },
           [](ImageHandle& h) { return Effect_Emboss(h, false, false); },
           [](ImageHandle& h) { return Effect_Grayscale(h); },
           [](ImageHandle& h) { return Effect_RGB_Filter(h, 5, 5, 5); }}) {
    ASSERT_TRUE(effect(img));
    EXPECT_EQ(FreeImage_GetBPP(img), 32u);
    RGBQUAD q;
    FreeImage_GetPixelColor(img, 1, 0, &q);
    // In a 32-bit FreeImage pixel, rgbReserved is the alpha byte. It must still be 40.
    EXPECT_EQ(q.rgbReserved, 40);
    QString comment;
    Metadata_Get_Comments(img, comment);
    EXPECT_EQ(comment, QStringLiteral("gardé"));
  }
  IO_DestroyImage(img);
}

TEST_F(KitFilters, EveryFilterFailsCleanly) {
  const std::vector<std::pair<const char*, std::function<bool(ImageHandle&)>>> effects = {
      {"Effect_Brightness", [](ImageHandle& h) { return Effect_Brightness(h, 10); }},
      {"Effect_Contrast", [](ImageHandle& h) { return Effect_Contrast(h, 10); }},
      {"Effect_Gamma", [](ImageHandle& h) { return Effect_Gamma(h, 1.2); }},
      {"Effect_Grayscale", [](ImageHandle& h) { return Effect_Grayscale(h); }},
      {"Effect_Invert", [](ImageHandle& h) { return Effect_Invert(h); }},
      {"Effect_Sharpen", [](ImageHandle& h) { return Effect_Sharpen(h, false); }},
      {"Effect_Blur", [](ImageHandle& h) { return Effect_Blur(h, true); }},
      {"Effect_Emboss", [](ImageHandle& h) { return Effect_Emboss(h, false, true); }},
      {"Effect_Etch", [](ImageHandle& h) { return Effect_Etch(h, true, false); }},
      {"Effect_RGB_Filter", [](ImageHandle& h) { return Effect_RGB_Filter(h, 3, 0, 0); }},
  };
  for (const auto& [name, effect] : effects) {
    ImageHandle none = nullptr;
    // A null handle must be refused and stay null. The error must start with the function's name
    // followed by ": no image".
    EXPECT_FALSE(effect(none)) << name;
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(Error_GetLast().startsWith(QString::fromLatin1(name) + ": no image")) << Error_GetLast().toStdString();
  }
  // Settings outside their range leave the image as it was.
  ImageHandle img = solid(4, 4, 0x808080);
  const ImageHandle before = img;
  // 101 and −101 lie just outside ±100. Gamma is refused at 0 and below.
  EXPECT_FALSE(Effect_Brightness(img, 101));
  EXPECT_FALSE(Effect_Contrast(img, -101));
  EXPECT_FALSE(Effect_Gamma(img, 0));
  EXPECT_FALSE(Effect_Gamma(img, -1));
  EXPECT_EQ(img, before);
  EXPECT_EQ(pixel(img, 0, 0), 0x808080);
  IO_DestroyImage(img);
}
