#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "core/cp1251.h"
#include "core/errors.h"
#include "core/input_excerpt.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculation is defined on the x87 extended type");

namespace vega {
namespace {

// Every number-to-text conversion starts from the value's first 18
// significant decimal digits, correctly rounded.
constexpr int kDigitCount = 18;
constexpr int kGeneralPrecision = 15;
constexpr int kUnlimited = 1 << 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Digits {
  bool negative = false;
  bool zero = true;
  int exponent = 0;  // X in 0.d1d2d3... * 10^X
  char digits[kDigitCount + 1] = {};
  int count = 0;  // kept digits, trailing zeros removed
};

using u128 = unsigned __int128;

constexpr u128 Pow10(int p) {
  u128 r = 1;
  for (int i = 0; i < p; ++i) r *= 10;
  return r;
}

constexpr u128 kPow10[] = {Pow10(0),  Pow10(1),  Pow10(2),  Pow10(3),  Pow10(4),  Pow10(5),  Pow10(6),
                           Pow10(7),  Pow10(8),  Pow10(9),  Pow10(10), Pow10(11), Pow10(12), Pow10(13),
                           Pow10(14), Pow10(15), Pow10(16), Pow10(17), Pow10(18), Pow10(19), Pow10(20),
                           Pow10(21)};

// 10^0 to 10^18, each exact as a double.
constexpr std::array<double, 19> kExactDoublePow10 = [] {
  std::array<double, 19> powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The trailing zero bits of a value that is not zero.
int TrailingZeros(u128 value) {
  const auto low = static_cast<std::uint64_t>(value);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(value >> 64));
}

// Writes nine digits of a value below 10^9, two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutNineDigits(char* out, std::uint32_t value) {
  for (int i = 7; i > 0; i -= 2) {
    std::memcpy(out + i, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  out[0] = static_cast<char>('0' + value);
}

// Writes eight digits of a value below 10^8 at once: the lanes of one
// 64-bit word divide their parts in turn by 10^4, 100 and 10, so that each
// byte ends with one digit, the first in the lowest byte.
void PutEightDigits(char* out, std::uint32_t value) {
  std::uint64_t v = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
  // Below 10^4, x * 10486 >> 20 is x / 100; below 100, x * 103 >> 10 is x / 10.
  const std::uint64_t hundreds = (v * 10486 >> 20) & 0x0000007F0000007Fu;
  v = hundreds | (v - hundreds * 100) << 16;
  const std::uint64_t tens = (v * 103 >> 10) & 0x000F000F000F000Fu;
  v = tens | (v - tens * 10) << 8;
  v += 0x3030303030303030u;  // '0' in every byte
  std::memcpy(out, &v, sizeof v);
}

// Writes the 18 digits of a value below 10^18, zeros in front.
void PutEighteenDigits(char* out, std::uint64_t value) {
  const auto top = static_cast<std::uint32_t>(value / 10000000000000000u);
  const std::uint64_t rest = value % 10000000000000000u;
  out[0] = static_cast<char>('0' + top / 10);
  out[1] = static_cast<char>('0' + top % 10);
  PutEightDigits(out + 2, static_cast<std::uint32_t>(rest / 100000000));
  PutEightDigits(out + 10, static_cast<std::uint32_t>(rest % 100000000));
}

// The 18 digits of a double between 1e-4 and 1e18 in exact integer
// arithmetic, as one integer q in [10^17, 10^18] with value ~ q * 10^(x-18):
// value * 10^p rounded to nearest, ties to even, as printf does. The
// reports' values fall in this range; it is several times faster. q is 10^18
// only when the rounding carried into the next power of ten.
bool ExpandInteger(double value, std::uint64_t& digits, int& x) {
  if (!(value >= 1e-4 && value < 1e18)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // value = mantissa / 2^shift
  // value lies in [2^(e-1), 2^e): X is floor((e-1) log10 2) + 1 or one more.
  const int e = 53 - shift;
  x = static_cast<int>(((e - 1) * 78913LL) >> 18) + 1;
  // X is one more when the value reaches 10^X; the powers from 10^0 up are
  // exact doubles, so this settles most values before the first try.
  if (x >= 0 && value >= kExactDoublePow10[static_cast<size_t>(x)]) ++x;
  for (;;) {
    const int p = kDigitCount - x;
    if (p < 0 || p > 21) return false;
    const u128 scaled = static_cast<u128>(mantissa) * kPow10[p];
    u128 q;
    if (shift <= 0) {
      q = scaled << -shift;
    } else {
      // One bit more than q: the first bit of the rest, the half. Above half
      // when any later bit is set, that is when scaled has fewer trailing
      // zeros than the bits below the half.
      const u128 twice = scaled >> (shift - 1);
      q = twice >> 1;
      if ((twice & 1) != 0 && ((q & 1) != 0 || TrailingZeros(scaled) < shift - 1)) ++q;
    }
    if (q < kPow10[17]) {
      --x;
    } else if (q > kPow10[18]) {
      ++x;
    } else {
      digits = static_cast<std::uint64_t>(q);
      return true;
    }
  }
}

bool FastExpand(double value, Digits& d) {
  std::uint64_t digits;
  int x;
  if (!ExpandInteger(value, digits, x)) return false;
  if (digits == kPow10[18]) {  // rounded up into the next power of ten
    digits = static_cast<std::uint64_t>(kPow10[17]);
    ++x;
  }
  PutNineDigits(d.digits, static_cast<std::uint32_t>(digits / 1000000000));
  PutNineDigits(d.digits + 9, static_cast<std::uint32_t>(digits % 1000000000));
  d.count = kDigitCount;
  d.exponent = x;
  return true;
}

// The 18 digits of the value, correctly rounded.
Digits Expand(long double value) {
  Digits d;
  if (value == 0 || std::fabs(value) < LDBL_MIN) return d;  // zero, -0, subnormal
  d.zero = false;
  d.negative = value < 0;
  const long double magnitude = std::fabs(value);
  const auto asDouble = static_cast<double>(magnitude);
  const bool isDouble = static_cast<long double>(asDouble) == magnitude;
  if (isDouble && FastExpand(asDouble, d)) return d;
  // "d.ddddddddddddddddde[+-]x": to_chars when the value is a double (exact
  // and faster), printf otherwise.
  char text[64];
  int length = 0;
  if (isDouble) {
    length = static_cast<int>(
        std::to_chars(text, text + sizeof text, asDouble, std::chars_format::scientific, kDigitCount - 1).ptr - text);
  } else {
    length = std::snprintf(text, sizeof text, "%.17Le", magnitude);
  }
  int n = 0;
  int i = 0;
  for (; i < length && text[i] != 'e'; ++i) {
    if (IsDigit(text[i])) d.digits[n++] = text[i];
  }
  d.count = n;
  // The exponent: a sign and digits up to the end (to_chars writes no NUL).
  int exponent = 0;
  const bool negativeExponent = text[i + 1] == '-';
  for (int j = i + 2; j < length; ++j) exponent = exponent * 10 + (text[j] - '0');
  d.exponent = (negativeExponent ? -exponent : exponent) + 1;
  return d;
}

// Keeps the first k digits, k being the least of X + decimals, the precision
// and 18; rounds half up on the 18-digit string; drops trailing zeros.
Digits Round(Digits d, int decimals, int precision) {
  if (d.zero) return d;
  const int k = std::min({d.exponent + decimals, precision, kDigitCount});
  if (k < 0) {
    d.zero = true;
    return d;
  }
  const bool up = k < kDigitCount && d.digits[k] >= '5';
  d.count = k;
  if (up) {
    int i = k - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      // All nines (or k = 0): a single 1 one place higher.
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      ++d.digits[i];
      d.count = i + 1;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.zero = true;
  return d;
}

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
  // Copies a block of kBlock bytes and keeps the first n (n <= kBlock): a
  // copy of known length is a few moves, one of any length a library call.
  // The source must hold the whole block and the text room for it, which
  // the capacity leaves for every pattern made of blocks.
  static constexpr int kBlock = 18;
  void PutBlock(const char* s, int n) {
    std::memcpy(text_ + size_, s, kBlock);
    size_ += n;
  }
  // Room for n characters that the caller writes itself.
  char* Reserve(int n) {
    char* at = text_ + size_;
    size_ += n;
    return at;
  }
  size_t Size() const { return static_cast<size_t>(size_); }

 private:
  char* text_;
  int size_ = 0;
};

// A block of zeros to take some of.
constexpr char kZeroBlock[TextBuffer::kBlock + 1] = "000000000000000000";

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

void General(TextBuffer& out, const Digits& d, char decimal) {
  if (d.zero) {
    out.Put('0');
    return;
  }
  if (d.negative) out.Put('-');
  if (d.exponent >= -3 && d.exponent <= kGeneralPrecision) {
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

// Writes a value below 10^18 in as many digits as it has, `count` (at least
// one; zero is "0"), two at a time from the right.
void PutDigits(char* out, std::uint64_t value, int count) {
  char* end = out + count;
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, kDigitPairs + 2 * value, 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

// The fixed pattern (0 to 16 decimals) of a double that ExpandInteger takes,
// from its 18 digits as one integer: the same half-up rule at the kept
// length as Round, judged on the digit after it, then the integer part and
// the decimals as two integers written straight into the text. The report's
// columns are made of these.
bool FastFixed(TextBuffer& out, double value, int decimals, char decimal) {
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
  // The kept digits, zeros in front, and room after them for the last block.
  char all[kDigitCount + TextBuffer::kBlock] = {};
  PutEighteenDigits(all, kept);
  const char* first = all + kDigitCount - count;
  if (value < 0) out.Put('-');
  if (x >= count) {
    out.PutBlock(first, count);
    out.PutBlock(kZeroBlock, x - count);
  } else if (x > 0) {
    out.PutBlock(first, x);
    out.Put(decimal);
    out.PutBlock(first + x, count - x);
  } else {
    out.Put('0');
    out.Put(decimal);
    out.PutBlock(kZeroBlock, -x);
    out.PutBlock(first, count);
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

[[noreturn]] void FailNumber(std::string_view text) {
  throw Error("'" + ExcerptCp1251(text) + "' is not a valid floating point value");
}

[[noreturn]] void FailInteger(std::string_view text) {
  throw Error("'" + ExcerptCp1251(text) + "' is not a valid integer value");
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// A plain decimal text (no exponent) of at most 19 significant digits and at
// most 27 decimals is read without strtold, to the same value: its digits
// form an integer below 10^19, exact in the extended type, and 10^decimals
// is exact as well (5^27 < 2^64), so one correctly rounded division gives the
// extended value nearest the text.
constexpr int kMaxPlainDigits = 19;
constexpr size_t kMaxPlainDecimals = 27;

constexpr std::array<long double, kMaxPlainDecimals + 1> kExactPow10 = [] {
  std::array<long double, kMaxPlainDecimals + 1> powers{};
  long double power = 1;
  for (long double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The digits of a text as one integer, gathered while its grammar is read;
// beyond 19 significant digits only counted.
struct PlainDigits {
  std::uint64_t value = 0;
  int significant = 0;

  void Add(char digit) {
    if (value == 0 && digit == '0') return;  // leading zeros
    if (++significant <= kMaxPlainDigits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
};

}  // namespace

bool IsUsableDecimalSeparator(char32_t code) {
  if (code >= '0' && code <= '9') return false;
  switch (code) {
    case '+':
    case '-':
    case 'E':
    case 'e':
    case ' ':
      return false;
    default:
      return Cp1251Holds(code);
  }
}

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

bool TryParseNumber(std::string_view text, char decimal, long double& value) {
  // The grammar is checked here: blanks, a sign, digits with at most one
  // separator, an exponent, blanks.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const bool negative = i < n && text[i] == '-';
  const bool signed_ = i < n && (text[i] == '+' || text[i] == '-');
  if (signed_) ++i;
  PlainDigits plain;
  const size_t integerStart = i;
  for (; i < n && IsDigit(text[i]); ++i) plain.Add(text[i]);
  const std::string_view integer = text.substr(integerStart, i - integerStart);
  bool separator = false;
  std::string_view fraction;
  if (i < n && text[i] == decimal) {
    separator = true;
    const size_t fractionStart = ++i;
    for (; i < n && IsDigit(text[i]); ++i) plain.Add(text[i]);
    fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (integer.empty() && !separator) return false;
  std::string_view exponent;  // its sign and digits
  bool hasExponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    const size_t exponentStart = ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digitsStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    // "1E" and "1E+" read as 1.
    hasExponent = i > digitsStart;
    if (hasExponent) exponent = text.substr(exponentStart, i - exponentStart);
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;

  if (!hasExponent && plain.significant <= kMaxPlainDigits && fraction.size() <= kMaxPlainDecimals) {
    const long double magnitude = static_cast<long double>(plain.value) / kExactPow10[fraction.size()];
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // Everything else: strtold gives the extended value nearest the decimal
  // text, always with "." and in the "C" locale.
  std::string built;
  built.reserve(n + 8);
  if (signed_) built += negative ? '-' : '+';
  built.append(integer.empty() ? std::string_view("0") : integer);
  if (!fraction.empty()) {
    built += '.';
    built.append(fraction);
  }
  if (hasExponent) {
    built += 'e';
    built.append(exponent);
  }
  value = strtold_l(built.c_str(), nullptr, CLocale());
  return !std::isinf(value) && !std::isnan(value);  // overflow of the extended range
}

long double ParseNumber(std::string_view text, char decimal) {
  long double value = 0;
  if (!TryParseNumber(text, decimal, value)) FailNumber(text);
  return value;
}

bool TryParseInteger(std::string_view text, std::int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return false;
  int base = 10;
  bool negative = false;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    base = 16;
    ++i;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return false;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < n; ++i) {
    const int digit = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (magnitude > limit) return false;
  }
  if (base == 16) {
    // Values above 7FFFFFFF wrap to negative numbers.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  } else {
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
  }
  return true;
}

std::int32_t ParseInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!TryParseInteger(text, value)) FailInteger(text);
  return value;
}

}  // namespace vega
