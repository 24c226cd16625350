#!/usr/bin/env bash
# Whole-process cost of zorbi-gen and zorbi-check against their floors: small C
# programs of ours that open the same files and write the same bytes with
# plain system calls (floor_gen.c, floor_check.c). Prints the time ratio
# (hyperfine, mean of many runs) and the peak-memory ratio (max RSS from
# /usr/bin/time) of each program to its floor.
#   bench/run_process_bench.sh            (BUILD_DIR defaults to build-bench)
# The programs are linked statically (ZORBI_STATIC_PROGRAMS), and so are the
# floors, so that both pay the same start-up. To compare dynamic builds:
#   STATIC_PROGRAMS=OFF FLOOR_LINK_FLAGS= BUILD_DIR=build-bench-dynamic bench/run_process_bench.sh
# Targets: time at most 1.25x the floor, peak memory at most 1.5x.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build-bench}
runs=${RUNS:-300}

if ! command -v hyperfine >/dev/null; then
  echo "run_process_bench.sh: needs hyperfine (Debian package hyperfine: apt-get install hyperfine)" >&2
  exit 1
fi

cmake -S . -B "$build_dir" -G Ninja -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF \
  "-DZORBI_STATIC_PROGRAMS=${STATIC_PROGRAMS:-ON}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" >/dev/null
gen=$root/$build_dir/generator/zorbi-gen
check=$root/$build_dir/checker/zorbi-check
password=${PASSWORD:-heslo}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# 3. Time: the appended files are removed before each run, so every run
# writes the same bytes.
reset='rm -f zorbi_z.txt zorbi_v.dat'
(cd "$work/real" && hyperfine -N --warmup 20 --runs "$runs" --prepare "$reset" \
  --export-csv "$work/gen.csv" "$gen $password" >/dev/null)
(cd "$work/floor" && hyperfine -N --warmup 20 --runs "$runs" --prepare "$reset" \
  --export-csv "$work/floor_gen.csv" "$work/floor_gen $template" >/dev/null)
(cd "$work/real/check" && hyperfine -N --warmup 20 --runs "$runs" \
  --export-csv "$work/check.csv" "$check" >/dev/null)
(cd "$work/floor/check" && hyperfine -N --warmup 20 --runs "$runs" \
  --export-csv "$work/floor_check.csv" "$work/floor_check" >/dev/null)
mean() { awk -F, 'NR == 2 { printf "%.1f", $2 * 1e6 }' "$1"; }  # microseconds

# 4. Peak memory: the largest max RSS (KiB) of 20 runs.
peak() {
  local folder=$1
  shift
  local best=0
  for _ in $(seq 20); do
    rm -f "$folder/zorbi_z.txt" "$folder/zorbi_v.dat"
    local kib
    kib=$(cd "$folder" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    ((kib > best)) && best=$kib
  done
  echo "$best"
}

report() {
  local name=$1 t_prog=$2 t_floor=$3 m_prog=$4 m_floor=$5
  awk -v n="$name" -v tp="$t_prog" -v tf="$t_floor" -v mp="$m_prog" -v mf="$m_floor" 'BEGIN {
    printf "%-12s time %8.1f us vs floor %8.1f us: %.2fx (target 1.25x)   peak RSS %6d KiB vs %6d KiB: %.2fx (target 1.5x)\n",
      n, tp, tf, tp / tf, mp, mf, mp / mf }'
}
report zorbi-gen "$(mean "$work/gen.csv")" "$(mean "$work/floor_gen.csv")" \
  "$(peak "$work/real" "$gen" "$password")" "$(peak "$work/floor" "$work/floor_gen" "$template")"
report zorbi-check "$(mean "$work/check.csv")" "$(mean "$work/floor_check.csv")" \
  "$(peak "$work/real/check" "$check")" "$(peak "$work/floor/check" "$work/floor_check")"
