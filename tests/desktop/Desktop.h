#pragma once
// Tests on a real X server with a window manager, driven by real input events: a private
// Xvfb with openbox, the keyboard laid out in French, and xdotool for the mouse and the
// keys (XTEST events, as a user's). Every wait is for a condition, never for a time.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

namespace desktop {

// Starts Xvfb (screen of width x height) and openbox, and points DISPLAY at them; false
// with the reason when either cannot start. Called once, before the QApplication.
bool start(int width, int height, QString* why);
void stop();
// Whether the session runs, and why not.
bool running();
QString whyNot();

// Runs an X tool (xdotool, xprop, xwininfo) while the application keeps handling its
// events; its standard output, or nothing when it failed.
std::optional<QString> tool(const QString& program, const QStringList& args);
// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const QStringList& args);

// Handles events until `done` holds; false when it did not within a generous limit.
bool waitUntil(const std::function<bool()>& done, int limitMs = 60000);

// The window is mapped, the window manager has framed it and Qt knows where it is.
bool waitPlaced(QWidget* window);
// The screen's area free for windows, as the window manager tells it (_NET_WORKAREA).
std::optional<QRect> workArea();
// Runs `act` once on the next message box, as soon as `shown` holds for it (the window
// manager frames it, or it has the keys). The box runs an event loop of its own: the call
// comes from a timer of that loop, which watches as long as this object lives.
class NextBox {
 public:
  NextBox(std::function<bool(QMessageBox*)> shown, std::function<void(QMessageBox*)> act);

 private:
  QTimer timer_;
};

// The window's frame as the X server and the window manager give it: the client's place
// on the screen widened by _NET_FRAME_EXTENTS.
std::optional<QRect> frameOf(QWidget* window);

// The window has the keys for Qt, for the X server and for the window manager alike. After
// a window closes, the manager hands the keys on by a way of its own (through the main
// window, say) while Qt already names the window that gets them back: a key pressed then is
// lost. Each check reads the X server's state, so the wait ends on what holds, not on time.
bool hasTheKeys(QWidget* window);

// Real mouse events at a point of a widget (widget pixels).
bool hover(QWidget* widget, QPoint at);
bool click(QWidget* widget, QPoint at);
bool drag(QWidget* widget, QPoint from, QPoint to);
// Real key events for a text, through the keyboard layout (no remapping of keys).
bool type(const QString& text);
bool key(const QString& keysym);

// The pointer as the X server shows it, read through the XFixes extension: its picture
// and hot spot, where it is, and the cursor's name when it has one.
struct Pointer {
  QImage picture;
  QPoint hotSpot;
  QPoint at;
  QString name;
  // The same pointer image, wherever it is.
  bool looksLike(const Pointer& other) const { return hotSpot == other.hotSpot && picture == other.picture; }
};
// Nothing when the X server cannot tell (no XFixes).
std::optional<Pointer> pointer();

// What the screen shows in an area, as the X server has it now (RGB32). A connection of
// its own, so it can be read while the application is held in its work.
std::optional<QImage> screenArea(const QRect& area);

}  // namespace desktop
