#!/usr/bin/env python3
"""Reference model of the trend calculation and its report, in exact arithmetic.

Every value is a fractions.Fraction and every machine operation is modelled
as "exact result, then one rounding": to the 64-bit extended format for each
x87 operation, to single or double where a value is stored.  Nothing here
uses host floating point, so the model cannot inherit the rounding habits of
the machine it runs on.

Command line (same as vega-report):
    vega_model.py [--lead L] [--rows N] [--decimal C]
                  [--encoding utf-8|cp1251] [--forecast-list | --json] FILE.tdt
"""

import argparse
import math
import re
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)

# ---------------------------------------------------------------------------
# Binary formats and rounding
# ---------------------------------------------------------------------------


class Format:
    def __init__(self, name, precision, emin, emax):
        self.name = name
        self.p = precision
        self.emin = emin                    # exponent of the smallest normal
        self.emax = emax                    # exponent of the largest finite
        self.qmin = emin - precision + 1    # exponent of the smallest subnormal
        self.max = Fraction(2 ** precision - 1) * Fraction(2) ** (emax - precision + 1)
        self.min_normal = Fraction(2) ** emin


SINGLE = Format("single", 24, -126, 127)
DOUBLE = Format("double", 53, -1022, 1023)
EXTENDED = Format("extended", 64, -16382, 16383)


class CalcError(Exception):
    """Any failure of the calculation; the report shows one message for all."""


def pow2(e):
    return Fraction(2) ** e


