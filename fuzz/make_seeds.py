"""Writes the fuzz targets' seed corpora from what the tests already hold:
the model's table files, the texts of the CSV, number-text and paste tests,
the numbers of the number-text and calculation tests as report column
values, the argument vectors of the command-line tests, and the tests'
workbooks, whole and as their XML parts.

    python3 fuzz/make_seeds.py OUT    # OUT/<target>/<n>, one input a file

Each target reads its settings from the end of its input (FuzzedDataProvider
takes integers from the back), so a seed is the test's bytes followed by
those settings."""

import ast
import fractions
import hashlib
import os
import re
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Settings bytes as the targets consume them from the end: the decimal
# separator (0 for ".", 1 for ","), then for tables the lead period and the
# number of rows.
POINT, COMMA = b"\x00", b"\x01"
TABLE_SETTINGS = b"\x01\x04"  # lead 2, rows 5
# For a paste: the cell (row, column), the series and rows of the table,
# the separator.
PASTE_SETTINGS = b"\x00\x00\x01\x04"

C_STRING = re.compile(rb'"((?:[^"\\\n]|\\.)*)"')
C_ESCAPE = re.compile(rb"\\(x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|[0-7]{1,3}|.)")


def c_literal_bytes(body):
    """The bytes of a C++ narrow string literal's body, as GCC encodes them."""
    def unescape(match):
        code = match.group(1)
        if code.startswith(b"x"):
            return bytes([int(code[1:], 16) & 0xFF])
        if code.startswith(b"u"):
            return chr(int(code[1:], 16)).encode()
        if code[:1].isdigit():
            return bytes([int(code, 8) & 0xFF])
        return {b"n": b"\n", b"r": b"\r", b"t": b"\t"}.get(code, code)
    return C_ESCAPE.sub(unescape, body)


def table_seeds():
    folder = os.path.join(ROOT, "tests", "model", "cases")
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            table = f.read()
        for decimal in (POINT, COMMA):
            yield table + decimal + TABLE_SETTINGS


def literals(test):
    """The string literals of a core test."""
    with open(os.path.join(ROOT, "tests", "core", test), "rb") as f:
        source = f.read()
    for match in C_STRING.finditer(source):
        yield c_literal_bytes(match.group(1))


def csv_seeds():
    for text in literals("csv_file_test.cpp"):
        for decimal in (POINT, COMMA):
            yield text + decimal + TABLE_SETTINGS


def number_seeds():
    for text in literals("number_text_test.cpp"):
        for decimal in (POINT, COMMA):
            yield text + decimal


def report_column_seed(value, single):
    """The input that makes the report column target build `value`: from
    the front, the single and sign flags, the exponent (high byte consumed
    first), the 64-bit significand (most significant byte consumed first)
    and the separator, as FuzzedDataProvider takes them from the back."""
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    while magnitude >= fractions.Fraction(2) ** (exponent + 1):
        exponent += 1
    while magnitude < fractions.Fraction(2) ** exponent:
        exponent -= 1
    significand = round(magnitude * fractions.Fraction(2) ** (63 - exponent))
    if significand >= 2 ** 64:
        significand //= 2
        exponent += 1
    offset = exponent + 16445
    if not 0 <= offset <= 32828:
        return None
    return (bytes([int(single), int(value < 0), offset & 0xFF, offset >> 8]) +
            significand.to_bytes(8, "little") + POINT)


def report_column_seeds():
    for test in ("number_text_test.cpp", "calculation_test.cpp"):
        for text in literals(test):
            try:
                value = fractions.Fraction(text.decode("ascii").strip())
            except (UnicodeDecodeError, ValueError, ZeroDivisionError):
                continue
            if value == 0:
                continue
            for single in (False, True):
                seed = report_column_seed(value, single)
                if seed is not None:
                    yield seed


def paste_seeds():
    for test in ("text_block_test.cpp", "paste_test.cpp"):
        for text in literals(test):
            for decimal in (POINT, COMMA):
                yield text + PASTE_SETTINGS + decimal


def cli_seeds():
    """Every list of strings in the command-line tests, the test's table
    names standing for the target's fixed tables."""
    nodes = []
    for name in ("cli_test.py", "batch_test.py"):
        with open(os.path.join(ROOT, "tests", "cli", name), encoding="utf-8") as f:
            nodes += ast.walk(ast.parse(f.read()))
    for node in nodes:
        if not isinstance(node, ast.List):
            continue
        args = []
        for element in node.elts:
            if isinstance(element, ast.Constant) and isinstance(element.value, str):
                args.append(element.value.encode())
            elif isinstance(element, (ast.Name, ast.Attribute)):
                args.append(b"@1")
            else:
                break
        else:
            for table in (b"@1", b"@2", b"@3", b"@4"):
                vector = [table if a == b"@1" else a for a in args]
                yield b"".join(a + b"\0" for a in vector) + POINT


def position_labels_seeds():
    """A count of positions, then the labels (FuzzedDataProvider's random-length
    strings end at a backslash not followed by one)."""
    rows = [
        ["2021", "2022", "2023"], ["1990", "1995", "2000"], ["007", "008", "009"],
        ["2012 Q3", "2012 Q4", "2013 Q1"], ["II кв. 2012", "III кв. 2012", "IV кв. 2012"],
        ["2012-10", "2012-11", "2012-12"], ["ноя 2012", "дек 2012", "янв 2013"],
        ["Ноябрь 2012", "Декабрь 2012", "Январь 2013"], ["a", "b", ""],
    ]
    for labels in rows:
        body = b"\\ ".join(label.encode("cp1251") for label in labels)
        # The count is read from the input's end.
        yield body + bytes([17, 0])


def workbook_seeds(suffix, content):
    """The tests' workbooks whole, and the XML parts of the LibreOffice ones
    as the target packs them; the settings after each."""
    folder = os.path.join(ROOT, "tests", "core", "workbooks")
    # The default sheet (1 of -1 ... 3), ".", then lead 2 and rows 5.
    settings = b"\x01" + POINT + TABLE_SETTINGS
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith(suffix) or os.path.getsize(path) > 65536:
            continue
        with open(path, "rb") as f:
            book = f.read()
        yield book + settings
        # The parts of the readable ones, the hostile left whole.
        try:
            with zipfile.ZipFile(path) as z:
                sizes = {info.filename: info.file_size for info in z.infolist()}
                if any(sizes.get(part, 0) > 65536 for part in content):
                    continue
                parts = [z.read(part) if part in sizes else b"" for part in content]
        except (zipfile.BadZipFile, RuntimeError):
            continue
        yield b"\0".join(parts) + settings


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)


def main():
    out = sys.argv[1]
    write(os.path.join(out, "table_file_fuzz"), table_seeds())
    write(os.path.join(out, "csv_file_fuzz"), csv_seeds())
    write(os.path.join(out, "number_text_fuzz"), number_seeds())
    write(os.path.join(out, "cli_fuzz"), cli_seeds())
    write(os.path.join(out, "paste_fuzz"), paste_seeds())
    write(os.path.join(out, "report_column_fuzz"), report_column_seeds())
    write(os.path.join(out, "position_labels_fuzz"), position_labels_seeds())
    write(os.path.join(out, "xlsx_fuzz"), workbook_seeds(
        ".xlsx", ["xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"]))
    write(os.path.join(out, "ods_fuzz"), workbook_seeds(".ods", ["content.xml"]))


if __name__ == "__main__":
    main()
