/*
 * Tests the round trip of the working image through an external editor. verifierExport refuses
 * without an existing working folder or a first editor, and ecrireExport writes the image as
 * temp.jpg at quality 100. importer reads that file back into formatee and travail only when its
 * size matches, deleting it on success or when it does not decode. creerImageVide writes a white
 * JPEG of the given size and messageImageVide words the result. Each test works in a fresh folder,
 * with a space in its name, under the test home.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "mainwindow/WorkFiles.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using namespace workfiles;

namespace {

class WorkFilesTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    folder = testenv::home() + "/Dossier travail";
    QDir().mkpath(folder);
  }
  QString folder;
};

// Only the first of the four editor slots is filled, which is enough for verifierExport.
const std::array<QString, 4> kOneEditor{QStringLiteral("/usr/bin/gimp"), {}, {}, {}};

}  // namespace

TEST_F(WorkFilesTest, ExportNeedsAWorkingFolderAndAFirstEditor) {
  EXPECT_EQ(verifierExport(QString(), kOneEditor), RefusExport::DossierTravail);
  EXPECT_EQ(verifierExport(folder + "/absent", kOneEditor), RefusExport::DossierTravail);
  // Editors in later slots do not count: the first slot is empty, so export is refused with
  // Applications.
  const std::array<QString, 4> laterSlots{QString(), QStringLiteral("/usr/bin/gimp"), QStringLiteral("/usr/bin/krita"), QString()};
  EXPECT_EQ(verifierExport(folder, laterSlots), RefusExport::Applications);
  EXPECT_EQ(verifierExport(folder, kOneEditor), RefusExport::Aucun);
  EXPECT_EQ(cheminExport(folder), folder + "/temp.jpg");
  EXPECT_EQ(cheminImageVide(folder), folder + "/image_vide.jpg");
}

TEST_F(WorkFilesTest, ExportWritesQualityHundredAndReportsAFailure) {
  ImageHandle image = kittest::solid(60, 40, 0x3366CC);
  const QString p = cheminExport(folder);
  QString error;
  ASSERT_TRUE(ecrireExport(image, p, &error));
  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, back));
  EXPECT_EQ(Info_Width(back), 60);
  EXPECT_EQ(Info_Height(back), 40);
  IO_DestroyImage(back);
  // identify reports a JPEG's estimated quality with %Q; the check runs only where the tool is
  // installed.
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("100"));
  }

  // A null image fails and fills the error with a message prefixed "Error - ".
  EXPECT_FALSE(ecrireExport(nullptr, p, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error - ")));
  IO_DestroyImage(image);
}

TEST_F(WorkFilesTest, ImportOfTheSameSizeReplacesBothImagesAndDeletesTheFile) {
  ImageHandle formatee = kittest::solid(50, 30, 0x000000);
  ImageHandle travail = kittest::solid(50, 30, 0x000000);
  ImageHandle edited = kittest::solid(50, 30, 0xFFFFFF);
  const QString p = cheminExport(folder);
  ASSERT_TRUE(IO_SaveImage(edited, p, imageformat::JPEG, 100, true));
  const Import r = importer(p, 50, 30, formatee, travail);
  EXPECT_EQ(r.issue, IssueImport::Importee);
  EXPECT_TRUE(r.erreurs.isEmpty());
  // The low byte is checked above 240 rather than equal to 255 to allow for JPEG rounding of the
  // white file.
  EXPECT_GT(kittest::pixel(formatee, 10, 10) & 0xFF, 240);
  EXPECT_GT(kittest::pixel(travail, 10, 10) & 0xFF, 240);
  // Each image receives its own copy: the two handles differ.
  EXPECT_NE(formatee, travail);
  EXPECT_FALSE(testenv::exists(p));
  for (ImageHandle* h : {&formatee, &travail, &edited}) IO_DestroyImage(*h);
}

TEST_F(WorkFilesTest, ImportOfAnotherSizeIsRefusedAndKeepsTheEditedFile) {
  ImageHandle formatee = kittest::solid(50, 30, 0x000000);
  ImageHandle travail = kittest::solid(50, 30, 0x000000);
  // One pixel narrower than the 50 x 30 the importer expects.
  ImageHandle edited = kittest::solid(49, 30, 0xFFFFFF);
  const QString p = cheminExport(folder);
  ASSERT_TRUE(IO_SaveImage(edited, p, imageformat::JPEG, 100, true));
  const ImageHandle before = travail;
  const Import r = importer(p, 50, 30, formatee, travail);
  EXPECT_EQ(r.issue, IssueImport::AutreTaille);
  // On refusal the working image keeps its handle and its black pixels, and the edited file stays
  // for the user.
  EXPECT_EQ(travail, before);
  EXPECT_EQ(kittest::pixel(travail, 10, 10), 0);
  EXPECT_TRUE(testenv::exists(p));
  for (ImageHandle* h : {&formatee, &travail, &edited}) IO_DestroyImage(*h);
}

TEST_F(WorkFilesTest, MissingOrUnreadableWorkFileIsRefused) {
  ImageHandle formatee = kittest::solid(5, 5, 0);
  ImageHandle travail = kittest::solid(5, 5, 0);
  const QString p = cheminExport(folder);
  EXPECT_EQ(importer(p, 5, 5, formatee, travail).issue, IssueImport::Introuvable);
  testenv::writeFile(p, "not an image");
  // Both a missing file and one that does not decode give Introuvable; the undecodable one is
  // deleted and both images stay allocated.
  EXPECT_EQ(importer(p, 5, 5, formatee, travail).issue, IssueImport::Introuvable);
  EXPECT_FALSE(testenv::exists(p));
  EXPECT_TRUE(formatee && travail);
  IO_DestroyImage(formatee);
  IO_DestroyImage(travail);
}

TEST_F(WorkFilesTest, EmptyImageIsWhiteAtQualityHundred) {
  const QString p = cheminImageVide(folder);
  QString error;
  ASSERT_TRUE(creerImageVide(p, 800, 600, &error)) << error.toStdString();
  const QImage img(p);
  ASSERT_EQ(img.size(), QSize(800, 600));
  // Corners and centre are pure white.
  for (const QPoint pt : {QPoint(0, 0), QPoint(799, 599), QPoint(400, 300)}) EXPECT_EQ(img.pixel(pt), qRgb(255, 255, 255));
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q %w %h", p}).trimmed(), QByteArray("100 800 600"));
  }
  EXPECT_EQ(messageImageVide(800, 600), QStringLiteral("Image vide de 800 x 600 pixels créée !"));

  // A folder that does not exist makes the write fail, with an "Error - " message and no file left
  // behind.
  EXPECT_FALSE(creerImageVide(folder + "/absent/image_vide.jpg", 800, 600, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error - ")));
  EXPECT_FALSE(testenv::exists(folder + "/absent/image_vide.jpg"));
}
