#!/usr/bin/env python3
"""Checks of the reference model against the worked example and the published figures.

Run: python3 tests/model/test_model.py
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import vega_model as vm  # noqa: E402

G = lambda x, sep=".": vm.fmt_general(x, sep)
F16 = lambda x, sep=".": vm.fmt_fixed16(x, sep)
F0 = lambda x, sep=".": vm.fmt_fixed0(x, sep)


def num(text):
    return vm.text_to_number(text, ".")


def table_bytes(columns, counts=None):
    """A table file in the saved form: counts, then cells column by column."""
    rows = len(columns[0])
    lines = [str(len(columns)), str(rows)] if counts is None else list(counts)
    for col in columns:
        lines += col
    return vm.encode_1251("".join(line + "\r\n" for line in lines))


def make_table(columns):
    return vm.read_table(table_bytes(columns))


def calculate(columns, N=None, L=2, sep="."):
    table = make_table(columns)
    if N is None:
        N = table.row_count - 1
    calc = vm.Calculation(table, N, L, sep)
    ok = calc.run()
    return calc, ok


WORKED = [["t/Y", "1", "2", "3", "4", "5"], ["Y1", "2", "4", "5", "4", "5"]]


class Rounding(unittest.TestCase):
    def test_formats(self):
        cases = [
            # value, format, expected
            (Fraction(1, 3), vm.SINGLE, Fraction(11184811, 2 ** 25)),
            (Fraction(1) + Fraction(1, 2 ** 24), vm.SINGLE, Fraction(1)),          # tie to even
            (Fraction(1) + Fraction(3, 2 ** 24), vm.SINGLE, 1 + Fraction(2, 2 ** 23)),
            (Fraction(1, 2 ** 150), vm.SINGLE, Fraction(0)),                      # half of min subnormal
            (Fraction(3, 2 ** 151), vm.SINGLE, Fraction(1, 2 ** 149)),
            (Fraction(1, 2 ** 1075) * 3, vm.DOUBLE, Fraction(2, 2 ** 1074)),
            (Fraction(1, 2 ** 16446), vm.EXTENDED, Fraction(0)),
            (Fraction(3, 2 ** 16447), vm.EXTENDED, Fraction(1, 2 ** 16445)),
            (vm.SINGLE.max + Fraction(2 ** 103) - 1, vm.SINGLE, vm.SINGLE.max),
        ]
        for x, fmt, want in cases:
            with self.subTest(x=x, fmt=fmt.name):
                self.assertEqual(vm.rnd(x, fmt), want)
                self.assertEqual(vm.rnd(-x, fmt), -want)

    def test_overflow_is_an_error(self):
        for x, fmt in [(vm.SINGLE.max + 2 ** 103, vm.SINGLE),
                       (Fraction(2) ** 1024, vm.DOUBLE),
                       (Fraction(2) ** 16384, vm.EXTENDED)]:
            with self.subTest(fmt=fmt.name):
                self.assertRaises(vm.CalcError, vm.rnd, x, fmt)

    def test_invalid_and_zero_division(self):
        self.assertRaises(vm.CalcError, vm.ediv, 0, 0)
        self.assertRaises(vm.CalcError, vm.ediv, 1, 0)
        self.assertRaises(vm.CalcError, vm.esqrt, Fraction(-1, 10))

    def test_sqrt(self):
        self.assertEqual(vm.esqrt(Fraction(9, 4)), Fraction(3, 2))
        r = vm.sqrt_rnd(Fraction(2), vm.DOUBLE)
        self.assertEqual(r, Fraction(6369051672525773, 2 ** 52))


class NumberTexts(unittest.TestCase):
    def test_general(self):
        cases = [
            (Fraction(3), "3"),
            (Fraction(-9, 4), "-2.25"),
            (Fraction(1200), "1200"),
            (vm.ext(Fraction(1, 3)), "0.333333333333333"),
            (vm.ext(Fraction(2, 3)), "0.666666666666667"),
            (num("0.00001"), "1E-5"),
            (num("1.5E20"), "1.5E20"),
            (num("0.0001"), "0.0001"),
            (num("999999999999999"), "999999999999999"),
            (num("1E15"), "1E15"),
            (Fraction(0), "0"),
            (vm.sgl(num("2.6")), "2.59999990463257"),
            (vm.sgl(num("2.8")), "2.79999995231628"),
            # The first trend value of the worked example, two units below it.
            (vm.trend_value(1, vm.sgl(num("0.6")), num("2.19999980926513671875")), "2.79999971389771"),
            (vm.sgl(num("0.6")), "0.600000023841858"),
        ]
        for x, want in cases:
            with self.subTest(want=want):
                self.assertEqual(G(x), want)
        self.assertEqual(G(Fraction(-9, 4), ","), "-2,25")

    def test_fixed16(self):
        pi_double = vm.dbl(num("3.14159"))
        cases = [
            (pi_double, "3.1415899999999999"),
            (Fraction(25, 2), "12.5000000000000000"),
            (num("123456.5"), "123456.5000000000000000"),
            (Fraction(0), "0.0000000000000000"),
            (num("-1E-20"), "0.0000000000000000"),     # rounds to zero: no sign
            (num("1.5E20"), "1.5E20"),                  # 10^18 or more: general text
        ]
        for x, want in cases:
            with self.subTest(want=want):
                self.assertEqual(F16(x), want)
        self.assertEqual(F16(Fraction(-1, 4), ","), "-0,2500000000000000")

    def test_column(self):
        # (value, text kind, width, separator, column text)
        cases = [
            (Fraction(25, 2), F16, 11, ".", "12.50000000"),
            (num("123456.5"), F16, 11, ".", "123456.5000"),
            (num("123456.5"), F16, 13, ".", "123456.500000"),
            (num("-406352035840"), F16, 15, ".", "-406352035840.0"),
            (num("12345678901"), F16, 11, ",", "12345678901"),
            (num("1.44913768768311"), G, 5, ".", "1.449"),
            # Cutting would drop integer digits or the exponent.
            (num("316227.766016838"), G, 5, ".", "3.2E5"),
            (num("316227.766016838"), G, 5, ",", "3,2E5"),
            (num("0.0000123456789"), G, 5, ".", "1E-5"),
            (num("3657163079612.5"), F16, 11, ".", "3.657163E12"),
            (num("3657163079612.5"), F16, 11, ",", "3,657163E12"),
            (num("-6501623654912"), F16, 13, ".", "-6.5016237E12"),
            (num("5.98207285374780E28"), F16, 15, ".", "5.9820728537E28"),
            (num("244582767919100"), F16, 13, ".", "2.44582768E14"),
            (num("1234567890"), F0, 9, ".", "1.23457E9"),
            (num("-123456789"), F0, 8, ".", "-1.235E8"),
            # Rounding carries into a new digit.
            (num("9.99999999999E14"), F16, 13, ".", "1E15"),
            # Halves judged on the 18-digit string 194327748425000000.
            (Fraction(1943277484249999998976), F16, 15, ".", "1.9432774843E21"),
            # Four-digit exponents; nothing fits in three characters.
            (num("-3.25E-4000"), G, 8, ".", "-3E-4000"),
            (num("3.25E4000"), G, 3, ".", "3.2"),
        ]
        for x, kind, width, sep, want in cases:
            with self.subTest(want=want):
                self.assertEqual(vm.column(kind(x, sep), x, sep, width), want)

    def test_fixed0(self):
        cases = [
            (Fraction(5, 2), "3"), (Fraction(-5, 2), "-3"), (Fraction(-2, 5), "0"),
            (Fraction(4), "4"), (Fraction(1, 2), "1"), (Fraction(49, 100), "0"),
            # Judged on the 18-digit string: 0.49999999999999999998 counts as 0.5.
            (num("0.4999999999999999999"), "1"),
            (num("1E18"), "1E18"),
        ]
        for x, want in cases:
            with self.subTest(want=want):
                self.assertEqual(F0(x), want)

    def test_text_to_number(self):
        cases = [
            (" 12.5 ", ".", Fraction(25, 2)),
            ("+3", ".", Fraction(3)),
            ("1E", ".", Fraction(1)),
            ("1e+", ".", Fraction(1)),
            (".", ".", Fraction(0)),
            ("-.E-3", ".", Fraction(0)),
            (".5e1", ".", Fraction(5)),
            ("-,25E+1", ",", Fraction(-5, 2)),
            ("1e-5000", ".", Fraction(0)),
            ("0.1", ".", Fraction(14757395258967641293, 2 ** 67)),
        ]
        for text, sep, want in cases:
            with self.subTest(text=text):
                self.assertEqual(vm.text_to_number(text, sep), want)
        for text, sep in [("", "."), ("  ", "."), ("1.5", ","), ("\t1", "."), ("1\t", "."),
                          ("abc", "."), ("E5", "."), ("1 000", "."), ("1,000.5", "."),
                          ("1e5000", "."), ("--1", "."), ("0x10", ".")]:
            with self.subTest(text=text):
                self.assertRaises(vm.CalcError, vm.text_to_number, text, sep)

    def test_text_to_integer(self):
        for text, want in [("6", 6), (" 3", 3), ("+5", 5), ("-2", -2), ("$FF", 255),
                           ("0x10", 16), ("X1f", 31), ("$FFFFFFFF", -1),
                           ("-2147483648", -2147483648), ("2147483647", 2147483647)]:
            with self.subTest(text=text):
                self.assertEqual(vm.text_to_integer(text), want)
        for text in ["", "3 ", "abc", "2147483648", "$100000000", "-$1", "$", "1.0", "\t3"]:
            with self.subTest(text=text):
                self.assertRaises(vm.IntegerTextError, vm.text_to_integer, text)


class ShortestText(unittest.TestCase):
    def test_float(self):
        cases = [
            (Fraction(3), "3"), (num("0.6"), "0.6"), (num("1e-4"), "1e-04"),
            (num("1e20"), "1e+20"), (num("0.001"), "0.001"), (Fraction(10000), "10000"),
            (Fraction(100000), "1e+05"), (num("2.1999998"), "2.1999998"),
            (vm.SINGLE.max, "3.4028235e+38"), (Fraction(1, 2 ** 149), "1e-45"),
            (num("-1.5"), "-1.5"),
            # Fixed whole numbers are printed exactly (shortest would be 12345e5).
            (num("1234500000"), "1234499968"),
        ]
        for x, want in cases:
            with self.subTest(want=want):
                self.assertEqual(vm.to_chars(vm.sgl(x), vm.SINGLE), want)

    def test_double(self):
        cases = [(num("0.1"), "0.1"), (Fraction(1, 2 ** 1074), "5e-324"),
                 (vm.DOUBLE.max, "1.7976931348623157e+308"), (num("1e22"), "1e+22"),
                 (num("123456.789"), "123456.789")]
        for x, want in cases:
            with self.subTest(want=want):
                self.assertEqual(vm.to_chars(vm.dbl(x), vm.DOUBLE), want)

    def test_json_string(self):
        self.assertEqual(vm.json_string('a"b\\c\n\t\r\b\f\x01\x1f\x7f\x98я'),
                         '"a\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001F\x7f\x98я"')


class TableFile(unittest.TestCase):
    def test_line_breaks(self):
        for data, want in [(b"a\r\nb\r\n", ["a", "b"]), (b"a\rb\nc", ["a", "b", "c"]),
                           (b"a\r\r\nb", ["a", "", "b"]), (b"\n\n", ["", ""]),
                           (b"", []), (b"x\x98\xe9", ["x\x98й"])]:
            with self.subTest(data=data):
                self.assertEqual(vm.split_lines(data), want)

    def test_counts_and_missing_cells(self):
        t = vm.read_table(b"2\r\n3\r\nt/Y\r\n1\r\n2\r\nY1\r\n")
        self.assertEqual((t.col_count, t.row_count), (2, 3))
        self.assertEqual([t.cell(1, r) for r in range(3)], ["Y1", "", ""])
        t = vm.read_table(b"0\r\n-5\r\nx")
        self.assertEqual((t.col_count, t.row_count, t.cell(0, 0)), (1, 1, "x"))
        for data, text in [(b"", ""), (b"3 \r\n", "3 "), (b"2\r\nsix\r\n", "six")]:
            with self.subTest(data=data):
                with self.assertRaises(vm.IntegerTextError) as cm:
                    vm.read_table(data)
                self.assertEqual(cm.exception.args[0], text)

    def test_code_page(self):
        text = "Выручка ёЁ №\x98"
        self.assertEqual(vm.decode_1251(vm.encode_1251(text)), text)
        self.assertEqual(vm.encode_1251("\x98"), b"\x98")


class WorkedExample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.calc, cls.ok = calculate(WORKED, N=5, L=2)
        cls.rec = cls.calc.series[0]

    def test_fit(self):
        r = self.rec
        self.assertTrue(self.ok)
        for name, want in [("Tcp", "3"), ("Ycp", "4"), ("SumTT", "10"), ("SumTY", "6"),
                           ("a1", "0.600000023841858"), ("a0", "2.19999980926514"),
                           ("SumE2", "2.39999955147505"), ("S", "0.774596596861077")]:
            with self.subTest(name=name):
                self.assertEqual(G(r[name]), want)
        # a0 lies exactly between two singles and goes to the even one.
        exact = 4 - 3 * r["a1"]
        self.assertEqual(abs(exact - r["a0"]), Fraction(1, 2 ** 23))
        self.assertEqual(r["a0"] * 2 ** 22 % 2, 0)

    def test_residuals(self):
        self.assertEqual([G(row["E"]) for row in self.rec["rows"]],
                         ["-0.799999713897705", "0.600000143051147", "1",
                          "-0.599999904632568", "-0.199999809265137"])

    def test_residual_pieces(self):
        want = [
            ("1", "2.000000000", "4", "4.00000000000", "2.79999971389", "-0.7999997138", "0.6399995684623", "-2.000000000000"),
            ("2", "4.000000000", "1", "0.00000000000", "3.39999985694", "0.60000014305", "0.3600001633167", "0.0000000000000"),
            ("3", "5.000000000", "0", "0.00000000000", "4.00000000000", "1.00000000000", "1.0000000000000", "1.0000000000000"),
            ("4", "4.000000000", "1", "0.00000000000", "4.59999990463", "-0.5999999046", "0.3599998950958", "0.0000000000000"),
            ("5", "5.000000000", "4", "2.00000000000", "5.19999980926", "-0.1999998092", "0.0399999246001", "1.0000000000000"),
        ]
        for row, pieces in zip(self.rec["rows"], want):
            with self.subTest(position=row["Position"]):
                entry = ("   " + pieces[0] + "\t" + pieces[1] + "    " + pieces[2] + "\t\t"
                         + pieces[3] + "    " + pieces[4] + "    " + pieces[5] + "      "
                         + pieces[6] + "      " + pieces[7])
                self.assertEqual(vm.residual_entry(row, "."), entry)

    def test_forecast(self):
        want = [
            (6, 1, "5.80000019073486", "1.12249708175659", "4.67750310897827", "6.92249727249146"),
            (7, 2, "6.40000009536743", "1.29614806175232", "5.10385227203369", "7.69614791870117"),
        ]
        for row, (t, k, yp, half, lower, upper) in zip(self.rec["forecast"], want):
            with self.subTest(k=k):
                self.assertEqual(row[:2], (t, k))
                self.assertEqual([G(v) for v in row[2:]], [yp, half, lower, upper])
        self.assertEqual(G(self.rec["student"]), "1.44913768768311")
        self.assertEqual(self.rec["student"], vm.sgl(vm.esqrt(vm.dbl(num("2.1")))))

    def test_forecast_pieces(self):
        want = ["\t6\t1\t5.80000019073       4.67750310897       6.92249727249",
                "\t7\t2\t6.40000009536       5.10385227203       7.69614791870"]
        self.assertEqual([vm.forecast_entry(r, ".") for r in self.rec["forecast"]], want)

    def test_forecast_list(self):
        self.assertEqual(self.calc.forecast_list,
                         ["2.79999971389771", "3.39999985694885", "4", "4.59999990463257",
                          "5.19999980926514", "5.80000019073486", "6.40000009536743"])

    def test_turning_points(self):
        self.assertEqual(self.rec["P"], 0)
        self.assertEqual(self.rec["verdict"], "неслучайными")

    def test_whole_report(self):
        e = self.calc.entries
        self.assertEqual(len(e), 18)
        self.assertEqual(e[0], "   Метод экстраполяции трендов")
        self.assertEqual(e[1], "\n   Прогнозные значения по Y1")
        self.assertEqual(e[2:6], ["   Tcp= 3", "   Ycp= 4", "   a1= 0.600000023841858",
                                  "   a0= 2.19999980926514"])
        self.assertEqual(e[6], "   Yp(t)= 2.19999980926514+0.600000023841858*t \n")
        self.assertEqual(e[7], "   t\tY(t)\t          (t-tcp)^2\t(t-tcp)(Yt-Ycp)\tYp(t)\t\tE(t)"
                               "\t\tE(t)^2\t\t(Yt-Ycp)\n")
        self.assertEqual(e[13], "\n   Сумма поворотных точек P=0, следовательно уровни ряда "
                                "остатков следует считать неслучайными")
        self.assertEqual(e[14], "\n\tt\tk\tYp(t)\t\tНижняя граница\tВерхняя граница\n")
        self.assertEqual(e[17], "\n   Коэффициент t-Стьюдента: 1.449\n" + "-" * 204)
        self.assertEqual(vm.WORD_RANDOM[0], "c")          # Latin, not Cyrillic

    def test_comma_separator(self):
        calc, ok = calculate(WORKED, sep=",")
        self.assertTrue(ok)
        self.assertEqual(calc.entries[4], "   a1= 0,600000023841858")
        self.assertEqual(calc.forecast_list[0], "2,79999971389771")


class TurningPointTest(unittest.TestCase):
    def test_threshold_table(self):
        table = {2: (-0.365, 0), 3: (-0.252, 0), 4: (0.086, 1), 5: (0.494, 1),
                 6: (0.941, 1), 7: (1.413, 2), 8: (1.902, 2), 9: (2.406, 3),
                 10: (2.920, 3), 20: (8.404, 9), 30: (14.190, 15), 49: (25.541, 26)}
        for n, (about, smallest) in table.items():
            with self.subTest(n=n):
                thr = vm.threshold(n)
                self.assertLess(abs(thr - Fraction(str(about))), Fraction(1, 1000))
                self.assertTrue(smallest > thr >= smallest - 1)
        for n in range(2, 50):
            with self.subTest(n=n):
                thr = vm.threshold(n)
                self.assertGreater(abs(thr - round(thr)), Fraction(1, 100))

    def test_single_observation_radicand(self):
        self.assertRaises(vm.CalcError, vm.threshold, 1)

    def test_counts(self):
        cases = [([-0.8, 0.6, 1.0, -0.6, -0.2], 0), ([1, -1, 1, -1, 1], 3),
                 ([-1, 1, -1, 1, -1], 2), ([-5, -4, -3, -2, -1], -2),
                 ([1, 1, 1, 1, 1], 0), ([3, 3, -1, -1, 0], 0), ([0, 0, 0, 0, 0], -2)]
        for values, P in cases:
            with self.subTest(values=values):
                self.assertEqual(vm.turning_points([Fraction(str(v)) for v in values]), P)

    def test_two_observations(self):
        thr = vm.threshold(2)
        for values, changes in [([1, -1], 1), ([-1, 1], 2), ([1, 2], 2), ([2, 1], 1)]:
            with self.subTest(values=values):
                P = vm.turning_points([Fraction(v) for v in values])
                self.assertEqual(P, changes - 2)
                self.assertEqual(P > thr, changes == 2)


class EdgeCases(unittest.TestCase):
    def test_time_is_the_position(self):
        # Column 0 holds labels: whatever it holds, the report is that of the
        # table numbered 1..n, bit for bit.
        base, ok = calculate(WORKED)
        self.assertTrue(ok)
        for labels in (["11", "12", "13", "14", "15"], ["2012", "2013", "2014", "2015", "2016"],
                       ["1", "1", "1", "1", "1"], ["", "x", "2012 Q1", "-", "1e9999"]):
            with self.subTest(labels=labels):
                calc, ok = calculate([["t/Y"] + labels, WORKED[1]])
                self.assertTrue(ok)
                self.assertEqual(calc.entries, base.entries)
        rec = base.series[0]
        self.assertEqual(rec["Tcp"], 3)
        self.assertEqual(G(rec["a1"]), "0.600000023841858")
        self.assertEqual(rec["forecast"][0][0], 6)

    def test_single_observation(self):
        # n = 1: t = Tcp = 1 leaves SumTT 0, so the slope fails whatever N
        # and column 0 are.
        for t, N in [("1", 1), ("1", 3), ("0.1", 1), ("", 3)]:
            with self.subTest(t=t, N=N):
                calc, ok = calculate([["t/Y", t], ["Y1", "7.5"]], N=N)
                self.assertFalse(ok)
                self.assertEqual(len(calc.entries), 2)
                self.assertEqual(calc.forecast_list, [])
                self.assertIsNone(calc.failed_cell)

    def test_failing_cell(self):
        # The first cell of the first failing series that is not a number;
        # an overflow names none.
        calc, ok = calculate([WORKED[0], WORKED[1], ["Y2", "5", "1e9999", "", "1", "2"]])
        self.assertFalse(ok)
        self.assertEqual(calc.failed_cell, (2, 2, "1e9999"))
        calc, ok = calculate([["t/Y", "1", "2", "3", "4"], ["Y1", "1e20", "5e20", "1e20", "5e20"]])
        self.assertFalse(ok)
        self.assertIsNone(calc.failed_cell)

    def test_excerpt(self):
        self.assertEqual(vm.excerpt("ab\0c"), "ab\\0c")
        self.assertEqual(vm.excerpt("я" * 64), "я" * 64)
        self.assertEqual(vm.excerpt("я" * 65), "я" * 64 + "\u2026")

    def test_rows_differ(self):
        base, _ = calculate(WORKED, N=5)
        calc, ok = calculate(WORKED, N=8, L=1)
        self.assertTrue(ok)
        a, b = base.series[0], calc.series[0]
        self.assertEqual(a["a1"], b["a1"])
        self.assertEqual(a["SumE2"], b["SumE2"])
        self.assertNotEqual(a["S"], b["S"])
        self.assertEqual(len(b["rows"]), 5)
        self.assertEqual([r[0] for r in b["forecast"]], [9])
        self.assertEqual(len(calc.forecast_list), 9)

    def test_two_series_and_error(self):
        calc, ok = calculate([WORKED[0], WORKED[1], ["Y2", "5", "4", "3", "1", "2"]])
        self.assertTrue(ok)
        self.assertEqual(len(calc.forecast_list), 14)
        self.assertEqual(len(calc.entries), 1 + 17 * 2)
        self.assertTrue(calc.entries[18].startswith("\n   Прогнозные значения по Y2"))
        yps = [r[2] for r in calc.series[1]["forecast"]]
        self.assertGreater(yps[0], yps[1])                 # negative slope falls
        self.assertIn("+-", calc.entries[18 + 5])
        calc, ok = calculate([WORKED[0], WORKED[1], ["Y2", "5", "4", "", "1", "2"]])
        self.assertFalse(ok)
        self.assertEqual(len(calc.entries), 19)
        self.assertEqual(len(calc.forecast_list), 7)
        self.assertEqual(len(calc.series), 1)

    def test_no_series(self):
        calc, ok = calculate([["t/Y", "1", "2"]])
        self.assertTrue(ok)
        self.assertEqual(calc.entries, ["   Метод экстраполяции трендов"])

    def test_long_series(self):
        n = 60
        ys = [str((i * 37) % 11 + i) for i in range(1, n + 1)]
        calc, ok = calculate([["t/Y"] + [str(i) for i in range(1, n + 1)], ["Y1"] + ys])
        self.assertTrue(ok)
        self.assertEqual(len(calc.series[0]["rows"]), n)

    def test_single_overflow(self):
        calc, ok = calculate([["t/Y", "1", "2", "3", "4"], ["Y1", "1e20", "5e20", "1e20", "5e20"]])
        self.assertFalse(ok)
        self.assertEqual(len(calc.entries), 8)            # title .. residual header


class PositionLabels(unittest.TestCase):
    """The examples that define the patterns: the labels past the table."""

    CASES = [
        (["2012", "2013", "2014"], ["2015", "2016"]),
        (["1990", "1995", "2000"], ["2005"]),
        (["1", "2", "3"], ["4"]),
        (["2012 Q3", "2012 Q4", "2013 Q1"], ["2013 Q2"]),
        (["2012 кв. 4", "2013 кв. 1", "2013 кв. 2"], ["2013 кв. 3"]),
        (["II кв. 2012", "III кв. 2012", "IV кв. 2012"], ["I кв. 2013"]),
        (["3 кв. 2012", "4 кв. 2012", "1 кв. 2013"], ["2 кв. 2013"]),
        (["2012-Q2", "2012-Q3", "2012-Q4"], ["2013-Q1"]),
        (["2012-11", "2012-12", "2013-01"], ["2013-02"]),
        (["2012-01", "2012-02", "2012-03"], ["2012-04"]),
        (["11.2012", "12.2012", "01.2013"], ["02.2013"]),
        (["ноя 2012", "дек 2012", "янв 2013"], ["фев 2013"]),
        (["ноябрь 2012", "декабрь 2012", "январь 2013"], ["февраль 2013"]),
        (["Ноябрь 2012", "Декабрь 2012", "Январь 2013"], ["Февраль 2013"]),
        (["a", "b", "c"], ["4"]),
        (["2012", "", "2014"], ["4"]),
        (["", "", ""], ["4"]),
        (["2012", "2013"], ["3"]),
    ]

    def test_continuation(self):
        for given, more in self.CASES:
            with self.subTest(given=given):
                table = vm.Table(1, len(given) + 1, ["t/Y"] + given)
                self.assertEqual(vm.position_labels(table, len(given) + len(more)), given + more)


class CommandLine(unittest.TestCase):
    def run_model(self, data, *options):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "t.tdt")
            with open(path, "wb") as fh:
                fh.write(data)
            proc = subprocess.run([sys.executable, os.path.join(HERE, "vega_model.py")]
                                  + list(options) + [path], capture_output=True)
        return proc.returncode, proc.stdout, proc.stderr.decode("utf-8")

    def test_report_and_modes(self):
        data = table_bytes(WORKED)
        code, out, err = self.run_model(data, "--decimal", ".")
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith("   Метод".encode("utf-8")))
        self.assertEqual(out.count(b"\n"), 18 + 8)          # eight inside the entries
        code, out1251, _ = self.run_model(data, "--encoding", "cp1251", "--decimal", ".")
        self.assertEqual(out1251, vm.encode_1251(out.decode("utf-8")))
        code, out, _ = self.run_model(data, "--forecast-list", "--decimal", ",")
        self.assertEqual(out.decode().split("\n")[:2], ["2,79999971389771", "3,39999985694885"])
        code, out, _ = self.run_model(data, "--json", "--decimal", ".")
        doc = json.loads(out)
        self.assertEqual(list(doc), ["rows", "lead", "series", "error", "cell"])
        self.assertIsNone(doc["cell"])
        self.assertEqual(list(doc["series"][0]), ["title", "Tcp", "Ycp", "a1", "a0", "S", "P",
                                                  "random", "verdict", "student", "forecast", "labels"])
        self.assertEqual(doc["series"][0]["labels"], ["1", "2", "3", "4", "5", "6", "7"])
        self.assertIn('"a1": 0.6, "a0": 2.1999998, ', out.decode())
        self.assertTrue(out.endswith(b"}\n") and out.count(b"\n") == 1)

    def test_errors(self):
        data = table_bytes([WORKED[0], WORKED[1], ["Y2", "1", "", "3", "4", "5"]])
        code, out, err = self.run_model(data, "--json", "--decimal", ".")
        self.assertEqual(code, 1)
        self.assertEqual(err, "Ошибка ввода.\nЗаполните таблицу полностью!\n"
                              "Ряд «Y2», наблюдение 2 (2): ячейка пуста.\n")
        doc = json.loads(out)
        self.assertEqual(len(doc["series"]), 1)
        self.assertEqual(doc["error"], "Ошибка ввода. Заполните таблицу полностью!")
        self.assertEqual(doc["cell"], {"column": 2, "row": 2, "text": ""})
        code, out, err = self.run_model(b"3 \r\n6\r\n")
        self.assertEqual((code, out, err), (2, b"", "'3 ' is not a valid integer value\n"))

    def test_counts_outside_their_limits_are_refused(self):
        data = table_bytes(WORKED)
        for options, status in [(["--lead", "0"], 2), (["--lead", "51"], 2), (["--rows", "0"], 2),
                                (["--rows", "601"], 2), (["--lead", "50"], 0), (["--rows", "600"], 0),
                                (["--lead", "1"], 0)]:
            with self.subTest(options=options):
                code, out, err = self.run_model(data, "--json", *options)
                self.assertEqual(code, status)
                if status == 2:
                    self.assertEqual(out, b"")
                    name, value = options
                    limits = "1 to 50" if name == "--lead" else "1 to 600"
                    self.assertEqual(err, "vega-report: %s: not within %s: '%s'\n" % (name, limits, value))
                else:
                    self.assertEqual(json.loads(out)["lead" if options[0] == "--lead" else "rows"],
                                     int(options[1]))

if __name__ == "__main__":
    unittest.main()
