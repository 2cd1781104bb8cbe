#!/usr/bin/env bash
# The dictionary example of the README, converted as the README says, does what the README
# says: jtntool check prints the lines shown there (its picture and its manual are
# missing), exit status 1;
# without the "/" after the second entry, an error at line 17, exit status 2; the headword
# search finds its entry.
#
#   readme_example.sh path/to/jtntool path/to/README.md
set -euo pipefail
jtntool=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "readme_example: $*" >&2
    exit 1
}

# The first code block after the heading "### An example".
awk '/^### An example/ { inSection = 1 }
     inSection && /^```/ { fences++; if (fences == 2) exit; next }
     fences == 1 { print }' "$readme" >"$work/hoshimi.txt"
[ -s "$work/hoshimi.txt" ] || fail "no example under '### An example' in $readme"
# Converted as the README converts it, with jtntool build.
"$jtntool" build "$work/hoshimi.txt" "$work/quelvora.jtn" || fail "jtntool build failed"

# The README shows the output for a dictionary in /home/you/hoshimi.
status=0
"$jtntool" check "$work/quelvora.jtn" >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "check exited $status, not 1"
while IFS= read -r line; do
    shown=${line//$work//home/you/hoshimi}
    grep -qxF -- "$shown" "$readme" || fail "the README does not show the line: $shown"
done <"$work/out"

sed '17d' "$work/hoshimi.txt" >"$work/broken.txt"
"$jtntool" build "$work/broken.txt" "$work/broken.jtn" || fail "jtntool build failed"
status=0
"$jtntool" --json check "$work/broken.jtn" >"$work/out" || status=$?
[ "$status" -eq 2 ] || fail "check of the broken example exited $status, not 2"
grep -q '{"line": 17, "severity": "error", "code": "missing-record-end"' "$work/out" ||
    fail "no missing-record-end at line 17: $(cat "$work/out")"

"$jtntool" search "$work/quelvora.jtn" 星見 >"$work/out" 2>"$work/err"
[ "$(cat "$work/out")" = "星見台 《 ほしみだい 》" ] || fail "search 星見: $(cat "$work/out")"
[ "$(cat "$work/err")" = "completed: 1 hit" ] || fail "search 星見 says: $(cat "$work/err")"
status=0
"$jtntool" search "$work/quelvora.jtn" 月 >"$work/out" 2>/dev/null || status=$?
[ "$status" -eq 1 ] && [ ! -s "$work/out" ] || fail "search 月 exited $status: $(cat "$work/out")"

# The README's jq example reads the JSON as it says.
"$jtntool" --json search "$work/quelvora.jtn" 星 | jq -r '.hits[] | "\(.line) \(.headword)"' >"$work/out" ||
    fail "jq cannot read the JSON of search"
[ "$(cat "$work/out")" = "2 星見台
18 星読み" ] || fail "jq: $(cat "$work/out")"
echo "readme_example: the example reads as the README says"
