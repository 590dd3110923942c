#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/number_digits.h"

namespace vega {

using expansion::Digits;
using expansion::Expand;
using expansion::ExpandInteger;
using expansion::kDigitCount;
using expansion::kGeneralPrecision;
using expansion::kPow10;
using expansion::kUnlimited;
using expansion::PutDigits;
using expansion::PutEightDigits;
using expansion::PutEighteenDigits;
using expansion::Round;

namespace {

// A number text is built in a fixed buffer: at most a sign, 18 integer
// digits, the separator and 18 decimals, or a short exponent form.
class TextBuffer {
 public:
  explicit TextBuffer(char* text) : text_(text) {}
  void Put(char c) { text_[size_++] = c; }
  void Put(const char* s, int n) {
    std::memcpy(text_ + size_, s, static_cast<size_t>(n));
    size_ += n;
  }
  void Zeros(int n) {
    std::memset(text_ + size_, '0', static_cast<size_t>(n));
    size_ += n;
  }
  // Room for n characters that the caller writes itself.
  char* Reserve(int n) {
    char* at = text_ + size_;
    size_ += n;
    return at;
  }
  // Gives back the last n characters reserved.
  void Unreserve(int n) { size_ -= n; }
  size_t Size() const { return static_cast<size_t>(size_); }

 private:
  char* text_;
  int size_ = 0;
};

// The integer part: X digits (padded with zeros) when X >= 1, else "0".
void PutIntegerPart(TextBuffer& out, const Digits& d) {
  if (d.exponent <= 0) {
    out.Put('0');
    return;
  }
  const int kept = std::min(d.exponent, d.count);
  out.Put(d.digits, kept);
  out.Zeros(d.exponent - kept);
}

// `places` decimals: zeros after the point, the kept digits, zeros to fill.
void PutDecimals(TextBuffer& out, const Digits& d, int places) {
  const int leading = std::min(places, std::max(-d.exponent, 0));
  out.Zeros(leading);
  const int first = std::max(d.exponent, 0);
  const int kept = std::max(0, std::min(d.count - first, places - leading));
  out.Put(d.digits + first, kept);
  out.Zeros(places - leading - kept);
}

// Fixed notation while the exponent X lies within -3 ... `precision`.
void General(TextBuffer& out, const Digits& d, char decimal, int precision = kGeneralPrecision) {
  if (d.zero) {
    out.Put('0');
    return;
  }
  if (d.negative) out.Put('-');
  if (d.exponent >= -3 && d.exponent <= precision) {
    PutIntegerPart(out, d);
    const int decimals = d.count - d.exponent;
    if (decimals > 0) {
      out.Put(decimal);
      PutDecimals(out, d, decimals);
    }
    return;
  }
  out.Put(d.digits[0]);
  if (d.count > 1) {
    out.Put(decimal);
    out.Put(d.digits + 1, d.count - 1);
  }
  out.Put('E');
  int exponent = d.exponent - 1;
  if (exponent < 0) {
    out.Put('-');
    exponent = -exponent;
  }
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, exponent).ptr;
  out.Put(digits, static_cast<int>(end - digits));
}

// The fixed pattern without decimals of a double below 2^31 in magnitude:
// its value rounded half up. The 18-digit expansion moves a double by less
// than a twentieth of its last bit, while a half lies on that bit's grid, so
// it never carries a value across a half. The report's squared deviations of
// t and its counts are made of these.
bool SmallFixed0(TextBuffer& out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 2147483648.0)) return false;
  const auto whole = static_cast<std::uint32_t>(magnitude);
  const std::uint32_t rounded = whole + (magnitude - whole >= 0.5 ? 1 : 0);  // the difference is exact
  if (rounded != 0 && value < 0) out.Put('-');
  char* text = out.Reserve(10);
  out.Unreserve(static_cast<int>(text + 10 - std::to_chars(text, text + 10, rounded).ptr));
  return true;
}

