#include "platform/widgets/Forms.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>

#include "platform/Screen.h"

namespace forms {
namespace {

QList<QPointer<Form>>& loadOrder() {
  static QList<QPointer<Form>> list;
  return list;
}

void forget(Form* f) {
  auto& list = loadOrder();
  list.removeIf([f](const QPointer<Form>& p) { return p.isNull() || p.data() == f; });
}

// Clears a flag when the scope ends, also by an exception.
struct FlagGuard {
  bool& flag;
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
};

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {}

Form::~Form() { forget(this); }

void runLoad(Form* f) {
  if (f->loaded_ || f->loading_ || f->unloaded_) return;
  // Error reports and lookups name the window by its class.
  if (f->objectName().isEmpty() && f->metaObject() != &Form::staticMetaObject)
    f->setObjectName(QString::fromLatin1(f->metaObject()->className()));
  loadOrder().append(f);
  try {
    FlagGuard loading(f->loading_);
    f->Form_Load();
  } catch (...) {
    // A load that fails leaves no window behind.
    if (f->unloaded_) {
      f->deleteLater();
    } else {
      f->discard();
    }
    throw;
  }
  f->loaded_ = true;
  // Unloaded during its own load: destroyed only now that the load is off the stack.
  if (f->unloaded_) f->deleteLater();
}

QList<Form*> loadedForms() {
  QList<Form*> out;
  for (const QPointer<Form>& p : loadOrder())
    if (p && p->isLoaded()) out << p.data();
  return out;
}

void Form::Show(QWidget* owner) {
  if (!loaded_ && !loading_) runLoad(this);
  if (unloaded_) return;
  if (owner) setOwner(this, owner);
  show();
  raise();
  // A window shown beside another (a strip of results) leaves the keys where they are.
  if (!testAttribute(Qt::WA_ShowWithoutActivating)) activateWindow();
}

bool Form::Unload(int mode) {
  if (unloaded_ || unloading_) return true;
  int cancel = 0;
  {
    FlagGuard unloading(unloading_);
    Form_QueryUnload(cancel, mode);
    if (cancel) return false;
    Form_Unload(cancel);
    if (cancel) return false;
    // Owned windows go with their owner; one that refuses is left without an owner.
    for (Form* owned : findChildren<Form*>(Qt::FindDirectChildrenOnly)) {
      if (owned->isWindow() && owned->isLoaded() && !owned->Unload(vbFormOwner))
        setOwner(owned, nullptr);
    }
  }
  discard();
  return true;
}

void Form::discard() {
  unloaded_ = true;
  QWidget::setVisible(false);
  forget(this);
  if (!loading_) deleteLater();
}

void Form::setVisible(bool visible) {
  if (visible && unloaded_) return;
  QWidget::setVisible(visible);
}

void Form::closeEvent(QCloseEvent* e) {
  if (unloaded_ || unloading_) {
    e->accept();
    return;
  }
  if (Unload(vbFormControlMenu)) {
    e->accept();
  } else {
    e->ignore();
  }
}

void Form::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (isLoaded() && !unloading_) Form_Resize();
}

void setOwner(QWidget* window, QWidget* owner) {
  if (!window) return;
  if (owner) owner = owner->window();
  // A window cannot own itself or one of its owners (isAncestorOf stops at windows).
  for (QWidget* w = owner; w; w = w->parentWidget()) {
    if (w == window) {
      owner = nullptr;
      break;
    }
  }
  if (window->parentWidget() == owner) return;
  const bool visible = window->isVisible();
  const QPoint place = window->pos();
  // An owned window is a tool window of its owner: the window manager keeps it above the
  // owner (a plain window is not made transient for it under X11, and a click into the
  // owner would bury it).
  Qt::WindowFlags flags = window->windowFlags();
  const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
  if (type == Qt::Window || type == Qt::Tool) flags = (flags & ~Qt::WindowType_Mask) | (owner ? Qt::Tool : Qt::Window);
  window->setParent(owner, flags | Qt::Window);
  window->move(place);
  if (visible) window->show();
}

namespace place {
Placement at(int left, int top) {
  return [left, top](const QSize&, const QRect&) { return QPoint(left, top); };
}
Placement centredAtTop(int top) {
  return [top](const QSize& frame, const QRect& area) {
    return QPoint(area.left() + (area.width() - frame.width()) / 2, area.top() + top);
  };
}
Placement centred() {
  return [](const QSize& frame, const QRect& area) {
    return QPoint(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
  };
}
Placement topRight() {
  return [](const QSize& frame, const QRect& area) { return QPoint(area.right() + 1 - frame.width(), area.top()); };
}
}  // namespace place

namespace {

// The decoration the window manager drew last: a window not shown yet most likely gets
// the same.
QMargins& lastDecoration() {
  static QMargins m;
  return m;
}

QMargins decorationOf(QWidget* window) {
  if (QWindow* h = window->windowHandle(); h && h->handle()) {
    const QMargins m = h->frameMargins();
    if (!m.isNull()) {
      lastDecoration() = m;
      return m;
    }
    // Shown and still without a frame: the window manager draws none around it.
    if (h->isExposed()) return m;
  }
  return lastDecoration();
}

void applyPlacement(QWidget* window, const Placement& where) {
  if (window->isMaximized() || window->isFullScreen()) return;
  const QRect area = screen::availableArea();
  if (area.isEmpty()) return;
  const QMargins m = decorationOf(window);
  // Too large for the area: smaller, as far as the window allows.
  const QSize room = area.size().shrunkBy(m);
  if (window->width() > room.width() || window->height() > room.height()) {
    const QSize smaller = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (smaller != window->size()) window->resize(smaller);
  }
  const QSize frame = window->size().grownBy(m);
  QPoint p = where(frame, area);
  p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
  p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
  // Qt places a window by its frame once it knows the frame; before, the window manager
  // may take the point for the client's and put the title bar above it (see below).
  window->move(p);
}

// Places the window again when it is shown, with what is known of its frame by then, and
// when it is first exposed: the window manager has framed it by then. Afterwards, a
// window that the program makes larger (its panels, its collapsible frames) is placed
// again from where it stands, so that it keeps its whole frame inside the free area; a
// size the user or the window manager gives it is theirs.
class PlacementKeeper : public QObject {
 public:
  PlacementKeeper(QWidget* window, Placement where) : QObject(window), window_(window), where_(std::move(where)) {
    setObjectName(QStringLiteral("placementKeeper"));
    window->installEventFilter(this);
    watchHandle();
  }