def floor_log2(a):
    """floor(log2(a)) for a positive Fraction."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    # 2^e is now within a factor of 2 of a; settle the last step exactly.
    if a < pow2(e):
        e -= 1
    elif a >= pow2(e + 1):
        e += 1
    return e


def floor_log10(a):
    """floor(log10(a)) for a positive Fraction."""
    e = len(str(a.numerator)) - len(str(a.denominator))
    while a < Fraction(10) ** e:
        e -= 1
    while a >= Fraction(10) ** (e + 1):
        e += 1
    return e


def round_half_even(x):
    """Nearest integer to the Fraction x, ties to even."""
    fl = x.numerator // x.denominator
    rest = x - fl
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and fl % 2 == 1):
        fl += 1
    return fl


def quantum(a, fmt):
    """Exponent of the unit in the last place for a positive value in fmt."""
    return max(floor_log2(a) - fmt.p + 1, fmt.qmin)


def rnd(x, fmt):
    """Round exactly to fmt, ties to even; overflow is an error.

    Tiny results become subnormal or zero without complaint, as the
    masked underflow exception of the FPU does.
    """
    if x == 0:
        return Fraction(0)
    a = abs(x)
    q = quantum(a, fmt)
    m = round_half_even(a / pow2(q))
    r = m * pow2(q)
    if r > fmt.max:
        raise CalcError("overflow of " + fmt.name)
    return r if x > 0 else -r


def sqrt_rnd(x, fmt):
    """Correctly rounded square root; a negative radicand is invalid."""
    if x < 0:
        raise CalcError("sqrt of a negative value")
    if x == 0:
        return Fraction(0)
    q = max(floor_log2(x) // 2 - fmt.p + 1, fmt.qmin)
    y = x / pow2(2 * q)                    # want round(sqrt(y))
    m = math.isqrt(y.numerator // y.denominator)
    half = Fraction(2 * m + 1, 2) ** 2     # (m + 1/2)^2 decides the rounding
    if y > half or (y == half and m % 2 == 1):
        m += 1
    r = m * pow2(q)
    if r > fmt.max:
        raise CalcError("overflow of " + fmt.name)
    return r


# One x87 operation: the exact result rounded to extended.
def ext(x):
    return rnd(x, EXTENDED)


def ediv(a, b):
    if b == 0:
        # a/0 is a division by zero, 0/0 an invalid operation: both errors.
        raise CalcError("division by zero")
    return ext(Fraction(a) / Fraction(b))


def esqrt(x):
    return sqrt_rnd(x, EXTENDED)


def sgl(x):
    return rnd(x, SINGLE)


def dbl(x):
    return rnd(x, DOUBLE)


# ---------------------------------------------------------------------------
# Number texts
# ---------------------------------------------------------------------------


def decimal_digits(x, precision, decimals):
    """Decimal digits of x as the number-to-text conversions see them.

    Returns (negative, digits, X) with x ~ 0.digits * 10^X, or None when the
    value counts as zero.  The value is first rounded to 18 significant
    digits (nearest, ties to even), then cut to k digits, halves going away
    from zero as judged on the 18-digit string.
    """
    if x == 0 or abs(x) < EXTENDED.min_normal:
        return None
    neg = x < 0
    a = abs(x)
    X = floor_log10(a) + 1                 # 10^(X-1) <= a < 10^X
    m = round_half_even(a * Fraction(10) ** (18 - X))
    if m == 10 ** 18:
        m = 10 ** 17
        X += 1
    d18 = str(m)
    k = min(X + decimals, precision, 18)
    if k < 0:
        return None
    if k == 18:
        kept = d18
    elif k == 0:
        if d18[0] >= "5":
            kept = "1"
            X += 1
        else:
            return None
    else:
        kept = d18[:k]
        if d18[k] >= "5":
            up = str(int(kept) + 1)
            if len(up) > len(kept):
                X += 1
            kept = up
    kept = kept.rstrip("0")
    if not kept:
        return None
    return neg, kept, X


def fmt_general(x, sep):
    """General-format text, 15 significant digits."""
    dd = decimal_digits(x, 15, 9999)
    if dd is None:
        return "0"
    neg, digits, X = dd
    sign = "-" if neg else ""
    if -3 <= X <= 15:
        if X >= 1:
            whole = digits[:X].ljust(X, "0")
            frac = digits[X:]
        else:
            whole = "0"
            frac = "0" * (-X) + digits
        return sign + whole + (sep + frac if frac else "")
    text = digits[0] + (sep + digits[1:] if len(digits) > 1 else "")
    return sign + text + "E" + str(X - 1)


def _too_big_for_fixed(x):
    # 10^18 or more (judged on the 18-digit rounding) falls back to G.
    dd = decimal_digits(x, 18, 9999)
    return dd is not None and dd[2] >= 19


def fmt_fixed16(x, sep):
    """Fixed text with the pattern "0.0000000000000000"."""
    if _too_big_for_fixed(x):
        return fmt_general(x, sep)
    dd = decimal_digits(x, 18, 16)
    if dd is None:
        return "0" + sep + "0" * 16
    neg, digits, X = dd
    if X >= 1:
        whole = digits[:X].ljust(X, "0")
        frac = digits[X:]
    else:
        whole = "0"
        frac = "0" * (-X) + digits
    return ("-" if neg else "") + whole + sep + frac.ljust(16, "0")


def fmt_fixed0(x, sep):
    """Fixed text with the pattern "0.": whole number, halves away from zero."""
    if _too_big_for_fixed(x):
        return fmt_general(x, sep)
    dd = decimal_digits(x, 18, 0)
    if dd is None:
        return "0"
    neg, digits, X = dd
    return ("-" if neg else "") + digits.ljust(X, "0")


def fmt_scientific(x, sep, width):
    """Scientific text in at most width characters, or None when none fits.

    The most significant digits (15 down to 1) whose text fits, rounded as
    the general format rounds its 15, written as its exponent form writes.
    """
    for precision in range(15, 0, -1):
        dd = decimal_digits(x, precision, 9999)
        if dd is None:
            return "0"
        neg, digits, X = dd
        text = (("-" if neg else "") + digits[0] + (sep + digits[1:] if len(digits) > 1 else "")
                + "E" + str(X - 1))
        if len(text) <= width:
            return text
    return None


def column(text, x, sep, width):
    """The text of x as a report column of the given width shows it.

    Whole when it fits; cut when only decimals go; otherwise scientific, so
    that no integer digit and no exponent is ever cut away.
    """
    if len(text) <= width:
        return text
    if "E" not in text and len(text.split(sep)[0]) <= width:
        return text[:width]
    scientific = fmt_scientific(x, sep, width)
    return text[:width] if scientific is None else scientific


def text_to_number(text, sep):
    """Cell text to an extended value; any malformed text is an error."""
    s = text
    i = 0
    n = len(s)
    while i < n and s[i] == " ":
        i += 1
    neg = False
    if i < n and s[i] in "+-":
        neg = s[i] == "-"
        i += 1
    start = i
    while i < n and s[i].isascii() and s[i].isdigit():
        i += 1
    int_digits = s[start:i]
    frac_digits = ""
    had_sep = False
    if i < n and s[i] == sep:
        had_sep = True
        i += 1
        start = i
        while i < n and s[i].isascii() and s[i].isdigit():
            i += 1
        frac_digits = s[start:i]
    if not int_digits and not had_sep:
        raise CalcError("not a number: %r" % text)
    exp = 0
    if i < n and s[i] in "Ee":
        i += 1
        eneg = False
        if i < n and s[i] in "+-":
            eneg = s[i] == "-"
            i += 1
        start = i
        while i < n and s[i].isascii() and s[i].isdigit():
            i += 1
        if i > start:
            exp = int(s[start:i])
        if eneg:
            exp = -exp
    while i < n and s[i] == " ":
        i += 1
    if i != n:
        raise CalcError("not a number: %r" % text)
    mant = int((int_digits + frac_digits) or "0")
    exp -= len(frac_digits)
    if mant == 0:
        return Fraction(0)
    # Settle absurd exponents before building huge powers of ten.
    mag = len(str(mant)) + exp             # 10^(mag-1) <= value < 10^mag
    if mag > 4934:
        raise CalcError("overflow of extended")
    if mag < -4952:
        return Fraction(0)
    value = Fraction(mant) * Fraction(10) ** exp
    value = ext(value)
    return -value if neg else value


class IntegerTextError(Exception):
    pass


HEX_DIGITS = "0123456789abcdefABCDEF"


def text_to_integer(text):
    """Count line to an integer: decimal in the 32-bit range, or $/0x hex."""
    s = text
    i = 0
    while i < len(s) and s[i] == " ":
        i += 1
    rest = s[i:]
    for prefix in ("0x", "0X", "$", "x", "X"):
        if rest.startswith(prefix) and len(rest) > len(prefix):
            hexpart = rest[len(prefix):]
            if all(c in HEX_DIGITS for c in hexpart):
                v = int(hexpart, 16)
                if v > 0xFFFFFFFF:
                    raise IntegerTextError(text)
                return v - (1 << 32) if v > 0x7FFFFFFF else v
            break
    j = 0
    if rest[:1] in ("+", "-"):
        j = 1
    digits = rest[j:]
    if not digits or not all(c in "0123456789" for c in digits):
        raise IntegerTextError(text)
    v = int(digits)
    if rest[:1] == "-":
        v = -v
    if not -2 ** 31 <= v <= 2 ** 31 - 1:
        raise IntegerTextError(text)
    return v


# ---------------------------------------------------------------------------
# Shortest round-trip text (what std::to_chars gives without a format)
# ---------------------------------------------------------------------------


def shortest_digits(a, fmt):
    """Fewest significant digits that read back as the positive value a.

    Returns (M, r) with M * 10^r the chosen decimal and M free of trailing
    zeros.  Among candidates of the same length the closest one wins.
    """
    q = quantum(a, fmt)
    ulp = pow2(q)
    m = a / ulp
    lower_gap = ulp
    if m == 2 ** (fmt.p - 1) and q > fmt.qmin:
        lower_gap = ulp / 2                # below a power of two the spacing halves
    low = a - lower_gap / 2
    high = a + ulp / 2
    inclusive = m % 2 == 0                 # readers round halfway cases to even
    e10 = floor_log10(a)
    d = 1
    while True:
        k = e10 - d + 1
        scale = Fraction(10) ** k
        lo_m = low / scale
        hi_m = high / scale
        lo_i = -((-lo_m.numerator) // lo_m.denominator)   # ceil
        hi_i = hi_m.numerator // hi_m.denominator          # floor
        if not inclusive:
            if lo_i == lo_m:
                lo_i += 1
            if hi_i == hi_m:
                hi_i -= 1
        if lo_i <= hi_i:
            target = a / scale
            fl = target.numerator // target.denominator
            best = None
            for cand in (fl, fl + 1):
                if lo_i <= cand <= hi_i:
                    dist = abs(cand - target)
                    if best is None or dist < best[0] or (dist == best[0] and cand % 2 == 0):
                        best = (dist, cand)
            M = best[1]
            r = k
            while M % 10 == 0:
                M //= 10
                r += 1
            return M, r
        d += 1


def to_chars(x, fmt):
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    a = abs(x)
    M, r = shortest_digits(a, fmt)
    D = str(M)
    n = len(D)
    E = r + n - 1
    exp_text = ("-" if E < 0 else "+") + str(abs(E)).rjust(2, "0")
    sci = D[0] + ("." + D[1:] if n > 1 else "") + "e" + exp_text
    if r >= 0:
        fixed_len = n + r
        # Whole numbers in fixed notation are printed exactly, as printf does.
        fixed = str(int(a))
    elif E >= 0:
        fixed_len = n + 1
        fixed = D[:E + 1] + "." + D[E + 1:]
    else:
        fixed_len = n + 1 - E
        fixed = "0." + "0" * (-E - 1) + D
    return sign + (fixed if fixed_len <= len(sci) else sci)


def json_string(s):
    out = ['"']
    for ch in s:
        c = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif c < 0x20:
            short = {8: "\\b", 12: "\\f", 10: "\\n", 13: "\\r", 9: "\\t"}
            out.append(short.get(c, "\\u%04X" % c))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


# ---------------------------------------------------------------------------
# Code page 1251 (byte 0x98 has no letter; it is kept as U+0098 both ways)
# ---------------------------------------------------------------------------


def decode_1251(data):
    return "".join("\x98" if b == 0x98 else bytes([b]).decode("cp1251") for b in data)


def encode_1251(text):
    return b"".join(b"\x98" if ch == "\x98" else ch.encode("cp1251") for ch in text)


# ---------------------------------------------------------------------------
# Table file
# ---------------------------------------------------------------------------


def split_lines(data):
    """CR LF, a lone CR and a lone LF each end a line."""
    lines = []
    start = 0
    i = 0
    n = len(data)
    while i < n:
        b = data[i]
        if b == 0x0D or b == 0x0A:
            lines.append(data[start:i])
            if b == 0x0D and i + 1 < n and data[i + 1] == 0x0A:
                i += 1
            start = i + 1
        i += 1
    if start < n:
        lines.append(data[start:])
    return [decode_1251(l) for l in lines]


class Table:
    def __init__(self, col_count, row_count, cell_lines):
        self.col_count = col_count
        self.row_count = row_count
        self._lines = cell_lines

    def cell(self, c, r):
        i = c * self.row_count + r
        return self._lines[i] if i < len(self._lines) else ""


def read_table(data):
    lines = split_lines(data)
    first = lines[0] if len(lines) > 0 else ""
    cols = max(text_to_integer(first), 1)
    second = lines[1] if len(lines) > 1 else ""
    rows = max(text_to_integer(second), 1)
    return Table(cols, rows, lines[2:])


# ---------------------------------------------------------------------------
# Position labels
# ---------------------------------------------------------------------------

LABEL_TOKEN = re.compile(r"[0-9]+|[A-Za-z]+|[\u0410-\u044F\u0401\u0451]+|[^0-9A-Za-z\u0410-\u044F\u0401\u0451]+")
ROMAN_QUARTERS = ["I", "II", "III", "IV"]
FULL_MONTHS = ["январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь",
               "октябрь", "ноябрь", "декабрь"]
SHORT_MONTHS = [name[:3] for name in FULL_MONTHS]


def quarter_digits(token):
    return int(token) if re.fullmatch(r"[0-9]{1,2}", token) and 1 <= int(token) <= 4 else None


def month_digits(token):
    return int(token) if re.fullmatch(r"[0-9]{1,2}", token) and 1 <= int(token) <= 12 else None


def quarter_roman(token):
    return ROMAN_QUARTERS.index(token) + 1 if token in ROMAN_QUARTERS else None


def month_forms(token):
    """The forms ("full", "short") in which a word names a month."""
    word = token.lower()
    return {form for form, names in (("full", FULL_MONTHS), ("short", SHORT_MONTHS)) if word in names}


def month_name(token):
    word = token.lower()
    for names in (FULL_MONTHS, SHORT_MONTHS):
        if word in names:
            return names.index(word) + 1
    return None


# (name, period reader, periods in a year), in the order they are tried.
PERIOD_KINDS = [("quarter", quarter_digits, 4), ("roman", quarter_roman, 4),
                ("month", month_digits, 12), ("name", month_name, 12)]


def integers_continued(last, count):
    if not all(re.fullmatch(r"-?[0-9]{1,15}", label) for label in last):
        return None
    a, b, c = (int(label) for label in last)
    if b - a == 0 or c - b != b - a:
        return None
    digits = last[2].lstrip("-")
    width = len(digits) if len(digits) > 1 and digits[0] == "0" else 0
    out = []
    for k in range(1, count + 1):
        v = c + k * (b - a)
        out.append(("-" if v < 0 else "") + str(abs(v)).rjust(width, "0"))
    return out


def periods_continued(last, count):
    split = [LABEL_TOKEN.findall(label) for label in last]
    size = len(split[0])
    if size < 2 or any(len(tokens) != size for tokens in split):
        return None
    for name, read, periods in PERIOD_KINDS:
        for y in range(size):
            for p in range(size):
                if y == p or not holds(split, y, p, read, periods, name):
                    continue
                if (name == "quarter" and re.fullmatch(r"0[0-9]", split[2][p])
                        and holds(split, y, p, month_digits, 12, "month")):
                    name, read, periods = "month", month_digits, 12
                return continued(split, y, p, name, read, periods, count)
    return None


def holds(split, y, p, read, periods, name):
    for tokens in split:
        if any(tokens[i] != split[0][i] for i in range(len(tokens)) if i not in (y, p)):
            return False
        if not re.fullmatch(r"[0-9]{4}", tokens[y]) or read(tokens[p]) is None:
            return False
    if name == "name" and not set.intersection(*(month_forms(tokens[p]) for tokens in split)):
        return False
    for before, after in zip(split, split[1:]):
        year, period = int(before[y]), read(before[p])
        expected = (year + 1, 1) if period == periods else (year, period + 1)
        if (int(after[y]), read(after[p])) != expected:
            return False
    return True


def continued(split, y, p, name, read, periods, count):
    model = split[2]
    year, period = int(model[y]), read(model[p])
    shown = model[p]
    names = FULL_MONTHS
    if name == "name" and "full" not in set.intersection(*(month_forms(tokens[p]) for tokens in split)):
        names = SHORT_MONTHS
    width = 2 if (any(re.fullmatch(r"0[0-9]", tokens[p]) for tokens in split)
                  or all(len(tokens[p]) == 2 for tokens in split)) else 1
    out = []
    for _ in range(count):
        year, period = (year + 1, 1) if period == periods else (year, period + 1)
        tokens = list(model)
        tokens[y] = str(year).rjust(4, "0")
        if name == "roman":
            tokens[p] = ROMAN_QUARTERS[period - 1]
        elif name == "name":
            word = names[period - 1]
            if len(shown) > 1 and shown.isupper():
                word = word.upper()
            elif shown[0].isupper():
                word = word[0].upper() + word[1:]
            tokens[p] = word
        else:
            tokens[p] = str(period).rjust(width, "0")
        out.append("".join(tokens))
    return out


def position_labels(table, count):
    """The labels of the positions 1 ... count: a data row's cell in column
    0; past the table the continuation of its last three labels, or the
    positions' numbers."""
    n = table.row_count - 1
    given = [table.cell(0, r) for r in range(1, n + 1)]
    labels = given[:count]
    more = count - len(labels)
    if more <= 0:
        return labels
    rest = None
    if n >= 3:
        rest = integers_continued(given[-3:], more) or periods_continued(given[-3:], more)
    return labels + (rest or [str(position) for position in range(n + 1, count + 1)])


