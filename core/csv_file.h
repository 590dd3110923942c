#ifndef CORE_CSV_FILE_H
#define CORE_CSV_FILE_H

#include <string>
#include <vector>

namespace vega {

// CSV files, as spreadsheets on the users' desktops read them.

// The field separator that goes with a decimal separator: ";" beside a
// decimal comma, "," otherwise.
char CsvFieldSeparator(char decimal);

// The bytes of a CSV file from records of Windows-1251 fields: UTF-8 with a
// byte-order mark (spreadsheets need it to see UTF-8), CR LF after every
// record, a field quoted (RFC 4180) when it holds the field separator, a
// quote, CR or LF.
std::string CsvFileBytes(const std::vector<std::vector<std::string>>& records, char decimal);

}  // namespace vega

#endif
