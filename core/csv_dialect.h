#ifndef CORE_CSV_DIALECT_H
#define CORE_CSV_DIALECT_H

#include <string_view>

#include "core/text_encoding.h"

namespace vega {

// How a CSV or delimited text file is written: what its reader found, so
// that saving the file writes it back alike.
enum class LineEnd { kCrLf, kLf, kCr };

struct CsvDialect {
  char separator = ';';  // tab, ";" or ","
  char decimal = ',';    // of the numbers
  WideForm wide;         // UTF-16 or UTF-32; width 0: one byte a unit
  bool utf8 = true;      // with width 0: UTF-8, Windows-1251 otherwise
  bool byteOrderMark = true;
  LineEnd lineEnd = LineEnd::kCrLf;
  // A field is quoted when it holds any of tab, ";" and ",", so that an
  // import splitting at all three keeps "97,56" one number (the program's
  // own files); otherwise only when it holds the separator, as the
  // spreadsheet that wrote the file quotes. Quotes and line breaks always.
  bool quoteEverySeparator = true;

  std::string_view LineBreak() const {
    return lineEnd == LineEnd::kCrLf ? "\r\n" : lineEnd == LineEnd::kLf ? "\n" : "\r";
  }
  bool operator==(const CsvDialect& other) const {
    return separator == other.separator && decimal == other.decimal && wide.width == other.wide.width &&
           wide.bigEndian == other.wide.bigEndian && utf8 == other.utf8 && byteOrderMark == other.byteOrderMark &&
           lineEnd == other.lineEnd && quoteEverySeparator == other.quoteEverySeparator;
  }
};

// The field separator that goes with a decimal separator in the program's
// own CSV: ";" beside a decimal comma, "," otherwise.
constexpr char CsvFieldSeparator(char decimal) { return decimal == ',' ? ';' : ','; }

// The program's own CSV (UTF-8 with a byte-order mark, which spreadsheets
// need to see UTF-8, CR LF), and its delimited text, the same with tabs.
inline CsvDialect OwnTextDialect(char decimal) {
  CsvDialect dialect;
  dialect.separator = '\t';
  dialect.decimal = decimal;
  return dialect;
}
inline CsvDialect OwnCsvDialect(char decimal) {
  CsvDialect dialect = OwnTextDialect(decimal);
  dialect.separator = CsvFieldSeparator(decimal);
  return dialect;
}

}  // namespace vega

#endif
