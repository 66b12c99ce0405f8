/*
 * Maps the five fixed output formats to the output size kept both in the job and in
 * UserConfig.ini.
 */
#include "core/OutputFormat.h"

#include "core/Settings.h"

std::optional<int> outputFormatOfWidth(int width) {
  for (size_t i = 0; i < kOutputFormats.size(); ++i)
    if (kOutputFormats[i].width == width) return static_cast<int>(i);
  return std::nullopt;
}

bool applyOutputFormat(ErrorValue* error) {
  // IndexFormatSortie is clamped to 0..4, so an out-of-range index falls back to the first or last
  // row.
  const auto& row = kOutputFormats[static_cast<size_t>(std::clamp<int>(job.IndexFormatSortie, 0, 4))];
  const QString file = CheminUserConfig();
  // Both keys are written before any job field changes. If only the ApnHaut write fails, the new
  // ApnLarg is already in the file.
  if (!EcrireValeurIni("FormatImage", "ApnLarg", QString::number(row.width), file, error) ||
      !EcrireValeurIni("FormatImage", "ApnHaut", QString::number(row.height), file, error))
    return false;
  job.ApnLarg = row.width;
  job.ApnHaut = row.height;
  job.LargeurSortie = row.width;
  job.HauteurSortie = row.height;
  job.CadrageSortie = static_cast<float>(row.width) / static_cast<float>(row.height);
  return true;
}

void outputSizeFromSettings() {
  // Zero sizes fall back to 800 x 600, which gives a ratio of 1.333.
  job.LargeurSortie = job.ApnLarg != 0 ? job.ApnLarg : 800;
  job.HauteurSortie = job.ApnHaut != 0 ? job.ApnHaut : 600;
  job.CadrageSortie = static_cast<float>(job.LargeurSortie) / static_cast<float>(job.HauteurSortie);
}
