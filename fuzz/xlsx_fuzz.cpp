// .xlsx workbooks as the open command reads them (fuzz/workbook_checks.h):
// whole archives from the seeds, or a worksheet, its shared strings and its
// styles made from the input and packed beside a fixed workbook part.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/workbook_checks.h"

namespace {

const char* const kRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const char* const kWorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"s1\" Type=\"x/worksheet\" Target=\"sheet1.xml\"/>"
    "<Relationship Id=\"s2\" Type=\"x/worksheet\" Target=\"/xl/sheet1.xml\"/>"
    "<Relationship Id=\"t\" Type=\"x/sharedStrings\" Target=\"strings.xml\"/>"
    "<Relationship Id=\"y\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";
const char* const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"a\" r:id=\"s1\"/><sheet name=\"b\" r:id=\"s2\"/></sheets></workbook>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  return fuzz::CheckWorkbook(input, [](const std::string& bytes) {
    return fuzz::WorkbookOf(bytes, {"xl/sheet1.xml", "xl/strings.xml", "xl/styles.xml"},
                            {{"_rels/.rels", kRelationships},
                             {"xl/_rels/workbook.xml.rels", kWorkbookRelationships},
                             {"xl/workbook.xml", kWorkbook}});
  });
}