# ---------------------------------------------------------------------------
# The calculation
# ---------------------------------------------------------------------------

TITLE = "   Метод экстраполяции трендов"
HEADING = "\n   Прогнозные значения по "
RESIDUAL_HEADER = ("   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)"
                   "\t\tE(t)^2\t\t(Yt-Ycp)\n")
TURNING = "\n   Сумма поворотных точек P="
TURNING_MID = ", следовательно уровни ряда остатков следует считать "
WORD_RANDOM = "cлучайными"          # first letter is the Latin c, on purpose
WORD_NOT_RANDOM = "неслучайными"
FORECAST_HEADER = "\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n"
CLOSING = "\n   Коэффициент t-Стьюдента: "
RULE = "-" * 204
ERROR_TEXT = "Ошибка ввода. Заполните таблицу полностью!"

THIRD = ext(Fraction(1, 3))
NINETIETH = ext(Fraction(1, 90))


def fit_line(ys, ts):
    """Means, sums and coefficients from the cell numbers of one series.

    Returns (Tcp, Ycp, SumTT, SumTY, a1, a0).
    """
    n = len(ys)
    nE = Fraction(n)
    Ycp = Fraction(0)
    Tcp = Fraction(0)
    for y, t in zip(ys, ts):
        # A running sum of quotients, not sum/n: the last bits differ.
        Ycp = sgl(ext(Ycp + ediv(y, nE)))
        Tcp = sgl(ext(Tcp + ediv(t, nE)))
    SumTT = Fraction(0)
    SumTY = Fraction(0)
    for y, t in zip(ys, ts):
        d = dbl(ext(t - Tcp))
        SumTT = sgl(ext(SumTT + ext(d * d)))
        dY = sgl(ext(y - Ycp))
        dT = sgl(ext(t - Tcp))
        SumTY = sgl(ext(SumTY + ext(dY * dT)))
    a1 = sgl(ediv(SumTY, SumTT))
    a0 = sgl(ext(Ycp - ext(a1 * Tcp)))      # uses the stored single a1
    return Tcp, Ycp, SumTT, SumTY, a1, a0


