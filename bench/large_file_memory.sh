#!/usr/bin/env bash
# Peak memory with a huge template and a huge sheet: both programs read line
# by line, so a 1 GB template (copied into three sheets) and a 1 GB sheet must
# pass in the same memory as small ones. Not part of CI: it writes about 4 GB.
#   bench/large_file_memory.sh              (SIZE_MB=1024, BUILD_DIR=build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${BUILD_DIR:-build-bench}
size_mb=${SIZE_MB:-1024}
source bench/packages.sh
cmake -S . -B "$build_dir" -G Ninja -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" >/dev/null
gen=$root/$build_dir/generator/zorbi-gen
check=$root/$build_dir/checker/zorbi-check

work=$(mktemp -d "${TMPDIR:-/tmp}/zorbi-large-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/small" "$work/large"

# A line of 78 characters and CR LF, repeated to the size.
line=$(printf '%078d' 0 | tr 0 x)
make_text() {  # size in MiB; yes ends on a broken pipe, which is no failure here
  (set +o pipefail; yes "$line"$'\r' | head -c "$(($1 * 1024 * 1024))")
}
make_text 1 >"$work/small/zorbi_z1.txt"
make_text "$size_mb" >"$work/large/zorbi_z1.txt"
for folder in small large; do
  cp "$work/$folder/zorbi_z1.txt" "$work/$folder/zorbi_z2.txt"
  cp "$work/$folder/zorbi_z1.txt" "$work/$folder/zorbi_z3.txt"
done

peak() { (cd "$1" && shift && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1); }

gen_small=$(peak "$work/small" "$gen" heslo)
start=$(date +%s)
gen_large=$(peak "$work/large" "$gen" heslo)
gen_seconds=$(($(date +%s) - start))
rm -f "$work"/large/zorbi_z?.txt "$work"/large/zorbi_z.txt "$work"/large/zorbi_st.txt

# The sheets of the runs are the checker's input: the huge one has the huge
# template in front of its head.
check_small=$(peak "$work/small" "$check")
start=$(date +%s)
check_large=$(peak "$work/large" "$check")
check_seconds=$(($(date +%s) - start))
cmp "$work/small/zorbi_p.txt" "$work/large/zorbi_p.txt"

echo "zorbi-gen:   1 MiB template peak RSS ${gen_small} KiB, ${size_mb} MiB template ${gen_large} KiB (${gen_seconds} s)"
echo "zorbi-check: 1 MiB sheet peak RSS ${check_small} KiB, ${size_mb} MiB sheet ${check_large} KiB (${check_seconds} s)"
