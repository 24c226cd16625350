#!/usr/bin/env bash
# The Windows programs under wine against the Linux ones: for one assignment
# of each variant, generate (given and prompted password, appended
# collections, a collection with a Ctrl-Z tail), fill the sheet in as a
# student would, check it; a class made and graded with zorbi-class; then
# the failure lines and the picture; then passwords, folders and a class
# named beyond ASCII, given, piped and typed at the prompt. Every file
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

# Passwords and names beyond ASCII, one table for every edge. Both builds
# take them as UTF-8: wine hands the .exe its command line and its console's
# keys decoded from the terminal's UTF-8, as Windows would from the user.
export LC_ALL=C.UTF-8
utf8_passwords=(Král čaj Dvořák Müller Größe Żółć Łódź Пароль Москва 日本語 パスワード)

# type_at_prompt KEYS COMMAND...: runs COMMAND on a terminal of its own (under
# `script`; wine gives the .exe its console there) and types KEYS once the
# prompt is shown, so that no key reaches the terminal before the prompt has it.
type_at_prompt() {
  local keys=$1
  shift
  local fifo screen keyboard
  fifo=$(mktemp -u)
  screen=$(mktemp)
  mkfifo "$fifo"
  timeout 120 script -qec "$(printf '%q ' "$@")" /dev/null <"$fifo" >"$screen" &
  local pid=$!
  exec {keyboard}>"$fifo"
  for _ in $(seq 600); do
    grep -aq 'Zadej heslo' "$screen" && break
    sleep 0.1
  done
  printf '%s' "$keys" >&"$keyboard"
  local code=0
  wait "$pid" || code=$?
  exec {keyboard}>&-
  rm -f "$fifo" "$screen"
  return "$code"
}

# program PLATFORM NAME: the command that starts one program of the build.
program() {
  case $2 in
    zorbi-gen) [[ $1 == linux ]] && echo "$LINUX_BUILD/generator/zorbi-gen" || echo "$WINDOWS_BUILD/generator/zorbi-gen.exe" ;;
    zorbi-class) [[ $1 == linux ]] && echo "$LINUX_BUILD/class/zorbi-class" || echo "$WINDOWS_BUILD/class/zorbi-class.exe" ;;
  esac
}

# The password given, piped and typed (with a letter typed wrongly and taken
# back by Backspace, which the terminal sends as DEL) gives the files of the
# Linux command line, on both platforms.
utf8_round() {
  local platform=$1 password=$2 edge
  for edge in given piped typed; do
    local dir="$WORK/$platform/utf8/$password/$edge"
    mkdir -p "$dir"
    cp "$SOURCE"/templates/zorbi_z?.txt "$dir/"
    cd "$dir"
    case $edge in
      given) run "$platform" zorbi-gen "$password" >/dev/null || echo "exit $?" >exit.txt ;;
      piped) printf '%s\r\n' "$password" | run "$platform" zorbi-gen XXX >/dev/null || echo "exit $?" >exit.txt ;;
      typed)
        local runner=()
        [[ $platform == windows ]] && runner=("$WINE")
        type_at_prompt "${password}ř"$'\x7f\r' "${runner[@]}" "$(program "$platform" zorbi-gen)" XXX ||
          echo "exit $?" >exit.txt
        ;;
    esac
    cd "$WORK"
  done
}
expect_same_folders() {
  local what=$1 first=$2 second=$3
  if ! diff -r "$first" "$second" >/dev/null; then
    echo "FAIL: $what:"
    diff -r "$first" "$second" | head -10 || true
    failures=$((failures + 1))
    return 1
  fi
}
for password in "${utf8_passwords[@]}"; do
  utf8_round linux "$password"
  utf8_round windows "$password"
  reference="$WORK/linux/utf8/$password/given"
  ok=1
  [[ -f $reference/zorbi_u.dat ]] || { echo "FAIL: $password: no assignment on Linux"; failures=$((failures + 1)); ok=0; }
  for platform in linux windows; do
    for edge in given piped typed; do
      expect_same_folders "$password $edge on $platform" "$reference" "$WORK/$platform/utf8/$password/$edge" || ok=0
    done
  done
  [[ $ok == 1 ]] && echo "ok: $password given, piped and typed, Linux and Windows"
done

# Bytes that are no UTF-8 (a letter of an old single-byte code page) reach a
# Linux program as they are, the same on every edge; Windows never sees such
# a password, its command line and console being UTF-16.
raw=$'Kr\xE1l'
utf8_round linux "$raw"
for edge in piped typed; do
  expect_same_folders "raw bytes $edge on Linux" "$WORK/linux/utf8/$raw/given" "$WORK/linux/utf8/$raw/$edge" &&
    echo "ok: raw bytes $edge on Linux"
