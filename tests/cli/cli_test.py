"""The command-line interface of vega-report: options, exit statuses, the
streams, the locale's separator. Report texts themselves are checked against
the independent model in tests/model."""

import json
import os
import resource
import subprocess
import sys
import tempfile
import unittest

TOOL = None
# Sanitizer runtimes reserve far more address space than any limit below.
SANITIZED = False

CRLF = b"\r\n"


def table_file(lines):
    return CRLF.join(line.encode("cp1251") for line in lines) + CRLF


WORKED = table_file(["2", "6", "t/Y", "1", "2", "3", "4", "5", "Y1", "2", "4", "5", "4", "5"])
COMMA = table_file(["2", "6", "t/Y", "1", "2", "3", "4", "5", "Y1", "2,5", "4", "5", "4", "5"])
BROKEN = table_file(["3", "6", "t/Y", "1", "2", "3", "4", "5", "Y1", "2", "4", "5", "4", "5",
                     "Y2", "1", "2", "", "4", "5"])
INPUT_ERROR = "Ошибка ввода.\nЗаполните таблицу полностью!\n"
BROKEN_ERROR = INPUT_ERROR + "Ряд «Y2», наблюдение 3 (3): ячейка пуста.\n"


def table_of_records(records):
    """The table file of rows of cells, row 0 first: counts, then column by column."""
    cols = max(len(record) for record in records)
    cells = [record + [""] * (cols - len(record)) for record in records]
    return table_file([str(cols), str(len(records))] + [row[c] for c in range(cols) for row in cells])


def csv_of_records(records, separator=";", encoding="utf-8-sig", quote_all=False):
    def field(text):
        if quote_all or any(ch in text for ch in separator + '"\r\n'):
            return '"' + text.replace('"', '""') + '"'
        return text
    return "".join(separator.join(field(text) for text in record) + "\r\n" for record in records).encode(encoding)


