#include "core/workbook.h"

#include <algorithm>

#include "core/csv_reader.h"
#include "core/data_table.h"
#include "core/ods_reader.h"
#include "core/read_errors.h"
#include "core/xlsx_reader.h"
#include "core/zip_archive.h"

namespace vega {

bool IsZipArchive(std::string_view bytes) { return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

bool IsLegacyWorkbook(std::string_view bytes) { return bytes.substr(0, 4) == "\xD0\xCF\x11\xE0"; }

Workbook::Workbook(std::string bytes) : bytes_(std::move(bytes)) {
  archive_ = std::make_unique<ZipArchive>(bytes_);
  if (XlsxReader::Recognises(*archive_)) {
    source_ = std::make_unique<XlsxReader>(*archive_);
  } else if (OdsReader::Recognises(*archive_)) {
    source_ = std::make_unique<OdsReader>(*archive_);
  } else {
    throw WorkbookDamaged();
  }
  const std::vector<std::string> names = source_->SheetNames();
  for (size_t i = 0; i < names.size(); ++i) sheets_.push_back({names[i], source_->HasCells(i)});
}

Workbook::~Workbook() = default;

int Workbook::DefaultSheet() const {
  for (size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].hasCells) return static_cast<int>(i);
  }
  return -1;
}

int Workbook::SheetsWithCells() const {
  int count = 0;
  for (const SheetInfo& sheet : sheets_) count += sheet.hasCells ? 1 : 0;
  return count;
}

SheetRecords Workbook::Read(size_t sheet, char decimal) { return source_->Read(sheet, decimal); }

std::uint64_t Workbook::Unpacked() const { return archive_->Unpacked(); }

WorkbookRead ReadWorkbookBytes(DataTable& table, std::string bytes, char decimal, const SheetChoice& choose,
                               std::uint64_t* unpacked) {
  Workbook workbook(std::move(bytes));
  const int fallback = workbook.DefaultSheet();
  std::optional<size_t> sheet;
  if (choose) {
    sheet = choose(workbook.Sheets(), fallback);
    if (!sheet) return WorkbookRead::kNotChosen;
  } else if (fallback >= 0) {
    sheet = static_cast<size_t>(fallback);
  }
  if (!sheet || *sheet >= workbook.Sheets().size() || !workbook.Sheets()[*sheet].hasCells) {
    return WorkbookRead::kNoTable;
  }
  const std::string csv = SheetAsCsv(workbook.Read(*sheet, decimal));
  if (unpacked != nullptr) *unpacked = workbook.Unpacked();
  return ReadCsvBytes(table, csv, decimal) ? WorkbookRead::kNoTable : WorkbookRead::kRead;
}

std::string SheetAsCsv(const SheetRecords& records) {
  const auto quoted = [](const SheetField& field) {
    return field.quoted || field.text.find_first_of("\t\"\r\n") != std::string_view::npos;
  };
  // Measured first, so that the text is made in room of its own size.
  size_t size = 0;
  records.ForEachRecord([&](const std::vector<SheetField>& fields) {
    for (const SheetField& field : fields) {
      size += field.text.size() + 1;
      if (quoted(field)) size += 2 + static_cast<size_t>(std::count(field.text.begin(), field.text.end(), '"'));
    }
    size += 1;
  });
  std::string csv;
  csv.reserve(size);
  records.ForEachRecord([&](const std::vector<SheetField>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) csv += '\t';
      const SheetField& field = fields[i];
      if (quoted(field)) {
        csv += '"';
        for (const char c : field.text) {
          if (c == '"') csv += '"';
          csv += c;
        }
        csv += '"';
      } else {
        csv += field.text;
      }
    }
    csv += "\r\n";
  });
  return csv;
}

}  // namespace vega
