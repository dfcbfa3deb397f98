#include "platform/background.h"

#include <QThreadPool>
#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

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

void ReturnFreedHeap() {
#if defined(__GLIBC__)
  RunInBackground([] { malloc_trim(0); });
#endif
}

void GiveBackPages(const void* data, std::size_t bytes) {
#if defined(__GLIBC__)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace platform
