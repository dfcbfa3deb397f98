#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/background.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "platform/window_frame.h"

namespace platform {

Form::Form(double clientWidth, double clientHeight) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(ToPixels(clientWidth), ToPixels(clientHeight));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25f, false));
}

// Before the window is shown, its place is that of its frame's top-left corner as set, and
// its outer size is its client area with the frame it is going to get.
double Form::Left() const { return ToTwips(FramePlace().x()); }
double Form::Top() const { return ToTwips(FramePlace().y()); }

QPoint Form::FramePlace() const {
  // Until a window is made, Qt holds the place set as the frame's; once it is, as the
  // client area's until it knows the frame.
  if (!testAttribute(Qt::WA_WState_Created)) return frameGeometry().topLeft();
  const QMargins frame = FrameMargins();
  return geometry().topLeft() - QPoint(frame.left(), frame.top());
}

double Form::Width() const {
  const QMargins frame = FrameMargins();
  return ToTwips(width() + frame.left() + frame.right());
}
double Form::Height() const {
  const QMargins frame = FrameMargins();
  return ToTwips(height() + frame.top() + frame.bottom());
}

QMargins Form::FrameMargins() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins framed(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
  if (!framed.isNull()) return framed;
  if (isVisible() || testAttribute(Qt::WA_DontShowOnScreen)) {
    return expectedFrame_.value_or(QMargins());  // shown, and not framed yet
  }
  if (!expectedFrame_) {
    // Asked once: the window manager frames a window the same way each time.
    expectedFrame_ = FrameToCome(const_cast<Form*>(this)).value_or(QMargins());
  }
  return *expectedFrame_;
}

void Form::setLeft(double twips) { PlaceFrame(QPoint(ToPixels(twips), FramePlace().y())); }
void Form::setTop(double twips) { PlaceFrame(QPoint(FramePlace().x(), ToPixels(twips))); }

void Form::PlaceFrame(QPoint outer) {
  placed_ = outer;
  const QMargins frame = FrameMargins();
  if (frameGeometry() == geometry() && !frame.isNull()) {
    // The frame is expected but not there yet. A window manager is told where the frame
    // goes only approximately (openbox puts it 2 pixels higher); where the client area
    // goes, it keeps exactly. A made window is placed by its client area.
    create();
    move(outer + QPoint(frame.left(), frame.top()));
  } else {
    move(outer);
  }
}

void Form::setBackColor(const QColor& color) {
  SetColor(this, QPalette::Window, color);
  setAutoFillBackground(true);
}

void Form::setPicture(const Picture& picture) {
  picture_ = picture;
  // An opaque backdrop as large as the window hides its background colour, which is then
  // not filled in first each time the window is painted: on a return to the menu that
  // fill alone took longer than drawing the backdrop.
  const QSize covered = picture.size();
  setAttribute(Qt::WA_OpaquePaintEvent,
               picture.opaque() && covered.width() >= width() && covered.height() >= height());
  update();
}

