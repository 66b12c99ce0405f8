#pragma once
// Rendering of an escutelle plan onto the escutelle's picture (a canvas: two-colour
// pixels, one-pixel segments with both ends drawn, texts on their base line).
#include "escutelle/EscutelleText.h"
#include "platform/Canvas.h"

namespace escutelle {

// Clears the picture to its back colour over its background picture (the drop
// shadow), then draws the plan's segments and texts.
void RendrePlan(Canvas& c, const PlanEscutelle& plan);

}  // namespace escutelle
