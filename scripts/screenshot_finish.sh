#!/usr/bin/env bash
# Screenshots of the window's questions, dialogs and greyed fields (bench/screen_tour drives the
# window from inside; its header lists the shots), under Xvfb with openbox, on a 1366 x 768
# screen and on a 1920 x 1080 screen at 150 % (QT_SCALE_FACTOR=1.5).
# A developer's tool like scripts/screenshot.sh: no part of the build or tests.
#
#   scripts/screenshot_finish.sh [BUILD] [OUT_DIR]
#   (defaults: build/test, screens-finish/; shots in OUT_DIR/SIZE/; SCREENSHOT_FORMS=2000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
out=${2:-screens-finish}
forms=${SCREENSHOT_FORMS:-2000}

need=()
for p in xvfb openbox imagemagick fonts-noto-cjk python3-docx qttranslations5-l10n; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Enough forms that loading and extracting last long enough to be seen; a template of their
# layout; and one form with a header, a footer and a text box for the outline.
work=$(mktemp -d)
"$build/bench/write_forms" "$work/forms" "$forms" >/dev/null
cp "$work/forms/form_00001.docx" "$work/模板.docx"
/usr/bin/python3 - "$work/forms/form_00001.docx" "$work/页眉页脚文本框.docx" <<'PY'
import sys
import docx
from docx.oxml import parse_xml

d = docx.Document(sys.argv[1])
section = d.sections[0]
section.header.paragraphs[0].text = "XX市建设工程质量监督站"
section.footer.paragraphs[0].text = "第 1 页 共 1 页　编号：JY-2024-0318"
box = """<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
  xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"
  xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
  xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
  xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"
  xmlns:v="urn:schemas-microsoft-com:vml"><mc:AlternateContent><mc:Choice Requires="wps">
  <w:drawing><wp:inline><wp:extent cx="2000000" cy="400000"/><wp:docPr id="90" name="文本框 1"/>
  <a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
  <wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr/><wps:txbx><w:txbxContent>
  <w:p><w:r><w:t>审核意见：同意验收</w:t></w:r></w:p><w:p><w:r><w:t>审核人：王工</w:t></w:r></w:p>
  </w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline>
  </w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>
  <w:p><w:r><w:t>审核意见：同意验收</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>
  </w:pict></mc:Fallback></mc:AlternateContent></w:r>"""
d.paragraphs[0]._p.append(parse_xml(box))
d.save(sys.argv[2])
PY

display=:${SCREENSHOT_DISPLAY:-95}
source "$(dirname "$0")/screen_session.sh"
trap 'screen_stop; rm -rf "$work"' EXIT

for setting in 1366x768:1 1920x1080:1.5; do
  size=${setting%:*} scale=${setting#*:}
  rm -rf "$work/out"
  screen_start "$size"
  QT_SCALE_FACTOR=$scale ASAN_OPTIONS=detect_leaks=0 "$build/bench/screen_tour" \
    "$out/$size" "$work/forms" "$work/模板.docx" "$work/页眉页脚文本框.docx" >/dev/null 2>&1 &
  app_pid=$!
  wait "$app_pid" || echo "screen_tour at $size ended with $?" >&2
  app_pid=
  screen_stop
  echo "screenshots in $out/$size"
done
