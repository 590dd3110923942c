// .ods workbooks as the open command reads them (fuzz/workbook_checks.h):
// whole archives from the seeds, or a content part made from the input and
// packed beside the mimetype entry.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/workbook_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  return fuzz::CheckWorkbook(input, [](const std::string& bytes) {
    return fuzz::WorkbookOf(bytes, {"content.xml"}, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}});
  });
}
