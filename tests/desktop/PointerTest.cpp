// The pointer the X server shows while a box waits for the user in the middle of busy
// work: the normal one over the box, the busy one again after it while the work goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include "core/JobState.h"
#include "core/Settings.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/IniFile.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/QtUi.h"
#include "tests/desktop/DesktopTest.h"

namespace {

// Real boxes, the photo taken from the open dialog without showing it.
class PhotoChosen : public QtUi {
 public:
  explicit PhotoChosen(QString photo) : photo_(std::move(photo)) {}
  std::optional<QStringList> open(const ui::FileRequest&) override { return QStringList{photo_}; }

 private:
  QString photo_;
};

// The pointer shows `wanted` (or, with `same` false, anything but it).
bool pointerIs(const desktop::Pointer& wanted, bool same, desktop::Pointer* seen) {
  const auto p = desktop::pointer();
  if (!p) return false;
  *seen = *p;
  return p->looksLike(wanted) == same;
}

std::string described(const desktop::Pointer& p) {
  return QStringLiteral("\"%1\", hot spot %2,%3 at %4,%5")
      .arg(p.name)
      .arg(p.hotSpot.x())
      .arg(p.hotSpot.y())
      .arg(p.at.x())
      .arg(p.at.y())
      .toStdString();
}

// Over the next message box, once the window manager shows it: the real pointer moves onto
// its OK button, the pointer it shows there is kept, and the button is clicked.
class OverTheBox {
 public:
  explicit OverTheBox(const desktop::Pointer& normal)
      : normal_(normal),
        next_([](QMessageBox* box) { return desktop::frameOf(box).has_value(); },
              [this](QMessageBox* box) { answer(box); }) {}
  QString text() const { return text_; }
  bool normalOverTheBox() const { return normalOverBox_; }
  const desktop::Pointer& seen() const { return seen_; }

 private:
  void answer(QMessageBox* box) {
    text_ = box->text();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (!ok || !desktop::hover(ok, ok->rect().center())) {
      box->reject();
      return;
    }
    normalOverBox_ = desktop::waitUntil([this] { return pointerIs(normal_, true, &seen_); });
    // The pointer is on the button already (a move to where it is waits in vain).
    if (!desktop::xdotool({"click", "1"})) box->reject();
  }

  desktop::Pointer normal_, seen_;
  QString text_;
  bool normalOverBox_ = false;
  desktop::NextBox next_;
};

}  // namespace

class PointerTest : public DesktopTest {};

// A 640 x 480 photo opened from the menu, inside busy work of the test's own that goes on
// after the load: the load ends with "Format de sortie réinitialisé".
TEST_F(PointerTest, ABoxInTheMiddleOfBusyWorkWaitsUnderTheNormalPointer) {
  if (!desktop::pointer()) GTEST_SKIP() << "the X server does not give the pointer's image (XFixes)";
  ini::write(CheminUserConfig(), "FormatImage", "ApnLarg", "800");
  ini::write(CheminUserConfig(), "FormatImage", "ApnHaut", "600");
  RecupereValeurIni();
  const QString photo = testimages::jpeg(path(QStringLiteral("photo.jpg")), 640, 480);
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();
  ASSERT_TRUE(desktop::waitPlaced(f));

  // The normal pointer, over a label of the main window.
  QWidget* spot = f->lblFormatSortie;
  const QPoint centre = spot->rect().center();
  ASSERT_TRUE(desktop::hover(spot, centre));
  desktop::Pointer normal;
  ASSERT_TRUE(desktop::waitUntil([&] {
    const auto p = desktop::pointer();
    if (p) normal = *p;
    return p && p->at == spot->mapToGlobal(centre);
  }));

  desktop::Pointer seen;
  {
    BusyCursor work;
    ASSERT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, false, &seen); }))
        << "no busy pointer over the main window";
    auto scripted = ui::install(std::make_unique<PhotoChosen>(photo));
    OverTheBox box(normal);
    f->mnuOuvriFichier_Click();
    ui::install(std::move(scripted));
    ASSERT_EQ(job.PathOrigine, photo);
    EXPECT_EQ(box.text(), QStringLiteral("Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"));
    EXPECT_TRUE(box.normalOverTheBox()) << "over the box: " << described(box.seen()) << ", normal: " << described(normal);

    // The work goes on: the busy pointer again.
    ASSERT_TRUE(desktop::hover(spot, centre));
    EXPECT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, false, &seen); }))
        << "after the box: " << described(seen);
  }
  EXPECT_TRUE(desktop::waitUntil([&] { return pointerIs(normal, true, &seen); }))
      << "after the work: " << described(seen);
}
