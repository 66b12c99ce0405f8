// Image files read by the helper process: the same image FreeImage makes in-process,
// tags and texts included; a helper that crashes, hangs or answers nonsense fails the
// load and leaves the handle and the program as they were.
#include <signal.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/decode/DecodeAllowance.h"
#include "platform/imagekit/decode/DecodeReply.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/ConsoleOutput.h"
#include "tests/support/TestSupport.h"

using kittest::solid;

namespace {

const QString kGoexif = QStringLiteral("/usr/share/gocode/src/github.com/rwcarlsen/goexif");

std::string bytes(const void* p, size_t n) { return p ? std::string(static_cast<const char*>(p), n) : std::string(); }

// Every tag of every model as one text, for comparing; the kit's kept texts left out.
std::string tagsOf(FIBITMAP* dib) {
  std::string out;
  for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model) {
    FITAG* tag = nullptr;
    FIMETADATA* md = FreeImage_FindFirstMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), dib, &tag);
    if (!md) continue;
    do {
      if (model == FIMD_CUSTOM && decoder::isTextKey(FreeImage_GetTagKey(tag))) continue;
      const char* d = FreeImage_GetTagDescription(tag);
      out += std::to_string(model) + "|" + FreeImage_GetTagKey(tag) + "|" + std::to_string(FreeImage_GetTagID(tag)) +
             "|" + std::to_string(FreeImage_GetTagType(tag)) + "|" + std::to_string(FreeImage_GetTagCount(tag)) + "|" +
             bytes(FreeImage_GetTagValue(tag), FreeImage_GetTagLength(tag)) + "|" + (d ? d : "") + "\n";
    } while (FreeImage_FindNextMetadata(md, &tag));
    FreeImage_FindCloseMetadata(md);
  }
  return out;
}

// What differs between two bitmaps; empty when nothing does.
std::string difference(FIBITMAP* a, FIBITMAP* b) {
  if (!a || !b) return "a bitmap is missing";
  auto same = [](auto x, auto y) { return x == y; };
  if (!same(FreeImage_GetImageType(a), FreeImage_GetImageType(b))) return "image type";
  if (FreeImage_GetBPP(a) != FreeImage_GetBPP(b)) return "bits per pixel";
  if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b)) return "size";
  if (FreeImage_GetPitch(a) != FreeImage_GetPitch(b)) return "pitch";
  if (FreeImage_GetRedMask(a) != FreeImage_GetRedMask(b) || FreeImage_GetGreenMask(a) != FreeImage_GetGreenMask(b) ||
      FreeImage_GetBlueMask(a) != FreeImage_GetBlueMask(b))
    return "masks";
  if (FreeImage_GetDotsPerMeterX(a) != FreeImage_GetDotsPerMeterX(b) ||
      FreeImage_GetDotsPerMeterY(a) != FreeImage_GetDotsPerMeterY(b))
    return "resolution";
  if (FreeImage_GetColorsUsed(a) != FreeImage_GetColorsUsed(b)) return "colours used";
  if (FreeImage_GetColorType(a) != FreeImage_GetColorType(b)) return "colour type";
  if (FreeImage_GetPalette(a) &&
      bytes(FreeImage_GetPalette(a), 4 * FreeImage_GetColorsUsed(a)) != bytes(FreeImage_GetPalette(b), 4 * FreeImage_GetColorsUsed(b)))
    return "palette";
  if (FreeImage_IsTransparent(a) != FreeImage_IsTransparent(b)) return "transparency";
  if (FreeImage_GetTransparencyCount(a) != FreeImage_GetTransparencyCount(b) ||
      bytes(FreeImage_GetTransparencyTable(a), FreeImage_GetTransparencyCount(a)) !=
          bytes(FreeImage_GetTransparencyTable(b), FreeImage_GetTransparencyCount(b)))
    return "transparency table";
  if (FreeImage_GetTransparentIndex(a) != FreeImage_GetTransparentIndex(b)) return "transparent index";
  RGBQUAD ka{}, kb{};
  if (FreeImage_HasBackgroundColor(a) != FreeImage_HasBackgroundColor(b) ||
      (FreeImage_HasBackgroundColor(a) && (!FreeImage_GetBackgroundColor(a, &ka) || !FreeImage_GetBackgroundColor(b, &kb) ||
                                           std::memcmp(&ka, &kb, sizeof ka) != 0)))
    return "background colour";
  const FIICCPROFILE* ia = FreeImage_GetICCProfile(a);
  const FIICCPROFILE* ib = FreeImage_GetICCProfile(b);
  if (ia->flags != ib->flags || bytes(ia->data, ia->size) != bytes(ib->data, ib->size)) return "colour profile";
  if (FreeImage_HasPixels(a) != FreeImage_HasPixels(b)) return "pixels present";
  if (FreeImage_HasPixels(a)) {
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
      if (std::memcmp(FreeImage_GetScanLine(a, y), FreeImage_GetScanLine(b, y), FreeImage_GetLine(a)) != 0)
        return "pixels of row " + std::to_string(y);
  }
  if (tagsOf(a) != tagsOf(b)) return "metadata:\n" + tagsOf(a) + "\nagainst\n" + tagsOf(b);
  return {};
}

// FreeImage's own read of a file, in this process: only for files we made or trust. A
// JPEG is read accurately unless asked for speed, as the kit reads it.
FIBITMAP* readHere(const QString& path, int flags = 0) {
  FreeImage_Initialise(FALSE);
  const QByteArray n = QFile::encodeName(path);
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(n.constData(), 0);
  if (fif == FIF_JPEG && (flags & JPEG_FAST) == 0) flags |= JPEG_ACCURATE;
  return FreeImage_Load(fif, n.constData(), flags);
}

QString saved(FIBITMAP* dib, const QString& path, FREE_IMAGE_FORMAT fif, int flags = 0) {
  EXPECT_TRUE(FreeImage_Save(fif, dib, QFile::encodeName(path).constData(), flags)) << path.toStdString();
  FreeImage_Unload(dib);
  return path;
}

QByteArray tinyIcc() {
  QByteArray h(132, '\0');
  h[3] = char(132);
  h.replace(4, 4, "none");
  h[8] = 2;
  h[9] = 0x10;
  h.replace(12, 12, "mntrRGB XYZ ");
  h.replace(36, 4, "acsp");
  return h;
}

