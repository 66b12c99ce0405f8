// PNG files: the chunk index, IHDR and pHYs, the time and text chunks read and written
// back with their CRC, everything else copied byte for byte.
#include <gtest/gtest.h>

#include <QProcess>
#include <zlib.h>

#include "metadata/CImage.h"
#include "metadata/CPNG.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

const QByteArray kSig("\x89PNG\r\n\x1A\n", 8);
// The width and height fill the first eight data bytes; the test below reads the next byte back as
// bit depth 8.
QByteArray ihdr(quint32 w = 4, quint32 h = 3) {
  return png::makeChunk(png::IHDR, mt::u32(w, true) + mt::u32(h, true) + hex("08 00 00 00 00"));
}
// A real 4 x 3 grey image: IDAT made with zlib, one filter byte per row.
QByteArray idat() {
  QByteArray raw;
  // Each row is filter byte 0 followed by four equal pixels: 10, 50 and 90 for rows 0 to 2.
  for (int y = 0; y < 3; ++y) raw += QByteArray(1, '\0') + QByteArray(4, char(40 * y + 10));
  return png::makeChunk(0x49444154, png::compressData(raw));
}
QByteArray iend() { return png::makeChunk(png::IEND, QByteArray()); }

class Png : public Fresh {
 protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString f = path(name);
    testenv::writeFile(f, bytes);
    return f;
  }
  // Each chunk's numeric type is written back big-endian, which gives its four letters in file
  // order.
  QStringList chunkTypes(const QString& f) {
    CPNG p;
    p.ReadPNG(f);
    QStringList out;
    for (const CChunk& c : p.chunks()) {
      QByteArray t(4, '\0');
      meta::put32(reinterpret_cast<uchar*>(t.data()), quint32(c.ChunkType()), meta::kMotorola);
      out << QString::fromLatin1(t);
    }
    return out;
  }
  // run reports -1 when pngcheck cannot start, so a missing tool counts as a failure here, not a
  // pass.
  static bool pngcheckPasses(const QString& f, QByteArray* text = nullptr) {
    int rc = -1;
    const QByteArray out = mt::run(QStringLiteral("pngcheck"), {QStringLiteral("-v"), f}, &rc);
    if (text) *text = out;
    return rc == 0;
  }
};

}  // namespace

TEST(PngChunks, BytesAndCrcOfTheParts) {
  // tIME 2024-05-17 10:30:00.
  const QByteArray time = png::makeChunk(png::tIME, hex("07 E8 05 11 0A 1E 00"));
  EXPECT_EQ(hexOf(time.left(15)), "00 00 00 07 74 49 4D 45 07 E8 05 11 0A 1E 00");
  // The CRC covers the type and data only, 4 + 7 = 11 bytes from offset 4, and it sits at offset
  // 15, after the length, type and data.
  const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(time.constData() + 4), 11);
  EXPECT_EQ(meta::get32(reinterpret_cast<const uchar*>(time.constData()) + 15, meta::kMotorola), crc);
  CtEXt t;
  t.setKeyword(0);
  t.setContent("abc");
  // Skipping the eight bytes of length and type leaves the keyword, its NUL and the three text
  // bytes: 5 + 1 + 3 = 9.
  EXPECT_EQ(hexOf(t.chunkBytes().mid(8, 9)), "54 69 74 6C 65 00 61 62 63");
  EXPECT_EQ(t.Keyword(), 0);
  EXPECT_EQ(t.KeywordString(), QByteArray("Title"));
  CiTXt i;
  i.setKeyword(9);
  i.setContent("abc");
  // A data length of 15 is the keyword, then five zero bytes (its NUL, flag, method, and empty
  // language and translated keyword), then the three text bytes.
  EXPECT_EQ(hexOf(i.chunkBytes().left(23)),
            "00 00 00 0F 69 54 58 74 43 6F 6D 6D 65 6E 74 00 00 00 00 00 61 62 63");
  // The keyword setter knows ten keywords only.
  t.setKeyword(10);
  // An index outside 0 to 9 is ignored, so the keyword set earlier stays in place.
  t.setKeyword(-1);
  EXPECT_EQ(t.KeywordString(), QByteArray("Title"));
  t.setKeyword(4);
  EXPECT_EQ(t.KeywordString(), QByteArray("Creation Time"));
  // The text is written as stored: é stays the one byte E9.
  t.setContent("\xE9");
  // The byte is expected directly after the keyword's NUL, with no conversion to UTF-8.
  EXPECT_TRUE(t.chunkBytes().contains(QByteArray("\0\xE9", 2)));
}

