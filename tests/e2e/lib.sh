# shellcheck shell=bash
# What the end-to-end scripts share, sourced by each: the tools they need, a screen of their
# own under Xvfb, a window manager, waiting for windows and for the program's end, typing
# text, and screenshots with the checks on them (look.py).
#
# A script runs twice: first outside Xvfb, where it calls need_tools and run_inside_xvfb,
# then inside it, started again with --inside. The functions below the line are for that
# second run; they read E2E_WORK (the script's working folder), pid (the program's process,
# or empty) and failed_shot (where to keep the last screenshot on a failure, or empty).

e2e_lib=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# need_tools TOOL...: ends the script unless Xvfb, xdotool, ImageMagick's import, xkbcomp,
# Pillow and the tools named are there.
need_tools() {
    local tool
    for tool in xvfb-run xdotool import xkbcomp "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "e2e: python3-pil is missing (scripts/setup installs it)" >&2; exit 1; }
}

# run_inside_xvfb SECONDS [WIDTHxHEIGHT]: runs this script again with --inside on a screen of
# its own, 1280 x 1024 unless a size is given, ended after SECONDS. -a takes a free display,
# so that other runs under Xvfb can go on beside this one.
run_inside_xvfb() {
    timeout "$1" xvfb-run -a -s "-screen 0 ${2:-1280x1024}x24 -nolisten tcp" "$0" --inside
}

# ---- Inside Xvfb ------------------------------------------------------------------------

# shellcheck disable=SC2034 # the scripts' own
title='改訂ヴェルタ事典'
shot=${E2E_WORK:-}/screen.png
pid=
# Where fail keeps the last screenshot, if anywhere.
failed_shot=
# Characters are handled as UTF-8 whatever the caller's locale, as bind_characters needs.
export LC_ALL=C.UTF-8

fail() {
    trap - ERR
    echo "e2e: $*" >&2
    [ -n "$failed_shot" ] && [ -f "$shot" ] && cp "$shot" "$failed_shot"
    [ -s "$E2E_WORK/program.log" ] && sed 's/^/e2e: program: /' "$E2E_WORK/program.log" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# xdo ARGS: xdotool, ended if it waits for something that never comes.
xdo() { timeout 10 xdotool "$@"; }

# poll SECONDS COMMAND...: runs the command until it succeeds, for at most SECONDS seconds.
poll() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# start_window_manager: openbox, with its own settings only (nothing of the user's), ended
# with the script, as is the program if it still runs.
start_window_manager() {
    export XDG_CONFIG_HOME=$E2E_WORK/config
    openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null; [ -z "$pid" ] || kill "$pid" 2>/dev/null' EXIT
    # shellcheck disable=SC2317
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 20 managed || fail "the window manager did not start"
}

# window_id NAME: the visible window whose whole name is NAME (a pattern), if there is one.
window_id() { xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# await_window NAME: waits up to 40 s for that window and prints its id. A machine busy with
# other builds can take 20 s to map a window; a program that ended before it did is told apart.
await_window() {
    local id=
    # shellcheck disable=SC2317
    found() { id=$(window_id "$1") && [ -n "$id" ]; }
    if ! poll 40 found "$1"; then
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            fail "the program ended before a window named '$1' appeared"
        fi
        fail "no window named '$1' appeared"
    fi
    echo "$id"
}
await_no_window() {
    # shellcheck disable=SC2317
    gone() { [ -z "$(window_id "$1")" ]; }
    poll 20 gone "$1" || fail "the window named '$1' is still there"
}

# await_end SECONDS: waits that long at most for the program to end after Alt+Q, and checks
# that it ended well.
await_end() {
    # shellcheck disable=SC2317
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    poll "$1" ended || fail "the program is still running after Alt+Q"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# To type a character that no key gives, xdotool binds it to a spare key for a moment; a
# program that reads the changed keymap only after the binding is gone (on a busy machine)
# sees another character. So a script binds the characters it will type to spare keys for
# good, before the program starts: bind_characters CHARACTER..., six at the most.
bound_characters=
bind_characters() {
    local keymap=$E2E_WORK/keymap.xkb spare=(FK13 FK14 FK15 FK16 FK17 FK18) i=0 character
    [ "$#" -le "${#spare[@]}" ] || fail "only ${#spare[@]} characters can be bound"
    xkbcomp -xkb "$DISPLAY" "$keymap" 2>/dev/null
    for character in "$@"; do
        sed -i "s/key <${spare[i]}> *{[^}]*};/key <${spare[i]}> { [ $(printf 'U%04X' "'$character") ] };/" "$keymap"
        i=$((i + 1))
    done
    xkbcomp "$keymap" "$DISPLAY" 2>/dev/null
    bound_characters+=$(printf '%s' "$@")
}

# type_text TEXT: types into the focused control. Every character of TEXT that is not ASCII
# must have been bound with bind_characters.
type_text() {
    local text=$1 i character
    for ((i = 0; i < ${#text}; i++)); do
        character=${text:i:1}
        [[ $character == [[:ascii:]] || $bound_characters == *"$character"* ]] ||
            fail "'$character' is typed but was not bound to a key before the program started"
    done
    xdo type --delay 60 "$text"
}

# snap: a screenshot of the whole screen, to $shot.
snap() { timeout 20 import -window root "$shot"; }

look() { /usr/bin/python3 "$e2e_lib/look.py" "$@"; }

# await_screen WHAT SPEC...: takes screenshots until every probe (see look.py) holds, 20 s at
# most.
await_screen() {
    local what=$1
    shift
    # shellcheck disable=SC2317
    attempt() { snap && look probe "$shot" "$@" >"$E2E_WORK/why"; }
    poll 20 attempt "$@" || fail "$what: $(cat "$E2E_WORK/why")"
}

