#pragma once
// What window tests share: a job with the settings of a fresh program folder, a large
// screen, and images made on the spot.
#include <QString>

#include "tests/support/TestSupport.h"

class WindowTest : public Fresh {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Unloads every window, answering the main window's question.
  static void unloadAll();
};

// Runs the events until the photo the main window opened in two steps (a large JPEG: its
// first picture at once, its pixels in the background) has its pixels in place and
// shown; at once for any other. Waits on the decode itself, never on a clock.
void waitForWholePhoto();

namespace testimages {
// A JPEG (quality 90) of the given size: a gradient with a disc in its middle.
QString jpeg(const QString& path, int width, int height);
}  // namespace testimages