TEST_F(Png, IndexHeaderAndPhysicalSize) {
  // Bytes after IEND must not be indexed as chunks.
  const QString f = write("a.png", kSig + ihdr(640, 480) + png::makeChunk(png::pHYs, hex("00 00 0B 13 00 00 0B 13 01")) +
                                       idat() + iend() + QByteArray("trailing junk"));
  CPNG p;
  p.ReadPNG(f);
  EXPECT_EQ(p.IHDR().Width(), 640);
  EXPECT_EQ(p.IHDR().Height(), 480);
  EXPECT_EQ(p.IHDR().BitDepth(), 8);
  EXPECT_EQ(p.pHYS().XPixelsPerUnit(), 2835);
  EXPECT_EQ(p.pHYS().UnitSpecifier(), 1);
  EXPECT_EQ(chunkTypes(f).join(' '), QStringLiteral("IHDR pHYs IDAT IEND"));  // stops at IEND
}

TEST_F(Png, RewriteOrderAndVerbatimChunks) {
  OV_SKIP_WITHOUT("pngcheck");
  CtEXt a, b;
  a.setKeyword(1);
  a.setContent("Moi");
  b.setKeyword(9);
  b.setContent("Diatom\xE9" "e");
  CzTXt z;
  z.setKeyword(2);
  z.setContent(QByteArray(300, 'z'));
  CiTXt i;
  i.setKeyword(0);
  // A compressed iTXt must still read back as plain text (see the Item check below).
  i.setCompressionFlag(1);
  i.setLanguage("fr");
  i.setContent("Navicula");
  CtIME t;
  const QByteArray timeChunk = png::makeChunk(png::tIME, hex("07 E8 05 11 0A 1E 00"));
  const QByteArray body = idat();
  // The time chunk comes before IDAT and every text chunk after it. The expected order after
  // saving moves all the texts before IDAT.
  const QByteArray src = kSig + ihdr() + timeChunk + body + a.chunkBytes() + i.chunkBytes() + z.chunkBytes() +
                         b.chunkBytes() + iend();
  const QString f = write("t.png", src);
  // Checking the source first means a later pngcheck failure belongs to the writer alone.
  ASSERT_TRUE(pngcheckPasses(f));
  CImage img;
  img.ReadImage(f);
  ASSERT_EQ(img.ImageType(), 3);
  EXPECT_EQ(img.png()->tEXt().Count(), 2);
  // The file has only one zTXt and one iTXt, so Item(1) reads that chunk.
  EXPECT_EQ(img.png()->zTXt().Item(1).Content(), QByteArray(300, 'z'));
  EXPECT_EQ(img.png()->iTXt().Item(1).Content(), QByteArray("Navicula"));
  EXPECT_EQ(img.png()->tIME().Year(), 2024);
  ASSERT_TRUE(img.WriteImage(f)) << img.lastError().toStdString();
  QByteArray report;
  EXPECT_TRUE(pngcheckPasses(f, &report)) << report.constData();
  EXPECT_EQ(chunkTypes(f).join(' '), QStringLiteral("IHDR tIME iTXt tEXt tEXt zTXt IDAT IEND"));
  const QByteArray once = testenv::readFile(f);
  EXPECT_TRUE(once.contains(body));  // IDAT byte for byte
  EXPECT_TRUE(once.contains(timeChunk));
  CImage again;
  again.ReadImage(f);
  ASSERT_TRUE(again.WriteImage(f));
  // A second read and write must give the same bytes, so saving is stable.
  EXPECT_EQ(testenv::readFile(f), once);
}

TEST_F(Png, NoTimeChunkIsAddedAndImageMagickFilesPass) {
  OV_SKIP_WITHOUT("pngcheck");
  const QString f = write("n.png", kSig + ihdr() + idat() + iend());
  CImage img;
  img.ReadImage(f);
  ASSERT_TRUE(img.WriteImage(f));
  // Saving a file without tIME must not add one.
  EXPECT_EQ(chunkTypes(f).join(' '), QStringLiteral("IHDR IDAT IEND"));
  EXPECT_TRUE(pngcheckPasses(f));

  const QString im = path("im.png");
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/convert"),
                              {"-size", "20x10", "gradient:", "-set", "comment", "Un commentaire", im}),
            0);
  const QByteArray before = testenv::readFile(im);
  CImage m;
  m.ReadImage(im);
  ASSERT_TRUE(m.WriteImage(im));
  EXPECT_TRUE(pngcheckPasses(im));
  // %# is ImageMagick's pixel signature and %c the comment. Comparing them with an untouched copy
  // shows that neither pixels nor comment changed.
  EXPECT_EQ(mt::run(QStringLiteral("/usr/bin/identify"), {"-format", "%# %c", im}),
            mt::run(QStringLiteral("/usr/bin/identify"), {"-format", "%# %c", write("b.png", before)}));
}

