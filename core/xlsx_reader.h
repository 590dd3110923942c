#ifndef CORE_XLSX_READER_H
#define CORE_XLSX_READER_H

#include <memory>
#include <string>
#include <vector>

#include "core/sheet_records.h"
#include "core/sheet_source.h"
#include "core/zip_archive.h"

namespace vega {

// Office Open XML workbooks (.xlsx, transitional and strict): the package's
// relationships lead to the workbook part and from it to the sheets, the
// shared strings and the styles, whatever the parts are named.
class XlsxReader : public SheetSource {
 public:
  // Whether the archive's relationships name a workbook part.
  static bool Recognises(ZipArchive& archive);
  // Reads the workbook part and its relationships; throws WorkbookDamaged.
  explicit XlsxReader(ZipArchive& archive);

  std::vector<std::string> SheetNames() const override;
  bool HasCells(size_t sheet) override;
  SheetRecords Read(size_t sheet, char decimal) override;

 private:
  struct Sheet {
    std::string name;
    std::string part;  // "" for a chart sheet or another sheet without cells
  };
  void ReadStyles();
  void ReadSharedStrings();

  ZipArchive& archive_;
  std::vector<Sheet> sheets_;
  std::string stylesPart_;
  std::string sharedStringsPart_;
  bool date1904_ = false;
  bool stylesRead_ = false;
  // Of each cell style: the date format it shows, "" for a number.
  std::vector<std::string> styleDates_;
  std::shared_ptr<const SharedTexts> shared_;
};

}  // namespace vega

#endif
