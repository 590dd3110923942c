#include "core/progress.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "core/csv_reader.h"
#include "core/csv_writer.h"
#include "core/document.h"
#include "core/table_file.h"
#include "core/table_reading.h"
#include "tests/core/file_fixture.h"
#include "tests/core/wide_text.h"

namespace vega {
namespace {

// Keeps what the work tells and stops it at the `stopAt`-th telling (from
// 1; 0 never).
class RecordingProgress : public Progress {
 public:
  explicit RecordingProgress(size_t stopAt = 0) : stopAt_(stopAt) {}
  bool GoOn(std::uint64_t done, std::uint64_t total) override {
    told.emplace_back(done, total);
    return told.size() != stopAt_;
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> told;

 private:
  size_t stopAt_;
};

// The rules of every telling: one total, never passed; done never going
// back; within a pass (each of `passUnits`), no more than two ticks' work
// between two tellings, so that the windows never wait for long.
void ExpectToldOften(const RecordingProgress& progress, std::uint64_t passUnits) {
  ASSERT_FALSE(progress.told.empty());
  const std::uint64_t total = progress.told.front().second;
  std::uint64_t last = 0;
  for (const auto& [done, told] : progress.told) {
    ASSERT_EQ(told, total);
    ASSERT_LE(done, total);
    ASSERT_GE(done, last);
    if (passUnits > 0 && done / passUnits == last / passUnits) {
      ASSERT_LE(done - last, 2 * ProgressMeter::kTick) << "from " << last << " to " << done;
    }
    last = done;
  }
}

// Records of numbers, `rows` lines of `series` fields after column t.
std::string NumberRecords(int rows, int series, char separator) {
  std::string text = "t";
  for (int c = 1; c <= series; ++c) text += separator + std::string("Ряд ") + std::to_string(c);
  text += "\r\n";
  for (int r = 1; r <= rows; ++r) {
    text += std::to_string(1900 + r);
    for (int c = 1; c <= series; ++c) text += separator + std::to_string(r * 7 + c) + ".25";
    text += "\r\n";
  }
  return text;
}

struct FileCase {
  const char* name;
  const char* fileName;
  std::string bytes;
};

// Files of about half a megabyte, in the shapes that make each loop of the
// readers run long: many short records, one record of many fields, a long
// run of empty lines, wide text, a table file.
std::vector<FileCase> FileCases() {
  const std::string tabs = NumberRecords(6000, 8, '\t');
  std::string oneRecord = "t";
  for (int c = 1; c <= 60000; ++c) oneRecord += ";" + std::to_string(c);
  DataTable table;
  table.SetColCount(9);
  table.SetRowCount(6001);
  for (int c = 0; c < 9; ++c) {
    for (int r = 0; r < 6001; ++r) table.SetCell(c, r, std::to_string(c * 100000 + r) + ".5");
  }
  return {
      {"tabs", "a.csv", tabs},
      {"commas", "b.csv", NumberRecords(6000, 8, ',')},
      {"oneRecordOfManyFields", "c.csv", oneRecord + "\r\n"},
      {"emptyLinesAroundATable", "d.csv", std::string(300000, '\n') + NumberRecords(3, 2, ';') + std::string(300000, '\n')},
      {"utf16", "e.txt", InWideForm(NumberRecords(3000, 8, ';'), WideForm{2, false})},
      {"tableFile", "f.tdt", TableFileBytes(table)},
  };
}

class ProgressTest : public FileFixture {};

// Reading a file tells its passes often and in order, and a stop at any
// telling ends the read with Stopped and the document as it was.
TEST_F(ProgressTest, ReadingStopsAnywhereWithNothingChanged) {
  for (const FileCase& file : FileCases()) {
    SCOPED_TRACE(file.name);
    const std::string path = Write(file.fileName, file.bytes);
    Document document;
    Shape(document, 4, 2);
    const DataTable unstopped = document.ReadTable(path);
    RecordingProgress all;
    const DataTable read = document.ReadTable(path, &all);
    EXPECT_EQ(TableFileBytes(read), TableFileBytes(unstopped));
    ExpectToldOften(all, file.bytes.size());
    const std::string before = TableFileBytes(document.Table());
    // Every telling of a short file; of the others, a spread of them.
    const size_t step = all.told.size() / 40 + 1;
    for (size_t stopAt = 1; stopAt <= all.told.size(); stopAt += step) {
      RecordingProgress stopping(stopAt);
      EXPECT_THROW(document.ReadTable(path, &stopping), Stopped) << "stopped at " << stopAt;
      EXPECT_EQ(stopping.told.size(), stopAt);
    }
    EXPECT_EQ(TableFileBytes(document.Table()), before);
    EXPECT_EQ(document.Parameters().DataRows(), 4);
    EXPECT_EQ(document.Parameters().SeriesCount(), 2);
  }
}

TEST_F(ProgressTest, PastedTableStopsAnywhereWithNothingChanged) {
  const std::string text = NumberRecords(6000, 8, '\t');
  Document document;
  RecordingProgress all;
  const DataTable read = document.ReadPastedTable(text, &all);
  EXPECT_EQ(TableFileBytes(read), TableFileBytes(document.ReadPastedTable(text)));
  ExpectToldOften(all, text.size());
  for (size_t stopAt = 1; stopAt <= all.told.size(); stopAt += all.told.size() / 40 + 1) {
    RecordingProgress stopping(stopAt);
    EXPECT_THROW(document.ReadPastedTable(text, &stopping), Stopped) << "stopped at " << stopAt;
  }
}

// The writers write the same bytes told or not, tell often, and a stop
// leaves a part of them written, never more.
TEST_F(ProgressTest, WritingStopsAnywhereWithPartWritten) {
  Document document;
  document.OpenFile(document.ReadPastedTable(NumberRecords(600, 50, ';')), "");
  const DataTable& table = document.Table();
  struct Writer {
    const char* name;
    void (*write)(const DataTable&, ByteSink&, Progress*);
  };
  const Writer writers[] = {
      {"table file", [](const DataTable& t, ByteSink& sink, Progress* p) { WriteTableFile(t, sink, p); }},
      {"csv", [](const DataTable& t, ByteSink& sink, Progress* p) { WriteCsvFile(t, ',', sink, p); }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    StringSink untold;
    writer.write(table, untold, nullptr);
    const std::string whole = untold.Take();
    RecordingProgress all;
    StringSink told;
    writer.write(table, told, &all);
    EXPECT_EQ(told.Take(), whole);
    ExpectToldOften(all, 0);
    EXPECT_GE(all.told.size(), whole.size() / ProgressMeter::kTick);
    for (size_t stopAt = 1; stopAt <= all.told.size(); ++stopAt) {
      RecordingProgress stopping(stopAt);
      StringSink part;
      EXPECT_THROW(writer.write(table, part, &stopping), Stopped) << "stopped at " << stopAt;
      const std::string written = part.Take();
      EXPECT_LT(written.size(), whole.size());
      EXPECT_EQ(written, whole.substr(0, written.size()));
    }
  }
}

// A part of a work moves the whole's bar within its share only.
TEST(ProgressPartTest, TellsItsShareOfTheWhole) {
  RecordingProgress whole;
  ProgressPart second(whole, 0.25, 1.0);
  EXPECT_TRUE(second.GoOn(0, 4));
  EXPECT_TRUE(second.GoOn(2, 4));
  EXPECT_TRUE(second.GoOn(9, 4));
  ASSERT_EQ(whole.told.size(), 3u);
  const double total = static_cast<double>(whole.told[0].second);
  EXPECT_DOUBLE_EQ(static_cast<double>(whole.told[0].first) / total, 0.25);
  EXPECT_DOUBLE_EQ(static_cast<double>(whole.told[1].first) / total, 0.625);
  EXPECT_DOUBLE_EQ(static_cast<double>(whole.told[2].first) / total, 1.0);
  RecordingProgress stopping(1);
  ProgressPart part(stopping, 0, 0.5);
  EXPECT_FALSE(part.GoOn(1, 2));
}

}  // namespace
}  // namespace vega
