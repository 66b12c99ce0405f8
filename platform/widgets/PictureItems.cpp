/*
 * Holds the drawing settings of one line or shape on a PictureBox, registers with that box, and
 * schedules a repaint of the whole box after each change.
 */
#include "platform/widgets/PictureItems.h"

#include "platform/widgets/PictureBox.h"

PictureItem::PictureItem(PictureBox* box) : QObject(box), box_(box) { box->addItem(this); }

void PictureItem::setVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  changed();
}

void PictureItem::setBorderColor(int32_t colour) {
  borderColor_ = colour;
  changed();
}

void PictureItem::setBorderWidth(int width) {
  // A width below 1 becomes 1.
  borderWidth_ = width < 1 ? 1 : width;
  changed();
}

void PictureItem::setBorderStyle(int style) {
  borderStyle_ = style;
  changed();
}

void PictureItem::changed() { box_->update(); }
