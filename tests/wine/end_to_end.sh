#!/usr/bin/env bash
# The Windows programs under wine against the Linux ones: for one assignment
# of each variant, generate (given and prompted password, appended
# collections, a collection with a Ctrl-Z tail), fill the sheet in as a
# student would, check it; a class made and graded with zorbi-class; then
# the failure lines and the picture. Every file
# and every output must be the same bytes as the Linux build's.
#
#   tests/wine/end_to_end.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
# Needs wine (WINEPREFIX and WINEDEBUG as the caller sets them).
set -euo pipefail
cd "$(dirname "$0")/../.."
LINUX_BUILD=$(realpath "$1")
WINDOWS_BUILD=$(realpath "$2")
WINE=${WINE:-$(command -v wine || echo /usr/lib/wine/wine64)}
SOURCE=$PWD

WORK=$(mktemp -d)
trap '[[ -n ${KEEP_WORK:-} ]] && echo "$WORK" || rm -rf "$WORK"' EXIT
failures=0

# run PLATFORM PROGRAM ARGS...: one program of the platform's build, in the
# current folder.
run() {
  local platform=$1 program=$2
  shift 2
  local folder
  case $program in
    zorbi-gen) folder=generator ;;
    zorbi-check) folder=checker ;;
    zorbi-show) folder=show ;;
    zorbi-class) folder=class ;;
  esac
  if [[ $platform == linux ]]; then
    "$LINUX_BUILD/$folder/$program" "$@"
  else
    "$WINE" "$WINDOWS_BUILD/$folder/$program.exe" "$@"
  fi
}

# The sheet behind its first plus line replaced by the key's lines, every
# other value changed in its first digit (so at least 11 % off): a student
# with some right and some wrong answers.
fill_in() {
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
       FNR == NR { key[FNR] = $0; if (!kf && index($0, "+++++++++++++")) kf = FNR; nk = FNR; next }
       {
         line = $0
         if (!sf && index($0, "+++++++++++++")) { sf = FNR; print; next }
         if (sf && kf + FNR - sf <= nk) {
           line = key[kf + FNR - sf]
           if ((FNR - sf) % 2 == 0 && match(line, /= *[0-9]/)) {
             d = substr(line, RSTART + RLENGTH - 1, 1)
             line = substr(line, 1, RSTART + RLENGTH - 2) (d == 9 ? 1 : d + 1) substr(line, RSTART + RLENGTH)
           }
         }
         print line
       }' "$2" "$1"
}

# One platform's whole round for `password`, in $WORK/<platform>/<password>.
round() {
  local platform=$1 password=$2 sep=$3
  local dir="$WORK/$platform/$password"
  mkdir -p "$dir/sheets" "$dir/class" "$dir/third"
  cp "$SOURCE"/templates/zorbi_z?.txt "$dir/sheets/"
  printf 'an older entry\r\n\x1a' >"$dir/class/zorbi_z.txt"
  cd "$dir"
  run "$platform" zorbi-gen "$password" "sheets$sep" "class$sep" "third$sep"
  printf '%s\r\n' "$password" | run "$platform" zorbi-gen XXX "sheets$sep" "class$sep" "third$sep" >prompt.out
  cd sheets
  fill_in zorbi_s.txt zorbi_u.dat >filled.txt
  mv filled.txt zorbi_s.txt
  run "$platform" zorbi-check x x x "..$sep"
  cd "$WORK"
}

compare_folders() {
  if ! diff -r "$WORK/linux/$1" "$WORK/windows/$1" >/dev/null; then
    echo "FAIL: $1: the Windows files differ from the Linux ones:"
    diff -r "$WORK/linux/$1" "$WORK/windows/$1" | head -20 || true
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

# heslo gives variant 1, heslo1 variant 2, A variant 3.
for password in heslo heslo1 A; do
  round linux "$password" /
  round windows "$password" '\'
  if ! grep -aq $'\xDB' "$WORK/linux/$password/zorbi_p.txt"; then
    echo "FAIL: $password: the protocol marks no answer as wrong"
    failures=$((failures + 1))
  fi
  compare_folders "$password"
done
variants=$(cat "$WORK"/linux/*/sheets/zorbi_u.dat | tr -d '\r' | grep -a '^Zadani cislo :' | sort -u | wc -l)
if [[ $variants != 3 ]]; then
  echo "FAIL: the passwords cover $variants variants, not 3"
  failures=$((failures + 1))
fi

# A class through zorbi-class: three students with given passwords, one of
# each variant, their sheets filled in and graded.
if [[ -x $LINUX_BUILD/class/zorbi-class && -f $WINDOWS_BUILD/class/zorbi-class.exe ]]; then
  printf 'name,id,password\nJana Novakova,jn,heslo\nPetr Svoboda,ps,heslo1\nEva Dvorakova,ed,A\n' >"$WORK/roster.csv"
  for platform in linux windows; do
    mkdir -p "$WORK/$platform/class-run"
    cd "$WORK/$platform/class-run"
    templates=$SOURCE/templates
    [[ $platform == windows ]] && templates=$(WINEDEBUG=-all "$WINE" winepath -w "$templates" 2>/dev/null)
    run "$platform" zorbi-class new ../../roster.csv class --templates "$templates" >/dev/null
    for student in class/students/*/; do
      fill_in "$student/zorbi_s.txt" "$student/zorbi_u.dat" >"$WORK/filled.txt"
      mv "$WORK/filled.txt" "$student/zorbi_s.txt"
    done
    run "$platform" zorbi-class grade class >/dev/null
    cd "$WORK"
  done
  compare_folders class-run
fi

# Output and exit code of a run, for the failure lines and the picture.
outcome() {
  local platform=$1
  shift
  local code=0
  "$@" >"$WORK/out" 2>/dev/null </dev/null || code=$?
  printf 'exit %s\n' "$code"
  cat "$WORK/out"
}
for platform in linux windows; do
  mkdir -p "$WORK/$platform/fail"
  cd "$WORK/$platform/fail"
  {
    echo "missing template:"; outcome "$platform" run "$platform" zorbi-gen heslo
    cp "$SOURCE"/templates/zorbi_z?.txt .
    echo "missing folder:"; outcome "$platform" run "$platform" zorbi-gen heslo ./ missing/
    echo "no sheet to check:"; outcome "$platform" run "$platform" zorbi-check
    echo "prompt without input:"; outcome "$platform" run "$platform" zorbi-gen xXx
  } >"$WORK/$platform/failures.txt"
  echo "picture:" >"$WORK/$platform/picture.txt"
  LANG=C.UTF-8 outcome "$platform" run "$platform" zorbi-show /W0 >>"$WORK/$platform/picture.txt"
  rm -rf "$WORK/$platform/fail"
  cd "$WORK"
done
for file in failures.txt picture.txt; do
  if ! cmp -s "$WORK/linux/$file" "$WORK/windows/$file"; then
    echo "FAIL: $file differs:"
    diff -a "$WORK/linux/$file" "$WORK/windows/$file" | head -20 || true
    failures=$((failures + 1))
  else
    echo "ok: $file"
  fi
done

if [[ $failures != 0 ]]; then
  echo "$failures comparisons failed"
  exit 1
fi
echo "The Windows programs under wine wrote the same bytes as the Linux ones."
