// The metadata editor: the JFIF lines and the comment of the job's file, a save that
// rewrites only the comment, and the main window's way in and out of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>

#include "core/JobState.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "metadata/CJPEG.h"
#include "metadata/windows/frmEditComments.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Forms.h"
#include "tests/support/MemoryBound.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Drives the JPEG metadata editor end to end. Each test builds image files on disk, with
// ImageMagick or the program's own image kit, puts one in the job as a loaded image at step 1, and
// opens frmEditComments, which reads the file named by job.PathOrigine. Answers to questions and
// file dialogs are queued in ui() before each click. The tests then check the messages, the widget
// states and the raw bytes of the files. They cover the info lines and comment shown, the save
// that rewrites the comment, damaged or unreadable files that must not be written, a TIFF whose
// entries share one large value read in a memory-bound child, and the main window's menu guard.
const QString kProgramText = QStringLiteral("[Main]\r\nApplication=Ostravel 2.1.7\r\nTitreImage=Navicula\r\n");

// A JFIF 1.01 file, unit 1 (dpi), 72 x 72, with a comment, made by ImageMagick.
QString jfifJpeg(const QString& path, const QString& comment) {
  // The options -density 72 with -units PixelsPerInch give the editor's "72x72 dpi" line; the exit
  // status is not read, so callers rely on the file existing afterwards.
  QProcess::execute(QStringLiteral("/usr/bin/convert"),
                    {"-comment", comment, "-size", "320x240", "plasma:fractal", "-density", "72", "-units",
                     "PixelsPerInch", path});
  return path;
}

// A JPEG this program made: its comment is the program's metadata text.
QString programJpeg(const QString& path) {
  ImageHandle h = nullptr;
  IO_CreateNew(h, 640, 480, 24);
  // The comment set here is kProgramText with its CR LF line ends, which the editor later shows
  // with plain line feeds.
  Metadata_Set_Comments(h, kProgramText);
  IO_SaveImage(h, path, imageformat::JPEG, 90, true);
  IO_DestroyImage(h);
  return path;
}

// Reads the comment back as raw bytes, not decoded, so a test can tell a single-byte é from its
// two-byte UTF-8 form.
QByteArray commentOf(const QString& file) {
  CJPEG j;
  j.ReadJPEG(file);
  return j.JPEGComment().Content();
}

// Empty unless the environment names a folder; the picture test skips when it is empty.
QString shotsFolder() { return qEnvironmentVariable("OSTRAVEL_SHOTS"); }

// Shared fixture: the main window is shown before each test, and `f` keeps a pointer to it for the
// tests' menu calls.
class EditCommentsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // GTEST_SKIP in SetUp stops the test before its body runs; most tests make their files with
    // this tool.
    if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
    f = frmFichierPhoto::instance();
    f->Show();
  }
  // The job holds `file` at step 1, as after a load.
  void jobOn(const QString& file) {
    // The thumbnail and the job's image come from this picture, while the editor reads metadata
    // from PathOrigine; tests that point PathOrigine at another file afterwards rely on the two
    // being separate.
    jobimages::put(f, QImage(file), 1);
    job.PathOrigine = file;
  }
  frmFichierPhoto* f = nullptr;
};

}  // namespace

