#pragma once
// The five output formats and their colours (red in the low byte).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "core/JobState.h"
#include "platform/AppError.h"

struct OutputFormatRow {
  int16_t width;
  int16_t height;
  OleColor colour;
};

inline constexpr std::array<OutputFormatRow, 5> kOutputFormats{{
    {640, 480, 0x0080FF},
    {750, 562, 0xFFFFC0},
    {800, 600, 0xC0FFC0},
    {1024, 768, 0xC0FFFF},
    {1152, 864, 0xC0C0FF},
}};

// The row whose width is `width`, if any.
std::optional<int> outputFormatOfWidth(int width);

// Writes ApnLarg/ApnHaut for IndexFormatSortie and sets ApnLarg, ApnHaut, LargeurSortie,
// HauteurSortie and CadrageSortie; false when the settings could not be written (the
// job state is then unchanged and `error` says why).
bool applyOutputFormat(ErrorValue* error);
// The output size from the stored ApnLarg and ApnHaut (800 x 600 for zeros).
void outputSizeFromSettings();
