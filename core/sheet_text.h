#ifndef CORE_SHEET_TEXT_H
#define CORE_SHEET_TEXT_H

#include <string>
#include <string_view>

namespace vega {

// A boolean cell as a Russian spreadsheet shows it.
inline constexpr const char* kTrueText = "ИСТИНА";
inline constexpr const char* kFalseText = "ЛОЖЬ";

// A number cell's stored value ("0.57999999999999996", "1.5E-3") as the
// double it is; false for a text that is no finite number ("INF", "1e999"),
// which the cell then shows as it stands.
bool ReadStoredNumber(std::string_view text, double& value);

// A cell's text as a reader gathers it from the pieces of character data
// an XML parser hands over (UTF-8). Past kMaxCellLength characters it keeps
// nothing more and says so, so that a hostile part never makes a long text.
class CellText {
 public:
  void Append(std::string_view piece);
  // Characters as a cell keeps them: a line break becomes a blank (CR LF
  // one blank), as a spreadsheet's one-line view shows it.
  void AppendBreak() { Append(" "); }
  bool TooLong() const { return tooLong_; }
  // The text, its line breaks made blanks when `breaksToBlanks`.
  void Finish(bool breaksToBlanks);
  std::string_view Text() const { return text_; }
  std::string& Raw() { return text_; }
  // Ready for the next cell; the room of a long text is given back.
  void Clear();

 private:
  std::string text_;
  size_t characters_ = 0;
  bool tooLong_ = false;
};

}  // namespace vega

#endif
