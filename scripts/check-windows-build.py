#!/usr/bin/python3
"""Compiles every source file of the programs for Windows with the MinGW-w64 cross-compiler.

    scripts/check-windows-build.py [BUILD_DIR]      (default: build/release)

The flags and definitions are those of BUILD_DIR's compile_commands.json, so each file is
compiled as the real build compiles it, but for x86_64-w64-mingw32: the Windows branches
(_WIN32, Q_OS_WIN) are compiled and checked against the Windows API headers, and the Linux
branches are left out. Debian has no MinGW build of Qt, libzip, pugixml or libxlsxwriter, so
their headers are the Linux ones (they are written for both systems) and nothing is linked:
the check is -fsyntax-only, with warnings as errors. A file whose preprocessed text passed
before is not compiled again (BUILD_DIR/check-windows-build.cache).

MinGW ships some POSIX headers that Microsoft's compiler lacks (unistd.h and others below); a
project file that includes one of them is reported, as MSVC would refuse it.
"""

import hashlib
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

COMPILER = "x86_64-w64-mingw32-g++-posix"
PRODUCTION = ("engine/", "export/", "cli/", "app/", "resources/")
# Headers MinGW has and Microsoft C++ has not.
NOT_IN_MSVC = {"unistd.h", "dirent.h", "strings.h", "libgen.h", "getopt.h", "pthread.h",
               "sys/time.h", "sys/wait.h", "sys/resource.h", "sys/mman.h", "sys/socket.h",
               "sys/select.h", "sys/ioctl.h", "sys/file.h", "fnmatch.h", "glob.h"}
# Third-party headers that live straight in /usr/include, which the cross-compiler must not
# search whole: the C library there is Linux's.
THIRD_PARTY = ["zip.h", "zipconf.h", "pugixml.hpp", "pugiconfig.hpp", "xlsxwriter.h", "xlsxwriter"]
# Linux-only flags of the native build.
DROPPED = {"-fPIC", "-fPIE", "-pie", "-fstack-clash-protection", "-fcf-protection"}


def windows_command(entry, third_party):
    """The build's command for one file, for the cross-compiler, without output or mode."""
    args = shlex.split(entry["command"])
    out = [COMPILER]
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-c", "-MD", "-MMD") or a in DROPPED or a.startswith("-fsanitize"):
            i += 1
            continue
        if a in ("-isystem", "-I") and args[i + 1] == "/usr/include":
            i += 2
            continue
        if a in ("-I/usr/include", "-isystem/usr/include"):
            i += 1
            continue
        out.append(a)
        i += 1
    # Qt's CMake files add these for Windows targets.
    return out + ["-DUNICODE", "-D_UNICODE", "-isystem", third_party]


def posix_only_includes(trace, root):
    """(includer, header) for each header of NOT_IN_MSVC that a project file includes."""
    found = []
    stack = []
    for line in trace.splitlines():
        dots = len(line) - len(line.lstrip("."))
        if dots == 0 or not line[dots:].startswith(" "):
            continue
        header = os.path.normpath(line[dots + 1:])
        del stack[dots - 1:]
        includer = stack[-1] if stack else None
        stack.append(header)
        name = next((n for n in NOT_IN_MSVC if header.endswith("/" + n)), None)
        if name and (includer is None or includer.startswith(root)):
            found.append((includer, name))
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release"))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f)
                   if os.path.relpath(e["file"], root).startswith(PRODUCTION)]
    if not entries:
        sys.exit(f"no source files of the programs in {build}/compile_commands.json")

    # A fixed place, so that the commands and the preprocessed texts stay the same between runs.
    third_party = os.path.join(build, "check-windows-build-include")
    os.makedirs(third_party, exist_ok=True)
    for name in THIRD_PARTY:
        link = os.path.join(third_party, name)
        if not os.path.lexists(link):
            os.symlink(os.path.join("/usr/include", name), link)

    def compile_one(entry):
        command = windows_command(entry, third_party)
        # The preprocessed text decides the outcome: unchanged, it passed before.
        pre = subprocess.run(command + ["-E", "-H"], cwd=entry["directory"],
                             capture_output=True)
        trace = pre.stderr.decode("utf-8", "replace")
        posix = posix_only_includes(trace, root)
        key = hashlib.sha256(pre.stdout + " ".join(command).encode()).hexdigest()
        if pre.returncode != 0:
            return entry["file"], False, trace.splitlines(), posix, None
        if key in passed_before:
            return entry["file"], True, [], posix, key
        run = subprocess.run(command + ["-fsyntax-only", "-Werror", "-Wpedantic"],
                             cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], run.returncode == 0, run.stderr.splitlines(), posix, key

    cache = os.path.join(build, "check-windows-build.cache")
    passed_before = set()
    if os.path.exists(cache):
        with open(cache, encoding="utf-8") as f:
            passed_before = set(f.read().split())
    passed_now = set()
    failed = 0
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for path, ok, diagnostics, posix, key in pool.map(compile_one, entries):
            for includer, header in posix:
                print(f"{os.path.relpath(includer or path, root)}: includes <{header}>, "
                      "which Microsoft C++ does not have")
            if ok and key:
                passed_now.add(key)
            if not ok or posix:
                failed += 1
                print(f"FAILED {os.path.relpath(path, root)}")
                print("\n".join(diagnostics[:40]))
    with open(cache, "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(passed_now)))
    # The window's resource script (its icon in Explorer), as the Windows build compiles it.
    resources = subprocess.run(
        ["x86_64-w64-mingw32-windres", "-I", os.path.join(root, "resources"), "-O", "coff",
         "-i", os.path.join(root, "packaging/windows/velmora.rc"),
         "-o", os.path.join(build, "check-windows-build-velmora.res")],
        capture_output=True, text=True)
    if resources.returncode != 0:
        failed += 1
        print(f"FAILED packaging/windows/velmora.rc\n{resources.stderr}")
    print(f"check-windows-build: {len(entries) + 1 - failed} of {len(entries) + 1} files compile "
          f"for x86_64-w64-mingw32")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
