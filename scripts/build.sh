#!/usr/bin/env bash
# Builds the native logic, tests and asset generators, generates the assets,
# then cross-builds the program, hook library, Win32 tests and helpers into dist/.
# BUILD_DIR and DIST_DIR move the build and the program folder elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dist=${DIST_DIR:-$root/dist}
jobs=$(nproc)
# A compiler cache, when one is installed, makes rebuilds in other checkouts cheap;
# paths below the checkout are cached relative to it, and debug information does
# not name the build folder.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build/native" -j "$jobs"

mkdir -p "$build/gen"
"$build/native/make_assets" "$build/gen"

cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" \
  -DHSC_GEN_DIR="$build/gen" -DHSC_DIST_DIR="$dist" "${launcher[@]}" >/dev/null
cmake --build "$build/win" -j "$jobs"

"$root/scripts/build_help.sh" "$build" "$dist"

# The installer and the portable zip of the program folder, named by the version.
version=$(sed -n 's/^#define HSC_VERSION_TEXT "\(.*\)"$/\1/p' "$build/win/generated/Version.h")
package=$build/package
mkdir -p "$package"
makensis -V2 -DVERSION="$version" -DPROGRAM_DIR="$dist" -DICON="$build/gen/app.ico" \
  -DOUT_FILE="$package/HarrowmedeScreenCaptureSetup-$version.exe" "$root/installer/ScreenCapture.nsi"
python3 "$root/scripts/zip_folder.py" "$dist" "Harrowmede Screen Capture" \
  "$package/HarrowmedeScreenCapture-$version.zip"
