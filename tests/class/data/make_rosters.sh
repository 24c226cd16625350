#!/usr/bin/env bash
# Makes the workbook rosters of the class tests from roster_source.fods:
# roster.xlsx and roster.ods as the office suite's spreadsheet writes them
# (package libreoffice-calc-nogui), and roster_inline.xlsx, the .xlsx with
# one cell turned into an inline string, as other writers store text.
#   tests/class/data/make_rosters.sh   (then commit the three files)
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
for form in xlsx ods; do
  soffice --headless --convert-to "$form" --outdir "$work" roster_source.fods >/dev/null
  cp "$work/roster_source.$form" "roster.$form"
done
mkdir "$work/inline"
(cd "$work/inline" && unzip -q ../roster_source.xlsx)
sed -i 's|<c r="A5" s="0" t="s"><v>12</v></c>|<c r="A5" s="0" t="inlineStr"><is><t>Müller</t></is></c>|' \
  "$work/inline/xl/worksheets/sheet1.xml"
grep -q inlineStr "$work/inline/xl/worksheets/sheet1.xml"
rm -f roster_inline.xlsx
(cd "$work/inline" && TZ=UTC zip -X -q -r "$OLDPWD/roster_inline.xlsx" '[Content_Types].xml' _rels docProps xl)
# A zip archive that is no workbook.
printf 'not a roster\n' >"$work/notes.txt"
rm -f notes.zip
(cd "$work" && TZ=UTC zip -X -q "$OLDPWD/notes.zip" notes.txt)
