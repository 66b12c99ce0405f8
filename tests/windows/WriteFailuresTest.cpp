// Every writer of a user's file or of a data file, as the user meets it, on a small disk
// of the test's own under each condition a disk can put it in: a full disk, one free
// page, a read-only file, a read-only folder, a symbolic link, a folder in the file's
// place. A refused write keeps the file byte for byte with its mode, leaves no
// temporary file, and its message, in the program's form, names the file and gives the
// system's reason; through a link, the file it names is the one updated.
#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QPlainTextEdit>
#include <functional>

#include "core/JobState.h"
#include "core/Settings.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmGestionTables.h"
#include "measure/windows/frmListeMesure.h"
#include "metadata/windows/frmEditComments.h"
#include "platform/AppError.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/RichTextBox.h"
#include "retouch/AnnotationSettings.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// What the user was told: success, and every message shown.
struct Outcome {
  bool ok = false;
  QString message;
};

// All message texts joined by newlines; stage.check and the refusal test read this form.
QString shown() { return testenv::ui().messageTexts().join(QStringLiteral("\n")); }

// A picture of noise, so that every file made of it needs several pages.
QImage noise(int w, int h) { return jobimages::picture(w, h, 255, 11); }

// The third value goes where jpeg() passes its quality, 95 for JPEG here and 0 for TIFF.
void saveImage(const QString& path, int format, int flags) {
  ImageHandle h = jobimages::handle(noise(96, 96));
  ASSERT_TRUE(IO_SaveImage(h, path, format, flags, true)) << Error_GetLast().toStdString();
  IO_DestroyImage(h);
}

