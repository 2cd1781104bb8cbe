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

# need_tools TOOL...: ends the script unless Xvfb, xauth, xdpyinfo, xdotool, ImageMagick's
# import, xkbcomp, Pillow and the tools named are there.
need_tools() {
    local tool
    for tool in Xvfb xauth xdpyinfo xdotool import xkbcomp "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "e2e: python3-pil is missing (scripts/setup installs it)" >&2; exit 1; }
}

# run_inside_xvfb SECONDS [WIDTHxHEIGHT]: runs this script again with --inside on a screen of
# its own, 1280 x 1024 unless a size is given (scripts/with-screen: other runs under Xvfb can go on beside this one), ended after
# SECONDS, a bound that only stops a run that hangs: every wait inside has its own limit and
# tells what it waited for. No screen (status 69) is told as such; the program did not run.
run_inside_xvfb() {
    local status=0
    timeout "$1" "$e2e_lib/../../scripts/with-screen" --size "${2:-1280x1024}x24" "$0" --inside || status=$?
    case $status in
        124)
            echo "e2e: the run did not end within $1 s" >&2
            [ -s "$E2E_WORK/program.log" ] && sed 's/^/e2e: program: /' "$E2E_WORK/program.log" >&2
            ;;
        69) echo "e2e: no screen could be had (Xvfb's log above); the program was not run" >&2 ;;
    esac
    return "$status"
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

# How long a wait for something on the screen goes on before it gives up, in seconds: a
# machine busy with builds can take 20 s to map a window; a wait that is met ends at once.
patience=90

# xdo ARGS: xdotool, ended (and told) if it waits for something that never comes.
xdo() {
    local status=0
    timeout "$patience" xdotool "$@" || status=$?
    [ "$status" -ne 124 ] || fail "xdotool $* did not end within $patience s"
    return "$status"
}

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
#
# It returns once openbox has started whole, which it tells by running its --startup command.
# openbox says it manages the screen (_NET_SUPPORTING_WM_CHECK) early in its start; a window
# mapped between then and the end of its start is taken as one that was there before it, and
# left without the focus, so that a test waiting for its window to be active waited in vain
# (seen once on a busy machine).
start_window_manager() {
    export XDG_CONFIG_HOME=$E2E_WORK/config
    local started=$E2E_WORK/window-manager.started
    rm -f "$started"
    openbox --sm-disable --startup "touch '$started'" >"$E2E_WORK/openbox.log" 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null; [ -z "$pid" ] || kill "$pid" 2>/dev/null' EXIT
    # shellcheck disable=SC2317
    managed() {
        [ -e "$started" ] || return 1
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    poll "$patience" managed ||
        fail "the window manager did not start within $patience s: $(cat "$E2E_WORK/openbox.log")"
}

# window_id NAME: the visible window whose whole name is NAME (a pattern), if there is one.
window_id() { xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# await_window NAME: waits for that window and prints its id. A program that ended before it
# showed is told apart, and ends the wait.
await_window() {
    local id=
    # shellcheck disable=SC2317
    found() {
        id=$(window_id "$1") && [ -n "$id" ] && return 0
        [ -z "${pid:-}" ] || kill -0 "$pid" 2>/dev/null ||
            fail "the program ended before a window named '$1' appeared"
        return 1
    }
    poll "$patience" found "$1" || fail "no window named '$1' appeared within $patience s"
    echo "$id"
}
await_no_window() {
    # shellcheck disable=SC2317
    gone() { [ -z "$(window_id "$1")" ]; }
    poll "$patience" gone "$1" || fail "the window named '$1' is still there after $patience s"
}

# await_end: waits for the program to end after Alt+Q, and checks that it ended well.
await_end() {
    # shellcheck disable=SC2317
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    poll "$patience" ended || fail "the program is still running $patience s after Alt+Q"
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
    local keymap=$E2E_WORK/keymap.xkb log=$E2E_WORK/xkbcomp.log i=0 character
    local spare=(FK13 FK14 FK15 FK16 FK17 FK18) keysyms=()
    [ "$#" -le "${#spare[@]}" ] || fail "only ${#spare[@]} characters can be bound"
    # Warnings (keysyms the server lacks) are left out; errors are told.
    xkbcomp -w 0 -xkb "$DISPLAY" "$keymap" 2>"$log" ||
        fail "xkbcomp could not read the keymap: $(cat "$log")"
    for character in "$@"; do
        keysyms+=("$(printf 'U%04X' "'$character")")
        sed -i "s/key <${spare[i]}> *{[^}]*};/key <${spare[i]}> { [ ${keysyms[i]} ] };/" "$keymap"
        i=$((i + 1))
    done
    xkbcomp -w 0 "$keymap" "$DISPLAY" 2>"$log" ||
        fail "xkbcomp could not load the keymap: $(cat "$log")"
    # The server holds the keys as bound (a server that reset would have dropped them).
    xkbcomp -w 0 -xkb "$DISPLAY" "$keymap" 2>"$log" ||
        fail "xkbcomp could not read the keymap back: $(cat "$log")"
    for ((i = 0; i < $#; i++)); do
        grep -Eq "key <${spare[i]}> *\{ *\[ *${keysyms[i]} *\] *\};" "$keymap" ||
            fail "the server's keymap does not bind ${keysyms[i]} to <${spare[i]}>:" \
                "$(grep "key <${spare[i]}>" "$keymap")"
    done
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
snap() {
    local status=0
    timeout "$patience" import -window root "$shot" || status=$?
    [ "$status" -ne 124 ] || fail "no screenshot was taken within $patience s"
    return "$status"
}

look() { /usr/bin/python3 "$e2e_lib/look.py" "$@"; }

# await_screen WHAT SPEC...: takes screenshots until every probe (see look.py) holds.
await_screen() {
    local what=$1
    shift
    # shellcheck disable=SC2317
    attempt() { snap && look probe "$shot" "$@" >"$E2E_WORK/why"; }
    poll "$patience" attempt "$@" || fail "$what, not seen within $patience s: $(cat "$E2E_WORK/why")"
}

