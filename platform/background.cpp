#include "platform/background.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Two threads, started when first needed. A thread that cannot be started is not an
// error: the work is done on the calling thread instead, so nothing waits for a thread
// that never comes.
class Pool {
 public:
  static constexpr std::size_t kThreads = 2;

  ~Pool() { StopThreads(); }

  void Run(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    if (idle_ == 0 && threads_.size() < kThreads && StartThread()) {
      // The new thread takes the work from the queue.
    } else if (threads_.empty()) {
      lock.unlock();
      work();
      return;
    }
    queue_.push_back(std::move(work));
    wake_.notify_one();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  }

  void End() {
    Wait();
    StopThreads();
  }

  void FailStarts(bool fail) {
    StopThreads();
    std::lock_guard lock(mutex_);
    failStarts_ = fail;
  }

 private:
  // Called with the mutex held.
  bool StartThread() {
    if (failStarts_) return false;
    try {
      threads_.emplace_back([this] { Serve(); });
      ++idle_;
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left to do
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      --idle_;
      ++busy_;
      lock.unlock();
      work();
      work = nullptr;
      lock.lock();
      --busy_;
      ++idle_;
      if (queue_.empty() && busy_ == 0) done_.notify_all();
    }
  }

  void StopThreads() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) thread.join();
    std::lock_guard lock(mutex_);
    stop_ = false;
    idle_ = 0;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::size_t busy_ = 0;
  bool stop_ = false;
  bool failStarts_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void RunInBackground(std::function<void()> work) { ThePool().Run(std::move(work)); }

void WaitForBackground() { ThePool().Wait(); }

void EndBackground() { ThePool().End(); }

void FailThreadStartsForTesting(bool fail) { ThePool().FailStarts(fail); }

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

void TakeBackPages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_READ)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(data) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(data) + bytes;
  // Older kernels refuse the advice (EINVAL), and the pages then come in as they are read.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_READ);
#endif
  // Read through, one byte a cache line: left untouched since the screen was last shown,
  // they would come from main memory as the paint reads them.
  const auto* bytesIn = static_cast<const unsigned char*>(data);
  unsigned char seen = 0;
  for (std::size_t at = 0; at < bytes; at += 64) seen ^= bytesIn[at];
  static std::atomic<unsigned char> sink;
  sink.store(seen, std::memory_order_relaxed);
}

}  // namespace platform
