# Sourced by scripts/windows/test.sh: the uninstaller that 应用和功能 runs, silently; afterwards
# the user's profile holds what it held before the installer ran. The workbooks the window
# wrote on the Desktop are the user's own and stay, and so does the user's programs folder
# (%LOCALAPPDATA%\Programs), Windows' known folder that every per-user program shares.

wine "$app/uninstall.exe" /S
wineserver -w
# The uninstaller copies itself to the temporary folder and runs from there; wait for it.
for _ in $(seq 60); do [[ -e "$app" ]] || break; sleep 1; done
check "uninstalling removes the program folder" no_file "$app"
check "and the Start-menu entry" no_file "$start_link"
check "and the desktop shortcut" no_file "$desktop/Velmora.lnk"
uninstall_entry_gone() { ! wine reg query "$uninstall_key" >/dev/null 2>&1; }
check "and the uninstall entry" uninstall_entry_gone
profile_files | grep -v -e '/提取结果.xlsx$' -e '^./AppData/Local/Programs$' > "$work/profile-after"
check "and leaves nothing else behind in the profile" \
  diff "$work/profile-before" "$work/profile-after"
