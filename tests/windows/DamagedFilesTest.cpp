// Files that crash or hang FreeImage: opening one gives the program's load error and
// leaves the job in progress as it was; a photo cut short opens with a warning.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <algorithm>

#include "core/JobState.h"
#include "core/Settings.h"
#include "mainwindow/SearchPreview.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/ProgramFolder.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

frmFichierPhoto* mainWindow() { return frmFichierPhoto::instance(); }

const QString kNotAnImage = QStringLiteral("Votre fichier n'est pas une image reconnue par l'application !");
const QString kTooLarge = QStringLiteral("Votre image est trop grande pour la mémoire de cet ordinateur !");

// What a failed open must not touch.
struct JobSnapshot {
  ImageHandle image;
  int width;
  OleColor pixel;
  QString path;
  int step;
  std::array<QString, 6> recent;
  QByteArray settings;
  QByteArray recentFile;

  static JobSnapshot take() {
    JobSnapshot s;
    s.image = job.ImageTravail;
    s.width = Info_Width(job.ImageTravail);
    s.pixel = -1;
    Color_GetPixel(job.ImageTravail, 10, 10, s.pixel);
    s.path = job.PathOrigine;
    s.step = job.EtapeTravail;
    for (size_t i = 0; i < s.recent.size() && i < job.FichiersRecents.size(); ++i) s.recent[i] = job.FichiersRecents[i];
    s.settings = testenv::readFile(CheminUserConfig());
    s.recentFile = testenv::readFile(paths::inProgramFolder(QStringLiteral("recent.dat")));
    return s;
  }
  void expectSame(const JobSnapshot& now) const {
    EXPECT_EQ(now.image, image);
    EXPECT_EQ(now.width, width);
    EXPECT_EQ(now.pixel, pixel);
    EXPECT_EQ(now.path, path);
    EXPECT_EQ(now.step, step);
    EXPECT_EQ(now.recent, recent);
    EXPECT_EQ(now.settings, settings);
    EXPECT_EQ(now.recentFile, recentFile);
  }
};

// A stand-in decoder that stops (a shell script's body), and what the load error says of it.
struct StoppingDecoder {
  const char* name;
  QByteArray body;
  int limitMs;
  const char* cause;
};
// A stand-in that stops reads its request first: the file has then always been handed
// over, and what the error says does not hang on whether the machine ran it before the
// load's send (a stand-in dead by then "took no file").
QByteArray stopsWith(const char* signal) {
  return QByteArray("head -c 1 <&3 >/dev/null; kill -") + signal + " $$";
}
// One that crashes, one that never answers: only its limit ends it (the others end at
// once, far within theirs).
const StoppingDecoder kCrashes{"segmentation fault", stopsWith("SEGV"), 120000, "signal 11"};
const StoppingDecoder kHangs{"hang", "exec sleep 600", 400, "ran past its time limit"};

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

}  // namespace