def trend_value(j, a1, a0):
    """single(j*a1 + a0): fitted value, forecast and chart line alike."""
    return sgl(ext(ext(j * a1) + a0))


def residual_row(j, y, t, a1, a0, Ycp, Tcp):
    """One residual-table row; y and t are the extended cell numbers."""
    Yp = trend_value(j, a1, a0)
    E = sgl(ext(y - Yp))                    # y itself, not single(y)
    E2 = sgl(ext(E * E))
    DY = sgl(ext(y - Ycp))
    TY = sgl(ext(ext(t - Tcp) * DY))        # difference kept in extended
    d = dbl(ext(t - Tcp))
    TT = sgl(ext(d * d))
    return {"Position": j, "Y": sgl(y), "TT": TT, "TY": TY, "Yp": Yp,
            "E": E, "E2": E2, "DY": DY}


def standard_error(SumE2, N):
    return dbl(esqrt(dbl(ediv(SumE2, N - 1))))


def _spread(N, t, Tcp, SumTT):
    """double(1/N + 1 + double(double(t - Tcp)^2 / SumTT))."""
    d = dbl(ext(t - Tcp))
    q = dbl(ediv(ext(d * d), SumTT))
    return dbl(ext(ext(ediv(1, N) + 1) + q))


def forecast_row(N, k, a1, a0, Tcp, SumTT, S):
    """Returns (t, k, Yp, HalfWidth, Lower, Upper) for step k."""
    t = N + k
    Yp = trend_value(t, a1, a0)
    half = sgl(ext(esqrt(_spread(N, t, Tcp, SumTT)) * S))
    upper = sgl(ext(Yp + half))
    lower = sgl(ext(Yp - half))
    return t, k, Yp, half, lower, upper


