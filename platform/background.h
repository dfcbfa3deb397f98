#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>

namespace platform {

// Work done ahead of need on two threads of its own, in the order given. At start-up the
// first paint needs the backdrop and the menu panel, each a decode of 10 ms or more:
// side by side they are ready while the user-interface thread is still making the window.
// During the show one slide at a time is decoded ahead. Where no thread can be started
// (the system allows no more processes to the user), the work is done at once on the
// calling thread.
void RunInBackground(std::function<void()> work);

// Waits until all work given to the background is done.
void WaitForBackground();

// Waits for the work, then ends the threads: a thread that used Qt must end while Qt's
// per-thread data is still there, before the application goes. Later work starts them anew.
void EndBackground();

// Gives freed heap memory back to the system, in the background. The heap keeps freed
// blocks for reuse, and giving them back makes the next large allocations fault their pages
// in afresh: worth it once after a screen's pictures were given back, not after every slide.
void ReturnFreedHeap();

// Lets the system drop the whole memory pages inside [data, data + bytes). They must be
// read-only pages mapped from a file (built into the program): they are read in again from
// it when next touched.
void GiveBackPages(const void* data, std::size_t bytes);

// Maps such pages in again in one call, before they are read (touched one by one, each
// costs the system a fault of its own), and reads them through into the processors' cache.
void TakeBackPages(const void* data, std::size_t bytes);

// Makes every thread start fail from now on (true) or lets threads start again (false):
// the background then does its work on the calling thread. Threads already running are
// stopped first, so that a test sees what a machine that allows no more threads does.
void FailThreadStartsForTesting(bool fail);

// A result computed ahead of need. Whoever needs it first, the background or the caller of
// get(), computes it: a caller never waits for work that has not begun (the background
// may be busy, or may have no thread at all), only for work that is under way.
template <class T>
class Later {
 public:
  Later() = default;
  explicit Later(std::function<T()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    state_->result = state_->promise.get_future().share();
  }

  bool valid() const { return state_ != nullptr; }

  // Computes the result here unless that has begun elsewhere, then waits for it.
  const T& get() const {
    Run(state_);
    return state_->result.get();
  }

  bool ready() const {
    return state_ && state_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // The work itself, for the background to call; does nothing once it has begun.
  std::function<void()> Task() const {
    return [state = state_] { Run(state); };
  }

 private:
  struct State {
    std::atomic<bool> begun{false};
    std::function<T()> work;
    std::promise<T> promise;
    std::shared_future<T> result;
  };
  static void Run(const std::shared_ptr<State>& state) {
    if (state->begun.exchange(true)) return;
    try {
      state->promise.set_value(state->work());
    } catch (...) {
      state->promise.set_exception(std::current_exception());
    }
    state->work = nullptr;
  }
  std::shared_ptr<State> state_;
};

// The result of `work`, computed in the background or by the first caller of get().
template <class T>
Later<T> Ahead(std::function<T()> work) {
  Later<T> later(std::move(work));
  RunInBackground(later.Task());
  return later;
}

}  // namespace platform
