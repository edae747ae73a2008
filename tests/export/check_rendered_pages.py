#!/usr/bin/python3
"""Looks at workbooks as a spreadsheet program draws them: LibreOffice prints them to PDF at
100 %, pdftoppm turns the pages into PNG at 96 DPI, and the pixels are checked.

- "rows": in one column of each sheet lie a red picture, a text of three lines and a text of
  one line, each in its own row. A person must see the picture whole, then below it each line
  of text apart from the others: four bands of text, all below the picture. A picture over the
  rows below it, or wrapped lines cut or run into the next row, fail.
- "metafiles": an EMF and two WMFs, each a rectangle of its own colour, are drawn at 120 × 90
  pixels.

    check_rendered_pages.py EXPORT_SCENARIO_BINARY
"""

import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_workbook  # noqa: E402
from checks import check, report  # noqa: E402



def colour_box(image, colour):
    """The bounding box (left, top, right, bottom) of the pixels of that colour (each channel
    within 60), or None."""
    masks = [band.point(lambda v, c=c: 255 if abs(v - c) < 60 else 0)
             for band, c in zip(image.split(), colour)]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2]).getbbox()


def check_size(name, box):
    """120 × 90 pixels at 96 DPI and 100 %, give or take the edges' antialiasing."""
    left, top, right, bottom = box
    check(abs(right - left - 120) <= 2 and abs(bottom - top - 90) <= 2,
          f"{name}: the picture is {right - left} × {bottom - top} pixels")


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


def check_rows_page(name, image, box):
    left, top, right, bottom = box
    check_size(name, box)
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
        for scenario in ("rows", "metafiles"):
            subprocess.run([generator, scenario, folder], check=True)
        pages = render_workbook.render(os.path.join(folder, "rows.xlsx"),
                                       os.path.join(folder, "pages"))
        # The detail sheet is wider than a page: its picture column is on a page of its own.
        shown = 0
        for page in pages:
            image = Image.open(page).convert("RGB")
            box = colour_box(image, (255, 0, 0))
            if box:
                shown += 1
                check_rows_page(os.path.basename(page), image, box)
        check(shown == 2, f"the picture on one page of each sheet, found on {shown}")

        # Each metafile once in each sheet, on a page of its own column.
        pages = render_workbook.render(os.path.join(folder, "metafiles.xlsx"),
                                       os.path.join(folder, "pages"))
        images = [Image.open(page).convert("RGB") for page in pages]
        for name, colour in (("emf", (0, 255, 0)), ("wmf", (0, 0, 255)),
                             ("wmf_standard", (255, 0, 255))):
            boxes = [box for box in (colour_box(i, colour) for i in images) if box]
            check(len(boxes) == 2, f"{name}: drawn on {len(boxes)} pages, not once in each sheet")
            for box in boxes:
                check_size(name, box)
    return report()


if __name__ == "__main__":
    sys.exit(main())
