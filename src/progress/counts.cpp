/*
 * Keeps stored counts between 0 and the largest int: reads lift a negative value to 0, and
 * additions go through read, clamp and write on the key's stored value.
 */
#include "counts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/log.h"
#include "keys.h"

namespace progress {

int SaturatingSum(int a, int b) {
  // Summed in 64 bits, so 2147483647 + 1 reaches 2147483648 intact and the clamp brings it back to
  // 2147483647.
  int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

int ReadCount(std::string_view key) {
  int stored = Read(key);
  if (stored >= 0) return stored;
  engine::Log::Error("Preference \"" + std::string(key) + "\" holds " + std::to_string(stored) + ", below 0; reading it as 0");
  return 0;
}

int ReadCash() { return ReadCount(kCash); }

int AddSaturating(std::string_view key, int amount) {
  // Starts from the corrected count: a stored -5 plus 10 gives 10, not 5.
  int sum = SaturatingSum(ReadCount(key), amount);
  Write(key, sum);
  return sum;
}

}  // namespace progress
