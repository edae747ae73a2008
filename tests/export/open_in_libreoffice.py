#!/usr/bin/python3
"""Opens written workbooks in a real spreadsheet program: LibreOffice Calc, headless, converts
them and the converted files are checked. Proves that the package is accepted, that texts
(escapes included) read back, and that every picture shows at 120 × 90 pixels.

    open_in_libreoffice.py EXPORT_SCENARIO_BINARY
"""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_workbook  # noqa: E402
from checks import check, report  # noqa: E402

CUT = "…[已截断]"


def convert(folder, target, files):
    out = os.path.join(folder, "out")
    render_workbook.soffice(folder, ["--convert-to", target, "--outdir", out] + files)
    return out


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def main():
    generator = sys.argv[1]
    soffice = shutil.which("soffice")
    if not soffice:
        print("FAIL: soffice not found (Debian package libreoffice-calc)")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        for scenario in ("spill", "limits", "pictures"):
            subprocess.run([generator, scenario, folder], check=True)
        xlsx = lambda name: os.path.join(folder, name + ".xlsx")

        # Every sheet to UTF-8 CSV, one file per sheet.
        out = convert(folder, 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,'
                      'false,false,-1', [xlsx("spill"), xlsx("limits")])
        summary = read_csv(os.path.join(out, "spill-提取结果汇总.csv"))
        check(summary[:6] == [
            ["文件名", "P", "T", "V"],
            ["a.docx", "a的P", "t11", "t12"],
            ["", "", "t21", "t22"],
            ["", "", "t31", "t32"],
            ["", "", "", "a的V"],
            ["b.docx", "b的P", "", "b的V"],
        ], f"the summary sheet reads back: {summary}")
        detail = read_csv(os.path.join(out, "spill-提取明细.csv"))
        check(detail[2] == ["a.docx", "T", "整表", "t11 | t12\nt21 | t22\nt31 | t32"],
              f"the detail sheet reads back: {detail[2]}")

        limits = read_csv(os.path.join(out, "limits-提取结果汇总.csv"))[1]
        check(limits[1] == "x" * (32767 - len(CUT)) + CUT, "the cut text reads back")
        check(limits[2] == "a" * 32760 + CUT, "the cut before a surrogate pair reads back")
        # LibreOffice turns a carriage return in a cell into a line feed.
        check(limits[3] in ("a\x01b\rc\td\ne\x1f\ufffef", "a\x01b\nc\td\ne\x1f\ufffef"),
              f"escaped control characters read back: {limits[3]!r}")
        check(limits[4] == "_x0041_ and _x005F_ and _x12_",
              f"literal escape sequences read back: {limits[4]!r}")
        check(len(limits) == 16384 and limits[-1] == f"c16380{CUT}",
              f"the wide table is cut at XFD: {len(limits)} columns")

        # Pictures: their frames in the OpenDocument file, 1.25 × 0.9375 inches at 96 DPI.
        out = convert(folder, "ods", [xlsx("pictures")])
        with zipfile.ZipFile(os.path.join(out, "pictures.ods")) as ods:
            content = ods.read("content.xml").decode("utf-8")
        frames = re.findall(r'<draw:frame [^>]*svg:width="([0-9.]+)in" '
                            r'svg:height="([0-9.]+)in"', content)
        check(len(frames) == 18, f"18 pictures, found {len(frames)}")
        for w, h in frames:
            check(abs(float(w) - 1.25) < 0.01 and abs(float(h) - 0.9375) < 0.01,
                  f"a picture of 120 × 90 pixels, got {w} × {h} inches")

    return report()


if __name__ == "__main__":
    sys.exit(main())
