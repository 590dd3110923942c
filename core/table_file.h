#ifndef CORE_TABLE_FILE_H
#define CORE_TABLE_FILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_sink.h"
#include "core/data_table.h"
#include "core/progress.h"
#include "core/read_errors.h"

namespace vega {

// Table files: Windows-1251 lines, each ending with CR LF; line 1 the column
// count, line 2 the row count, then every cell column by column.

// Writes the file of the table proper, a line at a time. A CR or LF inside a
// cell (the editor cannot make one, a paste could) becomes a blank, so that
// no other cell shifts. The progress is told the bytes written of the
// file's; stopped by it, the writer throws Stopped with part of the bytes
// written.
void WriteTableFile(const DataTable& table, ByteSink& sink, Progress* progress = nullptr);
// The same bytes, whole.
std::string TableFileBytes(const DataTable& table);

// The lines of a file's bytes, one at a time and without copying. CR LF, a
// lone CR and a lone LF each end a line; text after the last break forms a
// last line. A table takes only the lines its counts name, so that memory and
// time follow the table, not the number of line breaks in the file.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  // The bytes not yet read.
  size_t Remaining() const { return rest_.size(); }
  // The next line; "" once the lines have run out, as a missing cell reads.
  std::string_view Next();

 private:
  std::string_view rest_;
};

// Whether bytes of any name are a table file by their lines: lines 1 and 2
// are integers of 1 or more, and there are exactly 2 + cols x rows lines, a
// line break after the last allowed.
bool HasTableFileLines(std::string_view bytes);

// Sets the shape from the two count lines and fills the cells from the rest,
// "" where lines run out. Both counts are read before either is applied, so
// that a file needing more than kMaxTableCells cells is refused with nothing
// changed; so is a file with a cell longer than kMaxCellLength (CellTooLong).
// A count line that is not an integer fails with a LineError (line 1 or 2);
// line 2 after the column count is set. The meter is told kTableFilePasses
// passes over the bytes; stopped by it (Stopped) while the cells go in, the
// table holds part of the file, so a reader that may be stopped reads into a
// table of its own.
void ReadTableBytes(DataTable& table, std::string_view bytes, ProgressMeter& meter = ProgressMeter::None());
// The cells' lengths checked, the cells taken.
inline constexpr int kTableFilePasses = 2;

}  // namespace vega

#endif
