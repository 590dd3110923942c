#ifndef FUZZ_TABLE_CHECKS_H
#define FUZZ_TABLE_CHECKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/calculate.h"
#include "core/limits.h"
#include "core/document.h"
#include "fuzz/check.h"

namespace fuzz {

// The start-up table, which a refused file must leave as it was.
inline bool Untouched(const vega::DataTable& table) {
  const vega::DataTable fresh;
  if (table.ColCount() != fresh.ColCount() || table.RowCount() != fresh.RowCount()) return false;
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      if (!table.Cell(c, r).empty()) return false;
    }
  }
  return true;
}

inline int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// No cell of the shape is longer than the cell limit; looked at for shapes
// of up to 65536 cells, so that a run stays short at the cell limit.
inline void CheckCellLengths(const vega::DataTable& table) {
  if (static_cast<std::int64_t>(table.ColCount()) * table.RowCount() > 65536) return;
  for (int c = 0; c < table.ColCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      Check(static_cast<std::int64_t>(table.Cell(c, r).size()) <= vega::kMaxCellLength,
            "no cell is longer than the cell limit");
    }
  }
}

// The table's shape rules, its cell limit, and the parameters following it
// as the open command leaves them.
inline void CheckOpenedTable(const vega::Document& document) {
  const vega::DataTable& table = document.Table();
  Check(table.ColCount() >= 1 && table.RowCount() >= 1, "counts are at least 1");
  Check(static_cast<std::int64_t>(table.ColCount()) * table.RowCount() <= vega::kMaxTableCells,
        "the shape is within the cell limit");
  Check(table.FixedCols() >= 0 && table.FixedCols() < table.ColCount(), "a fixed column leaves an ordinary one");
  Check(table.FixedRows() >= 0 && table.FixedRows() < table.RowCount(), "a fixed row leaves an ordinary one");
  Check(table.StoredCells() <= vega::kMaxTableCells, "stored cells stay within the cell limit");
  CheckCellLengths(table);
  const vega::TableParameters& p = document.Parameters();
  Check(p.DataRows() == Clamp(table.RowCount() - 1, vega::kMinDataRows, vega::kMaxDataRows),
        "the rows follow the table");
  Check(p.SeriesCount() == Clamp(table.ColCount() - 1, vega::kMinSeriesCount, vega::kMaxSeriesCount),
        "the series follow the table");
}

// The calculation on the table with N and L of its own; the trend list then
// holds N + L lines for every series that completed.
inline void CheckCalculation(const vega::DataTable& table, int rows, int lead, char decimal) {
  class CountingSink : public vega::CalculationSink {
   public:
    void Entry(std::string_view) override {}
    void SeriesCompleted(vega::SeriesResult) override { ++completed; }
    size_t completed = 0;
  };
  vega::TableParameters parameters;
  parameters.SetDataRows(rows);
  parameters.SetLeadPeriod(lead);
  CountingSink sink;
  std::vector<std::string> forecastList;
  try {
    vega::Calculate(table, parameters, decimal, sink, &forecastList);
  } catch (const vega::CalculationError&) {
  }
  Check(forecastList.size() == sink.completed * static_cast<size_t>(rows + lead),
        "the trend list holds N + L lines per completed series");
}

}  // namespace fuzz

#endif