TEST_F(Png, HostileLengthsAndBombs) {
  // A length that is negative as a signed number, and one past the end: the index ends.
  for (const QByteArray& bad : {hex("FF FF FF F0 74 45 58 74"), hex("00 10 00 00 74 45 58 74")}) {
    // Only 20 bytes follow the bad chunk header, so either length points past the end and the
    // index keeps IHDR alone.
    const QString f = write("bad.png", kSig + ihdr() + bad + QByteArray(20, 'x'));
    const qint64 cpu = testenv::threadCpuMs();
    CImage img;
    img.ReadImage(f);
    EXPECT_EQ(img.png()->chunks().size(), 1);
    EXPECT_LT(testenv::threadCpuMs() - cpu, 60000);  // a runaway index, not a speed goal
    EXPECT_FALSE(img.WriteImage(f));  // one chunk: nothing to write
  }
  // A zTXt that inflates to 1 GB: capped, and the chunk is kept as it was.
  z_stream s{};
  // Level 1 keeps the build fast. 1024 blocks of 1 MiB of zeros give 1 GiB of input.
  deflateInit(&s, 1);
  QByteArray zeros(1 << 20, '\0'), packed;
  QByteArray buf(1 << 16, Qt::Uninitialized);
  for (int i = 0; i < 1024; ++i) {
    s.next_in = reinterpret_cast<Bytef*>(zeros.data());
    s.avail_in = uInt(zeros.size());
    const int flush = i == 1023 ? Z_FINISH : Z_NO_FLUSH;
    do {
      s.next_out = reinterpret_cast<Bytef*>(buf.data());
      s.avail_out = uInt(buf.size());
      // A full output buffer may mean more output is pending, so deflate is called again until it
      // leaves room. Only the last block uses Z_FINISH.
      deflate(&s, flush);
      packed.append(buf.constData(), buf.size() - s.avail_out);
    } while (s.avail_out == 0);
  }
  deflateEnd(&s);
  // The nine literal bytes are the keyword, its NUL and compression method 0, followed by the
  // deflated stream.
  const QByteArray bomb = png::makeChunk(png::zTXt, QByteArray("Comment\0\0", 9) + packed);
  const QString f = write("bomb.png", kSig + ihdr() + bomb + idat() + iend());
  const qint64 cpu = testenv::threadCpuMs();
  CImage img;
  img.ReadImage(f);
  EXPECT_LT(testenv::threadCpuMs() - cpu, 60000);  // an inflation that never ends, not a speed goal
  // Once the cap is reached the text reads as empty, but the written file must still hold the
  // original chunk byte for byte.
  EXPECT_TRUE(img.png()->zTXt().Item(1).Content().isEmpty());
  ASSERT_TRUE(img.WriteImage(f));
  EXPECT_TRUE(testenv::readFile(f).contains(bomb));
  // A keyword without its end is kept as it was too.
  const QByteArray open = png::makeChunk(png::tEXt, QByteArray("Keyword-without-end"));
  const QString g = write("open.png", kSig + ihdr() + open + idat() + iend());
  CImage o;
  o.ReadImage(g);
  ASSERT_TRUE(o.WriteImage(g));
  EXPECT_TRUE(testenv::readFile(g).contains(open));
}

TEST_F(Png, BytesAfterTheEndChunkStayAfterItByteForByte) {
  CtEXt comment, author;
  comment.setKeyword(9);
  comment.setContent("Navicula");
  author.setKeyword(1);
  author.setContent("After the end");
  struct Case {
    const char* name;
    QByteArray trailer;
  } cases[] = {
      {"text", QByteArray("trailing data\r\n\0\x01\xFF", 18)},
      {"a second end chunk", iend()},
      {"a text chunk", author.chunkBytes()},
      {"one byte", QByteArray(1, '\x89')},
  };
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  // Two trailers look like chunks, an IEND and a tEXt. The chunk list must still show one tEXt, so
  // they are copied as bytes and never indexed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray head = kSig + ihdr() + comment.chunkBytes() + idat() + iend();
    const QString f = write("t.png", head + c.trailer);
    CImage img;
    img.ReadImage(f);
    ASSERT_FALSE(img.png()->damaged());
    // Changing the text forces a real rewrite instead of a copy of the file.
    img.png()->tEXt().Item(1).setContent("Pinnularia");
    ASSERT_TRUE(img.WriteImage(f)) << img.lastError().toStdString();
    const QByteArray out = testenv::readFile(f);
    // The trailer must follow IDAT and IEND unchanged, so the edited tEXt stays before IDAT.
    EXPECT_TRUE(out.endsWith(idat() + iend() + c.trailer));
    EXPECT_EQ(chunkTypes(f).join(' '), QStringLiteral("IHDR tEXt IDAT IEND"));
    if (exiftool) {
      EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-Comment", f}), QByteArray("Pinnularia\n"));
      EXPECT_TRUE(mt::run(QStringLiteral("exiftool"), {"-a", "-warning", f}).contains("Trailer data after PNG IEND"));
    }
    // A second save changes nothing.
    CImage again;
    again.ReadImage(f);
    ASSERT_TRUE(again.WriteImage(f));
    EXPECT_EQ(testenv::readFile(f), out);
  }
  // The skip comes after the loop so the checks that need no exiftool still run.
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}
