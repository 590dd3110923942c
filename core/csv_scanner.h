#ifndef CORE_CSV_SCANNER_H
#define CORE_CSV_SCANNER_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vega {

// Walks CSV bytes field by field (RFC 4180 quoting), counting lines as a
// text editor shows them. Field is defined here, so that the loops of the
// separator detection and of the reader, which run once a field over files
// of millions of fields, inline it.
class CsvScanner {
 public:
  enum class End { kField, kRecord, kUnclosedQuote };

  // `separators` are the bytes that end a field besides the line breaks;
  // none for a file of one field per record.
  CsvScanner(std::string_view bytes, std::string_view separators);

  bool AtEnd() const { return pos_ == bytes_.size(); }
  // An empty record is a line with nothing on it; "" is a record of one field.
  bool AtEmptyRecord() const { return !AtEnd() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n'); }
  // The line (from 1) the scan stands on, or where the unclosed quote opened.
  int Line() const { return line_; }
  // Whether the next field starts with a quote.
  bool NextIsQuoted() const { return pos_ < bytes_.size() && bytes_[pos_] == '"'; }
  // The text of the last field read, when it was not quoted.
  std::string_view UnquotedText() const { return bytes_.substr(unquotedStart_, unquotedEnd_ - unquotedStart_); }

  // Reads one field, adding its text to `text` when one is given.
  End Field(std::string* text) {
    const size_t n = bytes_.size();
    if (NextIsQuoted()) {
      const int openLine = line_;
      ++pos_;
      for (;;) {
        const size_t quote = bytes_.find('"', pos_);
        if (quote == std::string_view::npos) {
          line_ = openLine;
          pos_ = n;
          return End::kUnclosedQuote;
        }
        CountBreaks(pos_, quote);
        if (text != nullptr) text->append(bytes_.substr(pos_, quote - pos_));
        pos_ = quote + 1;
        if (pos_ == n || bytes_[pos_] != '"') break;
        if (text != nullptr) *text += '"';  // a doubled quote stands for one
        ++pos_;
      }
    }
    // Whatever follows a closing quote up to the separator is taken as it
    // stands, as spreadsheets do; so is a quote inside an unquoted field.
    const size_t start = pos_;
    while (pos_ < n && !ends_[static_cast<unsigned char>(bytes_[pos_])]) ++pos_;
    unquotedStart_ = start;
    unquotedEnd_ = pos_;
    if (text != nullptr) text->append(bytes_.substr(start, pos_ - start));
    if (pos_ == n) return End::kRecord;
    const char c = bytes_[pos_++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos_ < n && bytes_[pos_] == '\n') ++pos_;
      ++line_;
      return End::kRecord;
    }
    return End::kField;
  }

 private:
  // Counts the line breaks inside a quoted field.
  void CountBreaks(size_t from, size_t to);

  std::string_view bytes_;
  size_t pos_ = 0;
  size_t unquotedStart_ = 0;
  size_t unquotedEnd_ = 0;
  int line_ = 1;
  std::array<bool, 256> ends_{};
};

}  // namespace vega

#endif
