#include "core/calculate.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/errors.h"
#include "core/report.h"

namespace vega {
namespace {

// One series' part of the calculation, made on whichever thread calculates
// the series and passed on later, in series order.
struct SeriesOutput {
  std::string text;               // the entries back to back
  std::vector<size_t> entryEnds;  // where each entry ends in `text`
  std::vector<std::string> forecastLines;
  std::optional<SeriesResult> result;  // set when the series completed
  std::exception_ptr failure;

  void EndEntry() { entryEnds.push_back(text.size()); }
  void Add(const std::string& entry) {
    text += entry;
    EndEntry();
  }
  // Ready for the next series; the buffers keep their room.
  void Reset() {
    text.clear();
    entryEnds.clear();
    forecastLines.clear();
    result.reset();
    failure = nullptr;
  }
};

void CalculateSeries(const DataTable& table, int column, int dataRows, int leadPeriod,
                     char decimal, bool listed, SeriesOutput& out) {
  const std::string& title = table.Cell(column, 0);
  report::AppendHeadingEntry(out.text, title);
  out.EndEntry();

  TrendFit fit = FitCoefficients(table, column, decimal);
  out.Add(report::MeansEntry("Tcp", fit.tcp, decimal));
  out.Add(report::MeansEntry("Ycp", fit.ycp, decimal));
  out.Add(report::MeansEntry("a1", fit.a1, decimal));
  out.Add(report::MeansEntry("a0", fit.a0, decimal));
  out.Add(report::FormulaEntry(fit, decimal));

  out.Add(report::ResidualHeaderEntry());
  for (int j = 1; j <= fit.n; ++j) {
    report::AppendResidualRowEntry(out.text, FitResidualRow(fit, j), decimal);
    out.EndEntry();
  }
  FitStandardError(fit, dataRows);

  const TurningPointResult turningPoints = TestTurningPoints(fit);
  out.Add(report::TurningPointEntry(turningPoints));

  out.Add(report::ForecastHeaderEntry());
  // The coefficient is the interval's factor at the first forecast position,
  // the same for every row.
  const float student = StudentCoefficient(fit, dataRows);
  std::vector<ForecastRow> forecast;
  forecast.reserve(static_cast<size_t>(leadPeriod));
  for (int k = 1; k <= leadPeriod; ++k) {
    forecast.push_back(ForecastAt(fit, dataRows, k));
    report::AppendForecastRowEntry(out.text, forecast.back(), decimal);
    out.EndEntry();
  }
  out.Add(report::ClosingEntry(student, decimal));

  if (listed) AppendForecastList(out.forecastLines, fit, dataRows, leadPeriod, decimal);
  out.result = SeriesResult{title, std::move(fit), turningPoints, std::move(forecast), student};
}

// Passes one series on: its entries, then its trend values and its result,
// or its failure.
void PassOn(SeriesOutput& output, CalculationSink& sink, std::vector<std::string>* forecastList) {
  const std::string_view text = output.text;
  size_t start = 0;
  for (const size_t end : output.entryEnds) {
    sink.Entry(text.substr(start, end - start));
    start = end;
  }
  if (output.failure) std::rethrow_exception(output.failure);
  if (forecastList != nullptr) {
    forecastList->insert(forecastList->end(), std::make_move_iterator(output.forecastLines.begin()),
                         std::make_move_iterator(output.forecastLines.end()));
  }
  sink.SeriesCompleted(std::move(*output.result));
}

// The series of a table, taken in order by a few threads and passed on in
// order by the calling thread, which calculates too while the next series to
// pass on is not ready. The outputs live in a ring of slots, a few per
// thread, so that the threads run at most that far ahead of the sink and the
// memory stays that of a few series.
class SeriesRun {
 public:
  SeriesRun(const DataTable& table, const TableParameters& parameters, char decimal, bool listed)
      : table_(table),
        dataRows_(parameters.DataRows()),
        leadPeriod_(parameters.LeadPeriod()),
        decimal_(decimal),
        listed_(listed),
        count_(table.ColCount() - 1) {}

  SeriesRun(const SeriesRun&) = delete;
  SeriesRun& operator=(const SeriesRun&) = delete;

  ~SeriesRun() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Starts the other threads; the workers wait for the lock until the slots
  // are made for the threads that did start.
  void Start(int threads) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 1; i < threads; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // the threads already running will do
      }
    }
    slots_.resize(kSlotsPerThread * (workers_.size() + 1));
  }

  void PassAllOn(CalculationSink& sink, std::vector<std::string>* forecastList) {
    for (int series = 0; series < count_; ++series) {
      Slot& slot = SlotOf(series);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!slot.done) {
          if (CanTake()) {
            CalculateNext(lock);
          } else {
            changed_.wait(lock);
          }
        }
      }
      PassOn(slot.output, sink, forecastList);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        slot.done = false;
        ++passedOn_;
      }
      changed_.notify_all();
    }
  }

 private:
  static constexpr size_t kSlotsPerThread = 2;

  struct Slot {
    SeriesOutput output;
    bool done = false;
  };

  Slot& SlotOf(int series) { return slots_[static_cast<size_t>(series) % slots_.size()]; }

  bool CanTake() const {
    return !stopped_ && next_ < count_ && static_cast<size_t>(next_ - passedOn_) < slots_.size();
  }

  // Takes the next series and calculates it outside the lock; its slot was
  // passed on before, so no other thread touches it meanwhile.
  void CalculateNext(std::unique_lock<std::mutex>& lock) {
    const int series = next_++;
    Slot& slot = SlotOf(series);
    lock.unlock();
    slot.output.Reset();
    try {
      CalculateSeries(table_, series + 1, dataRows_, leadPeriod_, decimal_, listed_, slot.output);
    } catch (...) {
      slot.output.failure = std::current_exception();
    }
    lock.lock();
    slot.done = true;
    // The series after a failing one are never passed on.
    if (slot.output.failure) stopped_ = true;
    changed_.notify_all();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return CanTake() || stopped_ || next_ >= count_; });
      if (!CanTake()) return;
      CalculateNext(lock);
    }
  }

  const DataTable& table_;
  const int dataRows_;
  const int leadPeriod_;
  const char decimal_;
  const bool listed_;
  const int count_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> workers_;
  std::vector<Slot> slots_;
  int next_ = 0;      // the next series to take
  int passedOn_ = 0;  // the series passed on so far
  bool stopped_ = false;
};

}  // namespace

void Calculate(const DataTable& table, const TableParameters& parameters, char decimal, CalculationSink& sink,
               std::vector<std::string>* forecastList, int threads) {
  sink.Entry(report::TitleEntry());
  try {
    SeriesRun run(table, parameters, decimal, forecastList != nullptr);
    run.Start(std::clamp(threads, 1, std::max(table.ColCount() - 1, 1)));
    run.PassAllOn(sink, forecastList);
  } catch (const Error&) {
    // Every other failure, an overflow or a zero denominator, is one input
    // error for the user, naming no cell.
    throw CalculationError();
  }
}

}  // namespace vega
