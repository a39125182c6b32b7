/*
 * Checks that a mistyped word brings up the nearest known word, and that nothing is suggested when
 * none is close enough.
 */
#include "app/usage.h"

#include <gtest/gtest.h>

namespace {

TEST(UsageTest, NearestWordSuggestsOnlyWhatWasPlausiblyMeant) {
  const std::vector<std::string> commands = {"run", "play", "commands", "explore"};
  struct Case {
    const char* typed;
    const char* meant;  // empty: no suggestion
  } cases[] = {
      {"rn", "run"},          {"runn", "run"},      {"plya", "play"},     {"paly", "play"},  {"comands", "commands"},
      {"commnads", "commands"}, {"exp", "explore"}, {"explroe", "explore"}, {"run", "run"},  {"x", ""},
      {"r", ""},              {"stop", ""},         {"playground", ""},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::NearestWord(c.typed, commands), c.meant) << c.typed;
  // One changed letter turns "sedd" into "seed", so it beats "seconds"; an empty list has nothing
  // to offer.
  EXPECT_EQ(app::NearestWord("sedd", {"seed", "seconds"}), "seed");
  EXPECT_EQ(app::NearestWord("data", {}), "");
}

}  // namespace
