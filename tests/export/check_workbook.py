#!/usr/bin/python3
"""Reads a workbook that the exporter wrote back with openpyxl and with the raw package, and
compares it with the expectations held here: sheet names and order, every cell's text and
style, links, widths, row heights, frozen panes, pictures with their anchors and bytes, and
that every picture lies inside its own row and column.

    check_workbook.py EXPORT_SCENARIO_BINARY SCENARIO
"""

import os
import posixpath
import re
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile
from xml.etree import ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter

from checks import check, report

SUMMARY = "提取结果汇总"
DETAIL = "提取明细"
UNREAD = "未能读取"
CUT = "…[已截断]"

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}

# Styles as (font, size, bold, font colour, fill, border, horizontal, vertical, wrap); a font
# colour of None is the writer's default (a theme colour).
YAHEI = "微软雅黑"
HEADER = (YAHEI, 11, True, "FFFFFFFF", "FF2E86AB", True, "center", "center", False)
FILE_NAME = (YAHEI, 10, False, None, None, True, "left", "center", False)
TEXT_WRAP = (YAHEI, 10, False, None, None, True, "left", "center", True)
DETAIL_PLAIN = (YAHEI, 10, False, None, None, True, None, "center", False)
WRAP_ONLY = (YAHEI, 10, False, None, None, True, None, "center", True)
PICTURE_SUMMARY = ("Calibri", 11, False, None, None, False, "center", "center", False)
MARKER_SUMMARY = (YAHEI, 10, False, None, None, False, "center", "center", False)
PICTURE_DETAIL = (YAHEI, 10, False, None, None, True, "center", "center", False)
UNSTYLED = None



def style_of(cell):
    if not cell.has_style:
        return UNSTYLED
    f = cell.font
    colour = f.color.rgb if f.color is not None and f.color.type == "rgb" else None
    fill = None
    if cell.fill.fill_type == "solid":
        check(cell.fill.fgColor.rgb == cell.fill.bgColor.rgb,
              f"{cell.coordinate}: both colours of a solid fill are the same")
        fill = cell.fill.fgColor.rgb
    sides = [cell.border.left, cell.border.right, cell.border.top, cell.border.bottom]
    styles = {s.style for s in sides}
    check(len(styles) == 1, f"{cell.coordinate}: the four sides share one border style")
    border = styles == {"thin"}
    a = cell.alignment
    return (f.name, f.sz, bool(f.b), colour, fill, border, a.horizontal, a.vertical,
            bool(a.wrap_text))


def check_heights(ws, heights):
    """heights: {row: points} of the rows with a height of their own."""
    got = {r: d.height for r, d in ws.row_dimensions.items() if d.customHeight}
    check(got == heights, f"{ws.title}: row heights {got}, expected {heights}")


def file_url(path):
    return "file://" + urllib.parse.quote(path, safe="/")


def check_link(ws, cell, links):
    link = cell.hyperlink
    got = (link.target, link.tooltip) if link else None
    if cell.coordinate in links:
        path = links[cell.coordinate]
        check(got == (file_url(path), path),
              f"{ws.title}!{cell.coordinate}: link {got}, expected {path}")
    else:
        check(link is None, f"{ws.title}!{cell.coordinate}: a link {got}")


def check_sheet(ws, expected, widths, frozen="A2", heights=None, links=None):
    """expected: {coordinate: (text or None, style)}; every other cell is empty and unstyled.
    heights: {row: points} of the rows with a height of their own; every other row keeps the
    default. links: {coordinate: path} of the cells that link to a file; no other cell links."""
    links = links or {}
    for row in ws.iter_rows():
        for cell in row:
            text, style = expected.get(cell.coordinate, (None, UNSTYLED))
            check(cell.value == text,
                  f"{ws.title}!{cell.coordinate}: text {cell.value!r}, expected {text!r}")
            got = style_of(cell)
            check(got == style, f"{ws.title}!{cell.coordinate}: style {got}, expected {style}")
            check_link(ws, cell, links)
    for coordinate in expected:
        check(ws[coordinate].value == expected[coordinate][0] or expected[coordinate][0] is None,
              f"{ws.title}!{coordinate} is missing")
    got_widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    check(got_widths == widths, f"{ws.title}: widths {got_widths}, expected {widths}")
    check_heights(ws, heights or {})
    check(ws.freeze_panes == frozen, f"{ws.title}: frozen at {ws.freeze_panes}, expected {frozen}")