// A GIF89a of 2 x 2 pixels whose comment needs two pages.
QByteArray gifWithLongComment() {
  QByteArray g = QByteArray("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13) + QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
  g += QByteArray("\x21\xFE", 2);
  // Forty pieces of 255 bytes each, 10200 bytes in total, well above the 4096 bytes the test
  // requires of every previous file.
  for (int i = 0; i < 40; ++i) g += char(254) + QByteArray(254, 'c');
  g += '\0';
  g += QByteArray("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
  return g;
}

// The tables differ by camera name and by a sixth value of 500 + i, so twenty calls give twenty
// distinct records.
TableMesure uneTable(int i) {
  return TableMesure{QStringLiteral("Coolpix %1").arg(i), 2048, QStringLiteral("BH2"), QStringLiteral("Trinoc"),
                     40, static_cast<int16_t>(500 + i), 100, 0};
}

// Twenty tables: more than two pages.
void vingtTables() {
  TableMesureFile f;
  f.open();
  for (int i = 0; i < 20; ++i) {
    TableCourante = uneTable(i);
    f.append();
  }
  f.close();
  TableCourante = TableMesure{};
}

// A comment line of 9000 characters placed before the given section pushes the file past 4096
// bytes and leaves the section readable.
QByteArray longIni(const QByteArray& head) {
  QByteArray b = "; " + QByteArray(9000, 'n') + "\r\n" + head;
  return b;
}

// The name labels the trace. prepare builds the previous file, and write performs the user's
// action and reports what the user saw.
struct Writer {
  const char* name;
  const char* file;  // on the scratch disk, which is also the program folder
  // Makes the previous file at `target` and what the writer needs beside it.
  std::function<void(const QString& target)> prepare;
  std::function<Outcome(const QString& target)> write;
};

class WriteFailuresTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    f = frmFichierPhoto::instance();
    f->Show();
    // Kept so that each case and TearDown can point OSTRAVEL_HOME back at the test's own program
    // folder.
    programFolder_ = qEnvironmentVariable("OSTRAVEL_HOME");
  }
  void TearDown() override {
    qputenv("OSTRAVEL_HOME", programFolder_.toUtf8());
    WindowTest::TearDown();
  }

  // Points the job at the target, types a new comment and saves, with a Yes queued for the
  // confirmation. Success is read from the "Modifications OK !" message, and the window is
  // unloaded so none is left loaded for the next case.
  Outcome metadataSave(const QString& target) {
    job.PathOrigine = target;
    frmEditComments* w = frmEditComments::instance();
    w->txtCommentaire->setPlainText(QStringLiteral("nouveau commentaire"));
    ui().clearCalls();
    ui().push(QStringLiteral("Yes"));
    w->cmdSave->DoClick();
    const Outcome out{ui().messageTexts().contains(QStringLiteral("Modifications OK !")), shown()};
    forms::unload<frmEditComments>();
    return out;
  }

  std::vector<Writer> writers() {
    // prepare writes the image with the given maker and then puts a 64 x 48 noise picture into the
    // main window; the write is always the metadata save.
    auto metadata = [this](const char* name, const char* file, std::function<void(const QString&)> make) {
      return Writer{name, file,
                    [this, make](const QString& target) {
                      make(target);
                      jobimages::put(f, noise(64, 48), 1);
                    },
                    [this](const QString& target) { return metadataSave(target); }};
    };
    // texteSeul chooses plain or rich text. The "path:" answer queued before enregistrer supplies
    // the target as the path it asks for.
    auto notebook = [this](const char* name, const char* file, bool texteSeul) {
      return Writer{name, file,
                    [](const QString& target) { testenv::putBytes(target, QByteArray(9000, 'o')); },
                    [this, texteSeul](const QString& target) {
                      RichTextBox box;
                      box.setPlainText(QString(9000, u'm'));
                      ui().clearCalls();
                      ui().push(QStringLiteral("path:") + target);
                      const bool ok = carnetfichier::enregistrer(&box, texteSeul, QStringLiteral("EnregistrerCarnet"),
                                                                 QStringLiteral("frmListeMesure"));
                      return Outcome{ok, shown()};
                    }};
    };
    return {
        metadata("metadata JPEG", "photo.jpg", [](const QString& t) { saveImage(t, imageformat::JPEG, 95); }),
        metadata("metadata TIFF", "photo.tif", [](const QString& t) { saveImage(t, imageformat::TIFF, 0); }),
        metadata("metadata PNG", "photo.png", [](const QString& t) { ASSERT_TRUE(noise(96, 96).save(t, "PNG")); }),
        metadata("metadata GIF", "photo.gif", [](const QString& t) { testenv::putBytes(t, gifWithLongComment()); }),
        notebook("notebook text", "carnet.txt", true),
        notebook("notebook rich text", "carnet.rtf", false),
        {"annotation settings", "UserAnnotation.ini",
         [](const QString& target) { testenv::putBytes(target, longIni("[Texte]\r\nTxtFontSize=12\r\n")); },
         [](const QString& target) {
           annotation::Reglages r;
           r.TxtFontSize = 20;
           // EcritureIni returns an error only on failure; reportForm turns it into the message
           // the annotation window would show.
           const auto e = annotation::EcritureIni(r, target);
           return Outcome{!e, e ? errors::reportForm(*e, QStringLiteral("EcritureIni"), QStringLiteral("frmAnnotations2"))
                                : QString()};
         }},
        {"settings", "UserConfig.ini",
         [](const QString& target) { testenv::putBytes(target, longIni("[General]\r\nNomAuteur=Jean\r\n")); },
         [this](const QString&) {
           ui().clearCalls();
           // The target is not passed: EcrireConfig writes UserConfig.ini in the program folder,
           // which OSTRAVEL_HOME now points at the disk.
           const bool ok = EcrireConfig(QStringLiteral("General"), QStringLiteral("NomAuteur"), QStringLiteral("Hélène"),
                                        QStringLiteral("cmdOK_Click"), QStringLiteral("frmConfig"));
           return Outcome{ok, shown()};
         }},
        {"table file", "table_mesure.dat", [](const QString&) { vingtTables(); },
         [](const QString&) {
           // A failed write surfaces as an AppError thrown from the table file. The catch turns it
           // into the module-form report the program shows.
           try {
             TableMesureFile t;
             t.open();
             TableCourante = uneTable(99);
             t.append();
             return Outcome{true, {}};
           } catch (const AppError& e) {
             return Outcome{false, errors::reportModule(e.value(), QStringLiteral("AjouterTable"),
                                                        QStringLiteral("modOpTableMesure"))};
           }
         }},
        {"table backup", "table_mesure.bak",
         [](const QString& target) {
           vingtTables();
           testenv::putBytes(target, QByteArray(9000, 'b'));
           // The window is created during prepare, so the write step consists only of the backup
           // click and its messages.
           frmGestionTables::instance();
         },
         [this](const QString&) {
           ui().clearCalls();
           frmGestionTables::instance()->cmdBackupMesure_Click();
           const Outcome out{ui().messageTexts().contains(QStringLiteral("Tables de secours sauvegardées !")), shown()};
           forms::unload<frmGestionTables>();
           return out;
         }},
        {"saved image", "travail.jpg", [](const QString& target) { saveImage(target, imageformat::JPEG, 95); },
         [](const QString& target) {
           ImageHandle h = jobimages::handle(noise(128, 128));
           const bool ok = IO_SaveImage(h, target, imageformat::JPEG, 90, true);
           IO_DestroyImage(h);
           // Builds the program's "Error - " form by hand from the imaging library's last error.
           return Outcome{ok, ok ? QString() : QStringLiteral("Error - ") + Error_GetLast()};
         }},
        {"save window", "final.jpg",
         [this](const QString& target) {
           saveImage(target, imageformat::JPEG, 95);
           // The settings and the job both get the TitreImage option, and the noise picture
           // carries title metadata, before cmdPreparer builds the result to be saved.
           testenv::putBytes(CheminUserConfig(), "[General]\r\nTitreImage=1\r\n");
           job.OptionTitreImage = QStringLiteral("1");
           jobimages::put(f, noise(400, 300), 3, QStringLiteral("[Main]\r\nTitreImage=Vue\r\n"));
           frmEnregistrer* w = frmEnregistrer::instance();
           w->Show();
           w->cmdPreparer->DoClick();
           // The result frame must be visible after preparation, or the confirm step has nothing
           // to save; the messages shown explain a failure.
           ASSERT_TRUE(w->fraResultat->isVisible()) << shown().toStdString();
         },
         [this](const QString& target) {
           ui().clearCalls();
           ui().push(QStringLiteral("path:") + target);
           frmEnregistrer::instance()->cmdConfirmer->DoClick();
           const Outcome out{ui().messageTexts().contains(QStringLiteral("Sauvegarde OK")), shown()};
           forms::unload<frmEnregistrer>();
           return out;
         }},
    };
  }

  // The main window shown in SetUp; the metadata and save-window writers put their pictures into
  // it.
  frmFichierPhoto* f = nullptr;
  QString programFolder_;
};

}  // namespace

