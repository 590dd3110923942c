#include "core/csv_file.h"

#include "core/cp1251.h"

namespace vega {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

void AppendField(std::string& out, const std::string& field, char separator) {
  const std::string utf8 = Cp1251ToUtf8(field);
  if (utf8.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

char CsvFieldSeparator(char decimal) { return decimal == ',' ? ';' : ','; }

std::string CsvFileBytes(const std::vector<std::vector<std::string>>& records, char decimal) {
  const char separator = CsvFieldSeparator(decimal);
  std::string out = kByteOrderMark;
  for (const auto& record : records) {
    for (size_t i = 0; i < record.size(); ++i) {
      if (i > 0) out += separator;
      AppendField(out, record[i], separator);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace vega