QString script(const QString& path, const QByteArray& body) {
  testenv::writeFile(path, "#!/bin/sh\n" + body + "\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// Memory files of the helper still mapped in this process.
int blocksMapped() {
  const QByteArray maps = testenv::readFile(QStringLiteral("/proc/self/maps"));
  return static_cast<int>(maps.count("ostravel-decode"));
}

}  // namespace

class DecodeHelper : public Fresh {
 protected:
  void TearDown() override {
    imagekit::decoding::setProgram({});
    imagekit::decoding::setTimeLimit(0);
    imagekit::decoding::setPolicy(imagekit::decoding::Policy::KeepRunning);
    qunsetenv("OSTRAVEL_FAKE_DECODER");
    Fresh::TearDown();
  }
  QString fake() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fake_decoder"); }
  // A first image in the handle, which every failed load must leave there.
  ImageHandle kept() { return solid(3, 2, 0x123456); }
};

TEST_F(DecodeHelper, TheHelpersImageIsTheOneFreeImageMakesHere) {
  std::vector<QString> files;
  files.push_back(kittest::jpegWithExif(
      path("exif.jpg"),
      kittest::exifBlock({{0x0110, 2, "Camera"}, {0x011A, 5, {}, 300, 1}},
                         {{0x829D, 5, {}, 56, 10}, {0x920A, 5, {}, 58, 10}, {0x9003, 2, "2020:01:02 10:11:12"}})));
  {
    FIBITMAP* p = FreeImage_Allocate(5, 3, 8);
    RGBQUAD* pal = FreeImage_GetPalette(p);
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 5; ++x) FreeImage_GetScanLine(p, y)[x] = BYTE(x * 40 + y);
    BYTE levels[4] = {0, 80, 160, 255};
    FreeImage_SetTransparencyTable(p, levels, 4);
    RGBQUAD bk{10, 20, 30, 0};
    FreeImage_SetBackgroundColor(p, &bk);
    files.push_back(saved(p, path("palette.png"), FIF_PNG));
  }
  {
    FIBITMAP* a = FreeImage_Allocate(7, 4, 32);
    for (unsigned y = 0; y < 4; ++y)
      for (unsigned x = 0; x < 7 * 4; ++x) FreeImage_GetScanLine(a, y)[x] = BYTE(x * 9 + y * 31);
    FreeImage_SetTransparent(a, TRUE);
    files.push_back(saved(a, path("alpha.png"), FIF_PNG));
  }
  {
    FIBITMAP* g = FreeImage_AllocateT(FIT_UINT16, 6, 5);
    for (unsigned y = 0; y < 5; ++y)
      for (unsigned x = 0; x < 6; ++x) reinterpret_cast<WORD*>(FreeImage_GetScanLine(g, y))[x] = WORD(x * 9000 + y);
    files.push_back(saved(g, path("grey16.png"), FIF_PNG));
  }
  {
    FIBITMAP* c = FreeImage_AllocateT(FIT_RGB16, 3, 3);
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 18; ++x) FreeImage_GetScanLine(c, y)[x] = BYTE(x * 13 + y);
    files.push_back(saved(c, path("rgb48.tif"), FIF_TIFF));
    FIBITMAP* f = FreeImage_AllocateT(FIT_FLOAT, 4, 2);
    for (unsigned y = 0; y < 2; ++y)
      for (unsigned x = 0; x < 4; ++x) reinterpret_cast<float*>(FreeImage_GetScanLine(f, y))[x] = 0.25f * float(x + y);
    files.push_back(saved(f, path("float.tif"), FIF_TIFF));
  }
  {
    FIBITMAP* t = FreeImage_Allocate(9, 7, 24);
    for (unsigned y = 0; y < 7; ++y)
      for (unsigned x = 0; x < 27; ++x) FreeImage_GetScanLine(t, y)[x] = BYTE(x * 7 + y * 3);
    QByteArray icc = tinyIcc();
    FreeImage_CreateICCProfile(t, icc.data(), icc.size());
    FreeImage_SetDotsPerMeterX(t, 3937);
    FreeImage_SetDotsPerMeterY(t, 1968);
    // (A TIFF with a colour profile is read after free by FreeImage 3.18 itself.)
    files.push_back(saved(t, path("icc.jpg"), FIF_JPEG));
  }
  {
    FIBITMAP* m = FreeImage_Allocate(10, 3, 1);
    for (unsigned y = 0; y < 3; ++y) FreeImage_GetScanLine(m, y)[0] = BYTE(0xA5 ^ y);
    files.push_back(saved(m, path("mono.bmp"), FIF_BMP));
    FIBITMAP* h = FreeImage_Allocate(5, 2, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
    for (unsigned y = 0; y < 2; ++y)
      for (unsigned x = 0; x < 10; ++x) FreeImage_GetScanLine(h, y)[x] = BYTE(x * 25 + y);
    files.push_back(saved(h, path("rgb565.bmp"), FIF_BMP));
  }
  {
    // Large enough for the helper to decode it straight into the memory it hands over.
    FIBITMAP* big = FreeImage_Allocate(1800, 1600, 24);
    for (unsigned y = 0; y < 1600; y += 7)
      for (unsigned x = 0; x < 1800 * 3; ++x) FreeImage_GetScanLine(big, y)[x] = BYTE(x * 3 + y);
    files.push_back(saved(big, path("big.jpg"), FIF_JPEG));
  }
  {
    ImageHandle g = solid(6, 6, 0x3366CC);
    ASSERT_TRUE(Metadata_Set_Comments(g, "un commentaire"));
    ASSERT_TRUE(IO_SaveImage(g, path("c.gif"), imageformat::GIF, 0, true));
    IO_DestroyImage(g);
    files.push_back(path("c.gif"));
  }
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    FIBITMAP* here = readHere(f);
    ASSERT_TRUE(here);
    ImageHandle there = nullptr;
    ASSERT_TRUE(IO_LoadImage(f, there)) << Error_GetLast().toStdString();
    EXPECT_EQ(difference(here, there), "");
    EXPECT_TRUE(Warning_GetLast().isEmpty());
    FreeImage_Unload(here);
    IO_DestroyImage(there);
  }

  // The texts kept beside the tags are the kit's: no file it writes carries them.
  ImageHandle exif = nullptr;
  ASSERT_TRUE(IO_LoadImage(files[0], exif));
  QString shown;
  ASSERT_TRUE(Metadata_Get_EXIF(exif, shown, metamodel::ExifSub));
  EXPECT_TRUE(shown.contains("FNumber : F5.6")) << shown.toStdString();
  for (const auto& [name, format] : {std::pair{"o.jpg", imageformat::JPEG}, std::pair{"o.png", imageformat::PNG},
                                     std::pair{"o.tif", imageformat::TIFF}, std::pair{"o.gif", imageformat::GIF}}) {
    ASSERT_TRUE(IO_SaveImage(exif, path(name), format, 0, true)) << name;
    EXPECT_FALSE(testenv::readFile(path(name)).contains("Ostravel.text")) << name;
  }
  IO_DestroyImage(exif);

  // A JPEG decoded reduced to at least a given size (FreeImage's flag, the size in its
  // upper 16 bits), as FreeImage does it here.
  {
    FIBITMAP* here = readHere(path("big.jpg"), 300 << 16);
    ImageHandle there = nullptr;
    ASSERT_TRUE(IO_LoadImage(path("big.jpg"), there, -1, 300 << 16));
    EXPECT_LT(Info_Width(there), 1800);
    EXPECT_GE(Info_Width(there), 300);
    EXPECT_EQ(difference(here, there), "");
    FreeImage_Unload(here);
    IO_DestroyImage(there);
  }

  // Read without its pixels: the header and metadata only, as FreeImage gives them.
  FIBITMAP* here = readHere(files[0], FIF_LOAD_NOPIXELS);
  ImageHandle there = nullptr;
  ASSERT_TRUE(IO_LoadImage(files[0], there, -1, FIF_LOAD_NOPIXELS));
  EXPECT_FALSE(FreeImage_HasPixels(there));
  EXPECT_EQ(difference(here, there), "");
  FreeImage_Unload(here);
  IO_DestroyImage(there);
}