TEST_F(EditCommentsTest, ShowsTheJfifLinesAndTheComment) {
  const QString file = jfifJpeg(path("jfif.jpg"), QStringLiteral("Titre=Diatom\u00e9e"));
  jobOn(file);
  // instance() builds the editor on the file in job.PathOrigine and fills its controls at once, so
  // these checks need no click.
  frmEditComments* w = frmEditComments::instance();
  ASSERT_TRUE(forms::isLoaded<frmEditComments>());
  EXPECT_EQ(w->Label1->text(), file);
  ASSERT_EQ(w->lstInfos->count(), 3);
  // JFIF 1.01 is listed as "1.1": the major and minor numbers are joined by a point without
  // padding.
  EXPECT_EQ(w->lstInfos->item(0)->text(), QStringLiteral("Version : 1.1"));
  EXPECT_EQ(w->lstInfos->item(1)->text(), QStringLiteral("Résolution de l'image : 72x72  dpi"));
  // The file holds no JFIF thumbnail, so its size reads 0x0.
  EXPECT_EQ(w->lstInfos->item(2)->text(), QStringLiteral("Taille de la miniature : 0x0 pixels"));
  EXPECT_EQ(w->txtCommentaire->toPlainText(), QStringLiteral("Titre=Diatom\u00e9e"));
  EXPECT_TRUE(w->cmdSave->isEnabled());
  // The thumbnail of the job's image fits 193 x 193 and the box takes its size.
  EXPECT_EQ(w->picVignette->width(), 193);
  // Worked number: the 320 x 240 image scaled to width 193 gives 193 × 240 / 320 = 144.75, which
  // the box shows as 145.
  EXPECT_EQ(w->picVignette->height(), 145);
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" Edition des métadonnées  (sans modifier l'image)"));
}

TEST_F(EditCommentsTest, SavingWritesTheCommentAndClosesTheJobsImage) {
  const QString file = jfifJpeg(path("s.jpg"), QStringLiteral("ancien"));
  // Kept so that the image data after the save can be compared with these bytes.
  const QByteArray before = testenv::readFile(file);
  jobOn(file);
  frmEditComments* w = frmEditComments::instance();
  // Typed with bare line feeds and an é; the file gets CR LF and é as the single byte 0xE9, while
  // the box keeps the typed form.
  w->txtCommentaire->setPlainText(QStringLiteral("[Main]\nTitreImage=Navicula \u00e9\nAuteur=Moi"));
  ui().clearCalls();
  // The log is emptied and Yes queued for the confirmation question, so the only two recorded
  // calls are that question and the success notice.
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  ASSERT_EQ(ui().calls().size(), 2u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Modification des métas"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Attention, pour sauvegarder vos modifications \r\nl'image en cours doit "
                                                 "être fermée.\r\nCette opération est définitive ...\r\nContinuer ?\r\n"));
  EXPECT_EQ(ui().calls()[1].text, QStringLiteral("Modifications OK !"));
  // Each line feed became CR LF and é became one byte, its Latin-1 form.
  EXPECT_EQ(commentOf(file), QByteArray("[Main]\r\nTitreImage=Navicula \xE9\r\nAuteur=Moi"));
  // The job's image is closed, the editor stays on the saved file.
  EXPECT_EQ(job.EtapeTravail, 0);
  EXPECT_EQ(job.ImageTravail, nullptr);
  EXPECT_TRUE(forms::isLoaded<frmEditComments>());
  EXPECT_EQ(w->txtCommentaire->toPlainText(), QStringLiteral("[Main]\nTitreImage=Navicula \u00e9\nAuteur=Moi"));
  // The image data is untouched.
  const QByteArray after = testenv::readFile(file);
  // Everything from the first FF DA pair to the end matches in both versions, so the bytes that
  // changed all lie ahead of it.
  EXPECT_EQ(after.mid(after.indexOf("\xFF\xDA")), before.mid(before.indexOf("\xFF\xDA")));

  // A second save without change gives the same bytes.
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  // The same bytes after a second save show the rewrite is repeatable: the file neither grows nor
  // gains a second comment.
  EXPECT_EQ(testenv::readFile(file), after);

  // No: nothing changes.
  w->txtCommentaire->setPlainText(QStringLiteral("autre"));
  ui().clearCalls();
  ui().push(QStringLiteral("No"));
  w->cmdSave->DoClick();
  // With No the only effect is the cancellation notice; the file keeps the bytes of the last save.
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Opération annulée ..."));
  EXPECT_EQ(testenv::readFile(file), after);

  // An emptied box removes the comment.
  w->txtCommentaire->setPlainText(QString());
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  // No empty comment is left behind: the marker pair is absent from the whole file.
  EXPECT_FALSE(testenv::readFile(file).contains("\xFF\xFE"));
}