def student_coefficient(N, Tcp, SumTT):
    # Always taken at the first forecast position.
    return sgl(esqrt(_spread(N, N + 1, Tcp, SumTT)))


def threshold(n):
    """Turning-point threshold 2(n-2)/3 - 2*sqrt((16n-29)/90), as computed."""
    nf = sgl(n)
    left = ext(ext(ext(nf - 2) * 2) * THIRD)
    radicand = dbl(ext(ext(ext(16 * nf) - 29) * NINETIETH))
    right = ext(esqrt(radicand) * 2)       # n = 1: negative radicand, an error
    return ext(left - right)


def turning_points(residuals):
    """P = number of direction changes - 2, with a trailing zero residual.

    The store holds n + 1 values for any n, the last one the zero.
    """
    store = list(residuals) + [Fraction(0)]
    n = len(residuals)
    dirs = [1 if store[i] > store[i + 1] else 0 for i in range(n)] + [0]
    changes = sum(1 for i in range(n) if dirs[i] != dirs[i + 1])
    return changes - 2


def residual_entry(row, sep):
    F0 = lambda x, w: column(fmt_fixed0(x, sep), x, sep, w)
    F16 = lambda x, w: column(fmt_fixed16(x, sep), x, sep, w)
    return ("   " + F0(row["Position"], 9) + "\t" + F16(row["Y"], 11)
            + "    " + F0(row["TT"], 8) + "\t\t" + F16(row["TY"], 13)
            + "    " + F16(row["Yp"], 13) + "    " + F16(row["E"], 13)
            + "      " + F16(row["E2"], 15) + "      " + F16(row["DY"], 15))


