#!/bin/sh
# Every C++ source file that git tracks is laid out as the committed .clang-format says, so
# that no review talks about spaces. Mend a file with: clang-format -i FILE
#   format_test.sh SOURCE_DIR
set -eu
top=$1
if ! command -v clang-format >/dev/null 2>&1; then
  echo "SKIPPED: clang-format is not installed (Debian package clang-format)"
  exit 77
fi
if ! command -v git >/dev/null 2>&1 || ! git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIPPED: $top is not a git checkout, so there is no list of tracked files"
  exit 77
fi
cd "$top"
# The generated CP932 tables (.inc) are left as their generator writes them.
files=$(git ls-files -- '*.cpp' '*.h')
[ -n "$files" ] || { echo "no tracked C++ files under $top" >&2; exit 1; }
echo "$files" | tr '\n' '\0' | xargs -0 clang-format --dry-run --Werror
echo "$(echo "$files" | wc -l) files laid out as .clang-format says"
