#!/usr/bin/env python3
"""Writes the workbooks no spreadsheet writes on request, with zipfile:
the cell rules a spreadsheet's own output does not show (full-precision
numbers, the 1904 date system, built-in and unknown date formats, inline
strings, phonetic runs, missing cell references, the strict namespaces and
unusual part names, repeats and covered cells of .ods), and hostile archives
(a ZIP bomb, an entity bomb, too many entries, a truncated archive, an
encrypted entry).

    python3 make_archives.py [OUTPUT_FOLDER]          the small ones, committed
    python3 make_archives.py --large OUTPUT_FOLDER    the memory test's large ones

The tests use the committed results; the memory test runs --large itself.
"""
import io
import os
import struct
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
STRICT_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
STRICT_RELS = "http://purl.oclc.org/ooxml/officeDocument/relationships"
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def fixed(z, name):
    """An entry of a fixed time, so that the archives come out the same at every run."""
    info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
    info.compress_type = z.compression
    return info


def xlsx(sheets, shared=(), styles="", date1904=False, main=MAIN, rels=RELS,
         workbook_part="xl/workbook.xml", sheet_target=lambda i: f"worksheets/sheet{i}.xml"):
    """An .xlsx of the given sheets: (name, sheetData XML or None for a chart sheet)."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        # Part names go into the archive without the leading "/" of an absolute target.
        put = z.writestr
        z.writestr = lambda name, data: put(fixed(z, name.lstrip("/")), data)
        folder = os.path.dirname(workbook_part)
        z.writestr("[Content_Types].xml", XML + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", XML + f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
                   f'Type="{rels}/officeDocument" Target="{workbook_part}"/></Relationships>')
        entries, links = [], []
        for i, (name, data) in enumerate(sheets, 1):
            entries.append(f'<sheet name="{name}" sheetId="{i}" r:id="rId{i}"/>')
            kind = "worksheet" if data is not None else "chartsheet"
            target = sheet_target(i)
            links.append(f'<Relationship Id="rId{i}" Type="{rels}/{kind}" Target="{target}"/>')
            part = os.path.normpath(os.path.join(folder, target)) if not target.startswith("/") else target[1:]
            if data is not None:
                z.writestr(part, XML + f'<worksheet xmlns="{main}"><sheetData>{data}</sheetData></worksheet>')
            else:
                z.writestr(part, XML + f'<chartsheet xmlns="{main}"/>')
        links.append(f'<Relationship Id="rIdS" Type="{rels}/sharedStrings" Target="strings.xml"/>')
        links.append(f'<Relationship Id="rIdT" Type="{rels}/styles" Target="styles.xml"/>')
        pr = '<workbookPr date1904="1"/>' if date1904 else ""
        z.writestr(workbook_part, XML + f'<workbook xmlns="{main}" xmlns:r="{rels}">{pr}<sheets>{"".join(entries)}</sheets></workbook>')
        rels_part = os.path.join(folder, "_rels", os.path.basename(workbook_part) + ".rels")
        z.writestr(rels_part, XML + f'<Relationships xmlns="{PKG}">{"".join(links)}</Relationships>')
        z.writestr(os.path.join(folder, "strings.xml"), XML + f'<sst xmlns="{main}">{"".join(shared)}</sst>')
        z.writestr(os.path.join(folder, "styles.xml"), XML + f'<styleSheet xmlns="{main}">{styles}</styleSheet>')
    return out.getvalue()


STYLES = ('<numFmts><numFmt numFmtId="164" formatCode="dd\\.mm\\.yyyy"/>'
          '<numFmt numFmtId="165" formatCode="[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy"/>'
          '<numFmt numFmtId="166" formatCode="0.00%"/>'
          '<numFmt numFmtId="167" formatCode="d\\ mmmm\\ yyyy"/></numFmts>'
          '<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="17"/>'
          '<xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="22"/><xf numFmtId="167"/></cellXfs>')


def row(r, cells):
    return f'<row r="{r}">{cells}</row>'


# The cell rules, one per row: what, then the cell (the expected text in the test).
CELLS = "".join([
    row(1, '<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'),
    row(2, '<c r="A2" t="inlineStr"><is><t>число</t></is></c><c r="B2"><v>0.57999999999999996</v></c>'),
    row(3, '<c r="A3" t="inlineStr"><is><t>процент</t></is></c><c r="B3" s="5"><v>0.125</v></c>'),
    row(4, '<c r="A4" t="inlineStr"><is><t>дата</t></is></c><c r="B4" s="1"><v>43831</v></c>'),
    row(5, '<c r="A5" t="inlineStr"><is><t>встроенная</t></is></c><c r="B5" s="2"><v>43862</v></c>'),
    row(6, '<c r="A6" t="inlineStr"><is><t>месяц</t></is></c><c r="B6" s="3"><v>43891</v></c>'),
    row(7, '<c r="A7" t="inlineStr"><is><t>незнакомая</t></is></c><c r="B7" s="4"><v>43922.5</v></c>'),
    row(8, '<c r="A8" t="inlineStr"><is><t>с временем</t></is></c><c r="B8" s="6"><v>43922.75</v></c>'),
    row(9, '<c r="A9" t="inlineStr"><is><t>день</t></is></c><c r="B9" s="7"><v>43952</v></c>'),
    row(10, '<c r="A10" t="inlineStr"><is><t>1900</t></is></c><c r="B10" s="1"><v>59</v></c>'),
    row(11, '<c r="A11" t="inlineStr"><is><t>строки</t></is></c><c r="B11" t="s"><v>2</v></c>'),
    row(12, '<c r="A12" t="inlineStr"><is><r><t>встро</t></r><r><t>енная</t></r></is></c>'
            '<c r="B12" t="inlineStr"><is><t xml:space="preserve">a&#10;b</t></is></c>'),
    row(13, '<c r="A13" t="inlineStr"><is><t>формула</t></is></c><c r="B13"><f>1+2</f><v>3</v></c>'),
    row(14, '<c r="A14" t="inlineStr"><is><t>без значения</t></is></c><c r="B14"><f>A1</f></c>'),
    row(15, '<c r="A15" t="inlineStr"><is><t>истина</t></is></c><c r="B15" t="b"><v>1</v></c>'),
    row(16, '<c r="A16" t="inlineStr"><is><t>ложь</t></is></c><c r="B16" t="b"><v>0</v></c>'),
    row(17, '<c r="A17" t="inlineStr"><is><t>ошибка</t></is></c><c r="B17" t="e"><v>#DIV/0!</v></c>'),
    row(18, '<c r="A18" t="inlineStr"><is><t>текст формулы</t></is></c><c r="B18" t="str"><f>"a"</f><v>ab</v></c>'),
    row(19, '<c r="A19" t="inlineStr"><is><t>знаки</t></is></c><c r="B19" t="inlineStr"><is><t>x_x000D_y_x005F_x0041_</t></is></c>'),
    row(20, '<c r="A20" t="inlineStr"><is><t>бесконечность</t></is></c><c r="B20"><v>INF</v></c>'),
    # No references at all: the row follows the last one, the cells their places.
    '<row><c t="inlineStr"><is><t>без ссылок</t></is></c><c><v>7</v></c></row>',
])
SHARED = [
    "<si><t>что</t></si>",
    "<si><t>ячейка</t></si>",
    '<si><r><t>Моск</t></r><r><rPr><b/></rPr><t>ва</t></r><rPh sb="0" eb="1"><t>もすくわ</t></rPh></si>',
]

CELLS_1904 = row(1, '<c r="A1"><v>1</v></c><c r="B1" s="1"><v>0</v></c><c r="C1" s="1"><v>43831</v></c>')


def ods(content_tables):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype", date_time=(2020, 1, 1, 0, 0, 0)), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr(fixed(z, "content.xml"), XML + '<office:document-content '
                   'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                   'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
                   f'<office:body><office:spreadsheet>{content_tables}</office:spreadsheet></office:body>'
                   '</office:document-content>')
    return out.getvalue()


def ods_cell(xml="", attrs=""):
    return f"<table:table-cell {attrs}>{xml}</table:table-cell>"


# Repeats: an empty row repeated a million times at the end, a row of content
# repeated, cells repeated; a covered cell keeps its column; spaces, spans,
# tabs, line breaks and a comment.
ODS_REPEATS = (
    '<table:table table:name="Повторы">'
    '<table:table-row><table:table-cell table:number-columns-repeated="2"/>'
    + ods_cell("<text:p>t</text:p>", 'office:value-type="string"')
    + ods_cell("<text:p>y</text:p>", 'office:value-type="string"')
    + '<table:table-cell table:number-columns-repeated="16380"/></table:table-row>'
    '<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2"/>'
    + ods_cell("<text:p>1</text:p>", 'office:value-type="float" office:value="1"')
    + ods_cell("<text:p>5</text:p>", 'office:value-type="float" office:value="5" table:number-columns-repeated="2"')
    + '<table:table-cell table:number-columns-repeated="16379"/></table:table-row>'
    '<table:table-row><table:table-cell table:number-columns-repeated="2"/>'
    + ods_cell('<text:p>a<text:s text:c="2"/>b<text:span>c</text:span><text:tab/>d</text:p><text:p>e<text:line-break/>f</text:p>'
               '<office:annotation><text:p>comment</text:p></office:annotation>', 'office:value-type="string"')
    + '<table:covered-table-cell/>'
    + ods_cell("<text:p>ИСТИНА</text:p>", 'office:value-type="boolean" office:boolean-value="true"')
    + '</table:table-row>'
    '<table:table-row table:number-rows-repeated="1048571"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>'
    '</table:table>'
)


def entity_bomb():
    lol = "".join(f'<!ENTITY l{i} "{"&l%d;" % (i - 1) * 10}">' for i in range(1, 10))
    data = xlsx([("Лист1", "")])
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            body = src.read(info.filename)
            if info.filename.endswith("sheet1.xml"):
                body = (XML + f'<!DOCTYPE worksheet [<!ENTITY l0 "ha">{lol}]><worksheet xmlns="{MAIN}"><sheetData>'
                        '<row r="1"><c r="A1" t="inlineStr"><is><t>&l9;</t></is></c></row></sheetData></worksheet>').encode()
            z.writestr(fixed(z, info.filename), body)
    return out.getvalue()


def bomb(size, method, lying=False):
    """A worksheet of `size` bytes: valid XML, then blanks to its end."""
    head = f'{XML}<worksheet xmlns="{MAIN}"><sheetData/></worksheet>'.encode()
    data = xlsx([("Лист1", "")])
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, zipfile.ZipFile(out, "w", method) as z:
        for info in src.infolist():
            if info.filename.endswith("sheet1.xml"):
                entry = zipfile.ZipInfo(info.filename)
                entry.compress_type = method
                with z.open(entry, "w", force_zip64=True) as w:
                    w.write(head)
                    chunk = b" " * (1 << 20)
                    left = size - len(head)
                    while left > 0:
                        w.write(chunk[:left])
                        left -= len(chunk)
            else:
                z.writestr(fixed(z, info.filename), src.read(info.filename))
    raw = out.getvalue()
    if lying:
        raw = understate_sizes(raw)
    return raw


def patch_headers(raw, signatures, change):
    """`change(raw, at, offset)` at every header of the given signatures, `offset` for each."""
    raw = bytearray(raw)
    for signature, offset in signatures:
        at = raw.find(signature)
        while at >= 0:
            change(raw, at, offset)
            at = raw.find(signature, at + 4)
    return bytes(raw)


def understate_sizes(raw):
    """Every header's unpacked size made 100 bytes, as a lying archive says."""
    return patch_headers(raw, ((b"PK\x01\x02", 24), (b"PK\x03\x04", 22)),
                         lambda data, at, offset: struct.pack_into("<I", data, at + offset, 100))


