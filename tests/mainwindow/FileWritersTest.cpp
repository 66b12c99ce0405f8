// Every writer of the program's files against what a user's disk does to it: a full disk,
// a folder that cannot be written, a folder in the file's place, a file that cannot be
// read, a private file. A failure is reported as the writer usually reports it and the
// previous file stays byte for byte; a success keeps the mode of the file it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <array>
#include <functional>

#include "core/ObjectiveList.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "escutelle/ListFile.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/SaveResult.h"
#include "measure/TableMesureFile.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/support/TestSupport.h"

namespace {

// What a write told its caller: success, or the text of the failure the user is shown.
struct Outcome {
  bool ok = false;
  QString report;
};

// Failure text comes from errors::reportModule with procedure "P" and module "M"; a success
// carries no text.
Outcome fromError(bool ok, const ErrorValue& e) {
  return {ok, ok ? QString() : errors::reportModule(e, QStringLiteral("P"), QStringLiteral("M"))};
}
// For writers that hand back their own reason string.
Outcome fromText(bool ok, const QString& why) { return {ok, why}; }

// Builds a table record with fixed fields in which only the microscope and pixel count vary, so
// each written record differs from the others.
TableMesure table(const char* micro, int16_t pixels) {
  TableMesure t;
  t.ApPhoto = QStringLiteral("Canon EOS 450D");
  t.LargeurPix = 4272;
  t.Microscope = QString::fromLatin1(micro);
  t.Commentaire = QStringLiteral("T2");
  t.Objectif = 40;
  t.Pixels = pixels;
  t.Microns = 10;
  return t;
}

// Two tables, as the table writers find the file.
void twoTables() {
  // Loads each record into the global TableCourante before append, which is how the writer
  // receives it.
  TableMesureFile f;
  f.open();
  TableCourante = table("Zeiss", 250);
  f.append();
  TableCourante = table("Olympus", 300);
  f.append();
  f.close();
}

// A step through TableMesureFile counts as a success unless it throws AppError, whose value
// becomes the report.
template <typename Step>
Outcome tableStep(Step step) {
  try {
    TableMesureFile f;
    f.open();
    step(f);
    return {true, {}};
  } catch (const AppError& e) {
    return fromError(false, e.value());
  }
}

struct Writer {
  const char* name;
  const char* file;                // in the program folder
  bool readsFirst;                 // the writer reads the file before it replaces it
  std::function<void()> prepare;   // makes the previous file (and what the writer needs)
  std::function<Outcome()> write;
};

std::vector<Writer> writers() {
  using testenv::path;
  using testenv::writeFile;
  return {
      {"settings", "UserConfig.ini", true,
       [] { writeFile(path("UserConfig.ini"), "[General]\r\nNomAuteur=Jean\r\nPoidsMax=500\r\n"); },
       [] {
         // EcrireConfig reports through the UI rather than a reason string, so the last message
         // shown becomes the report.
         const bool ok = EcrireConfig(QStringLiteral("General"), QStringLiteral("NumVersion"),
                                      QStringLiteral("217"), QStringLiteral("cmdOK_Click"),
                                      QStringLiteral("frmConfig"));
         const QStringList shown = testenv::ui().messageTexts();
         return Outcome{ok, shown.isEmpty() ? QString() : shown.last()};
       }},
      {"choice list", "lstProvenance.dat", false,
       [] { writeFile(path("lstProvenance.dat"), "\"\"\r\n\"Lac\"\r\n\"Mare\"\r\n"); },
       [] {
         ErrorValue e;
         const bool ok = escutelle::listfile::ecrire(path("lstProvenance.dat"),
                                                     {QString(), QStringLiteral("Étang"), QStringLiteral("Lac")}, &e);
         return fromError(ok, e);
       }},
      {"objectives", "objectif.dat", false, [] { objectives::writeDefault(); },
       [] {
         QString why;
         const bool ok = objectives::write({QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("63")}, &why);
         return fromText(ok, why);
       }},
      {"recent files", "recent.dat", false,
       [] { writeFile(path("recent.dat"), "\"/home/jean/a.jpg\"\r\n"); },
       [] {
         QString why;
         std::array<QString, 6> r;
         r[1] = QStringLiteral("/home/jean/b.jpg");
         r[2] = QStringLiteral("/home/jean/a.jpg");
         // Index 0 of the array is not written.
         return fromText(recent::write(r, &why), why);
       }},
      {"version file", "ostravel.ver", false, [] { writeFile(path("ostravel.ver"), "VER 216\r\n"); },
       [] {
         QString why;
         return fromText(startup::writeVersionFile(&why), why);
       }},
      {"table append", "table_mesure.dat", true, twoTables,
       [] {
         // append and rewrite take the record from TableCourante; rewrite(2) replaces the second
         // record and remove(2) drops it.
         TableCourante = table("Leica", 280);
         return tableStep([](TableMesureFile& f) { f.append(); });
       }},
      {"table rewrite", "table_mesure.dat", true, twoTables,
       [] {
         TableCourante = table("Nikon", 260);
         return tableStep([](TableMesureFile& f) { f.rewrite(2); });
       }},
      {"table delete", "table_mesure.dat", true, twoTables,
       [] { return tableStep([](TableMesureFile& f) { f.remove(2); }); }},
      {"table backup", "table_mesure.bak", false,
       [] {
         twoTables();
         // The backup target already holds other bytes, so a success shows up as changed content.
         writeFile(path("table_mesure.bak"), "older tables");
       },
       [] {
         ErrorValue e;
         return fromError(tablefile::backupTables(&e), e);
       }},
      {"JPEG save", "travail.jpg", false, [] { writeFile(path("travail.jpg"), "older picture"); },
       [] {
         QImage im(16, 16, QImage::Format_RGB32);
         im.fill(qRgb(20, 120, 60));
         ImageHandle h = nullptr;
         // The handle is destroyed whatever the save returns, and a failure's text comes from
         // Error_GetLast.
         Convert_PictureToImage(im, h);
         const bool ok = IO_SaveImage(h, path("travail.jpg"), imageformat::JPEG, 100, true);
         IO_DestroyImage(h);
         return fromText(ok, ok ? QString() : Error_GetLast());
       }},
      {"final copy", "final.jpg", false,
       [] {
         // The result's bytes differ from the earlier picture, so a successful copy changes the
         // target.
         writeFile(path("work/result.jpg"), QByteArray(3000, 'r'));
         writeFile(path("final.jpg"), "the user's earlier picture");
       },
       [] {
         QString why;
         return fromText(saveresult::copierResultat(path("work/result.jpg"), path("final.jpg"), &why), why);
       }},
  };
}

// Each value is one way the disk can turn against a write; the main loop sets each one up.
enum class Disk { ShortWrite, ReadOnlyFolder, FolderInItsPlace, Unreadable, Private };

struct Case {
  const char* name;
  Disk disk;
};

constexpr Case kCases[] = {
    {"full disk", Disk::ShortWrite},
    {"read-only folder", Disk::ReadOnlyFolder},
    {"a folder in its place", Disk::FolderInItsPlace},
    {"unreadable file", Disk::Unreadable},
    {"private file", Disk::Private},
};

// Masking with 07777 keeps only permission and special bits; a path that cannot be stat'ed gives
// 0.
mode_t modeOf(const QString& p) {
  struct stat st {};
  return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// chmod's result is ignored.
void setMode(const QString& p, mode_t mode) { ::chmod(QFile::encodeName(p).constData(), mode); }

class FileWritersTest : public Fresh {
 protected:
  // Makes the folder writable again and empties the global record, so the next test starts the
  // same whatever the last row left.
  void TearDown() override {
    setMode(testenv::programFolder(), 0755);
    TableCourante = TableMesure{};
    Fresh::TearDown();
  }
  // Empties the program folder for the next row.
  void clearFolder() {
    const QString folder = testenv::programFolder();
    // The folder is made writable first, since entries of a read-only folder cannot be removed.
    setMode(folder, 0755);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    testenv::ui().clearCalls();
  }
};

}  // namespace

TEST_F(FileWritersTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
  const QString folder = testenv::programFolder();
  // Every writer meets every disk case, each row in a freshly emptied folder with its previous
  // file laid down again.
  for (const Writer& w : writers()) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(w.name) + " / " + c.name);
      clearFolder();
      w.prepare();
      const QString target = path(QString::fromLatin1(w.file));
      // The target becomes a folder holding a file, so the writer must fail and leave that folder
      // and its content in place.
      if (c.disk == Disk::FolderInItsPlace) {
        QFile::remove(target);
        testenv::writeFile(target + QStringLiteral("/inside"), "kept");
      }
      // The content and folder listing are taken before any permission change, for the byte and
      // leftover-file checks afterwards.
      const QByteArray before = testenv::readFile(target);
      const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      if (c.disk == Disk::Unreadable) setMode(target, 0200);
      if (c.disk == Disk::Private) setMode(target, 0600);
      // Taken after the chmod, so the check is that the writer keeps the 0200 or 0600 just set.
      const mode_t modeBefore = modeOf(target);

