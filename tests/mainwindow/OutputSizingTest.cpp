/*
 * Checks how an image is scaled to fit an output frame and which output format suits a freshly
 * opened image.
 */
#include <gtest/gtest.h>

#include "mainwindow/OutputSizing.h"

TEST(OutputSizing, ResizeTargetsFor1024x768) {
  const float out = 1024.0f / 768.0f;
  struct {
    int w, h;
    QSize expected;
  } cases[] = {{3000, 2000, {1024, 683}}, {2592, 1944, {1024, 768}}, {800, 600, {640, 480}},
               {700, 300, {640, 274}},    {600, 400, {600, 400}},    {2000, 3000, {512, 768}},
               {1000, 1000, {768, 768}},  {40000, 30000, {1024, 768}}};
  // The ratio of each case is its own width over height. For 3000x2000 the width drives: 1024 /
  // 1.5 = 682.7, rounded to 683. An image of 600x400 is left at its own size.
  for (auto c : cases) {
    const float ratio = static_cast<float>(c.w) / static_cast<float>(c.h);
    EXPECT_EQ(sizing::resizeTarget(c.w, c.h, ratio, 1024, 768, out), c.expected) << c.w << "x" << c.h;
  }
  // A crop uses its own stored ratio.
  EXPECT_EQ(sizing::resizeTarget(1500, 1000, 1.5f, 1024, 768, out), QSize(1024, 683));
  // A 4:3 photo is a little narrower than 750 x 562: the height drives.
  EXPECT_EQ(sizing::resizeTarget(2048, 1536, 2048.0f / 1536, 750, 562, 750.0f / 562), QSize(749, 562));
}

// An empty optional means that no listed format suits the image. The same width and stored size
// can give different answers depending on whether the image was made by the program.
TEST(OutputSizing, FormatFollowsTheOpenedImage) {
  struct {
    int width, stored;
    bool made;
    std::optional<int> index;
  } cases[] = {{1000, 1152, false, 2},          {1200, 1152, false, std::nullopt},
               {600, 640, false, std::nullopt}, {600, 800, false, 0},
               {760, 1024, false, 1},           {1100, 1152, false, 3},
               {1024, 640, true, 3},            {1000, 640, true, std::nullopt},
               {750, 1152, true, 1}};
  for (auto c : cases)
    EXPECT_EQ(sizing::formatForOpenedImage(c.width, c.stored, c.made), c.index)
        << c.width << " " << c.stored << " " << c.made;
}
