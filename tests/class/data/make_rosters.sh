#!/usr/bin/env bash
# Makes the workbook rosters of the class tests from roster_source.fods:
# roster.xlsx and roster.ods as the office suite's spreadsheet writes them
# (package libreoffice-calc-nogui), and roster_inline.xlsx, the .xlsx with
# one cell turned into an inline string, as other writers store text.
#   tests/class/data/make_rosters.sh   (then commit the files it writes)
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
# Also a cell without its reference (it follows the one before it), and the
# first sheet stored as sheet2.xml, so that only the workbook's order tells.
sheets=$work/inline/xl/worksheets
sed -i -e 's|<c r="A5" s="0" t="s"><v>[0-9]*</v></c>|<c r="A5" s="0" t="inlineStr"><is><t>Müller</t></is></c>|' \
  -e 's|<c r="B5" |<c |' "$sheets/sheet1.xml"
grep -q inlineStr "$sheets/sheet1.xml"
mv "$sheets/sheet1.xml" "$sheets/first.xml"
mv "$sheets/sheet2.xml" "$sheets/sheet1.xml"
mv "$sheets/first.xml" "$sheets/sheet2.xml"
sed -i -e 's|worksheets/sheet1.xml|worksheets/swap.xml|' -e 's|worksheets/sheet2.xml|worksheets/sheet1.xml|' \
  -e 's|worksheets/swap.xml|worksheets/sheet2.xml|' "$work/inline/xl/_rels/workbook.xml.rels"
rm -f roster_inline.xlsx
(cd "$work/inline" && TZ=UTC zip -X -q -r "$OLDPWD/roster_inline.xlsx" '[Content_Types].xml' _rels docProps xl)
# A zip archive that is no workbook.
printf 'not a roster\n' >"$work/notes.txt"
rm -f notes.zip
(cd "$work" && TZ=UTC zip -X -q "$OLDPWD/notes.zip" notes.txt)
