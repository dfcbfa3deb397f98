#include "app/stand.h"

#include "app/morvix_demo.h"
#include "info/subs.h"
#include "platform/application.h"

namespace {

const QString kPlaying = QStringLiteral("STOP");

}  // namespace

Stand::Stand(morvix_demo& window, int idleSeconds) : window_(window) {
  idle_.setInterval(idleSeconds * 1000);
  pointer_.setInterval(kPointerMs);
  connect(&idle_, &QTimer::timeout, this,
          [this] { platform::RunHandler([this] { IdleTimeOver(); }); });
  connect(&pointer_, &QTimer::timeout, this, [this] { PointerTimeOver(); });
  input_.onInput = [this] { Input(); };
  input_.onMove = [this] { Moved(); };
  // Where the show would go back to the menu after its last slide, it starts again.
  window_.onShowEnd = [this] { StartShow(); };
}

Stand::~Stand() {
  window_.onShowEnd = nullptr;
  platform::kiosk::HidePointer(false);
}

void Stand::Start() {
  ground_ = std::make_unique<platform::kiosk::Ground>(window_);
  StartShow();
  ground_->ShowOnScreen();
  idle_.start();
  pointer_.start();
}

void Stand::StartShow() {
  window_.Command1_Click(0);
  window_.Command2_Click(1);
  // A new run plays from its first slide whatever the last one was left at: the pause
  // button says so, as it does when a show is resumed.
  if (window_.Command5[1]->Caption() != kPlaying) window_.Command5[1]->setCaption(kPlaying);
}

bool Stand::ShowOnScreen() const { return window_.Frame2->Visible(); }

void Stand::IdleTimeOver() {
  if (ShowOnScreen()) return;
  if (subs::Loaded()) {
    // The info window is left as its back label leaves it; the show starts once its
    // modal wait in the menu has returned.
    subs::Get().Label6_Click();
    QTimer::singleShot(0, this, [this] {
      platform::RunHandler([this] {
        if (!ShowOnScreen()) StartShow();
      });
    });
    return;
  }
  StartShow();
}

void Stand::PointerTimeOver() { platform::kiosk::HidePointer(ShowOnScreen()); }

void Stand::Input() { idle_.start(); }

void Stand::Moved() {
  platform::kiosk::HidePointer(false);
  pointer_.start();
}
