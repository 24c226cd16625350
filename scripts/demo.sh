#!/usr/bin/env bash
# The main job on the shipped sample templates: a fresh folder demo/, the
# templates copied into it, one assignment generated there for a sample password.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
GENERATOR="$PWD/$BUILD_DIR/generator/zorbi-gen"
PASSWORD=${PASSWORD:-ukazka}

rm -rf demo
mkdir demo
cp templates/zorbi_z1.txt templates/zorbi_z2.txt templates/zorbi_z3.txt demo/
"$GENERATOR" "$PASSWORD" demo/ demo/ demo/

echo "zorbi-gen $PASSWORD demo/ demo/ demo/ wrote:"
for file in zorbi_s.txt zorbi_z.txt zorbi_st.txt zorbi_u.dat zorbi_v.dat; do
  printf '  %s (%s bytes)\n' "demo/$file" "$(wc -c <"demo/$file")"
done
echo
echo "The assignment sheet demo/zorbi_s.txt:"
echo
tr -d '\r' <demo/zorbi_s.txt