TEST_F(DecodeHelper, CameraPhotosKeepEveryTagAndTheTextsTheProgramShows) {
  const QStringList samples = QDir(kGoexif + "/exif/samples").entryList({"*.jpg"}, QDir::Files, QDir::Name);
  if (samples.isEmpty()) GTEST_SKIP() << "the goexif samples are not installed";
  int opened = 0;
  for (const QString& name : samples) {
    const QString f = kGoexif + "/exif/samples/" + name;
    SCOPED_TRACE(name.toStdString());
    // Most samples hold their metadata and no picture: those fail both ways.
    FIBITMAP* here = readHere(f);
    ImageHandle there = nullptr;
    ASSERT_EQ(IO_LoadImage(f, there), here != nullptr) << Error_GetLast().toStdString();
    if (!here) {
      EXPECT_TRUE(Error_GetLast().startsWith("IO_LoadImage: cannot read the JPEG image in ")) << Error_GetLast().toStdString();
      continue;
    }
    ++opened;
    EXPECT_EQ(difference(here, there), "");
    // The texts: the lines FreeImage's own formatting made of the same tags, in the
    // helper's C locale.
    for (int model : {metamodel::ExifMain, metamodel::ExifSub, metamodel::Gps, metamodel::MakerNote, metamodel::Interop}) {
      QStringList expected;
      FITAG* tag = nullptr;
      FIMETADATA* md = FreeImage_FindFirstMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), here, &tag);
      if (md) {
        const testenv::CLibraryNumbers c("C");
        do {
          QString v = codec::decode(QByteArray(FreeImage_TagToString(static_cast<FREE_IMAGE_MDMODEL>(model), tag, nullptr)))
                          .trimmed();
          if (FreeImage_GetTagType(tag) == FIDT_ASCII)
            v = codec::decode(QByteArray(static_cast<const char*>(FreeImage_GetTagValue(tag)))).trimmed();
          for (QChar& c : v)
            if (c == u'=') c = u'-';
            else if (c == u'\r' || c == u'\n') c = u' ';
          expected << QString::fromLatin1(FreeImage_GetTagKey(tag)).replace(u'=', u'-') + " : " + v;
        } while (FreeImage_FindNextMetadata(md, &tag));
        FreeImage_FindCloseMetadata(md);
      }
      QString text;
      ASSERT_TRUE(Metadata_Get_EXIF(there, text, model));
      EXPECT_EQ(text, expected.join("\r\n")) << "model " << model;
    }
    FreeImage_Unload(here);
    IO_DestroyImage(there);
  }
  EXPECT_GT(opened, 5);
}

TEST_F(DecodeHelper, AHelperThatFailsEndsTheLoadNotTheProgram) {
  struct Case {
    const char* name;
    QByteArray body;  // a stand-in helper as a shell script, or empty for the fake's mode
    const char* fakeMode;
    const char* cause;
  };
  // Each stand-in dies, answers at once or never answers at all: the time limit is met
  // only by the one that sleeps, and is far from what the others take on a busy machine.
  const Case cases[] = {
      {"crash", "kill -SEGV $$", nullptr, "signal 11"},
      {"abort", "kill -ABRT $$", nullptr, "signal 6"},
      {"hang", "exec sleep 600", nullptr, "the decoder ran past its time limit of 0.4 s"},
      {"quiet exit", "exit 3", nullptr, "(exit code 3)"},
      {"text instead of an answer", "printf 'not an answer' >&3; exec sleep 600", nullptr, "an answer that is not one"},
      {"unsealed block", {}, "unsealed", "unsealed or mismatched block"},
      {"block of another size", {}, "wrong-size", "unsealed or mismatched block"},
      {"answer to another request", {}, "wrong-serial", "an answer that is not one"},
      {"three blocks", {}, "three-blocks", "an answer that is not one"},
      {"no pixels", {}, "one-block", "an answer that is not one"},
      {"no block", {}, "no-block", "an answer that is not one"},
      {"spoilt head", {}, "bad-head", "invalid answer"},
      {"pixels short of the image", {}, "pixels-short", "invalid answer: pixel bytes that do not match the image size"},
  };
  const QString photo = kittest::jpegWithExif(path("p.jpg"), kittest::exifBlock({{0x0110, 2, "X"}}, {}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imagekit::decoding::setTimeLimit(std::string_view(c.name) == "hang" ? 400 : 120000);
    if (c.fakeMode) {
      qputenv("OSTRAVEL_FAKE_DECODER", c.fakeMode);
      imagekit::decoding::setProgram(fake());
    } else {
      imagekit::decoding::setProgram(script(path("helper.sh"), c.body));
    }
    ImageHandle h = kept();
    ImageHandle before = h;
    EXPECT_FALSE(IO_LoadImage(photo, h));
    EXPECT_EQ(h, before);
    EXPECT_EQ(Info_Width(h), 3);
    EXPECT_TRUE(Error_GetLast().startsWith("IO_LoadImage: cannot read the image in " + photo + ": "))
        << Error_GetLast().toStdString();
    EXPECT_TRUE(Error_GetLast().contains(c.cause)) << Error_GetLast().toStdString();
    // Ended and reaped: nothing of it is left running.
    EXPECT_EQ(imagekit::decoding::helperProcess(), 0);
    IO_DestroyImage(h);
  }
  // The fake's sound answer loads: each failure above came from what it spoilt.
  qputenv("OSTRAVEL_FAKE_DECODER", "");
  imagekit::decoding::setProgram(fake());
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_LoadImage(photo, h)) << Error_GetLast().toStdString();
  EXPECT_EQ(kittest::pixel(h, 1, 1), 0x808080);
  IO_DestroyImage(h);
  // And the real helper takes over again.
  imagekit::decoding::setProgram({});
  ASSERT_TRUE(IO_LoadImage(photo, h)) << Error_GetLast().toStdString();
  EXPECT_EQ(Info_Width(h), 16);
  IO_DestroyImage(h);
}

