#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a folder that is not below its own in the layout's order
# (README, "Layout"), from the top down:
#   app > screens > context > providers, widgets > services > models > helpers, config, theme, printing
# A folder includes itself and the folders below it; folders of one level do not include each other. A header
# named without a folder is the including file's neighbour. A new folder of src/ needs its place here first.
set -euo pipefail
cd "$(dirname "$0")/.."

order="app screens context providers,widgets services models helpers,config,theme,printing"

mapfile -d '' files < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
awk -v order="$order" '
BEGIN {
    levels = split(order, level, " ")
    for (i = 1; i <= levels; i++) {
        n = split(level[i], names, ",")
        for (j = 1; j <= n; j++) rank[names[j]] = i
    }
    bad = 0
}
function report(line, text) {
    printf "%s:%d: %s\n", FILENAME, line, text
    bad = 1
}
FNR == 1 {
    path = substr(FILENAME, 5)                    # without "src/"
    own = index(path, "/") ? substr(path, 1, index(path, "/") - 1) : ""
    unplaced = own != "" && !(own in rank)
    if (unplaced) report(1, "a pasta " own "/ nao tem lugar na ordem (scripts/check-includes.sh)")
}
unplaced { next }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    quoted = $0 ~ /^[ \t]*#[ \t]*include[ \t]*"/
    header = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", header)
    sub(/[>"].*$/, "", header)
    if (!index(header, "/")) next
    if (header ~ /^\.\.?\//) {
        report(FNR, "\"" header "\": inclua pelo caminho a partir de src/")
        next
    }
    folder = substr(header, 1, index(header, "/") - 1)
    if (!(folder in rank)) {
        # <QtCore/...>, <qt6keychain/...>: not ours.
        if (quoted) report(FNR, "\"" header "\": a pasta " folder "/ nao tem lugar na ordem")
        next
    }
    if (own == "" || folder == own || rank[folder] > rank[own]) next
    where = rank[folder] == rank[own] ? "no mesmo nivel" : "acima"
    report(FNR, own "/ inclui " header " (" folder "/ esta " where ")")
}
END {
    if (bad) {
        shown = order
        gsub(/ /, " > ", shown)
        gsub(/,/, ", ", shown)
        print "Inclusoes fora da ordem: " shown
        exit 1
    }
}
' "${files[@]}"
