/*
 * Runs a private X session for the tests and drives it through command-line X tools. start forks
 * Xvfb, reads its display number from a pipe and points DISPLAY at it. It then starts openbox,
 * waits until the root window names a supporting window manager, and sets a French layout; any
 * failure records the reason in shared state and ends both children through stop. Later calls run
 * xdotool, xprop and xwininfo through tool, which keeps Qt handling events, and parse their text
 * into frames, work areas and focus checks. The mouse and key helpers map widget points to the
 * screen and stop at the first command that fails.
 */
#include "tests/desktop/Desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace desktop {
namespace {

// Child pids of the session, 0 when none runs; end resets them to 0, so stop can be called again
// without effect.
pid_t xvfb = 0;
pid_t openbox = 0;
bool up = false;
// The text whyNot returns; start clears it only once the whole session is up.
QString reason = QStringLiteral("the X session was not started");

// Starts a program with its output thrown away; `keepFd` stays open in the child.
pid_t spawn(const std::vector<std::string>& argv, int keepFd = -1) {
  const pid_t pid = fork();
  // The parent returns at once with the child's pid; everything below runs only in the child.
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  // Closes inherited descriptors 3 to 1023 except keepFd, so Xvfb keeps the pipe's write end that
  // -displayfd names.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp could not start the program.
  _exit(127);
}

// Sends SIGTERM, then blocks in waitpid until the child exits and is reaped; pid 0 makes a second
// call do nothing.
void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

// Output of a program run to its end (used before the application exists).
std::optional<QString> runPlain(const QString& program, const QStringList& args) {
  // Blocking waits, since no application processes events yet; on a timeout the process is killed
  // and reaped before returning nothing.
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(60000) || !p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return std::nullopt;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Stores the text in reason and in *why when given, ends any child already started, and returns
// false so callers can return it directly.
bool fail(QString* why, const QString& text) {
  reason = text;
  if (why) *why = text;
  stop();
  return false;
}

// A window id in the output of xprop ("window id # 0x20020b").
bool holdsWindowId(const std::optional<QString>& out) {
  return out && out->contains(QStringLiteral("window id #"));
}

}  // namespace

bool start(int width, int height, QString* why) {
  for (const char* t : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "setxkbmap"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(t)).isEmpty())
      return fail(why, QStringLiteral("%1 is not installed").arg(QString::fromLatin1(t)));

  // Xvfb picks a free display itself and writes its number to the pipe.
  int fds[2];
  if (pipe(fds) != 0) return fail(why, QStringLiteral("no pipe for Xvfb"));
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                "-noreset"},
               fds[1]);
  // With the parent's copy closed, read returns 0 once Xvfb dies without writing, which ends the
  // loop.
  close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  // One 60-second deadline covers both the display wait and the window-manager wait.
  QDeadlineTimer limit(60000);
  while (!limit.hasExpired()) {
    // No byte within 200 ms: checks whether Xvfb has exited, reaping it, instead of waiting out
    // the deadline.
    if (poll(&pfd, 1, 200) <= 0) {
      if (waitpid(xvfb, nullptr, WNOHANG) == xvfb) {
        xvfb = 0;
        break;
      }
      continue;
    }
    char c = 0;
    if (read(fds[0], &c, 1) != 1) break;
    // Bytes up to the newline form the number; "1\n" gives DISPLAY ":1".
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return fail(why, QStringLiteral("Xvfb did not start"));
  const QByteArray display = ":" + QByteArray::fromStdString(number);
  qputenv("DISPLAY", display);
  // Never the user's own session.
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("XAUTHORITY");

  openbox = spawn({"openbox", "--sm-disable"});
  bool wm = false;
  while (!limit.hasExpired()) {
    // Polls xprop every 50 ms until the root property holds a window id, or until openbox exits.
    if (holdsWindowId(runPlain(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}))) {
      wm = true;
      break;
    }
    if (waitpid(openbox, nullptr, WNOHANG) == openbox) {
      openbox = 0;
      break;
    }
    QThread::msleep(50);
  }
  if (!wm) return fail(why, QStringLiteral("openbox did not start"));
  // French keys: every letter of a French text has its own key, so typing needs no
  // remapping of the keyboard while the program reads it.
  if (!runPlain(QStringLiteral("setxkbmap"), {"-layout", "fr"}))
    return fail(why, QStringLiteral("the French keyboard layout cannot be set"));
  up = true;
  reason.clear();
  return true;
}

void stop() {
  up = false;
  end(openbox);
  end(xvfb);
}

bool running() { return up; }
QString whyNot() { return reason; }

