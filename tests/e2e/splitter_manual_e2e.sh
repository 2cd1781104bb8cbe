#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a folder of its own with the sample encyclopedia and
# its manual, and uses it as a reader would: a headword search, one drag of the splitter bar
# with the mouse, the manual shown and hidden (Alt+M), and quitting (Alt+Q). What the
# screen shows is checked by the colours of the controls at the places that the window's
# layout rules give them.
#
#   splitter_manual_e2e.sh path/to/quelvora path/to/sample
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    sample=$(realpath "$2")
    need_tools
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$sample/quelvora.jtn" "$sample/quelvorajiten.txt" "$work/"
    export E2E_BINARY=$binary E2E_WORK=$work
    run_inside_xvfb 880
    exit
fi

# A length in twips, given as an arithmetic expression (divisions exact), to whole pixels:
# 15 twips to a pixel, rounded as the window rounds them.
px() { look px "$1"; }

# row Y X0 X1 COLOUR [not]: the probe (see look.py) of the screen row Y from X0 to X1: most
# pixels (three in four) have the colour RRGGBB, give or take a little; with "not", few do.
row() { echo "row:$2:$1:$(($3 - $2)):1:${5:-is}:$4:8"; }

# await_colour WHAT Y X0 X1 COLOUR [not]: takes screenshots until the row holds, 20 s at
# most. Screen coordinates.
await_colour() {
    local what=$1
    shift
    await_screen "$what" "$(row "$@")"
}

# probe Y X0 X1 COLOUR [not]: the row on the last screenshot.
probe() { look probe "$shot" "$(row "$@")" >/dev/null; }

# same_region A B X Y WIDTH HEIGHT: whether two screenshots agree in the rectangle.
same_region() { look identical "$@"; }

# The characters typed, bound to keys before the program starts.
bind_characters と う

cd "$E2E_WORK"
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")
eval "$(xdo getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT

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
xdo windowfocus --sync "$main"
xdo key --clearmodifiers alt+s
type_text 'とう'
xdo key Return
# More than ten hits: the hit list is (H - 2500) / 2 high from 700 down; the body text box
# (#E0E0E0) starts 60 twips under it.
list_top=$(px 700)
bar=$((list_top + $(px "($H - 2500) / 2")))
await_colour "hit list" $((cy + bar - 3)) $x0 $x1 00FFFF
await_colour "body text box" $((cy + bar + 7)) $x0 $x1 E0E0E0
cp "$shot" search.png

echo "e2e: drag the splitter bar 80 pixels down"
target=$((bar + 80))
xdo mousemove $((cx + 400)) $((cy + bar + 2)) mousedown 1
xdo mousemove $((cx + 400)) $((cy + bar + 40)) mousemove $((cx + 400)) $((cy + target))
# Only the red tracking bar follows the pointer; the hit list and the body text box wait.
await_colour "tracking bar during the drag" $((cy + target + 1)) $x0 $x1 FF0000
probe $((cy + bar + 7)) $x0 $x1 E0E0E0 || fail "the body text box moved during the drag"
xdo mouseup 1
# The hit list now ends where the tracking bar was released; the body text box starts 60
# twips under it; the bars lie in the gap, the tracking bar hidden.
await_colour "hit list after the drag" $((cy + target - 3)) $x0 $x1 00FFFF
await_colour "body text box after the drag" $((cy + target + 7)) $x0 $x1 E0E0E0
probe $((cy + bar + 7)) $x0 $x1 00FFFF || fail "the hit list did not grow"
probe $((cy + target + 1)) $x0 $x1 FF0000 not || fail "the tracking bar stayed"
# The related-term and picture lists are not moved.
lists_top=$((cy + $(px "$H - 2000")))
same_region search.png "$shot" "$cx" "$lists_top" "$WIDTH" $(px 1160) ||
    fail "the related-term or picture list moved"

echo "e2e: show the manual"
xdo key --clearmodifiers alt+m
# The manual list (#404040) from 360, 200 over W - 700 by H - 1220.
await_colour "manual list" $((cy + $(px 200) + 300)) $((cx + 700)) $((cx + 790)) 404040
echo "e2e: hide the manual"
xdo key --clearmodifiers alt+m
await_colour "manual list hidden" $((cy + $(px 200) + 300)) $((cx + 700)) $((cx + 790)) 404040 not
# Back to the cover picture, not to the hits.
same_region cover.png "$shot" "$cover_left" "$cover_top" $(px 6015) $(px 6255) ||
    fail "hiding the manual did not lead to the cover picture"

echo "e2e: quit"
xdo key --clearmodifiers alt+q
await_end
echo "e2e: dragged, showed and hid the manual, ended through the menu"
