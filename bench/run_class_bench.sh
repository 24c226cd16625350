#!/usr/bin/env bash
# zorbi-class new and grade for a class of CLASS_SIZE students (1000 by
# default) against their floor: floor_class.c writes the same files with plain
# system calls, their bytes taken from a real run (the script checks that the
# bytes are identical). Prints the time ratio (hyperfine, mean of RUNS runs)
# and the peak memory (max RSS) for a class of 100 and of CLASS_SIZE, which
# shows whether memory stays flat in the size of the class.
#   bench/run_class_bench.sh            (BUILD_DIR defaults to build-bench)
# Target: time at most 1.25x the floor; memory flat in the class size.
#   CLASS_SIZE=1000 RUNS=10 WORK_DIR=/tmp   are the defaults
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build-bench}
size=${CLASS_SIZE:-1000}
runs=${RUNS:-10}

if ! command -v hyperfine >/dev/null; then
  echo "run_class_bench.sh: needs hyperfine (Debian package hyperfine: apt-get install hyperfine)" >&2
  exit 1
fi

cmake -S . -B "$build_dir" -G Ninja -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF \
  "-DZORBI_STATIC_PROGRAMS=${STATIC_PROGRAMS:-ON}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" --target zorbi-class >/dev/null
tool=$root/$build_dir/class/zorbi-class
templates=$root/templates

# The class folder lies under WORK_DIR (the system's temporary folder by
# default, a disk as a teacher's class is); WORK_DIR=/dev/shm (tmpfs) leaves
# the disk out and shows the cost of the work itself.
work=$(mktemp -d -p "${WORK_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra bench/floor_class.c -o "$work/floor" ${FLOOR_LINK_FLAGS--static}

# 1. A roster of `size` students with their passwords, so that every run
# writes the same bytes.
roster() {
  local n=$1
  { echo "name"; for i in $(seq -w 1 "$n"); do echo "Žák Novák $i"; done; } >"$work/names$n.csv"
  "$tool" new "$work/names$n.csv" "$work/first$n" --templates "$templates" >/dev/null
  tr -d '\r' <"$work/first$n/roster.csv" | cut -d, -f1-3 >"$work/roster$n.csv"
}
roster "$size"
roster 100

# 2. The plans, and the floors checked against the real runs' bytes.
"$tool" new "$work/roster$size.csv" "$work/real" --templates "$templates" >/dev/null
"$work/floor" plan-new "$work/real" "$work/plan-new"
"$work/floor" new "$work/plan-new" "$work/floor-new"
diff -r "$work/real" "$work/floor-new" >/dev/null || { echo "the floor of new writes other bytes" >&2; exit 1; }
"$work/floor" fill "$work/real"
"$tool" grade "$work/real" >/dev/null
"$work/floor" plan-grade "$work/real" "$work/plan-grade"
cp -r "$work/real" "$work/floor-grade"
"$work/floor" grade "$work/plan-grade" "$work/floor-grade"
diff -r "$work/real" "$work/floor-grade" >/dev/null || { echo "the floor of grade writes other bytes" >&2; exit 1; }

# 3. Time.
time_of() {  # microseconds, mean of the runs
  local csv=$work/time.csv prepare=$1
  shift
  hyperfine -N --warmup 2 --runs "$runs" --prepare "$prepare" --export-csv "$csv" "$*" >/dev/null
  awk -F, 'NR == 2 { printf "%.0f", $2 * 1e6 }' "$csv"
}
fresh="rm -rf $work/out"
t_new=$(time_of "$fresh" "$tool" new "$work/roster$size.csv" "$work/out" --templates "$templates")
t_new_floor=$(time_of "$fresh" "$work/floor" new "$work/plan-new" "$work/out")
t_grade=$(time_of true "$tool" grade "$work/real")
t_grade_floor=$(time_of true "$work/floor" grade "$work/plan-grade" "$work/floor-grade")

# 4. Peak memory (KiB) for a class of 100 and of `size`.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rm -rf "$work/out"; m_new_100=$(peak "$tool" new "$work/roster100.csv" "$work/out" --templates "$templates")
"$work/floor" fill "$work/out"; m_grade_100=$(peak "$tool" grade "$work/out")
rm -rf "$work/out"; m_new=$(peak "$tool" new "$work/roster$size.csv" "$work/out" --templates "$templates")
m_grade=$(peak "$tool" grade "$work/real")
rm -rf "$work/out"; m_new_floor=$(peak "$work/floor" new "$work/plan-new" "$work/out")
m_grade_floor=$(peak "$work/floor" grade "$work/plan-grade" "$work/floor-grade")

report() {
  awk -v n="$1" -v tp="$2" -v tf="$3" -v m100="$4" -v m="$5" -v mf="$6" -v size="$size" 'BEGIN {
    printf "%-6s time %8.1f ms vs floor %8.1f ms: %.2fx (target 1.25x)   peak RSS %d KiB (100 students), %d KiB (%d), floor %d KiB\n",
      n, tp / 1000, tf / 1000, tp / tf, m100, m, size, mf }'
}
echo "class of $size students"
report new "$t_new" "$t_new_floor" "$m_new_100" "$m_new" "$m_new_floor"
report grade "$t_grade" "$t_grade_floor" "$m_grade_100" "$m_grade" "$m_grade_floor"