TEST_F(DecodeHelper, OneHelperServesEveryLoadAndANewOneFollowsAFailure) {
  ImageHandle a = solid(20, 10, 0x00FF00);
  ASSERT_TRUE(IO_SaveImage(a, path("a.png"), imageformat::PNG, 0, true));
  testenv::writeFile(path("bad.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
  const long first = imagekit::decoding::helperProcess();
  EXPECT_GT(first, 0);
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
  EXPECT_EQ(imagekit::decoding::helperProcess(), first);

  // FreeImage's own refusal: the usual text, and a fresh helper for the next file.
  EXPECT_FALSE(IO_LoadImage(path("bad.png"), h));
  EXPECT_TRUE(Error_GetLast().startsWith("IO_LoadImage: cannot read the PNG image in " + path("bad.png")))
      << Error_GetLast().toStdString();
  EXPECT_EQ(imagekit::decoding::helperProcess(), 0);
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
  EXPECT_NE(imagekit::decoding::helperProcess(), first);

  // A helper killed behind the program's back is replaced without a failed load.
  const auto pid = static_cast<pid_t>(imagekit::decoding::helperProcess());
  ::kill(pid, SIGKILL);
  siginfo_t gone{};
  ::waitid(P_PID, static_cast<id_t>(pid), &gone, WEXITED | WNOWAIT);
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h)) << Error_GetLast().toStdString();
  EXPECT_EQ(kittest::pixel(h, 19, 9), 0x00FF00);

  // A helper for each load, when asked.
  imagekit::decoding::setPolicy(imagekit::decoding::Policy::PerDecode);
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
  EXPECT_EQ(imagekit::decoding::helperProcess(), 0);
  IO_DestroyImage(h);
  IO_DestroyImage(a);
}

TEST_F(DecodeHelper, AfterTheLibraryFailedOrSpokeTheNextLoadIsAFreshHelpers) {
  // What FreeImage keeps from one load to the next may be spoilt by a load in which it
  // failed or complained: the next file goes to a new helper, even when the load opened.
  ImageHandle a = solid(20, 10, 0x00FF00);
  ASSERT_TRUE(IO_SaveImage(a, path("a.png"), imageformat::PNG, 0, true));
  IO_DestroyImage(a);
  ImageHandle photo = solid(320, 240, 0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) kittest::setPixel(photo, x, y, Color_OLE(x * 7 % 256, y * 13 % 256, (x * y) % 256));
  ASSERT_TRUE(IO_SaveImage(photo, path("whole.jpg"), imageformat::JPEG, 90, true));
  IO_DestroyImage(photo);
  testenv::writeFile(path("bad.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
  const QByteArray whole = testenv::readFile(path("whole.jpg"));
  testenv::writeFile(path("half.jpg"), whole.left(whole.size() / 2));
  // A bitmap of run lengths with the fifth version of the header (124 bytes): FreeImage
  // refuses it, and Qt's reader reads it. Two colours, four pixels of the second a row.
  QByteArray v5 = kittest::bmpHeader(4, 2, 8, 1, 124);
  v5[10] = char(14 + 124 + 8);
  v5[46] = 2;
  v5 += QByteArray("\0\0\0\0\x30\x20\x10\0", 8);
  v5 += QByteArray("\x04\x01\0\0\x04\x01\0\0\0\x01", 10);
  testenv::writeFile(path("v5.bmp"), v5);
  struct Case {
    const char* name;
    QString file;
    bool opens;
  };
  const Case cases[] = {
      {"FreeImage refuses the file", path("bad.png"), false},
      {"FreeImage warns of a photo cut short", path("half.jpg"), true},
      {"FreeImage refuses a bitmap that Qt reads", path("v5.bmp"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_LoadImage(path("a.png"), h)) << Error_GetLast().toStdString();
    const long first = imagekit::decoding::helperProcess();
    EXPECT_GT(first, 0);
    // A sound load keeps its helper.
    ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
    EXPECT_EQ(imagekit::decoding::helperProcess(), first);
    EXPECT_EQ(IO_LoadImage(c.file, h), c.opens) << Error_GetLast().toStdString();
    EXPECT_EQ(imagekit::decoding::helperProcess(), 0);
    ASSERT_TRUE(IO_LoadImage(path("a.png"), h));
    EXPECT_GT(imagekit::decoding::helperProcess(), 0);
    EXPECT_NE(imagekit::decoding::helperProcess(), first);
    IO_DestroyImage(h);
  }
  ImageHandle bmp = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("v5.bmp"), bmp));
  EXPECT_EQ(Info_Width(bmp), 4);
  EXPECT_EQ(kittest::pixel(bmp, 3, 1), 0x302010);
  IO_DestroyImage(bmp);
  // Nor is FreeImage given the file again in the same helper once it failed on its header
  // (the helper reads the header first, then the pixels): one failure, one message.
  const imagekit::decoding::Outcome o = imagekit::decoding::load(path("bad.png"), -1, 0);
  EXPECT_EQ(o.result, imagekit::decoding::Result::CannotRead);
  EXPECT_FALSE(o.messages.isEmpty());
  EXPECT_FALSE(o.messages.contains(u'\n')) << o.messages.toStdString();
}

TEST_F(DecodeHelper, TooLargeOrDamagedFilesFailAtOnceAndSmallEachWithItsReason) {
  // Each refused before the memory it claims is taken, the helper ending small; the
  // largest claims before the helper has spent more than a few seconds of CPU time. "Too large" only for an image
  // whose own size passes the limit; a file whose lengths claim more than its size can
  // justify is damaged, and gets the error of a file that does not read.
  struct Case {
    QString file;
    bool tooLarge;
    const char* format;  // of the error of a damaged file
    bool alsoHeaderOnly = true;  // read without its pixels too, as a large photo first is
    bool atOnce = false;  // within 5 s of CPU time, however large the claim (else FreeImage reads for a while)
  };
  // Photos whose 1 500 EXIF entries share one value of 47 000 bytes, of 64 x 48 pixels and
  // of 6000 x 4000 (whose pixels may take more than its metadata may).
  const QString exifJpeg = kittest::exifBombJpeg(path("shared.jpg"), 64, 48);
  const QString exifPhoto = kittest::exifBombJpeg(path("shared-24mp.jpg"), 6000, 4000);
  testenv::writeFile(path("huge.jpg"), QByteArray("\xFF\xD8\xFF\xC2\x00\x11\x08\xFF\xFF\xFF\xFF\x03"
                                                  "\x01\x22\x00\x02\x11\x00\x03\x11\x00", 21) + QByteArray(2200000, '\0'));
  testenv::writeFile(path("short.tif"), kittest::tiffStrip(20000, 20000, 1, 2, 64));
  const std::vector<Case> cases = {
      // The header of a 30 GB image; a progressive JPEG's of 65535 x 65535 pixels, with
      // as many bytes after it as a scan of its image could hold (a few bytes claiming as
      // much are damaged).
      {kittest::hugePng(path("huge.png")), true, nullptr, true, true},
      {path("huge.jpg"), true, nullptr, true, true},
      // A chunk that claims 2 GB in a file of 83 bytes (the image library allocates and
      // clears what it claims), before the image and after it (131 bytes).
      {kittest::lyingChunkPng(path("chunk.png")), false, "PNG", true, true},
      {kittest::lyingChunkAfterImagePng(path("chunk-after.png")), false, "PNG", false},  // (its header is whole)
      // Photos whose 1 500 EXIF entries share one value of 47 000 bytes.
      {exifJpeg, false, "JPEG"},
      {exifPhoto, false, "JPEG", false},
      // Pixels stored as they are, in a file far too short for them.
      {kittest::shortBmp(path("short.bmp")), false, "BMP"},
      {path("short.tif"), false, "TIFF"},
  };
  ASSERT_EQ(QFileInfo(cases[2].file).size(), 83);
  ASSERT_EQ(QFileInfo(cases[3].file).size(), 131);
  ASSERT_EQ(QFileInfo(cases[6].file).size(), 118);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    for (bool headerOnly : {false, true}) {
      if (headerOnly && !c.alsoHeaderOnly) continue;
      // A helper of its own, whose whole life is this file.
      imagekit::decoding::stopHelper();
      ImageHandle h = kept();
      ImageHandle before = h;
      int format = 0;
      {
        // Whatever runs out in the helper, it says nothing on the program's console.
        const testenv::StandardError console;
        EXPECT_FALSE(headerOnly ? IO_LoadHeader(c.file, h, format) : IO_LoadImage(c.file, h));
        EXPECT_EQ(console.text(), QByteArray());
      }
      EXPECT_EQ(h, before);
      EXPECT_EQ(Error_LoadTooLarge(), c.tooLarge);
      const QString expected = c.tooLarge ? "IO_LoadImage: the image in " + c.file + " is too large for this computer"
                                          : QStringLiteral("IO_LoadImage: cannot read the %1 image in %2 (")
                                                .arg(QLatin1String(c.format), c.file);
      EXPECT_TRUE(Error_GetLast().startsWith(expected)) << Error_GetLast().toStdString();
      // The helper that refused it has ended; the system counted its memory.
      EXPECT_EQ(imagekit::decoding::helperProcess(), 0);
      EXPECT_GT(imagekit::decoding::lastHelperPeakKb(), 0);
      EXPECT_LT(imagekit::decoding::lastHelperPeakKb(), 512 * 1024);
      if (c.atOnce) EXPECT_LT(imagekit::decoding::lastHelperCpuMs(), 5000);
      IO_DestroyImage(h);
    }
  }
  // The next load is a sound one, and says nothing of size.
  ImageHandle a = solid(20, 10, 0x00FF00);
  ASSERT_TRUE(IO_SaveImage(a, path("a.png"), imageformat::PNG, 0, true));
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("a.png"), h)) << Error_GetLast().toStdString();
  EXPECT_FALSE(Error_LoadTooLarge());
  IO_DestroyImage(h);
  IO_DestroyImage(a);
}

