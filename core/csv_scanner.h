#ifndef CORE_CSV_SCANNER_H
#define CORE_CSV_SCANNER_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/progress.h"
#include "core/text_encoding.h"

namespace vega {

// CSV text as a file holds it: its bytes after any byte-order mark, in code
// units of one byte (UTF-8, or Windows-1251 when the bytes are not UTF-8) or
// of UTF-16 or UTF-32, whose fields are decoded to UTF-8 one at a time.
struct CsvText {
  std::string_view bytes;
  WideForm form;     // width 0: units of one byte
  bool utf8 = true;  // the text of a field, once decoded, is UTF-8

  size_t UnitWidth() const { return form.width == 0 ? 1 : form.width; }
  char32_t UnitAt(size_t at) const {
    return form.width == 0 ? static_cast<unsigned char>(bytes[at]) : WideUnit(bytes, at, form);
  }
};

// What a file's bytes are: UTF-16 or UTF-32 after their byte-order marks,
// otherwise UTF-8 (a mark of its own left out) or Windows-1251. The meter is
// told the position in the bytes while they are checked for UTF-8.
CsvText CsvTextOf(std::string_view bytes, ProgressMeter& meter = ProgressMeter::None());

// Whether a file's bytes hold no cell: nothing but a byte-order mark, line
// breaks, blanks and the characters that may separate fields (tab, ";",
// ","). A quote always makes a cell, "" an empty one. Told before the bytes
// are checked for UTF-8, which takes longer; the meter is told the position
// in the bytes.
bool HoldsNoCell(std::string_view bytes, ProgressMeter& meter = ProgressMeter::None());

// Walks CSV text field by field (RFC 4180 quoting), counting lines as a
// text editor shows them. A field is passed over first and its text taken
// after, so that a reader can refuse a field too long for a cell before it
// copies anything. Field is defined here, so that the loops of the
// separator detection and of the reader, which run once a field over files
// of millions of fields, inline it.
class CsvScanner {
 public:
  enum class End { kField, kRecord, kUnclosedQuote };

  // `separators` are the characters that end a field besides the line
  // breaks; none for a file of one field per record.
  CsvScanner(const CsvText& text, std::string_view separators);

  bool AtEnd() const { return pos_ == bytes_.size(); }
  // Where the scan stands, in bytes from the start of the text.
  size_t Position() const { return pos_; }
  // An empty record is a line with nothing on it; "" is a record of one field.
  bool AtEmptyRecord() const {
    if (AtEnd()) return false;
    const char32_t unit = UnitAt(pos_);
    return unit == '\r' || unit == '\n';
  }
  // Passes over the empty records from here, at most `most` of them; gives
  // their number.
  size_t SkipEmptyRecords(size_t most = static_cast<size_t>(-1));
  // The empty records a loop that tells its progress passes over at once:
  // a file may hold 256 MiB of them.
  static constexpr size_t kEmptyRecordsPerTelling = ProgressMeter::kTick;
  // The line (from 1) the scan stands on, or where the unclosed quote opened.
  int Line() const { return line_; }
  // Whether the next field starts with a quote.
  bool NextIsQuoted() const { return !AtEnd() && UnitAt(pos_) == '"'; }

  // Passes over one field.
  End Field() {
    switch (width_) {
      case 1: return FieldOf<1>();
      case 2: return FieldOf<2>();
      default: return FieldOf<4>();
    }
  }

  // Of the last field passed over, when its quotes were closed: its text
  // (UTF-8 for wide text, the bytes themselves otherwise), added to `text`;
  void AppendText(std::string& text) const;
  // the code units it takes in the file, quotes included, none of which
  // makes more than one character;
  size_t Units() const { return (unquotedEnd_ - fieldStart_) / width_; }
  // the characters of its text, as the file holds them;
  size_t Characters() const;
  // the blanks at either end of its text when it was not quoted, which a
  // grouped number drops (0 for a quoted field);
  size_t BlanksAround() const;
  // whether a quote stands inside it while it was not quoted;
  bool HasStrayQuote() const;
  // its text for a number test: the bytes themselves where they are the
  // text, otherwise copied into `buffer`. False, with nothing copied or
  // only part, when it cannot be a number: a quote inside a quoted field,
  // and in wide text a character no number is written with, or more UTF-8
  // than the field's own bytes (no number's UTF-8 is longer than its UTF-16
  // or UTF-32).
  bool NumberText(std::string& buffer, std::string_view& text) const;