  void setPlacement(Placement where) {
    where_ = std::move(where);
    done_ = false;
    watchHandle();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_) {
      if (e->type() == QEvent::Show) {
        watchHandle();
        if (!done_) {
          applyPlacement(window_, where_);
        } else if (grown_) {
          keepInsideLater();
        }
      } else if (e->type() == QEvent::Resize && done_ && !e->spontaneous()) {
        const auto* r = static_cast<QResizeEvent*>(e);
        if (r->size().width() > r->oldSize().width() || r->size().height() > r->oldSize().height()) {
          grown_ = true;
          keepInsideLater();
        }
      }
    }
    if (!done_ && handle_ && watched == handle_ && e->type() == QEvent::Expose && handle_->isExposed()) {
      done_ = true;
      applyPlacement(window_, where_);
    }
    return false;
  }

 private:
  void watchHandle() {
    QWindow* h = window_->windowHandle();
    if (h == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    handle_ = h;
    if (handle_) handle_->installEventFilter(this);
  }

  // Once the growing is over: a window grows in steps (its layout, then its own resize
  // handler), and only the last size counts.
  void keepInsideLater() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          // A hidden window is placed when it is shown again.
          if (!window_->isVisible()) return;
          grown_ = false;
          applyPlacement(window_, place::at(window_->x(), window_->y()));
        },
        Qt::QueuedConnection);
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  Placement where_;
  bool done_ = false;
  bool grown_ = false;
  bool pending_ = false;
};

}  // namespace

QMargins windowDecoration(QWidget* window) { return window ? decorationOf(window) : QMargins(); }

void placeWindow(QWidget* window, Placement where) {
  if (!window) return;
  applyPlacement(window, where);
  // Shown already: the frame is known and was taken into account.
  if (window->windowHandle() && window->windowHandle()->isExposed()) return;
  if (auto* keeper = dynamic_cast<PlacementKeeper*>(
          window->findChild<QObject*>(QStringLiteral("placementKeeper"), Qt::FindDirectChildrenOnly)))
    keeper->setPlacement(std::move(where));
  else
    new PlacementKeeper(window, std::move(where));
}

void focusControl(QWidget* control) {
  if (!control) return;
  QWidget* w = control->window();
  if (!w->isVisible()) w->show();
  w->raise();
  w->activateWindow();
  control->setFocus(Qt::OtherFocusReason);
}

QWidget* owner(const QWidget* window) { return window ? window->parentWidget() : nullptr; }

void takeOwner(QWidget* window, QWidget* newOwner, QPointer<QObject>& slot) {
  if (!window) return;
  slot = owner(window);
  setOwner(window, newOwner);
}

void restoreOwner(QWidget* window, const QPointer<QObject>& slot) {
  setOwner(window, qobject_cast<QWidget*>(slot.data()));
}

}  // namespace forms
