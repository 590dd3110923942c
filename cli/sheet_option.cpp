/*
 * Turns the --sheet option into the callback that gives the table reader a sheet's index, or
 * throws a UsageError listing the sheets when none matches.
 */
#include "cli/sheet_option.h"

#include "cli/options.h"
#include "core/input_excerpt.h"
#include "core/number_text.h"

namespace cli {

// The callback copies `sheet` and `file` but refers to `asked`, which must outlive it.
vega::SheetChoice SheetByOption(const std::optional<std::string>& sheet, const std::string& file, bool& asked) {
  return [sheet, file, &asked](const std::vector<vega::SheetInfo>& sheets, int fallback) -> std::optional<size_t> {
    asked = true;
    if (!sheet) return fallback < 0 ? sheets.size() : static_cast<size_t>(fallback);
    std::int32_t number = 0;
    const bool digits = !sheet->empty() && sheet->find_first_not_of("0123456789") == std::string::npos;
    // "3" gives index 2; digits beyond the count go straight to the error, without a search by
    // name.
    if (digits && vega::TryParseInteger(*sheet, number) && number >= 1 && static_cast<size_t>(number) <= sheets.size()) {
      return static_cast<size_t>(number - 1);
    }
    for (size_t i = 0; i < sheets.size() && !digits; ++i) {
      if (sheets[i].name == *sheet) return i;
    }
    std::string names;
    for (const vega::SheetInfo& info : sheets) names += (names.empty() ? "" : ", ") + info.name;
    throw UsageError("--sheet: no sheet '" + vega::ExcerptUtf8(*sheet) + "' in " + file + " (sheets: " + names + ")");
  };
}

void ThrowNotAWorkbook(const std::string& file) { throw UsageError("--sheet: not a workbook: " + file); }

}  // namespace cli
