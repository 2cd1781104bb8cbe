#!/usr/bin/env bash
# The bash and zsh completion of jtntool, run by the real shells: a table of command lines
# and what completing their last word offers. The options offered for each command are
# those that `jtntool help COMMAND` lists.
# Usage: completion_test.sh JTNTOOL COMPLETION_FOLDER
set -uo pipefail
jtntool=$1
folder=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.jtn" "$work/b.txt" "$work/book.epub"
cd "$work" || exit 1

# bash_offers WORDS...: what bash completion offers for the last word, sorted, one line.
bash_offers() {
  bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _jtntool
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' bash "$folder/jtntool.bash" "$@"
}

# zsh_offers WORDS...: the same in zsh, with the completion system's builtins standing in as
# functions that print what they are given and the word being completed starts.
zsh_offers() {
  zsh -f -c '
    offer() { local word; for word in "$@"; do [[ $word == ${words[CURRENT]}* ]] && print -r -- $word; done; }
    compadd() { while [[ $1 == -* && $1 != -- ]]; do shift; done; [[ $1 == -- ]] && shift; offer "$@"; }
    _describe() { local -a list; list=("${(@P)${@[-1]}}"); offer "${list[@]%%:*}"; }
    _files() { if [[ $1 == -/ ]]; then offer *(/); elif [[ $1 == -g ]]; then offer *(/) ${~2}(N); else offer *; fi; }
    file=$1; shift
    words=("$@"); CURRENT=$#
    source $file' zsh "$folder/_jtntool" "$@" | sort | tr '\n' ' '
}

check() {
  local expected=$1
  shift
  local got
  got=$(bash_offers "$@")
  [ "$got" = "$expected" ] || fail "bash: '$*': offers '$got', not '$expected'"
  if command -v zsh >/dev/null; then
    got=$(zsh_offers "$@")
    [ "$got" = "$expected" ] || fail "zsh: '$*': offers '$got', not '$expected'"
  fi
}

commands="body build check export help list search show title "
check "$commands" jtntool ""
check "search show " jtntool s
check "$commands" jtntool --json ""
check "$commands" jtntool help ""
check "a.jtn sub " jtntool search ""
check "a.jtn sub " jtntool --json list ""
check "1 2 3 4 5 6 7 8 C D G H K P Y " jtntool list a.jtn ""
check "1 2 3 4 5 6 7 8 C D G H K P Y " jtntool list --json a.jtn ""
check "" jtntool search a.jtn ""
check "a.jtn b.txt book.epub sub " jtntool build ""
check "a.jtn b.txt book.epub sub " jtntool build b.txt ""
check "sub " jtntool export a.jtn --html ""
check "sub " jtntool export a.jtn --stardict ""
check "book.epub sub " jtntool export a.jtn --epub ""
check "a.jtn sub " jtntool export ""
check "--allow-errors --allow-outside-pictures --author --cover --epub --force --help --html --language --publisher --stardict --version " jtntool export a.jtn --
check "--json " jtntool search --j
check "" jtntool search a.jtn -- -

# The options that completion offers for each command are those its help lists.
for command in title search body list show check build export; do
  listed=$("$jtntool" help "$command" |
    sed -n '/^Options:/,/^$/p' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | tr -d ' ,' | sort | tr '\n' ' ')
  offered=$(bash_offers jtntool "$command" -)
  [ "$listed" = "$offered" ] ||
    fail "$command: completion offers '$offered', its help lists '$listed'"
done

if ! command -v zsh >/dev/null; then
  echo "zsh is missing (scripts/setup installs it): only bash was tried" >&2
  exit 77
fi
[ "$failures" -eq 0 ] || exit 1
echo "completion: every case as expected"