done

# Folders named beyond ASCII, with both kinds of separator on Windows.
for platform in linux windows; do
  dir="$WORK/$platform/utf8-folders"
  mkdir -p "$dir/Dvořák" "$dir/日本"
  cp "$SOURCE"/templates/zorbi_z?.txt "$dir/Dvořák/"
  cd "$dir"
  if [[ $platform == linux ]]; then
    run linux zorbi-gen student01 Dvořák/ Dvořák/ 日本/ >/dev/null
  else
    run windows zorbi-gen student01 'Dvořák\' Dvořák/ '日本\' >/dev/null
  fi
  cd "$WORK"
done
expect_same_folders "folders Dvořák/ and 日本/" "$WORK/linux/utf8-folders" "$WORK/windows/utf8-folders" &&
  echo "ok: folders Dvořák/ and 日本/"

# A class of letters beyond ASCII, made by a zorbi-class that lies with its
# templates as unpacked from its archive (the zip: side by side; the tar.gz:
# bin/ beside share/zorbi/), in a folder named beyond ASCII, without
# --templates: the program finds them beside itself.
printf 'name,id,password\nJörg Müller,jm,Größe\nJana Dvořáková,jd,Dvořák\nАнна Иванова,ai,Пароль\n' >"$WORK/utf8-roster.csv"
for platform in linux windows; do
  unpacked="$WORK/$platform/Učitel Dvořák/zorbi"
  if [[ $platform == linux ]]; then
    mkdir -p "$unpacked/bin" "$unpacked/share/zorbi"
    cp "$(program linux zorbi-class)" "$unpacked/bin/"
    cp "$SOURCE"/templates/zorbi_z?.txt "$unpacked/share/zorbi/"
    class_tool=("$unpacked/bin/zorbi-class")
  else
    mkdir -p "$unpacked"
    cp "$(program windows zorbi-class)" "$SOURCE"/templates/zorbi_z?.txt "$unpacked/"
    class_tool=("$WINE" "$unpacked/zorbi-class.exe")
  fi
  mkdir -p "$WORK/$platform/utf8-class"
  cd "$WORK/$platform/utf8-class"
  for class in třída fyzika-Müller; do
    if ! "${class_tool[@]}" new ../../utf8-roster.csv "$class" >/dev/null 2>"$WORK/new.err"; then
      echo "FAIL: $platform: zorbi-class new $class: $(cat "$WORK/new.err")"
      failures=$((failures + 1))
    fi
  done
  cd "$WORK"
done
expect_same_folders "classes třída/ and fyzika-Müller/" "$WORK/linux/utf8-class" "$WORK/windows/utf8-class" &&
  echo "ok: classes třída/ and fyzika-Müller/"
for class in třída fyzika-Müller; do
  if [[ ! -f $WORK/windows/utf8-class/$class/roster.csv ]]; then
    echo "FAIL: zorbi-class.exe made no class $class/"
    failures=$((failures + 1))
  fi
done
if ! grep -aq '<title>Zadani: fyzika-Müller</title>' "$WORK/windows/utf8-class/fyzika-Müller/print.html"; then
  echo "FAIL: the title of fyzika-Müller/print.html is not fyzika-Müller"
  failures=$((failures + 1))
fi

# Too long a password in raw bytes stops both before any file is opened.
for platform in linux windows; do
  mkdir -p "$WORK/$platform/too-long"
  cd "$WORK/$platform/too-long"
  outcome "$platform" run "$platform" zorbi-gen "$(printf '\xfe%.0s' {1..25})" >"$WORK/$platform/too-long.txt"
  cd "$WORK"
done
if ! grep -q '^exit 201$' "$WORK/windows/too-long.txt" || ! cmp -s "$WORK/linux/too-long.txt" "$WORK/windows/too-long.txt"; then
  echo "FAIL: 25 bytes 0xFE:"
  diff -a "$WORK/linux/too-long.txt" "$WORK/windows/too-long.txt" || cat "$WORK/windows/too-long.txt"
  failures=$((failures + 1))
else
  echo "ok: 25 bytes 0xFE stop with 201 on both"
fi

if [[ $failures != 0 ]]; then
  echo "$failures comparisons failed"
  exit 1
fi
echo "The Windows programs under wine wrote the same bytes as the Linux ones."
