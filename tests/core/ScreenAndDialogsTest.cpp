/*
 * Tests the screen reading, with a screen override in place, and the common-dialog wrappers. The
 * wrappers are driven by answers queued with ui().push/pushAll: a "path:" or "color:" answer is a
 * user choice, and a call with no queued answer acts as a cancel. ui().calls() records what each
 * dialog or message was shown, so the tests check the dialog's input as well as what comes back
 * through the reference arguments.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/CommonDialogs.h"
#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "tests/support/TestSupport.h"

class ScreenTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
  }
  void TearDown() override {
    // Clears the override so that later tests do not see this fixture's fake screen.
    screen::setOverride(std::nullopt);
    Fresh::TearDown();
  }
};

TEST_F(ScreenTest, ClassesByWidth) {
  // The class boundaries are at 800 and 1024: below 800 is small, 800 to 1023 is medium, and 1024
  // and up is large.
  struct {
    int width;
    bool petit, moyen, grand;
  } cases[] = {{799, true, false, false}, {800, false, true, false}, {1023, false, true, false},
               {1024, false, false, true}, {1920, false, false, true}};
  for (auto c : cases) {
    screen::setOverride(ScreenInfo{c.width, 600, 24, 60, false, 0, 96, 96});
    // The 12000 by 9000 arguments give an 800 by 600 sheet whatever the screen width, and no
    // message is shown.
    LireInfosEcran(12000, 9000);
    EXPECT_EQ(job.LargeurEcranPix, c.width);
    EXPECT_EQ(job.EcranPetit, c.petit) << c.width;
    EXPECT_EQ(job.EcranMoyen, c.moyen) << c.width;
    EXPECT_EQ(job.EcranGrand, c.grand) << c.width;
    EXPECT_EQ(job.LargeurFeuillePix, 800);
    EXPECT_EQ(job.HauteurFeuillePix, 600);
  }
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(ScreenTest, InfoText) {
  // The boolean is written as the locale's word ("Faux") because the locale is French.
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  screen::setOverride(ScreenInfo{1280, 1024, 24, 60, false, 0, 96, 96});
  AfficherInfosEcran();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text,
            QStringLiteral("Infos écran:\r\n\r\nWidth = 1280\r\nHeight = 1024\r\nColor Depth (BPP) = 24\r\n"
                           "Refresh Rate = 60\r\nUses Palette = Faux\r\nPalette Colors = 0\r\n"
                           "ResolutionX DPI = 96\r\nResolutionY DPI = 96"));
  EXPECT_EQ(ui().calls()[0].buttons, QStringList{"OK"});
}

class DialogsTest : public Fresh {};

TEST_F(DialogsTest, FilterConversion) {
  const QChar n(0);
  // Each pipe becomes a NUL and the result ends with a double NUL. An empty filter gives a single
  // NUL.
  EXPECT_EQ(CD_ConvertFilter("Jpeg (*.jpg)|*.jpg"), QString("Jpeg (*.jpg)") + n + "*.jpg" + n + n);
  EXPECT_EQ(CD_ConvertFilter(""), QString(n));
  // For Qt, pairs are joined with ";;". A description with no parentheses gets its patterns
  // appended, with semicolons turned into spaces, and the trailing pipe adds nothing.
  EXPECT_EQ(CD_QtFilter("Jpeg (*.jpg)|*.jpg|Images|*.bmp;*.png|"),
            QStringLiteral("Jpeg (*.jpg);;Images (*.bmp *.png)"));
}

TEST_F(DialogsTest, OpenSaveReturnsThePathAndEmptiesEverythingOnCancel) {
  // Three answers for the first three calls. The fourth call finds none and is treated as a
  // cancel.
  ui().pushAll({"path:/photos/a.jpg", "path:/photos/b", "path:/p/x.jpg|/p/y.jpg"});
  int32_t flags = 4;
  QString name = "proposed.jpg", title, filter = "Jpeg|*.jpg";
  // The dialog is shown the proposed name, the current directory (no initial folder was given) and
  // the converted filter. On success the title becomes the file name, the flags stay and the
  // filter is emptied.
  ASSERT_TRUE(CD_ShowOpen_Save(nullptr, flags, name, title, "", "Ouvrir", filter, "", true));
  EXPECT_EQ(name, QStringLiteral("/photos/a.jpg"));
  EXPECT_EQ(title, QStringLiteral("a.jpg"));
  EXPECT_EQ(flags, 4);
  EXPECT_EQ(filter, QString());
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("proposed.jpg\n") + QDir::currentPath() + "\nJpeg (*.jpg)");

  // The default extension "jpg" is added to the returned "b".
  ASSERT_TRUE(CD_ShowOpen_Save(nullptr, flags, name, title, "jpg", "Enregistrer", filter, "/photos", false));
  EXPECT_EQ(name, QStringLiteral("/photos/b.jpg"));

  int32_t multi = cdflags::kAllowMultiSelect;
  // With multiselect, the folder and then each name come back NUL-separated, ending with a double
  // NUL.
  ASSERT_TRUE(CD_ShowOpen_Save(nullptr, multi, name, title, "", "", filter, "", true));
  const QChar n(0);
  EXPECT_EQ(name, QString("/p") + n + "x.jpg" + n + "y.jpg" + n + n);

  filter = "Jpeg|*.jpg";
  // On cancel, the function returns false and empties the flags, name, title and filter.
  EXPECT_FALSE(CD_ShowOpen_Save(nullptr, flags, name, title, "", "", filter, "", true));
  EXPECT_EQ(flags, 0);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(title.isEmpty());
  EXPECT_TRUE(filter.isEmpty());
}

TEST_F(DialogsTest, FolderRules) {
  ui().pushAll({"path:/home/u/Photos"});
  int32_t flags = 0;
  QString display, p = "/home/u";
  // On success the flags become 1, the display name is the last path part, and the default title
  // and the starting path are shown.
  ASSERT_TRUE(CD_ShowFolder(nullptr, flags, display, p, ""));
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(p, QStringLiteral("/home/u/Photos"));
  EXPECT_EQ(display, QStringLiteral("Photos"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Select Folder:"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("/home/u"));

  int32_t computers = cdflags::kBrowseForComputer;
  p = "/home/u";
  // With browse-for-computer the given title is used and no root is shown. With no answer left,
  // everything is cleared and the call returns false.
  EXPECT_FALSE(CD_ShowFolder(nullptr, computers, display, p, "Choisir"));
  EXPECT_EQ(ui().calls()[1].title, QStringLiteral("Choisir"));
  EXPECT_EQ(ui().calls()[1].text, QString());  // no root for computers
  EXPECT_EQ(computers, 0);
  EXPECT_TRUE(p.isEmpty());
  EXPECT_TRUE(display.isEmpty());
}

TEST_F(DialogsTest, ColourSplitAndDialog) {
  int r = -1, g = -1, b = -1;
  // The low byte goes to r, the next byte to g and the third to b. A plain RGB value passes
  // through TranslateColor unchanged.
  EXPECT_TRUE(CD_SplitColor(0x00C0FFFF, r, g, b));
  EXPECT_EQ(r, 0xFF);
  EXPECT_EQ(g, 0xFF);
  EXPECT_EQ(b, 0xC0);
  EXPECT_EQ(CD_TranslateColor(0x123456), 0x123456);

  ui().pushAll({"color:255,0,0"});
  int32_t flags = 0;
  OleColor c = 0;
  // The chosen red comes back as 255 in c, so red is the low byte, and as separate components.
  ASSERT_TRUE(CD_ShowColor(nullptr, flags, c, r, g, b));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("0,0,0"));  // starts on black
  EXPECT_EQ(c, 255);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  flags = 3;
  // On cancel the flags, the colour and all three components are zeroed.
  EXPECT_FALSE(CD_ShowColor(nullptr, flags, c, r, g, b));
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r + g + b, 0);
}

TEST_F(DialogsTest, ExtendedErrorsAreReportedWithTheirText) {
  struct {
    int code;
    const char* description;
  } cases[] = {{12290, "A filename is invalid."},
               {4104, "A default printer does not exist."},
               {777, "Unknown Error"}};
  // Known codes show their description and an unknown code shows "Unknown Error". Each is shown in
  // a warning box with a title that starts with two spaces, and CR separates the lines.
  for (auto c : cases) {
    ui().clearCalls();
    CD_SetExtendedError(c.code);
    EXPECT_TRUE(CD_ErrorText(true, "DLG_GetOpenFileName"));
    ASSERT_EQ(ui().calls().size(), 1u);
    EXPECT_EQ(ui().calls()[0].title, QStringLiteral("  Common Dialog Error"));
    EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
    EXPECT_EQ(ui().calls()[0].text,
              QStringLiteral("COMDLG32.DLL encountered the following error while calling the "
                             "'DLG_GetOpenFileName' function:\r\rError Number = %1\rError Description = %2")
                  .arg(c.code)
                  .arg(QString::fromUtf8(c.description)));
  }
  // Once the 777 error has been reported, a second call finds no error and returns false.
  EXPECT_FALSE(CD_ErrorText(true, "x"));
  CD_SetExtendedError(2);
  EXPECT_TRUE(CD_ErrorText(false, "x"));
  ui().clearCalls();
  CD_SetExtendedError(2);
  int32_t flags = 1;
  QString name = "n", title, filter;
  ui().push("path:/a.jpg");
  // A pending extended error makes the dialog fail and empty the name even though a path was
  // queued.
  EXPECT_FALSE(CD_ShowOpen_Save(nullptr, flags, name, title, "", "", filter, "", true));
  EXPECT_TRUE(name.isEmpty());
}
