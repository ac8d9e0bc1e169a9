#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format; lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r f; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "Nao formatados (rode clang-format -i):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
