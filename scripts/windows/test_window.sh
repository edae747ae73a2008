# Sourced by scripts/windows/test.sh: the installed window under Wine, on a 1920x1080 and a
# 1366x768 screen, started as the Start-menu entry starts it, driven with xdotool as a user
# would: the default output folder, a folder added through Windows' own folder dialog, the
# example rules loaded, extracted, exported to the Desktop (the workbook equals Linux's), and
# exported again, replacing it, while another program holds that workbook open, and exported
# into a folder chosen in the dialog. A screenshot of each step in $shots/SIZE/, to look at.

# Positions relative to the window's top-left corner, "x y", for each screen size.
declare -A wine_at_1920x1080=(
  [add_folder]="174 780" [load_rules]="864 834" [extract]="1327 655" [export]="1162 824"
  [browse]="1341 735"
)
declare -A wine_at_1366x768=(
  [add_folder]="183 607" [load_rules]="845 661" [extract]="1289 483" [export]="1130 651"
  [browse]="1299 562"
)

for size in 1920x1080 1366x768; do
  declare -n at="wine_at_$size"
  dir=$shots/$size
  rm -rf "$dir"
  mkdir -p "$dir"
  rm -f "$desktop/提取结果.xlsx"
  wine_screen "$size"
  # The Start-menu entry, opened as Explorer opens it: the shortcut's own target and folder.
  wine start "$(win "$start_link")"
  # Polled, not `search --sync`: Wine makes and destroys windows while it starts a program,
  # and xdotool gives up on the first one that is gone before it is looked at (BadWindow).
  window=
  for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    sleep 1
  done
  check "$size: the window starts from the Start-menu entry" test -n "$window"
  [[ -n "$window" ]] || continue
  sleep 3

  shot() { import -window root "$dir/$1.png"; }
  click() { xdotool mousemove --window "$window" ${at[$1]} click 1; sleep 1; }
  key() { xdotool key "$@"; sleep 0.4; }
  # Typed into a Wine window, Chinese characters get lost; pasted they arrive whole.
  paste() {
    printf '%s' "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    local clip=$!
    sleep 0.5; key ctrl+v; sleep 0.5
    kill "$clip" 2>/dev/null || true
  }

  shot 01-start
  click add_folder; sleep 2
  shot 02-folder-dialog
  paste "$vt_win\\样例 报告\\reports"; key Return; sleep 4
  shot 03-folder-added
  click load_rules; sleep 2
  paste "$vt_win\\规则\\示例 规则.json"; key Return; sleep 2
  shot 04-rules-loaded
  key Return
  click extract; sleep 5
  shot 05-extracted
  click export; sleep 5
  shot 06-exported
  key Return
  check "$size: the window exported to the Desktop as Windows names it" \
    test -f "$desktop/提取结果.xlsx"
  if [[ -f "$desktop/提取结果.xlsx" ]]; then
    check "$size: the window's workbook equals the Linux command's" \
      scripts/windows/compare_outputs.py xlsx "$work/linux/examples.xlsx" \
      "$desktop/提取结果.xlsx" "$vt" "$vt_win"
  fi

  # Again, while another program holds the workbook open.
  cp "$desktop/提取结果.xlsx" "$work/held.xlsx"
  check "$size: another program holds the workbook open" hold "$desktop_win\\提取结果.xlsx"
  click export; sleep 2
  shot 07-replace-question
  key shift+Tab; key space; sleep 5                 # 替换
  shot 08-in-use
  key Return
  release
  check "$size: the workbook held open is untouched" same_file "$work/held.xlsx" "$desktop/提取结果.xlsx"

  # A folder chosen in the dialog: the field shows it as Qt gives it (C:/vt/结果/…), and the
  # workbook goes there.
  rm -f "$vt/结果/窗口/提取结果.xlsx"
  mkdir -p "$vt/结果/窗口"
  click browse; sleep 2
  paste "$vt_win\\结果\\窗口"; key Return; sleep 2
  shot 09-folder-chosen
  click export; sleep 5
  shot 10-exported-there
  key Return
  check "$size: the window exported into the folder chosen in the dialog" \
    test -f "$vt/结果/窗口/提取结果.xlsx"
  echo "screenshots in $dir"
done
wine_screen 1920x1080
