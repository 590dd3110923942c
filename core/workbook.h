#ifndef CORE_WORKBOOK_H
#define CORE_WORKBOOK_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheet_records.h"
#include "core/sheet_source.h"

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

 private:
  std::string bytes_;
  std::unique_ptr<ZipArchive> archive_;
  std::unique_ptr<SheetSource> source_;
  std::vector<SheetInfo> sheets_;
};

// What the sheet's records would be as a CSV file a spreadsheet writes:
// UTF-8, tab-separated, text fields quoted, CR LF; the table's CSV rules
// then take them.
std::string SheetAsCsv(const SheetRecords& records);

}  // namespace vega

#endif
