#ifndef CORE_FOREIGN_NUMBERS_H
#define CORE_FOREIGN_NUMBERS_H

#include <string>
#include <string_view>
#include <vector>

#include "core/text_block.h"

namespace vega {

// Texts that come from elsewhere (a pasted block, a CSV file) write numbers
// as spreadsheets show them. They are brought to the table's conventions once
// per block or file, on the way in; typed cells and table files keep the
// conversion of their own.
//
// First, on the decoded Unicode text of each, a number as a spreadsheet
// shows it becomes plain:
// - a grouped number: an optional sign, 1 to 3 digits, one or more groups of
//   a grouping character (blank, U+00A0, U+202F) and exactly 3 digits, then
//   optionally a decimal separator ("." or ",") and digits, blanks around it
//   allowed: "1 512,30" becomes "1512,30", and its separator is always the
//   decimal one;
// - U+2212 MINUS SIGN becomes "-" in a text that then reads as a number
//   ("−5" too).
// Then the decimal rule, decided once for the whole block: when some numbers
// contain the other separator ("," where the table's is ".", or the reverse)
// and none contains the table's own (texts that are no numbers, such as a
// label "янв. 2013", have no say), every text that reads as a number with
// the other separator is rewritten with the table's; otherwise only the
// grouped numbers are. So "1,234" in a "." table becomes 1.234, never 1234.

// Whether a text (plain, Windows-1251 or ASCII) reads as a number with "."
// or with "," as its decimal separator.
bool ReadsAsNumberWithEitherSeparator(std::string_view text);

// What a text was found to be.
enum class ForeignNumber { kAsItStands, kSigned, kGrouped };

// Rewrites a UTF-8 text that is a grouped number or a number written with
// U+2212 as its plain ASCII text, keeping its own decimal separator.
ForeignNumber PlainSpreadsheetNumber(std::string& utf8);
// The same for a Windows-1251 text, whose grouping characters can only be
// the blank and the no-break space.
ForeignNumber PlainSpreadsheetNumberCp1251(std::string& text);
// Whether a text (UTF-8 or Windows-1251) is one of these numbers, without
// copying it.
bool IsSpreadsheetNumber(std::string_view text, bool utf8);

// The decimal rule one text at a time, for texts too many to hold at once (a
// large file is read twice instead): every text (Windows-1251, already made
// plain) is first observed, then each adopted.
class DecimalSeparatorRule {
 public:
  explicit DecimalSeparatorRule(char decimal) : decimal_(decimal) {}
  void Observe(std::string_view text);
  // Rewrites the text with the table's separator where the rule says so; a
  // grouped number always takes it.
  void Adopt(std::string& text, ForeignNumber kind) const;
  // Observations made elsewhere, taken as if made here.
  void Merge(const DecimalSeparatorRule& other);

 private:
  // The other separator of the two that number texts use; a table with a
  // separator of its own ("ю", say) takes numbers written with either.
  bool IsOther(char c) const { return c != decimal_ && (c == '.' || c == ','); }

  char decimal_;
  bool anyOwn_ = false;
  bool anyOther_ = false;
};

// A typed data cell when its editing ends (Windows-1251): normalised as a
// pasted cell alone would be, a grouped number made plain, a number written
// with the other decimal separator converted.
void AdoptTypedText(std::string& text, char decimal);

// A pasted block: rows of UTF-8 texts, rows possibly of different lengths,
// made plain, converted to Windows-1251 and brought to `decimal` as above.
void AdoptForeignTexts(TextBlock& rows, char decimal);

}  // namespace vega

#endif
