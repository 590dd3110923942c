#ifndef CORE_NUMBER_TEXT_H
#define CORE_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vega {

// Conversions between numbers and texts. Texts are Windows-1251 bytes. The
// decimal separator is an argument of every conversion that writes or reads
// one: the program decides it once (the locale at start-up, an option of the
// command-line tool) and passes it on, so that no conversion depends on
// global state.

// Whether a code point may serve as the decimal separator: a character the
// code page holds that cannot be mistaken for part of a number.
bool IsUsableDecimalSeparator(char32_t code);

// General format, 15 significant digits: "3", "-2.25", "0.333333333333333",
// "1E-5", "1.5E20".
std::string FormatGeneral(long double value, char decimal);
// The pattern "0.0000000000000000": 16 decimals, at most 18 significant digits
// from the value; 10^18 and above in general format.
std::string FormatFixed16(long double value, char decimal);
// The pattern "0.": a whole number, halves away from zero; no separator.
std::string FormatFixed0(long double value, char decimal);
// General format with `precision` (1 to 15) significant digits in place of
// 15, fixed notation while the exponent X lies within -3 ... `precision`:
// "2667.950312" for 10 digits, "1.234567891E11".
std::string FormatGeneralDigits(long double value, int precision, char decimal);
// Exactly `decimals` decimals (0 to 16), as the 16-decimal pattern writes
// its own: "0.9512", "-3.0000"; 10^18 and above in general format.
std::string FormatFixedDecimals(long double value, int decimals, char decimal);
// At most `decimals` decimals (0 to 18), trailing zeros dropped, no grouping:
// the digits of a chart value mark ("1234.568" for 1234.5678 and 3).
std::string FormatFixedMax(long double value, int decimals, char decimal);
// The same three texts written into a caller's buffer of
// kNumberTextCapacity bytes, without allocating; they give the length.
inline constexpr size_t kNumberTextCapacity = 64;
size_t FormatGeneral(long double value, char decimal, char* text);
size_t FormatFixed16(long double value, char decimal, char* text);
size_t FormatFixed0(long double value, char decimal, char* text);

// The first `width` characters of the fixed pattern with `decimals` decimals
// (16 or 0) of a double, written into a buffer of kNumberTextCapacity bytes:
// the length, or 0 when the sign and integer digits need more than `width`
// or the value lies outside 10^-4 to 10^18 (without decimals, outside
// 2^31 and that range), where the caller takes the general way. The
// report's columns are nearly all made this way.
size_t FormatFixedPrefix(double value, int decimals, size_t width, char decimal, char* text);

// Scientific notation in at most `width` characters, written as the general
// format writes its exponent form ("3.2E5", "-6.5016237E12", "1E-4000"): the
// largest number of significant digits, 15 down to 1, whose text fits,
// rounded half away from zero as judged on the 18-digit expansion, trailing
// zeros dropped. Writes into a buffer of kNumberTextCapacity bytes and gives
// the length, or gives 0 and writes nothing when not even one digit fits.
size_t FormatScientificInWidth(long double value, size_t width, char decimal, char* text);

// Plain decimal digits with a leading minus sign.
std::string FormatInteger(std::int64_t value);

// Text to number in extended precision; throws Error
// "'%s' is not a valid floating point value".
long double ParseNumber(std::string_view text, char decimal);
// The same grammar without the error: false when the text is not a number.
bool TryParseNumber(std::string_view text, char decimal, long double& value);
// Text to a signed 32-bit integer, decimal or hexadecimal ("$", "x", "0x");
// throws Error "'%s' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);
// The same grammar without the error: false when the text is not an integer.
bool TryParseInteger(std::string_view text, std::int32_t& value);

}  // namespace vega

#endif