def forecast_entry(row, sep):
    t, k, Yp, _half, lower, upper = row
    F0 = lambda x, w: column(fmt_fixed0(x, sep), x, sep, w)
    F16 = lambda x, w: column(fmt_fixed16(x, sep), x, sep, w)
    return ("\t" + F0(t, 8) + "\t" + F0(k, 8) + "\t" + F16(Yp, 13)
            + "       " + F16(lower, 13) + "       " + F16(upper, 13))


class Calculation:
    """Runs the series one after another, appending entries as it goes."""

    def __init__(self, table, N, L, sep):
        self.table = table
        self.N = N
        self.L = L
        self.sep = sep
        self.entries = []
        self.forecast_list = []
        self.series = []           # one record per completed series
        self.current = None        # record of the series being computed
        self.failed_cell = None    # (column, row, text) of a cell that is no number

    def run(self):
        """Returns True on success; on error everything appended stays."""
        self.entries.append(TITLE)
        try:
            for s in range(1, self.table.col_count):
                self.one_series(s)
        except CalcError:
            return False
        return True

    def one_series(self, s):
        tab, N, L, sep = self.table, self.N, self.L, self.sep
        G = lambda x: fmt_general(x, sep)
        add = self.entries.append
        title = tab.cell(s, 0)
        rec = self.current = {"title": title}
        add(HEADING + title)

        n = tab.row_count - 1
        ys = []
        for i in range(1, n + 1):
            try:
                ys.append(text_to_number(tab.cell(s, i), sep))
            except CalcError:
                self.failed_cell = (s, i, tab.cell(s, i))
                raise
        # The time of data row i is i; column 0 holds labels, never read.
        ts = [Fraction(i) for i in range(1, n + 1)]
        Tcp, Ycp, SumTT, SumTY, a1, a0 = fit_line(ys, ts)
        rec.update(Tcp=Tcp, Ycp=Ycp, SumTT=SumTT, SumTY=SumTY, a1=a1, a0=a0)

        add("   Tcp= " + G(Tcp))
        add("   Ycp= " + G(Ycp))
        add("   a1= " + G(a1))
        add("   a0= " + G(a0))
        add("   Yp(t)= " + G(a0) + "+" + G(a1) + "*t \n")
        add(RESIDUAL_HEADER)

        rec["rows"] = []
        SumE2 = Fraction(0)
        for j in range(1, n + 1):
            row = residual_row(j, ys[j - 1], ts[j - 1], a1, a0, Ycp, Tcp)
            SumE2 = dbl(ext(SumE2 + row["E2"]))
            rec["rows"].append(row)
            add(residual_entry(row, sep))
        rec["SumE2"] = SumE2

        S = rec["S"] = standard_error(SumE2, N)

        P = rec["P"] = turning_points([row["E"] for row in rec["rows"]])
        is_random = rec["random"] = P > threshold(n)
        word = rec["verdict"] = WORD_RANDOM if is_random else WORD_NOT_RANDOM
        add(TURNING + str(P) + TURNING_MID + word)

        add(FORECAST_HEADER)
        rec["forecast"] = []
        for k in range(1, L + 1):
            row = forecast_row(N, k, a1, a0, Tcp, SumTT, S)
            if k == 1:
                rec["student"] = student_coefficient(N, Tcp, SumTT)
            rec["forecast"].append(row)
            add(forecast_entry(row, sep))

        add(CLOSING + column(G(rec["student"]), rec["student"], sep, 5) + "\n" + RULE)

        # Built whole first: a failing series appends no list lines.
        lines = [G(trend_value(j, a1, a0)) for j in range(1, N + L + 1)]
        self.forecast_list.extend(lines)
        self.series.append(rec)
        self.current = None