// Made files of the kinds that opened wrong: valid bitmaps refused or shown black, tiny
// compressed files that claim huge images (each refused before anything is allocated: the
// helper's peak stays small and the reason is the header's, given before any decoder
// runs), and bitmaps that claim more than they hold or hold less than they claim.
TEST_F(DecodeHelper, MadeFilesOpenOrAreRefusedEachWithItsReason) {
  enum Outcome { Opens, Damaged };
  struct Case {
    const char* name;
    QString file;
    Outcome outcome;
    const char* says;  // the start of the reason of a refusal, or the warning of a file that opens
    int width = 0;     // of an image that opens
  };
  auto write = [this](const char* name, const QByteArray& bytes) {
    testenv::writeFile(path(QLatin1String(name)), bytes);
    return path(QLatin1String(name));
  };
  // 7000 x 5000 pixels of 16 bits with the fifth bitmap header: Qt's reader makes a
  // picture of 140 MB of it.
  QFile v5(path("v5.bmp"));
  ASSERT_TRUE(v5.open(QIODevice::WriteOnly));
  v5.write(kittest::bmpHeader(7000, 5000, 16, 0, 124));
  const QByteArray row(7000 * 2, '\x55');
  for (int y = 0; y < 5000; ++y) v5.write(row);
  v5.close();
  // 32 bits without bit fields, the fourth byte 0 (as most programs write them); then one
  // whose fourth bytes are alpha.
  QByteArray plain32 = kittest::bmpHeader(8, 4, 32), alpha32 = plain32;
  for (int i = 0; i < 32; ++i) {
    plain32 += QByteArray("\x32\x64\xC8\x00", 4);  // blue, green, red, unused
    alpha32 += QByteArray("\x32\x64\xC8", 3) + char(i * 8);
  }
  // 64 x 48 pixels of 24 bits, three quarters of them there.
  const QByteArray cut = kittest::bmpHeader(64, 48, 24) + QByteArray(64 * 3 * 36, '\x7F');
  QByteArray zeroBits = kittest::bmpHeader(1, 1, 0) + QByteArray(4, '\0');
  // Bitmaps that hold none of their pixels: their pixels said to start past the end, or the
  // file cut inside its headers or its palette; one of 8 bits whose palette, were it counted
  // as pixels, would make up for those missing.
  auto pixelsAt = [](QByteArray bmp, quint32 offset) {
    for (int i = 0; i < 4; ++i) bmp[10 + i] = char(offset >> (8 * i));
    return bmp;
  };
  const QByteArray tiny = kittest::bmpHeader(3, 2, 24) + QByteArray(24, '\x40');
  const QByteArray grey = pixelsAt(kittest::bmpHeader(100, 100, 8), 1078) + QByteArray(1024, '\x11') +
                          QByteArray(10000, '\x40');
  const std::vector<Case> cases = {
      {"fifth header, 7000 x 5000", path("v5.bmp"), Opens, "", 7000},
      {"32 bits, fourth byte unused", write("plain32.bmp", plain32), Opens, "", 8},
      {"32 bits with alpha", write("alpha32.bmp", alpha32), Opens, "", 8},
      {"bitmap cut short", write("cut.bmp", cut), Opens, "BMP: Premature end of BMP file", 64},
      {"JPEG, progressive, claiming 20000 x 20000",
       kittest::tinyJpeg(path("progressive.jpg"), 20000, 20000, 75 | JPEG_PROGRESSIVE), Damaged,
       "a file of %1 bytes cannot hold its 20000 x 20000 pixels: Huffman-coded JPEG data for them takes at least"},
      {"JPEG, baseline, claiming 20000 x 20000", kittest::tinyJpeg(path("baseline.jpg"), 20000, 20000, 75), Damaged,
       "a file of %1 bytes cannot hold its 20000 x 20000 pixels: Huffman-coded JPEG data for them takes at least"},
      {"TIFF in LZW claiming 20000 x 20000", write("lzw.tif", kittest::tiffStrip(20000, 20000, 5, 2, 230)), Damaged,
       "a file of %1 bytes cannot hold its 20000 x 20000 pixels: LZW data for them takes at least 439561"},
      {"TIFF in Deflate claiming 20000 x 20000", write("zip.tif", kittest::tiffStrip(20000, 20000, 8, 2, 230)),
       Damaged,
       "a file of %1 bytes cannot hold its 20000 x 20000 pixels: Deflate data for them takes at least 1162791"},
      {"bitmap of 0 bits a pixel", write("zero.bmp", zeroBits), Damaged, "its header gives 0 bits a pixel"},
      {"bitmap of 118 bytes claiming 65535 x 65535",
       write("claims.bmp", kittest::bmpHeader(65535, 65535, 32) + QByteArray(64, '\x40')), Damaged,
       "a file of 118 bytes cannot hold the 17179344900 bytes of its 65535 x 65535 pixels"},
      {"bitmap whose pixels start at byte 0xFFFFFFF0", write("far.bmp", pixelsAt(tiny, 0xFFFFFFF0)), Damaged,
       "a file of 78 bytes ends before its pixels, which start at byte 4294967280"},
      {"bitmap of 330 bytes whose pixels start at byte 1000000",
       write("past.bmp", pixelsAt(tiny, 1000000) + QByteArray(252, '\x40')), Damaged,
       "a file of 330 bytes ends before its pixels, which start at byte 1000000"},
      {"bitmap whose pixels start at its end", write("atend.bmp", pixelsAt(tiny, 78)), Damaged,
       "a file of 78 bytes ends before its pixels, which start at byte 78"},
      {"bitmap cut inside its header", write("header.bmp", tiny.left(40)), Damaged,
       "a file of 40 bytes ends inside its bitmap header, of 40 bytes"},
      {"bitmap cut inside its fifth header", write("header5.bmp", kittest::bmpHeader(3, 2, 24, 0, 124).left(100)),
       Damaged, "a file of 100 bytes ends inside its bitmap header, of 124 bytes"},
      {"bitmap cut inside its palette", write("palette.bmp", grey.left(654)), Damaged,
       "a file of 654 bytes ends inside its palette, which ends at byte 1078"},
      {"bitmap of 8 bits missing three fifths of its pixels", write("grey.bmp", grey.left(1078 + 4000)), Damaged,
       "a file of 5078 bytes cannot hold the 10000 bytes of its 100 x 100 pixels from byte 1078"},
      {"bitmap of 8 bits missing two fifths of its pixels", write("grey2.bmp", grey.left(1078 + 6000)), Opens,
       "BMP: Premature end of BMP file", 100},
  };
  ASSERT_EQ(QFileInfo(cases[8].file).size(), 58);
  const QByteArray asan = qgetenv("ASAN_OPTIONS");
  qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString says = QString::fromUtf8(c.says);
    if (says.contains(u'%')) says = says.arg(QFileInfo(c.file).size());
    for (bool headerOnly : {false, true}) {
      // A helper of its own, whose whole life is this file.
      imagekit::decoding::stopHelper();
      ImageHandle h = nullptr;
      int format = 0;
      const bool opened = headerOnly ? IO_LoadHeader(c.file, h, format) : IO_LoadImage(c.file, h);
      if (c.outcome == Opens) {
        EXPECT_TRUE(opened) << Error_GetLast().toStdString();
        EXPECT_EQ(Info_Width(h), c.width);
        EXPECT_EQ(Warning_GetLast(), says);
      } else {
        EXPECT_FALSE(opened);
        EXPECT_FALSE(Error_LoadTooLarge());
        EXPECT_TRUE(Error_GetLast().contains(QStringLiteral("cannot read the ")));
        EXPECT_TRUE(Error_GetLast().contains(" (" + says)) << Error_GetLast().toStdString();
        imagekit::decoding::stopHelper();
        EXPECT_LT(imagekit::decoding::lastHelperPeakKb(), 100 * 1024);
      }
      IO_DestroyImage(h);
    }
  }
  qputenv("ASAN_OPTIONS", asan);
  // The unused fourth byte makes no transparent picture; alpha in use stays alpha.
  for (const auto& [file, alpha] : {std::pair{cases[1].file, 255}, std::pair{cases[2].file, 0}}) {
    ImageHandle h = nullptr;
    ASSERT_TRUE(IO_LoadImage(file, h));
    QImage picture;
    ASSERT_TRUE(Convert_ImageToPicture(h, picture));
    EXPECT_EQ(qAlpha(picture.pixel(0, 3)), alpha) << file.toStdString();
    if (alpha) EXPECT_EQ(picture.pixel(0, 0), qRgb(0xC8, 0x64, 0x32));
    IO_DestroyImage(h);
  }
}

