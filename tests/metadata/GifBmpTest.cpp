// GIF comments (sub-blocks, every comment joined, animation untouched) and BMP headers.
#include <gtest/gtest.h>

#include <QProcess>

#include "metadata/CBMP.h"
#include "platform/AppError.h"
#include "metadata/CGIF.h"
#include "metadata/CImage.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

// A 2 x 2 GIF89a with a global table of 2 colours, one image, and the extensions given.
QByteArray gif(const QByteArray& version, const QByteArray& extensions, bool trailer = true) {
  QByteArray g = "GIF" + version + hex("02 00 02 00 80 00 00  00 00 00 FF FF FF");
  g += extensions;
  g += hex("2C 00 00 00 00 02 00 02 00 00  02 02 44 01 00");
  if (trailer) g += '\x3B';
  return g;
}

QByteArray comment(const QByteArray& text) {
  return QByteArray("\x21\xFE", 2) + char(text.size()) + text + QByteArray(1, '\0');
}

class GifFile : public Fresh {
 protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString f = path(name);
    testenv::writeFile(f, bytes);
    return f;
  }
  QByteArray rewritten(const QString& f, const QByteArray& newComment) {
    CImage img;
    img.ReadImage(f);
    img.gif()->setComment(newComment);
    EXPECT_TRUE(img.WriteImage(f)) << img.lastError().toStdString();
    return testenv::readFile(f);
  }
};

}  // namespace

// Two comment extensions read back as one joined text, "abcd"; Version(2) is the third character
// of the version, so index 3 lies past it and throws AppError.
TEST_F(GifFile, CommentsJoinAndSplitInto254ByteBlocks) {
  const QString f = write("c.gif", gif("89a", comment("ab") + comment("cd")));
  CGIF g;
  g.ReadGIF(f);
  EXPECT_EQ(g.Comment(), QByteArray("abcd"));
  EXPECT_EQ(g.Width(), 2);
  EXPECT_TRUE(g.GlobalColorMapFollow());
  EXPECT_EQ(g.BitsPerPixel(), 1);
  EXPECT_EQ(g.Version(2), 'a');
  EXPECT_THROW(g.Version(3), AppError);

  // Rewriting with one comment leaves exactly one comment introducer, and the new comment sits
  // just before the trailer.
  const QByteArray one = rewritten(f, "abcd");
  EXPECT_TRUE(one.endsWith(comment("abcd") + "\x3B"));
  EXPECT_EQ(one.count("\x21\xFE"), 1);

  // Each written sub-block holds at most 254 bytes: 255 bytes split as 254 + 1, and 508 bytes as
  // 254 + 254.
  struct Case {
    int length;
    QList<int> blocks;
  } cases[] = {{254, {254}}, {255, {254, 1}}, {508, {254, 254}}};
  for (const Case& c : cases) {
    const QByteArray b = rewritten(f, QByteArray(c.length, 'x'));
    QByteArray expected("\x21\xFE", 2);
    for (int n : c.blocks) expected += char(n) + QByteArray(n, 'x');
    expected += QByteArray(1, '\0') + "\x3B";
    EXPECT_TRUE(b.endsWith(expected)) << c.length;
  }
  // An empty comment writes no comment extension, so the file ends with the last two bytes of
  // gif()'s image block and then the trailer.
  const QByteArray none = rewritten(f, QByteArray());
  EXPECT_EQ(none.count("\x21\xFE"), 0);
  EXPECT_TRUE(none.endsWith(hex("01 00 3B")));
}

TEST_F(GifFile, VersionTrailerAndTablesThatLookLikeMarkers) {
  // A GIF87a gets version 89a with its comment.
  const QString f = write("v.gif", gif("87a", QByteArray()));
  // Writing a comment into a GIF87a file lifts its version to 89a.
  EXPECT_TRUE(rewritten(f, "x").startsWith("GIF89a"));
  // No trailer: the file does not read whole, and is never written.
  const QByteArray noTrailer = gif("89a", QByteArray(), false);
  const QString t = write("t.gif", noTrailer);
  CImage cut;
  cut.ReadImage(t);
  // Without the trailer the reader marks the file damaged; the refused write must leave its bytes
  // as they were.
  EXPECT_TRUE(cut.gif()->damaged());
  cut.gif()->setComment("x");
  EXPECT_FALSE(cut.WriteImage(t));
  EXPECT_EQ(testenv::readFile(t), noTrailer);
  // No global table, an aspect byte of 21, and a local table holding 21 and 2C.
  QByteArray g = "GIF89a" + hex("02 00 02 00 00 00 21");
  g += hex("2C 00 00 00 00 02 00 02 00 80  21 2C 3B 2C 21 3B  02 02 44 01 00");
  g += comment("after") + "\x3B";
  const QString l = write("l.gif", g);
  CGIF r;
  // The bytes 21 and 2C inside the local table and after the aspect byte must not be taken for
  // extension or image markers: only the real comment counts as an extension.
  r.ReadGIF(l);
  EXPECT_EQ(r.Comment(), QByteArray("after"));
  ASSERT_EQ(r.Extensions().size(), 1);
  const QByteArray out = rewritten(l, "after");
  // Writing the same comment back reproduces the input byte for byte.
  EXPECT_EQ(out, g);
}

