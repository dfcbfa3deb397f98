#!/usr/bin/env bash
# Keeps the Windows build compiling on this Linux machine, with the MinGW-w64 cross tools
# (Debian packages g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64):
#  - every source file of the program that has a Windows branch (_WIN32, Q_OS_WIN) gets a
#    syntax check with x86_64-w64-mingw32-g++ against the Qt headers (there is no Windows Qt
#    here, so nothing is linked; the Linux Qt headers serve for the declarations);
#  - app/morvix-demo.rc is compiled with x86_64-w64-mingw32-windres, and its icon and its
#    version record have to carry the German language, 0x0407, as the version record says.
#
# Usage: check.sh SOURCE_DIR WORK_DIR QT_HEADERS_DIR
set -uo pipefail

src=$(cd "${1:?source directory}" && pwd) || exit 1
mkdir -p "${2:?work directory}" && work=$(cd "$2" && pwd) || exit 1
qt=${3:?Qt headers directory}

cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

for tool in "$cxx" "$windres"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL $tool is not installed (Debian packages g++-mingw-w64-x86-64," \
      "binutils-mingw-w64-x86-64; scripts/deps.sh installs them)"
    exit 1
  fi
done
for module in QtCore QtGui QtWidgets; do
  if [ ! -d "$qt/$module" ]; then
    echo "FAIL no Qt headers at $qt/$module"
    exit 1
  fi
done

# --- The Windows branches of the code ---------------------------------------------------------

# The folders the program's sources live in (the library, main.cpp and the asset generator).
cd "$src" || exit 1
mapfile -t files < <(grep -rlwE --include='*.cpp' --include='*.h' '_WIN32|Q_OS_WIN(32|64)?' \
  app assets info platform show | sort)
if ((${#files[@]} == 0)); then
  echo "FAIL no source file with a Windows branch (_WIN32, Q_OS_WIN) found under" \
    "app assets info platform show of $src: nothing would be checked"
  exit 1
fi

# As a Qt 6 Windows build compiles: C++20, the Unicode API, the library's warnings. The Qt
# headers are system headers there too, so their own warnings stay quiet.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -DUNICODE -D_UNICODE -I "$src"
  -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets")
for file in "${files[@]}"; do
  log="$work/$(echo "$file" | tr / _).log"
  if [[ $file == *.h ]]; then
    # A header is checked the way its users see it: included by a source file.
    printf '#include "%s"\n' "$file" | "$cxx" "${flags[@]}" -x c++ - >"$log" 2>&1
  else
    "$cxx" "${flags[@]}" "$file" >"$log" 2>&1
  fi
  status=$?
  if ((status != 0)); then
    first_error=$(grep -m1 'error:' "$log")
    fail "$file: its Windows code does not compile: ${first_error:-$cxx exited with $status}"
    echo "    ($(grep -c 'error:' "$log") error lines; the first lines of $cxx -fsyntax-only:)"
    head -n 25 "$log" | sed 's/^/    /'
    echo "    (all of it: $log)"
  else
    echo "ok   $file compiles for Windows"
    if [ -s "$log" ]; then sed 's/^/    /' "$log"; fi
  fi
done

# --- The resource script ----------------------------------------------------------------------

rc=app/morvix-demo.rc
res="$work/morvix-demo.res"
want_language=0x0407  # German (Germany), as the version record's block 040704B0 says

rm -f "$res" "$work/morvix-demo-rc.o"
# Compiled from outside app/, as a build does: the icon path is taken relative to the script.
if ! (cd "$work" && "$windres" -i "$src/$rc" -O res -o "$res") >"$work/windres.log" 2>&1; then
  fail "$rc: $windres could not compile it:"
  sed 's/^/    /' "$work/windres.log"
elif ! "$windres" -i "$res" -O coff -o "$work/morvix-demo-rc.o" >"$work/windres.log" 2>&1; then
  fail "$rc: $windres could not turn its resources into an object file:"
  sed 's/^/    /' "$work/windres.log"
else
  echo "ok   $rc compiles"
  # Walks the compiled .res file: each resource has a header of data size, header size, type
  # and name (a 0xFFFF-marked number or a UTF-16 string), then, 4-byte aligned, data version,
  # memory flags and the language; its data follows, 4-byte aligned.
  mapfile -t bytes < <(od -An -v -tu1 "$res" | tr -s ' ' '\n' | sed '/^$/d')
  u16() { echo $((bytes[$1] | bytes[$1 + 1] << 8)); }
  u32() { echo $(($(u16 "$1") | $(u16 $(($1 + 2))) << 16)); }
  id_at=0 id_text=""
  read_id() {  # the type or name at offset $1: sets id_text and id_at (the offset after it)
    local at=$1
    if (($(u16 "$at") == 0xFFFF)); then
      id_text=$(u16 $((at + 2)))
      id_at=$((at + 4))
    else
      id_text='"'
      while (($(u16 "$at") != 0)); do
        # shellcheck disable=SC2059  # the format is the character's octal escape
        id_text+=$(printf "\\$(printf %o "${bytes[at]}")")
        at=$((at + 2))
      done
      id_text+='"'
      id_at=$((at + 2))
    fi
  }
  declare -A type_names=([3]=icon-image [14]=icon [16]=version)
  declare -A seen=()
  at=0
  total=${#bytes[@]}
  while ((at + 32 <= total)); do
    data_size=$(u32 "$at")
    header_size=$(u32 $((at + 4)))
    read_id $((at + 8))
    type=$id_text
    read_id "$id_at"
    name=$id_text
    fixed=$(((id_at + 3) & ~3))
    language=$(printf '0x%04x' "$(u16 $((fixed + 6)))")
    if ((header_size < 32 || at + header_size + data_size > total)); then
      fail "$rc: the compiled resources in $res are not laid out as a .res file at byte $at"
      break
    fi
    at=$(((at + header_size + data_size + 3) & ~3))
    ((data_size == 0)) && [ "$type" = 0 ] && continue  # the empty entry that opens the file
    what="${type_names[$type]:-type $type} $name"
    seen[$type]=1
    if [ "$language" != "$want_language" ]; then
      fail "$rc: resource $what has language $language, not $want_language (German);" \
        "the script needs LANGUAGE LANG_GERMAN, SUBLANG_GERMAN before its resources"
    else
      echo "ok   $rc: $what carries language $language"
    fi
  done
  for type in 3 14 16; do
    [ -n "${seen[$type]:-}" ] || fail "$rc: no ${type_names[$type]} resource in $res"
  done
fi

if ((failures)); then
  echo "$failures Windows check(s) failed"
  exit 1
fi
echo "All Windows checks passed"
