#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# replays the kept crash inputs of each, then fuzzes each for SECONDS.
#   tests/fuzz/run.sh SECONDS [TARGET]      TARGET: avi, bmp, settings or wav (default: all)
# The corpus grows in BUILD_DIR/fuzz/corpus/TARGET from run to run; a crash
# leaves its input in BUILD_DIR/fuzz/artifacts/TARGET/ and the exit status is 1.
# Extra libFuzzer options can be given in FUZZ_OPTIONS (e.g. FUZZ_OPTIONS=-jobs=2).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: tests/fuzz/run.sh SECONDS [TARGET]   (targets: avi bmp settings wav)" >&2
  exit 2
fi
seconds=$1
targets=(avi bmp settings wav)
if [ $# -ge 2 ]; then
  [[ " ${targets[*]} " == *" $2 "* ]] || { echo "unknown target $2 (targets: ${targets[*]})" >&2; exit 2; }
  targets=("$2")
fi
build=${BUILD_DIR:-$root/build}/fuzz

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j "$(nproc)"

# Starting inputs: bitmaps of every layout the reader knows, written by the
# program's own encoder and by hand; the default settings files the program ships.
mkdir -p "$build/seeds/avi" "$build/seeds/bmp" "$build/seeds/settings" "$build/seeds/wav"
"$build/make_bmp_seeds" "$build/seeds/bmp"
cp "$here"/seeds/settings/* "$root"/res/defaults/*.ini "$build/seeds/settings/"
cp "$here"/seeds/wav/* "$build/seeds/wav/"
cp "$here"/seeds/avi/* "$build/seeds/avi/"

status=0
for target in "${targets[@]}"; do
  exe=$build/${target}_fuzzer
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "$here/$target.dict" ] && dict=(-dict="$here/$target.dict")

  # Every input that once crashed a reader must now be read without a crash.
  shopt -s nullglob
  kept=("$here/regressions/$target"/*)
  shopt -u nullglob
  if ((${#kept[@]})); then
    echo "== $target: replaying ${#kept[@]} kept input(s)"
    if out=$("$exe" "${kept[@]}" 2>&1); then
      echo "$(echo "$out" | grep -c '^Executed') replayed without a crash"
    else
      echo "$out" | tail -n 40
      echo "== $target: a kept input crashes again"
      status=1
    fi
  fi

  echo "== $target: fuzzing for $seconds s"
  # shellcheck disable=SC2086
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "${dict[@]}" ${FUZZ_OPTIONS:-} "$corpus" "$build/seeds/$target"; then
    echo "== $target: no crash"
  else
    status=1
    echo "== $target: CRASH; inputs in $artifacts/ (keep one in tests/fuzz/regressions/$target/ once mended)"
  fi
done
exit $status
