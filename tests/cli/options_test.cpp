#include "cli/options.h"

#include <gtest/gtest.h>
#include <thread>

namespace cli {
namespace {

TEST(Options, ThreadsFollowTheEnvironment) {
  const int machine = static_cast<int>(std::thread::hardware_concurrency());
  struct Case {
    const char* value;  // nullptr: not set
    int threads;
  };
  const Case cases[] = {
      {"4", 4}, {"1", 1}, {"16", 16},
      // Anything but a positive integer leaves the machine's count.
      {"0", machine}, {"-2", machine}, {"x", machine}, {"2.5", machine}, {"", machine}, {nullptr, machine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    EXPECT_EQ(CalculationThreads(c.value), c.threads);
  }
}

}  // namespace
}  // namespace cli