      Outcome out;
      {
        // The block scopes the user switch and the size limit so both end before the folder mode
        // is restored and the checks run.
        std::optional<testenv::OrdinaryUser> user;
        if (c.disk == Disk::ReadOnlyFolder || c.disk == Disk::Unreadable) user.emplace(folder);
        if (c.disk == Disk::ReadOnlyFolder) setMode(folder, 0555);
        std::optional<testenv::FileSizeLimit> full;
        if (c.disk == Disk::ShortWrite) full.emplace(8);
        out = w.write();
      }
      setMode(folder, 0755);

      // An unreadable file only fails writers that read it first; a private file never fails.
      const bool shouldFail = c.disk == Disk::ShortWrite || c.disk == Disk::ReadOnlyFolder ||
                              c.disk == Disk::FolderInItsPlace ||
                              (c.disk == Disk::Unreadable && w.readsFirst);
      if (shouldFail) {
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.report.isEmpty());
        if (c.disk == Disk::FolderInItsPlace) {
          EXPECT_TRUE(QFileInfo(target).isDir());
          EXPECT_EQ(testenv::readFile(target + QStringLiteral("/inside")), QByteArray("kept"));
        } else {
          EXPECT_EQ(modeOf(target), modeBefore);
          // Made readable again before comparing, since the unreadable case left it 0200.
          setMode(target, 0600);
          EXPECT_EQ(testenv::readFile(target), before);
        }
        // No temp file is left behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
      } else {
        EXPECT_TRUE(out.ok) << out.report.toStdString();
        EXPECT_EQ(modeOf(target), modeBefore);
        setMode(target, 0600);
        // A success must change the bytes, as each writer's new content differs from the prepared
        // file.
        EXPECT_NE(testenv::readFile(target), before);
      }
    }
  }
}