def header(titles):
    return {f"{get_column_letter(i + 1)}1": (t, HEADER) for i, t in enumerate(titles)}


def column_a_links(paths, start=2):
    """Column A of consecutive rows from `start` links to these paths."""
    return {f"A{start + n}": path for n, path in enumerate(paths)}


def detail_rows(rows, start=2):
    """rows: (file, rule, type, content text, content style)."""
    out = {}
    for n, (file, rule, kind, text, style) in enumerate(rows):
        r = start + n
        out[f"A{r}"] = (file, DETAIL_PLAIN)
        out[f"B{r}"] = (rule, DETAIL_PLAIN)
        out[f"C{r}"] = (kind, DETAIL_PLAIN)
        out[f"D{r}"] = (text, style)
    return out


DETAIL_WIDTHS = {"A": 40, "B": 20, "C": 15, "D": 50}


def summary_widths(rules):
    widths = {"A": 40}
    for k in range(rules):
        widths[get_column_letter(k + 2)] = 20
    return widths


# ---------------------------------------------------------------------------------------------
# The raw package: shared strings as stored, drawings, media.

class Package:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)

    def xml(self, name):
        return ET.fromstring(self.zip.read(name))

    def rels(self, part):
        folder, name = posixpath.split(part)
        rels_name = posixpath.join(folder, "_rels", name + ".rels")
        if rels_name not in self.zip.namelist():
            return {}
        out = {}
        for r in self.xml(rels_name).findall("rel:Relationship", NS):
            out[r.get("Id")] = posixpath.normpath(posixpath.join(folder, r.get("Target")))
        return out

    def sheet_parts(self):
        wb = self.xml("xl/workbook.xml")
        rels = self.rels("xl/workbook.xml")
        return [(s.get("name"), rels[s.get(f"{{{NS['r']}}}id")])
                for s in wb.find("m:sheets", NS)]

    def raw_strings(self):
        """Every text exactly as stored (shared or in its cell), before a reader decodes
        _xHHHH_."""
        holders = []
        if "xl/sharedStrings.xml" in self.zip.namelist():
            holders += list(self.xml("xl/sharedStrings.xml"))
        for _, part in self.sheet_parts():
            holders += self.xml(part).iter(f"{{{NS['m']}}}is")
        return ["".join(t.text or "" for t in h.iter(f"{{{NS['m']}}}t")) for h in holders]

    def anchors(self, sheet_part):
        """The picture anchors of one sheet, with the bytes of each picture."""
        drawing = [p for p in self.rels(sheet_part).values() if "/drawings/" in p]
        if not drawing:
            return []
        media = self.rels(drawing[0])
        root = self.xml(drawing[0])
        out = []
        for anchor in root:
            check(anchor.tag == f"{{{NS['xdr']}}}twoCellAnchor",
                  f"{drawing[0]}: a two-cell anchor, got {anchor.tag}")
            marker = lambda m: tuple(int(anchor.find(f"xdr:{m}/xdr:{f}", NS).text)
                                     for f in ("col", "colOff", "row", "rowOff"))
            blip = anchor.find(".//a:blip", NS)
            ext = anchor.find(".//a:xfrm/a:ext", NS)
            out.append({
                "from": marker("from"),
                "to": marker("to"),
                "editAs": anchor.get("editAs"),
                "ext": (int(ext.get("cx")), int(ext.get("cy"))),
                "bytes": self.zip.read(media[blip.get(f"{{{NS['r']}}}embed")]),
            })
        return out