class DamagedFilesTest : public WindowTest {
 protected:
  void TearDown() override {
    imagekit::decoding::holdBackground(false);
    imagekit::decoding::setProgram({});
    imagekit::decoding::setTimeLimit(0);
    WindowTest::TearDown();
  }
  void open(const QString& p) {
    ui().push("path:" + p);
    mainWindow()->mnuOuvriFichier_Click();
  }
  // A job in progress: a photo opened, at step 1.
  void startJob() {
    open(testimages::jpeg(path("job.jpg"), 640, 480));
    ASSERT_EQ(job.EtapeTravail, 1);
    ASSERT_EQ(job.PathOrigine, path("job.jpg"));
    ui().clearCalls();
  }
  // Opens a file that must fail: the kit's error (after "Error(A) - ") begins with
  // `error`, then the load error `why` follows, and the job is left as it was. Returns the
  // kit's error.
  QString expectLoadError(const QString& file, const QString& error, const QString& why = kNotAnImage) {
    SCOPED_TRACE(file.toStdString());
    const JobSnapshot before = JobSnapshot::take();
    open(file);
    const QStringList texts = ui().messageTexts();
    const QString lastTitle = ui().calls().empty() ? QString() : ui().calls().back().title;
    before.expectSame(JobSnapshot::take());
    ui().clearCalls();
    if (texts.size() < 2) {
      ADD_FAILURE() << texts.join('|').toStdString();
      return {};
    }
    EXPECT_TRUE(texts[texts.size() - 2].startsWith("Error(A) - " + error)) << texts.join('|').toStdString();
    EXPECT_EQ(texts.last(), why);
    EXPECT_EQ(lastTitle, QStringLiteral("Erreur chargement ..."));
    return texts[texts.size() - 2];
  }
  // A file that crashes the image library in some builds only (AddressSanitizer stops a
  // read after free that a plain build may survive): either the load error with the job
  // as it was, or the photo opened whole. Never the program's end.
  void expectLoadErrorOrSoundImage(const QString& file) {
    SCOPED_TRACE(file.toStdString());
    const JobSnapshot before = JobSnapshot::take();
    open(file);
    const QStringList texts = ui().messageTexts();
    if (job.PathOrigine == file) {
      EXPECT_EQ(job.EtapeTravail, 1);
      EXPECT_GT(Info_Width(job.ImageTravail), 0);
      OleColor c = -1;
      EXPECT_TRUE(Color_GetPixel(job.ImageTravail, 0, 0, c)) << Error_GetLast().toStdString();
    } else {
      ASSERT_GE(texts.size(), 2) << texts.join('|').toStdString();
      EXPECT_TRUE(texts[texts.size() - 2].startsWith("Error(A) - IO_LoadImage: ")) << texts.join('|').toStdString();
      EXPECT_EQ(texts.last(), kNotAnImage);
      before.expectSame(JobSnapshot::take());
    }
    ui().clearCalls();
  }
  // A stand-in decoder: a shell script.
  QString decoderScript(const QByteArray& body) {
    const QString p = path("decoder.sh");
    testenv::writeFile(p, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return p;
  }
  // Decodes go to the stand-in, within its limit, until useRealDecoder().
  void useStandIn(const StoppingDecoder& d) {
    imagekit::decoding::setProgram(decoderScript(d.body));
    imagekit::decoding::setTimeLimit(d.limitMs);
  }
  void useRealDecoder() {
    imagekit::decoding::setProgram({});
    imagekit::decoding::setTimeLimit(0);
  }
};

TEST_F(DamagedFilesTest, ADecoderThatDiesOrHangsGivesTheLoadErrorAndLeavesTheJob) {
  startJob();
  const QString photo = testimages::jpeg(path("photo.jpg"), 320, 240);
  for (const StoppingDecoder& c : {StoppingDecoder{"abort", stopsWith("ABRT"), 120000, "signal 6"}, kCrashes, kHangs}) {
    SCOPED_TRACE(c.name);
    useStandIn(c);
    const QString error = expectLoadError(photo, "IO_LoadImage: cannot read the image in " + photo + ": ");
    EXPECT_TRUE(error.contains(c.cause)) << error.toStdString();
    // The search window's preview of the same file: an error, no picture.
    const search::Preview pv = search::buildPreview(photo);
    EXPECT_FALSE(pv.errors.isEmpty());
    EXPECT_TRUE(pv.thumbnail.isNull());
  }
  // The real decoder again: the same photo opens.
  useRealDecoder();
  open(photo);
  EXPECT_EQ(job.PathOrigine, photo);
  EXPECT_EQ(Info_Width(job.ImageTravail), 320);
}

// A photo opened in two steps whose whole decode fails after its first picture was shown
// (its helper crashes, is killed or hangs): the messages of a decoder that stops in a
// one-step load, and the job in progress back whole, shown as it was.
TEST_F(DamagedFilesTest, AWholeDecodeThatFailsAfterTheFirstPictureGivesTheLoadErrorAndLeavesTheJob) {
  // The window on screen, as a failure shows it: what it shows can then be compared.
  mainWindow()->Show();
  QCoreApplication::processEvents();
  startJob();
  // The job at its second step: resized, so it holds its formatted image too.
  job.MethodeRedim = "1";
  mainWindow()->mnuRedimAuto->trigger();
  ASSERT_EQ(job.EtapeTravail, 2);
  ASSERT_NE(job.ImageFormatee, nullptr);
  const QString photo = testimages::jpeg(path("large.jpg"), 2400, 1600);
  for (const StoppingDecoder& c :
       {kCrashes, StoppingDecoder{"killed", stopsWith("KILL"), 120000, "the decoder stopped"}, kHangs}) {
    SCOPED_TRACE(c.name);
    // What a one-step load says when this decoder stops.
    useStandIn(c);
    const QStringList oneStep{expectLoadError(photo, "IO_LoadImage: cannot read the image in " + photo + ": "),
                              kNotAnImage};

    useRealDecoder();
    const JobSnapshot before = JobSnapshot::take();
    const ImageHandle formatted = job.ImageFormatee;
    const QString box = mainWindow()->txtExif->toPlainText();
    const QImage shown = mainWindow()->imaOrigine->grab().toImage();
    // The header and the first picture from the real decoder; the whole decode, held back
    // meanwhile, from the stand-in.
    imagekit::decoding::holdBackground(true);
    open(photo);
    ASSERT_TRUE(Info_PixelsPending(job.ImageTravail));
    ASSERT_EQ(job.PathOrigine, photo);
    ASSERT_TRUE(ui().messageTexts().isEmpty()) << ui().messageTexts().join('|').toStdString();
    useStandIn(c);
    imagekit::decoding::holdBackground(false);
    waitForWholePhoto();

    const QStringList texts = ui().messageTexts();
    EXPECT_EQ(texts, oneStep);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(c.cause)) << texts[0].toStdString();
    EXPECT_EQ(ui().calls().back().title, QStringLiteral("Erreur chargement ..."));
    before.expectSame(JobSnapshot::take());
    EXPECT_EQ(job.ImageFormatee, formatted);
    EXPECT_EQ(mainWindow()->txtPathOrigine->text(), path("job.jpg"));
    EXPECT_EQ(mainWindow()->txtExif->toPlainText(), box);
    EXPECT_EQ(mainWindow()->imaOrigine->grab().toImage(), shown);
    ui().clearCalls();
  }
  // The real decoder again: the photo opens whole.
  useRealDecoder();
  open(photo);
  waitForWholePhoto();
  EXPECT_EQ(job.PathOrigine, photo);
  EXPECT_FALSE(Info_PixelsPending(job.ImageTravail));
  EXPECT_FALSE(mainWindow()->previousJobKept());
  OleColor c = -1;
  EXPECT_TRUE(Color_GetPixel(job.ImageTravail, 1200, 800, c)) << Error_GetLast().toStdString();
}

