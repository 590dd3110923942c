#ifndef CORE_ERRORS_H
#define CORE_ERRORS_H

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace vega {

// An error that carries the system's own message, as UTF-8 text. Texts that
// come from cells are converted from Windows-1251 when the message is made;
// file names are put in with their own bytes.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A call of the system's that failed: the message, and the errno that says
// why, which the windows and vega-report put into words of their own
// language beside the message.
class SystemError : public Error {
 public:
  SystemError(const std::string& message, int errorNumber) : Error(message), errorNumber_(errorNumber) {}
  int ErrorNumber() const { return errorNumber_; }

 private:
  int errorNumber_;
};

// A fault on a line of a file that the message does not name (from 1).
class LineError : public Error {
 public:
  LineError(const std::string& message, int line) : Error(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// The cell whose text is not a number, as the table holds it.
struct FailedCell {
  int column = 0;
  int row = 0;
  std::string text;  // Windows-1251
};

// The calculation's failure. It carries no message of its own: whatever went
// wrong, the user is told to fill in the table. When a cell caused it, it
// names the cell, so that the grid and vega-report can point at it; an
// overflow or a zero denominator names none.
class CalculationError : public std::exception {
 public:
  CalculationError() = default;
  explicit CalculationError(FailedCell cell) : cell_(std::move(cell)) {}
  const char* what() const noexcept override { return "calculation error"; }
  const std::optional<FailedCell>& Cell() const { return cell_; }

 private:
  std::optional<FailedCell> cell_;
};

}  // namespace vega

#endif
