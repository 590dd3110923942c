#!/usr/bin/env python3
"""Compare vega-report with the reference model, byte for byte.

Usage: python3 tests/model/compare.py --tool build/vega-report [--seed S] [--count K]

1. Every case of cases.txt: the tool's stdout and exit code against
   expected/ID.stdout and expected/ID.exit.
2. K small random tables (fixed seed, so every run sees the same ones):
   the tool against the model run on the same file with the same options.

Prints a unified diff of the first mismatch; exits 1 on any mismatch.
"""

import argparse
import difflib
import os
import random
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_expected import (EXPECTED_DIR, MANIFEST, command, model_program,  # noqa: E402
                           read_manifest)
import vega_model  # noqa: E402

# Generous: only here so that a hung tool cannot hang the suite.
RUN_LIMIT_SECONDS = 300


def run(program, options, table_file):
    try:
        proc = subprocess.run(command(program, options, table_file),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=RUN_LIMIT_SECONDS)
    except subprocess.TimeoutExpired:
        return b"", "did not finish"
    return proc.stdout, proc.returncode


def decoded(data, options):
    encoding = "cp1251" if "cp1251" in options else "utf-8"
    try:
        if encoding == "cp1251":
            return vega_model.decode_1251(data)
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def show_diff(name, options, want, got):
    """Unified diff of expected and actual stdout, tabs and ends made visible."""
    want_text, got_text = decoded(want, options), decoded(got, options)
    if want_text is None or got_text is None or want_text == got_text:
        # Undecodable or differing only below the text level: compare bytes.
        want_lines = [repr(l) + "\n" for l in want.splitlines(keepends=True)]
        got_lines = [repr(l) + "\n" for l in got.splitlines(keepends=True)]
    else:
        visible = lambda l: l.replace("\t", "\\t").replace("\r", "\\r").rstrip("\n") + "$\n"
        want_lines = [visible(l) for l in want_text.splitlines(keepends=True)]
        got_lines = [visible(l) for l in got_text.splitlines(keepends=True)]
    sys.stdout.writelines(difflib.unified_diff(
        want_lines, got_lines, fromfile=name + " (expected)", tofile=name + " (vega-report)"))
    sys.stdout.write("\n")


class Checker:
    def __init__(self):
        self.failures = []

    def check(self, name, options, table_file, want_out, want_code, got_out, got_code):
        if want_out == got_out and want_code == got_code:
            return
        first = not self.failures
        self.failures.append(name)
        print("MISMATCH %s: %s" % (name, " ".join(options + [table_file])))
        if want_code != got_code:
            print("  exit code: expected %s, got %s" % (want_code, got_code))
        if first and want_out != got_out:
            show_diff(name, options, want_out, got_out)


# ---------------------------------------------------------------------------
# Random tables
# ---------------------------------------------------------------------------

TITLES = ["Y{}", "Ряд {}", "Выручка {}", "Спрос, шт. {}", "Цена №{}"]


def number_text(rng, value, decimals, sep):
    text = "%.*f" % (decimals, value)
    if rng.random() < 0.05:
        text = "%.*e" % (decimals, value)
        text = text.replace("e+0", "E").replace("e-0", "E-")
    return text.replace(".", sep)


def random_case(rng, index):
    """Returns (file bytes, options) for one random table."""
    sep = rng.choice([".", ","])
    n = rng.randint(2, 12)
    m = rng.randint(1, 3)
    decimals = rng.randint(0, 4)

    kind = rng.random()
    if kind < 0.7:
        times = [str(i) for i in range(1, n + 1)]
    elif kind < 0.85:
        start, step = rng.randint(-5, 2020), rng.choice([1, 2, 5])
        times = [str(start + step * i) for i in range(n)]
    else:
        t = rng.uniform(-3, 3)
        times = []
        for _ in range(n):
            t += rng.uniform(0.1, 2.5)
            times.append(number_text(rng, t, rng.randint(0, 3), sep))

    columns = [["t/Y"] + times]
    for s in range(1, m + 1):
        # Now and then values too wide for their report columns.
        scale = 10 ** rng.randint(8, 15) if rng.random() < 0.15 else 1
        base = scale * (rng.uniform(-20, 200) if rng.random() < 0.8 else rng.uniform(-2, 2))
        slope = scale * rng.uniform(-5, 5)
        noise = scale * rng.uniform(0, 10)
        values = []
        for i in range(1, n + 1):
            v = base + slope * i + rng.uniform(-noise, noise)
            if rng.random() < 0.05:
                v = -v
            values.append(number_text(rng, v, decimals, sep))
        columns.append([rng.choice(TITLES).format(s)] + values)

    roll = rng.random()
    if roll < 0.12:                      # an empty cell somewhere in the data
        c = rng.randint(0, m)
        columns[c][rng.randint(1, n)] = ""
    elif roll < 0.16:                    # the other separator in one cell
        other = "," if sep == "." else "."
        c = rng.randint(1, m)
        columns[c][rng.randint(1, n)] = "1" + other + "5"

    lines = [str(m + 1), str(n + 1)] + [cell for col in columns for cell in col]
    data = vega_model.encode_1251("".join(line + "\r\n" for line in lines))

    options = []
    if rng.random() < 0.75:
        options += ["--lead", str(rng.randint(1, 6))]
    if rng.random() < 0.3:
        options += ["--rows", str(rng.choice([1, max(1, n - 2), n - 1, n + 1, n + 3]))]
    mode = rng.random()
    if mode < 0.2:
        options.append("--json")
    else:
        if mode < 0.4:
            options.append("--forecast-list")
        if rng.random() < 0.3:
            options += ["--encoding", "cp1251"]
    options += ["--decimal", sep]
    return data, options


def main():
    ap = argparse.ArgumentParser(description="Compare vega-report with the model.")
    ap.add_argument("--tool", required=True, help="path to vega-report")
    ap.add_argument("--seed", type=int, default=1729)
    ap.add_argument("--count", type=int, default=40, help="number of random tables")
    ap.add_argument("--keep", metavar="DIR", help="keep the random tables in DIR")
    args = ap.parse_args()

    tool = os.path.abspath(args.tool)
    if not os.access(tool, os.X_OK):
        print("compare.py: no executable tool at %s" % tool)
        return 1
    checker = Checker()

    cases = read_manifest(MANIFEST)
    for case_id, table_file, options in cases:
        with open(os.path.join(EXPECTED_DIR, case_id + ".stdout"), "rb") as fh:
            want_out = fh.read()
        with open(os.path.join(EXPECTED_DIR, case_id + ".exit")) as fh:
            want_code = int(fh.read().strip())
        got_out, got_code = run([tool], options, table_file)
        checker.check(case_id, options, table_file, want_out, want_code, got_out, got_code)

    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as tmp:
        folder = args.keep or tmp
        os.makedirs(folder, exist_ok=True)
        for i in range(args.count):
            data, options = random_case(rng, i)
            table_file = os.path.join(folder, "random%03d.tdt" % i)
            with open(table_file, "wb") as fh:
                fh.write(data)
            want_out, want_code = run(model_program(), options, table_file)
            got_out, got_code = run([tool], options, table_file)
            checker.check("random%03d" % i, options, table_file,
                          want_out, want_code, got_out, got_code)

    total = len(cases) + args.count
    if checker.failures:
        print("%d of %d comparisons differ: %s"
              % (len(checker.failures), total, " ".join(checker.failures)))
        return 1
    print("all %d comparisons match (%d cases, %d random tables, seed %d)"
          % (total, len(cases), args.count, args.seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
