"""vega-report on many files at once: each file's output as its single run
gives it, on standard output after a header line or in a folder of outputs;
each file's messages with its name before them; the worst status; standard
input as a file; the progress line on a terminal."""

import fcntl
import json
import os
import pty
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import cli_test
from cli_test import BROKEN, WORKED, csv_of_records, run, table_file, table_of_records

# Records of a table that calculates, as CSV; one that fails at a cell.
RECORDS = [["Год", "Выпуск"]] + [[str(2000 + i), str(10 + i * i % 7)] for i in range(1, 9)]
TEXT_CELL = [["t/Y", "Y1"], ["1", "2"], ["2", "н/д"], ["3", "5"]]
# The largest table: its report is some megabytes.
LARGEST = table_of_records([["t/Y"] + ["Y%d" % c for c in range(1, 51)]] +
                           [[str(r)] + [str((r * 7 + c) % 13 + c) for c in range(1, 51)] for r in range(1, 601)])


class Batch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.here = self.dir.name
        # Good, failing and unreadable files, by the names the command line gives.
        self.files = {
            "worked.tdt": WORKED,
            "years.csv": csv_of_records(RECORDS),
            "broken.tdt": BROKEN,
            "cell.CSV": csv_of_records(TEXT_CELL),
            "bad.tdt": b"abc\r\n1\r\n",
            "book.xlsx": b"PK\x03\x04\x14\x00",
            "sub/worked.tdt": WORKED,
        }
        os.mkdir(os.path.join(self.here, "sub"))
        for name, data in self.files.items():
            self.write(name, data)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.here, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_here(self, args, **kwargs):
        return run(args, cwd=self.here, **kwargs)

    def single(self, args, name, stdin=None):
        return subprocess.run([cli_test.TOOL] + args + [name], cwd=self.here, stdin=stdin,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C.UTF-8"))

    def test_each_output_is_its_single_run(self):
        names = ["worked.tdt", "broken.tdt", "none.tdt", "years.csv", "bad.tdt", "cell.CSV", "book.xlsx",
                 "sub/worked.tdt"]
        for args in ([], ["--forecast-list"], ["--encoding", "cp1251", "--lead", "4"], ["--rows", "3"],
                     ["--analysis", "--level", "99"]):
            with self.subTest(args=args):
                batch = self.run_here(args + names)
                singles = {name: self.single(args, name) for name in names}
                self.assertEqual(batch.returncode, max(s.returncode for s in singles.values()))
                # head's form: a header for each file that was read, an
                # empty line before every header but the first.
                expected = b"\n".join(cli_test_header(name, args) + singles[name].stdout
                                      for name in names if singles[name].returncode != 2 or singles[name].stdout)
                self.assertTrue(batch.stdout == expected, "not the single runs' outputs after their headers")
                self.assertEqual(batch.stderr.decode(), "".join(
                    "vega-report: %s: %s" % (name, singles[name].stderr.decode())
                    for name in names if singles[name].stderr))

    def test_sheet_applies_to_each_workbook(self):
        # A file that is no workbook, or lacks the sheet, fails on its own
        # with the single run's usage message; the workbooks go on.
        books = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "workbooks")
        names = [os.path.join(books, "statistics.xlsx"), "worked.tdt", os.path.join(books, "cells.xlsx"),
                 os.path.join(books, "statistics.ods")]
        args = ["--sheet", "2"]
        batch = self.run_here(args + names)
        singles = {name: self.single(args, name) for name in names}
        self.assertEqual([singles[name].returncode for name in names], [0, 2, 2, 0])
        self.assertEqual(batch.returncode, 2)
        self.assertEqual(batch.stdout, cli_test_header(names[0], args) + singles[names[0]].stdout + b"\n" +
                         cli_test_header(names[3], args) + singles[names[3]].stdout)
        self.assertEqual(batch.stderr.decode(), "".join(
            "vega-report: %s: %s" % (name, singles[name].stderr.decode()[len("vega-report: "):])
            for name in names[1:3]))

    def test_json_lines(self):
        names = ["worked.tdt", "none.tdt", "broken.tdt", "years.csv", "cell.CSV"]
        batch = self.run_here(["--json", "--analysis"] + names)
        self.assertEqual(batch.returncode, 2)
        lines = batch.stdout.split(b"\n")
        self.assertEqual(lines[-1], b"")
        read = [name for name in names if name != "none.tdt"]
        self.assertEqual(len(lines) - 1, len(read))
        for name, line in zip(read, lines):
            with self.subTest(name=name):
                document = json.loads(line)
                self.assertEqual(list(document)[0], "file")
                self.assertEqual(document["file"], name)
                # With "file" removed, the bytes of its single run.
                single = self.single(["--json", "--analysis"], name).stdout
                self.assertEqual(line + b"\n", b'{"file": ' + json.dumps(name, ensure_ascii=False).encode() + b", " +
                                 single[1:])

    def test_exit_status_is_the_worst(self):
        cases = [
            (["worked.tdt", "years.csv"], 0),
            (["worked.tdt", "broken.tdt", "years.csv"], 1),
            (["broken.tdt", "none.tdt"], 2),
            (["bad.tdt", "worked.tdt"], 2),
            (["book.xlsx", "cell.CSV", "worked.tdt"], 2),
        ]
        for names, status in cases:
            for args in ([], ["--json"], ["--output-dir", "out"]):
                with self.subTest(names=names, args=args):
                    os.makedirs(os.path.join(self.here, "out"), exist_ok=True)
                    self.assertEqual(self.run_here(args + names).returncode, status)

    def test_file_names_in_headers_and_documents(self):
        cyrillic = self.write("выпуск.tdt", WORKED)
        odd = os.path.join(self.here.encode(), b"\xff\xe9.tdt")
        with open(odd, "wb") as f:
            f.write(WORKED)
        report = subprocess.run([cli_test.TOOL, b"--encoding", b"cp1251", cyrillic.encode(), odd],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(report.returncode, 0, report.stderr)
        headers = [line for line in report.stdout.split(b"\n") if line.startswith(b"==> ")]
        self.assertEqual(headers, [("==> %s <==" % cyrillic).encode("cp1251"),
                                   b"==> " + self.here.encode() + b"/??.tdt <=="])
        plain = subprocess.run([cli_test.TOOL, b"--forecast-list", cyrillic.encode(), odd], stdout=subprocess.PIPE)
        self.assertIn(b"\n==> " + odd + b" <==\n", plain.stdout)
        document = subprocess.run([cli_test.TOOL, b"--json", odd, cyrillic.encode()], stdout=subprocess.PIPE)
        files = [json.loads(line)["file"] for line in document.stdout.splitlines()]
        self.assertEqual(files, [self.here + "/\ufffd\ufffd.tdt", cyrillic])

    def test_output_folder(self):
        out = os.path.join(self.here, "out")
        os.mkdir(out)
        self.write("out/worked.txt", b"an earlier report")
        self.write("out/bad.txt", b"an earlier report of bad.tdt")
        self.write("a.b.csv", csv_of_records(RECORDS))
        names = ["worked.tdt", "broken.tdt", "a.b.csv", "none.tdt", "bad.tdt", "cell.CSV"]
        for args, extension in (([], ".txt"), (["--json"], ".json"), (["--forecast-list"], ".txt")):
            with self.subTest(args=args):
                batch = self.run_here(args + ["--output-dir", "out"] + names)
                self.assertEqual((batch.returncode, batch.stdout), (2, b""))
                singles = {name: self.single(args, name) for name in names}
                self.assertEqual(batch.stderr.decode(), "".join(
                    "vega-report: %s: %s" % (name, singles[name].stderr.decode())
                    for name in names if singles[name].stderr))
                written = {"worked", "broken", "a.b", "cell"}
                for name in names:
                    stem = os.path.splitext(name)[0]
                    path = os.path.join(out, stem + extension)
                    if stem in written:
                        with open(path, "rb") as f:
                            self.assertTrue(f.read() == singles[name].stdout, "not the single run of " + name)
                # A file that cannot be read writes nothing: the earlier file stays.
                with open(os.path.join(out, "bad.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"an earlier report of bad.tdt")
                self.assertTrue(all(not entry.endswith(".tmp") for entry in os.listdir(out)), os.listdir(out))
        self.assertEqual(sorted(os.listdir(out)), sorted(
            ["bad.txt"] + [stem + extension for stem in ("worked", "broken", "a.b", "cell") for extension in
                           (".txt", ".json")]))
        # The longest name a file may have: its output has a temporary file too.
        longest = "x" * 251
        self.write(longest + ".tdt", WORKED)
        self.assertEqual(self.run_here(["--output-dir", "out", longest + ".tdt"]).returncode, 0)
        os.remove(os.path.join(out, longest + ".txt"))
        # One file with a folder: its messages name it, as in any batch.
        alone = self.run_here(["--output-dir=out/", "broken.tdt"])
        self.assertEqual((alone.returncode, alone.stdout), (1, b""))
        self.assertTrue(alone.stderr.startswith("vega-report: broken.tdt: Ошибка ввода.\n".encode()))

    def test_output_folder_refusals_come_before_anything_runs(self):
        out = os.path.join(self.here, "out")
        os.mkdir(out)
        self.write("plain", b"")
        cases = [
            (["worked.tdt", "broken.tdt", "worked.tdt"], "out",
             "--output-dir: 'worked.tdt' and 'worked.tdt' both write 'worked.txt'"),
            (["worked.tdt", "sub/worked.tdt"], "out",
             "--output-dir: 'worked.tdt' and 'sub/worked.tdt' both write 'worked.txt'"),
            (["years.csv", "years.tdt"], "out", "--output-dir: 'years.csv' and 'years.tdt' both write 'years.txt'"),
            (["-", "stdin.csv"], "out", "--output-dir: '-' and 'stdin.csv' both write 'stdin.txt'"),
            (["worked.tdt"], "none", "--output-dir: cannot write to 'none': No such file or directory"),
            (["worked.tdt"], "plain", "--output-dir: cannot write to 'plain': Not a directory"),
            (["worked.tdt"], "", "--output-dir: cannot write to '': No such file or directory"),
            (["worked.tdt"], "/proc", "--output-dir: cannot write to '/proc': "),
        ]
        for names, folder, message in cases:
            with self.subTest(names=names, folder=folder):
                result = self.run_here(["--output-dir", folder] + names)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                lines = result.stderr.decode().split("\n")
                self.assertTrue(lines[0].startswith("vega-report: " + message), lines[0])
                self.assertTrue(lines[1].startswith("Usage: vega-report"))
                self.assertEqual(os.listdir(out), [])
                self.assertEqual(os.listdir(os.path.join(self.here, "sub")), ["worked.tdt"])
        # Outputs written over the batch's own tables, by any path.
        self.write("out/table.txt", WORKED)
        os.link(os.path.join(out, "table.txt"), os.path.join(self.here, "linked.tdt"))
        os.symlink("../worked.tdt", os.path.join(out, "worked.txt"))
        for names, folder, message in [
            (["worked.tdt", "out/table.txt"], "out", "'out/table.txt' would replace the table 'out/table.txt'"),
            (["./out/../out/table.txt"], "sub/../out/", "'sub/../out/table.txt' would replace the table "
                                                        "'./out/../out/table.txt'"),
            (["linked.tdt", "table.tdt"], "out", "'out/table.txt' would replace the table 'linked.tdt'"),
        ]:
            with self.subTest(names=names, folder=folder):
                result = self.run_here(["--output-dir", folder] + names)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertTrue(result.stderr.decode().startswith("vega-report: --output-dir: %s\nUsage:" % message))
        with open(os.path.join(out, "table.txt"), "rb") as f:
            self.assertEqual(f.read(), WORKED)
        # A link at an output's name is replaced itself, not what it names.
        self.assertEqual(self.run_here(["--output-dir", "out", "worked.tdt"]).returncode, 0)
        self.assertFalse(os.path.islink(os.path.join(out, "worked.txt")))
        with open(os.path.join(self.here, "worked.tdt"), "rb") as f:
            self.assertEqual(f.read(), WORKED)
        if os.geteuid() != 0:
            os.chmod(out, 0o555)
            try:
                result = self.run_here(["--output-dir", "out", "worked.tdt"])
                self.assertTrue(result.stderr.decode().startswith(
                    "vega-report: --output-dir: cannot write to 'out': Permission denied\n"))
            finally:
                os.chmod(out, 0o755)

    def test_failed_write_leaves_no_partial_file(self):
        out = os.path.join(self.here, "out")
        os.mkdir(out)
        self.write("largest.tdt", LARGEST)
        self.write("out/largest.txt", b"an earlier report")
        limit = 64 << 10
        self.assertGreater(len(self.single([], "largest.tdt").stdout), limit)

        def small_files():
            # Writes past the limit fail with EFBIG instead of ending the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        result = subprocess.run([cli_test.TOOL, "--output-dir", "out", "worked.tdt", "largest.tdt", "years.csv"],
                                cwd=self.here, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=small_files,
                                env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "vega-report: largest.tdt: Stream write error\n"
                                                 "Файл: out/largest.txt\nПричина: File too large\n")
        self.assertEqual(sorted(os.listdir(out)), ["largest.txt", "worked.txt", "years.txt"])
        with open(os.path.join(out, "largest.txt"), "rb") as f:
            self.assertEqual(f.read(), b"an earlier report")
        with open(os.path.join(out, "years.txt"), "rb") as f:
            self.assertEqual(f.read(), self.single([], "years.csv").stdout)

    def test_signal_leaves_no_temporary_file(self):
        # Killed at some moment of a batch of large reports, mostly while one
        # is being written: the process ends by the signal, and its
        # temporary file goes with it.
        out = os.path.join(self.here, "out")
        os.mkdir(out)
        names = [os.path.basename(self.write("large%02d.tdt" % i, LARGEST)) for i in range(30)]
        killed = 0
        for delay in (0.03, 0.08, 0.15):
            with self.subTest(delay=delay):
                process = subprocess.Popen([cli_test.TOOL, "--output-dir", "out"] + names, cwd=self.here,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(delay)
                process.send_signal(signal.SIGTERM)
                status = process.wait(30)
                # A machine fast enough ends the batch first.
                self.assertIn(status, (0, -signal.SIGTERM))
                killed += status != 0
                self.assertEqual([entry for entry in os.listdir(out) if not entry.endswith(".txt")], [])
        self.assertGreater(killed, 0)

    def test_output_that_cannot_be_made(self):
        out = os.path.join(self.here, "out")
        os.mkdir(out)
        # A folder where the output would go: the rename cannot replace it.
        os.mkdir(os.path.join(out, "worked.txt"))
        result = self.run_here(["--output-dir", "out", "worked.tdt", "years.csv"])
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "vega-report: worked.tdt: Stream write error\n"
                                                 "Файл: out/worked.txt\nПричина: Is a directory\n")
        self.assertEqual(sorted(os.listdir(out)), ["worked.txt", "years.txt"])

    def test_standard_output_that_fails_ends_the_batch(self):
        with open("/dev/full", "wb") as full:
            result = self.run_here(["worked.tdt", "broken.tdt", "none.tdt"], stdout=full)
        self.assertEqual(result.returncode, 2)
        # The file whose output is lost is named; no file runs after it.
        self.assertEqual(result.stderr.decode(), "vega-report: worked.tdt: Stream write error\n")

    def test_standard_input(self):
        unicode_csv = csv_of_records(RECORDS, separator="\t", encoding="utf-16")
        cases = [
            # Read by its bytes: a table file, or CSV after a UTF-16 mark.
            ("worked.tdt", WORKED),
            ("unicode.csv", unicode_csv),
            ("broken.tdt", BROKEN),
        ]
        for name, data in cases:
            with self.subTest(name=name):
                path = self.write(name, data)
                with open(path, "rb") as stdin:
                    alone = self.single([], "-", stdin=stdin)
                expected = self.single([], name)
                self.assertEqual((alone.returncode, alone.stdout, alone.stderr),
                                 (expected.returncode, expected.stdout, expected.stderr))
        # Its bytes are told by their content alone, as a file's of no
        # known name would be.
        for data in (csv_of_records(RECORDS), WORKED):
            nameless = self.write("nameless", data)
            with open(nameless, "rb") as stdin:
                alone = self.single([], "-", stdin=stdin)
            expected = self.single([], "nameless")
            self.assertEqual((alone.returncode, alone.stdout, alone.stderr.replace(b"nameless", b"-")),
                             (expected.returncode, expected.stdout, expected.stderr.replace(b"nameless", b"-")))
        with open(os.path.join(self.here, "worked.tdt"), "rb") as stdin:
            batch = self.single(["--json", "years.csv"], "-", stdin=stdin)
        self.assertEqual(json.loads(batch.stdout.splitlines()[1])["file"], "-")
        with open(os.path.join(self.here, "worked.tdt"), "rb") as stdin:
            batch = self.single(["broken.tdt"], "-", stdin=stdin)
        self.assertIn(b"\n\n==> - <==\n", batch.stdout)
        os.mkdir(os.path.join(self.here, "out"))
        with open(os.path.join(self.here, "worked.tdt"), "rb") as stdin:
            batch = self.single(["--output-dir", "out", "years.csv"], "-", stdin=stdin)
        self.assertEqual(sorted(os.listdir(os.path.join(self.here, "out"))), ["stdin.txt", "years.txt"])
        # Standard input holds one table.
        twice = self.run_here(["-", "worked.tdt", "--", "-"])
        self.assertEqual(twice.returncode, 2)
        self.assertTrue(twice.stderr.startswith(b"vega-report: standard input (-) given twice\nUsage:"))

    def test_standard_input_beyond_the_file_limit(self):
        # Read as a stream, whatever it is: no size is asked for first.
        path = os.path.join(self.here, "huge.tdt")
        with open(path, "wb") as f:
            f.truncate((256 << 20) + 1)
        with open(path, "rb") as stdin:
            result = self.single(["worked.tdt"], "-", stdin=stdin)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), "vega-report: -: Table file too large: -\n")
        self.assertTrue(result.stdout.startswith(b"==> worked.tdt <==\n"))