void Form::setWindowStateTo(State state) {
  setWindowState(state == State::Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

QRectF Form::MaximizedGeometry() const {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  return {ToTwips(available.x()), ToTwips(available.y()), ToTwips(available.width()),
          ToTwips(available.height())};
}

void Form::ShowModal(QWidget* owner) {
  if (owner && parentWidget() != owner) {
    // A dialog with a parent is a transient window of it (WM_TRANSIENT_FOR on X11, the
    // parent of its toplevel on Wayland). Setting a parent drops the place set before.
    // Its window is made anew, and framed as a dialog.
    setParent(owner, Qt::Dialog);
    expectedFrame_.reset();
    if (placed_) PlaceFrame(*placed_);
  }
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec();
  modalLoop_ = nullptr;
}

void Form::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  hide();
  if (modalLoop_) modalLoop_->quit();
  deleteLater();
}

QWidget* Form::Client() {
  if (!client_) {
    // Without a background of its own: the window's shows through where no control is.
    client_ = new QWidget(this);
    client_->setGeometry(rect());
    client_->lower();
  }
  return client_;
}

void Form::SwitchScreen(const std::function<void()>& switches) {
  if (!client_ || !client_->isVisible()) {
    // Nothing on the screen yet, the controls are shown with the window; or a switch
    // within a switch, whose controls are shown with the outer one's.
    switches();
    return;
  }
  const QPointer<QWidget> focused = QApplication::focusWidget();
  // Hidden with their container, the controls only take note of being shown or hidden
  // one by one; showing the container shows those to be shown.
  client_->hide();
  switching_ = true;
  switches();
  switching_ = false;
  client_->show();
  if (std::exchange(mapInAfterSwitch_, false)) MapInShownScreen();
  // Hiding the container took the focus away from its control.
  if (focused && focused->isVisible() && QApplication::focusWidget() != focused) {
    focused->setFocus(Qt::OtherFocusReason);
  }
}

std::vector<QWidget*> Form::TabOrder() const {
  std::vector<std::pair<int, QWidget*>> order;
  for (QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (control && control->TabIndex() >= 0 && child->focusPolicy() != Qt::NoFocus) {
      order.emplace_back(control->TabIndex(), child);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QWidget*> controls;
  for (const auto& entry : order) controls.push_back(entry.second);
  return controls;
}

void Form::ApplyTabOrder() {
  const std::vector<QWidget*> order = TabOrder();
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // The chain is a ring that also holds the window, and Qt starts the search for the
  // first focus at the window's own place in it, which is where the control made first
  // stands. Starting it at the lowest tab index instead: a hidden control passes the
  // focus on along the order when the window is activated.
  if (!order.empty()) order.front()->setFocus(Qt::OtherFocusReason);
}

bool Form::focusNextPrevChild(bool next) {
  // Qt asks for the next control when the focused one, or a container holding it, is
  // hidden. The handler that hid it may go on to change the screen (the show replacing the
  // menu), so the focus waits for it to end, and then goes to the first control in the tab
  // order that the screen now shows: never on along the order to a control of the screen
  // that was left, one of which a following Return would press.
  QWidget* focused = QApplication::focusWidget();
  if (focused && isAncestorOf(focused) && !focused->isVisible()) {
    // Until then no control has it: keys go to the window, and none to a hidden control.
    focused->clearFocus();
    if (!focusToPlace_) {
      focusToPlace_ = true;
      QMetaObject::invokeMethod(
          this, [this] { FocusFirstShownControl(); }, Qt::QueuedConnection);
    }
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void Form::FocusFirstShownControl() {
  focusToPlace_ = false;
  const QWidget* focused = focusWidget();
  if (focused && focused->isVisible()) return;
  for (QWidget* control : TabOrder()) {
    if (control->isVisible() && control->isEnabled()) {
      control->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void Form::WhenFramed(std::function<void()> placeAgain) { whenFramed_ = std::move(placeAgain); }

bool Form::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
      // The frame is known once the window manager has reparented the window and told
      // its extents; it then moves the window into the frame and activates it.
      if (!framed_ && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        framed_ = true;
        // Not inside this event: Qt completes the move it reports after it.
        QMetaObject::invokeMethod(
            this, [this] { Framed(); }, Qt::QueuedConnection);
      }
      break;
    case QEvent::Paint:
      painted_ = true;
      if (hiddenToGiveBack_) {
        hiddenToGiveBack_ = false;
        // After this paint of the new screen, once its pixels have gone to the window system.
        QMetaObject::invokeMethod(
            this, [this] { GiveBackHiddenPictures(); }, Qt::QueuedConnection);
      }
      if (otherScreensToPrefetch_) {
        otherScreensToPrefetch_ = false;
        // After this paint, once its pixels have gone to the window system.
        QMetaObject::invokeMethod(
            this, [this] { PrefetchControlPictures(false); }, Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void Form::PrefetchPictures() {
  picture_.Prefetch(DevicePixels(this, picture_.size()));
  PrefetchControlPictures(true);
  otherScreensToPrefetch_ = true;
}

void Form::MapInShownScreen() {
  if (switching_) {
    mapInAfterSwitch_ = true;
    return;
  }
  if (painted_) PrefetchControlPictures(true, true);
}

void Form::ScreenSwitched() {
  // The screen that start-up sets up before the first paint has nothing to give back, and
  // the first paint needs the processors.
  if (painted_) hiddenToGiveBack_ = true;
}

void Form::GiveBackHiddenPictures() {
  // The new screen's pixels go to the window system first: giving memory back makes the
  // system stop every thread of the program a moment (and on a busy machine more than a
  // moment), which must not hold them up.
  QGuiApplication::sync();
  // A picture at a size that a shown control draws (the backdrop, a button face) stays.
  std::set<std::tuple<QString, int, int>> shown;
  const auto key = [](const Picture& picture, QSize size) {
    return std::tuple(picture.path(), size.width(), size.height());
  };
  shown.insert(key(picture_, DevicePixels(this, picture_.size())));
  std::vector<std::pair<Picture, QSize>> hidden;
  for (const QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (!control) continue;
    QSize device;
    const Picture picture = control->DrawnPicture(&device);
    if (picture.isNull()) continue;
    if (child->isVisibleTo(this)) {
      shown.insert(key(picture, device));
    } else {
      hidden.emplace_back(picture, device);
    }
  }
  for (const auto& [picture, device] : hidden) {
    if (!shown.count(key(picture, device))) picture.releasePixelsAt(device);
  }
  GiveBackMore();
  ReturnFreedHeap();
}

void Form::PrefetchControlPictures(bool seenFirst, bool mapIn) const {
  std::vector<std::pair<Picture, QSize>> toMapIn;
  for (const QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (!control || child->isVisibleTo(this) != seenFirst || neverShown_.count(control)) continue;
    QSize device;
    const Picture picture = control->DrawnPicture(&device);
    if (picture.isNull()) continue;
    picture.Prefetch(device);
    if (mapIn) toMapIn.emplace_back(picture, device);
  }
  // As one piece of work, on one processor, while this thread prepares the paint on the
  // other: the paint finds the pixels mapped and in the cache.
  if (!toMapIn.empty()) {
    RunInBackground([toMapIn = std::move(toMapIn)] {
      for (const auto& [picture, device] : toMapIn) picture.MapIn(device);
    });
  }
}

void Form::Framed() {
  // Some window systems take a place given before the frame was known for the inner
  // area's: the frame goes where it was put.
  if (placed_ && frameGeometry().topLeft() != *placed_) move(*placed_);
  if (whenFramed_) {
    const std::function<void()> placeAgain = std::move(whenFramed_);
    whenFramed_ = nullptr;
    RunHandler(placeAgain);
  }
}

void Form::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (!picture_.Draw(painter, QPoint(0, 0), picture_.size(), event->region()) &&
      testAttribute(Qt::WA_OpaquePaintEvent)) {
    // Its pixels could not be made (a failure on its way): the colour stands in for it.
    painter.fillRect(event->rect(), palette().brush(QPalette::Window));
  }
}

void Form::closeEvent(QCloseEvent* event) {
  event->ignore();
  RunHandler([this] { CloseBoxPressed(); });
}

}  // namespace platform
