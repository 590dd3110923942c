#include "cli/run.h"

#include <utility>

#include "cli/json.h"
#include "cli/options.h"
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/report.h"
#include "core/table_file.h"

namespace cli {
namespace {

// What the calculation gave, in the form every writer reads.
struct Calculation {
  vega::TableParameters parameters;
  std::vector<std::string> entries;  // Windows-1251
  std::vector<vega::SeriesResult> series;
  std::vector<std::string> forecastList;  // Windows-1251
  bool failed = false;
};

class Collector : public vega::CalculationSink {
 public:
  explicit Collector(Calculation& calculation) : calculation_(calculation) {}
  void Entry(std::string entry) override { calculation_.entries.push_back(std::move(entry)); }
  void SeriesCompleted(vega::SeriesResult series) override { calculation_.series.push_back(std::move(series)); }

 private:
  Calculation& calculation_;
};

vega::DataTable ReadTable(const std::string& path, char decimal) {
  vega::DataTable table;
  vega::ReadTableFile(table, path, decimal);
  return table;
}

Calculation Calculate(const vega::DataTable& table, const Options& options, char decimal) {
  Calculation calculation;
  calculation.parameters.SetDataRows(options.rows.value_or(table.RowCount() - 1));
  calculation.parameters.SetLeadPeriod(options.lead.value_or(vega::kDefaultLeadPeriod));
  Collector collector(calculation);
  try {
    vega::Calculate(table, calculation.parameters, decimal, collector, calculation.forecastList);
  } catch (const vega::CalculationError&) {
    calculation.failed = true;
  }
  return calculation;
}

// Lines of Windows-1251 text, each followed by a line feed.
std::string LinesText(const std::vector<std::string>& lines, Encoding encoding) {
  std::string text;
  for (const auto& line : lines) {
    text += encoding == Encoding::kUtf8 ? vega::Cp1251ToUtf8(line) : line;
    text += '\n';
  }
  return text;
}

std::string OutputText(const Calculation& calculation, const Options& options) {
  switch (options.output) {
    case Output::kReport:
      return LinesText(calculation.entries, options.encoding);
    case Output::kForecastList:
      return LinesText(calculation.forecastList, options.encoding);
    case Output::kJson:
      return JsonDocument(calculation.parameters.DataRows(), calculation.parameters.LeadPeriod(), calculation.series,
                          calculation.failed ? vega::report::kInputErrorMessage : nullptr);
  }
  return {};
}

}  // namespace

RunResult Run(const std::vector<std::string>& args, char localeSeparator) {
  RunResult result;
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& error) {
    result.status = kUsageOrFileError;
    result.err = std::string("vega-report: ") + error.what() + "\n" + kUsage;
    return result;
  }
  if (options.help) {
    result.out = kUsage;
    return result;
  }

  const char decimal = options.decimal.value_or(localeSeparator);
  vega::DataTable table;
  try {
    table = ReadTable(options.file, decimal);
  } catch (const vega::Error& error) {
    result.status = kUsageOrFileError;
    result.err = std::string(error.what()) + "\n";
    return result;
  }

  const Calculation calculation = Calculate(table, options, decimal);
  result.out = OutputText(calculation, options);
  if (calculation.failed) {
    result.status = kCalculationFailed;
    result.err = std::string(vega::report::kInputErrorMessage) + "\n";
  }
  return result;
}

}  // namespace cli
