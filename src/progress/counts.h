#pragma once
// Stored counts that only a purchase lowers: the cash balance, the checkpoint cash not yet paid
// out, the videos watched for unlock-everything. They are 0 and up, held in a 32-bit store, so
// every addition to one saturates instead of overflowing.
#include <string_view>

namespace progress {

// a + b held within 0 and the largest 32-bit value.
int SaturatingSum(int a, int b);

// A stored count, never below 0: a negative stored value (only possible when the store was altered
// from outside) is logged on the error channel and read as 0.
int ReadCount(std::string_view key);
// The cash balance, read as a count.
int ReadCash();

// Adds `amount` to the count stored under `key` (read as ReadCount does), saturating at both
// ends, and stores the result. Returns the stored value. Every addition to a stored count goes
// through here.
int AddSaturating(std::string_view key, int amount);

}  // namespace progress
