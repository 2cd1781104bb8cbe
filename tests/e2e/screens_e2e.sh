#!/usr/bin/env bash
# The main window and the picture viewer on screens of several sizes and scales, each an X
# server of its own with a window manager (openbox) that frames the windows. On each screen
# of the table below, screens_test checks that each window's frame lies inside the screen's
# available area, every control of each screen of the window inside its client area, and
# pictures small, screen-sized and 4000 x 3000 shown unscaled (in scroll bars where they do
# not fit); then the real program starts on the sample, its frame is checked on the screen,
# and a screenshot of its listing of every entry is kept for a person to look at.
#
#   screens_e2e.sh path/to/screens_test path/to/quelvora path/to/sample [screenshot-folder]
#
# The screenshots go to e2e/ beside the program's bin/ folder unless a folder is given.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

# Screen size (pixels of the X server) and the scale Qt is told to apply.
screens=(
    "1366x768 QT_SCALE_FACTOR=1.25"
    "1280x1024 QT_SCALE_FACTOR=1.5"
    "1280x1024 QT_SCALE_FACTOR=2"
    "1280x1024 QT_SCREEN_SCALE_FACTORS=1.75"
    "1366x768 QT_SCALE_FACTOR=1"
)

if [ "${1:-}" != "--inside" ]; then
    test_binary=$(realpath "$1")
    binary=$(realpath "$2")
    sample=$(realpath "$3")
    shots=${4:-$(dirname "$binary")/../e2e}
    need_tools openbox xwininfo xprop
    mkdir -p "$shots"
    shots=$(realpath "$shots")
    rm -f "$shots"/screen-*.png
    status=0
    for row in "${screens[@]}"; do
        read -r size scale <<<"$row"
        work=$(mktemp -d)
        echo "e2e: screen $size, $scale"
        export E2E_TEST=$test_binary E2E_BINARY=$binary E2E_SAMPLE=$sample E2E_WORK=$work \
            E2E_SHOTS=$shots E2E_SIZE=$size E2E_SCALE=$scale
        run_inside_xvfb 340 "$size" || status=1
        rm -rf "$work"
    done
    exit "$status"
fi

failed_shot=$E2E_SHOTS/screen-$E2E_SIZE-${E2E_SCALE%%=*}-${E2E_SCALE#*=}-failed.png
cd "$E2E_WORK"
start_window_manager
unset QT_QPA_PLATFORM
export "${E2E_SCALE?}"

echo "e2e: screens_test"
"$E2E_TEST" -silent >"$E2E_WORK/test.log" 2>&1 || {
    sed 's/^/e2e: screens_test: /' "$E2E_WORK/test.log" >&2
    fail "screens_test failed on $E2E_SIZE with $E2E_SCALE"
}
grep '^QINFO' "$E2E_WORK/test.log" | sed 's/^/e2e: /' || true

echo "e2e: the program on the sample"
"$E2E_BINARY" "$E2E_SAMPLE" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")
# The frame's extents, which the window manager sets once it has framed the window, and the
# client area on the screen.
extents=
framed() { extents=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$') && [ -n "$extents" ]; }
poll 20 framed || fail "the main window got no frame"
IFS=', ' read -r fl fr ft fb <<<"$(echo "$extents" | tr -s ' ')"
# The program may fit itself once more when it learns its frame: the frame must come to lie
# inside the screen.
inside() {
    eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "gx=" $4}
        /Absolute upper-left Y/ {print "gy=" $4} /Width:/ {print "gw=" $2} /Height:/ {print "gh=" $2}')"
    # shellcheck disable=SC2154 # set by the eval
    [ $((gx - fl)) -ge 0 ] && [ $((gy - ft)) -ge 0 ] &&
        [ $((gx + gw + fr)) -le "${E2E_SIZE%x*}" ] && [ $((gy + gh + fb)) -le "${E2E_SIZE#*x}" ]
}
poll 20 inside || fail "the main window's frame stands at $((gx - fl)),$((gy - ft)), $((fl + gw + fr))x$((ft + gh + fb)) on a $E2E_SIZE screen"
echo "e2e: the frame stands at $((gx - fl)),$((gy - ft)), $((fl + gw + fr))x$((ft + gh + fb)) on $E2E_SIZE"
xdo windowactivate --sync "$main" >/dev/null 2>&1 || fail "the main window could not be activated"
name=$E2E_SHOTS/screen-$E2E_SIZE-${E2E_SCALE%%=*}-${E2E_SCALE#*=}
snap
cp "$shot" "$name-cover.png"
xdo key --clearmodifiers alt+z
# For the person who looks: the screen once the listing has changed it.
changed() { snap && ! cmp -s "$shot" "$name-cover.png"; }
poll 20 changed || fail "the listing of every entry changed nothing on the screen"
cp "$shot" "$name-listing.png"
xdo key --clearmodifiers alt+q
await_end 20
echo "e2e: fits on $E2E_SIZE with $E2E_SCALE"
