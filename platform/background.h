#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>

namespace platform {

// Work done ahead of need on two threads of its own, in the order given. At start-up the
// first paint needs the backdrop and the menu panel, each a decode of 10 ms or more:
// side by side they are ready while the user-interface thread is still making the window.
// During the show one slide at a time is decoded ahead.
void RunInBackground(std::function<void()> work);

// Waits until all work given to the background is done.
void WaitForBackground();

// Gives freed heap memory back to the system, in the background. The heap keeps freed
// blocks for reuse, and giving them back makes the next large allocations fault their pages
// in afresh: worth it once after a screen's pictures were given back, not after every slide.
void ReturnFreedHeap();

// Lets the system drop the whole memory pages inside [data, data + bytes). They must be
// read-only pages mapped from a file (built into the program): they are read in again from
// it when next touched.
void GiveBackPages(const void* data, std::size_t bytes);

// The result of `work`, computed in the background; get() waits for it.
template <class T>
std::shared_future<T> Ahead(std::function<T()> work) {
  auto promise = std::make_shared<std::promise<T>>();
  std::shared_future<T> result = promise->get_future().share();
  RunInBackground([promise, work = std::move(work)] { promise->set_value(work()); });
  return result;
}

}  // namespace platform
