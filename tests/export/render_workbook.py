#!/usr/bin/python3
"""Renders a workbook the way a person sees it in a spreadsheet program: LibreOffice Calc,
headless, prints it to PDF, and pdftoppm (poppler-utils) turns each page into a PNG.

    render_workbook.py WORKBOOK OUTDIR [DPI] [--fit]

--fit prints each sheet on pages one sheet wide, in landscape (as the exporter's workbooks ask
for themselves; older ones get it on a copy), so that a whole sheet can be looked at; without
it pages are at 100 % (on a copy whose page fitting is turned off), so that at 96 DPI a pixel
of the page is a pixel of the sheet. Prints the PNG files in page order.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile


def soffice(folder, args, timeout=240):
    """Runs soffice with a profile and HOME of its own, so that it neither reads nor locks the
    user's, and a timeout, so that a hung conversion fails instead of blocking."""
    env = dict(os.environ, HOME=os.path.join(folder, "home"))
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation={profile}"]
                   + args, env=env, check=True, timeout=timeout, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def fit_to_width(source, target):
    """A copy of the workbook whose sheets print one page wide, in landscape."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", item.filename):
                xml = data.decode("utf-8")
                xml = re.sub(r"(<worksheet[^>]*>)",
                             r'\1<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>', xml, count=1)
                setup = '<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/>'
                xml = re.sub(r"(<pageMargins[^>]*/>)", r"\1" + setup, xml, count=1)
                data = xml.encode("utf-8")
            zout.writestr(item, data)


def at_full_size(source, target):
    """A copy of the workbook whose sheets print at 100 % on portrait pages, whatever page setup
    they ask for: the workbook's own fit to one page wide would scale the pixels a check
    measures, and its pages would fall otherwise."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", item.filename):
                data = data.replace(b'fitToPage="1"', b'fitToPage="0"').replace(
                    b'orientation="landscape"', b'orientation="portrait"')
            zout.writestr(item, data)


def render(workbook, outdir, dpi=96, fit=False):
    """The pages of the workbook as PNG files in outdir, in page order."""
    os.makedirs(outdir, exist_ok=True)
    stem = os.path.splitext(os.path.basename(workbook))[0]
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, stem + ".xlsx")
        with zipfile.ZipFile(workbook) as z:
            fitted = any(b'fitToPage="1"' in z.read(n) for n in z.namelist()
                         if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", n))
        if fit and not fitted:
            fit_to_width(workbook, source)
        elif fit:
            shutil.copy(workbook, source)  # it prints one page wide by itself
        else:
            at_full_size(workbook, source)
        soffice(folder, ["--convert-to", "pdf", "--outdir", folder, source])
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png", os.path.join(folder, stem + ".pdf"),
                        os.path.join(outdir, stem)], check=True, timeout=120)
    pages = [f for f in os.listdir(outdir) if re.fullmatch(re.escape(stem) + r"-\d+\.png", f)]
    pages.sort(key=lambda f: int(re.search(r"-(\d+)\.png$", f).group(1)))
    return [os.path.join(outdir, f) for f in pages]


def main():
    args = [a for a in sys.argv[1:] if a != "--fit"]
    if len(args) not in (2, 3):
        print(__doc__)
        return 2
    for page in render(args[0], args[1], int(args[2]) if len(args) == 3 else 96,
                       "--fit" in sys.argv):
        print(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
