#!/usr/bin/python3
"""Workbooks of hostile content (export_hostile.cpp) read back three ways: with openpyxl, with
the raw package, and by LibreOffice Calc, headless, which must open each and save it again.

    check_hostile_workbooks.py EXPORT_HOSTILE_BINARY

Texts: what a reader gets is the input when it fits a cell (32,767 UTF-16 units), else a prefix
of it, cut at a character boundary, ending with "…[已截断]", within the limit. Texts that look
like formulas stay texts. Pictures: every good one placed in both sheets; bytes that are no
picture, or too large to check, give "[图片错误]", none "[无图片]". Edges: what passes the last
column is cut there, and the cut cell says so.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.etree import ElementTree as ET

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_workbook  # noqa: E402
from checks import FAILURES, check, report  # noqa: E402

CUT = "…[已截断]"
LIMIT = 32767
SUMMARY = "提取结果汇总"
DETAIL = "提取明细"
NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"}


def from_units(units):
    return b"".join(u.to_bytes(2, "little") for u in units).decode("utf-16-le", "surrogatepass")


def utf16_length(text):
    return len(text.encode("utf-16-le", "surrogatepass")) // 2


def decode_escapes(text):
    """What a spreadsheet program reads for a stored text: _xHHHH_ is the character U+HHHH."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def check_text(where, got, expected):
    got = "" if got is None else decode_escapes(got)
    if utf16_length(expected) <= LIMIT and got == expected:
        return
    if not got.endswith(CUT):
        check(False, f"{where}: {got[:40]!r}... is neither the text nor a cut text")
        return
    kept = got[:-len(CUT)]
    check(expected.startswith(kept), f"{where}: the cut text is not a prefix of the input")
    check(utf16_length(got) <= LIMIT, f"{where}: {utf16_length(got)} units, more than a cell holds")
    check(utf16_length(expected) > LIMIT or kept != expected, f"{where}: a text that fits was cut")
    if kept and len(kept) < len(expected):
        last, following = ord(kept[-1]), ord(expected[len(kept)])
        check(not (0xD800 <= last <= 0xDBFF and 0xDC00 <= following <= 0xDFFF),
              f"{where}: the cut falls inside a surrogate pair")


def raw_package_checks(path):
    """Every XML part parses, and no stored string is longer than a cell holds."""
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, f"{path}: a damaged zip entry")
        for name in z.namelist():
            if not name.endswith(".xml") and not name.endswith(".rels"):
                continue
            try:
                root = ET.fromstring(z.read(name))
            except ET.ParseError as e:
                check(False, f"{path}!{name}: not well-formed XML: {e}")
                continue
            for t in root.iter("{%s}t" % NS["m"]):
                if t.text:
                    check(len(t.text) <= LIMIT, f"{path}!{name}: a stored string of {len(t.text)}")
        return z.namelist()


def check_texts(path, expected):
    raw_package_checks(path)
    wb = openpyxl.load_workbook(path)
    for e in expected["texts"]:
        cell = wb[e["sheet"]][e["cell"]]
        check_text(f"texts!{e['sheet']}!{e['cell']}", cell.value, from_units(e["units"]))
        check(cell.data_type in ("s", "n"), f"texts!{e['cell']}: type {cell.data_type}")
    for row in wb[SUMMARY].iter_rows():
        for cell in row:
            check(cell.data_type != "f", f"texts!{cell.coordinate}: a formula")


def drawing_pictures(z, names):
    count = 0
    for name in names:
        if re.fullmatch(r"xl/drawings/drawing\d+\.xml", name):
            count += len(ET.fromstring(z.read(name)).findall(".//xdr:pic", NS))
    return count