TEST_F(EditCommentsTest, CommentsCutAtTheirNulAndForeignEncodingsKept) {
  const QString file = path("nul.jpg");
  // The file starts with an empty comment, which CJPEG replaces below.
  jfifJpeg(file, QString());
  CJPEG j;
  j.ReadJPEG(file);
  // Twelve bytes: five letters, a NUL and six more bytes; the size argument keeps the NUL and what
  // follows it in the array.
  j.JPEGComment().setContent(QByteArray("avant\0apr\xC3\xA8s", 12));
  // The target file is created empty before CJPEG writes the edited copy into it.
  testenv::writeFile(path("nul2.jpg"), QByteArray());
  j.WriteJPEG(path("nul2.jpg"));
  jobOn(path("nul2.jpg"));
  frmEditComments* w = frmEditComments::instance();
  // The box stops at the NUL; the bytes after it never reach the editor.
  EXPECT_EQ(w->txtCommentaire->toPlainText(), QStringLiteral("avant"));
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  // Saving writes only what the box showed, so the tail after the NUL is gone from the file.
  EXPECT_EQ(commentOf(path("nul2.jpg")), QByteArray("avant"));

  // A UTF-8 comment written by another program is shown decoded and kept UTF-8.
  CJPEG u;
  u.ReadJPEG(file);
  // The literal is split because "\xA9e" in one piece would be read as a single hex escape; the
  // two pieces join into seven bytes.
  u.JPEGComment().setContent("Diatom\xC3\xA9" "e");
  testenv::writeFile(path("utf.jpg"), QByteArray());
  u.WriteJPEG(path("utf.jpg"));
  jobOn(path("utf.jpg"));
  w = frmEditComments::instance();
  // cmdOpen is enabled by hand before the file is loaded through it, with the queued "path:" entry
  // as the dialog's answer.
  w->cmdOpen->setEnabled(true);
  ui().push("path:" + path("utf.jpg"));
  w->cmdOpen->DoClick();
  EXPECT_EQ(w->txtCommentaire->toPlainText(), QStringLiteral("Diatom\u00e9e"));
  w->txtCommentaire->setPlainText(QStringLiteral("Diatom\u00e9es"));
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  // The added "s" follows the two UTF-8 bytes: the comment stays UTF-8 instead of turning into
  // Latin-1.
  EXPECT_EQ(commentOf(path("utf.jpg")), QByteArray("Diatom\xC3\xA9" "es"));
}

TEST_F(EditCommentsTest, NoImageClosesTheEditorAndShowsTheMainWindow) {
  job.PathOrigine.clear();
  f->hide();
  // With PathOrigine empty the editor closes itself while being created and brings back the main
  // window that was hidden just before.
  frmEditComments::instance();
  // Events run before the checks so that a close or show queued by the editor has taken place.
  QCoreApplication::processEvents();
  EXPECT_FALSE(forms::isLoaded<frmEditComments>());
  EXPECT_TRUE(f->isVisible());
}

