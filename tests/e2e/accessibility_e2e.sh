#!/usr/bin/env bash
# The window's lists with an accessibility client attached, on X (Xvfb with a window manager)
# with an accessibility bus and its registry of their own, where Qt's bridge is active:
#
# - the viewer, driven with real keys through searches that fill, empty and refill its lists
#   (with the focus on them and away), listings, jumps, Back and the manual, while a client
#   on the bus (atspi_client.py) reads every list, every child and every cell at each event
#   and all the time, and asks each list again about the row the last event named, by its
#   number, after the next keys may have taken that row away: the viewer says nothing of its
#   accessibility on standard error, and the client did ask about rows that were gone;
# - the reader-hands test that reads every accessibility event inside the program as a
#   screen reader does.
#
#   accessibility_e2e.sh path/to/quelvora path/to/sample path/to/readerhands_test
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    viewer=$(realpath "$1")
    sample=$(realpath "$2")
    hands=$(realpath "$3")
    need_tools dbus-run-session
    [ -x /usr/libexec/at-spi-bus-launcher ] ||
        { echo "e2e: at-spi-bus-launcher is missing (scripts/setup installs at-spi2-core)" >&2; exit 1; }
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        { echo "e2e: Atspi for Python is missing (scripts/setup installs gir1.2-atspi-2.0 and python3-gi)" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp -r "$sample" "$work/sample"
    export E2E_BINARY=$viewer E2E_HANDS=$hands E2E_WORK=$work
    run_inside_xvfb 580
    exit
fi

# The rest runs on a session bus of its own, on which the accessibility bus is launched; the
# registry on that bus starts when the first client asks for it.
if [ "${E2E_ON_BUS:-}" != 1 ]; then
    E2E_ON_BUS=1 exec dbus-run-session -- "$0" --inside
fi
start_window_manager
bind_characters ミ レ ア 峠 教 会
export XDG_RUNTIME_DIR=$E2E_WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/launcher.log" 2>&1 &
launcher=$!
client=
# shellcheck disable=SC2064
trap "kill $launcher 2>/dev/null; [ -z \"\$client\" ] || kill \"\$client\" 2>/dev/null; kill \"\$wm\" 2>/dev/null; [ -z \"\$pid\" ] || kill \"\$pid\" 2>/dev/null" EXIT

# ---- The viewer with a client on the bus ----------------------------------------------

stop=$E2E_WORK/client.stop
/usr/bin/python3 "$e2e_lib/atspi_client.py" quelvora "$stop" 400 >"$E2E_WORK/client.log" 2>&1 &
client=$!
# shellcheck disable=SC2317
listening() { grep -q 'client: listening' "$E2E_WORK/client.log"; }
poll "$patience" listening || fail "the accessibility client did not start: $(cat "$E2E_WORK/client.log")"

cd "$E2E_WORK/sample"
# The leak check at exit is off for this run of the viewer only. With a client on the bus,
# Qt's bridge holds a copy of each key event until the accessibility registry has answered
# about it, then sends it on to the widget it was meant for; when that widget is gone by then
# (a message box that the key's press closed, whose release is still waiting), the copy is
# never freed, and the check fails the run at random for a leak in Qt (88 bytes allocated in
# libQt6Gui beside its QKeyEvent constructor). Every other end-to-end test checks the
# viewer for leaks, with no client listening.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$E2E_BINARY" >"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")

activate() { xdo windowactivate --sync "$1" >/dev/null 2>&1 || fail "window $1 could not be activated"; }
# press KEY...: keys to the main window at a reader's pace. The pause is the time a screen
# reader has, between two keys, to hear the events and ask about the rows they named; the
# next key may then empty or refill the list it asked about, which is the case under test.
press() {
    local key
    for key in "$@"; do
        activate "$main"
        xdo key --clearmodifiers "$key"
        sleep 0.3
    done
}
# search FIELD-KEY TEXT: a search as a reader types it.
search() {
    press "$1"
    type_text "$2"
    press Return
}

for _ in 1 2; do
    # Listings fill the hit list; the focus goes to it; keys move in it.
    press alt+z Tab Down End Prior Next Home
    # A headword search with six hits, then its related terms (a jump search refills the
    # related-term list that has the focus) and Back.
    search alt+s 'ミレア'
    press Tab Down Down End Home
    press Tab Down Down alt+r alt+r
    # A search with no hit empties the lists; the message box goes with Return.
    search alt+s 'zz'
    press Return Tab Down End Tab Down Tab Down
    # Body search, with and without hits.
    search alt+h '峠'
    press Down Down Tab Down
    search alt+h 'zz'
    press Return
    # The manual, shown and hidden, with keys in it.
    press alt+m End Prior Home Next alt+m
    press alt+c End alt+p Next alt+d alt+u alt+k alt+t
    search alt+s '教会'
    press Down End alt+m Down alt+m alt+r
done

touch "$stop"
wait "$client" || fail "the accessibility client found no program: $(cat "$E2E_WORK/client.log")"
client=
press alt+q
await_end
if grep -E 'QAccessible|accessible child' "$E2E_WORK/program.log"; then
    fail "the viewer's accessible interface was asked for what does not exist (above)"
fi
# Whether the client asked about rows that a search had taken away depends on when its
# questions fall between the keys: on a busy machine, or under the sanitizers, it may ask
# about none (seen: 7 questions, none about a row gone). The count is told, not asserted;
# window.listaccessible asks about gone rows in every run, in process, without timing.
# What the client saw is told once the checks passed, so that a failure's reason is the first
# thing a failing run prints.
grep 'client:' "$E2E_WORK/client.log" | sed 's/^/e2e: /'
gone=$(sed -n 's/^client: found=.* gone=\([0-9]*\)$/\1/p' "$E2E_WORK/client.log")
if [ "${gone:-0}" -gt 0 ]; then
    echo "e2e: the viewer met an accessibility client well, asked $gone times about rows gone"
else
    echo "e2e: the client asked about no row that a refill took away this time (see window.listaccessible)"
fi

# ---- The reader-hands test with its client inside ----------------------------------------

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
    "$E2E_HANDS" accessibilityClientMeetsOnlyCellsThatExist >"$E2E_WORK/hands.log" 2>&1 ||
    fail "the lists met the reader-hands test's client badly: $(cat "$E2E_WORK/hands.log")"
echo "e2e: the accessibility client met only cells that exist"
