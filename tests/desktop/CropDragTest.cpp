// The crop frame follows a drag of the real mouse: pressed, it centres on the pointer,
// and it goes where the pointer goes while the button is held; pinned ("Bloquer G-H",
// ticked from the start for an image the program made), it stays in the corner.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>

#include "core/JobState.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "retouch/CropFrame.h"
#include "retouch/windows/frmRecadrage.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
// Counts the mouse button releases a widget receives.
struct ReleaseCounter : QObject {
  explicit ReleaseCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) ++count;
    return false;
  }
  int count = 0;
};
}  // namespace

class CropDragTest : public DesktopTest {
 protected:
  frmRecadrage* open(bool madeByTheProgram) {
    frmFichierPhoto* f = frmFichierPhoto::instance();
    f->Show();
    EXPECT_TRUE(f->ChargerImage(testimages::jpeg(path("photo.jpg"), 2048, 1536)));
    job.SecondFormatage = madeByTheProgram;
    f->Toolbar2_ButtonClick(QStringLiteral("Recadrer"));
    if (!forms::isLoaded<frmRecadrage>()) return nullptr;
    frmRecadrage* w = frmRecadrage::instance();
    return desktop::waitPlaced(w) ? w : nullptr;
  }
  // From the middle of the picture, down and to the right.
  static QPoint from(frmRecadrage* w) { return w->Picture1->rect().center(); }
  static QPoint to(frmRecadrage* w) { return from(w) + QPoint(60, 40); }
};

TEST_F(CropDragTest, TheFrameFollowsTheDrag) {
  frmRecadrage* w = open(false);
  ASSERT_NE(w, nullptr);
  const retouch::CropFrame& c = w->cadre();
  ASSERT_EQ(w->lblPosX->text(), QStringLiteral("G: 0"));
  ASSERT_EQ(w->chkBloquerDeplacement->value(), 0);

  const QPoint from = CropDragTest::from(w), to = CropDragTest::to(w);
  ReleaseCounter releases(w->Picture1);
  ASSERT_TRUE(desktop::drag(w->Picture1, from, to));
  // The drag is over once the picture has had the button's release (the frame may reach
  // the pointer before that, while the button is still held).
  ASSERT_TRUE(desktop::waitUntil([&] { return releases.count > 0; }));
  ASSERT_TRUE(desktop::waitUntil([&] {
    return std::abs(c.XCadreAffichage - (to.x() - c.cadre.width / 2)) < 0.01f &&
           std::abs(c.YCadreAffichage - (to.y() - c.cadre.height / 2)) < 0.01f;
  })) << "the frame stayed at " << c.XCadreAffichage << ", " << c.YCadreAffichage;
  EXPECT_FALSE(c.GlissementCadre);  // the button is up
  // Where the frame is, in working pixels, as the labels show it.
  EXPECT_EQ(w->lblPosX->text(), c.textePositionX());
  EXPECT_EQ(w->lblPosY->text(), c.textePositionY());
  EXPECT_NE(w->lblPosX->text(), QStringLiteral("G: 0"));
  EXPECT_NE(w->lblPosY->text(), QStringLiteral("H: 0"));
}

TEST_F(CropDragTest, APinnedFrameStaysUntilTheBoxIsUnticked) {
  frmRecadrage* w = open(true);
  ASSERT_NE(w, nullptr);
  const retouch::CropFrame& c = w->cadre();
  EXPECT_EQ(w->chkBloquerDeplacement->value(), 1);
  ReleaseCounter releases(w->Picture1);
  ASSERT_TRUE(desktop::drag(w->Picture1, from(w), to(w)));
  // The drag is over once the picture has had the button's release.
  ASSERT_TRUE(desktop::waitUntil([&] { return releases.count > 0; }));
  EXPECT_FALSE(c.GlissementCadre);
  EXPECT_EQ(w->lblPosX->text(), QStringLiteral("G: 0"));
  EXPECT_EQ(w->lblPosY->text(), QStringLiteral("H: 0"));

  // Unticked by a click, the frame follows the next drag.
  ASSERT_TRUE(desktop::click(w->chkBloquerDeplacement, QPoint(8, w->chkBloquerDeplacement->height() / 2)));
  ASSERT_TRUE(desktop::waitUntil([w] { return w->chkBloquerDeplacement->value() == 0; }));
  ASSERT_TRUE(desktop::drag(w->Picture1, from(w), to(w)));
  EXPECT_TRUE(desktop::waitUntil([&] { return w->lblPosX->text() != QStringLiteral("G: 0"); }));
}
