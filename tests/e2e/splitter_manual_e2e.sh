#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a folder of its own with the sample encyclopedia and
# its manual, and uses it as a reader would: a headword search, one drag of the splitter bar
# with the mouse, the manual shown and hidden (Alt+M), and quitting (Alt+Q). What the
# screen shows is checked by the colours of the controls at the places that the window's
# layout rules give them.
#
#   splitter_manual_e2e.sh path/to/quelvora path/to/sample
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    sample=$(realpath "$2")
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "e2e: python3-pil is missing (scripts/setup installs it)" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$sample/quelvora.jtn" "$sample/quelvorajiten.txt" "$work/"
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

# A length in twips, given as an arithmetic expression (divisions exact), to whole pixels:
# 15 twips to a pixel, rounded as the window rounds them.
px() { /usr/bin/python3 -c "import math, sys; print(math.floor(eval(sys.argv[1]) / 15 + 0.5))" "$1"; }

# probe FILE Y X0 X1 COLOUR [not]: whether most pixels (three in four) of the screen row Y
# from X0 to X1 have the colour RRGGBB, give or take a little; with "not", whether few do.
probe() {
    /usr/bin/python3 - "$@" <<'EOF'
import sys
from PIL import Image
file, y, x0, x1, colour = sys.argv[1:6]
negate = len(sys.argv) > 6
image = Image.open(file).convert("RGB")
want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
row = [image.getpixel((x, int(y))) for x in range(int(x0), int(x1))]
share = sum(all(abs(a - b) <= 8 for a, b in zip(p, want)) for p in row) / len(row)
sys.exit(0 if (share < 0.25 if negate else share >= 0.75) else 1)
EOF
}

shot=$E2E_WORK/screen.png

# await_colour WHAT Y X0 X1 COLOUR [not]: takes screenshots until the probe holds, 50 at
# most, one every fifth of a second or so. Screen coordinates.
await_colour() {
    local what=$1
    shift
    for _ in $(seq 50); do
        import -window root "$shot"
        probe "$shot" "$@" && return 0
        sleep 0.2
    done
    fail "$what: row $1 from $2 to $3 is not ${5:+not }#$4"
}

# same_region A B X Y WIDTH HEIGHT: whether two screenshots agree in the rectangle.
same_region() {
    /usr/bin/python3 - "$@" <<'EOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
x, y, w, h = map(int, sys.argv[3:7])
box = (x, y, x + w, y + h)
sys.exit(0 if ImageChops.difference(a.crop(box), b.crop(box)).getbbox() is None else 1)
EOF
}

cd "$E2E_WORK"
"$E2E_BINARY" 2>/dev/null &
pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
[ -n "$main" ] || fail "no window named '$title' appeared"
eval "$(xdotool getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT

# No window manager: the outer size is the window itself, the menu bar on top of the
# 624-pixel (9360-twip) client area. W and H in twips.
W=$((WIDTH * 15))
H=$((HEIGHT * 15))
cx=$X
cy=$((Y + HEIGHT - 624))
# Columns right of where the hit titles end and left of the scroll bars.
x0=$((cx + 600))
x1=$((cx + 700))

# The cover picture, 6015 x 6255 twips, centred 500 twips above the middle.
cover_left=$((cx + $(px "($W - 6015) / 2")))
cover_top=$((cy + $(px "($H - 6255) / 2 - 500")))
await_colour "cover picture" $((cover_top + 200)) $((cover_left + 100)) $((cover_left + 300)) 000000 not
cp "$shot" cover.png

echo "e2e: headword search"
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+s
xdotool type --delay 50 'とう'
xdotool key Return
# More than ten hits: the hit list is (H - 2500) / 2 high from 700 down; the body text box
# (#E0E0E0) starts 60 twips under it.
list_top=$(px 700)
bar=$((list_top + $(px "($H - 2500) / 2")))
await_colour "hit list" $((cy + bar - 3)) $x0 $x1 00FFFF
await_colour "body text box" $((cy + bar + 7)) $x0 $x1 E0E0E0
cp "$shot" search.png

echo "e2e: drag the splitter bar 80 pixels down"
target=$((bar + 80))
xdotool mousemove $((cx + 400)) $((cy + bar + 2)) mousedown 1
xdotool mousemove $((cx + 400)) $((cy + bar + 40)) mousemove $((cx + 400)) $((cy + target))
# Only the red tracking bar follows the pointer; the hit list and the body text box wait.
await_colour "tracking bar during the drag" $((cy + target + 1)) $x0 $x1 FF0000
probe "$shot" $((cy + bar + 7)) $x0 $x1 E0E0E0 || fail "the body text box moved during the drag"
xdotool mouseup 1
# The hit list now ends where the tracking bar was released; the body text box starts 60
# twips under it; the bars lie in the gap, the tracking bar hidden.
await_colour "hit list after the drag" $((cy + target - 3)) $x0 $x1 00FFFF
await_colour "body text box after the drag" $((cy + target + 7)) $x0 $x1 E0E0E0
probe "$shot" $((cy + bar + 7)) $x0 $x1 00FFFF || fail "the hit list did not grow"
probe "$shot" $((cy + target + 1)) $x0 $x1 FF0000 not || fail "the tracking bar stayed"
# The related-term and picture lists are not moved.
lists_top=$((cy + $(px "$H - 2000")))
same_region search.png "$shot" "$cx" "$lists_top" "$WIDTH" $(px 1160) ||
    fail "the related-term or picture list moved"

echo "e2e: show the manual"
xdotool key --clearmodifiers alt+m
# The manual list (#404040) from 360, 200 over W - 700 by H - 1220.
await_colour "manual list" $((cy + $(px 200) + 300)) $((cx + 700)) $((cx + 790)) 404040
echo "e2e: hide the manual"
xdotool key --clearmodifiers alt+m
await_colour "manual list hidden" $((cy + $(px 200) + 300)) $((cx + 700)) $((cx + 790)) 404040 not
# Back to the cover picture, not to the hits.
same_region cover.png "$shot" "$cover_left" "$cover_top" $(px 6015) $(px 6255) ||
    fail "hiding the manual did not lead to the cover picture"

echo "e2e: quit"
xdotool key --clearmodifiers alt+q
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running after Alt+Q"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "e2e: dragged, showed and hid the manual, ended through the menu"
