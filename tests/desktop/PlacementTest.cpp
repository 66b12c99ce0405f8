// Every window opened at its default place keeps its whole frame, title bar included,
// inside the part of the screen the window manager leaves to windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "tests/desktop/DesktopTest.h"
#include "tests/windows/WindowOpeners.h"

class PlacementTest : public DesktopTest {};

TEST_F(PlacementTest, EveryWindowsFrameLiesInsideTheScreen) {
  const auto area = desktop::workArea();
  ASSERT_TRUE(area);
  for (const openers::Opener& o : openers::all()) {
    SCOPED_TRACE(o.name.toStdString());
    QWidget* w = o.open();
    ASSERT_NE(w, nullptr) << "cannot open " << o.name.toStdString() << ": "
                          << ui().messageTexts().join(" | ").toStdString();
    ASSERT_TRUE(desktop::waitPlaced(w));
    // The window manager may still be moving it to where it was asked to be.
    std::optional<QRect> frame;
    const bool inside = desktop::waitUntil(
        [&] {
          frame = desktop::frameOf(w);
          return frame && area->contains(*frame);
        },
        20000);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(inside) << o.name.toStdString() << ": frame (" << frame->x() << ", " << frame->y() << ") "
                        << frame->width() << " x " << frame->height() << " on a work area of " << area->width()
                        << " x " << area->height();
    // Pictures of each window at its place on this screen, for people to look at.
    if (const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS"); !shots.isEmpty()) {
      QString file = QStringLiteral("%1x%2-%3.png").arg(area->width()).arg(area->height()).arg(o.name);
      file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
      EXPECT_TRUE(w->grab().save(QDir(shots).filePath(file)));
    }
    unloadAll();
  }
}
