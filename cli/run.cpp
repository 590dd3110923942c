#include "cli/run.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>

#include "cli/batch.h"
#include "cli/heap.h"
#include "cli/json.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output_stream.h"
#include "cli/sheet_option.h"
#include "core/analysis_text.h"
#include "core/calculate.h"
#include "core/errors.h"
#include "core/failed_cell.h"
#include "core/input_excerpt.h"
#include "core/position_labels.h"
#include "core/report.h"
#include "core/table_limits.h"
#include "core/table_reading.h"
#include "core/table_transpose.h"
#include "core/trend_analysis.h"

namespace cli {
namespace {

// Writes one output kind as the calculation goes.
class Writer : public vega::CalculationSink {
 public:
  explicit Writer(OutputStream& output) : output_(output) {}
  // The sink requires this method; the empty body lets writers that work from completed series
  // ignore the report text.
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

  // Not owned: the stream must outlive the writer, as it does in Run, which flushes it after
  // RunSteps has destroyed the writer.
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
  // Relies on the calculation appending a series' lines to the list just before this call, so the
  // list holds that series alone. Without the clear, the next call would print them again.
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
             SeriesAnalyzer analyzer, const std::string* file)
      : Writer(output), labels_(JsonLabels(labels)), analyzer_(analyzer) {
    output_.Put(JsonOpening(parameters.DataRows(), parameters.LeadPeriod(), file));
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
                                  const std::vector<std::string>& labels, char decimal, const std::string* file,
                                  OutputStream& output) {
  const SeriesAnalyzer analyzer(options, parameters, labels);
  switch (options.output) {
    case Output::kForecastList:
      return std::make_unique<ForecastListWriter>(output, options.encoding);
    case Output::kJson:
      return std::make_unique<JsonWriter>(output, parameters, labels, analyzer, file);
    case Output::kReport:
      break;
  }
  if (options.analysis) return std::make_unique<AnalysisWriter>(output, options.encoding, analyzer, decimal);
  return std::make_unique<ReportWriter>(output, options.encoding);
}

// A file argument's table; standard input's is read by its bytes alone, as
// a file of no name the format could be told by. Turned, the table is read
// whole, and the limits of its format apply to the turned table.
vega::DataTable ReadInput(const std::string& file, char decimal, int in, const std::optional<std::string>& sheet,
                          vega::FileForm& form, bool transpose) {
  vega::DataTable table;
  bool workbook = false;
  const vega::SheetChoice choose = SheetByOption(sheet, file, workbook);
  if (file == kStandardInput) {
    vega::ReadTableOfBytes(table, vega::ReadStreamBytes(in, file), file, false, decimal, choose, &form, !transpose);
  } else {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      PrefaultHeap(static_cast<std::uint64_t>(info.st_size));
    }
    vega::ReadTableFile(table, file, decimal, choose, &form, !transpose);
  }
  if (sheet && !workbook) ThrowNotAWorkbook(file);
  if (transpose) {
    table = vega::Transposed(table);
    if (form.delimited) form.taken = vega::TakeWithinLimits(table);
  }
  return table;
}

// The message of a file that cannot be read: the error's, and the system's
// reason on a line of its own when the system refused.
std::string ReadErrorText(const vega::Error& error) {
  std::string text = std::string(error.what()) + "\n";
  if (const auto* system = dynamic_cast<const vega::SystemError*>(&error)) {
    text += "Причина: " + ReasonOf(system->ErrorNumber()) + "\n";
  }
  return text;
}

}  // namespace

int RunFile(const Options& options, const std::string& file, char decimal, int in, bool named,
            const std::function<OutputStream&()>& open, std::string_view prefix, std::string& message) {
  vega::DataTable table;
  vega::FileForm form;
  try {
    table = ReadInput(file, decimal, in, options.sheet, form, options.transpose);
  } catch (const UsageError& error) {
    // A sheet the file lacks, or --sheet with no workbook: a usage error of
    // the tool alone, the file's own error in a batch.
    AddMessage(message, prefix.empty() ? std::string_view("vega-report: ") : prefix, error.what());
    return kUsageOrFileError;
  } catch (const vega::Error& error) {
    AddMessage(message, prefix, ReadErrorText(error));
    return kUsageOrFileError;
  }
  // Delimited text was taken within the limits as it was read; a table
  // file is cut to them.
  if (const std::string taken = vega::TakenMessage(form.taken); form.delimited && !taken.empty()) {
    AddMessage(message, prefix, taken);
  } else if (vega::CutToLimits(table)) {
    AddMessage(message, prefix, vega::kTableCutMessage);
  }

  vega::TableParameters parameters;
  parameters.SetDataRows(options.rows.value_or(table.RowCount() - 1));
  parameters.SetLeadPeriod(options.lead.value_or(vega::kDefaultLeadPeriod));
  // The labels of the positions 1 ... N + L, for the JSON and the analysis.
  const std::vector<std::string> labels = vega::PositionLabels(table, parameters.DataRows() + parameters.LeadPeriod());
  const std::unique_ptr<Writer> writer = NewWriter(options, parameters, labels, decimal, named ? &file : nullptr, open());
  try {
    vega::Calculate(table, parameters, decimal, *writer, writer->ForecastList());
  } catch (const vega::CalculationError& error) {
    writer->Finish(vega::report::kInputErrorMessage, error.Cell());
    std::string text = std::string(vega::report::kInputErrorMessage) + "\n";
    if (error.Cell()) text += vega::FailedCellSentence(table, *error.Cell()) + "\n";
    AddMessage(message, prefix, text);
    return kCalculationFailed;
  }
  writer->Finish(nullptr, std::nullopt);
  return kSuccess;
}

int Run(const std::vector<std::string>& args, char localeSeparator, int in, int out, int err) {
  Options options;
  try {
    options = ParseOptions(args);
    if (options.help) {
      OutputStream output(out);
      output.Put(Usage());
      output.Flush();
      if (!output.Failed()) return kSuccess;
      WriteAll(err, std::string(kStreamWriteError) + "\n");
      return kUsageOrFileError;
    }
    return RunBatch(options, options.decimal.value_or(localeSeparator), in, out, err);
  } catch (const UsageError& error) {
    WriteAll(err, std::string("vega-report: ") + error.what() + "\n" + Usage());
  } catch (const std::bad_alloc&) {
    WriteAll(err, std::string(kOutOfMemory) + "\n");
  } catch (const std::exception& error) {
    WriteAll(err, std::string(error.what()) + "\n");
  }
  return kUsageOrFileError;
}

}  // namespace cli