def column_pixels(ws, col):
    """A column's width in pixels at the default font, as a spreadsheet program draws it."""
    d = ws.column_dimensions.get(get_column_letter(col + 1))
    if d is None or not d.customWidth:
        return 64
    return int((256 * d.width + int(128 / 7)) / 256 * 7)


def row_pixels(ws, row):
    d = ws.row_dimensions.get(row + 1)
    return 20 if d is None or not d.customHeight else d.height * 96 / 72


def check_pictures_inside_cells(path):
    """No picture's extent reaches past its own row or column: the row is at least as high
    and the column at least as wide as the 120 × 90 pixels shown."""
    package = Package(path)
    anchors = [(name, package.anchors(part)) for name, part in package.sheet_parts()]
    if not any(a for _, a in anchors):
        return
    wb = openpyxl.load_workbook(path)
    for name, sheet_anchors in anchors:
        for a in sheet_anchors:
            col, _, row, _ = a["from"]
            width, height = (a["ext"][0] / 9525, a["ext"][1] / 9525)
            where = f"{name}!{get_column_letter(col + 1)}{row + 1}"
            check(column_pixels(wb[name], col) >= width,
                  f"{where}: a picture {width} pixels wide in a column of "
                  f"{column_pixels(wb[name], col)}")
            check(row_pixels(wb[name], row) >= height,
                  f"{where}: a picture {height} pixels high in a row of "
                  f"{row_pixels(wb[name], row)}")


