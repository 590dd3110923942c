// The positions' labels: any texts in column t, any number of positions. The
// labels come back one per position, the data rows' own texts unchanged, and
// a continued label is never much longer than the last one it follows (a
// year of one digit more, a month's longer name).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "core/position_labels.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

constexpr int kMostLabels = 6;
constexpr int kMostPositions = 650;
constexpr size_t kLongestGrowth = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int count = input.ConsumeIntegralInRange(0, kMostPositions);
  std::vector<std::string> given;
  while (input.remaining_bytes() > 0 && static_cast<int>(given.size()) < kMostLabels) {
    given.push_back(input.ConsumeRandomLengthString(40));
  }
  const std::vector<std::string> labels = vega::ContinueLabels(given, count);
  Check(labels.size() == static_cast<size_t>(count), "one label a position");
  const size_t rows = std::min(given.size(), labels.size());
  for (size_t i = 0; i < rows; ++i) Check(labels[i] == given[i], "a data row's label is its text");
  const size_t last = given.empty() ? 0 : given.back().size();
  for (size_t i = rows; i < labels.size(); ++i) {
    Check(labels[i].size() <= std::max<size_t>(last + kLongestGrowth, 20), "a continued label stays short");
  }
  return 0;
}
