#!/usr/bin/env bash
# Fails when a file compiles only thanks to what was compiled before it in its unity batch, or when a header
# compiles only after what its includers include before it.
#   scripts/check-compile-alone.sh [BUILD_DIR]   (default build/, a tree already built)
# Reads the tree's compile_commands.json, so it checks what the build compiles, new files included. Each source
# that the tree compiles inside a batch, after another, is compiled alone, syntax only, by its batch's command:
# the same flags, precompiled header and moc output, which is why the tree must be built first. Each header of
# the tree's folders that no source includes first is compiled alone the same way, in a file of one line, by
# the command most sources of its folder (or the nearest folder above) compile by. A tree compiled file by file
# (TAREVO_UNITY=OFF) leaves only those headers to check. JOBS sets how many compilers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-compile-alone: no compile_commands.json in $build (build the tree first)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "file<TAB>command" per compiled file, the JSON strings decoded (CMake writes one key a line).
awk '
function decoded(s) {
    sub(/^[^:]*: "/, "", s)
    sub(/",?$/, "", s)
    gsub(/\\\\/, "\001", s)
    gsub(/\\"/, "\"", s)
    gsub(/\001/, "\\", s)
    return s
}
/^  "command": / { command = decoded($0) }
/^  "file": / { print decoded($0) "\t" command }
' "$build/compile_commands.json" >"$work/commands"

jobs_count=0
add_job() { # source command
  jobs_count=$((jobs_count + 1))
  printf '%s\n%s\n' "$1" "$2" >"$work/job.$jobs_count"
}
# Every source of the project that the tree compiles, with its command.
declare -A command_of
while IFS=$'\t' read -r file command; do
  case "$file" in
    "$build"/*_unity/*.cpp)
      # A batch names its sources by their path from one of the command's include folders. Its first source,
      # after nothing but the precompiled header, is compiled alone there.
      read -ra words <<<"$command"
      first=1
      while IFS= read -r line; do
        [[ "$line" =~ ^#include\ \"(.*)\"$ ]] || continue
        relative=${BASH_REMATCH[1]}
        source=""
        for word in "${words[@]}"; do
          if [[ "$word" == -I?* && -f "${word#-I}/$relative" ]]; then
            source=${word#-I}/$relative
            break
          fi
        done
        if [ -z "$source" ]; then
          echo "check-compile-alone: $file names $relative, found in none of its include folders" >&2
          exit 2
        fi
        [ "$first" = 1 ] || add_job "$source" "$command"
        first=0
        command_of[$source]=$command
      done <"$file"
      ;;
    "$build"/*) ;;
    "$root"/*) command_of[$file]=$command ;;
  esac
done <"$work/commands"

# A header that a source includes first is compiled alone with it (here or in the build).
declare -A included_first
while IFS=$'\t' read -r source header; do
  read -ra words <<<"-I${source%/*} ${command_of[$source]}"
  for word in "${words[@]}"; do
    if [[ "$word" == -I?* && -f "${word#-I}/$header" ]]; then
      included_first[${word#-I}/$header]=1
      break
    fi
  done
done < <(awk '
/^[ \t]*#[ \t]*include/ {
    if (match($0, /"[^"]*"/)) print FILENAME "\t" substr($0, RSTART + 1, RLENGTH - 2)
    nextfile
}' "${!command_of[@]}")

# A folder's command for its headers: the one most of its sources compile by (src/helpers/ holds a file of the
# money library, built against fewer modules, among the core library's files).
declare -A folder_command folder_votes votes
for source in "${!command_of[@]}"; do
  folder=${source%/*}
  command=${command_of[$source]}
  flags=${command% -o *} # CMake ends a command with its object and source.
  key=$folder$'\t'$flags
  votes[$key]=$((${votes[$key]:-0} + 1))
  if [ "${votes[$key]}" -gt "${folder_votes[$folder]:-0}" ]; then
    folder_votes[$folder]=${votes[$key]}
    folder_command[$folder]=$command
  fi
done

# The other headers below the top folders whose sources the tree compiles.
mapfile -t tops < <(for folder in "${!folder_command[@]}"; do
  relative=${folder#"$root"/}
  echo "$root/${relative%%/*}"
done | sort -u)
headers=0
while IFS= read -r header; do
  [ -z "${included_first[$header]+set}" ] || continue
  folder=${header%/*}
  while [ -z "${folder_command[$folder]+set}" ] && [ "$folder" != "$root" ]; do folder=${folder%/*}; done
  [ "$folder" != "$root" ] || continue
  headers=$((headers + 1))
  printf '#include "%s"\n' "$header" >"$work/header.$headers.cpp"
  add_job "$work/header.$headers.cpp" "${folder_command[$folder]}"
done < <([ ${#tops[@]} -eq 0 ] || find "${tops[@]}" -name '*.h' | sort)

check_one() {
  local job=$1 source command word skip=0 args=()
  { read -r source; read -r command; } <"$work/job.$job"
  eval "local words=($command)"
  # The compiler alone: no launcher (a syntax check leaves ccache nothing to keep), no object, no dependency
  # file.
  for word in "${words[@]}"; do
    if [ "$skip" = 1 ]; then
      skip=0
      continue
    fi
    case "$word" in
      -o | -c | -MT | -MF | -MQ) skip=1 ;;
      -MD | -MMD) ;;
      *ccache) args=() ;;
      env | *=*) [ ${#args[@]} -eq 0 ] || args+=("$word") ;;
      *) args+=("$word") ;;
    esac
  done
  if ! (cd "$build" && "${args[@]}" -fsyntax-only "$source") >"$work/log.$job" 2>&1; then
    if [[ "$source" == "$work"/header.* ]]; then
      sed -n 's/^#include "\(.*\)"$/\1 (alone, in a file of one line)/p' "$source" >"$work/failed.$job"
    else
      echo "$source" >"$work/failed.$job"
    fi
  fi
}
export -f check_one
export work build

seq 1 "$jobs_count" | xargs -r -P "$jobs" -I{} bash -c 'check_one {}'
failed=0
for report in "$work"/failed.*; do
  [ -e "$report" ] || continue
  failed=$((failed + 1))
  job=${report##*.}
  printf '\n== %s\n' "$(cat "$report")"
  grep -E 'error' "$work/log.$job" | head -n 20
done
if [ "$failed" -gt 0 ]; then
  printf '\n%d of %d files do not compile alone: include what each uses.\n' "$failed" "$jobs_count"
  exit 1
fi
echo "check-compile-alone: $((jobs_count - headers)) sources and $headers headers compile alone"
