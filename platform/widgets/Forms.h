#pragma once
// Windows as single default instances: the first use of a window creates it and runs its
// load handler unseen; unloading runs its unload handlers, hides it and destroys it
// later; the next use creates a new one.
//
//   class frmX : public forms::Form {
//     Q_OBJECT
//    public:
//     static frmX* instance() { return forms::get<frmX>(); }
//     CommandButton* cmdOK = new CommandButton("OK", this);   // controls: built here
//    protected:
//     void Form_Load() override;                                // runs once per instance
//   };
//   frmX::instance()->Show();         // loads if needed, then shows (modeless)
//   forms::unload<frmX>();            // or Unload() from inside the window
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

namespace forms {

// Why a window is unloading, as its query handler receives it.
enum : int {
  vbFormControlMenu = 0,  // the close box
  vbFormCode = 1,         // Unload in code
  vbAppWindows = 2,
  vbAppTaskManager = 3,
  vbFormMDIForm = 4,
  vbFormOwner = 5,        // its owner window is unloading
};

class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // Shows the window modeless, optionally owned by `owner`; a window that is unloaded
  // (even one that unloaded itself during its own load) is never shown.
  void Show(QWidget* owner = nullptr);
  // Runs the query and unload handlers (either may cancel); true when the window went.
  bool Unload(int mode = vbFormCode);
  // Loaded, or in its load handler, and not unloaded.
  bool isLoaded() const { return (loaded_ || loading_) && !unloaded_; }
  bool isLoading() const { return loading_; }
  // In its unload handlers: still loaded, but on its way out.
  bool isUnloading() const { return unloading_ && !unloaded_; }

  void setVisible(bool visible) override;

 protected:
  virtual void Form_Load() {}
  // Set cancel to a non-zero value to keep the window.
  virtual void Form_QueryUnload(int& cancel, int unloadMode) {}
  virtual void Form_Unload(int& cancel) {}
  virtual void Form_Resize() {}

  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend void runLoad(Form* f);
  void discard();
  bool loaded_ = false;
  bool loading_ = false;
  bool unloading_ = false;
  bool unloaded_ = false;
};

// Runs the load handler of a new instance (used by get()).
void runLoad(Form* f);
// Every loaded window, in the order they were loaded.
QList<Form*> loadedForms();

namespace detail {
template <class F>
QPointer<F>& slot() {
  static QPointer<F> instance;
  return instance;
}
}  // namespace detail

// The single instance of F, created and loaded (unseen) when it is not loaded. Inside
// its own load path this is the instance being loaded, even after it unloaded itself.
template <class F>
F* get() {
  QPointer<F>& p = detail::slot<F>();
  if (p && (p->isLoaded() || p->isLoading())) return p.data();
  F* f = new F();
  p = f;
  runLoad(f);
  return f;
}

template <class F>
bool isLoaded() {
  const QPointer<F>& p = detail::slot<F>();
  return p && p->isLoaded();
}

// Unloads F when it is loaded; false when a handler cancelled.
template <class F>
bool unload(int mode = vbFormCode) {
  QPointer<F>& p = detail::slot<F>();
  if (!p || !p->isLoaded()) return true;
  return p->Unload(mode);
}

inline bool unload(Form* f, int mode = vbFormCode) { return f ? f->Unload(mode) : true; }

// Owners. An owned window is a Qt child tool window of its owner: it stays above it and
// goes with it. Changing the owner keeps the window's place and visibility.
void setOwner(QWidget* window, QWidget* owner);
QWidget* owner(const QWidget* window);
// A tool window takes `owner` on load and keeps its previous owner in the one shared slot.
void takeOwner(QWidget* window, QWidget* owner, QPointer<QObject>& slot);
// On unload it takes back whatever owner the slot holds at that moment.
void restoreOwner(QWidget* window, const QPointer<QObject>& slot);

// Where a window goes: the top-left corner of its frame (title bar and borders
// included), from the frame's size and the screen's free area.
using Placement = std::function<QPoint(const QSize& frame, const QRect& area)>;
namespace place {
Placement at(int left, int top);             // that corner
Placement centredAtTop(int top = 0);         // centred across, `top` from the top
Placement centred();                         // centred both ways
Placement topRight();                        // against the top and right edges
}  // namespace place
// Places a window so that its whole frame lies inside the screen's free area (a window
// larger than the area is made smaller when it may be): at once, from the frame the
// window manager drew last, and again when the window is first shown with its own frame.
// Whenever the program makes it larger afterwards, it is placed again from where it
// stands. Maximised and full-screen windows are the window manager's.
void placeWindow(QWidget* window, Placement where);
// The frame the window manager draws around the window: its own once it is shown, else
// the one it drew last around a window (none without a window manager).
QMargins windowDecoration(QWidget* window);

// Gives `control` the keys as a click into it would: its window is shown, raised and made
// the active window, and the control takes the focus.
void focusControl(QWidget* control);

}  // namespace forms
