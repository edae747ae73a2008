#!/usr/bin/python3
"""Looks at the rows of a workbook as a spreadsheet program draws them: LibreOffice prints the
"rows" workbook (export_scenario) to PDF at 100 %, pdftoppm turns the pages into PNG at 96 DPI,
and the pixels are checked. In one column of each sheet lie a red picture, a text of three
lines and a text of one line, each in its own row. A person must see the picture whole, then
below it each line of text apart from the others: four bands of text, all below the picture.
A picture over the rows below it, or wrapped lines cut or run into the next row, fail.

    check_rendered_rows.py EXPORT_SCENARIO_BINARY
"""

import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_workbook  # noqa: E402

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def red_box(image):
    """The bounding box (left, top, right, bottom) of the picture's red pixels, or None."""
    px = image.load()
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            r, g, b = px[x, y][:3]
            if r > 200 and g < 60 and b < 60:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def text_bands(image, left, right, top):
    """Runs of pixel rows below `top` that hold dark pixels between left and right: the lines
    of text in that part of the column. A row dark across most of the width is a cell border,
    not text, and ends a band."""
    px = image.load()
    bands, start = [], None
    for y in range(top, image.height):
        dark = sum(1 for x in range(left, right) if sum(px[x, y][:3]) < 300)
        is_text = 0 < dark < 0.8 * (right - left)
        if is_text and start is None:
            start = y
        elif not is_text and start is not None:
            bands.append((start, y))
            start = None
    return bands


def check_page(name, image, box):
    left, top, right, bottom = box
    # 120 × 90 pixels at 96 DPI and 100 %, give or take the edges' antialiasing.
    check(abs(right - left - 120) <= 2 and abs(bottom - top - 90) <= 2,
          f"{name}: the picture is {right - left} × {bottom - top} pixels")
    bands = text_bands(image, left + 4, right - 4, top)
    check(len(bands) == 4, f"{name}: four lines of text below the picture, found {bands}")
    check(all(b[0] >= bottom for b in bands),
          f"{name}: text under the picture (its bottom at {bottom}): {bands}")
    heights = [b[1] - b[0] for b in bands]
    check(all(4 <= h <= 20 for h in heights), f"{name}: lines of text run together: {heights}")


def main():
    generator = sys.argv[1]
    for tool in ("soffice", "pdftoppm"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} not found (Debian packages libreoffice-calc, poppler-utils)")
            return 1
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([generator, "rows", folder], check=True)
        pages = render_workbook.render(os.path.join(folder, "rows.xlsx"),
                                       os.path.join(folder, "pages"))
        # The detail sheet is wider than a page: its picture column is on a page of its own.
        shown = 0
        for page in pages:
            image = Image.open(page).convert("RGB")
            box = red_box(image)
            if box:
                shown += 1
                check_page(os.path.basename(page), image, box)
        check(shown == 2, f"the picture on one page of each sheet, found on {shown}")
    for f in FAILURES:
        print("FAIL:", f)
    if FAILURES:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
