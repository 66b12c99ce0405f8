/*
 * Before long work holds the event loop, it pushes the program's pending X11 requests out, and it
 * waits for windows under a closed window's area to be exposed again. waitUntilRedrawn collects
 * the visible top-level windows whose frames cross the area. It installs an application-wide event
 * filter that notes an Expose on any of them, then runs the event loop until that note arrives or
 * a single-shot timer fires. It returns at once without an X11 connection, with an empty area,
 * with a compositor, or with no window under the area.
 */
#include "platform/widgets/WindowSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace windowsystem {
namespace {

#if QT_CONFIG(xcb)
// Null under another platform plugin or before the GUI application exists; each caller checks it
// before use.
xcb_connection_t* x11() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

// Whether a compositing manager keeps the windows' pictures: the selection _NET_WM_CM_Sn
// of the display's screen has an owner.
bool compositing(xcb_connection_t* c) {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype dot = display.lastIndexOf('.');
  // The screen number is read only from a dot after the last colon: ":0.1" gives screen 1, while
  // ":0" or "a.b:0" give screen 0.
  const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
  // only_if_exists is 1, so an atom no client has interned comes back as XCB_NONE, which is read
  // as no compositor.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
  const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_NONE);
  // xcb replies are allocated with malloc and released with free; free on a null reply does
  // nothing.
  std::free(atom);
  if (selection == XCB_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}
#endif

// Notes when one of the windows watched is exposed.
class ExposeWatch : public QObject {
 public:
  explicit ExposeWatch(QList<QObject*> windows) : windows_(std::move(windows)) {}
  bool exposed() const { return exposed_; }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Expose && windows_.contains(o)) exposed_ = true;
    // Returning false lets every event still reach its receiver; the filter only watches.
    return false;
  }

 private:
  QList<QObject*> windows_;
  bool exposed_ = false;
};

}  // namespace

void flush() {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* c = x11()) xcb_flush(c);
#endif
}

void waitUntilRedrawn(const QRect& area, int limitMs) {
#if QT_CONFIG(xcb)
  xcb_connection_t* c = x11();
  if (!c || area.isEmpty() || compositing(c)) return;
  QList<QObject*> under;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && w->frameGeometry().intersects(area)) under << w;
  if (under.isEmpty()) return;
  // The window manager takes the closed window's frame off, then the display asks the
  // windows under it for their picture.
  ExposeWatch watch(under);
  // Installed on the application so the Expose events of every window pass through this one
  // filter.
  qApp->installEventFilter(&watch);
  bool late = false;
  QTimer limit;
  limit.setSingleShot(true);
  // The timer fires through the same event loop, so the wait below ends even if no Expose ever
  // arrives.
  QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
  limit.start(limitMs);
  // Sends the pending requests before waiting, so the server acts on them while the loop runs.
  xcb_flush(c);
  while (!watch.exposed() && !late)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  // The filter lives on the stack, so it must be removed before the function returns.
  qApp->removeEventFilter(&watch);
#else
  (void)area;
  (void)limitMs;
#endif
}

}  // namespace windowsystem
