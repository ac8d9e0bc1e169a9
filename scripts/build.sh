#!/usr/bin/env bash
# Configures (once) and builds into build/.
#   scripts/build.sh [-DOPTION=VALUE...] [TARGET...]
# The -D options apply when the tree is first configured; without a target everything is built. The build type
# is CI (optimised, no debug info; see the top CMakeLists.txt) unless BUILD_TYPE names another (RelWithDebInfo
# or Debug for a debugger): with debug info a test tree takes ten times the disk and twice the build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
# Let clones in other folders share compiled objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # The libraries compile in unity batches unless TAREVO_UNITY=OFF (file by file, for edit-and-build); see
  # the top CMakeLists.txt.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-CI} \
    ${TAREVO_UNITY:+-DTAREVO_UNITY=$TAREVO_UNITY} ${options[@]+"${options[@]}"}
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target "${targets[@]}"
else
  cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"
fi
