#include "cli/options.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(Options, ThreadsFollowTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: not set
    int threads;
  };
  const Case cases[] = {
      {"4", 4}, {"2", 2}, {"16", 16},
      // Anything but a positive integer leaves one thread.
      {"0", 1}, {"-2", 1}, {"x", 1}, {"2.5", 1}, {"", 1}, {nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    EXPECT_EQ(CalculationThreads(c.value), c.threads);
  }
}

}  // namespace
}  // namespace cli
