#include "platform/kiosk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "platform/controls.h"
#include "platform/form.h"

namespace platform::kiosk {

Ground::Ground(Form& form) : form_(&form) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(form.windowTitle());
  setWindowIcon(form.windowIcon());
  setAccessibleName(form.accessibleName());
  SetColor(this, QPalette::Window, Qt::black);
  setAutoFillBackground(true);
  // The window keeps its own size and everything in it; only its place is the ground's.
  form.setParent(this);
  form.move(0, 0);
  form.show();
}

Ground::~Ground() {
  // The window belongs to the program, not to the ground.
  if (form_) {
    form_->hide();
    form_->setParent(nullptr);
  }
}

void Ground::ShowOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  // Full screen: without a window manager the geometry above is all there is; with one,
  // its full-screen state lays the window over the panels.
  showFullScreen();
  Centre();
}

void Ground::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Centre();
}

void Ground::Centre() {
  if (!form_) return;
  form_->move((width() - form_->width()) / 2, (height() - form_->height()) / 2);
}

void Ground::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (form_) form_->close();
}

InputWatch::InputWatch() { qApp->installEventFilter(this); }

bool InputWatch::eventFilter(QObject* watched, QEvent* event) {
  // Input comes first to the window it falls in; what Qt then passes on to the widgets, or
  // makes up of its own accord, is not the user's doing once more.
  if (!event->spontaneous() || !watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      if (onInput) onInput();
      break;
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (at == lastPointer_) break;
      lastPointer_ = at;
      if (onMove) onMove();
      if (onInput) onInput();
      break;
    }
    default:
      break;
  }
  return false;
}

void HidePointer(bool hidden) {
  static bool isHidden = false;
  if (hidden == isHidden) return;
  isHidden = hidden;
  if (hidden) {
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace platform::kiosk
