#!/usr/bin/env bash
# Fails when a C++ file of the repository (tracked, or new and not ignored: what the next commit may hold)
# differs from the repository's .clang-format; lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
# Many files per clang-format and one clang-format per core: one process per file took most of a minute.
status=0
out=$(git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  bad=$(printf '%s\n' "$out" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' |
        cut -d: -f1 | sort -u || true)
  if [ -z "$bad" ]; then
    printf '%s\n' "$out"
    echo "clang-format falhou"
    exit 1
  fi
  echo "Nao formatados (rode clang-format -i):"
  printf '  %s\n' $bad
  exit 1
fi