def series_json(item, labels):
    f = lambda v: to_chars(v, SINGLE)
    parts = [
        '"title": ' + json_string(item["title"]),
        '"Tcp": ' + f(item["Tcp"]),
        '"Ycp": ' + f(item["Ycp"]),
        '"a1": ' + f(item["a1"]),
        '"a0": ' + f(item["a0"]),
        '"S": ' + to_chars(item["S"], DOUBLE),
        '"P": ' + str(item["P"]),
        '"random": ' + ("true" if item["random"] else "false"),
        '"verdict": ' + json_string(item["verdict"]),
        '"student": ' + f(item["student"]),
    ]
    rows = ", ".join(
        '{"t": %d, "k": %d, "Yp": %s, "lower": %s, "upper": %s}'
        % (t, k, f(yp), f(lo), f(up)) for (t, k, yp, _h, lo, up) in item["forecast"])
    parts.append('"forecast": [' + rows + "]")
    parts.append('"labels": [' + ", ".join(json_string(label) for label in labels) + "]")
    return "{" + ", ".join(parts) + "}"


def cell_json(cell):
    if cell is None:
        return "null"
    column, row, text = cell
    return '{"column": %d, "row": %d, "text": %s}' % (column, row, json_string(text))


def document_json(calc, ok):
    labels = position_labels(calc.table, calc.N + calc.L)
    return ('{"rows": %d, "lead": %d, "series": [%s], "error": %s, "cell": %s}'
            % (calc.N, calc.L, ", ".join(series_json(s, labels) for s in calc.series),
               "null" if ok else json_string(ERROR_TEXT), cell_json(calc.failed_cell)))


