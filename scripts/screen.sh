# shellcheck shell=bash
# A screen of one's own: an Xvfb server that picks a free display number itself, with an
# authority file of its own, used only once it answers. Sourced by every test, benchmark and
# script that needs an X server (scripts/with-screen is the same as a command).
#
#   screen_start [WIDTHxHEIGHTxDEPTH]   starts the server; sets and exports DISPLAY and
#                                       XAUTHORITY, and screen_pid
#   screen_stop                         ends that server by its PID and removes its files
#   with_screen [--size WxHxD] COMMAND...
#                                       runs COMMAND on a screen of its own, in a subshell,
#                                       and ends the server after it; COMMAND's status.
#                                       A caller that may be ended by a signal runs
#                                       scripts/with-screen instead (see screen_run)
#
# A server that gives no screen is told as such, with Xvfb's own log, and the status is
# screen_unavailable (69), never the status of a program that ran: a caller can tell "no
# screen" from "the program failed". SCREEN_WAIT is the limit, in seconds, for the server to
# give its display and to answer on it (120 by default: a machine busy with builds can take
# many seconds to start a server; a server that answers is used at once).

screen_unavailable=69
screen_pid=
screen_dir=

# screen_fail WHAT: tells that no screen was had and why, with the server's log.
screen_fail() {
    echo "screen: no screen: $*" >&2
    if [ -s "$screen_dir/xvfb.log" ]; then
        sed 's/^/screen: Xvfb: /' "$screen_dir/xvfb.log" >&2
    else
        echo "screen: Xvfb wrote nothing" >&2
    fi
}

# screen_alive: whether the server runs; one that ended but is not yet waited for (as while
# a trap runs) counts as ended.
screen_alive() {
    local _pid _name state
    read -r _pid _name state _ 2>/dev/null <"/proc/$screen_pid/stat" && [ "$state" != Z ]
}

screen_start() {
    local size=${1:-1280x1024x24} limit=${SCREEN_WAIT:-120} cookie display='' end
    screen_dir=$(mktemp -d "${TMPDIR:-/tmp}/screen.XXXXXX") || {
        echo "screen: no screen: cannot make a folder for the server's files" >&2
        return "$screen_unavailable"
    }
    local auth=$screen_dir/authority
    # The server reads every cookie of its authority file, whatever display it is written
    # for; the client's entry for the display it gets is added once the display is known.
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    if ! xauth -q -f "$auth" add :0 . "$cookie" 2>"$screen_dir/xvfb.log"; then
        screen_fail "xauth could not write the authority file"
        screen_stop
        return "$screen_unavailable"
    fi
    # -displayfd: the server takes the first free display itself (its lock file is made
    # atomically) and writes the number on descriptor 3 once it accepts connections.
    # -noreset: a server resets when its last client leaves, which drops a keymap loaded
    # into it and refuses a program that connects during the reset.
    Xvfb -displayfd 3 -auth "$auth" -screen 0 "$size" -nolisten tcp -noreset \
        3>"$screen_dir/display" >"$screen_dir/xvfb.log" 2>&1 </dev/null &
    screen_pid=$!

    end=$((SECONDS + limit))
    # The server writes the number and a line end in one write.
    until grep -qx '[0-9][0-9]*' "$screen_dir/display" 2>/dev/null; do
        if ! screen_alive; then
            local status=0
            wait "$screen_pid" || status=$?
            screen_pid=
            screen_fail "Xvfb ended with status $status before it gave a display"
            screen_stop
            return "$screen_unavailable"
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            screen_fail "Xvfb gave no display number within $limit s"
            screen_stop
            return "$screen_unavailable"
        fi
        sleep 0.05
    done
    display=$(tr -d '\n' <"$screen_dir/display")
    if ! xauth -q -f "$auth" add ":$display" . "$cookie" 2>>"$screen_dir/xvfb.log"; then
        screen_fail "xauth could not add display :$display to the authority file"
        screen_stop
        return "$screen_unavailable"
    fi
    export DISPLAY=:$display XAUTHORITY=$auth
    # Programs go to this screen, not to a Wayland session of the caller's.
    unset WAYLAND_DISPLAY

    # The server is ours (it gave the number) and only our cookie opens it; it is used once
    # it answers a client.
    until xdpyinfo >/dev/null 2>"$screen_dir/xdpyinfo.log"; do
        if ! screen_alive; then
            screen_fail "Xvfb on display :$display ended before it answered"
            screen_stop
            return "$screen_unavailable"
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            screen_fail "Xvfb on display :$display did not answer xdpyinfo within $limit s" \
                "($(tr '\n' ' ' <"$screen_dir/xdpyinfo.log"))"
            screen_stop
            return "$screen_unavailable"
        fi
        sleep 0.1
    done
}

screen_stop() {
    if [ -n "$screen_pid" ]; then
        kill "$screen_pid" 2>/dev/null || true
        local end=$((SECONDS + 30))
        while screen_alive && [ "$SECONDS" -lt "$end" ]; do
            sleep 0.05
        done
        if screen_alive; then
            echo "screen: Xvfb ($screen_pid) did not end within 30 s of SIGTERM; killed" >&2
            kill -KILL "$screen_pid" 2>/dev/null || true
        fi
        wait "$screen_pid" 2>/dev/null || true
        screen_pid=
    fi
    if [ -n "$screen_dir" ]; then
        rm -rf "$screen_dir"
        screen_dir=
    fi
}

# screen_run [--size WxHxD] COMMAND...: with_screen in the current shell, which it ends with
# the command's status; for a process of its own (scripts/with-screen), since it sets the
# shell's traps: a signal that ends it (a timeout, Ctrl+C) ends the command and the server.
screen_run() {
    local size=1280x1024x24
    if [ "${1:-}" = --size ]; then
        size=$2
        shift 2
    fi
    [ $# -gt 0 ] || {
        echo "usage: with_screen [--size WIDTHxHEIGHTxDEPTH] COMMAND..." >&2
        exit 2
    }
    screen_child=
    # A command already ended by the same signal is no failure here (set -e).
    trap '[ -z "$screen_child" ] || kill "$screen_child" 2>/dev/null || true; screen_stop' EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    trap 'exit 129' HUP
    screen_start "$size" || exit $?
    "$@" &
    screen_child=$!
    local status=0
    wait "$screen_child" || status=$?
    screen_child=
    exit "$status"
}

with_screen() { (screen_run "$@"); }