// The settings writer's failure is shown in the program's usual form.
TEST_F(FileWritersTest, TheSettingsFailureIsShownAsAnError75) {
  testenv::writeFile(path("UserConfig.ini"), "[General]\r\nNomAuteur=Jean\r\n");
  {
    // The size limit makes EcrireConfig fail; the report is numbered 75, names the procedure and
    // form passed in, and the file keeps its bytes.
    testenv::FileSizeLimit full(8);
    EXPECT_FALSE(EcrireConfig(QStringLiteral("General"), QStringLiteral("NumVersion"), QStringLiteral("217"),
                              QStringLiteral("cmdOK_Click"), QStringLiteral("frmConfig")));
  }
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(QStringLiteral("Error 75 (")));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(QStringLiteral(") in procedure cmdOK_Click of Feuille frmConfig")));
  EXPECT_EQ(testenv::readFile(path("UserConfig.ini")), QByteArray("[General]\r\nNomAuteur=Jean\r\n"));
}

// A working folder under a name outside Windows-1252 is kept whole by the files that
// remember it.
TEST_F(FileWritersTest, NamesOutsideWindows1252AreKeptWhole) {
  // A Cyrillic and Greek path must round-trip through both the settings file and the recent file.
  const QString dossier = QStringLiteral("/home/irina/Фото/Διάτομα");
  ASSERT_TRUE(EcrireValeurIni(QStringLiteral("Dossier"), QStringLiteral("RepTravail"), dossier, CheminUserConfig()));
  EXPECT_EQ(LireValeurIni(QStringLiteral("Dossier"), QStringLiteral("RepTravail"), CheminUserConfig(), {}), dossier);
  std::array<QString, 6> r;
  r[1] = dossier + QStringLiteral("/navicula.jpg");
  r[2] = QStringLiteral("/home/irina/été.jpg");
  ASSERT_TRUE(recent::write(r));
  EXPECT_EQ(recent::read(), (QStringList{r[1], r[2]}));
}
