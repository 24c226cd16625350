#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time on its
# checked-in corpus. New inputs go to a scratch folder, never into the corpus;
# an input that breaks a target is left in $BUILD_DIR/artifacts/ and must be
# added to fuzz/corpus/<target>/ together with the fix.
#   fuzz/run.sh [SECONDS]     (BUILD_DIR defaults to build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build_dir=${BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORBI_FUZZ=ON -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF -DZORBI_WERROR="${ZORBI_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$jobs"

mkdir -p "$build_dir/artifacts"
build_dir=$(cd "$build_dir" && pwd)  # a target may change its working directory
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  if [[ ! -x $build_dir/fuzz/$target ]]; then
    echo "== $target: not in this build (it lacks the target's libraries)"
    continue
  fi
  scratch=$(mktemp -d)
  corpus=$PWD/$corpus
  echo "== $target: ${seconds}s"
  if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build_dir/artifacts/$target-" "$scratch" "$corpus" 2>"$build_dir/$target.log"; then
    echo "$target failed; see $build_dir/$target.log and $build_dir/artifacts/" >&2
    tail -40 "$build_dir/$target.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build_dir/$target.log" || true
  rm -rf "$scratch"
done
exit $status
