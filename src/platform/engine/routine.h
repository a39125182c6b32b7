#pragma once
// Routines: C++20 coroutines owned by a component, whose waits count scaled game time.
//
//   engine::Routine Greet() {
//     lights->SetActive(true);
//     co_await engine::WaitForSeconds{0.15};
//     lights->SetActive(false);
//   }
//   StartCoroutine(Greet());
//
// A routine runs at once up to its first wait. It is stopped (its frame destroyed, never resumed)
// when its object is deactivated or removed, or by StopAllCoroutines.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routine {
 public:
  struct promise_type {
    double waitSeconds = 0;
    std::function<bool()> until;  // when set, resumes on the first frame it holds
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using CoroHandle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  CoroHandle Release() { return std::exchange(handle_, nullptr); }

 private:
  explicit Routine(CoroHandle h) : handle_(h) {}
  CoroHandle handle_;
};

// Resume after this many seconds of scaled game time; 0 means the next frame.
struct WaitForSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoroHandle h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().until = nullptr;
  }
  void await_resume() const noexcept {}
};

struct NextFrame : WaitForSeconds {};

// Resume in the first frame (after this one) in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoroHandle h) {
    h.promise().waitSeconds = 0;
    h.promise().until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