TEST_F(GifFile, AnimationFramesAreUnchanged) {
  if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
  const QString f = path("anim.gif");
  // Builds a three-frame animated GIF with a loop count and a comment "old" to rewrite.
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/convert"),
                              {"-delay", "20", "-size", "16x16", "xc:red", "xc:green", "xc:blue", "-loop", "0",
                               "-comment", "old", f}),
            0);
  // identify prints one line per frame, with its delay and index; the same listing after the
  // rewrite shows the frames were untouched.
  const QByteArray frames = mt::run(QStringLiteral("/usr/bin/identify"), {"-format", "%T %#\n", f});
  ASSERT_EQ(frames.count('\n'), 3);
  const QByteArray b = rewritten(f, "new comment");
  EXPECT_EQ(mt::run(QStringLiteral("/usr/bin/identify"), {"-format", "%T %#\n", f}), frames);
  if (testenv::hasTool(QStringLiteral("exiftool"))) {
    EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-Comment", f}), QByteArray("new comment\n"));
  }
  // The NETSCAPE2.0 application extension that carries the loop count survives the rewrite.
  EXPECT_TRUE(b.contains("NETSCAPE2.0"));
  // A second rewrite gives the same bytes.
  EXPECT_EQ(rewritten(f, "new comment"), b);
}

TEST_F(GifFile, BmpHeadersAndNoWriter) {
  // A 54-byte header followed by 16 pixel bytes makes 70 bytes, the size the header itself gives.
  QByteArray bmp = hex("42 4D 46 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 02 00 00 00 02 00 00 00 01 00 18 00"
                       "00 00 00 00 10 00 00 00 13 0B 00 00 13 0B 00 00 00 00 00 00 00 00 00 00");
  bmp += QByteArray(16, '\x7F');
  ASSERT_EQ(bmp.size(), 70);
  const QString f = path("b.bmp");
  testenv::writeFile(f, bmp);
  CImage img;
  img.ReadImage(f);
  // 2 is the type number GetImageType gives to files that begin with 42 4D.
  ASSERT_EQ(img.ImageType(), 2);
  const CBMP& b = *img.bmp();
  EXPECT_EQ(b.bfType(), 19778);
  EXPECT_EQ(b.bfSize(), 70);
  EXPECT_EQ(b.bfOffBits(), 54);
  EXPECT_EQ(b.biSize(), 40);
  EXPECT_EQ(b.biWidth(), 2);
  EXPECT_EQ(b.biHeight(), 2);
  EXPECT_EQ(b.biPlanes(), 1);
  EXPECT_EQ(b.biBitCount(), 24);
  EXPECT_EQ(b.biXPelsPerMeter(), 2835);
  // No BMP writer exists, so the write fails and the file keeps its bytes.
  EXPECT_FALSE(img.WriteImage(f));
  EXPECT_EQ(testenv::readFile(f), bmp);
  CBMP none;
  // Replacing the first byte removes the signature; ReadBMP then leaves every header field at
  // zero.
  testenv::writeFile(f, "XM" + bmp.mid(2));
  none.ReadBMP(f);
  EXPECT_EQ(none.bfType(), 0);
  EXPECT_EQ(none.biWidth(), 0);
}

TEST_F(GifFile, BytesAfterTheTrailerStayAfterItByteForByte) {
  struct Case {
    const char* name;
    QByteArray trailer;
  } cases[] = {
      {"text", QByteArray("trailing data\r\n\0\x01\xFF", 18)},
      {"a second trailer", QByteArray(1, '\x3B')},
      {"a comment extension", comment("not a comment of the file")},
      {"an image block", hex("2C 00 00 00 00 02 00 02 00 00  02 02 44 01 00")},
  };
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case appends its bytes after the trailer of a file that holds the comment "old".
    const QString f = write("t.gif", gif("89a", comment("old")) + c.trailer);
    CImage img;
    img.ReadImage(f);
    ASSERT_FALSE(img.gif()->damaged());
    EXPECT_EQ(img.gif()->Comment(), QByteArray("old"));
    const QByteArray out = rewritten(f, "new");
    // The old comment is removed from its place, the new one goes before the trailer, and the
    // trailing bytes follow unchanged, even when they look like a trailer, a comment or an image.
    EXPECT_EQ(hexOf(out), hexOf(gif("89a", QByteArray(), false) + comment("new") + "\x3B" + c.trailer));
    if (exiftool) {
      EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-Comment", f}), QByteArray("new\n"));
    }
    EXPECT_EQ(rewritten(f, "new"), out);  // a second save changes nothing
  }
  // The skip comes after the loop, so the byte checks have already run when exiftool is absent.
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}
