#include "cli/run.h"

#include <cstring>
#include <exception>
#include <locale.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>

#include "cli/heap.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/output_stream.h"
#include "core/analysis_text.h"
#include "core/calculate.h"
#include "core/errors.h"
#include "core/failed_cell.h"
#include "core/position_labels.h"
#include "core/report.h"
#include "core/table_limits.h"
#include "core/table_reading.h"
#include "core/table_transpose.h"
#include "core/trend_analysis.h"

namespace cli {
namespace {

constexpr char kStreamWriteError[] = "Stream write error\n";
constexpr char kOutOfMemory[] = "Out of memory\n";

// Writes one output kind as the calculation goes.
class Writer : public vega::CalculationSink {
 public:
  explicit Writer(OutputStream& output) : output_(output) {}
  void Entry(std::string_view) override {}
  // After the calculation, with the message of its failure or null, and
  // the cell that caused it, if one did.
  virtual void Finish(const char* /*error*/, const std::optional<vega::FailedCell>& /*cell*/) {}
  // Where the calculation appends the trend values, null when this output
  // has no use for them.
  virtual std::vector<std::string>* ForecastList() { return nullptr; }

 protected:
  // Windows-1251 text and a line feed.
  void PutLine(std::string_view line, Encoding encoding) {
    if (encoding == Encoding::kUtf8) {
      output_.PutUtf8Of1251(line);
    } else {
      output_.Put(line);
    }
    output_.Put('\n');
  }

  OutputStream& output_;
};

class ReportWriter : public Writer {
 public:
  ReportWriter(OutputStream& output, Encoding encoding) : Writer(output), encoding_(encoding) {}
  void Entry(std::string_view entry) override { PutLine(entry, encoding_); }

 private:
  Encoding encoding_;
};

// Writes each series' trend values as soon as it is complete and lets them
// go, so that the tool keeps at most one series of them.
class ForecastListWriter : public Writer {
 public:
  ForecastListWriter(OutputStream& output, Encoding encoding) : Writer(output), encoding_(encoding) {}
  void SeriesCompleted(vega::SeriesResult) override {
    for (const std::string& line : forecastList_) PutLine(line, encoding_);
    forecastList_.clear();
  }
  std::vector<std::string>* ForecastList() override { return &forecastList_; }

 private:
  Encoding encoding_;
  std::vector<std::string> forecastList_;  // Windows-1251
};

// The trend analysis of a completed series at the options' level, for the
// analysis outputs; none without --analysis.
class SeriesAnalyzer {
 public:
  SeriesAnalyzer(const Options& options, const vega::TableParameters& parameters,
                 const std::vector<std::string>& labels)
      : analysis_(options.analysis),
        level_(options.level.value_or(vega::kDefaultConfidenceLevel)),
        dataRows_(parameters.DataRows()),
        leadPeriod_(parameters.LeadPeriod()),
        labels_(&labels) {}
  std::optional<vega::SeriesAnalysis> Analyze(const vega::SeriesResult& series) const {
    if (!analysis_) return std::nullopt;
    vega::SeriesAnalysis analysis =
        vega::AnalyzeSeries({series.title, vega::AnalysisValues(series.fit.y)}, dataRows_, leadPeriod_, level_);
    vega::LabelForecasts(analysis, *labels_);
    return analysis;
  }

 private:
  bool analysis_;
  int level_;
  int dataRows_;
  int leadPeriod_;
  // The positions' labels, which outlive the writers.
  const std::vector<std::string>* labels_;
};

// The analysis text of each series as soon as it is complete, an empty line
// between two.
class AnalysisWriter : public Writer {
 public:
  AnalysisWriter(OutputStream& output, Encoding encoding, SeriesAnalyzer analyzer, char decimal)
      : Writer(output), encoding_(encoding), analyzer_(analyzer), decimal_(decimal) {}
  void SeriesCompleted(vega::SeriesResult series) override {
    if (!first_) output_.Put('\n');
    first_ = false;
    const std::string text = vega::analysis_text::SeriesText(*analyzer_.Analyze(series), decimal_);
    if (encoding_ == Encoding::kUtf8) {
      output_.PutUtf8Of1251(text);
    } else {
      output_.Put(text);
    }
  }

 private:
  Encoding encoding_;
  SeriesAnalyzer analyzer_;
  char decimal_;
  bool first_ = true;
};

class JsonWriter : public Writer {
 public:
  JsonWriter(OutputStream& output, const vega::TableParameters& parameters, const std::vector<std::string>& labels,
             SeriesAnalyzer analyzer)
      : Writer(output), labels_(JsonLabels(labels)), analyzer_(analyzer) {
    output_.Put(JsonOpening(parameters.DataRows(), parameters.LeadPeriod()));
  }
  void SeriesCompleted(vega::SeriesResult series) override {
    if (!first_) output_.Put(kJsonSeriesSeparator);
    first_ = false;
    const std::optional<vega::SeriesAnalysis> analysis = analyzer_.Analyze(series);
    output_.Put(JsonSeries(series, labels_, analysis ? &*analysis : nullptr));
  }
  void Finish(const char* error, const std::optional<vega::FailedCell>& cell) override {
    output_.Put(JsonClosing(error, cell));
  }

