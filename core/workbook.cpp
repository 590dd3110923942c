/*
 * Opens a spreadsheet held in memory and copies one of its sheets into a table. Workbook treats
 * the bytes as an archive, picks the reader that recognises the contents and lists the sheets.
 * ReadWorkbookBytes settles which sheet to read, gets its records and feeds them to MakeTable
 * through SheetRecordSource, which presents them as lines of fields. The table is handed over only
 * in that last step, so earlier exits leave it as it was.
 */
#include "core/workbook.h"

#include <algorithm>

#include "core/data_table.h"
#include "core/ods_reader.h"
#include "core/read_errors.h"
#include "core/xlsx_reader.h"
#include "core/zip_archive.h"

namespace vega {

bool IsZipArchive(std::string_view bytes) { return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

bool IsLegacyWorkbook(std::string_view bytes) { return bytes.substr(0, 4) == "\xD0\xCF\x11\xE0"; }

Workbook::Workbook(std::string bytes) : bytes_(std::move(bytes)) {
  // Built from the member, since the parameter has been moved from.
  archive_ = std::make_unique<ZipArchive>(bytes_);
  if (XlsxReader::Recognises(*archive_)) {
    source_ = std::make_unique<XlsxReader>(*archive_);
  } else if (OdsReader::Recognises(*archive_)) {
    source_ = std::make_unique<OdsReader>(*archive_);
  } else {
    throw WorkbookDamaged();
  }
  const std::vector<std::string> names = source_->SheetNames();
  // sheets_ keeps the reader's order, so an index into Sheets() is also the index Read expects.
  for (size_t i = 0; i < names.size(); ++i) sheets_.push_back({names[i], source_->HasCells(i)});
}

// Defined here because the header only forward-declares ZipArchive, and unique_ptr needs the
// complete type to delete it.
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

namespace {

// A sheet's records as the table's rules walk them.
class SheetRecordSource : public RecordSource {
 public:
  explicit SheetRecordSource(const SheetRecords& records) : records_(records) {}
  bool Utf8() const override { return true; }
  void Rewind() override { cursor_ = SheetRecords::Cursor(); }
  bool Next(RecordBuffer& record) override {
    if (!records_.Next(cursor_, fields_)) return false;
    // Cleared before the empty-row exit, so a blank row returns true with no fields, while false
    // means the records have ended.
    record.count = 0;
    // A row with nothing in it is an empty line.
    if (std::all_of(fields_.begin(), fields_.end(), [](const SheetField& field) { return field.text.empty(); })) {
      return true;
    }
    for (const SheetField& field : fields_) {
      RecordField& copy = record.Add();
      copy.text.assign(field.text);
      copy.quoted = field.quoted;
      copy.line = static_cast<int>(cursor_.row) + 1;
    }
    return true;
  }

 private:
  // Held by reference: the records must outlive this source.
  const SheetRecords& records_;
  SheetRecords::Cursor cursor_;
  std::vector<SheetField> fields_;
};

}  // namespace

WorkbookRead ReadWorkbookBytes(DataTable& table, std::string bytes, char decimal, const SheetChoice& choose,
                               RecordsTaken* taken, std::uint64_t* unpacked, bool limits) {
  Workbook workbook(std::move(bytes));
  const int fallback = workbook.DefaultSheet();
  std::optional<size_t> sheet;
  if (choose) {
    sheet = choose(workbook.Sheets(), fallback);
    if (!sheet) return WorkbookRead::kNotChosen;
  } else if (fallback >= 0) {
    sheet = static_cast<size_t>(fallback);
  }
  // The range test comes before the indexing, because `choose` may return any number.
  if (!sheet || *sheet >= workbook.Sheets().size() || !workbook.Sheets()[*sheet].hasCells) {
    return WorkbookRead::kNoTable;
  }
  const SheetRecords records = workbook.Read(*sheet, decimal);
  // Asked after Read, so that whatever the read unpacked is counted, and set even if MakeTable
  // then throws.
  if (unpacked != nullptr) *unpacked = workbook.Unpacked();
  SheetRecordSource source(records);
  // A sheet of one column is one series, as a file of one field per record.
  const RecordsTaken made = MakeTable(table, source, records.Cols() <= 1, decimal, limits);
  if (taken != nullptr) *taken = made;
  return WorkbookRead::kRead;
}

}  // namespace vega
