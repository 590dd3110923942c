#ifndef FUZZ_WORKBOOK_CHECKS_H
#define FUZZ_WORKBOOK_CHECKS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/document.h"
#include "core/errors.h"
#include "core/workbook.h"
#include "fuzz/check.h"
#include "fuzz/table_checks.h"
#include "tests/core/allocation_counter.h"

namespace fuzz {

// An archive of stored entries, so that the parts of a workbook made from
// the input reach the XML readers whole.
inline std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto crc32 = [](const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
      crc ^= static_cast<unsigned char>(c);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  const auto put = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string archive;
  std::string directory;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    archive += std::string("PK\x03\x04", 4);
    put(archive, 20, 2), put(archive, 0, 2), put(archive, 0, 2), put(archive, 0, 4);
    put(archive, crc, 4), put(archive, size, 4), put(archive, size, 4), put(archive, nameSize, 2), put(archive, 0, 2);
    archive += name + data;
    directory += std::string("PK\x01\x02", 4);
    put(directory, 20, 2), put(directory, 20, 2), put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4);
    put(directory, crc, 4), put(directory, size, 4), put(directory, size, 4), put(directory, nameSize, 2);
    put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4);
    put(directory, offset, 4);
    directory += name;
  }
  const auto start = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  archive += std::string("PK\x05\x06", 4);
  put(archive, 0, 4);
  put(archive, static_cast<std::uint32_t>(entries.size()), 2), put(archive, static_cast<std::uint32_t>(entries.size()), 2);
  put(archive, static_cast<std::uint32_t>(directory.size()), 4), put(archive, start, 4), put(archive, 0, 2);
  return archive;
}

// A workbook read as the open command reads it, a sheet chosen by the
// input: read or refused with one of the readers' messages and nothing
// changed; the table within its limits; what it allocates within the bound
// of the bytes read, the bytes the archive unpacked (the parts are read as
// they unpack, the shared strings kept), the text the cells hold (once as
// records, once as cells) and 96 bytes a stored cell (a record's place, its
// list's growth and the table's cell); then the calculation.
// The settings come from the input's end, the workbook is what is left.
inline int CheckWorkbook(FuzzedDataProvider& input,
                         const std::function<std::string(const std::string&)>& workbookOf) {
  const int rows = input.ConsumeIntegralInRange(vega::kMinDataRows, 12);
  const int lead = input.ConsumeIntegralInRange(vega::kMinLeadPeriod, 6);
  const char decimal = input.ConsumeBool() ? ',' : '.';
  const int sheet = input.ConsumeIntegralInRange(-1, 3);
  const std::string bytes = workbookOf(input.ConsumeRemainingBytesAsString());
  const vega::SheetChoice choose = [sheet](const std::vector<vega::SheetInfo>& sheets,
                                           int fallback) -> std::optional<size_t> {
    Check(fallback < static_cast<int>(sheets.size()), "the default sheet is one of them");
    Check(fallback < 0 || sheets[static_cast<size_t>(fallback)].hasCells, "the default sheet holds a cell");
    if (sheet < 0) return std::nullopt;
    return sheet == 0 && fallback >= 0 ? static_cast<size_t>(fallback) : static_cast<size_t>(sheet);
  };
  vega::DataTable read;
  std::uint64_t unpacked = 0;
  ResetPeakBytes();
  const size_t before = PeakBytes();
  const auto peakWithin = [&] {
    std::uint64_t text = 0;
    for (int c = 0; c < read.ColCount(); ++c) {
      for (int r = 0; r < read.RowCount(); ++r) text += read.Cell(c, r).size();
    }
    CheckAllocatedPeak(PeakBytes() - before, bytes.size() + unpacked + 2 * text, read.StoredCells(), 0, 96);
  };
  vega::WorkbookRead result = vega::WorkbookRead::kRead;
  try {
    result = vega::ReadWorkbookBytes(read, bytes, decimal, choose, nullptr, &unpacked);
  } catch (const vega::Error& error) {
    CheckMessage(error.what(), {"повреждена или не поддерживается.", " cells)", " знаков."});
    Check(Untouched(read), "a refused workbook changes nothing");
    return 0;
  }
  peakWithin();
  if (result != vega::WorkbookRead::kRead) {
    Check(Untouched(read), "a workbook not read changes nothing");
    return 0;
  }
  vega::Document document(vega::LocaleSeparators{decimal, ""});
  document.OpenFile(std::move(read), "fuzz.xlsx");
  CheckOpenedTable(document);
  CheckCalculation(document.Table(), rows, lead, decimal);
  return 0;
}

// The input as a workbook: an archive itself when it is one (the seeds are
// whole workbooks), otherwise parts split at NUL bytes and put into
// `parts`' names, in a stored archive beside `fixed` entries.
inline std::string WorkbookOf(const std::string& bytes, const std::vector<std::string>& parts,
                              std::vector<std::pair<std::string, std::string>> fixed) {
  if (bytes.compare(0, 2, "PK") == 0) return bytes;
  size_t from = 0;
  for (const std::string& name : parts) {
    const size_t end = std::min(bytes.find('\0', from), bytes.size());
    fixed.emplace_back(name, bytes.substr(std::min(from, bytes.size()), end - std::min(from, end)));
    from = end + 1;
  }
  return StoredArchive(fixed);
}

}  // namespace fuzz

#endif