// The fixed pattern (0 to 16 decimals) of a double that ExpandInteger takes,
// from its 18 digits as one integer: the same half-up rule at the kept
// length as Round, judged on the digit after it, then the integer part and
// the decimals as two integers written straight into the text. The report's
// columns are made of these; without decimals, small values take the
// shorter way.
bool FastFixed(TextBuffer& out, double value, int decimals, char decimal) {
  if (decimals == 0 && SmallFixed0(out, value)) return true;
  std::uint64_t digits;
  int x;
  if (!ExpandInteger(std::fabs(value), digits, x)) return false;
  if (digits == kPow10[18]) {  // rounded up into the next power of ten
    digits = static_cast<std::uint64_t>(kPow10[17]);
    ++x;
  }
  // k digits are kept, half up on the next one; the value is then
  // kept * 10^(x - k), a carry included.
  const int k = std::min(x + decimals, kDigitCount);
  std::uint64_t kept = 0;
  if (k >= kDigitCount) {
    kept = digits;
  } else if (k > 0) {
    const auto unit = static_cast<std::uint64_t>(kPow10[kDigitCount - k]);
    kept = digits / unit;
    if (digits - kept * unit >= unit / 2) ++kept;
  } else if (k == 0) {
    kept = digits >= static_cast<std::uint64_t>(kPow10[17]) * 5 ? 1 : 0;  // only the half: a 1 one place higher
  }
  // kept carries `places` of the decimals; zeros follow it up to the
  // pattern's number of decimals.
  const int places = std::min(decimals, kDigitCount - x);
  const auto placesUnit = static_cast<std::uint64_t>(kPow10[places]);
  const std::uint64_t whole = kept / placesUnit;
  const std::uint64_t fraction = (kept - whole * placesUnit) * static_cast<std::uint64_t>(kPow10[decimals - places]);
  if (kept != 0 && value < 0) out.Put('-');
  int count = std::max(x, 1);
  if (whole >= kPow10[count]) ++count;  // the carry into a new digit
  char* text = out.Reserve(count);
  PutDigits(text, whole, count);
  if (decimals > 0) {
    out.Put(decimal);
    // 16 digits, of which the first `decimals` are the pattern's.
    const std::uint64_t sixteen = fraction * static_cast<std::uint64_t>(kPow10[16 - decimals]);
    text = out.Reserve(decimals);
    PutEightDigits(text, static_cast<std::uint32_t>(sixteen / 100000000));
    PutEightDigits(text + 8, static_cast<std::uint32_t>(sixteen % 100000000));
  }
  return true;
}

// The general pattern of a double that ExpandInteger takes and that shows
// without an exponent, from its digits as one integer: 15 significant digits
// half up, trailing zeros dropped, as General writes what Round keeps. The
// trend value list is made of these.
bool FastGeneral(TextBuffer& out, long double value, char decimal) {
  const long double magnitude = std::fabs(value);
  const auto asDouble = static_cast<double>(magnitude);
  std::uint64_t digits;
  int x;
  if (static_cast<long double>(asDouble) != magnitude || !ExpandInteger(asDouble, digits, x)) return false;
  constexpr auto kDropped = static_cast<std::uint64_t>(kPow10[kDigitCount - kGeneralPrecision]);
  std::uint64_t kept = digits / kDropped;
  if (digits % kDropped >= kDropped / 2) ++kept;
  if (kept == static_cast<std::uint64_t>(kPow10[kGeneralPrecision])) {  // carried into a new digit
    kept /= 10;
    ++x;
  }
  if (x < -3 || x > kGeneralPrecision) return false;
  int count = kGeneralPrecision;
  while (kept % 10 == 0) {
    kept /= 10;
    --count;
  }
  // The kept digits, zeros in front.
  char all[kDigitCount];
  PutEighteenDigits(all, kept);
  const char* first = all + kDigitCount - count;
  if (value < 0) out.Put('-');
  if (x >= count) {
    out.Put(first, count);
    out.Zeros(x - count);
  } else if (x > 0) {
    out.Put(first, x);
    out.Put(decimal);
    out.Put(first + x, count - x);
  } else {
    out.Put('0');
    out.Put(decimal);
    out.Zeros(-x);
    out.Put(first, count);
  }
  return true;
}

