#pragma once
// Input boxes as the windows use them: a back colour that tells where a value came from,
// a lock against typing that keeps the text readable, and a key filter for number boxes
// (a typed "." or "," becomes the user's decimal separator).
#include <QComboBox>
#include <cstdint>

namespace inputbox {
// The key filter of number boxes: receives the typed character code and may change it.
using KeyFilter = void (*)(int16_t& keyAscii);
}  // namespace inputbox

// An editable combo box that can be locked: it keeps showing its text, takes no typing
// and opens no list.
class LockableComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit LockableComboBox(bool editable, QWidget* parent = nullptr);
  bool isLocked() const { return locked_; }
  void setLocked(bool locked);
  void showPopup() override;
  // Typed "." and "," pass through `filter` (see inputbox::filterDecimalKeys).
  void setKeyFilter(inputbox::KeyFilter filter) { keyFilter_ = filter; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  bool locked_ = false;
  inputbox::KeyFilter keyFilter_ = nullptr;
};

namespace inputbox {

// Every "." or "," typed into `box` (a line edit or an editable combo box) passes through
// `filter` first; other keys are untouched. A locked box takes no key at all.
void filterDecimalKeys(QWidget* box, KeyFilter filter);

// Back colour of the box's input area, red in the low byte; `fallback` until one is set.
void setBackColor(QWidget* box, int32_t colour);
int32_t backColor(const QWidget* box, int32_t fallback = 0xFFFFFF);
// Text colour of the box's input area.
void setTextColor(QWidget* box, int32_t colour);

// Locked: a line edit or a lockable combo box becomes read-only; any other control is
// disabled.
void setLocked(QWidget* box, bool locked);
bool isLocked(const QWidget* box);

}  // namespace inputbox
