#include "platform/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <set>
#include <tuple>
#include <vector>

#include "platform/application.h"
#include "platform/background.h"
#include "platform/controls.h"
#include "platform/twips.h"

namespace platform {

Form::Form(double clientWidth, double clientHeight) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(ToPixels(clientWidth), ToPixels(clientHeight));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25f, false));
}

double Form::Left() const { return ToTwips(frameGeometry().x()); }
double Form::Top() const { return ToTwips(frameGeometry().y()); }
double Form::Width() const { return ToTwips(frameGeometry().width()); }
double Form::Height() const { return ToTwips(frameGeometry().height()); }

void Form::setLeft(double twips) { PlaceFrame(QPoint(ToPixels(twips), frameGeometry().y())); }
void Form::setTop(double twips) { PlaceFrame(QPoint(frameGeometry().x(), ToPixels(twips))); }

void Form::PlaceFrame(QPoint outer) {
  placed_ = outer;
  move(outer);
}

void Form::setBackColor(const QColor& color) {
  SetColor(this, QPalette::Window, color);
  setAutoFillBackground(true);
}

void Form::setPicture(const Picture& picture) {
  picture_ = picture;
  update();
}

void Form::setWindowStateTo(State state) {
  setWindowState(state == State::Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

QSizeF Form::MaximizedSize() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize available = screen->availableGeometry().size();
  return {ToTwips(available.width()), ToTwips(available.height())};
}

void Form::ShowModal() {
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

void Form::ApplyTabOrder() {
  std::vector<std::pair<int, QWidget*>> order;
  for (QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (control && control->TabIndex() >= 0 && child->focusPolicy() != Qt::NoFocus) {
      order.emplace_back(control->TabIndex(), child);
    }
  }
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1].second, order[i].second);
  }
  // The chain is a ring that also holds the window, and Qt starts the search for the
  // first focus at the window's own place in it, which is where the control made first
  // stands. Starting it at the lowest tab index instead: a hidden control passes the
  // focus on along the order when the window is activated.
  if (!order.empty()) order.front().second->setFocus(Qt::OtherFocusReason);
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

void Form::PrefetchControlPictures(bool seenFirst) const {
  for (const QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (control && child->isVisibleTo(this) == seenFirst && !neverShown_.count(control)) {
      control->PrefetchPicture();
    }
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

void Form::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  picture_.Draw(painter, QPoint(0, 0), picture_.size());
}

void Form::closeEvent(QCloseEvent* event) {
  event->ignore();
  RunHandler([this] { CloseBoxPressed(); });
}

}  // namespace platform