TEST_F(EditCommentsTest, FailuresAreReportedAndTheFileLeftAlone) {
  // A file whose last segment runs past its end: damaged, and the writer refuses it even
  // when the save is forced.
  QByteArray cut = testenv::readFile(jfifJpeg(path("c.jpg"), QStringLiteral("x")));
  // Cutting ten bytes past that marker pair keeps the start of its segment but not its body, so
  // the stated length runs past the end.
  cut = cut.left(cut.indexOf("\xFF\xDB") + 10);
  const QString file = path("cut.jpg");
  testenv::writeFile(file, cut);
  jobOn(programJpeg(path("job.jpg")));
  // The job's image is a program-made JPEG, but PathOrigine now names the cut file, which is the
  // one the editor reads.
  job.PathOrigine = file;
  ui().clearCalls();
  frmEditComments* w = frmEditComments::instance();
  // Opening alone yields one message, the damaged warning, and leaves Sauver disabled.
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].contains(QStringLiteral("endommagées")));
  EXPECT_FALSE(w->cmdSave->isEnabled());
  w->txtCommentaire->setPlainText(QStringLiteral("nouveau"));
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  // DoClick runs the save handler although the button is disabled; this is the forced save.
  w->cmdSave->DoClick();
  const QStringList texts = ui().messageTexts();
  ASSERT_EQ(texts.size(), 3);  // the question, the warning of the new reading, the failure
  // Error 75 names the file, and the message ends with the procedure and the form, so the failure
  // is reported from cmdSave_Click.
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Error 75 (") + file)) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].endsWith(QStringLiteral("in procedure cmdSave_Click of Feuille frmEditComments")));
  EXPECT_FALSE(texts.contains(QStringLiteral("Modifications OK !")));
  // The cut file keeps its bytes exactly.
  EXPECT_EQ(testenv::readFile(file), cut);
  // No hidden file is left in the test folder, so nothing written beside the file survives the
  // failed save.
  EXPECT_EQ(QDir(path(QString())).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden).size(), 0);

  // A file that cannot be read: reported, "Sauver" off, the program goes on.
  ui().clearCalls();
  ui().push("path:" + path("missing.jpg"));
  w->cmdOpen->DoClick();
  ASSERT_EQ(ui().messageTexts().size(), 1);
  // A missing path gives Error 53 as the single message, then Sauver is off and the info list
  // empty; the editor stays open for the next file.
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(QStringLiteral("Error 53 (")));
  EXPECT_FALSE(w->cmdSave->isEnabled());
  EXPECT_EQ(w->lstInfos->count(), 0);

  // A BMP has nothing to write: reported, unchanged.
  const QString bmp = path("b.bmp");
  // A 4 x 4 red BMP, which the editor opens with Sauver on.
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "4x4", "xc:red", bmp});
  const QByteArray bmpBytes = testenv::readFile(bmp);
  ui().push("path:" + bmp);
  w->cmdOpen->DoClick();
  EXPECT_TRUE(w->cmdSave->isEnabled());
  ui().clearCalls();
  ui().push(QStringLiteral("Yes"));
  w->cmdSave->DoClick();
  EXPECT_FALSE(ui().messageTexts().contains(QStringLiteral("Modifications OK !")));
  // Yes to the question still brings no success notice, and the BMP keeps its bytes.
  EXPECT_EQ(testenv::readFile(bmp), bmpBytes);
}

namespace {

// A 2 x 2 grey TIFF of one strip, made here: IFD0 at 8, the strip of 4 bytes after it.
QByteArray tinyTiff() {
  QByteArray t("II\x2A\0\x08\0\0\0", 8);
  struct E {
    quint16 tag, format;
    quint32 value;
  } entries[] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                 {273, 4, 0}, {277, 3, 1}, {278, 3, 2}, {279, 4, 4}};
  // 122 = 8 header bytes + the 2-byte entry count + 9 entries of 12 bytes + the 4-byte
  // next-directory offset, so the strip begins right after the directory.
  const quint32 strip = 8 + 2 + 12 * 9 + 4;
  // Writes the n low bytes of v, least significant first.
  auto le = [](quint32 v, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(char(v >> (8 * i)));
    return b;
  };
  t += le(9, 2);
  // Every entry has a count of 1; the entry with tag 273 gets the computed strip offset in place
  // of its listed 0.
  for (const E& e : entries) t += le(e.tag, 2) + le(e.format, 2) + le(1, 4) + le(e.tag == 273 ? strip : e.value, 4);
  // Four zero bytes end the directory chain.
  t += le(0, 4);
  // The four pixel bytes of the 2 x 2 strip.
  return t + QByteArray("\x10\x40\x80\xC0", 4);
}

}  // namespace

