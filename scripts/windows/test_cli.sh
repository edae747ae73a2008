# Sourced by scripts/windows/test.sh: the installed velmora-cli.exe against the Linux build.
# The inputs lie in C:\vt (Unix: $vt), which both builds read, each by its own names.

vt=$drive_c/vt
vt_win='C:\vt'
mkdir -p "$vt/样例 报告" "$vt/规则" "$vt/结果"
cp -r examples/out/reports "$vt/样例 报告/"
cp examples/out/template.docx "$vt/样例 报告/模板 文件.docx"
cp examples/rules.json "$vt/规则/示例 规则.json"
cp scripts/windows/corpus-rules.json "$vt/规则/语料 规则.json"

# both NAME WINDOWS_OUT ARG... FOLDER: runs the Windows build on FOLDER, writing NAME.json and
# NAME.xlsx into WINDOWS_OUT (a Unix path in the prefix), then the Linux build on the files it
# read, in the order it read them, and compares exit status, report and workbook. Neither has
# LibreOffice. An ARG @REL
# is the path REL below C:\vt, and so is FOLDER.
both() {
  local name=$1 out=$2 a; shift 2
  local wargs=() largs=()
  for a in "${@:1:$#-1}"; do
    if [[ $a == @* ]]; then
      wargs+=("$vt_win\\${a:1}"); wargs[-1]=${wargs[-1]//\//\\}
      largs+=("$vt/${a:1}")
    else
      wargs+=("$a"); largs+=("$a")
    fi
  done
  local folder=${!#}
  folder=$vt_win\\${folder:1}
  mkdir -p "$out" "$work/linux"
  local out_win wstatus=0 lstatus=0
  out_win=$(win "$out")
  wine "$cli" "${wargs[@]}" --json "$out_win\\$name.json" --xlsx "$out_win\\$name.xlsx" \
       "${folder//\//\\}" >"$work/$name.windows.log" 2>&1 || wstatus=$?
  local files=()
  mapfile -d '' files < <(scripts/windows/compare_outputs.py order "$out/$name.json" "$vt" "$vt_win")
  # No LibreOffice for Linux either (the prefix has none): old .doc files fail on both.
  mkdir -p "$work/no-office"
  PATH=$work/no-office "$linux_cli" "${largs[@]}" --json "$work/linux/$name.json" \
    --xlsx "$work/linux/$name.xlsx" "${files[@]}" >"$work/$name.linux.log" 2>&1 || lstatus=$?
  check "$name: exit status $wstatus as on Linux ($lstatus)" test "$wstatus" = "$lstatus"
  check "$name: the JSON report equals Linux's" scripts/windows/compare_outputs.py json \
    "$work/linux/$name.json" "$out/$name.json" "$vt" "$vt_win"
  check "$name: the workbook equals Linux's part by part" scripts/windows/compare_outputs.py \
    xlsx "$work/linux/$name.xlsx" "$out/$name.xlsx" "$vt" "$vt_win"
  if [[ -f "$ooxml_check" ]]; then
    check "$name: the workbook passes the strict workbook check" strict_check "$out/$name.xlsx"
  fi
}
ooxml_check=$repo/../shared/tools/ooxml/ooxml_check.py
strict_check() { /usr/bin/python3 "$ooxml_check" "$1" >/dev/null; }

both examples "$vt/结果" --rules "@规则/示例 规则.json" "@样例 报告/reports"
both template "$vt/结果" --template "@样例 报告/模板 文件.docx" "@样例 报告/reports"

corpus=${VELMORA_CORPUS:-$repo/../shared/corpus/public}
if [[ -d "$corpus" ]]; then
  mkdir -p "$vt/公开 语料"
  cp "$corpus"/*.docx "$vt/公开 语料/"
  both corpus "$vt/结果" --rules "@规则/语料 规则.json" "@公开 语料"
else
  echo "skip  the public corpus: no folder $corpus"
fi

# links_open_documents WORKBOOK: its links in column A are file:///C:/… addresses of the
# documents themselves.
links_open_documents() {
  local targets t path
  targets=$(unzip -p "$1" 'xl/worksheets/_rels/*.rels' |
            grep -o 'Target="file:///[^"]*"' | sed 's/^Target="file:\/\/\///; s/"$//' | sort -u)
  [[ -n "$targets" ]] || return 1
  while read -r t; do
    path=$(/usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1]))' "$t")
    [[ $path == C:/vt/* ]] || { echo "link $t is not on C:" >&2; return 1; }
    [[ -f "$drive_c/${path#C:/}" ]] || { echo "link $t names no document" >&2; return 1; }
  done <<<"$targets"
}
check "column A links are file:///C:/… and name the documents" \
  links_open_documents "$vt/结果/examples.xlsx"

# A path longer than 260 characters: the documents, the report and the workbook deep in it.
deep=长路径
while [[ $(printf '%s' "$vt_win\\$deep\\报告\\reports\\report-1.docx" | LC_ALL=C.UTF-8 wc -m) -le 300 ]]; do
  deep+="/第二层 文件夹 with a long name"
done
deep=$vt/$deep
mkdir -p "$deep/报告"
cp -r examples/out/reports "$deep/报告/"
both long-path "$deep/输出" --rules "@规则/示例 规则.json" "@${deep#"$vt/"}/报告/reports"

# The same folder by the names that go past Win32's parsing: \\?\C:\… and \\.\C:\… (UNC shares,
# \\server\share\…, Wine has not).
for form in '\\?\C:\vt\样例 报告\reports' '\\.\C:\vt\样例 报告\reports'; do
  status=0
  wine "$cli" --rules "$vt_win\\规则\\示例 规则.json" --json "$vt_win\\结果\\form.json" \
       --xlsx "$vt_win\\结果\\form.xlsx" "$form" >"$work/form.log" 2>&1 || status=$?
  check "reads $form ($status)" test "$status" = 0
  check "and finds its documents" contains "$vt/结果/form.json" 'report-3.docx'
  check "and links them as file:///C:/…" links_open_documents "$vt/结果/form.xlsx"
done

# Windows' names ignore case: two outputs that differ only in case are one file, and so are an
# output and a document of an input folder; both are refused before anything is written.
status=0
wine "$cli" --rules "$vt_win\\规则\\示例 规则.json" --json "$vt_win\\结果\\同名.json" \
     --dump-rules 'c:\VT\结果\同名.JSON' "$vt_win\\样例 报告\\reports" >/dev/null 2>&1 || status=$?
check "two outputs that differ only in case are refused ($status)" test "$status" = 2
cp "$vt/样例 报告/reports/report-1.docx" "$work/report-1.docx"
status=0
wine "$cli" --rules "$vt_win\\规则\\示例 规则.json" --xlsx 'c:\VT\样例 报告\REPORTS\REPORT-1.DOCX' \
     "$vt_win\\样例 报告\\reports" >/dev/null 2>&1 || status=$?
check "an output that names a document of the input folder in another case is refused ($status)" \
  test "$status" = 2
check "and the document is intact" \
  same_file "$work/report-1.docx" "$vt/样例 报告/reports/report-1.docx"

# A workbook that another program holds open, unshared, as Excel holds the workbook it shows.
locked="$vt/结果/打开的 工作簿.xlsx"
cp "$vt/结果/examples.xlsx" "$locked"
check "another program holds the workbook open" hold "$(win "$locked")"
status=0
wine "$cli" --rules "$vt_win\\规则\\示例 规则.json" --xlsx "$(win "$locked")" \
     "$vt_win\\样例 报告\\reports" >"$work/locked.log" 2>&1 || status=$?
release
check "export to a workbook in use fails with status 3 ($status)" test "$status" = 3
check "and says in Chinese that another program uses it" \
  contains "$work/locked.log" "文件正被其他程序使用，请关闭后重试"
check "the open workbook is untouched" same_file "$locked" "$vt/结果/examples.xlsx"
no_leftovers() {
  ! find "$vt/结果" "$profile/Temp" \( -name '*.tmp' -o -name 'velmora-*' \) | grep -q .
}
check "no temporary file is left" no_leftovers

# An old .doc file: without LibreOffice the message names it and the way out; with LibreOffice
# installed (where its registry entry says, or in the usual program folder) it is converted.
if command -v soffice >/dev/null; then
  mkdir -p "$vt/旧版" "$work/doc"
  soffice --headless --convert-to doc --outdir "$work/doc" \
    "examples/out/reports/$(ls examples/out/reports | head -n 1)" >/dev/null 2>&1
  cp "$work/doc"/*.doc "$vt/旧版/旧 报告.doc"
  status=0
  wine "$cli" --json - "$vt_win\\旧版" >"$work/doc.json" 2>"$work/doc.log" || status=$?
  check "an old .doc without LibreOffice: status 1 ($status)" test "$status" = 1
  only_error() {
    /usr/bin/python3 -c 'import json, sys
errors = json.load(open(sys.argv[1], encoding="utf-8"))["errors"]
sys.exit(0 if errors == [sys.argv[2]] else "errors: %r" % errors)' "$@"
  }
  check "and the message names LibreOffice and the way out" only_error "$work/doc.json" \
    "无法打开文档 $vt_win\\旧版\\旧 报告.doc: 这是旧版 .doc 文件，需要安装 LibreOffice 才能读取（或在 Word 中另存为 .docx）"
  # office_stand_in FOLDER: an office as FOLDER\soffice.exe that converts into the report the
  # .doc was made from.
  office_stand_in() {
    mkdir -p "$1"
    cp build/windows/office_stand_in.exe "$1/soffice.exe"
    cp "examples/out/reports/$(ls examples/out/reports | head -n 1)" "$1/converted.docx"
  }
  reads_old_doc() {
    wine "$cli" --json - "$vt_win\\旧版" >"$work/doc.json" 2>"$work/doc.log" &&
      grep -q '旧 报告.doc' "$work/doc.json"
  }
  # Installed into a folder of the user's choice: found by LibreOffice's registry entry.
  office_stand_in "$drive_c/Apps/办公 套件/program"
  wine reg add 'HKLM\SOFTWARE\LibreOffice\UNO\InstallPath' /ve \
       /d 'C:\Apps\办公 套件\program' /f >/dev/null 2>&1
  check "LibreOffice found by its registry entry: the .doc is read" reads_old_doc
  wine reg delete 'HKLM\SOFTWARE\LibreOffice' /f >/dev/null 2>&1
  rm -rf "$drive_c/Apps"
  # Installed where Windows installs programs, with no registry entry.
  office_stand_in "$drive_c/Program Files/LibreOffice/program"
  check "LibreOffice found in %ProgramFiles%\\LibreOffice: the .doc is read" reads_old_doc
  rm -rf "$drive_c/Program Files/LibreOffice"
else
  echo "skip  old .doc files: no LibreOffice here to make one"
fi