 private:
  // Every series has the same positions.
  std::string labels_;
  SeriesAnalyzer analyzer_;
  bool first_ = true;
};

std::unique_ptr<Writer> NewWriter(const Options& options, const vega::TableParameters& parameters,
                                  const std::vector<std::string>& labels, char decimal, OutputStream& output) {
  const SeriesAnalyzer analyzer(options, parameters, labels);
  switch (options.output) {
    case Output::kForecastList:
      return std::make_unique<ForecastListWriter>(output, options.encoding);
    case Output::kJson:
      return std::make_unique<JsonWriter>(output, parameters, labels, analyzer);
    case Output::kReport:
      break;
  }
  if (options.analysis) return std::make_unique<AnalysisWriter>(output, options.encoding, analyzer, decimal);
  return std::make_unique<ReportWriter>(output, options.encoding);
}

// The system's reason for an errno, in the C locale's words whatever the
// environment, as the tool's other messages are.
std::string ReasonOf(int errorNumber) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strerror_l(errorNumber, c);
}

vega::DataTable ReadTable(const std::string& path, char decimal, vega::FileForm& form, bool transpose) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) PrefaultHeap(static_cast<std::uint64_t>(info.st_size));
  vega::DataTable table;
  // Turned, the table is read whole, and the limits of its format apply to
  // the turned table.
  vega::ReadTableFile(table, path, decimal, &form, !transpose);
  if (transpose) {
    table = vega::Transposed(table);
    if (form.delimited) form.taken = vega::TakeWithinLimits(table);
  }
  return table;
}

// The steps up to the end of the output; `message` gets standard error's
// text.
int RunSteps(const std::vector<std::string>& args, char localeSeparator, OutputStream& output,
             std::string& message) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& error) {
    message = std::string("vega-report: ") + error.what() + "\n" + Usage();
    return kUsageOrFileError;
  }
  if (options.help) {
    output.Put(Usage());
    return kSuccess;
  }

  const char decimal = options.decimal.value_or(localeSeparator);
  vega::DataTable table;
  vega::FileForm form;
  try {
    table = ReadTable(options.file, decimal, form, options.transpose);
  } catch (const vega::Error& error) {
    message = std::string(error.what()) + "\n";
    if (const auto* system = dynamic_cast<const vega::SystemError*>(&error)) {
      message += "Причина: " + ReasonOf(system->ErrorNumber()) + "\n";
    }
    return kUsageOrFileError;
  }
  // Delimited text was taken within the limits as it was read; a table
  // file is cut to them.
  if (const std::string taken = vega::TakenMessage(form.taken); form.delimited && !taken.empty()) {
    message = taken + "\n";
  } else if (vega::CutToLimits(table)) {
    message = std::string(vega::kTableCutMessage) + "\n";
  }

  vega::TableParameters parameters;
  parameters.SetDataRows(options.rows.value_or(table.RowCount() - 1));
  parameters.SetLeadPeriod(options.lead.value_or(vega::kDefaultLeadPeriod));
  // The labels of the positions 1 ... N + L, for the JSON and the analysis.
  const std::vector<std::string> labels = vega::PositionLabels(table, parameters.DataRows() + parameters.LeadPeriod());
  const std::unique_ptr<Writer> writer = NewWriter(options, parameters, labels, decimal, output);
  try {
    vega::Calculate(table, parameters, decimal, *writer, writer->ForecastList());
  } catch (const vega::CalculationError& error) {
    writer->Finish(vega::report::kInputErrorMessage, error.Cell());
    message += std::string(vega::report::kInputErrorMessage) + "\n";
    if (error.Cell()) message += vega::FailedCellSentence(table, *error.Cell()) + "\n";
    return kCalculationFailed;
  }
  writer->Finish(nullptr, std::nullopt);
  return kSuccess;
}

}  // namespace

int Run(const std::vector<std::string>& args, char localeSeparator, int out, int err) {
  OutputStream output(out);
  std::string message;
  int status = kUsageOrFileError;
  try {
    status = RunSteps(args, localeSeparator, output, message);
  } catch (const std::bad_alloc&) {
    message = kOutOfMemory;
  } catch (const std::exception& error) {
    message = std::string(error.what()) + "\n";
  }
  output.Flush();
  if (output.Failed()) {
    WriteAll(err, kStreamWriteError + message);
    return kUsageOrFileError;
  }
  WriteAll(err, message);
  return status;
}

}  // namespace cli