TEST_F(DamagedFilesTest, FilesThatCrashTheDecoderGiveTheLoadErrorAndLeaveTheJob) {
  startJob();
  const QStringList fixtures = QDir(QStringLiteral(":/fixtures/decode")).entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(fixtures.isEmpty());
  for (const QString& name : fixtures) {
    const QString copy = path("crash-" + name);
    ASSERT_TRUE(QFile::copy(":/fixtures/decode/" + name, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    expectLoadErrorOrSoundImage(copy);
    // The search window's preview of the same file: no crash, and no picture without an
    // error to say why.
    const search::Preview pv = search::buildPreview(copy);
    if (pv.thumbnail.isNull()) {
      EXPECT_FALSE(pv.errors.isEmpty()) << name.toStdString();
    }
  }
  // Still the same program, still able to open a photo.
  open(testimages::jpeg(path("next.jpg"), 320, 240));
  EXPECT_EQ(job.PathOrigine, path("next.jpg"));
  EXPECT_EQ(Info_Width(job.ImageTravail), 320);
}

TEST_F(DamagedFilesTest, TooLargeOrDamagedFilesSayWhichAndLeaveTheJob) {
  startJob();
  struct Case {
    QString file;
    QString error;
    QString why;
  };
  const QString huge = kittest::hugePng(path("huge.png"));
  const QString chunk = kittest::lyingChunkPng(path("chunk.png"));
  const QString bmp = kittest::shortBmp(path("short.bmp"));
  const QString jpeg = kittest::tinyJpeg(path("tiny.jpg"), 20000, 20000, 75 | JPEG_PROGRESSIVE);
  const QString jpegSize = QString::number(QFileInfo(jpeg).size());
  const QString bomb = kittest::exifBombJpeg(path("shared.jpg"), 6000, 4000);
  // Too large: an image whose own size passes the limit. Damaged: a file that claims more
  // than its size can hold (a chunk of 2 GB in 83 bytes, 2 GB of pixels in 118 bytes, the
  // Huffman-coded scans of 20000 x 20000 pixels in a few hundred, 70 MB of metadata values
  // in 70 KB), with the reason.
  for (const Case& c :
       {Case{huge, "IO_LoadImage: the image in " + huge + " is too large for this computer", kTooLarge},
        Case{chunk, "IO_LoadImage: cannot read the PNG image in " + chunk, kNotAnImage},
        Case{bmp, "IO_LoadImage: cannot read the BMP image in " + bmp + " (a file of 118 bytes cannot hold the",
             kNotAnImage},
        Case{jpeg,
             "IO_LoadImage: cannot read the JPEG image in " + jpeg + " (a file of " + jpegSize +
                 " bytes cannot hold its 20000 x 20000 pixels: Huffman-coded JPEG data for them takes at least",
             kNotAnImage},
        Case{bomb, "IO_LoadImage: cannot read the JPEG image in " + bomb + " (the decoder asked for ", kNotAnImage}}) {
    // A helper of its own, whose whole life is this file.
    imagekit::decoding::stopHelper();
    expectLoadError(c.file, c.error, c.why);
    // (The bomb: what the library reads of it before the allowance stops it.)
    EXPECT_LT(imagekit::decoding::lastHelperPeakKb(), (c.file == bomb ? 512 : 100) * 1024);
    // At once, not after reading what the file claims: seconds of the helper's CPU time at
    // most, whatever the machine's load.
    EXPECT_LT(imagekit::decoding::lastHelperCpuMs(), 5000);
  }
}

TEST_F(DamagedFilesTest, ACameraTiffWithItsColourProfileNeverEndsTheProgram) {
  startJob();
  // FreeImage 3.18 reads a TIFF's colour profile after freeing it; with EXIF and IPTC
  // beside it, as cameras write them, the heap it leaves ends any process.
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_CreateNew(h, 48, 32, 24));
  QByteArray icc = tinyIcc();
  FreeImage_CreateICCProfile(h, icc.data(), icc.size());
  const QString plain = path("profile.tif");
  ASSERT_TRUE(IO_SaveImage(h, plain, imageformat::TIFF, 0, true));
  IO_DestroyImage(h);
  std::vector<QString> files{plain};
  if (testenv::hasTool("exiftool")) {
    testenv::writeFile(path("tiny.icc"), icc);
    const QString camera = path("camera.tif");
    QFile::copy(plain, camera);
    QProcess p;
    p.start("exiftool", {"-q", "-overwrite_original", "-Make=Canon", "-Model=EOS 450D", "-FNumber=5.6",
                         "-ExposureTime=1/125", "-ISO=400", "-GPSLatitude=48.85", "-GPSLatitudeRef=N",
                         "-IPTC:Keywords=diatom", "-XMP:Subject=lame", "-ICC_Profile<=" + path("tiny.icc"), camera});
    ASSERT_TRUE(p.waitForFinished(60000));
    files.push_back(camera);
  }
  for (const QString& f : files) expectLoadErrorOrSoundImage(f);
}

TEST_F(DamagedFilesTest, APhotoCutShortOpensAndTheUserIsTold) {
  startJob();
  const QByteArray whole = testenv::readFile(testimages::jpeg(path("whole.jpg"), 800, 600));
  const QString half = path("half.jpg");
  testenv::writeFile(half, whole.left(whole.size() / 2));
  open(half);
  EXPECT_EQ(job.PathOrigine, half);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(Info_Width(job.ImageTravail), 800);
  const auto& calls = ui().calls();
  const auto warning = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.title == "Image incomplète"; });
  ASSERT_NE(warning, calls.end());
  EXPECT_EQ(warning->text, "Le fichier " + half + " semble incomplet ou abîmé :\r\nJPEG: Premature end of JPEG file\r\n"
                                                  "L'image est ouverte telle qu'elle a pu être lue.");
  EXPECT_EQ(warning->icon, QStringLiteral("warning"));

  // A whole photo opens without a word.
  ui().clearCalls();
  open(path("whole.jpg"));
  EXPECT_TRUE(std::none_of(ui().calls().begin(), ui().calls().end(),
                           [](const auto& c) { return c.title == "Image incomplète"; }));

  // A bitmap cut short, as a TIFF or a JPEG: its missing rows blank, and the user is told.
  ui().clearCalls();
  const QString bmp = path("cut.bmp");
  testenv::writeFile(bmp, kittest::bmpHeader(320, 240, 24) + QByteArray(320 * 3 * 200, '\x7F'));
  open(bmp);
  EXPECT_EQ(job.PathOrigine, bmp);
  EXPECT_EQ(Info_Width(job.ImageTravail), 320);
  const auto& bmpCalls = ui().calls();
  const auto bmpWarning =
      std::find_if(bmpCalls.begin(), bmpCalls.end(), [](const auto& c) { return c.title == "Image incomplète"; });
  ASSERT_NE(bmpWarning, bmpCalls.end());
  EXPECT_EQ(bmpWarning->text, "Le fichier " + bmp + " semble incomplet ou abîmé :\r\nBMP: Premature end of BMP file\r\n"
                                                    "L'image est ouverte telle qu'elle a pu être lue.");
}

TEST_F(DamagedFilesTest, AnExifNumberThatTrappedTheOldFormattingOpens) {
  // FNumber 80000000/FFFFFFFF: FreeImage's formatting divides INT_MIN by -1 (SIGFPE).
  const QString p = kittest::jpegWithExif(
      path("fnumber.jpg"), kittest::exifBlock({{0x0110, 2, "Camera"}}, {{0x829D, 5, {}, 0x80000000u, 0xFFFFFFFFu}}));
  open(p);
  EXPECT_EQ(job.PathOrigine, p);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_TRUE(job.TexteExif2.contains("FNumber : F2147483648.0")) << job.TexteExif2.toStdString();
  EXPECT_TRUE(job.TexteExif1.contains("Model : Camera"));
}
