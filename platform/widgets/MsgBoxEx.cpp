/*
 * Maps a message-box style word onto button captions, results and an icon, and runs the tip box as
 * a loop of ui::service() requests. Each pass rebuilds the request. This lets the more/less button
 * swap the text and its own caption until a final choice ends the loop.
 */
#include "platform/widgets/MsgBoxEx.h"

#include <QStringList>

#include "platform/Ui.h"

namespace {

struct Buttons {
  QStringList captions;
  QList<int> results;
};

Buttons standardButtons(int style) {
  // The low three bits choose the button set, and any unrecognised value gives OK alone.
  switch (style & 7) {
    case ui::vbOKCancel: return {{"OK", "Cancel"}, {ui::vbOK, ui::vbCancel}};
    case ui::vbAbortRetryIgnore:
      return {{"Abort", "Retry", "Ignore"}, {ui::vbAbort, ui::vbRetry, ui::vbIgnore}};
    case ui::vbYesNoCancel: return {{"Yes", "No", "Cancel"}, {ui::vbYes, ui::vbNo, ui::vbCancel}};
    case ui::vbYesNo: return {{"Yes", "No"}, {ui::vbYes, ui::vbNo}};
    case ui::vbRetryCancel: return {{"Retry", "Cancel"}, {ui::vbRetry, ui::vbCancel}};
    default: return {{"OK"}, {ui::vbOK}};
  }
}

ui::Icon iconOf(int style) {
  switch (style & 0x70) {
    case ui::vbCritical: return ui::Icon::Critical;
    case ui::vbQuestion: return ui::Icon::Question;
    case ui::vbExclamation: return ui::Icon::Warning;
    case ui::vbInformation: return ui::Icon::Information;
    default: return ui::Icon::None;
  }
}

}  // namespace

void MsgBoxEx::setCaptions(const QString& stop, const QString& more, const QString& less) {
  stop_ = stop;
  more_ = more;
  less_ = less;
}

int MsgBoxEx::show(const QString& text, int style, const QString& title) const {
  return ui::MsgBox(text, style, title);
}

int MsgBoxEx::showTip(const QString& text, int style, const QString& title,
                      const QString& moreText, int32_t& stopTips) const {
  const Buttons std = standardButtons(style);
  // Bits 8 and 9 pick the default button, capped at the last standard one: a default of 2 on
  // Yes/No becomes 1, which is No.
  const int def = std::min<int>((style >> 8) & 3, static_cast<int>(std.captions.size()) - 1);
  bool expanded = false;
  for (;;) {
    ui::MessageRequest r;
    r.title = title.isEmpty() ? ui::programTitle() : title;
    r.text = expanded ? text + QStringLiteral("\r\n\r\n") + moreText : text;
    r.icon = iconOf(style);
    r.buttons = std.captions;
    r.buttons << stop_;
    if (!moreText.isEmpty()) r.buttons << (expanded ? less_ : more_);
    r.defaultIndex = def;
    const int i = ui::service().message(r);
    // Standard buttons come first, then stop at index n, then more/less at n+1. Any other index,
    // such as a box closed without a choice, returns the default's result.
    if (i >= 0 && i < std.captions.size()) return std.results[i];
    if (i == std.captions.size()) {
      stopTips = 1;
      return std.results[def];
    }
    if (i == std.captions.size() + 1) {
      expanded = !expanded;
      continue;
    }
    return std.results[def];
  }
}