// A JPEG of more scans than the JPEG library's encoders write (100) is damaged, and refused
// before a scan is decoded, however large its image: each scan would cost a pass over all
// its blocks (thousands of scans of a few bytes held the program for minutes). Up to 100
// scans it opens, made by hand or by the library's own transcoder from a script.
TEST_F(DecodeHelper, AJpegOfMoreScansThanAnEncoderWritesIsRefusedAtOnce) {
  struct Case {
    int side;
    int acScans;           // after the first scan
    int runsPerScan = -1;  // -1: every block; else a scan of a few bytes
  };
  for (const Case& c : {Case{64, 99}, Case{64, 100}, Case{4096, 99}, Case{4096, 100}, Case{4096, 4000},
                        Case{8192, 2000}, Case{16384, 28000, 14}}) {
    const int scans = c.acScans + 1;
    SCOPED_TRACE(QStringLiteral("%1 x %1, %2 scans").arg(c.side).arg(scans).toStdString());
    const QString file = path(QStringLiteral("scans.jpg"));
    testenv::writeFile(file, kittest::manyScansJpeg(c.side, c.acScans, c.runsPerScan));
    imagekit::decoding::stopHelper();
    ImageHandle h = nullptr;
    const bool opened = IO_LoadImage(file, h);
    imagekit::decoding::stopHelper();
    if (scans <= 100) {
      EXPECT_TRUE(opened) << Error_GetLast().toStdString();
      EXPECT_EQ(Info_Width(h), c.side);
      EXPECT_EQ(kittest::pixel(h, c.side / 2, c.side / 2), 0x808080);  // every coefficient 0: mid-grey
      EXPECT_EQ(Warning_GetLast(), QString());
    } else {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(Error_LoadTooLarge());
      EXPECT_TRUE(Error_GetLast().endsWith(QStringLiteral("cannot read the JPEG image in %1 (%2 scans, more than the "
                                                          "100 a JPEG may have here)")
                                               .arg(file)
                                               .arg(scans)))
          << Error_GetLast().toStdString();
      EXPECT_LT(imagekit::decoding::lastHelperCpuMs(), 5000);
    }
    IO_DestroyImage(h);
  }

  OV_SKIP_WITHOUT("/usr/bin/jpegtran");
  // A photo in 100 scans from a script, the most the transcoder takes: its pixels are the
  // baseline photo's, whose coefficients it keeps.
  ImageHandle photo = solid(256, 192, 0x3080C0);
  for (int y = 0; y < 192; ++y)
    for (int x = (y * 7) % 11; x < 256; x += 11) kittest::setPixel(photo, x, y, OleColor((x * 0x010203 + y * 0x030201) & 0xFFFFFF));
  ASSERT_TRUE(IO_SaveImage(photo, path("baseline.jpg"), imageformat::JPEG, 90, true));
  IO_DestroyImage(photo);
  testenv::writeFile(path("script.txt"), kittest::scanScript({33, 33, 32}));
  bool ok = false;
  kittest::run(QStringLiteral("/usr/bin/jpegtran"),
               {QStringLiteral("-scans"), path("script.txt"), QStringLiteral("-outfile"), path("scripted.jpg"),
                path("baseline.jpg")},
               &ok);
  ASSERT_TRUE(ok);
  const QByteArray scripted = testenv::readFile(path("scripted.jpg"));
  const decoder::ImageFacts facts =
      decoder::readFacts(reinterpret_cast<const unsigned char*>(scripted.constData()), size_t(scripted.size()), FIF_JPEG);
  EXPECT_EQ(facts.scans, 100u);
  ImageHandle baseline = nullptr, progressive = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("baseline.jpg"), baseline)) << Error_GetLast().toStdString();
  ASSERT_TRUE(IO_LoadImage(path("scripted.jpg"), progressive)) << Error_GetLast().toStdString();
  EXPECT_EQ(Warning_GetLast(), QString());
  ASSERT_EQ(Info_Width(progressive), 256);
  int differ = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) differ += kittest::pixel(baseline, x, y) != kittest::pixel(progressive, x, y);
  EXPECT_EQ(differ, 0);
  IO_DestroyImage(baseline);
  IO_DestroyImage(progressive);
}