def check_pictures(path, expected):
    names = raw_package_checks(path)
    good = expected["pictures"]
    with zipfile.ZipFile(path) as z:
        media = [n for n in names if n.startswith("xl/media/")]
        check(len(media) == good, f"pictures: {len(media)} image parts for {good} pictures")
        placed = drawing_pictures(z, names)
        check(placed == 2 * good, f"pictures: {placed} placed, expected {2 * good}")
    wb = openpyxl.load_workbook(path)
    summary, detail = wb[SUMMARY], wb[DETAIL]
    markers = [summary.cell(good + 2 + i, 2).value for i in range(4)]
    check(markers == ["[无图片]", "[图片错误]", "[图片错误]", "[图片错误]"],
          f"pictures: markers {markers}")
    check([detail.cell(good + 2 + i, 4).value for i in range(4)] == markers,
          "pictures: the detail sheet shows the same markers")


def check_edges(path, _expected):
    raw_package_checks(path)
    wb = openpyxl.load_workbook(path, read_only=True)
    summary = wb[SUMMARY]
    header = next(summary.iter_rows(min_row=1, max_row=1, values_only=True))
    check(len(header) == 16384, f"edges: the header has {len(header)} cells")
    check(header[-1] is not None and header[-1].endswith(CUT),
          f"edges: the last header cell says the rules were cut: {header[-1]!r}")
    row3 = next(summary.iter_rows(min_row=3, max_row=3, values_only=True))
    check(row3[1] == "w0" and len(row3) == 16384 and row3[-1].endswith(CUT),
          "edges: the wide table is cut at the last column, which says so")
    row4 = next(summary.iter_rows(min_row=4, max_row=4, values_only=True))
    check(row4[2] == "after", f"edges: the rule after the wide table is below it: {row4[2]!r}")


def libreoffice_opens(folder, books):
    """LibreOffice converts every workbook to xlsx in one run; a workbook it cannot load gives
    no output. What it wrote is read back: the texts it read, the pictures it kept."""
    out = os.path.join(folder, "lo")
    render_workbook.soffice(folder, ["--convert-to", "xlsx", "--outdir", out]
                            + [os.path.join(folder, b + ".xlsx") for b in books], timeout=600)
    converted = {b: os.path.join(out, b + ".xlsx") for b in books}
    for b, path in converted.items():
        check(os.path.exists(path), f"LibreOffice: could not open {b}")
    if FAILURES:
        return
    wb = openpyxl.load_workbook(converted["texts"])
    check(wb.sheetnames[:2] == [SUMMARY, DETAIL], f"LibreOffice: sheets {wb.sheetnames}")
    column_b = [c for c in wb[SUMMARY]["B"]]
    values = [c.value for c in column_b]
    for literal in ("=SUM(1,2)", "@SUM(1)", "+1", "-1"):
        check(literal in values, f"LibreOffice: {literal!r} is not read as the text it is")
    check(all(c.data_type != "f" for c in column_b), "LibreOffice: a text read as a formula")
    check(any(isinstance(v, str) and v.endswith(CUT) for v in values),
          "LibreOffice: no cut text read back")
    with zipfile.ZipFile(converted["pictures"]) as z:
        placed = drawing_pictures(z, z.namelist())
    check(placed >= 20000, f"LibreOffice: {placed} pictures kept of 20000")
    edges = openpyxl.load_workbook(converted["edges"], read_only=True)[SUMMARY]
    header = next(edges.iter_rows(min_row=1, max_row=1, values_only=True))
    check(len(header) == 16384 and str(header[-1]).endswith(CUT),
          f"LibreOffice: the header row reads {len(header)} cells, the last {header[-1]!r}")


def main():
    generator = sys.argv[1]
    if not shutil.which("soffice"):
        print("FAIL: soffice not found (Debian package libreoffice-calc)")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([generator, folder], check=True)
        with open(os.path.join(folder, "expected.json"), encoding="utf-8") as f:
            expected = json.load(f)
        checks = {"texts": check_texts, "pictures": check_pictures, "edges": check_edges}
        for book, run in checks.items():
            run(os.path.join(folder, book + ".xlsx"), expected[book])
        libreoffice_opens(folder, list(checks))
    return report(50)


if __name__ == "__main__":
    sys.exit(main())
