#!/usr/bin/env bash
# zorbi-class new and grade for a class of CLASS_SIZE students (1000 by
# default, half the sheets right, half with every result wrong) against their
# floor: floor_class.c writes the same files with the same guarantees (the
# class lock, no link followed, files replaced by writing beside and renaming
# in, the archive locked and on the disk) and nothing more, its bytes taken
# from a real run (the script checks that the files are identical). Program
# and floor are timed interleaved in one run (interleave.c: A B A B ..., the
# ratio of the medians), on each folder of WORK_DIRS: tmpfs (/dev/shm), which
# shows the cost of the work itself, and the disk. Then the peak memory
# (largest ru_maxrss) of both commands for classes of CLASS_SIZE and
# MEMORY_SIZE students, which shows whether memory stays flat.
#   bench/run_class_bench.sh            (BUILD_DIR defaults to build-bench)
#   CLASS_SIZE=1000 MEMORY_SIZE=10000 RUNS=15 WORK_DIRS="/dev/shm /var/tmp"   are the defaults
#   LOCK_NAME=class.lock   the floor's class lock, left out of the comparison of the files
# Targets (tmpfs): new 1.25x, grade 1.5x; on the disk both 1.15x; memory at
# MEMORY_SIZE at most 2 MiB above that at CLASS_SIZE.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build-bench}
size=${CLASS_SIZE:-1000}
memory_size=${MEMORY_SIZE:-10000}
runs=${RUNS:-15}
work_dirs=${WORK_DIRS:-/dev/shm /var/tmp}
export LOCK_NAME=${LOCK_NAME:-class.lock}

source bench/packages.sh

cmake -S . -B "$build_dir" -G Ninja -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF \
  "-DZORBI_STATIC_PROGRAMS=${STATIC_PROGRAMS:-ON}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" --target zorbi-class >/dev/null
tool=$root/$build_dir/class/zorbi-class
templates=$root/templates

tools=$(mktemp -d)
scratch=()
trap 'rm -rf "$tools" "${scratch[@]}"' EXIT
cc -O2 -Wall -Wextra -static bench/interleave.c -o "$tools/interleave"
cc -O2 -Wall -Wextra bench/floor_class.c -o "$tools/floor" ${FLOOR_LINK_FLAGS--static}
floor=$tools/floor

# A roster of n students with their passwords, so that every run writes the
# same bytes (names with diacritics; the passwords of a first run).
roster() {
  local n=$1 folder=$2
  { echo "name"; for i in $(seq -w 1 "$n"); do echo "Žák Novák $i"; done; } >"$folder/names.csv"
  "$tool" new "$folder/names.csv" "$folder/first" --templates "$templates" >/dev/null
  tr -d '\r' <"$folder/first/roster.csv" | cut -d, -f1-3 >"$folder/roster.csv"
  rm -rf "$folder/first"
}

# A class of n students under `folder`, made and graded by the program, the
# floors' plans from it, and the floors checked to write the same files.
prepare_class() {
  local n=$1 folder=$2
  roster "$n" "$folder"
  "$tool" new "$folder/roster.csv" "$folder/real" --templates "$templates" >/dev/null
  "$floor" plan-new "$folder/real" "$folder/plan-new"
  "$floor" new "$folder/plan-new" "$folder/floor-new"
  diff -r -x "$LOCK_NAME" "$folder/real" "$folder/floor-new" >/dev/null ||
    { echo "the floor of new writes other files than zorbi-class new" >&2; exit 1; }
  "$floor" fill "$folder/real"
  "$tool" grade "$folder/real" >/dev/null
  "$floor" plan-grade "$folder/real" "$folder/plan-grade"
  cp -r "$folder/real" "$folder/floor-grade"
  rm -rf "$folder/floor-grade/feedback"  # the floor writes it, and the comparison sees its bytes
  "$floor" grade "$folder/plan-grade" "$folder/floor-grade"
  diff -r -x "$LOCK_NAME" "$folder/real" "$folder/floor-grade" >/dev/null ||
    { echo "the floor of grade writes other files than zorbi-class grade" >&2; exit 1; }
}

# new and grade against their floors on a class of n students under `base`.
measure() {
  local n=$1 base=$2 runs=$3 folder
  folder=$(mktemp -d -p "$base")
  scratch+=("$folder")
  prepare_class "$n" "$folder"
  echo "zorbi-class new, $n students, in $base"
  "$tools/interleave" "$runs" 1 \
    new "$folder" "rm -rf out-a" "$tool" new "$folder/roster.csv" "$folder/out-a" --templates "$templates" -- \
    floor "$folder" "rm -rf out-b" "$floor" new "$folder/plan-new" "$folder/out-b" | tee "$folder/new.txt"
  echo "zorbi-class grade, $n students, in $base"
  "$tools/interleave" "$runs" 1 \
    grade "$folder" "" "$tool" grade "$folder/real" -- \
    floor "$folder" "" "$floor" grade "$folder/plan-grade" "$folder/floor-grade" | tee "$folder/grade.txt"
  if [ "$base" = "$first_dir" ]; then
    peak_new[$n]=$(awk '/^ratio/ { print $5 }' "$folder/new.txt")
    peak_grade[$n]=$(awk '/^ratio/ { print $5 }' "$folder/grade.txt")
  fi
  rm -rf "$folder"
}

declare -A peak_new peak_grade
first_dir=${work_dirs%% *}
for base in $work_dirs; do
  measure "$size" "$base" "$runs"
done
measure "$memory_size" "$first_dir" 3
echo "peak memory (largest ru_maxrss), $size and $memory_size students:"
for command in new grade; do
  declare -n peaks=peak_$command
  awk -v c="$command" -v a="${peaks[$size]}" -v b="${peaks[$memory_size]}" -v n="$size" -v m="$memory_size" 'BEGIN {
    printf "  %-6s %6d KiB (%d), %6d KiB (%d): %+.2f MiB (target at most +2 MiB)\n", c, a, n, b, m, (b - a) / 1024 }'
done
