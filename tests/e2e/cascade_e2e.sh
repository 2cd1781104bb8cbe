#!/usr/bin/env bash
# Two viewers started one after the other under Xvfb with a window manager: the second
# window opens a step lower and further right than the first, not on top of it; once the
# first has ended, a third opens where the first stood.
#
#   cascade_e2e.sh path/to/quelvora
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    need_tools
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export E2E_BINARY=$binary E2E_WORK=$work
    run_inside_xvfb 580
    exit
fi

start_window_manager
# A runtime folder of this run's own: the places that the programs hold are files in it.
export XDG_RUNTIME_DIR=$E2E_WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$E2E_WORK"
printf 'Verta \x8e\xab\x8f\x91\r\nY\r\nterm\r\nreading\r\nbody\r\n/\r\n*end\r\n' > quelvora.jtn

# position ID: the window's top-left corner, as "X,Y".
position() { xdo getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }
# the_other ID: the program's window that is not ID.
the_other() { xdo search --onlyvisible --name "^$title\$" | grep -vx "$1" | head -n 1; }

"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
first_pid=$! pid=$first_pid
first=$(await_window "$title")
first_at=$(position "$first")

"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
second_pid=$!
# shellcheck disable=SC2317
second_shown() { second=$(the_other "$first") && [ -n "$second" ]; }
poll 40 second_shown || fail "the second window did not appear"
second_at=$(position "$second")
echo "e2e: the first window at $first_at, the second at $second_at"
IFS=, read -r x1 y1 <<<"$first_at"
IFS=, read -r x2 y2 <<<"$second_at"
[ $((x2 - x1)) -eq 32 ] && [ $((y2 - y1)) -eq 32 ] ||
    fail "the second window is not one step lower and further right than the first"

# The first ends; the next program takes its place again.
xdotool windowfocus --sync "$first"
xdotool key --clearmodifiers alt+q
await_end 10
pid=$second_pid
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
third_pid=$!
# shellcheck disable=SC2317
third_shown() { third=$(the_other "$second") && [ -n "$third" ]; }
poll 40 third_shown || fail "the third window did not appear"
third_at=$(position "$third")
[ "$third_at" = "$first_at" ] || fail "the third window is at $third_at, not at $first_at"
echo "e2e: the third window opens where the first stood"
kill "$third_pid" "$second_pid"
pid=
