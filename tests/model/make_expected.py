#!/usr/bin/env python3
"""Regenerate expected/ from the model for every case of cases.txt.

Usage: python3 tests/model/make_expected.py

For each case it writes expected/ID.stdout (the exact stdout bytes) and
expected/ID.exit (the exit code and a line feed).  Only the model produces
these files; vega-report is never run here.
"""

import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = os.path.join(HERE, "vega_model.py")
CASES_DIR = os.path.join(HERE, "cases")
EXPECTED_DIR = os.path.join(HERE, "expected")
MANIFEST = os.path.join(HERE, "cases.txt")


def read_manifest(path=MANIFEST):
    """Returns [(id, file path, [options])] in manifest order."""
    cases = []
    seen = set()
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            words = shlex.split(line)
            case_id, rest = words[0], words[1:]
            files = [w for w in rest if w.endswith(".tdt")]
            if len(files) != 1 or case_id in seen:
                raise SystemExit("%s:%d: bad case line" % (path, number))
            seen.add(case_id)
            options = [w for w in rest if w != files[0]]
            cases.append((case_id, os.path.join(CASES_DIR, files[0]), options))
    return cases


def command(program, options, table_file):
    """Options first, then the table file, for the model and the tool alike."""
    return program + options + [table_file]


def run(program, options, table_file):
    proc = subprocess.run(command(program, options, table_file),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    return proc.stdout, proc.returncode


def model_program():
    return [sys.executable, MODEL]


def main():
    os.makedirs(EXPECTED_DIR, exist_ok=True)
    cases = read_manifest()
    wanted = set()
    for case_id, table_file, options in cases:
        out, code = run(model_program(), options, table_file)
        if code not in (0, 1, 2):
            raise SystemExit("model failed on %s (exit %d)" % (case_id, code))
        for suffix, data in ((".stdout", out), (".exit", b"%d\n" % code)):
            name = case_id + suffix
            wanted.add(name)
            with open(os.path.join(EXPECTED_DIR, name), "wb") as fh:
                fh.write(data)
    # Drop files of cases that left the manifest.
    for name in os.listdir(EXPECTED_DIR):
        if name not in wanted:
            os.remove(os.path.join(EXPECTED_DIR, name))
    print("%d cases written to %s" % (len(cases), EXPECTED_DIR))


if __name__ == "__main__":
    main()
