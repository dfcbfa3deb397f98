#include "platform/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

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

void Form::setLeft(double twips) { move(ToPixels(twips), frameGeometry().y()); }
void Form::setTop(double twips) { move(frameGeometry().x(), ToPixels(twips)); }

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
}

void Form::PrefetchPictures() const {
  picture_.Prefetch(picture_.size());
  for (const QWidget* child : findChildren<QWidget*>()) {
    const auto* control = dynamic_cast<const Control*>(child);
    if (control && child->isVisibleTo(this)) control->PrefetchPicture();
  }
}

void Form::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_.imageToDraw(picture_.size()));
}

void Form::closeEvent(QCloseEvent* event) {
  event->ignore();
  CloseBoxPressed();
}

}  // namespace platform
