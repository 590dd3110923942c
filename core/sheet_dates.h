#ifndef CORE_SHEET_DATES_H
#define CORE_SHEET_DATES_H

#include <string>
#include <string_view>

namespace vega {

// Dates and times stored as numbers, as spreadsheets show them. The format
// codes are those a file holds, in their Latin letters ("dd.mm.yyyy",
// "mmm yyyy", "h:mm"), whatever language the spreadsheet showed them in.

// Whether a number format code shows a date or a time: it holds one of the
// letters d, m, y, h, s outside quoted text, escapes and brackets, or an
// elapsed-time bracket ([h], [mm], [ss]).
bool IsDateFormat(std::string_view code);

// The codes of the built-in number formats of Office Open XML workbooks that
// show dates and times, as a Russian desktop shows them; "" for the others.
std::string_view BuiltInDateFormat(int id);

// A date serial number as its format shows it, in UTF-8 with Russian month
// and day names ("янв 2020"): days from 30 December 1899 (the 1900 date
// system, whose day 60 is the 29 February 1900 that never was) or from 1
// January 1904, the fraction the time of day. A code the reader does not
// know (letters it does not take, a locale's own long form) shows the date
// as dd.mm.yyyy. An unescaped "/" is the desktop's date separator, ".". False for a serial outside the years 1900 (1904) to 9999,
// which spreadsheets do not show as dates.
bool FormatDateSerial(double serial, bool date1904, std::string_view code, std::string& text);

// An ISO 8601 date and time ("2020-01-31", "2020-01-31T12:00:00") as a
// serial of the 1900 date system; false when the text is not one.
bool IsoDateSerial(std::string_view text, double& serial);

}  // namespace vega

#endif
