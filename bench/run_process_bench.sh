#!/usr/bin/env bash
# Whole-process cost of zorbi-gen and zorbi-check against their floors: small C
# programs of ours that write the same bytes with the same guarantees (the
# collections locked and on the disk before their close) and nothing more
# (floor_gen.c, floor_check.c). Program and floor are timed interleaved in one
# run (interleave.c: A B A B ..., the ratio of the medians), and their peak
# memory is the largest ru_maxrss of those runs.
#   bench/run_process_bench.sh            (BUILD_DIR defaults to build-bench)
# The programs are linked statically (ZORBI_STATIC_PROGRAMS), and so are the
# floors, so that both pay the same start-up. To compare dynamic builds:
#   STATIC_PROGRAMS=OFF FLOOR_LINK_FLAGS= BUILD_DIR=build-bench-dynamic bench/run_process_bench.sh
# WORK_DIR (the system's temporary folder by default) is where the files are
# written; WORK_DIR=/dev/shm leaves the disk out.
# Targets: time at most 1.25x the floor, peak memory at most 1.5x.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build-bench}
runs=${RUNS:-300}

source bench/packages.sh

cmake -S . -B "$build_dir" -G Ninja -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF \
  "-DZORBI_STATIC_PROGRAMS=${STATIC_PROGRAMS:-ON}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" >/dev/null
password=${PASSWORD:-heslo}

work=$(mktemp -d -p "${WORK_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -static bench/interleave.c -o "$work/interleave"
gen=$root/$build_dir/generator/zorbi-gen
check=$root/$build_dir/checker/zorbi-check
mkdir "$work/real" "$work/floor" "$work/data"
cp templates/zorbi_z?.txt "$work/real/"
cp templates/zorbi_z?.txt "$work/floor/"

# 1. A real run gives the bytes; the floors get them compiled in.
(cd "$work/real" && "$gen" "$password")
variant=$(sed -n 's/^Zadani cislo :\([123]\).*/\1/p' "$work/real/zorbi_u.dat" | head -1)
template=zorbi_z$variant.txt
template_size=$(wc -c <"$work/real/$template")
cmp -s -n "$template_size" "$work/real/$template" "$work/real/zorbi_s.txt" ||
  { echo "the template is not copied byte for byte; the floor would write other bytes" >&2; exit 1; }
tail -c +"$((template_size + 1))" "$work/real/zorbi_s.txt" >"$work/data/floor_sheet_body"
cp "$work/real/zorbi_u.dat" "$work/data/floor_key_body"
# The checker's input: the sheet with every answer typed in.
{ head -c "$template_size" "$work/real/zorbi_s.txt"; cat "$work/real/zorbi_u.dat"; } >"$work/real/filled.txt"
mkdir "$work/real/check" "$work/floor/check"
cp "$work/real/zorbi_u.dat" "$work/real/check/"
cp "$work/real/filled.txt" "$work/real/check/zorbi_s.txt"
cp "$work/real/check/"* "$work/floor/check/"
(cd "$work/real/check" && "$check")
cp "$work/real/check/zorbi_p.txt" "$work/data/floor_protocol"
(cd "$work/data" && for f in floor_sheet_body floor_key_body floor_protocol; do xxd -i "$f"; done) >"$work/floor_data.h"
for floor in floor_gen floor_check; do
  cc -O2 -Wall -Wextra -I"$work" "bench/$floor.c" -o "$work/$floor" ${FLOOR_LINK_FLAGS--static}
done

# 2. The floors write the same bytes.
rm -f "$work/real/zorbi_z.txt" "$work/real/zorbi_v.dat"
(cd "$work/real" && "$gen" "$password")
(cd "$work/floor" && "$work/floor_gen" "$template")
for f in zorbi_s.txt zorbi_z.txt zorbi_st.txt zorbi_u.dat zorbi_v.dat; do
  cmp "$work/real/$f" "$work/floor/$f"
done
(cd "$work/floor/check" && "$work/floor_check")
cmp "$work/real/check/zorbi_p.txt" "$work/floor/check/zorbi_p.txt"

# 3. Time and peak memory, program and floor interleaved. The appended files
# are removed before each run, so every run writes the same bytes.
reset='rm -f zorbi_z.txt zorbi_v.dat'
echo "zorbi-gen against its floor (target: time 1.25x, peak memory 1.5x)"
"$work/interleave" "$runs" 20 \
  zorbi-gen "$work/real" "$reset" "$gen" "$password" -- \
  floor "$work/floor" "$reset" "$work/floor_gen" "$template"
echo "zorbi-check against its floor (target: time 1.25x, peak memory 1.5x)"
"$work/interleave" "$runs" 20 \
  zorbi-check "$work/real/check" "" "$check" -- \
  floor "$work/floor/check" "" "$work/floor_check"