def cli_test_header(name, args):
    header = ("==> %s <==\n" % name)
    return header.encode("cp1251") if "cp1251" in args else header.encode()


class Progress(unittest.TestCase):
    """The progress line, on a terminal that standard error is."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.here = self.dir.name
        os.mkdir(os.path.join(self.here, "out"))

    def tearDown(self):
        self.dir.cleanup()

    def terminal_run(self, names, columns=80, args=("--output-dir", "out"), stdout=subprocess.DEVNULL):
        for name in names:
            if name != "none.tdt":
                with open(os.path.join(self.here, name), "wb") as f:
                    f.write(WORKED)
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        process = subprocess.Popen([cli_test.TOOL] + list(args) + names, cwd=self.here,
                                   stdout=stdout, stderr=slave, env=dict(os.environ, LC_ALL="C.UTF-8"))
        os.close(slave)
        seen = b""
        while True:
            ready, _, _ = select.select([master], [], [], 30)
            if not ready:
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the other side closed
                break
            if not chunk:
                break
            seen += chunk
        os.close(master)
        process.wait(30)
        return process.returncode, seen

    def test_rewritten_in_place_and_cleared(self):
        names = ["f%02d.tdt" % i for i in range(1, 22)]
        status, seen = self.terminal_run(names)
        self.assertEqual(status, 0)
        self.assertEqual(seen, b"".join(b"\r\x1b[K[%2d/21] f%02d" % (i, i) for i in range(1, 22)) + b"\r\x1b[K")

    def test_cleared_before_a_message(self):
        names = ["f%02d.tdt" % i for i in range(1, 22)]
        names[1] = "none.tdt"
        status, seen = self.terminal_run(names)
        self.assertEqual(status, 2)
        # The terminal turns line feeds into CR LF.
        self.assertIn(b"\r\x1b[K[ 2/21] none\r\x1b[Kvega-report: none.tdt: Cannot open file none.tdt\r\n"
                      b"\xd0\x9f\xd1\x80\xd0\xb8\xd1\x87\xd0\xb8\xd0\xbd\xd0\xb0: No such file or directory\r\n"
                      b"\r\x1b[K[ 3/21] f03", seen)

    def test_twenty_files_show_nothing(self):
        status, seen = self.terminal_run(["f%02d.tdt" % i for i in range(1, 21)])
        self.assertEqual((status, seen), (0, b""))

    def test_outputs_into_a_pipe_show_nothing(self):
        # What reads the pipe may write to the same terminal; a file does not.
        names = ["f%02d.tdt" % i for i in range(1, 22)]
        reader, writer = os.pipe()
        try:
            status, seen = self.terminal_run(names, args=["--json"], stdout=writer)
        finally:
            os.close(writer)
            os.close(reader)
        self.assertEqual((status, seen), (0, b""))
        with open(os.path.join(self.here, "all.txt"), "wb") as out:
            status, seen = self.terminal_run(names, args=[], stdout=out)
        self.assertEqual(status, 0)
        self.assertTrue(seen.startswith(b"\r\x1b[K[ 1/21] f01\r\x1b[K[ 2/21] f02"), seen[:40])

    def test_names_shown_safely_and_never_wrapped(self):
        names = ["f%02d.tdt" % i for i in range(1, 22)]
        names[0] = "\x1b]0;title\x07ж\x9b.tdt"
        names[1] = "x" * 100 + ".tdt"
        status, seen = self.terminal_run(names, columns=30)
        self.assertEqual(status, 0)
        shown = seen.split(b"\r\x1b[K")
        self.assertEqual(shown[1], "[ 1/21] ?]0;title?ж?".encode())
        self.assertEqual(shown[2], b"[ 2/21] " + b"x" * 21)


if __name__ == "__main__":
    cli_test.TOOL = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1] == "--sanitized":
        cli_test.SANITIZED = True
        sys.argv.pop(1)
    unittest.main()
