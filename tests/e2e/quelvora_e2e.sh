#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a folder of its own, sees its window appear and ends
# it through the menu bar (Alt+Q), as a reader would. A second run without a dictionary
# file sees the warning first, with an empty title bar, and closes it with Enter. A third
# run reads: a search, a hit, a related term, Back and a picture, which opens in a viewer
# window of its own; quitting ends both windows.
#
#   quelvora_e2e.sh path/to/quelvora
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    need_tools
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export E2E_BINARY=$binary E2E_WORK=$work
    run_inside_xvfb 880
    exit
fi

quit_through_menu() {
    local window=$1
    xdo windowfocus --sync "$window"
    xdo key --clearmodifiers alt+q
    await_end
}

cd "$E2E_WORK"

# A small dictionary in code page 932 with CR LF: a title line with 辞書, one record.
printf 'Verta \x8e\xab\x8f\x91\r\nY\r\nterm\r\nreading\r\nbody\r\n/\r\n*end\r\n' > quelvora.jtn

echo "e2e: start with the dictionary file"
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")
quit_through_menu "$main"
echo "e2e: ended through the menu"

echo "e2e: start elsewhere with the dictionary's path, as a file manager's Open with does"
# A folder whose name holds a space and a byte that is no UTF-8; Qt's own options pass to Qt.
odd=$(printf 'my dict \xe9')
mkdir "$odd"
cp quelvora.jtn "$odd/"
(cd / && exec "$E2E_BINARY" -style fusion "$E2E_WORK/$odd/quelvora.jtn") >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
# Had it not found the dictionary, its warning would show before the main window.
main=$(await_window "$title")
if xdotool search --onlyvisible --name '^ $' >/dev/null 2>&1; then
    fail "the viewer warned that the dictionary is missing"
fi
quit_through_menu "$main"
echo "e2e: opened the dictionary's folder"

echo "e2e: start without the dictionary file"
rm quelvora.jtn
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
# The warning shows before the main window, and its title bar is empty: the window
# system's name for it is a single space, not the program's name.
box=$(await_window ' ')
[ "$(xdo getwindowname "$box")" = ' ' ] || fail "the warning's title is '$(xdo getwindowname "$box")'"
if xdo search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
    fail "the main window showed before the warning was closed"
fi
xdo windowfocus --sync "$box"
xdo key --clearmodifiers Return
main=$(await_window "$title")
quit_through_menu "$main"
echo "e2e: warned, then ended through the menu"

# await_colour WHAT X Y COLOUR: waits for the pixel to take the colour RRGGBB.
await_colour() { await_screen "$1" "pixel:$2:$3:1:1:is:$4:0"; }

# click_client X Y: a click at a point of the main window's client area, in pixels.
click_client() {
    xdo mousemove --sync $((cx + $1)) $((cy + $2)) click 1
}

# Five entries: lighthouse stands in the headwords of four, harbor in one. Harbor's picture
# is 300 x 200 pixels.
mkdir pics
/usr/bin/python3 -c 'from PIL import Image; Image.new("RGB", (300, 200), (0, 96, 128)).save("pics/harbor.png")'
printf 'Verta \x8e\xab\x8f\x91\r\n' > quelvora.jtn
printf 'Y\r\nharbor\r\nminato\r\nThe harbor lies on the lake.\r\n\x81\xa8lighthouse\r\npic=pics/harbor.png\r\n/\r\n' >> quelvora.jtn
printf 'H\r\nlighthouse\r\ntoudai\r\nIt stands on the cape.\r\n\x81\xa8harbor\r\n/\r\n' >> quelvora.jtn
printf 'P\r\nlighthouse keeper\r\nmoribito\r\n/\r\nH\r\nold lighthouse\r\nfurui toudai\r\n/\r\n' >> quelvora.jtn
printf 'D\r\nlighthouse road\r\ntoudaimichi\r\n/\r\n*end\r\n' >> quelvora.jtn

echo "e2e: read entries and open a picture"
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")
eval "$(xdo getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT
# No window manager: the window is the outer size, the menu bar over the 624-pixel
# (9360-twip) client area.
cx=$X
cy=$((Y + HEIGHT - 624))
# Rows 0 of the lists: the hit list at 360, 700 twips; the related-term list at the left
# and the picture list from the middle, both 2000 twips above the window's lower edge.
hit_row=(40 57)
related_row=(40 $((HEIGHT - 133 + 10)))
picture_row=($((WIDTH / 2 + 40)) $((HEIGHT - 133 + 10)))
# Under a hit list of one hit (1100 twips) the body text box (#E0E0E0) begins; a list of
# four hits (2100 twips) reaches over this point, its background #00FFFF. Right of the
# hit titles and of where the viewer stands.
probe=(620 $((47 + 100)))

xdo windowfocus --sync "$main"
xdo key --clearmodifiers alt+s
type_text harbor
xdo key Return
await_colour "one hit for harbor" $((cx + probe[0])) $((cy + probe[1])) E0E0E0
click_client "${hit_row[@]}" # harbor: the current term becomes "harbor "
# The hit shows selected before the related term is clicked.
await_screen "harbor selected" "hit-0:$((cx + 300)):$((cy + hit_row[1] - 4)):200:8:is:308EC8"
click_client "${related_row[@]}" # →lighthouse: a jump search with four hits
await_colour "four hits for lighthouse" $((cx + probe[0])) $((cy + probe[1])) 00FFFF
xdo key --clearmodifiers alt+r # Back to "harbor "
await_colour "one hit again after Back" $((cx + probe[0])) $((cy + probe[1])) E0E0E0

# No hit is selected after Back: the click selects harbor and opens its picture in a
# window titled with the path, at 6285, 1815 twips, 5000 x 3800 twips outside.
click_client "${picture_row[@]}"
viewer=$(await_window 'pics/harbor\.png')
geometry=$(xdo getwindowgeometry --shell "$viewer")
[ "$(echo "$geometry" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')" = "X=419 Y=121 WIDTH=333 HEIGHT=253 " ] ||
    fail "the viewer stands at $(echo "$geometry" | tr '\n' ' ')"
await_colour "the picture in the viewer" $((419 + 8 + 150)) $((121 + 8 + 100)) 006080
await_colour "the viewer's purple" $((419 + 4)) $((121 + 4)) 800080

echo "e2e: quit with the viewer open"
quit_through_menu "$main"
if xdo search --onlyvisible --name 'pics/harbor\.png' >/dev/null 2>&1; then
    fail "the viewer outlived the program"
fi
echo "e2e: searched, jumped, went back, opened a picture and ended both windows"
