#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a folder of its own, sees its window appear and ends
# it through the menu bar (Alt+Q), as a reader would. A second run without a dictionary
# file sees the warning first, with an empty title bar, and closes it with Enter.
#
#   quelvora_e2e.sh path/to/quelvora
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export E2E_BINARY=$binary E2E_WORK=$work
    exec timeout 100 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside
fi

title='改訂ヴェルタ事典'
pid=

fail() {
    echo "e2e: $*" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Waits for a window whose whole name is $1 and prints its id.
await_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || fail "no window named '$1' appeared"
    echo "$id"
}

# Waits up to 10 s for the program to end and checks that it ended well.
await_end() {
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program is still running after Alt+Q"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

quit_through_menu() {
    local window=$1
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers alt+q
    await_end
}

cd "$E2E_WORK"

# A small dictionary in code page 932 with CR LF: a title line with 辞書, one record.
printf 'Verta \x8e\xab\x8f\x91\r\nY\r\nterm\r\nreading\r\nbody\r\n/\r\n*end\r\n' > quelvora.jtn

echo "e2e: start with the dictionary file"
"$E2E_BINARY" 2>/dev/null &
pid=$!
main=$(await_window "$title")
quit_through_menu "$main"
echo "e2e: ended through the menu"

echo "e2e: start without the dictionary file"
rm quelvora.jtn
"$E2E_BINARY" 2>/dev/null &
pid=$!
# The warning shows before the main window, and its title bar is empty: the window
# system's name for it is a single space, not the program's name.
box=$(await_window ' ')
[ "$(xdotool getwindowname "$box")" = ' ' ] || fail "the warning's title is '$(xdotool getwindowname "$box")'"
if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
    fail "the main window showed before the warning was closed"
fi
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
main=$(await_window "$title")
quit_through_menu "$main"
echo "e2e: warned, then ended through the menu"
