#!/usr/bin/python3
"""Reads back a workbook that the window exported at the end of a user's session, with the
export layer's independent reader (openpyxl and the raw package), and compares every cell,
style, width and picture with what the session's documents hold (tests/app/app_documents.h).

    check_window_workbook.py rules|template WORKBOOK PICTURES_FOLDER DOCUMENTS

PICTURES_FOLDER holds the documents' pictures: cell_0.png ... (one per document number) and
body.png. DOCUMENTS lists the documents' absolute paths in the window's order, comma-separated;
a.docx is document number 0, b.docx number 1 and so on. Each file name links to its path.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "export"))
import check_workbook as cw  # noqa: E402
import checks  # noqa: E402

import openpyxl  # noqa: E402

DOCUMENTS = []  # file names
PATHS = {}  # file name -> absolute path
DETAIL_HEADER = ["文件名", "规则名称", "规则类型", "提取内容"]


def number(name):
    return ord(name[0]) - ord("a")


def sheets(path):
    wb = openpyxl.load_workbook(path)
    cw.check(wb.sheetnames == [cw.SUMMARY, cw.DETAIL], f"sheets {wb.sheetnames}")
    package = cw.Package(path)
    parts = dict(package.sheet_parts())
    return wb, package.anchors(parts[cw.SUMMARY]), package.anchors(parts[cw.DETAIL])


def check_rules(path, pictures):
    """Seven rules made in the editor; the whole table spills, so each document takes 3 rows."""
    wb, summary_pictures, detail_pictures = sheets(path)
    rules = ["工程名称", "验收结论", "施工单位", "表头", "整表", "现场照片", "第二张图"]
    expected = cw.header(["文件名"] + rules)
    detail = []
    for p, name in enumerate(DOCUMENTS):
        i = number(name)
        top = 2 + 3 * p
        expected.update({
            f"A{top}": (name, cw.FILE_NAME),
            f"B{top}": (f"一号楼{i}", cw.TEXT_WRAP),
            f"C{top}": (f"合格{i}", cw.TEXT_WRAP),
            f"D{top}": (f"甲公司{i}", cw.TEXT_WRAP),
            f"E{top}": ("['项目', '内容', '照片']", cw.TEXT_WRAP),
            f"F{top}": ("项目", cw.TEXT_WRAP),
            f"G{top}": ("内容", cw.TEXT_WRAP),
            f"H{top}": ("照片", cw.TEXT_WRAP),
            f"F{top + 1}": ("施工单位", cw.TEXT_WRAP),
            f"G{top + 1}": (f"甲公司{i}", cw.TEXT_WRAP),
            f"H{top + 1}": (None, cw.TEXT_WRAP),
            # The two pictures of the rules after the table land below it.
            f"G{top + 2}": (None, cw.PICTURE_SUMMARY),
            f"H{top + 2}": (None, cw.PICTURE_SUMMARY),
        })
        cw.check_picture(summary_pictures, f"G{top + 2}", pictures[f"cell_{i}"])
        cw.check_picture(summary_pictures, f"H{top + 2}", pictures["body"])
        detail += [
            (name, "工程名称", "关键词后", f"一号楼{i}", cw.WRAP_ONLY),
            (name, "验收结论", "整段", f"合格{i}", cw.WRAP_ONLY),
            (name, "施工单位", "单元格", f"甲公司{i}", cw.WRAP_ONLY),
            (name, "表头", "整行", "['项目', '内容', '照片']", cw.WRAP_ONLY),
            (name, "整表", "整表", f"项目 | 内容 | 照片\n施工单位 | 甲公司{i} | ", cw.WRAP_ONLY),
            (name, "现场照片", "图片", None, cw.PICTURE_DETAIL),
            (name, "第二张图", "图片", None, cw.PICTURE_DETAIL),
        ]
        cw.check_picture(detail_pictures, f"D{2 + 7 * p + 5}", pictures[f"cell_{i}"])
        cw.check_picture(detail_pictures, f"D{2 + 7 * p + 6}", pictures["body"])
    cw.check(len(summary_pictures) == 6, f"six pictures in the summary: {len(summary_pictures)}")
    cw.check(len(detail_pictures) == 6, f"six pictures in the detail: {len(detail_pictures)}")
    # The header row's quoted list wraps to two lines; the pictures' row is as tall as a picture.
    heights = {}
    for p in range(len(DOCUMENTS)):
        heights.update({2 + 3 * p: 30, 2 + 3 * p + 2: 72})
    cw.check_sheet(wb[cw.SUMMARY], expected, cw.summary_widths(len(rules)), heights=heights,
                   links={f"A{2 + 3 * p}": PATHS[n] for p, n in enumerate(DOCUMENTS)})
    expected = cw.header(DETAIL_HEADER)
    expected.update(cw.detail_rows(detail))
    heights = {}
    for p in range(len(DOCUMENTS)):
        heights.update({2 + 7 * p + 4: 30, 2 + 7 * p + 5: 72, 2 + 7 * p + 6: 72})
    cw.check_sheet(wb[cw.DETAIL], expected, cw.DETAIL_WIDTHS, heights=heights,
                   links=cw.column_a_links([PATHS[n] for n in DOCUMENTS for _ in rules]))


def check_template(path, pictures):
    """The template's four placeholders: one row per document."""
    wb, summary_pictures, detail_pictures = sheets(path)
    rules = ["工程名称", "结论", "施工单位", "现场照片"]
    expected = cw.header(["文件名"] + rules)
    detail = []
    for p, name in enumerate(DOCUMENTS):
        i = number(name)
        row = 2 + p
        expected.update({
            f"A{row}": (name, cw.FILE_NAME),
            f"B{row}": (f"工程名称：一号楼{i}", cw.TEXT_WRAP),
            f"C{row}": (f"合格{i}", cw.TEXT_WRAP),
            f"D{row}": (f"甲公司{i}", cw.TEXT_WRAP),
            f"E{row}": (None, cw.PICTURE_SUMMARY),
        })
        cw.check_picture(summary_pictures, f"E{row}", pictures[f"cell_{i}"])
        detail += [
            (name, "工程名称", "占位符", f"工程名称：一号楼{i}", cw.WRAP_ONLY),
            (name, "结论", "占位符", f"合格{i}", cw.WRAP_ONLY),
            (name, "施工单位", "占位符", f"甲公司{i}", cw.WRAP_ONLY),
            (name, "现场照片", "图片", None, cw.PICTURE_DETAIL),
        ]
        cw.check_picture(detail_pictures, f"D{2 + 4 * p + 3}", pictures[f"cell_{i}"])
    cw.check(len(summary_pictures) == 3, f"three pictures in the summary: {len(summary_pictures)}")
    cw.check(len(detail_pictures) == 3, f"three pictures in the detail: {len(detail_pictures)}")
    cw.check_sheet(wb[cw.SUMMARY], expected, cw.summary_widths(len(rules)),
                   heights={2 + p: 72 for p in range(len(DOCUMENTS))},
                   links=cw.column_a_links([PATHS[n] for n in DOCUMENTS]))
    expected = cw.header(DETAIL_HEADER)
    expected.update(cw.detail_rows(detail))
    cw.check_sheet(wb[cw.DETAIL], expected, cw.DETAIL_WIDTHS,
                   heights={2 + 4 * p + 3: 72 for p in range(len(DOCUMENTS))},
                   links=cw.column_a_links([PATHS[n] for n in DOCUMENTS for _ in rules]))


def main():
    scenario, workbook, folder, documents = sys.argv[1:5]
    for path in documents.split(","):
        DOCUMENTS.append(os.path.basename(path))
        PATHS[os.path.basename(path)] = path
    pictures = {n[:-4]: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
    {"rules": check_rules, "template": check_template}[scenario](workbook, pictures)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