void Fixed(TextBuffer& out, long double value, int decimals, char decimal) {
  const auto asDouble = static_cast<double>(value);
  if (static_cast<long double>(asDouble) == value && FastFixed(out, asDouble, decimals, decimal)) return;
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  if (d.zero) {
    out.Put('0');
  } else {
    if (d.negative) out.Put('-');
    PutIntegerPart(out, d);
  }
  if (decimals > 0) {
    out.Put(decimal);
    if (d.zero) {
      out.Zeros(decimals);
    } else {
      PutDecimals(out, d, decimals);
    }
  }
}

constexpr long double kFixedLimit = 1e18L;

}  // namespace

std::string FormatGeneral(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatGeneral(value, decimal, text));
}

std::string FormatFixed16(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatFixed16(value, decimal, text));
}

std::string FormatFixed0(long double value, char decimal) {
  char text[kNumberTextCapacity];
  return std::string(text, FormatFixed0(value, decimal, text));
}

size_t FormatGeneral(long double value, char decimal, char* text) {
  TextBuffer out(text);
  if (FastGeneral(out, value, decimal)) return out.Size();
  General(out, Round(Expand(value), kUnlimited, kGeneralPrecision), decimal);
  return out.Size();
}

size_t FormatFixed16(long double value, char decimal, char* text) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal, text);
  TextBuffer out(text);
  Fixed(out, value, 16, decimal);
  return out.Size();
}

size_t FormatFixed0(long double value, char decimal, char* text) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal, text);
  TextBuffer out(text);
  Fixed(out, value, 0, decimal);
  return out.Size();
}

size_t FormatFixedPrefix(double value, int decimals, size_t width, char decimal, char* text) {
  TextBuffer out(text);
  if (!FastFixed(out, value, decimals, decimal)) return 0;
  const size_t whole = out.Size() - (decimals > 0 ? static_cast<size_t>(decimals) + 1 : 0);
  if (whole > width) return 0;
  return std::min(out.Size(), width);
}

std::string FormatGeneralDigits(long double value, int precision, char decimal) {
  char text[kNumberTextCapacity];
  TextBuffer out(text);
  General(out, Round(Expand(value), kUnlimited, precision), decimal, precision);
  return std::string(text, out.Size());
}

std::string FormatFixedDecimals(long double value, int decimals, char decimal) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal);
  char text[kNumberTextCapacity];
  TextBuffer out(text);
  Fixed(out, value, decimals, decimal);
  return std::string(text, out.Size());
}

std::string FormatFixedMax(long double value, int decimals, char decimal) {
  if (std::fabs(value) >= kFixedLimit) return FormatGeneral(value, decimal);
  const Digits d = Round(Expand(value), decimals, kDigitCount);
  if (d.zero) return "0";
  char text[kNumberTextCapacity];
  TextBuffer out(text);
  if (d.negative) out.Put('-');
  PutIntegerPart(out, d);
  const int places = d.count - d.exponent;
  if (places > 0) {
    out.Put(decimal);
    PutDecimals(out, d, places);
  }
  return std::string(text, out.Size());
}

size_t FormatScientificInWidth(long double value, size_t width, char decimal, char* text) {
  const Digits expanded = Expand(value);
  for (int precision = kGeneralPrecision; precision >= 1; --precision) {
    const Digits d = Round(expanded, kUnlimited, precision);
    if (d.zero) {
      if (width < 1) return 0;
      text[0] = '0';
      return 1;
    }
    const int exponent = d.exponent - 1;
    char exponentDigits[8];
    const auto exponentEnd =
        std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, exponent < 0 ? -exponent : exponent).ptr;
    const auto exponentLength = static_cast<int>(exponentEnd - exponentDigits);
    // Sign, first digit, separator and further digits, "E", exponent sign and digits.
    const int length = (d.negative ? 1 : 0) + 1 + (d.count > 1 ? d.count : 0) + 1 + (exponent < 0 ? 1 : 0) +
                       exponentLength;
    if (static_cast<size_t>(length) > width) continue;
    TextBuffer out(text);
    if (d.negative) out.Put('-');
    out.Put(d.digits[0]);
    if (d.count > 1) {
      out.Put(decimal);
      out.Put(d.digits + 1, d.count - 1);
    }
    out.Put('E');
    if (exponent < 0) out.Put('-');
    out.Put(exponentDigits, exponentLength);
    return out.Size();
  }
  return 0;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

}  // namespace vega