def many_entries(count):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        z.writestr(fixed(z, "_rels/.rels"), XML + f'<Relationships xmlns="{PKG}"/>')
        for i in range(count):
            z.writestr(fixed(z, f"{i}"), b"")
    return out.getvalue()


def encrypted(data):
    """The archive with every entry flagged as encrypted (traditional PKWARE)."""
    def flag(raw, at, offset):
        raw[at + offset] |= 1
    return patch_headers(data, ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)), flag)


def tall_sheet(rows):
    """4 x `rows` number cells, the memory test's workbook at the cell limit."""
    parts = [f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="B{r}"><v>{r / 2}</v></c>'
             f'<c r="C{r}"><v>{r % 7}</v></c><c r="D{r}"><v>{r / 4}</v></c></row>' for r in range(1, rows + 1)]
    return "".join(parts)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def small(folder):
    write(folder, "cells.xlsx", xlsx([("Ячейки", CELLS)], SHARED, STYLES))
    write(folder, "date1904.xlsx", xlsx([("Лист1", CELLS_1904)], (), STYLES, date1904=True))
    write(folder, "strict.xlsx", xlsx([("Диаграмма", None), ("Пустой", ""), ("Данные", CELLS_1904.replace(' s="1"', ""))],
                                      (), STYLES, main=STRICT_MAIN, rels=STRICT_RELS, workbook_part="/data/book.xml",
                                      sheet_target=lambda i: f"../sheets/part{i}.xml" if i != 3 else "/sheets/third.xml"))
    write(folder, "repeats.ods", ods(ODS_REPEATS))
    write(folder, "entity-bomb.xlsx", entity_bomb())
    write(folder, "bomb.xlsx", bomb((256 << 20) + 1, zipfile.ZIP_BZIP2))
    write(folder, "lying-bomb.xlsx", bomb((256 << 20) + 1, zipfile.ZIP_BZIP2, lying=True))
    with open(os.path.join(folder, "statistics.xlsx"), "rb") as f:
        whole = f.read()
    write(folder, "truncated.xlsx", whole[: len(whole) // 2])
    write(folder, "encrypted.xlsx", encrypted(whole))
    write(folder, "not-a-workbook.zip", many_entries(3))
    # The cell limits: a cell of 1048576 characters is taken, one more is
    # refused, in an inline string, a shared one and .ods spaces; cells far
    # apart make a block beyond the cell limit.
    inline = lambda n: row(1, '<c r="A1" t="inlineStr"><is><t>t</t></is></c>'
                              f'<c r="B1" t="inlineStr"><is><t>{"ж" * n}</t></is></c>') + row(2, '<c r="A2"><v>1</v></c>')
    write(folder, "cell-at-limit.xlsx", xlsx([("Лист1", inline(1048576))]))
    write(folder, "cell-too-long.xlsx", xlsx([("Лист1", inline(1048577))]))
    write(folder, "shared-too-long.xlsx", xlsx([("Лист1", row(3, '<c r="A3" t="s"><v>0</v></c>'))],
                                               [f"<si><t>{'x' * 1048577}</t></si>"]))
    write(folder, "spaces-too-long.ods", ods('<table:table table:name="Лист1"><table:table-row>'
                                             + ods_cell('<text:p>a<text:s text:c="4000000000"/></text:p>',
                                                        'office:value-type="string"')
                                             + "</table:table-row></table:table>"))
    write(folder, "far-apart.xlsx", xlsx([("Лист1", row(1, '<c r="A1"><v>1</v></c>')
                                           + row(1048576, '<c r="XFD1048576"><v>2</v></c>'))]))
    # One cell repeated over 50 columns and 83,000 rows: records of the
    # repeats, never written out; a table of the most recent 600.
    write(folder, "repeated-rows.ods", ods('<table:table table:name="Лист1"><table:table-row table:number-rows-repeated="83000">'
                                           + ods_cell("<text:p>1</text:p>", 'office:value-type="float" office:value="1" '
                                                      'table:number-columns-repeated="50"')
                                           + "</table:table-row></table:table>"))
    # Repeated past a sheet's last row: no spreadsheet's.
    write(folder, "past-last-row.ods", ods('<table:table table:name="Лист1"><table:table-row table:number-rows-repeated="1048577">'
                                           + ods_cell("<text:p>1</text:p>", 'office:value-type="float" office:value="1"')
                                           + "</table:table-row></table:table>"))
    write(folder, "repeated-far.ods", ods('<table:table table:name="Лист1"><table:table-row table:number-rows-repeated="1000000">'
                                          + ods_cell("<text:p>1</text:p>", 'office:value-type="float" office:value="1" '
                                                     'table:number-columns-repeated="100"')
                                          + "</table:table-row></table:table>"))


def large(folder):
    write(folder, "bomb.xlsx", bomb((256 << 20) + 1, zipfile.ZIP_DEFLATED))
    write(folder, "lying-bomb.xlsx", bomb((256 << 20) + 1, zipfile.ZIP_DEFLATED, lying=True))
    write(folder, "entries.xlsx", many_entries(10001))
    write(folder, "entity-bomb.xlsx", entity_bomb())
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "statistics.xlsx"), "rb") as f:
        whole = f.read()
    write(folder, "truncated.xlsx", whole[: len(whole) // 2])
    # With the header row the table makes, 4 x 1,048,576 cells: a sheet's
    # every row.
    write(folder, "tall.xlsx", xlsx([("Лист1", tall_sheet(1048575))]))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--large":
        large(sys.argv[2])
    else:
        small(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))


if __name__ == "__main__":
    main()
