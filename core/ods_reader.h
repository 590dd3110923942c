#ifndef CORE_ODS_READER_H
#define CORE_ODS_READER_H

#include <string>
#include <vector>

#include "core/sheet_records.h"
#include "core/sheet_source.h"
#include "core/zip_archive.h"

namespace vega {

// OpenDocument spreadsheets (.ods): the tables of content.xml. Numbers come
// from their stored values, dates, times and texts from the paragraphs the
// cell shows; repeated rows and columns are expanded only where a cell with
// content follows, since a spreadsheet writes a million empty repeats at a
// sheet's end.
class OdsReader : public SheetSource {
 public:
  // Whether the archive says it is a spreadsheet (its "mimetype" entry), or
  // has no such entry but a content part.
  static bool Recognises(ZipArchive& archive);
  // Reads the sheets' names, and whether each holds a cell, in one pass over
  // the content; throws WorkbookDamaged.
  explicit OdsReader(ZipArchive& archive);

  std::vector<std::string> SheetNames() const override { return names_; }
  bool HasCells(size_t sheet) override { return hasCells_.at(sheet); }
  SheetRecords Read(size_t sheet, char decimal) override;

 private:
  ZipArchive& archive_;
  std::vector<std::string> names_;
  std::vector<bool> hasCells_;
};

}  // namespace vega

#endif
