#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client against the stand-in backend.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what this command starts: the tests are built by scripts/test.sh.
bash scripts/build.sh tarevo-pdv tarevo_impressao tarevo-devserver
BUILD_DIR=${BUILD_DIR:-build}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

backend_pid=""
if ! curl -fsS -o /dev/null --max-time 2 http://127.0.0.1:8080/api/health 2>/dev/null; then
  "$BUILD_DIR/devserver/tarevo-devserver" --port 8080 &
  backend_pid=$!
  for _ in $(seq 50); do
    curl -fsS -o /dev/null --max-time 1 http://127.0.0.1:8080/api/health 2>/dev/null && break
    sleep 0.1
  done
fi
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT

"$BUILD_DIR/src/tarevo-pdv" "$@"