TEST(DecodeLimit, AnImageFitsByItsBytesAndThoseOfItsPicture) {
  const uint64_t limit = decoder::imageByteLimit();
  EXPECT_GE(limit, uint64_t(256) << 20);
  EXPECT_LT(limit, uint64_t(1) << 31);
  // 24 MP: well within; counted at 4 bytes a pixel, as the program's picture takes.
  EXPECT_TRUE(decoder::imageFits(6000, 4000, 24));
  EXPECT_TRUE(decoder::imageFits(1, 1, 1));
  EXPECT_FALSE(decoder::imageFits(100000, 100000, 24));
  EXPECT_FALSE(decoder::imageFits(100000, 100000, 1));
  EXPECT_FALSE(decoder::imageFits(0x7FFFFFFF, 0x7FFFFFFF, 128));
  EXPECT_FALSE(decoder::imageFits(0, 10, 24));
  const auto side = static_cast<int64_t>(std::sqrt(double(limit / 4)));
  EXPECT_TRUE(decoder::imageFits(side, side, 32));
  EXPECT_FALSE(decoder::imageFits(side + 1, side + 1, 32));
  EXPECT_FALSE(decoder::imageFits(side, side, 64));
}

TEST_F(DecodeHelper, TheHelpersMemoryGoesWithTheImage) {
  ImageHandle a = solid(64, 48, 0x102030);
  ASSERT_TRUE(IO_SaveImage(a, path("a.bmp"), imageformat::BMP, 0, true));
  const int before = blocksMapped();
  ImageHandle h = nullptr, copy = nullptr;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(IO_LoadImage(path("a.bmp"), h));
  EXPECT_EQ(blocksMapped(), before + 1);
  // Changed in place, the image keeps its change; its copy and the file do not see it.
  ASSERT_TRUE(IO_Copy(h, copy));
  ASSERT_TRUE(Effect_Invert(h));
  EXPECT_EQ(kittest::pixel(h, 5, 5), Color_Negative(0x102030));
  EXPECT_EQ(kittest::pixel(copy, 5, 5), 0x102030);
  ImageHandle again = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("a.bmp"), again));
  EXPECT_EQ(kittest::pixel(again, 5, 5), 0x102030);
  ASSERT_TRUE(Effect_Resize(h, 10, 10, 1));
  IO_DestroyImage(again);
  EXPECT_EQ(blocksMapped(), before);
  IO_DestroyImage(h);
  IO_DestroyImage(copy);
  IO_DestroyImage(a);
}

TEST_F(DecodeHelper, AJpegCutShortOpensWithFreeImagesWarning) {
  ImageHandle a = solid(320, 240, 0x4080C0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) kittest::setPixel(a, x, y, Color_OLE(x * 7 % 256, y * 13 % 256, (x * y) % 256));
  ASSERT_TRUE(IO_SaveImage(a, path("whole.jpg"), imageformat::JPEG, 90, true));
  const QByteArray whole = testenv::readFile(path("whole.jpg"));
  testenv::writeFile(path("half.jpg"), whole.left(whole.size() / 2));
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("half.jpg"), h)) << Error_GetLast().toStdString();
  EXPECT_EQ(Info_Width(h), 320);
  EXPECT_EQ(Warning_GetLast(), QStringLiteral("JPEG: Premature end of JPEG file"));
  ASSERT_TRUE(IO_LoadImage(path("whole.jpg"), h));
  EXPECT_EQ(Warning_GetLast(), QString());
  IO_DestroyImage(h);
  IO_DestroyImage(a);
}

