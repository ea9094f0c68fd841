#!/usr/bin/env bash
# Makes the help file: pictures of the program's windows taken from the program
# in the program folder (scripts/help_pictures.py), then the topics of help/ and
# those pictures compiled with chmcmd (Debian's fp-utils) into <program dir>/Help.CHM.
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

rm -rf "$stage"
mkdir -p "$stage"
cp "$root"/help/*.* "$stage"/
BUILD_DIR=$build DIST_DIR=$program python3 "$root/scripts/help_pictures.py" "$stage/images"
(cd "$stage" && chmcmd --verbosity 1 Help.hhp)
# The file replaces the old one in one step.
cp "$stage/Help.CHM" "$program/Help.CHM.new"
mv -f "$program/Help.CHM.new" "$program/Help.CHM"
echo "help: $program/Help.CHM"