def run(args, env=None, stdout=subprocess.PIPE, address_space=None, cwd=None):
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    environment.pop("LANG", None)
    for name, value in (env or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
    return subprocess.run([TOOL] + args, stdout=stdout, stderr=subprocess.PIPE, env=environment,
                          preexec_fn=limit if address_space else None, cwd=cwd)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.worked = self.write("worked.tdt", WORKED)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_help_wins_anywhere(self):
        for args in (["--help"], ["--lead", "--help"], [self.worked, "--bogus", "--help"]):
            with self.subTest(args=args):
                result = run(args)
                self.assertEqual(result.returncode, 0)
                self.assertTrue(result.stdout.startswith(b"Usage: vega-report"))
                self.assertEqual(result.stderr, b"")

    def test_double_dash_ends_the_options(self):
        dashed = self.write("-x.tdt", open(self.worked, "rb").read())
        expected = run([self.worked]).stdout
        here = self.dir.name
        for args in (["--", "-x.tdt"], ["--lead", "2", "--", "-x.tdt"], ["--", dashed]):
            with self.subTest(args=args):
                result = run(args, cwd=here)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout, expected)
        # After "--", "--help" is a file's name, and so is a second "--".
        helpless = run(["--", "--help"], cwd=here)
        self.assertEqual(helpless.returncode, 2)
        self.assertEqual(helpless.stdout, b"")
        self.assertEqual(helpless.stderr.decode(), "Cannot open file --help\nПричина: No such file or directory\n")
        two = run(["--", "-x.tdt", "--"], cwd=here)
        self.assertEqual(two.returncode, 2)
        self.assertEqual(two.stdout, b"==> -x.tdt <==\n" + expected)
        self.assertEqual(two.stderr.decode(), "vega-report: --: Cannot open file --\nПричина: No such file or directory\n")
        # Before it, a name that begins with "-" is an option.
        self.assertTrue(run(["-x.tdt"], cwd=here).stderr.startswith(b"vega-report: unknown option -x.tdt\n"))

    def test_usage_errors(self):
        f = self.worked
        cases = [
            [], ["--bogus", f], ["-x", f], ["--lead"], [f, "--lead"], ["--lead", "x", f],
            ["--lead=", f], ["--lead", "3 ", f], ["--lead", "1", "--lead=2", f], ["--rows", "1.5", f],
            ["--json", "--forecast-list", f], ["--json", "--json", f], ["--json=1", f],
            ["--decimal", "ab", f], ["--decimal", "5", f], ["--decimal", " ", f], ["--decimal", "E", f],
            ["--decimal", "-", f], ["--decimal", "中", f], ["--decimal=", f], ["--decimal", ",", "--decimal", ",", f],
            ["--encoding", "UTF-8", f], ["--encoding", "latin1", f], ["--encoding", "cp1251", "--encoding=cp1251", f],
            ["--level", "95", f], ["--analysis", "--level", "80", f], ["--analysis", "--forecast-list", f],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = run(args, env={"LC_ALL": "ru_RU.UTF-8"})
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn(b"Usage: vega-report", result.stderr)

    def test_messages_quote_arguments_short(self):
        f = self.worked
        long_text = "9" * 1000
        cases = [
            (["--lead", long_text, f], "--lead: not an integer: '%s…'" % ("9" * 64)),
            (["--rows=" + "ж" * 65, f], "--rows: not an integer: '%s…'" % ("ж" * 64)),
            (["--decimal", "ab" * 40, f], "--decimal: not a usable separator: '%s…'" % ("ab" * 32)),
            (["--encoding", "x" * 64, f], "--encoding: utf-8 or cp1251, not '%s'" % ("x" * 64)),
            (["--" + "y" * 100, f], "unknown option --%s…" % ("y" * 62)),
        ]
        for args, message in cases:
            with self.subTest(args=args[0][:20]):
                result = run(args, env={"LC_ALL": "ru_RU.UTF-8"})
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode().split("\n")[0], "vega-report: " + message)

    def json_of(self, args, path=None):
        result = run(args + ["--json", path or self.worked])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.endswith(b"}\n"))
        self.assertEqual(result.stdout.count(b"\n"), 1)
        return json.loads(result.stdout)

    def test_counts_read_as_count_lines_within_their_limits(self):
        cases = [
            (["--lead", " 3"], 5, 3), (["--lead=$3"], 5, 3), (["--lead", "50"], 5, 50), (["--lead", "x32"], 5, 50),
            (["--rows", "600"], 600, 2), (["--rows", "4", "--lead", "1"], 4, 1), ([], 5, 2),
        ]
        for args, rows, lead in cases:
            with self.subTest(args=args):
                document = self.json_of(args)
                self.assertEqual((document["rows"], document["lead"]), (rows, lead))
        # N = 1 is accepted, and the standard error then divides by zero.
        one = run(["--rows=1", "--json", self.worked])
        self.assertEqual((one.returncode, json.loads(one.stdout)["rows"]), (1, 1))
        many = self.json_of(["--rows", "9", "--lead", "4"])
        self.assertEqual([row["t"] for row in many["series"][0]["forecast"]], [10, 11, 12, 13])

    def test_counts_outside_their_limits_are_refused(self):
        # A script that asks for more than the tool does must learn it.
        cases = [
            (["--lead", "100"], "--lead: not within 1 to 50: '100'"),
            (["--lead=0"], "--lead: not within 1 to 50: '0'"),
            (["--lead", "x33"], "--lead: not within 1 to 50: 'x33'"),
            (["--rows", "601"], "--rows: not within 1 to 600: '601'"),
            (["--rows=-1"], "--rows: not within 1 to 600: '-1'"),
            (["--rows", "0", "--json"], "--rows: not within 1 to 600: '0'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(args + [self.worked])
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                lines = result.stderr.decode().split("\n")
                self.assertEqual(lines[0], "vega-report: " + message)
                self.assertTrue(lines[1].startswith("Usage: vega-report"))

    def test_tables_beyond_the_limits_are_cut(self):
        def records(rows, series, first=1):
            return [["t/Y"] + ["Y%d" % c for c in range(1, series + 1)]] + [
                [str(r)] + [str((r * 7 + c) % 13 + c) for c in range(1, series + 1)] for r in range(first, rows + 1)]
        # A table file keeps its first rows, hidden beyond; CSV its most recent.
        taken = "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): взяты "
        cases = [("rows", 1000, 2, 600, 2, "наблюдения 401–1000"), ("series", 6, 60, 6, 50, "первые 50 рядов"),
                 ("both", 700, 51, 600, 50, "наблюдения 101–700 и первые 50 рядов")]
        for name, rows, series, cut_rows, cut_series, csv_taken in cases:
            with self.subTest(name):
                for suffix, make, first, message in (
                        (".tdt", table_of_records, 1, "лишние строки и столбцы скрыты"),
                        (".csv", csv_of_records, rows - cut_rows + 1, None)):
                    big = run([self.write("big" + suffix, make(records(rows, series)))])
                    cut_records = [row[:cut_series + 1] for row in records(first + cut_rows - 1, series, first)]
                    cut = run([self.write("cut" + suffix, make(cut_records))])
                    self.assertEqual((cut.returncode, cut.stderr), (0, b""))
                    # Not assertEqual: its diff of two long reports takes minutes.
                    self.assertEqual(big.returncode, 0)
                    self.assertTrue(big.stdout == cut.stdout, "not the report of the cut table")
                    said = "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): " + message + ".\n" \
                        if message else taken + csv_taken + ".\n"
                    self.assertEqual(big.stderr.decode(), said)
        tall = run(["--json", self.write("tall.csv", csv_of_records(records(1000, 1)))])
        cut = run(["--json", self.write("cut.csv", csv_of_records(records(1000, 1, 401)))])
        self.assertTrue(tall.stdout == cut.stdout, "not the document of the cut table")
        self.assertEqual(json.loads(tall.stdout)["series"][0]["forecast"][0]["t"], 601)

    def test_transpose(self):
        # Years across the columns, as statistics offices publish them.
        def across(years, first=2000):
            return [["Год"] + [str(first + y) for y in range(years)],
                    ["Выпуск"] + [str((y * 7) % 11 + y) for y in range(years)],
                    ["Затраты"] + [str((y * 5) % 9 + 2 * y) for y in range(years)]]
        def down(records):
            return [list(row) for row in zip(*records)]
        for suffix, make in ((".tdt", table_of_records), (".csv", csv_of_records)):
            with self.subTest(suffix):
                turned = run(["--transpose", self.write("across" + suffix, make(across(12)))])
                self.assertEqual((turned.returncode, turned.stderr), (0, b""))
                self.assertEqual(turned.stdout, run([self.write("down" + suffix, make(down(across(12))))]).stdout)
        # Turned before the limits: 700 years across keep their last 600.
        turned = run(["--transpose", self.write("wide.csv", csv_of_records(across(700)))])
        recent = run([self.write("recent.csv", csv_of_records(down(across(700))[:1] + down(across(700))[101:]))])
        self.assertEqual(turned.returncode, 0)
        self.assertTrue(turned.stdout == recent.stdout, "not the report of the most recent years")
        self.assertEqual(turned.stderr.decode(), "Таблица больше допустимой (не более 600 наблюдений и 50 рядов): "
                                                 "взяты наблюдения 101–700.\n")

    def test_json_document(self):
        document = self.json_of([])
        self.assertIsNone(document["error"])
        self.assertEqual(list(document), ["rows", "lead", "series", "error", "cell"])
        self.assertIsNone(document["cell"])
        series = document["series"][0]
        self.assertEqual(list(series), ["title", "Tcp", "Ycp", "a1", "a0", "S", "P", "random", "verdict", "student",
                                        "forecast", "labels"])
        self.assertEqual(series["labels"], ["1", "2", "3", "4", "5", "6", "7"])
        self.assertEqual((series["title"], series["Tcp"], series["a1"], series["P"]), ("Y1", 3, 0.6, 0))
        self.assertEqual((series["random"], series["verdict"]), (False, "неслучайными"))
        self.assertEqual(series["forecast"][0], {"t": 6, "k": 1, "Yp": 5.8, "lower": 4.677503, "upper": 6.9224973})

    def test_json_labels(self):
        # Years in column t of a CSV file go on past it, for every series alike.
        text = "t;Выпуск;Спрос\n" + "".join("%d;%d;%d\n" % (2010 + i, 3 * i + 1, i % 3) for i in range(14))
        document = self.json_of(["--lead", "3"], self.write("years.csv", text.encode()))
        years = [str(year) for year in range(2010, 2027)]
        self.assertEqual([series["labels"] for series in document["series"]], [years, years])
        # --rows takes the positions, and their labels, from the table's rows.
        fewer = self.json_of(["--rows", "4", "--lead", "2"], self.write("years.csv", text.encode()))
        self.assertEqual(fewer["series"][0]["labels"], years[:6])
        # The analysis names each forecast by its label, in the JSON and beside t in the text.
        path = self.write("years.csv", text.encode())
        analysis = self.json_of(["--lead", "3", "--analysis"], path)["series"][1]["analysis"]
        self.assertEqual([(row["t"], row["label"]) for row in analysis["prediction"]],
                         [(15, "2024"), (16, "2025"), (17, "2026")])
        self.assertEqual(list(analysis["prediction"][0]), ["t", "label", "yp", "lower", "upper"])
        lines = run(["--lead", "3", "--analysis", path]).stdout.decode().split("\n")
        self.assertEqual(sum(1 for line in lines if line.startswith("   16         2025   ")), 4)
        self.assertEqual(sum(1 for line in lines if line.startswith("   t          Метка  ")), 4)

    def reference(self, case):
        """The figures R gave for a case of the analysis' reference file."""
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "fixtures",
                            "analysis_reference.txt")
        lines, intervals, inside = {}, [], False
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, *values = line.split()
                if key == "case":
                    inside = values[0] == case
                elif inside and key == "interval":
                    intervals.append([float(v) for v in values])
                elif inside:
                    lines[key] = values
        return lines, intervals

    def test_analysis(self):
        # The worked example's analysis, its figures as R gives them.
        text = run(["--analysis", self.worked])
        self.assertEqual((text.returncode, text.stderr), (0, b""))
        lines = text.stdout.decode().split("\n")
        self.assertEqual(lines[0], "   Анализ тренда по Y1")
        self.assertIn("   Поворотные точки: p = 2; граница: 0; остатки случайны", lines)
        self.assertEqual(run(["--analysis", "--encoding", "cp1251", self.worked]).stdout.decode("cp1251"),
                         text.stdout.decode())
        for level in ("90", "95", "99"):
            with self.subTest(level=level):
                self.assertIn("Интервал прогноза (%s %%)" % level,
                              run(["--analysis", "--level", level, self.worked]).stdout.decode())

        document = self.json_of(["--analysis", "--level", "90"])
        series = document["series"][0]
        self.assertEqual(list(series)[-3:], ["forecast", "labels", "analysis"])
        analysis = series["analysis"]
        self.assertEqual(list(analysis), ["n", "level", "a0", "a1", "t_critical", "r2", "f", "s", "mape", "dw",
                                          "turning_points", "prediction", "confidence", "forms", "best"])
        self.assertEqual((analysis["n"], analysis["level"]), (5, 90))
        self.assertEqual(list(analysis["a1"]), ["value", "se", "t", "significant"])
        self.assertAlmostEqual(analysis["a1"]["value"], 0.6, delta=1e-12)
        # Fewer than 6 observations: no Durbin-Watson figures at all.
        self.assertEqual(analysis["dw"], {"value": None, "dl": None, "du": None, "verdict": None})
        self.assertEqual(analysis["turning_points"], {"count": 2, "bound": 0, "random": True})
        self.assertEqual([form["form"] for form in analysis["forms"]],
                         ["linear", "parabola", "exponential", "hyperbola", "logarithmic", "power"])
        self.assertEqual(list(analysis["forms"][0]), ["form", "applicable", "reason", "coefficients", "r2", "s",
                                                      "mape", "forecast"])
        self.assertIn(analysis["best"], [form["form"] for form in analysis["forms"]])
        self.assertEqual([row["t"] for row in analysis["prediction"]], [6, 7])

        # At 95 %, the bounds are R's predict(..., interval = "prediction").
        _, intervals = self.reference("worked5")
        analysis = self.json_of(["--analysis"])["series"][0]["analysis"]
        for row, confidence, ref in zip(analysis["prediction"], analysis["confidence"], intervals):
            self.assertEqual(row["t"], ref[0])
            for got, expected in zip((row["yp"], row["lower"], row["upper"], confidence["lower"], confidence["upper"]),
                                     ref[1:]):
                self.assertAlmostEqual(got, expected, delta=1e-9 * abs(expected))

    def test_analysis_of_unfit_forms_and_failures(self):
        negative = self.write("negative.csv", csv_of_records([["t", "Y1"], ["1", "-2"], ["2", "1"], ["3", "3"]]))
        forms = self.json_of(["--analysis"], negative)["series"][0]["analysis"]["forms"]
        self.assertEqual([(f["form"], f["applicable"], f["reason"]) for f in forms if not f["applicable"]],
                         [("parabola", False, "не применима: меньше 4 наблюдений"),
                          ("exponential", False, "не применима: есть значения не больше 0"),
                          ("power", False, "не применима: есть значения не больше 0")])
        self.assertEqual([(f["coefficients"], f["forecast"], f["r2"]) for f in forms if not f["applicable"]],
                         [(None, None, None)] * 3)
        # A failing series: the analysis of the series before it, then the error.
        broken = self.write("broken.tdt", BROKEN)
        result = run(["--analysis", broken])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), BROKEN_ERROR)
        self.assertTrue(result.stdout.decode().startswith("   Анализ тренда по Y1\n"))
        self.assertNotIn("Y2", result.stdout.decode())

    def test_file_errors(self):
        folder = self.dir.name
        odd = os.path.join(folder.encode(), b"\xff\xfe.tdt")
        cases = [
            # The system's reason follows, in the C locale's words whatever the environment's.
            ([os.path.join(folder, "none.tdt")],
             "Cannot open file %s/none.tdt\nПричина: No such file or directory\n" % folder),
            ([folder], "Cannot open file %s\nПричина: Is a directory\n" % folder),
            (["/dev/zero"], "Cannot open file /dev/zero\nПричина: Invalid argument\n"),
            ([self.write("bad.tdt", b"abc\r\n1\r\n")], "'abc' is not a valid integer value\n"),
            ([self.write("cyr.tdt", "два\r\n".encode("cp1251"))], "'два' is not a valid integer value\n"),
            ([self.write("empty.tdt", b"")], "'' is not a valid integer value\n"),
            ([self.write("line.tdt", b"\x82" * 1000000)], "'%s…' is not a valid integer value\n" % ("‚" * 64)),
            ([self.write("nul.tdt", b"2\0\r\n6\r\n")], "Файл %s/nul.tdt не является таблицей данных: ожидается "
             "файл .tdt, CSV или текст с разделителями.\n" % folder),
            ([self.write("rows.tdt", b"2\r\n6 \r\n")], "'6 ' is not a valid integer value\n"),
            ([self.write("big.tdt", b"5000\r\n5000\r\n")],
             "Table too large: 5000 columns x 5000 rows (at most 4194304 cells)\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(args, env={"LC_ALL": "ru_RU.UTF-8"})
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), message)
        # A file name's own bytes go into the message unchanged.
        result = subprocess.run([TOOL.encode(), odd], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(result.stderr, b"Cannot open file " + odd + "\nПричина: No such file or directory\n".encode())

    def test_calculation_error_keeps_what_came_before(self):
        path = self.write("broken.tdt", BROKEN)
        report = run([path])
        self.assertEqual(report.returncode, 1)
        self.assertEqual(report.stderr.decode(), BROKEN_ERROR)
        lines = report.stdout.decode().split("\n")
        self.assertEqual(lines[-3:], ["", "   Прогнозные значения по Y2", ""])
        self.assertEqual(report.stdout.decode().count("Коэффициент t-Стьюдента"), 1)

        listed = run(["--forecast-list", path])
        self.assertEqual(listed.returncode, 1)
        self.assertEqual(listed.stdout.decode().split("\n"), [
            "2.79999971389771", "3.39999985694885", "4", "4.59999990463257", "5.19999980926514",
            "5.80000019073486", "6.40000009536743", ""])

        document = run(["--json", path])
        self.assertEqual(document.returncode, 1)
        parsed = json.loads(document.stdout)
        self.assertEqual(len(parsed["series"]), 1)
        self.assertEqual(parsed["error"], "Ошибка ввода. Заполните таблицу полностью!")
        self.assertEqual(parsed["cell"], {"column": 2, "row": 3, "text": ""})
        self.assertEqual(document.stderr.decode(), BROKEN_ERROR)

    def test_calculation_error_names_the_cell(self):
        long_title = "Выручка" * 10
        long_text = "ж" * 70
        cases = [
            # title, cells of Y1, labels, the line after the message, the JSON cell
            ("Y1", ["2", "4", "н/д", "", "5"], None, "Ряд «Y1», наблюдение 3 (2002): 'н/д' не является числом.\n",
             {"column": 1, "row": 3, "text": "н/д"}),
            (long_title, ["2", long_text, "5", "4", "5"], None,
             "Ряд «%s…», наблюдение 2 (2001): '%s…' не является числом.\n" % (long_title[:64], "ж" * 64),
             {"column": 1, "row": 2, "text": long_text}),
            ("Y1", ["2", "4", "1e5000", "4", "5"], None,
             "Ряд «Y1», наблюдение 3 (2002): '1e5000' не является числом.\n", {"column": 1, "row": 3, "text": "1e5000"}),
            # An empty cell, and an empty label: no parenthesis.
            ("Y1", ["2", "4", "5", "", "5"], ["1", "2", "3", "", "5"], "Ряд «Y1», наблюдение 4: ячейка пуста.\n",
             {"column": 1, "row": 4, "text": ""}),
            # The arithmetic failed: no cell to name.
            ("Y1", ["1e20", "5e20", "1e20", "5e20", "1e20"], None, "", None),
        ]
        for title, values, labels, line, cell in cases:
            with self.subTest(title=title[:8], values=values[:3]):
                labels = labels or [str(2000 + i) for i in range(len(values))]
                path = self.write("cell.tdt", table_of_records(
                    [["t/Y", title]] + [[label, v] for label, v in zip(labels, values)]))
                report = run([path])
                self.assertEqual((report.returncode, report.stderr.decode()), (1, INPUT_ERROR + line))
                document = run(["--json", path])
                self.assertEqual(json.loads(document.stdout)["cell"], cell)

    def test_encodings(self):
        utf8 = run([self.worked])
        cp1251 = run(["--encoding", "cp1251", self.worked])
        self.assertEqual(cp1251.stdout, utf8.stdout.decode().encode("cp1251"))
        # JSON is UTF-8 whatever the encoding says.
        document = run(["--json", "--encoding=cp1251", self.worked])
        self.assertIn("неслучайными".encode(), document.stdout)

    def test_separator_follows_the_locale_unless_set(self):
        comma = self.write("comma.tdt", COMMA)
        russian = run([comma], env={"LANG": "ru_RU.UTF-8", "LC_ALL": None})
        self.assertEqual(russian.returncode, 0, russian.stderr)
        self.assertIn("   a0= 2,".encode(), russian.stdout)
        self.assertIn("\t2,500000000".encode(), russian.stdout)
        self.assertEqual(run([comma]).returncode, 1)  # "2,5" is no number under "."
        chosen = run(["--decimal", ",", comma])
        self.assertEqual(chosen.stdout, russian.stdout)
        point = run(["--decimal=.", self.worked], env={"LC_ALL": "ru_RU.UTF-8"})
        self.assertEqual(point.stdout, run([self.worked]).stdout)
        # Any character the code page holds may serve, given as UTF-8.
        letter = run(["--decimal", "ж", self.write("zh.tdt", COMMA.replace(b",", "ж".encode("cp1251")))])
        self.assertIn("a0= 2ж".encode(), letter.stdout)

    def test_csv_reads_as_the_same_cells_in_a_table_file(self):
        worked = [["t/Y", "Y1"]] + [[str(t), y] for t, y in zip(range(1, 6), ["2", "4", "5", "4", "5"])]
        titled = [["Год", "Выпуск, т", "Цена \"опт\""]] + [
            [str(2000 + t), str(10 + t * t % 7), "%d.%d" % (t * 3 % 11, t)] for t in range(1, 21)]
        broken = [["t/Y", "Y1", "Y2"], ["1", "2", "1"], ["2", "4", "2"], ["3", "5", ""], ["4", "4", "4"],
                  ["5", "5", "5"]]
        cases = [
            ("worked", worked, {}),
            ("utf8Quoted", titled, {"quote_all": True}),
            ("cp1251Tabs", titled, {"separator": "\t", "encoding": "cp1251"}),
            ("commas", titled, {"separator": ",", "encoding": "utf-8"}),
            ("broken", broken, {}),
        ]
        for name, records, dialect in cases:
            for args in ([], ["--forecast-list"], ["--json", "--lead", "5"], ["--rows", "3"]):
                with self.subTest(name=name, args=args):
                    expected = run(args + [self.write(name + ".tdt", table_of_records(records))])
                    got = run(args + [self.write(name + ".Csv", csv_of_records(records, **dialect))])
                    self.assertEqual(expected.returncode, 1 if name == "broken" else 0)
                    self.assertEqual((got.returncode, got.stdout, got.stderr),
                                     (expected.returncode, expected.stdout, expected.stderr))
        # Numbers in the first record: the header row is made; the separator
        # of the numbers follows the one in use.
        numbers = self.write("numbers.csv", b"1;2.5\r\n2;4\r\n3;5\r\n4;4\r\n5;5\r\n")
        for decimal, cells in ((",", COMMA), (".", COMMA.replace(b",", b"."))):
            with self.subTest(decimal=decimal):
                expected = run(["--decimal", decimal, self.write("numbers.tdt", cells)])
                self.assertEqual(expected.returncode, 0)
                self.assertEqual(run(["--decimal", decimal, numbers]).stdout, expected.stdout)

    def test_csv_as_spreadsheets_write_it(self):
        # Years or quarters in column t, a title line above the table and
        # notes below it, numbers grouped with no-break spaces: the report of
        # the table alone, numbered 1 ... n.
        numbered = self.write("numbered.tdt", table_of_records(
            [["t/Y", "Выручка"]] + [[str(i), v] for i, v in enumerate(["1512,3", "1600", "1580,5", "1701,25"], 1)]))
        expected = run(["--decimal", ",", numbered])
        self.assertEqual(expected.returncode, 0, expected.stderr)
        rows = [["2012", "1\u00A0512,30"], ["2013", "1\u00A0600"], ["2014", "1\u00A0580,50"], ["2015", "1\u202F701,25"]]
        files = {
            "years.csv": csv_of_records([["Год", "Выручка"]] + rows),
            "quarters.csv": csv_of_records([["Квартал", "Выручка"]] + [["2012 Q%d" % q, v] for q, (_, v) in
                                                                        enumerate(rows, 1)]),
            "titled.csv": csv_of_records([["Таблица 1. Основные показатели, 2012–2023 гг.", ""], ["", ""],
                                          ["Год", "Выручка"]] + rows + [["", ""], ["Источник: отчёт", ""]]),
            "unicode.txt": csv_of_records([["Год", "Выручка"]] + rows, separator="\t", encoding="utf-16"),
        }
        for name, data in files.items():
            with self.subTest(name=name):
                got = run(["--decimal", ",", self.write(name, data)])
                self.assertEqual((got.returncode, got.stderr), (0, b""))
                self.assertEqual(got.stdout, expected.stdout)

    def test_workbooks(self):
        # The statistics office's sheet as LibreOffice Calc saved it: the
        # report of the same table typed in; the second sheet by number or name.
        books = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "workbooks")
        dates = ["31.12.%d" % year for year in range(2018, 2024)]
        first = self.write("first.tdt", table_of_records(
            [["Дата", "Выручка, млн руб.", "Доля экспорта", "Прибыль, руб."]] + [
                [d, a, b, c] for d, a, b, c in zip(
                    dates, ["1512,3", "1634,75", "1498", "1720,4", "1815,05", "1902,6"],
                    ["0,125", "0,131", "0,118", "0,142", "0,15", "0,157"],
                    ["20500,5", "21000", "19875,25", "22350", "23100,75", "24010"])]))
        second = self.write("second.tdt", table_of_records(
            [["Год", "Численность, чел."]] + [[str(y), v] for y, v in zip(
                range(2018, 2023), ["1250", "1284", "1190", "1302", "1347"])]))
        for name in ("statistics.xlsx", "statistics.ods"):
            book = os.path.join(books, name)
            for args, typed in (([], first), (["--sheet", "1"], first), (["--sheet", "2"], second),
                                (["--sheet=Численность"], second)):
                with self.subTest(name=name, args=args):
                    expected = run(["--decimal", ",", typed])
                    got = run(["--decimal", ","] + args + [book])
                    self.assertEqual(expected.returncode, 0, expected.stderr)
                    self.assertEqual((got.returncode, got.stderr, got.stdout), (0, b"", expected.stdout))
            for sheet in ("3", "0", "Лист1"):
                with self.subTest(name=name, sheet=sheet):
                    got = run(["--sheet", sheet, book])
                    self.assertEqual((got.returncode, got.stdout, got.stderr.decode()), (
                        2, b"", "vega-report: --sheet: no sheet '%s' in %s (sheets: Показатели, Численность)\n"
                        % (sheet, book)))
        got = run(["--sheet", "1", self.worked])
        self.assertEqual((got.returncode, got.stdout, got.stderr.decode()),
                         (2, b"", "vega-report: --sheet: not a workbook: %s\n" % self.worked))
        # Legacy .xls is not read; a damaged or unknown workbook says so.
        for name, data, message in (
                ("book.xls", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1",
                 "Файл %s — книга электронной таблицы. Сохраните лист в формате CSV и откройте CSV.\n"),
                ("book.xlsx", b"PK\x03\x04\x14\x00",
                 "Ошибка в файле %s: книга электронной таблицы повреждена или не поддерживается.\n"),
                ("book.csv", b"PK\x03\x04",
                 "Ошибка в файле %s: книга электронной таблицы повреждена или не поддерживается.\n")):
            with self.subTest(name=name):
                path = self.write(name, data)
                result = run([path])
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()), (2, b"", message % path))

    def test_csv_errors(self):
        unclosed = self.write("quote.csv", b"t;Y\r\n1;\"2\r\n")
        big = self.write("big.csv", b"," * 4194304 + b"1")
        title = self.write("title.csv", b"t/Y;" + b"7" * 1048577 + b"\r\n1;2\r\n2;4\r\n3;5\r\n")
        # No cell: nothing but line breaks, separators, blanks and a mark;
        # also a spreadsheet's "Unicode text", read as CSV for its mark.
        empty = self.write("empty.csv", b"")
        blanks = self.write("blanks.CSV", b"\xef\xbb\xbf;; \t,\r\n\r\n")
        unicode = self.write("unicode.txt", "\ufeff\t \r\n".encode("utf-16-le"))
        cases = [
            (empty, "Файл %s не содержит таблицы.\n" % empty),
            (blanks, "Файл %s не содержит таблицы.\n" % blanks),
            (unicode, "Файл %s не содержит таблицы.\n" % unicode),
            # A table file keeps its own rule.
            (self.write("empty.tdt", b""), "'' is not a valid integer value\n"),
            (title, "Ошибка в файле %s: ячейка в строке 1 длиннее 1048576 знаков.\n" % title),
            (unclosed, "Ошибка в файле %s: незакрытая кавычка в строке 2.\n" % unclosed),
            (big, "Table too large: 4194305 columns x 1 rows (at most 4194304 cells)\n"),
            (self.dir.name + "/none.csv",
             "Cannot open file %s/none.csv\nПричина: No such file or directory\n" % self.dir.name),
        ]
        for path, message in cases:
            with self.subTest(path=path):
                result = run([path])
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()), (2, b"", message))

    def test_failed_writes_are_errors(self):
        with open("/dev/full", "wb") as full:
            result = run([self.worked], stdout=full)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"Stream write error\n")
        # A reader that has gone away.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = run([self.worked], stdout=writer)
        finally:
            os.close(writer)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"Stream write error\n")

    def test_failed_write_keeps_the_calculation_failure(self):
        broken = self.write("broken.tdt", BROKEN)
        for args in ([broken], ["--forecast-list", broken], ["--json", broken]):
            with self.subTest(args=args):
                with open("/dev/full", "wb") as full:
                    result = run(args, stdout=full)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), "Stream write error\n" + BROKEN_ERROR)

    def test_running_out_of_memory_is_a_message(self):
        if SANITIZED:
            self.skipTest("sanitizer runtimes need more address space")
        # Twenty titles of a megabyte each, as long as a cell may be: their
        # copies (read, stored, reported) run out of address space at one
        # step or another, as the limit grows.
        cells = ["21", "4", "t/Y", "1", "2", "3"]
        for _ in range(20):
            cells += ["x" * (1 << 20), "1", "2", "4"]
        big = self.write("big.tdt", table_file(cells))
        statuses = set()
        for mib in (24, 48, 72, 96, 256):
            with self.subTest(mib=mib):
                result = run([big], address_space=mib << 20)
                self.assertIn((result.returncode, result.stderr), {(0, b""), (2, b"Out of memory\n")})
                statuses.add(result.returncode)
        self.assertEqual(statuses, {0, 2})


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1] == "--sanitized":
        SANITIZED = True
        sys.argv.pop(1)
    unittest.main()
