#pragma once
// The outcome of a service task, handed to its continuation on the main thread.
#include <functional>
#include <string>

namespace online {

template <class T>
struct TaskResult {
  bool faulted = false;
  std::string error;  // why it faulted
  T value{};
};

template <class T>
using Continuation = std::function<void(const TaskResult<T>&)>;

struct Nothing {};

}  // namespace online
