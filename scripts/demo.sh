#!/usr/bin/env bash
# The whole loop of a class on the shipped sample roster and templates: a fresh
# folder demo/, every student's assignment made, a few sheets filled in (right,
# wrong, one with LF line ends, one with a line removed) and returned in place
# or by "mail", then graded; the grades table and one protocol are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
CLASS_TOOL="$PWD/$BUILD_DIR/class/zorbi-class"

# answer SHEET KEY [WRONG]: the sheet with the key's result lines typed in,
# except the results numbered in WRONG ("2s" a wrong sign, "5b" left blank,
# "7d" the line deleted).
answer() {
  awk -v wrong=",${3:-}," '
    FNR == 1 { file++ }
    file == 1 { if (seen1) key[++n] = $0; if ($0 ~ /\+\+\+\+\+\+\+\+\+\+\+\+\+/) seen1 = 1; next }
    !seen2 { print; if ($0 ~ /\+\+\+\+\+\+\+\+\+\+\+\+\+/) seen2 = 1; next }
    { i++ }
    i <= n && key[i] !~ /\+\+\+\+\+\+\+\+\+\+\+\+\+/ {
      if (index(wrong, "," i "b,")) { print; next }
      if (index(wrong, "," i "d,")) next
      line = key[i]
      if (index(wrong, "," i "s,")) { if (!sub(/= /, "=-", line)) sub(/=-/, "= ", line) }
      print line; next
    }
    { print }' "$2" "$1"
}

rm -rf demo
mkdir -p demo/inbox
"$CLASS_TOOL" new templates/roster_sample.csv demo/class --templates templates
s=demo/class/students
echo
echo "demo/class/roster.csv, the teacher's record (its password column is not shown):"
tr -d '\r' <demo/class/roster.csv | cut -d, -f1,2,4,5
echo

# Jana hands in a perfect sheet in her folder; Petr mails one with two wrong
# results; Sarka's editor wrote LF line ends; Lubica deleted a line; Jorg
# returns nothing.
answer $s/jana-novakova/zorbi_s.txt $s/jana-novakova/zorbi_u.dat >demo/filled && mv demo/filled $s/jana-novakova/zorbi_s.txt
answer $s/petr-kral/zorbi_s.txt $s/petr-kral/zorbi_u.dat 2s,5b >"demo/inbox/RE ukol.txt"
answer $s/sarka-dvorakova/zorbi_s.txt $s/sarka-dvorakova/zorbi_u.dat | tr -d '\r' >demo/inbox/sarka-dvorakova.txt
answer $s/lubica-stastna/zorbi_s.txt $s/lubica-stastna/zorbi_u.dat 7d >demo/inbox/lubica.txt

echo "zorbi-class grade demo/class demo/inbox"
"$CLASS_TOOL" grade demo/class demo/inbox || true
echo
echo "demo/class/grades.csv:"
tr -d '\r' <demo/class/grades.csv
echo
echo "zorbi-class show demo/class/students/petr-kral/zorbi_p.txt:"
"$CLASS_TOOL" show $s/petr-kral/zorbi_p.txt | sed -n "/Vystupni/,\$p"
echo
echo "Open demo/class/report.html for every protocol with the wrong lines marked,"
echo "and demo/class/print.html to print every sheet."

# The class on the web, where this build has it: the codes made, and the
# command and address shown (the demo does not wait on a server).
if "$CLASS_TOOL" serve --help >/dev/null 2>&1; then
  "$CLASS_TOOL" codes demo/class >/dev/null
  code=$(tr -d '\r' <demo/class/roster.csv | awk -F, '$1 == "petr-kral" { print $6 }')
  echo
  echo "The class on the web: start the server with"
  echo "  $BUILD_DIR/class/zorbi-class serve demo/class"
  echo "and open http://127.0.0.1:8080/ ; sign in as petr-kral with the access code $code"
  echo "(every code is in demo/class/roster.csv; the teacher's link is then in demo/class/teacher-url.txt)."
fi
