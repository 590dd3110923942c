#ifndef CORE_WORKBOOK_H
#define CORE_WORKBOOK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheet_records.h"
#include "core/sheet_source.h"
#include "core/table_records.h"

namespace vega {

class ZipArchive;

// Whether the bytes are an archive a workbook may be (a ZIP signature), or a
// legacy compound-document workbook (.xls), which is not read.
bool IsZipArchive(std::string_view bytes);
bool IsLegacyWorkbook(std::string_view bytes);

// An .xlsx or .ods workbook, told by its content whatever its name. Every
// fault of the archive or its parts is WorkbookDamaged (read_errors.h); the
// sheet's limits are the table's.
class Workbook {
 public:
  // Takes the file's bytes, which it keeps.
  explicit Workbook(std::string bytes);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const std::vector<SheetInfo>& Sheets() const { return sheets_; }
  // The sheet read when nobody chooses: the first that holds a cell, or -1.
  int DefaultSheet() const;
  // How many sheets hold a cell: with more than one the windows ask.
  int SheetsWithCells() const;
  SheetRecords Read(size_t sheet, char decimal);
  // The bytes unpacked from the archive so far.
  std::uint64_t Unpacked() const;

 private:
  std::string bytes_;
  std::unique_ptr<ZipArchive> archive_;
  std::unique_ptr<SheetSource> source_;
  std::vector<SheetInfo> sheets_;
};

// Which sheet of a workbook to read: given its sheets and the one read when
// nobody chooses (the first that holds a cell, or -1 for none), the sheet's
// index, or nothing to give the file up.
using SheetChoice = std::function<std::optional<size_t>(const std::vector<SheetInfo>& sheets, int defaultSheet)>;


// How reading a workbook into a table ended, when nothing refused it.
enum class WorkbookRead {
  kRead,
  kNotChosen,  // the choice gave no sheet: nothing changed
  kNoTable,    // the sheet chosen holds no cell: nothing changed
};

// Reads the sheet `choose` gives (without one, the first that holds a cell)
// of a workbook's bytes into the table, its records taken by the rules of
// delimited text (core/table_records.h), a text cell a quoted field;
// `taken` gets what the table took, `unpacked` the bytes the archive
// unpacked. Throws WorkbookDamaged, CellTooLong (on the sheet's row) and the
// refusal of a table too large, with nothing changed. With `limits` false
// the whole sheet is taken (MakeTable).
WorkbookRead ReadWorkbookBytes(DataTable& table, std::string bytes, char decimal, const SheetChoice& choose,
                               RecordsTaken* taken = nullptr, std::uint64_t* unpacked = nullptr,
                               bool limits = true);

}  // namespace vega

#endif
