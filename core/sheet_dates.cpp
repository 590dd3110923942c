/*
 * Writes spreadsheet date serials as Russian text by a number format's code, tells whether a code
 * shows a date, and reads ISO dates into serials. Tokenize cuts a code into letter runs and
 * literals and settles there which "m" means minutes; FormatDateSerial splits the serial into a
 * day and a time and writes token after token. CivilOf and DaysOf convert between calendar dates
 * and day counts, and writing and reading must keep the same rule for the days before March 1900.
 * Nothing is kept between calls.
 */
#include "core/sheet_dates.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vega {
namespace {

constexpr const char* kMonths[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                   "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
// After a day: "1 января 2020".
constexpr const char* kMonthsOfDay[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                        "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
constexpr const char* kShortMonths[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                        "июл", "авг", "сен", "окт", "ноя", "дек"};
constexpr const char* kDays[] = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
constexpr const char* kShortDays[] = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
constexpr std::string_view kDefaultCode = "dd.mm.yyyy";
// 31 December 9999 in the 1900 system.
constexpr double kLastSerial = 2958466.0;
constexpr std::int64_t kSecondsADay = 86400;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDateLetter(char c) {
  c = Lower(c);
  return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

// The civil date of a day count from 1970-01-01 (H. Hinnant's algorithm).
struct Civil {
  std::int64_t year;
  int month;  // 1 ... 12
  int day;    // 1 ... 31
};
// Years are counted from 1 March here, so that a leap day comes last in its year; 719468 moves the
// count to start at 1 March of year 0. An era is 400 years, or 146097 days, and the branch for
// negative days makes the division round down. Day 0 gives era 4, year 369 of the era, day 306 of
// that year and month 10 after March: 1 January 1970.
Civil CivilOf(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}
// The inverse of CivilOf, with the same years from March: January and February count as months 10
// and 11 of the year before. 30 December 1899 gives -25569.
std::int64_t DaysOf(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// A token of a format code: a run of one letter, or literal text.
struct Token {
  char letter = 0;  // 'y', 'm', 'd', 'h', 's', 'M' (minutes), 'a' (AM/PM), 'e' (elapsed hours), 0 literal
  size_t count = 0;
  std::string text;  // literal text, or the AM/PM form ("AM/PM", "A/P")
  int decimals = 0;  // seconds' fraction digits
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

// The tokens of a code's first section; false for a code the reader does
// not know.
bool Tokenize(std::string_view code, std::vector<Token>& tokens) {
  const auto literal = [&tokens](std::string_view text) {
    // Neighbouring literal characters join in one token; a letter run before them starts a new
    // one.
    if (tokens.empty() || tokens.back().letter != 0) tokens.emplace_back();
    tokens.back().text.append(text);
  };
  size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      literal(code.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      if (i + 1 >= code.size()) return false;
      // An escaped character; "_x" leaves the room of x, "*x" fills with x.
      if (c == '\\') literal(code.substr(i + 1, 1));
      if (c == '_') literal(" ");
      i += 2;
    } else if (c == '[') {
      const size_t close = code.find(']', i);
      if (close == std::string_view::npos) return false;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && (Lower(inside[0]) == 'h' || Lower(inside[0]) == 'm' || Lower(inside[0]) == 's') &&
          inside.find_first_not_of(inside[0]) == std::string_view::npos) {
        Token token;
        // Elapsed hours, minutes and seconds get letters of their own, 'e', 'E' and 'S'. The
        // search for minutes below therefore leaves "[m]" alone, and the formatter knows to count
        // the whole days in.
        token.letter = Lower(inside[0]) == 'h' ? 'e' : Lower(inside[0]) == 'm' ? 'E' : 'S';
        token.count = inside.size();
        tokens.push_back(token);
      } else if (inside.size() >= 2 && inside[0] == '$' && inside.find('-') != std::string_view::npos) {
        // A currency or locale tag; the locale's own long date and time
        // forms (F800, F400) are not known here.
        const std::string_view locale = inside.substr(inside.find('-') + 1);
        if (StartsWithNoCase(locale, "F800") || StartsWithNoCase(locale, "F400")) return false;
        // Only what stands between "$" and "-" is shown: "[$USD-409]" gives "USD" and "[$-419]"
        // nothing.
        literal(inside.substr(1, inside.find('-') - 1));
      }
      // Colours and conditions show nothing.
      i = close + 1;
    } else if (StartsWithNoCase(code.substr(i), "AM/PM") || StartsWithNoCase(code.substr(i), "A/P")) {
      Token token;
      token.letter = 'a';
      // The text's length, 5 or 3, is what later tells the long form from the short one.
      token.text = std::string(code.substr(i, StartsWithNoCase(code.substr(i), "AM/PM") ? 5 : 3));
      i += token.text.size();
      tokens.push_back(token);
    } else if (IsDateLetter(c)) {
      const char letter = Lower(c);
      size_t end = i;
      while (end < code.size() && Lower(code[end]) == letter) ++end;
      Token token;
      token.letter = letter;
      token.count = end - i;
      i = end;
      // The point belongs to the seconds only when a 0 follows it: "ss.00" is one token with 2
      // decimals, while any other point after seconds stays literal text.
      if (letter == 's' && i + 1 < code.size() && code[i] == '.' && code[i + 1] == '0') {
        ++i;
        while (i < code.size() && code[i] == '0') {
          ++token.decimals;
          ++i;
        }
      }
      tokens.push_back(token);
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      return false;
    } else if (c == '/') {
      // The desktop's date separator, as a Russian desktop shows it;
      // spreadsheets write their own "." this way.
      literal(".");
      ++i;
    } else {
      literal(code.substr(i, 1));
      ++i;
    }
  }
  // "m" after an hour or before a second is minutes.
  int lastTime = -1;
  // An hour claims only the next "m", as lastTime is reset once it is used: in "h:mm dd.mm" the
  // first "mm" is minutes and the second the month. Without an hour before it, the search ahead
  // passes over literals and stops at the first other token, so "mm:ss" begins with minutes, but
  // the "mm" of "dd.mm.yyyy h:mm" meets the year and stays a month.
  for (size_t t = 0; t < tokens.size(); ++t) {
    Token& token = tokens[t];
    if (token.letter == 'h' || token.letter == 'e') lastTime = static_cast<int>(t);
    if (token.letter != 'm') continue;
    bool minutes = lastTime >= 0;
    for (size_t next = t + 1; next < tokens.size() && !minutes; ++next) {
      if (tokens[next].letter == 's' || tokens[next].letter == 'S') minutes = true;
      if (tokens[next].letter != 0 && tokens[next].letter != 's') break;
    }
    if (minutes) {
      token.letter = 'M';
      lastTime = -1;
    }
  }
  // Literals alone make no date, so codes such as "0.00" and the empty code are refused.
  for (const Token& token : tokens) {
    if (token.letter != 0) return true;
  }
  return false;
}

// `width` is the least number of digits, never a limit: 7 in width 2 gives "07", 125 gives "125".
// A minus stands before the zeros and is not counted.
void AppendNumber(std::string& text, std::int64_t value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) text += '-';
  if (digits.size() < width) text.append(width - digits.size(), '0');
  text += digits;
}

}  // namespace

bool IsDateFormat(std::string_view code) {
  std::vector<Token> tokens;
  if (Tokenize(code, tokens)) return true;
  // A code the tokens cannot take may still show a date: a locale's long
  // form, or date letters beside letters of another calendar.
  for (size_t i = 0; i < code.size(); ++i) {
    // Quoted text, escaped characters and brackets are stepped over, so that a "d" or an "m"
    // inside them does not pass for a date letter. A ";" outside them ends the search, as only the
    // first section counts.
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const size_t close = code.find(']', i);
      if (close == std::string_view::npos) return false;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (inside.find("F800") != std::string_view::npos || inside.find("F400") != std::string_view::npos) {
        return true;
      }
      i = close;
    } else if (c == ';') {
      return false;
    } else if (IsDateLetter(c)) {
      return true;
    }
  }
  return false;
}

// The views point at string literals and so stay valid. An empty view means that the id has no
// date format here.
std::string_view BuiltInDateFormat(int id) {
  switch (id) {
    case 14: return kDefaultCode;
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "dd.mm.yyyy h:mm";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    default: break;
  }
  // The East Asian built-in dates (27 ... 36, 50 ... 58), not kept here.
  if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return kDefaultCode;
  return std::string_view();
}

bool FormatDateSerial(double serial, bool date1904, std::string_view code, std::string& text) {
  // The limit itself is excluded, which lets in every time of day on the last day, 2958465. Day 0
  // of the 1904 system is day 1462 of the other, hence the lower limit there. Written as a negated
  // test, the condition also refuses NaN.
  if (!(serial >= 0 && serial < kLastSerial - (date1904 ? 1462 : 0))) return false;
  std::vector<Token> tokens;
  if (!Tokenize(code, tokens)) Tokenize(kDefaultCode, tokens);
  // The finest fraction among the tokens sets the unit for the whole serial, so that all tokens
  // are written from one rounded value. With "mm:ss.0" the scale is 10: serial 0.5001 becomes
  // 432086 tenths, that is 43208 seconds and a fraction of 6, shown as "00:08.6".
  int decimals = 0;
  for (const Token& token : tokens) decimals = std::max(decimals, token.decimals);
  const double scale = std::pow(10.0, decimals);
  // Whole days and the time of day in units of the shown fraction of a
  // second, rounded once so that 23:59:59.7 shows the next day.
  const auto units = static_cast<std::int64_t>(std::llround(serial * static_cast<double>(kSecondsADay) * scale));
  const std::int64_t unitsADay = kSecondsADay * static_cast<std::int64_t>(scale);
  std::int64_t day = units / unitsADay;
  const std::int64_t time = units % unitsADay;
  Civil civil{};
  if (date1904) {
    civil = CivilOf(DaysOf(1904, 1, 1) + day);
  } else if (day == 60) {
    civil = {1900, 2, 29};  // the day the 1900 system counts and no calendar has
  } else {
    // Day 60 is no real date, so the days on either side of it need different starting points: 59
    // counted from 31 December 1899 is 28 February 1900, and 61 counted from 30 December is 1
    // March.
    civil = CivilOf(DaysOf(1899, 12, day < 60 ? 31 : 30) + day);
  }
  // Day 0, 1 January 1970, was a Thursday, which 11 % 7 = 4 gives. Adding 11 also keeps the sum
  // positive for dates before 1970, where the first remainder may be as low as -6.
  const std::int64_t weekday = ((DaysOf(civil.year, civil.month, civil.day) % 7) + 11) % 7;  // 0 Sunday
  const std::int64_t seconds = time / static_cast<std::int64_t>(scale);
  const std::int64_t fraction = time % static_cast<std::int64_t>(scale);
  const std::int64_t hour = seconds / 3600;
  bool twelve = false;
  bool hasDay = false;
  // These are gathered before anything is written, because an AM/PM mark usually follows the hour
  // it changes, and a day may stand after its month.
  for (const Token& token : tokens) {
    twelve = twelve || token.letter == 'a';
    hasDay = hasDay || token.letter == 'd';
  }
  text.clear();
  for (const Token& token : tokens) {
    switch (token.letter) {
      case 0: text += token.text; break;
      case 'y':
        if (token.count <= 2) {
          AppendNumber(text, civil.year % 100, 2);
        } else {
          AppendNumber(text, civil.year, 4);
        }
        break;
      case 'm':
        if (token.count <= 2) {
          AppendNumber(text, civil.month, token.count);
        } else if (token.count == 3) {
          text += kShortMonths[civil.month - 1];
        } else if (token.count == 4) {
          // With a day token anywhere in the code the month takes the form used after a day: "d
          // mmmm" gives "1 января", "mmmm yyyy" gives "январь 2020".
          text += (hasDay ? kMonthsOfDay : kMonths)[civil.month - 1];
        } else {
          text += std::string_view(kMonths[civil.month - 1]).substr(0, 2);  // one Cyrillic letter
        }
        break;
      case 'd':
        if (token.count <= 2) {
          AppendNumber(text, civil.day, token.count);
        } else {
          text += (token.count == 3 ? kShortDays : kDays)[weekday];
        }
        break;
      case 'h': {
        std::int64_t shown = hour;
        // The twelve-hour clock has no 0: hours 0 and 12 both show 12, and 13 shows 1.
        if (twelve) shown = hour % 12 == 0 ? 12 : hour % 12;
        AppendNumber(text, shown, std::min<size_t>(token.count, 2));
        break;
      }
      // The elapsed forms include the whole days of the serial: 1.5 is 36 hours, 2160 minutes or
      // 129600 seconds.
      case 'e': AppendNumber(text, day * 24 + hour, token.count); break;
      case 'E': AppendNumber(text, (day * kSecondsADay + seconds) / 60, token.count); break;
      case 'S': AppendNumber(text, day * kSecondsADay + seconds, token.count); break;
      case 'M': AppendNumber(text, seconds / 60 % 60, std::min<size_t>(token.count, 2)); break;
      case 's':
        AppendNumber(text, seconds % 60, std::min<size_t>(token.count, 2));
        if (token.decimals > 0) {
          text += '.';
          // Padding to the number of decimals keeps the fraction's value: 5 hundredths must come
          // out as "05", not "5".
          AppendNumber(text, fraction, static_cast<size_t>(token.decimals));
        }
        break;
      case 'a': {
        const bool pm = hour >= 12;
        // The mark is written in capitals, whatever the case in the code.
        if (token.text.size() == 5) {
          text += pm ? "PM" : "AM";
        } else {
          text += pm ? "P" : "A";
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

// Takes "YYYY-MM-DD", alone or followed by "Thh:mm" and, from 19 characters on, ":ss"; what stands
// after the seconds is not read. The result is a serial of the 1900 system, and `serial` keeps its
// old value when the text is refused.
bool IsoDateSerial(std::string_view text, double& serial) {
  const auto digits = [&text](size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The order of the tests matters: the length is checked before characters 4 and 7 are looked at,
  // and `digits` checks its own range.
  if (!digits(0, 4, year) || text.size() < 10 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
      !digits(8, 2, day) || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  if (text.size() > 10) {
    if (text[10] != 'T' || !digits(11, 2, hour) || text.size() < 16 || text[13] != ':' || !digits(14, 2, minute)) {
      return false;
    }
    if (text.size() >= 19 && text[16] == ':' && !digits(17, 2, second)) return false;
  }
  // The count from 30 December 1899 is right from 1 March 1900 on, which is 61. 28 February comes
  // out as 60 and is lowered to 59, so no date yields 60, and FormatDateSerial turns the serial
  // back into the same date. With a time, 2020-01-01T12:00 gives 43831.5. Dates before 31 December
  // 1899 give negative serials, which FormatDateSerial refuses.
  std::int64_t days = DaysOf(year, month, day) - DaysOf(1899, 12, 30);
  // Before 1 March 1900 the 1900 system counts one day less.
  if (days < 61) days -= 1;
  serial = static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsADay);
  return true;
}

}  // namespace vega
