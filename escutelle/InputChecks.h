#pragma once
// The checks and cleaning of what the user typed in the composer, before a drawing.
#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

// Longest caption text.
constexpr int kTexteMax = 70;
constexpr double kPixelsMax = 15000;
constexpr double kMicronsMax = 32767;

// Checks the manual objective, the title, the lighting, the lengths and, in scale mode,
// the four scale values; cleans the caption texts (quotes removed, "=" to a space) and
// puts the locale's separator into the pixels and objective. A refusal shows its
// message, sets EchelleValide false and leaves the texts as they were.
void ControleErreur(ComposerFields& f, ComposerState& st, const JobState& j);

// The messages, as the user sees them.
QString MessageTitre();
QString MessageEclairage();
QString MessageChampsTropLongs();
QString MessageValeursEchelle();
QString MessageLimites();

}  // namespace escutelle
