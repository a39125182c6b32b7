/*
 * Turns a programmer's mistake into one line that names the place and the hint. After that the
 * process aborts or the caller goes on; for a dead handle, NDEBUG decides at compile time between
 * an exception and an abort.
 */
#include "check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "log.h"

namespace engine {

void AbortWithHint(std::string_view where, std::string_view hint) {
  // A string_view need not end in a null character, so each text is printed with its length as the
  // precision.
  std::fprintf(stderr, "programming error at %.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(hint.size()), hint.data());
  std::fflush(stderr);
  std::abort();
}

void ReportMistake(std::string_view where, std::string_view hint) {
  Log::Error("programming error at " + std::string(where) + ": " + std::string(hint));
}

DeadHandle::DeadHandle(const char* type)
    : message_(type != nullptr ? std::string("used a handle to a removed ") + type : std::string("used an empty handle")) {}

void DeadHandleUsed(const char* type) {
#ifdef NDEBUG
  throw DeadHandle(type);
#else
  AbortWithHint(type != nullptr ? std::string("a handle to a removed ") + type : std::string("an empty handle"),
                "handle used after its target was removed; test it with `if (handle)` first");
#endif
}

}  // namespace engine
