#pragma once
// A programmer's mistake (a wrong operation name, a handle used after its target died) is caught
// here with a hint: debug builds stop at once, release builds log the hint on the error channel
// and let the caller take its safe path.
#include <string_view>

namespace engine {
[[noreturn]] void AbortWithHint(std::string_view where, std::string_view hint);
void ReportMistake(std::string_view where, std::string_view hint);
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