TEST_F(EditCommentsTest, FilesThatDoNotReadWholeAreNeverWritten) {
  const QString png = path("whole.png");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "64x64", "plasma:fractal", png});
  const QString gif = path("whole.gif");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "32x32", "plasma:fractal", gif});
  const QByteArray pngBytes = testenv::readFile(png);
  const QByteArray gifBytes = testenv::readFile(gif);
  const QByteArray jpegBytes = testenv::readFile(jfifJpeg(path("whole.jpg"), QStringLiteral("x")));
  // More than 2000 bytes leaves room for the cut made 1000 bytes past the IDAT name.
  ASSERT_GT(pngBytes.size(), 2000);
  // The last byte is the trailer that the "GIF without trailer" case removes.
  ASSERT_TRUE(gifBytes.endsWith('\x3B'));
  const qsizetype idat = pngBytes.indexOf("IDAT");
  QByteArray tiffEntryPast = tinyTiff();
  // Offset 8 holds the entry count; 10 makes a reader look for a tenth entry where the
  // next-directory offset and the strip stand.
  tiffEntryPast.replace(8, 2, QByteArray("\x0A\0", 2));  // ten entries where nine stand
  QByteArray tiffStripPast = tinyTiff();
  // Offset 8 + 2 + 12 * 8 + 8 is the value field of the ninth entry, the strip's byte count of 4;
  // the new value 256 runs the strip past the file's end.
  tiffStripPast.replace(8 + 2 + 12 * 8 + 8, 4, QByteArray("\x00\x01\0\0", 4));  // 256 bytes
  struct Case {
    const char* name;
    QString extension;
    QByteArray whole, cut;
  } cases[] = {
      {"PNG cut in the middle of IDAT", "png", pngBytes, pngBytes.left(idat + 1000)},
      {"PNG without IEND", "png", pngBytes, pngBytes.left(pngBytes.size() - 12)},
      {"PNG with a chunk past the end", "png", pngBytes,
       pngBytes.left(pngBytes.size() - 12) + QByteArray("\0\0\x10\0tEXtabc", 11) + pngBytes.right(12)},
      {"GIF without trailer", "gif", gifBytes, gifBytes.chopped(1)},
      {"GIF whose blocks run past the end", "gif", gifBytes, gifBytes.chopped(4)},
      {"TIFF whose strip runs past the end", "tif", tinyTiff(), tiffStripPast},
      {"TIFF whose entries run past the end", "tif", tinyTiff(), tiffEntryPast},
      {"JPEG whose segment runs past the end", "jpg", jpegBytes, jpegBytes.left(jpegBytes.indexOf("\xFF\xDB") + 10)},
  };
  // The job holds a program JPEG so that the editor can be created; each case then opens its own
  // files through cmdOpen.
  jobOn(programJpeg(path("job.jpg")));
  frmEditComments* w = frmEditComments::instance();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    // The file read whole opens as usual.
    const QString whole = path(QStringLiteral("w%1.%2").arg(n).arg(c.extension));
    testenv::writeFile(whole, c.whole);
    ui().clearCalls();
    ui().push("path:" + whole);
    w->cmdOpen->DoClick();
    // The whole file opens with no message and Sauver on, so the warning below comes from the cut
    // alone.
    EXPECT_TRUE(ui().messageTexts().isEmpty());
    EXPECT_TRUE(w->cmdSave->isEnabled());

    const QString file = path(QStringLiteral("c%1.%2").arg(n).arg(c.extension));
    testenv::writeFile(file, c.cut);
    ui().clearCalls();
    ui().push("path:" + file);
    w->cmdOpen->DoClick();
    ASSERT_EQ(ui().messageTexts().size(), 1);
    EXPECT_TRUE(ui().messageTexts()[0].contains(QStringLiteral("sont endommagées"))) << ui().messageTexts()[0].toStdString();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    // Even a forced save writes nothing and says no "OK".
    ui().clearCalls();
    ui().push(QStringLiteral("Yes"));
    w->cmdSave->DoClick();
    EXPECT_FALSE(ui().messageTexts().contains(QStringLiteral("Modifications OK !")));
    // The cut file still holds its exact bytes after the forced save.
    EXPECT_EQ(testenv::readFile(file), c.cut);
  }
  // No hidden file is left in the folder after all eight cases.
  EXPECT_EQ(QDir(path(QString())).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(EditCommentsTest, AFileWhoseEntriesShareOneLargeValueOpensDamagedAndTheProgramGoesOn) {
  // 60 000 entries pointing at one value of 1 MB: copied per entry, 60 GB. The editor runs
  // in a child process that ends itself past 1 GB.
  testenv::ChildProcessTests children;
  const QString bomb = path("shared.tif");
  const QByteArray bytes = testenv::tiffWithSharedValue(60000, 1 << 20);
  testenv::writeFile(bomb, bytes);
  const QString other = jfifJpeg(path("other.jpg"), QStringLiteral("Titre=apr\u00e8s"));
  jobOn(programJpeg(path("job.jpg")));
  // The block runs in a child process and must exit with code 0; a crash, a kill or any other exit
  // code fails the test.
  EXPECT_EXIT(
      {
        frmEditComments* w = frmEditComments::instance();
        testenv::endChildAfter(
            [&] {
              ui().clearCalls();
              ui().push("path:" + bomb);
              w->cmdOpen->DoClick();
              // Each check returns a reason on failure; the empty QString at the end means every
              // check passed.
              if (!forms::isLoaded<frmEditComments>()) return QStringLiteral("the editor closed");
              const QStringList said = ui().messageTexts();
              if (said.size() != 1 || !said[0].contains(QStringLiteral("sont endommagées")))
                return QStringLiteral("not the damaged warning: ") + said.join(QLatin1Char('|'));
              if (w->cmdSave->isEnabled()) return QStringLiteral("Sauver is enabled");
              // The file must still hold the exact bytes written above.
              if (testenv::readFile(bomb) != bytes) return QStringLiteral("the file changed");
              // And the editor goes on with the next file.
              ui().clearCalls();
              ui().push("path:" + other);
              w->cmdOpen->DoClick();
              // The same editor must then open an ordinary JPEG with no message, Sauver on and its
              // comment shown.
              if (!ui().messageTexts().isEmpty() || !w->cmdSave->isEnabled() ||
                  w->txtCommentaire->toPlainText() != QStringLiteral("Titre=apr\u00e8s"))
                return QStringLiteral("the next file did not open as usual");
              return QString();
            },
            (qint64(64) << 20) + 4 * bytes.size(), qint64(1) << 30);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(EditCommentsTest, OnlyAJpegCommentCanBeTyped) {
  const QString tif = path("t.tif");
  testenv::writeFile(tif, tinyTiff());
  const QString png = path("p.png");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "8x8", "xc:red", png});
  const QString gif = path("g.gif");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "8x8", "xc:red", gif});
  const QString jpeg = jfifJpeg(path("j.jpg"), QStringLiteral("texte"));
  jobOn(programJpeg(path("job.jpg")));
  frmEditComments* w = frmEditComments::instance();
  // Before any other file is opened, the comment box for the job's JPEG is editable and has no
  // tooltip.
  EXPECT_FALSE(w->txtCommentaire->isReadOnly());
  EXPECT_TRUE(w->txtCommentaire->toolTip().isEmpty());
  // Inside the loop `f` is a path and hides the fixture's window member of the same name.
  for (const QString& f : {tif, png, gif}) {
    SCOPED_TRACE(f.toStdString());
    ui().push("path:" + f);
    w->cmdOpen->DoClick();
    EXPECT_TRUE(w->txtCommentaire->isReadOnly());
    EXPECT_EQ(w->txtCommentaire->toolTip(),
              QStringLiteral("Le commentaire de ce format de fichier n'est pas modifiable ici : seul celui des images "
                             "JPEG l'est."));
    // Sauver stays on for these formats even though their comment cannot be typed.
    EXPECT_TRUE(w->cmdSave->isEnabled());
    // A save rewrites the file from what was read, and says so only after the write.
    ui().clearCalls();
    ui().push(QStringLiteral("Yes"));
    w->cmdSave->DoClick();
    EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Modifications OK !"));
    // After the save the box is still read-only for the same file.
    EXPECT_TRUE(w->txtCommentaire->isReadOnly());
  }
  // Back to a JPEG: the comment is shown and can be typed again.
  ui().push("path:" + jpeg);
  w->cmdOpen->DoClick();
  EXPECT_FALSE(w->txtCommentaire->isReadOnly());
  EXPECT_TRUE(w->txtCommentaire->toolTip().isEmpty());
  // Opening a JPEG clears the read-only state and the tooltip and shows its comment.
  EXPECT_EQ(w->txtCommentaire->toPlainText(), QStringLiteral("texte"));
}

