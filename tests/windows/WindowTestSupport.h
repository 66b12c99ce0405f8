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

namespace testimages {
// A JPEG (quality 90) of the given size: a gradient with a disc in its middle.
QString jpeg(const QString& path, int width, int height);
}  // namespace testimages
