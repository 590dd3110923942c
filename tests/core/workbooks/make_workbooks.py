#!/usr/bin/env python3
"""Writes the workbooks the tests read, as LibreOffice Calc saves them.

Each sheet is described here as a flat OpenDocument spreadsheet (.fods),
which LibreOffice converts to .xlsx and .ods:

    python3 make_workbooks.py [OUTPUT_FOLDER]

Needs LibreOffice (soffice) with a user profile of its own; the tests use the
committed results and never run this.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <number:number-style style:name="grouped"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:percentage-style style:name="percent"><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <number:currency-style style:name="rubles"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="ru" number:country="RU">₽</number:currency-symbol></number:currency-style>
 <number:number-style style:name="fixed3"><number:number number:decimal-places="3" number:min-integer-digits="1"/></number:number-style>
 <number:date-style style:name="dmy"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="y"><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="my"><number:month number:textual="true"/><number:text> </number:text><number:year number:style="long"/></number:date-style>
 <style:style style:name="Grouped" style:family="table-cell" style:data-style-name="grouped"/>
 <style:style style:name="Percent" style:family="table-cell" style:data-style-name="percent"/>
 <style:style style:name="Rubles" style:family="table-cell" style:data-style-name="rubles"/>
 <style:style style:name="Fixed3" style:family="table-cell" style:data-style-name="fixed3"/>
 <style:style style:name="Dmy" style:family="table-cell" style:data-style-name="dmy"/>
 <style:style style:name="Y" style:family="table-cell" style:data-style-name="y"/>
 <style:style style:name="My" style:family="table-cell" style:data-style-name="my"/>
</office:styles>
<office:body><office:spreadsheet>
"""
TAIL = "</office:spreadsheet></office:body></office:document>\n"


def text(value):
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def rich(xml):
    """A text cell given as the paragraphs' own XML."""
    return f'<table:table-cell office:value-type="string">{xml}</table:table-cell>'


def number(value, style=None):
    kind = {"Percent": "percentage", "Rubles": "currency"}.get(style, "float")
    extra = ' office:currency="RUB"' if kind == "currency" else ""
    attr = f' table:style-name="{style}"' if style else ""
    return f'<table:table-cell{attr} office:value-type="{kind}"{extra} office:value="{value!r}"/>'


def date(iso, style="Dmy"):
    return f'<table:table-cell table:style-name="{style}" office:value-type="date" office:date-value="{iso}"/>'


def formula(expression):
    quoted = escape(expression, {'"': "&quot;"})
    return f'<table:table-cell table:formula="of:={quoted}"/>'


EMPTY = "<table:table-cell/>"


def sheet(name, rows):
    body = "".join("<table:table-row>" + "".join(cells) + "</table:table-row>" for cells in rows)
    return f'<table:table table:name="{escape(name)}">{body}</table:table>'


# The statistics office's sheet: a title with a comma, Cyrillic names in the
# header, dates in column t, grouped decimal-comma numbers, a percentage, a
# source line; and a second sheet of years.
STATISTICS = [
    sheet("Показатели", [
        [text("Таблица 1. Основные показатели предприятия, 2018–2023 гг.")],
        [],
        [text("Дата"), text("Выручка, млн руб."), text("Доля экспорта"), text("Прибыль, руб.")],
        [date("2018-12-31"), number(1512.3, "Grouped"), number(0.125, "Percent"), number(20500.5, "Rubles")],
        [date("2019-12-31"), number(1634.75, "Grouped"), number(0.131, "Percent"), number(21000.0, "Rubles")],
        [date("2020-12-31"), number(1498.0, "Grouped"), number(0.118, "Percent"), number(19875.25, "Rubles")],
        [date("2021-12-31"), number(1720.4, "Grouped"), number(0.142, "Percent"), number(22350.0, "Rubles")],
        [date("2022-12-31"), number(1815.05, "Grouped"), number(0.15, "Percent"), number(23100.75, "Rubles")],
        [date("2023-12-31"), number(1902.6, "Grouped"), number(0.157, "Percent"), number(24010.0, "Rubles")],
        [],
        [text("Источник: Росстат, расчёты автора.")],
    ]),
    sheet("Численность", [
        [text("Год"), text("Численность, чел.")],
        [number(2018), number(1250)],
        [number(2019), number(1284)],
        [number(2020), number(1190)],
        [number(2021), number(1302)],
        [number(2022), number(1347)],
    ]),
]

# One sheet of the cell rules: numbers, dates, texts, formulas.
RULES = [
    sheet("Правила", [
        [text("что"), text("ячейка")],
        [text("число"), number(0.57999999999999996)],
        [text("фиксированное"), number(2.5, "Fixed3")],
        [text("процент"), number(0.125, "Percent")],
        [text("валюта"), number(1234.5, "Rubles")],
        [text("дата"), date("2020-01-01")],
        [text("год"), date("2020-01-01", "Y")],
        [text("месяц"), date("2020-01-01", "My")],
        [text("перенос"), rich("<text:p>первая</text:p><text:p>вторая</text:p>")],
        [text("пробелы"), rich('<text:p>a<text:s text:c="3"/>b<text:span>c</text:span><text:tab/>d</text:p>')],
        [text("формула"), formula("1+2")],
        [text("ошибка"), formula("1/0")],
        [text("текст-формула"), formula('"ab"&"cd"')],
    ]),
    sheet("Пустой", []),
]


def write_fods(path, sheets):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEAD + "".join(sheets) + TAIL)


def convert(fods, fmt, out, profile):
    # A Russian desktop's Calc: its dates' and numbers' shown texts.
    env = dict(os.environ, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8", LANGUAGE="ru")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to", fmt, "--outdir", out, fods], check=True, stdout=subprocess.DEVNULL, env=env)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp(prefix="vega-workbooks-")
    profile = os.path.join(work, "profile")
    try:
        for name, sheets in (("statistics", STATISTICS), ("rules", RULES)):
            fods = os.path.join(work, name + ".fods")
            write_fods(fods, sheets)
            for fmt in ("xlsx", "ods"):
                convert(fods, fmt, out, profile)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
