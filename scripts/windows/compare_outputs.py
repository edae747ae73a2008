#!/usr/bin/python3
"""Compares what velmora-cli wrote on Linux with what it wrote on Windows for the same inputs.

    compare_outputs.py json|xlsx LINUX_FILE WINDOWS_FILE LINUX_ROOT WINDOWS_ROOT
    compare_outputs.py order WINDOWS_JSON LINUX_ROOT WINDOWS_ROOT

The inputs lie under LINUX_ROOT as Linux names them and under WINDOWS_ROOT (C:\\vt) as Windows
names them: the same folder, seen from both systems. A folder's documents come in the order
the file system lists them, which differs between the two; `order` prints the Linux names of
the files the Windows run read (its documents, then the files it could not open), NUL after
each, for the Linux run to read in that order. Paths are compared below their roots, with
either separator; a workbook part by part, apart from the time stamps of docProps/core.xml, and
pictures that Qt encoded again (PNG from another libpng) by their pixels. Prints each difference
and exits 1 when there is one.
"""

import io
import json
import re
import sys
import zipfile


def path_normaliser(linux_root, windows_root):
    """A function that writes each form of both roots as ROOT, with / after it."""
    windows_slash = windows_root.replace("\\", "/")
    forms = [
        ("file://" + linux_root, "ROOT"),
        ("file:///" + windows_slash, "ROOT"),
        (linux_root, "ROOT"),
        (windows_root, "ROOT"),
        (windows_slash, "ROOT"),
    ]
    # The rest of a path after the root, up to the end of an attribute, element or message part.
    after_root = re.compile(r"ROOT[^\"<>:]*")
    # A link's tip cut to its 255 characters cuts the two roots' paths at different places.
    cut_tip = re.compile(r'tooltip="ROOT[^"]*\u2026"')

    def normalise(text):
        for form, placeholder in forms:
            text = text.replace(form, placeholder)
        text = after_root.sub(lambda m: m.group(0).replace("\\", "/"), text)
        return cut_tip.sub('tooltip="ROOT…"', text)

    return normalise


def normalised_json(value, normalise):
    if isinstance(value, str):
        return normalise(value)
    if isinstance(value, list):
        return [normalised_json(v, normalise) for v in value]
    if isinstance(value, dict):
        return {k: normalised_json(v, normalise) for k, v in value.items()}
    return value


def first_difference(a, b, where="$"):
    if type(a) is not type(b):
        return "%s: %r != %r" % (where, a, b)
    if isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return "%s.%s only on %s" % (where, k, "Linux" if k in a else "Windows")
            d = first_difference(a[k], b[k], "%s.%s" % (where, k))
            if d:
                return d
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, "%s[%d]" % (where, i))
            if d:
                return d
        if len(a) != len(b):
            return "%s: %d items on Linux, %d on Windows" % (where, len(a), len(b))
        return None
    return None if a == b else "%s: %r != %r" % (where, a, b)


def compare_json(linux, windows, normalise):
    with open(linux, encoding="utf-8") as f:
        a = normalised_json(json.load(f), normalise)
    with open(windows, encoding="utf-8") as f:
        b = normalised_json(json.load(f), normalise)
    d = first_difference(a, b)
    return [d] if d else []


TIMESTAMPS = re.compile(rb"(<dcterms:(created|modified)[^>]*>)[^<]*(</dcterms:)")


def same_pixels(a, b):
    try:
        from PIL import Image
    except ImportError:
        return False
    with Image.open(io.BytesIO(a)) as x, Image.open(io.BytesIO(b)) as y:
        return x.size == y.size and x.convert("RGBA").tobytes() == y.convert("RGBA").tobytes()


def compare_xlsx(linux, windows, normalise):
    faults = []
    with zipfile.ZipFile(linux) as za, zipfile.ZipFile(windows) as zb:
        names_a, names_b = za.namelist(), zb.namelist()
        if names_a != names_b:
            faults.append("parts differ: Linux %s, Windows %s" % (names_a, names_b))
        for name in (n for n in names_a if n in names_b):
            a, b = za.read(name), zb.read(name)
            if a == b:
                continue
            if name.endswith((".xml", ".rels")):
                a, b = (normalise(TIMESTAMPS.sub(rb"\1\3", x).decode("utf-8")) for x in (a, b))
                if a == b:
                    continue
                at = next(i for i, (x, y) in enumerate(zip(a + "\0", b + "\0")) if x != y)
                faults.append("%s differs at %d: Linux …%s… Windows …%s…"
                              % (name, at, a[max(0, at - 60):at + 60], b[max(0, at - 60):at + 60]))
            elif not (name.endswith(".png") and same_pixels(a, b)):
                faults.append("%s differs (%d bytes on Linux, %d on Windows)"
                              % (name, len(a), len(b)))
    return faults


def print_order(windows_json, linux_root, windows_root):
    with open(windows_json, encoding="utf-8") as f:
        report = json.load(f)
    paths = [d["path"] for d in report["documents"]]
    for error in report["errors"]:
        # "无法打开文档 PATH: why"; a Windows name holds no colon after its drive.
        if error.startswith("无法打开文档 "):
            paths.append(error[len("无法打开文档 "):].split(": ", 1)[0])
    for path in paths:
        if not path.startswith(windows_root + "\\"):
            sys.exit("%s is not below %s" % (path, windows_root))
        rest = path[len(windows_root):].replace("\\", "/")
        sys.stdout.write(linux_root + rest + "\0")
    return 0


def main():
    if sys.argv[1] == "order":
        return print_order(*sys.argv[2:5])
    kind, linux, windows, linux_root, windows_root = sys.argv[1:6]
    normalise = path_normaliser(linux_root, windows_root)
    faults = (compare_json if kind == "json" else compare_xlsx)(linux, windows, normalise)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
