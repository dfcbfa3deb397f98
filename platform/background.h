#pragma once

#include <functional>
#include <future>
#include <memory>

namespace platform {

// Work done ahead of need on one thread of its own, one piece after another, so that
// the user-interface thread keeps a core to itself.
void RunInBackground(std::function<void()> work);

// Waits until all work given to the background is done.
void WaitForBackground();

// The result of `work`, computed in the background; get() waits for it.
template <class T>
std::shared_future<T> Ahead(std::function<T()> work) {
  auto promise = std::make_shared<std::promise<T>>();
  std::shared_future<T> result = promise->get_future().share();
  RunInBackground([promise, work = std::move(work)] { promise->set_value(work()); });
  return result;
}

}  // namespace platform
