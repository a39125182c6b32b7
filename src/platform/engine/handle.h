#pragma once
// Handle<T>: a reference to an object or component that knows when its target is gone.
// A target counts as gone from the moment it is removed, even before its memory is released at
// the end of the frame, so game code never acts on something the player no longer sees. Using
// `->` or `*` on a gone target is a programmer's mistake (check.h: DeadHandleUsed); the handle
// keeps its target's type name to say what it referred to.
#include <memory>
#include <type_traits>

#include "check.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // HandleTypeName(target) names the target's type (declared beside Component and GameObject).
  explicit Handle(const std::shared_ptr<T>& target)
      : weak_(target), raw_(target.get()), typeName_(target ? HandleTypeName(*target) : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : weak_(other.weak_), raw_(other.raw_), typeName_(other.typeName_) {}

  // The target while it is alive, else null. Valid for immediate use on the main thread.
  T* Get() const { return (raw_ != nullptr && !weak_.expired() && raw_->IsAlive()) ? raw_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    if (p == nullptr) DeadHandleUsed(typeName_);
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Same target, alive or not.
  bool SameAs(const Handle& other) const { return raw_ == other.raw_ && !weak_.owner_before(other.weak_) && !other.weak_.owner_before(weak_); }
  bool Empty() const { return raw_ == nullptr; }
  void Reset() {
    weak_.reset();
    raw_ = nullptr;
    typeName_ = nullptr;
  }
  std::shared_ptr<T> Lock() const { return Get() ? weak_.lock() : nullptr; }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
  const char* typeName_ = nullptr;  // lives as long as the process (a registered type's name)
};

// A handle to the same target seen as T, empty when the target is not a T.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& from) {
  std::shared_ptr<U> locked = from.Lock();
  if (!locked) return {};
  T* cast = dynamic_cast<T*>(locked.get());
  if (cast == nullptr) return {};
  return Handle<T>(std::shared_ptr<T>(locked, cast));
}

}  // namespace engine
