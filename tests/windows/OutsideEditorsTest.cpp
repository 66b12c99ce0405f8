/*
 * Exercises handing the working image to the external programs configured in job.ApExt and taking
 * the edited file back. A small shell script is configured as the program: it writes its argument
 * count and its arguments to argv.txt beside itself, and recordedArgs waits for that file, so each
 * test can check exactly what was passed. Export at step 2 writes temp.jpg in the working folder
 * and opens a window with one icon per configured program, and an icon click starts that program
 * on the file. Import reads temp.jpg back over the images when its size matches. The program menu
 * starts a program alone, or with the loaded photo after a Yes/No/Cancel question; the folder
 * names contain blanks, so a path split into several arguments would show in the recorded count.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QThread>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "mainwindow/windows/frmApExterne.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// A stand-in editor: records its argument count and arguments, one a line, beside itself.
QString makeEditor(const QString& folder, const QString& name = QStringLiteral("editeur.sh")) {
  // Writes the count, then each argument on its own line; writing to a temporary file and renaming
  // it means argv.txt appears only once complete, so a waiter never reads half a file.
  QDir().mkpath(folder);
  const QString script = folder + "/" + name;
  testenv::writeFile(script,
                     "#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/argv.txt\"\n"
                     "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
  // Read and execute for everyone and write for the owner, so the script can be started directly.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  return script;
}

// The recorded arguments (count first), or nothing after the time-out.
QStringList recordedArgs(const QString& folder, int timeoutMs = 60000) {
  const QString file = folder + "/argv.txt";
  QElapsedTimer t;
  t.start();
  // Polls every 20 ms and lets the event loop run in between.
  while (!QFile::exists(file) && t.elapsed() < timeoutMs) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  if (!QFile::exists(file)) return {};
  QStringList lines = QString::fromUtf8(testenv::readFile(file)).split(u'\n');
  // The script's final newline would otherwise leave an empty last entry.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Removing the file makes the next call wait for a fresh run rather than read this one.
  QFile::remove(file);
  return lines;
}

class OutsideEditorsTest : public WindowTest {
 protected:
  // Every test starts with the main window shown, one program in the first of the four slots, and
  // an existing working folder whose export file is temp.jpg.
  void SetUp() override {
    WindowTest::SetUp();
    f = frmFichierPhoto::instance();
    f->Show();
    programs = testenv::home() + "/Mes programmes";
    editor = makeEditor(programs);
    job.ApExt = {editor, QString(), QString(), QString()};
    job.RepTravail = testenv::home() + "/Dossier de travail";
    QDir().mkpath(job.RepTravail);
    workFile = job.RepTravail + "/temp.jpg";
  }
  frmFichierPhoto* f = nullptr;
  QString programs, editor, workFile;
};

}  // namespace

TEST_F(OutsideEditorsTest, ExportAtStep2HandsTheWholePathToTheEditor) {
  jobimages::put(f, jobimages::picture(320, 240), 2);
  ui().clearCalls();
  ASSERT_TRUE(f->Toolbar2->buttonEnabled("Exporter"));
  f->Toolbar2->button("Exporter")->trigger();

  ASSERT_TRUE(testenv::exists(workFile));
  ImageHandle back = nullptr;
  // The export holds the full 320 x 240 image.
  ASSERT_TRUE(IO_LoadImage(workFile, back));
  EXPECT_EQ(Info_Width(back), 320);
  EXPECT_EQ(Info_Height(back), 240);
  IO_DestroyImage(back);
  if (testenv::hasTool("/usr/bin/identify")) {
    // When installed, ImageMagick's identify reports a JPEG quality of 100.
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", workFile}).trimmed(), QByteArray("100"));
  }
  EXPECT_EQ(job.FichierExporte, workFile);
  // The toolbar button stays pressed while the export window is open.
  EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 1);

  ASSERT_TRUE(forms::isLoaded<frmApExterne>());
  frmApExterne* w = frmApExterne::instance();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" Exportation d'image"));
  EXPECT_EQ(forms::owner(w), f);
  // Carriage returns are removed before splitting, so CR LF lines compare as plain lines.
  const QStringList lines = w->txtInfos->toPlainText().remove(u'\r').split(u'\n');
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], QStringLiteral("Infos : Une fois votre modification effectuée"));
  EXPECT_EQ(lines[2], QStringLiteral("en conservant le nom [temp.jpg]   (très important)"));
  EXPECT_EQ(lines[6], QStringLiteral("avec l'icône outils [Importer] = flèche gauche"));
  // One icon per configured program: only slot 0 is set, so the other three stay hidden, and the
  // tooltip is the program's file name.
  EXPECT_FALSE(w->picIcone[0]->isHidden());
  EXPECT_EQ(w->picIcone[0]->toolTip(), NomFichierSeul(editor));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(w->picIcone[static_cast<size_t>(i)]->isHidden()) << i;
  EXPECT_TRUE(ui().calls().empty());

  w->picIcone_Click(0);
  // A single argument: the whole path, blanks included.
  EXPECT_EQ(recordedArgs(programs), (QStringList{"1", workFile}));
  // Starting the program closes the window, clears the exported name and releases the button;
  // Importer then replaces Exporter on the toolbar.
  EXPECT_FALSE(forms::isLoaded<frmApExterne>());
  EXPECT_TRUE(job.FichierExporte.isEmpty());
  EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 0);
  EXPECT_FALSE(f->toolButtonWanted(f->Toolbar2, "Exporter"));
  EXPECT_TRUE(f->toolButtonWanted(f->Toolbar2, "Importer"));
  EXPECT_TRUE(f->Toolbar2->buttonEnabled("Importer"));
}

TEST_F(OutsideEditorsTest, ImportOfTheEditedFileReplacesTheImages) {
  jobimages::put(f, jobimages::picture(320, 240), 2);
  // The toolbar as it stands after an export.
  f->setToolButton(f->Toolbar2, "Exporter", false);
  f->setToolButton(f->Toolbar2, "Importer", true);
  // A solid white JPEG of the same size is written as the edited file, at quality 100.
  ImageHandle edited = kittest::solid(320, 240, 0xFFFFFF);
  ASSERT_TRUE(IO_SaveImage(edited, workFile, imageformat::JPEG, 100, true));
  IO_DestroyImage(edited);
  ui().clearCalls();
  f->Toolbar2->button("Importer")->trigger();
  EXPECT_TRUE(ui().calls().empty());
  // Checked above 240 rather than at 255, since JPEG can shift values; the working, formatted and
  // displayed images all change.
  EXPECT_GT(kittest::pixel(job.ImageTravail, 5, 5) & 0xFF, 240);
  EXPECT_GT(kittest::pixel(job.ImageFormatee, 5, 5) & 0xFF, 240);
  EXPECT_GT(qRed(f->imaOrigine->picture().pixel(5, 5)), 240);
  // The imported file is removed after use.
  EXPECT_FALSE(testenv::exists(workFile));
  EXPECT_EQ(job.Largeur, 320);
  EXPECT_TRUE(f->toolButtonWanted(f->Toolbar2, "Exporter"));
  EXPECT_FALSE(f->toolButtonWanted(f->Toolbar2, "Importer"));
}

TEST_F(OutsideEditorsTest, ImportRefusesAnotherSizeAndKeepsTheEditedFile) {
  jobimages::put(f, jobimages::picture(320, 240), 2);
  // 20 pixels narrower than the 320-pixel original.
  ImageHandle edited = kittest::solid(300, 240, 0xFFFFFF);
  ASSERT_TRUE(IO_SaveImage(edited, workFile, imageformat::JPEG, 100, true));
  IO_DestroyImage(edited);
  const ImageHandle before = job.ImageTravail;
  ui().clearCalls();
  f->Toolbar2_ButtonClick("Importer");
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Les dimensions de l'original et de l'image retouchée sont "
                                                 "différentes\r\n(vous ne devez pas redimensionner en dehors de "
                                                 "l'application ...)"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Erreur image"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  // The edited file is kept, the images stay unchanged, and the toolbar offers Exporter again.
  EXPECT_TRUE(testenv::exists(workFile));
  EXPECT_EQ(job.ImageTravail, before);
  EXPECT_TRUE(f->toolButtonWanted(f->Toolbar2, "Exporter"));
  EXPECT_FALSE(f->toolButtonWanted(f->Toolbar2, "Importer"));

  // With no file at all, the import reports that the file cannot be found or read.
  QFile::remove(workFile);
  ui().clearCalls();
  f->Toolbar2_ButtonClick("Importer");
  EXPECT_EQ(ui().messageTexts(),
            QStringList{"Votre fichier est introuvable\r\nou n'est pas une image reconnue par l'application !"});
}

TEST_F(OutsideEditorsTest, ExportIsRefusedWithoutWorkingFolderOrFirstEditor) {
  jobimages::put(f, jobimages::picture(64, 48), 2);
  // No folder, a folder that does not exist, and programs set only after an empty first slot; each
  // must stop before anything is written.
  const struct {
    QString folder;
    std::array<QString, 4> programs;
    const char* text;
  } cases[] = {
      {QString(), {editor, {}, {}, {}},
       "Vous n'avez pas configuré de dossier de travail !\r\n(cf. menu Outils/Options/Dossiers)"},
      {testenv::home() + "/absent", {editor, {}, {}, {}},
       "Vous n'avez pas configuré de dossier de travail !\r\n(cf. menu Outils/Options/Dossiers)"},
      {job.RepTravail, {QString(), editor, editor, editor},
       "Vous n'avez pas configuré d'applications externes !\r\n(cf. menu Outils/Options)"},
  };
  const QString folder = job.RepTravail;
  for (const auto& c : cases) {
    job.RepTravail = c.folder;
    job.ApExt = c.programs;
    ui().clearCalls();
    f->Toolbar2->button("Exporter")->trigger();
    ASSERT_EQ(ui().calls().size(), 1u);
    EXPECT_EQ(ui().calls()[0].text, QString::fromUtf8(c.text));
    // All three share this title, even the one about programs.
    EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Dossier introuvable"));
    EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
    EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 0);
    EXPECT_FALSE(forms::isLoaded<frmApExterne>());
  }
  // No temp.jpg was written in the real folder either.
  EXPECT_FALSE(testenv::exists(folder + "/temp.jpg"));
}

TEST_F(OutsideEditorsTest, AFailedExportSaveStartsNoEditor) {
  jobimages::put(f, jobimages::picture(64, 48), 2);
  // Destroying the formatted image makes the export save fail.
  IO_DestroyImage(job.ImageFormatee);
  ui().clearCalls();
  f->Toolbar2->button("Exporter")->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  // The save error is reported, and no window, file, name or pressed button follows.
  EXPECT_TRUE(ui().calls()[0].text.startsWith(QStringLiteral("Error - ")));
  EXPECT_FALSE(forms::isLoaded<frmApExterne>());
  EXPECT_FALSE(testenv::exists(workFile));
  EXPECT_TRUE(job.FichierExporte.isEmpty());
  EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 0);
}

TEST_F(OutsideEditorsTest, NoProgramToShowClosesTheWindow) {
  // The only configured program does not exist, so there is no icon to offer, and a message
  // refuses the export.
  job.ApExt = {testenv::home() + "/absent/gimp", QString(), QString(), QString()};
  jobimages::put(f, jobimages::picture(64, 48), 2);
  ui().clearCalls();
  f->Toolbar2_ButtonClick("Exporter");
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text,
            QStringLiteral("Vous n'avez pas configuré d'applications externes !\r\n(cf. menu Outils/Options)"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Applications externes"));
  EXPECT_FALSE(forms::isLoaded<frmApExterne>());
  EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 0);
  EXPECT_TRUE(job.FichierExporte.isEmpty());
}

TEST_F(OutsideEditorsTest, LeaveWithSortirOrAfterTheWorkFileWent) {
  jobimages::put(f, jobimages::picture(64, 48), 2);
  f->Toolbar2_ButtonClick("Exporter");
  ASSERT_TRUE(forms::isLoaded<frmApExterne>());
  // The work file disappears while the window is open.
  QFile::remove(workFile);
  ui().clearCalls();
  // The icon click checks the file first: a message, the window stays, and the program is not
  // started, which a short 300 ms wait confirms.
  frmApExterne::instance()->picIcone_Click(0);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Fichier introuvable !"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Erreur de lancement"));
  EXPECT_TRUE(forms::isLoaded<frmApExterne>());
  EXPECT_TRUE(recordedArgs(programs, 300).isEmpty());

  // Quitting clears the export like a launch, but leaves Exporter on the toolbar.
  frmApExterne::instance()->cmdQuitter->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmApExterne>());
  EXPECT_TRUE(job.FichierExporte.isEmpty());
  EXPECT_EQ(f->Toolbar2->buttonValue("Exporter"), 0);
  EXPECT_TRUE(f->toolButtonWanted(f->Toolbar2, "Exporter"));
}

TEST_F(OutsideEditorsTest, ANewImageClosesTheExportWindow) {
  jobimages::put(f, jobimages::picture(64, 48), 2);
  f->Toolbar2_ButtonClick("Exporter");
  ASSERT_TRUE(forms::isLoaded<frmApExterne>());
  // Loading a new photo unloads the export window.
  ASSERT_TRUE(f->ChargerImage(testimages::jpeg(path("photos/b.jpg"), 640, 480)));
  EXPECT_FALSE(forms::isLoaded<frmApExterne>());
}

TEST_F(OutsideEditorsTest, MenuStartsTheProgramAloneOrOnTheLoadedPhoto) {
  job.ApExt = {QString(), editor, QString(), QString()};  // a slot left empty by hand
  // Built twice to show that a rebuild gives the same items.
  f->RemplirMenuApExterne();
  f->RemplirMenuApExterne();  // a rebuild over the empty slot
  // Items are named by slot number from 1, so slot 2's program is mnuApExterne_2 and the empty
  // slot 1 gets no item.
  QAction* item = f->findChild<QAction*>(QStringLiteral("mnuApExterne_2"));
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text(), NomFichierSeul(editor));
  EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("mnuApExterne_1")));

  // No photo: started at once, without a question.
  ui().clearCalls();
  item->trigger();
  // "0" is the recorded count when no argument is passed.
  EXPECT_EQ(recordedArgs(programs), QStringList{"0"});
  EXPECT_TRUE(ui().calls().empty());

  const QString photo = testimages::jpeg(testenv::home() + "/Mes photos/vue 1.jpg", 320, 240);
  ASSERT_TRUE(f->ChargerImage(photo));
  // With a photo loaded a question decides: Yes passes the photo's path, No starts the program
  // alone, and Cancel starts nothing.
  ui().push("Yes");
  item->trigger();
  EXPECT_EQ(recordedArgs(programs), (QStringList{"1", photo}));
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Souhaitez-vous charger l'image (d'origine) en cours\r\navec cette "
                                                 "application ?\r\n(certain programme ne l'accepte pas)"));
  EXPECT_EQ(ui().calls()[0].title, NomFichierSeul(editor));
  EXPECT_EQ(ui().calls()[0].buttons, (QStringList{"Yes", "No", "Cancel"}));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));

  ui().push("No");
  item->trigger();
  EXPECT_EQ(recordedArgs(programs), QStringList{"0"});

  ui().push("Cancel");
  item->trigger();
  // A short wait, since no run is expected.
  EXPECT_TRUE(recordedArgs(programs, 500).isEmpty());

  // A photo that went missing is not handed over.
  QFile::remove(photo);
  // Yes on a deleted photo reports it instead of starting the program.
  ui().clearCalls();
  ui().push("Yes");
  item->trigger();
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Fichier introuvable !"));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Erreur de chargement"));
}

TEST_F(OutsideEditorsTest, MenuReportsAMissingProgram) {
  job.ApExt = {testenv::home() + "/absent.sh", QString(), QString(), QString()};
  f->RemplirMenuApExterne();
  QAction* item = f->findChild<QAction*>(QStringLiteral("mnuApExterne_1"));
  ASSERT_TRUE(item);
  ui().clearCalls();
  // A missing program is reported at the click, with a warning icon.
  item->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Fichier introuvable !"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Erreur de chargement"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
}
