// Number texts: text to number and to integer with either separator, and for
// every text that parsed the general, fixed-16 and fixed-0 texts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/number_text.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

// The longest texts the formats allow. General: a sign, 15 digits, the
// separator and "E-4932" (the smallest normal exponent; smaller values print
// as 0). Fixed: a sign, 19 integer digits (a value just below 10^18 may round
// up to it) and the decimals; 10^18 and above take the general text.
constexpr size_t kGeneralMax = 1 + 15 + 1 + 6;
constexpr size_t kFixed16Max = 1 + 19 + 1 + 16;
constexpr size_t kFixed0Max = 1 + 19;

constexpr const char* kNumberEnding = "' is not a valid floating point value";
constexpr const char* kIntegerEnding = "' is not a valid integer value";

void CheckNumber(const std::string& text, char decimal) {
  long double value = 0;
  const bool parsed = vega::TryParseNumber(text, decimal, value);
  try {
    const long double thrown = vega::ParseNumber(text, decimal);
    Check(parsed && (thrown == value || (std::isnan(thrown) && std::isnan(value))), "both parses agree");
  } catch (const vega::Error& error) {
    Check(!parsed, "both parses agree on failure");
    fuzz::CheckMessage(error.what(), {kNumberEnding});
  }
  if (!parsed) return;
  Check(std::isfinite(value), "a parsed number is finite");

  const std::string general = vega::FormatGeneral(value, decimal);
  Check(general.size() <= kGeneralMax, "the general text is not too long");
  long double back = 0;
  Check(vega::TryParseNumber(general, decimal, back), "the general text parses");
  Check(vega::FormatGeneral(back, decimal) == general, "the general text agrees to its 15 digits");

  const std::string fixed16 = vega::FormatFixed16(value, decimal);
  Check(fixed16.size() <= kFixed16Max, "the fixed-16 text is not too long");
  Check(vega::TryParseNumber(fixed16, decimal, back), "the fixed-16 text parses");
  const std::string fixed0 = vega::FormatFixed0(value, decimal);
  Check(fixed0.size() <= (std::fabs(value) >= 1e18L ? kGeneralMax : kFixed0Max), "the fixed-0 text is not too long");
  Check(vega::TryParseNumber(fixed0, decimal, back), "the fixed-0 text parses");

  char buffer[vega::kNumberTextCapacity];
  Check(std::string(buffer, vega::FormatGeneral(value, decimal, buffer)) == general, "buffer and text agree");
  Check(std::string(buffer, vega::FormatFixed16(value, decimal, buffer)) == fixed16, "buffer and text agree");
  Check(std::string(buffer, vega::FormatFixed0(value, decimal, buffer)) == fixed0, "buffer and text agree");
}

void CheckInteger(const std::string& text) {
  std::int32_t value = 0;
  const bool parsed = vega::TryParseInteger(text, value);
  try {
    const std::int32_t thrown = vega::ParseInteger(text);
    Check(parsed && thrown == value, "both integer parses agree");
  } catch (const vega::Error& error) {
    Check(!parsed, "both integer parses agree on failure");
    fuzz::CheckMessage(error.what(), {kIntegerEnding});
  }
  if (parsed) Check(vega::ParseInteger(vega::FormatInteger(value)) == value, "an integer's text reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const char decimal = input.ConsumeBool() ? ',' : '.';
  const std::string text = input.ConsumeRemainingBytesAsString();
  CheckNumber(text, decimal);
  CheckInteger(text);
  return 0;
}
