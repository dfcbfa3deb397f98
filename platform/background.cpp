#include "platform/background.h"

#include <QThreadPool>

namespace platform {

namespace {

QThreadPool& Pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

}  // namespace

void RunInBackground(std::function<void()> work) { Pool().start(std::move(work)); }

void WaitForBackground() { Pool().waitForDone(); }

}  // namespace platform
