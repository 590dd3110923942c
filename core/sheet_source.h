#ifndef CORE_SHEET_SOURCE_H
#define CORE_SHEET_SOURCE_H

#include <string>
#include <vector>

#include "core/sheet_records.h"

namespace vega {

// A sheet of a workbook: its name (UTF-8) and whether it holds a cell.
struct SheetInfo {
  std::string name;
  bool hasCells = false;
};

// A workbook's sheets as one reader knows them.
class SheetSource {
 public:
  virtual ~SheetSource() = default;
  // Every sheet's name (UTF-8), in workbook order.
  virtual std::vector<std::string> SheetNames() const = 0;
  // Whether the sheet holds a cell with content; reads only as far as the
  // first one.
  virtual bool HasCells(size_t sheet) = 0;
  // The sheet's cells, numbers written with `decimal`.
  virtual SheetRecords Read(size_t sheet, char decimal) = 0;
};

}  // namespace vega

#endif