std::optional<QString> tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(60000)) return std::nullopt;
  // Unlike runPlain, the wait is cut into 5 ms steps with events handled between them, so the
  // application keeps answering the X server while the tool works; the 120-second limit starts
  // after the program has started.
  QDeadlineTimer limit(120000);
  // The program may end while the events are handled: its state tells, not the wait.
  while (p.state() != QProcess::NotRunning) {
    p.waitForFinished(5);
    QCoreApplication::processEvents();
    if (p.state() != QProcess::NotRunning && limit.hasExpired()) {
      p.kill();
      p.waitForFinished();
      return std::nullopt;
    }
  }
  // Handles events that arrived during the last wait step.
  QCoreApplication::processEvents();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool xdotool(const QStringList& args) { return tool(QStringLiteral("xdotool"), args).has_value(); }

// done is tested at least once even with a limit of 0, because the expiry check comes after it.
bool waitUntil(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer limit(limitMs);
  while (true) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    if (limit.hasExpired()) return false;
    QThread::msleep(5);
  }
}

NextBox::NextBox(std::function<bool(QMessageBox*)> shown, std::function<void(QMessageBox*)> act) {
  timer_.setInterval(20);
  // The timer stops before act runs, so act is called once even if act opens another box.
  QObject::connect(&timer_, &QTimer::timeout, [this, shown = std::move(shown), act = std::move(act)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !shown(box)) return;
    timer_.stop();
    act(box);
  });
  timer_.start();
}

bool waitPlaced(QWidget* window) {
  return waitUntil([window] {
    QWindow* w = window->windowHandle();
    return w && w->isExposed() && frameOf(window).has_value();
  });
}

bool hasTheKeys(QWidget* window) {
  if (QApplication::activeWindow() != window) return false;
  // Compared as decimal text with what xdotool prints for the focused and the active window.
  const QString id = QString::number(window->winId());
  for (const char* ask : {"getwindowfocus", "getactivewindow"}) {
    const auto out = tool(QStringLiteral("xdotool"), {QString::fromLatin1(ask)});
    if (!out || out->trimmed() != id) return false;
  }
  return true;
}

std::optional<QRect> workArea() {
  const auto out = tool(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
  if (!out) return std::nullopt;
  // Only the first four numbers after "=" count: "= 0, 0, 1024, 740" gives QRect(0, 0, 1024, 740).
  const QRegularExpression re(QStringLiteral("=\\s*(-?\\d+),\\s*(-?\\d+),\\s*(\\d+),\\s*(\\d+)"));
  const auto m = re.match(*out);
  if (!m.hasMatch()) return std::nullopt;
  return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

std::optional<QRect> frameOf(QWidget* window) {
  const QString id = QString::number(window->winId());
  const auto info = tool(QStringLiteral("xwininfo"), {"-id", id});
  const auto extents = tool(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"});
  if (!info || !extents) return std::nullopt;
  auto number = [&](const char* label) -> std::optional<int> {
    const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const auto m = re.match(*info);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
  };
  const auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
  const auto w = number("Width"), h = number("Height");
  // Left, right, top, bottom; absent until the window manager has framed the window.
  const QRegularExpression re(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
  const auto m = re.match(*extents);
  // Nothing until xwininfo reports the window as viewable and the extents exist, so waitPlaced
  // keeps waiting.
  if (!x || !y || !w || !h || !m.hasMatch() || !info->contains(QStringLiteral("IsViewable"))) return std::nullopt;
  const int left = m.captured(1).toInt(), right = m.captured(2).toInt();
  const int top = m.captured(3).toInt(), bottom = m.captured(4).toInt();
  // A client at (100, 80) of 400 x 300 with extents 1, 1, 25, 1 gives QRect(99, 55, 402, 326).
  return QRect(*x - left, *y - top, *w + left + right, *h + top + bottom);
}

namespace {
QPoint onScreen(QWidget* widget, QPoint at) { return widget->mapToGlobal(at); }

bool moveTo(QPoint p) {
  return xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
}
}  // namespace

bool hover(QWidget* widget, QPoint at) { return moveTo(onScreen(widget, at)); }

bool click(QWidget* widget, QPoint at) { return hover(widget, at) && xdotool({"click", "1"}); }

bool drag(QWidget* widget, QPoint from, QPoint to) {
  // The stop at the midpoint lets the application see a motion while the button is held.
  return moveTo(onScreen(widget, from)) && xdotool({"mousedown", "1"}) && moveTo(onScreen(widget, (from + to) / 2)) &&
         moveTo(onScreen(widget, to)) && xdotool({"mouseup", "1"});
}

// 30 ms between keys.
bool type(const QString& text) { return xdotool({"type", "--delay", "30", text}); }

bool key(const QString& keysym) { return xdotool({"key", keysym}); }

}  // namespace desktop
