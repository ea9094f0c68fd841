#!/usr/bin/env bash
# Makes the help file: pictures of the program's windows taken from the program
# in the program folder (scripts/help_pictures.py), then the topics of help/ and
# those pictures compiled with chmcmd (Debian's fp-utils) into <program dir>/Help.CHM.
# The pictures are taken again whenever the program, its default settings, the
# test helpers or the scripts that take them change; otherwise the last ones,
# taken from the very same files, are used.
# usage: scripts/build_help.sh <build dir> <program dir>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <build dir> <program dir>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
program=$(cd "$2" && pwd)
stage=$build/help
pictures=$build/help-pictures

# What the pictures depend on.
key=$(cd "$root" && sha256sum "$program"/ScreenCapture.exe "$program"/CapHook.dll "$program"/*.ini \
  "$build"/win/driver.exe "$build"/win/pattern.exe scripts/help_pictures.py tests/e2e/harness*.py | sha256sum)
if [ "$(cat "$pictures/key" 2>/dev/null)" != "$key" ]; then
  rm -rf "$pictures"
  BUILD_DIR=$build DIST_DIR=$program python3 "$root/scripts/help_pictures.py" "$pictures/images"
  echo "$key" > "$pictures/key"
fi

rm -rf "$stage"
mkdir -p "$stage"
cp "$root"/help/*.* "$stage"/
cp -r "$pictures/images" "$stage/images"
# Every file is named once: the compiler's own scan of the pages stores each file twice.
(cd "$stage" && ls -1 -- *.htm *.css images/*.png) >> "$stage/Help.hhp"
(cd "$stage" && chmcmd --no-html-scan --verbosity 0 Help.hhp)
# The file replaces the old one in one step.
cp "$stage/Help.CHM" "$program/Help.CHM.new"
mv -f "$program/Help.CHM.new" "$program/Help.CHM"
echo "help: $program/Help.CHM"
