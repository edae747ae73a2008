#!/usr/bin/env bash
# Builds the Debian package (scripts/build-deb.sh), unpacks it into a scratch root and checks what
# an installation gets: exactly the expected files, a desktop entry and metainfo that the
# desktop's own validators accept, icons of the sizes their folders name, both programs starting
# on the system's libraries alone, the batch command extracting from generated documents, and
# lintian without errors. ./test.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
started=$SECONDS

deb=$(scripts/build-deb.sh | tail -n 1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg -x "$deb" "$root"
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

id=com.ostrel.velmora
sizes=(16 24 32 48 64 128 256)
expected=(usr/bin/velmora usr/bin/velmora-cli
          "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
          usr/share/velmora/icon.ico
          usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.gz
          usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-cli.1.gz)
for s in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${s}x${s}/apps/$id.png")
done
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) \
             <(cd "$root" && find . -type f -printf '%P\n' | sort) >&2; then
  fail "the package's files differ from the expected list (- expected, + packaged)"
fi
for s in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png"
  if [[ -f "$png" ]] && ! file -b "$png" | grep -q "PNG image data, $s x $s,"; then
    fail "$png is not a $s x $s PNG: $(file -b "$png")"
  fi
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" >"$scratch/as.txt" ||
  fail "appstreamcli validate: $(cat "$scratch/as.txt")"
# The metainfo, its desktop entry and its icon, seen together as a software centre sees them.
appstreamcli validate-tree --no-net "$root" >"$scratch/tree.txt" ||
  fail "appstreamcli validate-tree: $(cat "$scratch/tree.txt")"

# No library path of the build may have reached the programs: they run on the system's libraries.
cli="$root/usr/bin/velmora-cli"
[[ "$("$cli" --version)" == "velmora-cli "* ]] || fail "velmora-cli --version"
build/release/examples/make_examples "$scratch/examples" >/dev/null
status=0
"$cli" --quiet --rules examples/rules.json --xlsx "$scratch/results.xlsx" \
       --json "$scratch/results.json" "$scratch/examples/reports" || status=$?
[[ $status -eq 0 ]] || fail "velmora-cli ended with exit status $status"
if ! /usr/bin/python3 - "$scratch/results.json" "$scratch/results.xlsx" examples/rules.json <<'EOF'
import json, sys, zipfile
report = json.load(open(sys.argv[1], encoding="utf-8"))
rules = json.load(open(sys.argv[3], encoding="utf-8"))["rules"]
assert len(report["documents"]) == 3 and not report["errors"], report
assert len(report["results"]) == 3 * len(rules), len(report["results"])
names = {r["display"] for r in report["results"] if r["rule_name"] == "工程名称"}
assert "城东新区第一中学教学楼" in names, names
workbook = zipfile.ZipFile(sys.argv[2]).read("xl/workbook.xml").decode("utf-8")
assert "提取结果汇总" in workbook and "提取明细" in workbook, workbook
EOF
then
  fail "the batch command's results"
fi
# The window starts and keeps running until it is stopped (exit status 124 from timeout).
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/velmora" "$scratch/examples/reports" \
  >"$scratch/window.txt" 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the window ended early with status $status: $(cat "$scratch/window.txt")"

# Lintian refuses to be quiet about running as root; its tags are what count.
lintian --fail-on error --display-info "$deb" 2>&1 | grep -v "running with root privileges" |
  sed 's/^/lintian: /' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian found errors"

echo "check-package: $(basename "$deb"), $((SECONDS - started)) s"
if [[ $failures -gt 0 ]]; then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
