#pragma once
// The tip box: a message box that can offer three more buttons of its own, to stop the
// tips, to show a longer text and to go back to the short one. It asks through the Ui
// service, so scripts answer it with the button captions.
#include <QString>
#include <cstdint>

class MsgBoxEx {
 public:
  // Captions of the stop, more and less buttons; the callers configure them.
  void setCaptions(const QString& stop, const QString& more, const QString& less);
  QString stopCaption() const { return stop_; }
  QString moreCaption() const { return more_; }
  QString lessCaption() const { return less_; }

  // A box with the buttons and icon of `style` only; returns vbOK..vbNo.
  int show(const QString& text, int style, const QString& title = {}) const;
  // A tip: the stop button sets `stopTips` to 1; with `moreText`, the more button shows
  // it under the text and the less button goes back. Returns the standard button's
  // result (the default one when the box ends through the stop button).
  int showTip(const QString& text, int style, const QString& title, const QString& moreText,
              int32_t& stopTips) const;

 private:
  QString stop_, more_, less_;
};