 private:
  template <size_t kWidth>
  char32_t Unit(size_t at) const {
    if constexpr (kWidth == 1) {
      return static_cast<unsigned char>(bytes_[at]);
    } else {
      return WideUnit(bytes_, at, WideForm{kWidth, form_.bigEndian});
    }
  }
  char32_t UnitAt(size_t at) const { return width_ == 1 ? Unit<1>(at) : WideUnit(bytes_, at, form_); }
  bool EndsField(char32_t unit) const { return unit < ends_.size() && ends_[unit]; }

  // The first quote in [from, to), or `to`.
  template <size_t kWidth>
  size_t FindQuote(size_t from, size_t to) const {
    if constexpr (kWidth == 1) {
      const size_t quote = bytes_.substr(0, to).find('"', from);
      return quote == std::string_view::npos ? to : quote;
    } else {
      while (from < to && Unit<kWidth>(from) != '"') from += kWidth;
      return from;
    }
  }
  size_t FindQuoteAnyWidth(size_t from, size_t to) const {
    return width_ == 1 ? FindQuote<1>(from, to) : width_ == 2 ? FindQuote<2>(from, to) : FindQuote<4>(from, to);
  }

  template <size_t kWidth>
  End FieldOf() {
    const size_t n = bytes_.size();
    fieldStart_ = pos_;
    quoted_ = NextIsQuoted();
    doubledQuotes_ = 0;
    if (quoted_) {
      const int openLine = line_;
      pos_ += kWidth;
      for (;;) {
        const size_t quote = FindQuote<kWidth>(pos_, n);
        if (quote == n) {
          line_ = openLine;
          pos_ = n;
          return End::kUnclosedQuote;
        }
        CountBreaks(pos_, quote);
        pos_ = quote + kWidth;
        if (pos_ == n || Unit<kWidth>(pos_) != '"') break;
        ++doubledQuotes_;  // a doubled quote stands for one
        pos_ += kWidth;
      }
    }
    // Whatever follows a closing quote up to the separator is taken as it
    // stands, as spreadsheets do; so is a quote inside an unquoted field.
    unquotedStart_ = pos_;
    while (pos_ < n && !EndsField(Unit<kWidth>(pos_))) pos_ += kWidth;
    unquotedEnd_ = pos_;
    if (pos_ == n) return End::kRecord;
    const char32_t c = Unit<kWidth>(pos_);
    pos_ += kWidth;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos_ < n && Unit<kWidth>(pos_) == '\n') pos_ += kWidth;
      ++line_;
      return End::kRecord;
    }
    return End::kField;
  }

  // Counts the line breaks inside a quoted field.
  void CountBreaks(size_t from, size_t to);
  // The text of the units [from, to) added to `text`, and their characters.
  void AppendUnits(size_t from, size_t to, std::string& text) const;
  size_t CharactersIn(size_t from, size_t to) const;

  std::string_view bytes_;
  WideForm form_;
  size_t width_ = 1;
  bool utf8_ = true;
  size_t pos_ = 0;
  // The last field: where it starts (at its opening quote when quoted), its
  // doubled quotes, and the part of it after any closing quote.
  size_t fieldStart_ = 0;
  bool quoted_ = false;
  size_t doubledQuotes_ = 0;
  size_t unquotedStart_ = 0;
  size_t unquotedEnd_ = 0;
  int line_ = 1;
  std::array<bool, 256> ends_{};
};

}  // namespace vega

#endif
