#ifndef CORE_ERRORS_H
#define CORE_ERRORS_H

#include <exception>
#include <stdexcept>
#include <string>

namespace vega {

// An error that carries the system's own message, as UTF-8 text. Texts that
// come from cells are converted from Windows-1251 when the message is made;
// file names are put in with their own bytes.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The calculation's failure. It carries no detail: whatever went wrong, the
// user is told to fill in the table.
class CalculationError : public std::exception {
 public:
  const char* what() const noexcept override { return "calculation error"; }
};

}  // namespace vega

#endif
