/*
 * Renders a PlanEscutelle onto a Canvas: after clearing, it draws every segment as a solid
 * one-pixel line, then every text, so texts land over the bar.
 */
#include "escutelle/EscutelleCanvas.h"

namespace escutelle {

void RendrePlan(Canvas& c, const PlanEscutelle& plan) {
  c.setAutoRedraw(true);
  c.setDrawWidth(1);
  c.setDrawStyle(Canvas::DrawSolid);
  c.Cls();
  for (const SegmentEscutelle& s : plan.segments) c.Line(s.x1, s.y1, s.x2, s.y2, s.couleur);
  for (const TexteEscutelle& t : plan.textes) {
    // The font and colour are set again for each text, since each text carries its own Police and
    // colour.
    c.setFontName(t.police.nom);
    c.setFontSize(t.police.taille);
    c.setFontBold(t.police.gras);
    c.setFontItalic(t.police.italique);
    c.setForeColor(t.couleur);
    c.TextOut(t.x, t.y, t.texte, t.droite ? Canvas::AlignRightBaseline : Canvas::AlignLeftBaseline);
  }
}

}  // namespace escutelle