EXCERPT_CHARACTERS = 64


def excerpt(text):
    """A message's quotation: 64 characters, then "…" when there were more;
    a NUL shown as the two characters \\0."""
    kept = text[:EXCERPT_CHARACTERS].replace("\0", "\\0")
    return kept + ("\u2026" if len(text) > EXCERPT_CHARACTERS else "")


def cell_message(table, cell):
    """The series' title, the observation and its label in column t (no
    parenthesis when empty), and why: no number, or an empty cell."""
    column, row, text = cell
    label = table.cell(0, row)
    where = "Ряд «%s», наблюдение %d%s: " % (
        excerpt(table.cell(column, 0)), row, " (%s)" % excerpt(label) if label else "")
    return where + ("ячейка пуста." if text == "" else "'%s' не является числом." % excerpt(text))


# ---------------------------------------------------------------------------
# Command line
# ---------------------------------------------------------------------------


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lead", type=int, default=2)
    ap.add_argument("--rows", type=int)
    ap.add_argument("--decimal", default=".")
    ap.add_argument("--encoding", choices=["utf-8", "cp1251"], default="utf-8")
    mode = ap.add_mutually_exclusive_group()
    mode.add_argument("--forecast-list", action="store_true")
    mode.add_argument("--json", action="store_true")
    ap.add_argument("file")
    args = ap.parse_args(argv)
    if len(args.decimal) != 1:
        ap.error("--decimal takes one character")
    # Counts given on the command line are refused outside their limits,
    # not clamped; the file's own row count is clamped.
    for name, value, lo, hi in (("--lead", args.lead, 1, 50), ("--rows", args.rows, 1, 600)):
        if value is not None and not lo <= value <= hi:
            sys.stderr.write("vega-report: %s: not within %d to %d: '%d'\n" % (name, lo, hi, value))
            return 2

    def err(text):
        sys.stderr.buffer.write((text + "\n").encode("utf-8"))

    try:
        with open(args.file, "rb") as fh:
            data = fh.read()
    except OSError:
        err("Cannot open file %s" % args.file)
        return 2
    try:
        table = read_table(data)
    except IntegerTextError as e:
        err("'%s' is not a valid integer value" % e.args[0])
        return 2

    N = clamp(args.rows if args.rows is not None else table.row_count - 1, 1, 600)
    L = args.lead
    calc = Calculation(table, N, L, args.decimal)
    ok = calc.run()

    encode = encode_1251 if args.encoding == "cp1251" else (lambda s: s.encode("utf-8"))
    if args.json:
        out = (document_json(calc, ok) + "\n").encode("utf-8")
    elif args.forecast_list:
        out = encode("".join(line + "\n" for line in calc.forecast_list))
    else:
        out = encode("".join(entry + "\n" for entry in calc.entries))
    sys.stdout.buffer.write(out)
    sys.stdout.flush()
    if not ok:
        err("Ошибка ввода.")
        err("Заполните таблицу полностью!")
        if calc.failed_cell is not None:
            err(cell_message(table, calc.failed_cell))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