TEST_F(EditCommentsTest, TheMainWindowOpensItOnlyForItsOwnImagesAtStepOne) {
  const QString own = programJpeg(path("own.jpg"));
  ui().push("path:" + own);
  // The queued path answers the open dialog; the file loads at step 1, and SecondFormatage is true
  // for this program-made file but false for the other image below.
  f->mnuOuvriFichier_Click();
  ASSERT_EQ(job.EtapeTravail, 1);
  ASSERT_TRUE(job.SecondFormatage);
  ASSERT_TRUE(f->mnuEditComments->isEnabled());
  f->mnuEditComments->trigger();
  ASSERT_TRUE(forms::isLoaded<frmEditComments>());
  // The CR LF line ends of kProgramText are shown as plain line feeds.
  EXPECT_EQ(frmEditComments::instance()->txtCommentaire->toPlainText(),
            QStringLiteral("[Main]\nApplication=Ostravel 2.1.7\nTitreImage=Navicula\n"));

  // Resizing (step 2) unloads the editor; the guard then refuses.
  jobimages::put(f, jobimages::picture(320, 240), 2);
  // Putting an image at step 2 unloads the open editor and disables the menu entry.
  EXPECT_FALSE(forms::isLoaded<frmEditComments>());
  EXPECT_FALSE(f->mnuEditComments->isEnabled());
  ui().clearCalls();
  // Calling the action directly still meets the guard, which shows its message and opens nothing.
  programactions::mnuEditComments_Click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Veuillez charger une image formatée OV ...")});
  EXPECT_FALSE(forms::isLoaded<frmEditComments>());

  // Another image (not made by the program): the message, no editor.
  ui().push("path:" + testimages::jpeg(path("other.jpg"), 640, 480));
  f->mnuOuvriFichier_Click();
  ASSERT_EQ(job.EtapeTravail, 1);
  ASSERT_FALSE(job.SecondFormatage);
  ui().clearCalls();
  f->mnuEditComments->trigger();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Veuillez charger une image formatée OV ...")});
  EXPECT_FALSE(forms::isLoaded<frmEditComments>());

  // Loading a new image (step 1) unloads an open editor.
  ui().push("path:" + own);
  f->mnuOuvriFichier_Click();
  f->mnuEditComments->trigger();
  ASSERT_TRUE(forms::isLoaded<frmEditComments>());
  ui().push("path:" + own);
  f->mnuOuvriFichier_Click();
  // Loading the program's own image again while the editor is open unloads the editor.
  EXPECT_FALSE(forms::isLoaded<frmEditComments>());
}

TEST_F(EditCommentsTest, PictureForPeopleToLookAt) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  const QString own = programJpeg(path("own.jpg"));
  jobOn(testimages::jpeg(path("photo.jpg"), 800, 600));
  // The job shows one photo while PathOrigine names another file with a longer program-style
  // comment, so the picture shows a filled list and comment.
  job.PathOrigine = jfifJpeg(path("shown.jpg"),
                             QStringLiteral("[Main]\r\nApplication=Ostravel 2.1.7\r\nTitreImage=Navicula radiosa\r\n"
                                            "NomAuteur=Jean Dupont\r\nDateImage=12/03/2024\r\nMicroscope=Zeiss "
                                            "Axio\r\nObjectif=x40\r\n"));
  Q_UNUSED(own);
  frmEditComments* w = frmEditComments::instance();
  w->Show();
  // Events run for 20 rounds before the grab so that the shown window has been laid out and
  // painted.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // The picture is saved as edit-comments.png in the OSTRAVEL_SHOTS folder; a failed save fails
  // the test.
  ASSERT_TRUE(w->grab().save(QDir(shotsFolder()).filePath(QStringLiteral("edit-comments.png"))));
}