TEST_F(WriteFailuresTest, EveryWriterUnderEveryCondition) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  const QString disk = testenv::home() + QStringLiteral("/disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  for (const Writer& w : writers()) {
    for (const testenv::ConditionCase& c : testenv::kConditions) {
      SCOPED_TRACE(std::string(w.name) + " / " + c.name);
      // Lays out the writer's file on the disk under condition c; target() is the path every step
      // below uses.
      testenv::Stage stage(disk, QString::fromLatin1(w.file), c);
      // The disk is the program folder too: the data files live there.
      qputenv("OSTRAVEL_HOME", disk.toUtf8());
      w.prepare(stage.target());
      ASSERT_TRUE(QFileInfo(stage.target()).isFile());
      // Every previous file must be larger than one 4096-byte page, so a disk left with one free
      // page cannot hold its rewrite.
      ASSERT_GT(QFileInfo(stage.target()).size(), 4096) << "one free page would be enough";
      // The condition is applied only after prepare, so the preparation itself writes normally.
      stage.arrange();
      Outcome out;
      // Only the write runs under the condition; check then compares the success flag and the
      // message with what the condition should allow.
      stage.during([&] { out = w.write(stage.target()); });
      stage.check(out.ok, out.message);
      // When the condition refused the write, the message must take one of the two failure forms
      // used by the writers: a report naming a procedure, or "Error - ".
      if (stage.refused()) {
        // The program's own form of a failure.
        EXPECT_TRUE(out.message.contains(QStringLiteral(" in procedure ")) || out.message.startsWith(QStringLiteral("Error - ")))
            << out.message.toStdString();
      }
      ui().clearCalls();
      qputenv("OSTRAVEL_HOME", programFolder_.toUtf8());
    }
  }
}