def decode_escapes(text):
    """What a spreadsheet program reads for a stored text: _xHHHH_ is the character U+HHHH."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a converted picture is a PNG")
    return struct.unpack(">II", data[16:24])


def check_picture(anchors, coordinate, data=None, size=None):
    """A picture over the cell at `coordinate`, 120 × 90 pixels from its top-left corner."""
    col = openpyxl.utils.column_index_from_string(re.match(r"[A-Z]+", coordinate).group()) - 1
    row = int(re.search(r"\d+", coordinate).group()) - 1
    found = [a for a in anchors if a["from"][0] == col and a["from"][2] == row]
    check(len(found) == 1, f"one picture at {coordinate}, found {len(found)}")
    if len(found) != 1:
        return
    a = found[0]
    check(a["from"] == (col, 0, row, 0), f"{coordinate}: from marker {a['from']}")
    check(a["to"] == (col, 1143000, row, 857250), f"{coordinate}: to marker {a['to']}")
    check(a["editAs"] is None, f"{coordinate}: no editAs, got {a['editAs']}")
    check(a["ext"] == (1143000, 857250), f"{coordinate}: extent {a['ext']}")
    if data is not None:
        check(a["bytes"] == data, f"{coordinate}: the picture's bytes are the document's")
    if size is not None:
        check(png_size(a["bytes"]) == size, f"{coordinate}: converted PNG of size {size}")


# ---------------------------------------------------------------------------------------------
# The scenarios (tests/export/scenarios.cpp builds their results).

def check_spill(path, _pictures, detail=True):
    wb = openpyxl.load_workbook(path)
    check(wb.sheetnames == ([SUMMARY, DETAIL] if detail else [SUMMARY]),
          f"sheets {wb.sheetnames}")
    expected = header(["文件名", "P", "T", "V"])
    expected.update({
        "A2": ("a.docx", FILE_NAME), "B2": ("a的P", TEXT_WRAP),
        "C2": ("t11", TEXT_WRAP), "D2": ("t12", TEXT_WRAP),
        "C3": ("t21", TEXT_WRAP), "D3": ("t22", TEXT_WRAP),
        "C4": ("t31", TEXT_WRAP), "D4": ("t32", TEXT_WRAP),
        "D5": ("a的V", TEXT_WRAP),
        "A6": ("b.docx", FILE_NAME), "B6": ("b的P", TEXT_WRAP), "D6": ("b的V", TEXT_WRAP),
    })
    check_sheet(wb[SUMMARY], expected, summary_widths(3),
                links={"A2": "/docs/a.docx", "A6": "/docs/b.docx"})
    if not detail:
        return
    expected = header(["文件名", "规则名称", "规则类型", "提取内容"])
    expected.update(detail_rows([
        ("a.docx", "P", "关键词后", "a的P", WRAP_ONLY),
        ("a.docx", "T", "整表", "t11 | t12\nt21 | t22\nt31 | t32", WRAP_ONLY),
        ("a.docx", "V", "关键词后", "a的V", WRAP_ONLY),
        ("b.docx", "P", "关键词后", "b的P", WRAP_ONLY),
        ("b.docx", "T", "整表", None, WRAP_ONLY),
        ("b.docx", "V", "关键词后", "b的V", WRAP_ONLY),
    ]))
    # The table's three lines in the content cell: three lines of 15 points.
    check_sheet(wb[DETAIL], expected, DETAIL_WIDTHS, heights={3: 45},
                links=column_a_links(["/docs/a.docx"] * 3 + ["/docs/b.docx"] * 3))


def check_summary_only(path, pictures):
    check_spill(path, pictures, detail=False)


def check_mixed(path, _pictures):
    wb = openpyxl.load_workbook(path)
    check(wb.sheetnames == [SUMMARY, DETAIL], f"sheets {wb.sheetnames}")
    expected = header(["文件名", "名称", "行", "表", "尾表"])
    expected.update({
        # /x/报告.docx: its first 名称 wins over the later rule of the same name; the one-row
        # table moves 尾表 one row down, whose table then runs past the last header column.
        "A2": ("报告.docx（x）", FILE_NAME), "B2": ("一号楼", TEXT_WRAP),
        "C2": ("['工程名称', '一号楼']", TEXT_WRAP), "D2": ("单行", TEXT_WRAP),
        "E3": ("w1", TEXT_WRAP), "F3": ("w2", TEXT_WRAP), "G3": ("w3", TEXT_WRAP),
        "E4": ("w4", TEXT_WRAP),
        # /y/报告.docx: a block of its own although the file name is the same, both names
        # followed by their folders, as the window's file list shows them.
        "A6": ("报告.docx（y）", FILE_NAME), "B6": ("二号楼", TEXT_WRAP), "C6": (None, TEXT_WRAP),
        "E6": (None, TEXT_WRAP),
        # /z/other.docx: no results for 表 and 尾表.
        "A7": ("other.docx", FILE_NAME), "B7": ("第一行\n第二行", TEXT_WRAP),
        "C7": ("['', '']", TEXT_WRAP), "D7": (None, TEXT_WRAP), "E7": (None, TEXT_WRAP),
    })
    # B7 has two lines; C2's list is wider than its column and wraps once.
    check_sheet(wb[SUMMARY], expected, summary_widths(4), heights={2: 30, 7: 30},
                links={"A2": "/x/报告.docx", "A6": "/y/报告.docx", "A7": "/z/other.docx"})

    expected = header(["文件名", "规则名称", "规则类型", "提取内容"])
    expected.update(detail_rows([
        ("报告.docx（x）", "名称", "关键词后", "一号楼", WRAP_ONLY),
        ("报告.docx（y）", "名称", "关键词后", "二号楼", WRAP_ONLY),
        ("报告.docx（x）", "行", "整行", "['工程名称', '一号楼']", WRAP_ONLY),
        ("报告.docx（y）", "行", "整行", None, WRAP_ONLY),
        ("报告.docx（x）", "名称", "关键词后", "重名规则", WRAP_ONLY),
        ("报告.docx（x）", "表", "整表", "单行", WRAP_ONLY),
        ("报告.docx（x）", "尾表", "整表", "w1 | w2 | w3\nw4", WRAP_ONLY),
        ("报告.docx（y）", "表", "整表", None, WRAP_ONLY),
        ("报告.docx（y）", "尾表", "整表", None, WRAP_ONLY),
        ("other.docx", "名称", "关键词后", "第一行\n第二行", WRAP_ONLY),
        ("other.docx", "行", "整行", "['', '']", WRAP_ONLY),
    ]))
    x, y, z = "/x/报告.docx", "/y/报告.docx", "/z/other.docx"
    check_sheet(wb[DETAIL], expected, DETAIL_WIDTHS, heights={8: 30, 11: 30},
                links=column_a_links([x, y, x, y, x, x, x, y, y, z, z]))


PICTURE_RULES = ["bmp", "gif", "jpeg72", "png300", "tiff", "tiny", "webp", "wide",
                 "empty", "garbage", "truncated"]
NATIVE = {"bmp", "gif", "jpeg72", "png300", "tiny", "wide"}
CONVERTED = {"tiff": (50, 40), "webp": (20, 10)}
MARKERS = {"empty": "[无图片]", "garbage": "[图片错误]", "truncated": "[图片错误]"}


def check_pictures(path, pictures):
    wb = openpyxl.load_workbook(path)
    package = Package(path)
    parts = dict(package.sheet_parts())
    inputs = {n[:-4]: open(os.path.join(pictures, n), "rb").read() for n in os.listdir(pictures)}

    expected = header(["文件名"] + PICTURE_RULES)
    expected["A2"] = ("照片.docx", FILE_NAME)
    expected["A3"] = ("second.docx", FILE_NAME)
    summary = package.anchors(parts[SUMMARY])
    for k, rule in enumerate(PICTURE_RULES):
        col = get_column_letter(k + 2)
        if rule in MARKERS:
            expected[f"{col}2"] = (MARKERS[rule], MARKER_SUMMARY)
        else:
            expected[f"{col}2"] = (None, PICTURE_SUMMARY)
            check_picture(summary, f"{col}2", inputs[rule] if rule in NATIVE else None,
                          CONVERTED.get(rule))
        if k > 0:
            expected[f"{col}3"] = (None, TEXT_WRAP)  # second.docx has no result there
    expected["B3"] = (None, PICTURE_SUMMARY)
    check_picture(summary, "B3", inputs["bmp"])
    check(len(summary) == 9, f"nine pictures in the summary, found {len(summary)}")
    check_sheet(wb[SUMMARY], expected, summary_widths(len(PICTURE_RULES)), heights={2: 72, 3: 72},
                links={"A2": "/p/照片.docx", "A3": "/p/second.docx"})

    expected = header(["文件名", "规则名称", "规则类型", "提取内容"])
    rows = [("照片.docx", rule, "图片", MARKERS.get(rule),
             PICTURE_DETAIL) for rule in PICTURE_RULES]
    rows.append(("second.docx", "bmp", "图片", None, PICTURE_DETAIL))
    expected.update(detail_rows(rows))
    # The rows of pictures are 72 points high; those of markers keep the default.
    heights = {n + 2: 72 for n, row in enumerate(rows) if row[3] is None}
    check(len(heights) == 9, f"nine picture rows in the detail sheet: {heights}")
    check_sheet(wb[DETAIL], expected, DETAIL_WIDTHS, heights=heights,
                links=column_a_links(["/p/照片.docx"] * 11 + ["/p/second.docx"]))
    detail = package.anchors(parts[DETAIL])
    check(len(detail) == 9, f"nine pictures in the detail sheet, found {len(detail)}")
    for n, (_, rule, _, marker, _) in enumerate(rows):
        if marker is None:
            name = rule
            check_picture(detail, f"D{n + 2}", inputs[name] if name in NATIVE else None,
                          CONVERTED.get(name))

    # The same bytes are stored once.
    media = [n for n in package.zip.namelist() if n.startswith("xl/media/")]
    check(len(media) == 8, f"eight media parts, found {media}")


METAFILES = {"emf": "image/x-emf", "wmf": "image/x-wmf", "wmf_standard": "image/x-wmf"}


def check_metafiles(path, pictures):
    """EMF and WMF pictures are kept byte for byte, each in an image part of its own extension
    whose content type the package declares."""
    wb = openpyxl.load_workbook(path)
    package = Package(path)
    parts = dict(package.sheet_parts())
    inputs = {n[:-4]: open(os.path.join(pictures, n), "rb").read() for n in os.listdir(pictures)}
    rules = sorted(METAFILES)
    expected = header(["文件名"] + rules)
    expected["A2"] = ("图表.docx", FILE_NAME)
    summary = package.anchors(parts[SUMMARY])
    for k, rule in enumerate(rules):
        expected[f"{get_column_letter(k + 2)}2"] = (None, PICTURE_SUMMARY)
        check_picture(summary, f"{get_column_letter(k + 2)}2", inputs[rule])
    check_sheet(wb[SUMMARY], expected, summary_widths(len(rules)), heights={2: 72},
                links={"A2": "/m/图表.docx"})
    check(len(package.anchors(parts[DETAIL])) == 3, "three pictures in the detail sheet")

    types = package.xml("[Content_Types].xml")
    defaults = {d.get("Extension"): d.get("ContentType")
                for d in types if d.tag.endswith("}Default")}
    media = [n for n in package.zip.namelist() if n.startswith("xl/media/")]
    check(sorted(posixpath.splitext(n)[1] for n in media) == [".emf", ".wmf", ".wmf"],
          f"each metafile in a part of its own extension: {media}")
    check(defaults.get("emf") == "image/x-emf" and defaults.get("wmf") == "image/x-wmf",
          f"the metafiles' content types are declared: {defaults}")


def check_limits(path, _pictures):
    wb = openpyxl.load_workbook(path)
    ws = wb[SUMMARY]
    raw = Package(path).raw_strings()
    decoded = {decode_escapes(s) for s in raw}

    utf16 = lambda s: len(s.encode("utf-16-le")) // 2
    long_cell = ws["B2"].value
    check(long_cell == "x" * (32767 - len(CUT)) + CUT,
          f"a long text is cut to 32,767 units ending with the marker ({utf16(long_cell)})")
    pair_cell = ws["C2"].value
    check(pair_cell == "a" * 32760 + CUT,
          f"the cut never splits a surrogate pair ({utf16(pair_cell)} units)")

    controls = "a\x01b\rc\td\ne\x1f\ufffef"
    check(controls in decoded, "control characters come back through the escaped form")
    # openpyxl gives a text stored in its cell as it is stored, without decoding _xHHHH_ as a
    # spreadsheet program does; the stored form is checked with the spreadsheet's rule.
    literal = "_x0041_ and _x005F_ and _x12_"
    check(literal in decoded, "a literal escape sequence reads back as itself")
    check(decode_escapes(ws["E2"].value) == literal, f"stored as {ws['E2'].value!r}")

    # The one-row table of 16,390 cells starts in column F and is cut at column XFD.
    check(ws["F2"].value == "c2", "the wide table starts in its rule's column")
    last = ws.cell(row=2, column=16384).value
    check(last == f"c{16384 - 6 + 2}{CUT}", f"the cell at XFD notes the cut: {last!r}")
    check(ws.max_column == 16384, f"nothing past XFD: {ws.max_column}")

    detail = wb[DETAIL]
    check(detail["D2"].value == long_cell, "the detail sheet cuts the same way")
    wide = detail["D6"].value
    check(wide.startswith("c2 | c3 | ") and wide.endswith(CUT) and utf16(wide) <= 32767,
          "the wide table's one detail cell is cut to fit")

    # Texts of many lines get the most a row has; the control characters' text has two lines.
    check_heights(ws, {2: 409})
    check_heights(detail, {2: 409, 3: 409, 4: 30, 6: 409})


def check_rows(path, pictures):
    """A picture, a text of three lines and a text of one, each in its own row of one column:
    the picture's row is 72 points high, the three lines' 45, the last row keeps the default."""
    wb = openpyxl.load_workbook(path)
    package = Package(path)
    parts = dict(package.sheet_parts())
    red = open(os.path.join(pictures, "red.bin"), "rb").read()
    three = "第一行\n第二行\n第三行"
    paths = ["/r/a.docx", "/r/b.docx", "/r/c.docx"]

    expected = header(["文件名", "照片"])
    expected.update({
        "A2": ("a.docx", FILE_NAME), "B2": (None, PICTURE_SUMMARY),
        "A3": ("b.docx", FILE_NAME), "B3": (three, TEXT_WRAP),
        "A4": ("c.docx", FILE_NAME), "B4": ("末行", TEXT_WRAP),
    })
    check_sheet(wb[SUMMARY], expected, summary_widths(1), heights={2: 72, 3: 45},
                links=column_a_links(paths))
    check_picture(package.anchors(parts[SUMMARY]), "B2", red)

    expected = header(["文件名", "规则名称", "规则类型", "提取内容"])
    expected.update(detail_rows([
        ("a.docx", "照片", "图片", None, PICTURE_DETAIL),
        ("b.docx", "照片", "关键词后", three, WRAP_ONLY),
        ("c.docx", "照片", "关键词后", "末行", WRAP_ONLY),
    ]))
    check_sheet(wb[DETAIL], expected, DETAIL_WIDTHS, heights={2: 72, 3: 45},
                links=column_a_links(paths))
    check_picture(package.anchors(parts[DETAIL]), "D2", red)


def check_empty(path, _pictures):
    wb = openpyxl.load_workbook(path)
    check(wb.sheetnames == [SUMMARY, DETAIL], f"sheets {wb.sheetnames}")
    for ws in wb.worksheets:
        check(ws.max_row == 1 and ws.max_column == 1 and ws["A1"].value is None,
              f"{ws.title} is empty")
        check(ws.freeze_panes is None, f"{ws.title} has no frozen pane")


def check_unread(path, _pictures):
    wb = openpyxl.load_workbook(path)
    check(wb.sheetnames == [SUMMARY, DETAIL, UNREAD], f"sheets {wb.sheetnames}")
    gone, damaged = "/r/批次A/report_10.docx", "/r/批次 B/坏.docx"
    expected = header(["文件名", "路径", "原因"])
    expected.update({
        "A2": ("report_10.docx", FILE_NAME), "B2": (gone, FILE_NAME),
        "C2": ("文件不存在", TEXT_WRAP),
        "A3": ("坏.docx", FILE_NAME), "B3": (damaged, FILE_NAME),
        "C3": ("文件已损坏或不是Word文档", TEXT_WRAP),
    })
    check_sheet(wb[UNREAD], expected, {"A": 30, "B": 60, "C": 40},
                links={"B2": gone, "B3": damaged})


def check_print_setup(path):
    """Every sheet with content prints landscape, one page wide, row 1 on each page."""
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        setup = ws.page_setup
        check(setup.orientation == "landscape", f"{ws.title}: {setup.orientation}")
        check(ws.sheet_properties.pageSetUpPr is not None
              and ws.sheet_properties.pageSetUpPr.fitToPage, f"{ws.title}: not fitted to the page")
        check((setup.fitToWidth, setup.fitToHeight) in ((1, 0), (None, 0)),
              f"{ws.title}: fit {setup.fitToWidth} x {setup.fitToHeight}")
        titles = (ws.print_title_rows or "").replace("$", "")
        check(titles == "1:1", f"{ws.title}: print titles {ws.print_title_rows!r}")


CHECKS = {
    "spill": check_spill,
    "summary_only": check_summary_only,
    "mixed": check_mixed,
    "pictures": check_pictures,
    "metafiles": check_metafiles,
    "limits": check_limits,
    "rows": check_rows,
    "empty": check_empty,
    "unread": check_unread,
}


def main():
    generator, scenario = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([generator, scenario, folder], check=True)
        workbook = os.path.join(folder, scenario + ".xlsx")
        CHECKS[scenario](workbook, os.path.join(folder, scenario + ".pictures"))
        check_pictures_inside_cells(workbook)
        check_print_setup(workbook)
    return report()


if __name__ == "__main__":
    sys.exit(main())
