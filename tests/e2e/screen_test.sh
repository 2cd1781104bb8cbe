#!/usr/bin/env bash
# scripts/with-screen, which gives every test, benchmark and script its X server:
#  1. runs started together each get a server of their own, which answers, opens only to its
#     cookie, and is gone (with its files) when the command ends; the command's status comes
#     back;
#  2. a server keeps a keymap loaded into it after its last client left (a server that resets
#     drops it, and refuses a program that connects during the reset);
#  3. no screen is told as such: status 69, Xvfb's own log, the command not run;
#  4. a run ended by a signal ends its server.
#
#   screen_test.sh path/to/scripts/with-screen
set -euo pipefail
with_screen=$(realpath "$1")
for tool in Xvfb xauth xdpyinfo xkbcomp; do
    command -v "$tool" >/dev/null || { echo "screen_test: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "screen_test: $*" >&2
    failures=$((failures + 1))
}

# child_named PID NAME: the child of process PID whose command is NAME, if any.
child_named() {
    local child name
    for child in $(cat "/proc/$1/task/$1/children" 2>/dev/null); do
        name=$(cat "/proc/$child/comm" 2>/dev/null) || continue
        [ "$name" != "$2" ] || { echo "$child"; return; }
    done
}

echo "1. four runs at once"
# Each run tells its display, its authority file and its server's PID, checks that the server
# answers with its cookie and refuses a client without it, and waits until all four have
# come this far, so that the four servers run at the same time.
cat >"$work/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
n=$1 work=$2
xdpyinfo >/dev/null 2>&1 || exit 11
XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && exit 12
echo "$DISPLAY $XAUTHORITY $PPID" >"$work/run$n"
for ((i = 0; i < 1200; i++)); do
    [ "$(ls "$work"/run? | wc -l)" -eq 4 ] && exit $((20 + n))
    sleep 0.1
done
exit 13 # the four did not all start within 120 s
EOF
chmod +x "$work/run.sh"
pids=()
for n in 1 2 3 4; do
    "$with_screen" --size 640x480x24 "$work/run.sh" "$n" "$work" 2>"$work/err$n" &
    pids+=($!)
done
for n in 1 2 3 4; do
    status=0
    wait "${pids[n - 1]}" || status=$?
    [ "$status" -eq $((20 + n)) ] ||
        fail "run $n ended with status $status, not $((20 + n)): $(cat "$work/err$n")"
done
displays=$(cat "$work"/run? | awk '{ print $1 }' | sort -u | wc -l)
[ "$displays" -eq 4 ] || fail "four runs at once had $displays displays: $(cat "$work"/run?)"
while read -r display authority _; do
    [ ! -e "$authority" ] || fail "the authority file $authority of $display is left behind"
    DISPLAY=$display XAUTHORITY=$authority xdpyinfo >/dev/null 2>&1 &&
        fail "the server on $display still answers after its run ended"
done < <(cat "$work"/run?)

echo "2. a keymap loaded into the server outlives its last client"
# shellcheck disable=SC2016 # expanded on the screen
"$with_screen" bash -c '
    set -e
    xkbcomp -w 0 -xkb "$DISPLAY" "$1/keymap.xkb"
    sed -i "s/key <FK13> *{[^}]*};/key <FK13> { [ U3068 ] };/" "$1/keymap.xkb"
    xkbcomp -w 0 "$1/keymap.xkb" "$DISPLAY"
    # xkbcomp was the last client: the server is left without one before it is read back.
    sleep 1
    xkbcomp -w 0 -xkb "$DISPLAY" "$1/back.xkb"
    grep -Eq "key <FK13> *\{ *\[ *U3068 *\] *\};" "$1/back.xkb"
' _ "$work" 2>"$work/err" || fail "the server dropped the keymap after its last client left: $(cat "$work/err")"

echo "3. no screen"
status=0
"$with_screen" --size nonsense touch "$work/ran" 2>"$work/err" || status=$?
[ "$status" -eq 69 ] || fail "a server that cannot start gave status $status, not 69"
grep -q '^screen: no screen: Xvfb ended with status [0-9]* before it gave a display$' "$work/err" ||
    fail "no screen was not told: $(cat "$work/err")"
grep -q '^screen: Xvfb: .*Invalid screen configuration' "$work/err" ||
    fail "Xvfb's own log was not shown: $(cat "$work/err")"
[ ! -e "$work/ran" ] || fail "the command ran without a screen"

echo "4. ended by a signal, alone and with its command (as a timeout ends a process group)"
for group in 0 1; do
if [ "$group" = 1 ]; then
    setsid "$with_screen" sleep 300 2>"$work/err" &
else
    "$with_screen" sleep 300 2>"$work/err" &
fi
runner=$!
server=
for ((i = 0; i < 1200; i++)); do
    server=$(child_named "$runner" Xvfb)
    [ -n "$server" ] && [ -n "$(child_named "$runner" sleep)" ] && break
    sleep 0.1
done
[ -n "$server" ] || fail "no server and command seen under with-screen within 120 s"
authority=$(tr '\0' '\n' <"/proc/$server/cmdline" | grep -A1 -x -- -auth | tail -n 1)
if [ "$group" = 1 ]; then kill -TERM -- "-$runner"; else kill -TERM "$runner"; fi
status=0
wait "$runner" || status=$?
[ "$status" -eq 143 ] || fail "with-screen ended by SIGTERM gave status $status, not 143"
if [ -n "$server" ]; then
    for ((i = 0; i < 600; i++)); do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$server" 2>/dev/null || fail "the server ($server) still runs 60 s after its run was ended"
fi
[ -n "$authority" ] && [ ! -e "$(dirname "$authority")" ] ||
    fail "the server's files ($authority) are left behind after its run was ended"
done

[ "$failures" -eq 0 ] || exit 1
echo "screen_test: every case holds"
