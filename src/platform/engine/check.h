#pragma once
// A programmer's mistake (a wrong operation name, a handle used after its target died) is caught
// here with a hint: debug builds stop at once, release builds log the hint on the error channel
// and let the caller take its safe path.
//
// A handle used after its target died has no safe value to hand back: in a release build it
// throws DeadHandle, which the engine catches where it called the game's code (a step, an
// operation, a delayed call, a routine, a physics event, a main-thread task). That call ends with
// one error line naming the component and the dead target's type; the frame goes on.
#include <exception>
#include <string>
#include <string_view>

namespace engine {
[[noreturn]] void AbortWithHint(std::string_view where, std::string_view hint);
void ReportMistake(std::string_view where, std::string_view hint);

class DeadHandle : public std::exception {
 public:
  // `type`: the target's type name, or null for a handle that never had a target.
  explicit DeadHandle(const char* type);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
// A dead or empty handle was dereferenced: debug builds stop with a hint, release builds throw
// DeadHandle.
[[noreturn]] void DeadHandleUsed(const char* type);
}  // namespace engine

#ifdef NDEBUG
#define ENGINE_EXPECT(cond, hint) \
  ((cond) ? true : (::engine::ReportMistake(__FILE__ ":" ENGINE_STR(__LINE__), hint), false))
#else
#define ENGINE_EXPECT(cond, hint) \
  ((cond) ? true : (::engine::AbortWithHint(__FILE__ ":" ENGINE_STR(__LINE__), hint), false))
#endif
#define ENGINE_STR2(x) #x
#define ENGINE_STR(x) ENGINE_STR2(x)
