#include "cli/run.h"

#include "cli/json.h"
#include "cli/options.h"
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/table_file.h"

namespace cli {
namespace {

class Collector : public vega::CalculationSink {
 public:
  explicit Collector(const Options& options) : options_(options) {}

  void Entry(std::string entry) override {
    if (options_.output != Output::kReport) return;
    text += options_.encoding == Encoding::kUtf8 ? vega::Cp1251ToUtf8(entry) : entry;
    text += '\n';
  }

  void SeriesCompleted(const vega::SeriesResult& series) override {
    if (options_.output != Output::kJson) return;
    if (!json.empty()) json += ", ";
    json += JsonSeries(series);
  }

  std::string text;
  std::string json;

 private:
  const Options& options_;
};

std::string ForecastListText(const std::vector<std::string>& list, Encoding encoding) {
  std::string text;
  for (const auto& line : list) {
    text += encoding == Encoding::kUtf8 ? vega::Cp1251ToUtf8(line) : line;
    text += '\n';
  }
  return text;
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
  vega::SetDecimalSeparator(options.decimal.value_or(localeSeparator));

  vega::DataTable table;
  try {
    vega::ReadTableLines(table, vega::SplitLines(vega::ReadFileBytes(options.file)));
  } catch (const vega::Error& error) {
    result.status = kUsageOrFileError;
    result.err = std::string(error.what()) + "\n";
    return result;
  }
  vega::TableParameters parameters;
  parameters.SetDataRows(options.rows.value_or(table.RowCount() - 1));
  parameters.SetLeadPeriod(options.lead.value_or(vega::kDefaultLeadPeriod));

  Collector collector(options);
  std::vector<std::string> list;
  bool failed = false;
  try {
    vega::Calculate(table, parameters, collector, list);
  } catch (const vega::CalculationError&) {
    failed = true;
  }

  std::string message = vega::report::kInputErrorMessage;
  switch (options.output) {
    case Output::kReport:
      result.out = std::move(collector.text);
      break;
    case Output::kForecastList:
      result.out = ForecastListText(list, options.encoding);
      break;
    case Output::kJson: {
      std::string error = "null";
      if (failed) {
        std::string oneLine = message;
        oneLine.replace(oneLine.find('\n'), 1, " ");
        error = JsonString(oneLine);
      }
      result.out = "{\"rows\": " + std::to_string(parameters.DataRows()) +
                   ", \"lead\": " + std::to_string(parameters.LeadPeriod()) + ", \"series\": [" + collector.json +
                   "], \"error\": " + error + "}\n";
      break;
    }
  }
  if (failed) {
    result.status = kCalculationFailed;
    result.err = message + "\n";
  }
  return result;
}

}  // namespace cli