// TIFF files as ImageMagick writes them: the TIFF library's complaints go nowhere near the
// console; a sound file opens without a word, a damaged one with the library's error as the
// load's warning.
TEST_F(DecodeHelper, ATiffsLibraryMessagesAreTheLoadsNotTheConsoles) {
  if (!QFileInfo(QStringLiteral("/usr/bin/convert")).isExecutable()) GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed";
  struct Case {
    const char* name;
    QStringList options;
  } cases[] = {
      {"rgb16.tif", {"-depth", "16"}},
      {"grey16.tif", {"-colorspace", "Gray", "-depth", "16"}},
      {"lzw.tif", {"-compress", "lzw"}},
      {"zip16.tif", {"-depth", "16", "-compress", "zip"}},
      {"jpeg.tif", {"-compress", "jpeg"}},
  };
  auto convert = [](const QString& file, const QStringList& options) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/convert"), QStringList{"-size", "64x48", "gradient:red-blue"} + options + QStringList{file});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  // Each load in a helper of its own, started while the console is watched.
  imagekit::decoding::setPolicy(imagekit::decoding::Policy::PerDecode);
  ImageHandle h = nullptr;
  auto load = [&h](const QString& file, QByteArray* console) {
    testenv::StandardError err;
    const bool ok = IO_LoadImage(file, h);
    *console = err.text();
    return ok;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QString::fromLatin1(c.name));
    ASSERT_TRUE(convert(file, c.options));
    QByteArray console;
    ASSERT_TRUE(load(file, &console)) << Error_GetLast().toStdString();
    EXPECT_EQ(console.toStdString(), std::string());
    EXPECT_EQ(Warning_GetLast(), QString());
    EXPECT_EQ(Info_Width(h), 64);
  }

  // A strip that lies past the end of its file: the image opens as far as it reads, and
  // the library's error is the load's warning.
  const QString strips = path(QStringLiteral("strips.tif"));
  ASSERT_TRUE(convert(strips, {"-depth", "16", "-define", "tiff:rows-per-strip=8"}));
  QByteArray bytes = testenv::readFile(strips);
  ASSERT_TRUE(bytes.startsWith("II*"));
  auto u16 = [&bytes](qsizetype at) { return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8; };
  auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
  const quint32 ifd = u32(4);
  bool moved = false;
  for (quint32 i = 0; i < u16(ifd); ++i) {
    const qsizetype entry = ifd + 2 + 12 * i;
    if (u16(entry) != 273 || u16(entry + 2) != 4 || u32(entry + 4) < 4) continue;
    const quint32 past = static_cast<quint32>(bytes.size()) + 1000;
    const qsizetype fourth = u32(entry + 8) + 3 * 4;
    for (int k = 0; k < 4; ++k) bytes[fourth + k] = char((past >> (8 * k)) & 0xFF);
    moved = true;
  }
  ASSERT_TRUE(moved) << "no strip offsets of type LONG in ImageMagick's file";
  testenv::writeFile(strips, bytes);
  QByteArray console;
  ASSERT_TRUE(load(strips, &console)) << Error_GetLast().toStdString();
  EXPECT_EQ(console.toStdString(), std::string());
  EXPECT_TRUE(Warning_GetLast().startsWith(QStringLiteral("TIFF: TIFFReadEncodedStrip: Read error")))
      << Warning_GetLast().toStdString();
  EXPECT_EQ(Info_Width(h), 64);
  IO_DestroyImage(h);
}

TEST(DecodeAnswer, EveryLengthAndCountIsCheckedAgainstTheBlock) {
  decoder::Image im;
  im.status = decoder::Status::Ok;
  im.imageType = FIT_BITMAP;
  im.width = 3;
  im.height = 2;
  im.bpp = 8;
  im.pitch = 4;
  im.hasPixels = true;
  im.palette.assign(1024, '\1');
  im.transparency.assign(3, '\2');
  decoder::Tag t;
  t.model = FIMD_EXIF_EXIF;
  t.id = 0x829D;
  t.type = FIDT_RATIONAL;
  t.count = 1;
  t.key = "FNumber";
  t.value.assign(8, '\0');
  t.text = "F0.0";
  im.tags.push_back(t);
  auto block = [](decoder::Image image) {
    image.pixelsSize = uint64_t(image.pitch) * uint64_t(std::max(image.height, 0));
    return decoder::encodeHead(image);
  };
  auto accepts = [](const std::string& b) {
    decoder::Image out;
    return decoder::decodeHead(reinterpret_cast<const unsigned char*>(b.data()), b.size(), out, nullptr);
  };
  const std::string good = block(im);
  ASSERT_TRUE(accepts(good));
  decoder::Image back;
  ASSERT_TRUE(decoder::decodeHead(reinterpret_cast<const unsigned char*>(good.data()), good.size(), back, nullptr));
  EXPECT_EQ(back.tags.size(), 1u);
  EXPECT_EQ(back.tags[0].text, "F0.0");
  EXPECT_EQ(back.palette, im.palette);

  // Every head cut short, or with more after its end, is refused.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(accepts(good.substr(0, n))) << n;
  EXPECT_FALSE(accepts(good + '\0'));

  struct Spoilt {
    const char* name;
    void (*spoil)(decoder::Image&);
  };
  const Spoilt spoilt[] = {
      {"count against bytes", [](decoder::Image& i) { i.tags[0].count = 2; }},
      {"unknown tag type", [](decoder::Image& i) { i.tags[0].type = 15; }},
      {"unknown model", [](decoder::Image& i) { i.tags[0].model = 12; }},
      {"nameless tag", [](decoder::Image& i) { i.tags[0].key.clear(); }},
      {"NUL in a name", [](decoder::Image& i) { i.tags[0].key = std::string("F\0N", 3); }},
      {"row length", [](decoder::Image& i) { i.pitch = 3; }},
      {"pixel type", [](decoder::Image& i) { i.bpp = 12; }},
      {"empty image", [](decoder::Image& i) { i.height = 0; }},
      {"palette size", [](decoder::Image& i) { i.palette.resize(1020); }},
      {"palette on true colour", [](decoder::Image& i) { i.bpp = 24; i.pitch = 12; }},
      {"transparency table", [](decoder::Image& i) { i.transparency.assign(257, '\0'); }},
      {"width that overflows", [](decoder::Image& i) { i.width = 0x7FFFFFFF; i.bpp = 128; i.imageType = FIT_RGBAF; i.pitch = 0; i.palette.clear(); }},
  };
  for (const Spoilt& s : spoilt) {
    decoder::Image bad = im;
    s.spoil(bad);
    EXPECT_FALSE(accepts(block(bad))) << s.name;
  }
  // Counts that claim more than the block holds.
  std::string lying = good;
  const uint32_t many = 0x7FFFFFFF;
  const size_t countAt = lying.find(std::string("\x01\0\0\0\x02\0\0\0", 8));  // tag count, then the model
  ASSERT_NE(countAt, std::string::npos);
  std::memcpy(&lying[countAt], &many, 4);
  EXPECT_FALSE(accepts(lying));
}
