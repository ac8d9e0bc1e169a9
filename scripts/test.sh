#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; the exit status is ctest's.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs the same
# suite there; any sanitizer report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
fi
bash scripts/install-deps.sh
if [ "$sanitize" = 1 ]; then
  export BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
  bash scripts/build.sh -DTAREVO_SANITIZE=ON
  # intercept_tls_get_addr=0: since printing is a module opened on the first print, GCC 12's LeakSanitizer
  # records a thread-local block of a library opened later (the CUPS print plugin brings GnuTLS and p11-kit)
  # with a wrong range under glibc 2.36, and its tracer crashes at exit; without the interception those blocks
  # are not scanned.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}
else
  bash scripts/build.sh
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# The tests mostly wait, on the stand-in's answers and on timers: four at a time per core ran the plain suite on
# two cores in two fifths of the time one per core took. Sanitized, they spend far more of their time computing:
# two per core took two thirds of the time, and four per core gained little more while the heaviest test came
# near its watchdog. TEST_JOBS sets another number.
per_core=4
[ "$sanitize" = 1 ] && per_core=2
test_jobs=${TEST_JOBS:-$((per_core * $(nproc)))}
[ -z "${TEST_JOBS:-}" ] && [ "$test_jobs" -gt 16 ] && test_jobs=16
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$test_jobs" "$@"
