#!/usr/bin/env bash
# The whole program, driven as a reader drives it, under Xvfb with a window manager
# (openbox) that gives the windows real frames: a start without a dictionary file (the
# warning, then an error), a start with the sample encyclopedia, every menu command by its
# access key, a headword search, a hit, a related term, Back, a picture in its viewer, a
# body search, every category, a drag of the splitter bar, the manual, and quitting. After
# each step it checks what a reader can see: window titles, the viewer's place and size, and
# the colours of the controls at the places that the window's layout rules give them. A
# screenshot of every step is kept for a person to look at.
#
#   full_e2e.sh path/to/quelvora path/to/sample [screenshot-folder]
#
# The screenshots go to e2e/ beside the program's bin/ folder unless a folder is given.
#
# The places of the controls and the windows' geometry are set by eval:
# shellcheck disable=SC2154
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    sample=$(realpath "$2")
    shots=${3:-$(dirname "$binary")/../e2e}
    for tool in xvfb-run xdotool import openbox xwininfo xprop xkbcomp; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "e2e: python3-pil is missing (scripts/setup installs it)" >&2; exit 1; }
    mkdir -p "$shots"
    shots=$(realpath "$shots")
    rm -f "$shots"/full-*.png
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/empty" "$work/sample"
    cp -r "$sample/quelvora.jtn" "$sample/quelvorajiten.txt" "$sample/zu" "$work/sample/"
    export E2E_BINARY=$binary E2E_WORK=$work E2E_SHOTS=$shots
    E2E_COVER=$(dirname "$(realpath "$0")")/../../mainwindow/resources/cover.jpg
    export E2E_COVER
    # -a takes a free display, so that other runs under Xvfb can go on beside this one.
    timeout 280 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inside
    exit
fi

title='改訂ヴェルタ事典'
shot=$E2E_WORK/screen.png
step=0
pid=

say() { echo "e2e: $*"; }

fail() {
    trap - ERR
    echo "e2e: $*" >&2
    [ -f "$shot" ] && cp "$shot" "$E2E_SHOTS/full-failed.png"
    [ -s "$E2E_WORK/program.log" ] && sed 's/^/e2e: program: /' "$E2E_WORK/program.log" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}
set -E
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR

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

snap() { timeout 20 import -window root "$shot"; }

# keep NAME: the last screenshot, numbered, for a person to look at.
keep() {
    step=$((step + 1))
    cp "$shot" "$E2E_SHOTS/full-$(printf %02d "$step")-$1.png"
}

# The checks on screenshots, in one small program: the layout rules in pixels, colour probes
# and comparisons of regions.
cat >"$E2E_WORK/look.py" <<'EOF'
import math, sys
from PIL import Image, ImageChops

def px(twips):
    # Twips to whole pixels, 15 to a pixel, halves rounded up, as the window rounds them.
    return int(math.floor(twips / 15 + 0.5))

def reported(twips):
    # What a control reports after a length was set on it: whole pixels.
    return px(twips) * 15

def hit_list_height(hits, H):
    if hits < 4:
        return 1100
    if hits < 8:
        return 2100
    if hits < 11:
        return 3200
    return (H - 2500) / 2

def layout(cx, cy, W, H, variant, hits):
    """Places of the controls in screen pixels, from the window's outer size W x H in twips
    and the client area's top-left corner. hits: "mode" right after a mode command, or the
    number of hits that the display sized the hit list by."""
    cx, cy, W, H = int(cx), int(cy), float(W), float(H)
    places = {}
    # The mode layout: each step reads what the earlier steps' controls report.
    L = reported((H - 2500) / 2)
    text1_top = 700 + L + 60
    text1_height = H - reported(text1_top) - 2000
    lists_top = 700 + L + 60 + (H - reported(text1_top) - 2000)
    lists_height = H - L - reported(text1_height) - 1600
    body = variant == "body"
    places["List2"] = (360, lists_top, W - 1000 if body else (W - 700) / 2 - 10, lists_height)
    places["List4"] = (W / 2, lists_top, (W - 700) / 2 - 10 if body else (W - 700) / 2,
                       lists_height)
    list1_height = (H - 2500) / 2
    if hits != "mode":
        # The display sizes the hit list by the hits and lays out what lies under it.
        list1_height = hit_list_height(int(hits), H)
        L = reported(list1_height)
        text1_top = 700 + L + 60
        text1_height = H - reported(text1_top) - 2000
    places["List1"] = (360, 700, W - 700, list1_height)
    places["Text1"] = (360, text1_top, W - 700, text1_height)
    places["Image2"] = (360, 700 + L, W - 700, 60)
    places["Text4"] = (360, 240, 3015, 375)
    places["Text3"] = (3600, 240, 3135, 375)
    places["Label2"] = (7680, 360, 450, 180)
    places["List3"] = (360, 200, W - 700, H - 1220)
    for name, (left, top, width, height) in places.items():
        print("%s=(%d %d %d %d)" % (name, cx + px(left), cy + px(top), px(width), px(height)))

def cover(cx, cy, W, H):
    cx, cy, W, H = int(cx), int(cy), float(W), float(H)
    left, top = (W - 6015) / 2, (H - 6255) / 2 - 500
    print("Picture1=(%d %d %d %d)" % (cx + px(left), cy + px(top), px(6015), px(6255)))
    print("Label1=(%d %d %d %d)" % (cx + px((W - 8655) / 2), cy + px(top + 6255 + 200),
                                    px(8655), px(240)))

def near(pixel, colour, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))

def probe(shot, *specs):
    """Each spec NAME:X:Y:WIDTH:HEIGHT:MODE:RRGGBB tests a rectangle of the screen. is: three
    in four of its pixels have the colour (give or take a little); not: fewer than one in
    four; drawn: most have it but some do not (text on the colour); some: at least a few
    pixels have it."""
    image = Image.open(shot).convert("RGB")
    failures = []
    for spec in specs:
        name, x, y, w, h, mode, colour = spec.split(":")
        x, y, w, h = int(x), int(y), max(1, int(w)), max(1, int(h))
        want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        pixels = list(image.crop((x, y, x + w, y + h)).getdata())
        hits = sum(near(p, want) for p in pixels)
        share = hits / len(pixels)
        ok = {"is": share >= 0.75, "not": share < 0.25, "drawn": 0.5 <= share <= 0.995,
              "some": hits >= 8}[mode]
        if not ok:
            failures.append("%s (%d,%d %dx%d) %s #%s: %.0f%%" % (name, x, y, w, h, mode, colour,
                                                                100 * share))
    print("; ".join(failures))
    sys.exit(1 if failures else 0)

def same(a, b, x, y, w, h, tolerance=0, bx=None, by=None):
    """Whether the rectangle at x, y of screenshot a agrees with the one at bx, by (x, y unless
    given) of screenshot b, or with picture file b; tolerance: the mean difference allowed."""
    x, y, w, h = int(x), int(y), int(w), int(h)
    first = Image.open(a).convert("RGB")
    other = Image.open(b).convert("RGB")
    if other.size != first.size:
        bx, by = 0, 0
    bx, by = int(x if bx is None else bx), int(y if by is None else by)
    first = first.crop((x, y, x + w, y + h))
    second = other.crop((bx, by, bx + w, by + h))
    difference = ImageChops.difference(first, second)
    mean = sum(difference.convert("L").getdata()) / (w * h)
    sys.exit(0 if mean <= float(tolerance) else 1)

{"layout": layout, "cover": cover, "probe": probe, "same": same}[sys.argv[1]](*sys.argv[2:])
EOF

look() { /usr/bin/python3 "$E2E_WORK/look.py" "$@"; }

# await_screen WHAT SPEC...: takes screenshots until every probe holds, 20 s at most.
await_screen() {
    local what=$1
    shift
    # shellcheck disable=SC2317
    attempt() { snap && look probe "$shot" "$@" >"$E2E_WORK/why"; }
    poll 20 attempt "$@" || fail "$what: $(cat "$E2E_WORK/why")"
}

# Probes of a control's rectangle, given as an array name: its inside, away from the text
# of its rows, from its scroll bar and from its first row (which may be selected), and the
# black gap under it.
left_column() { local -n r=$1; echo "$1-left:$((r[0] + 2)):$((r[1] + 27)):1:$((r[3] - 30)):${2:-is}:$3"; }
top_row() { local -n r=$1; echo "$1-top:$((r[0] + 3)):$((r[1] + 2)):$((r[2] - 25)):1:${2:-is}:$3"; }
bottom_row() { local -n r=$1; echo "$1-bottom:$((r[0] + r[2] * 62 / 100)):$((r[1] + r[3] - 3)):$((r[2] * 30 / 100)):1:${2:-is}:$3"; }
inside() { local -n r=$1; echo "$1:$((r[0] + 3)):$((r[1] + 3)):$((r[2] - 6)):$((r[3] - 6)):$2:$3"; }
gap_under() { local -n r=$1; echo "$1-gap:$((r[0] + 20)):$((r[1] + r[3] + 1)):$((r[2] - 40)):1:is:000000"; }

# The probes of a search screen: the hit list, the splitter's gap under it, the body text
# box, the related-term list and the picture list at their places; the search field that
# the mode shows and the one it hides.
search_screen() {
    local field=$1 hidden=$2 field_colour=$3
    echo "$(bottom_row List1 is 00FFFF) $(left_column List1 is 00FFFF) $(gap_under List1)"
    echo "$(top_row Text1 is E0E0E0) $(left_column Text1 is E0E0E0)"
    echo "$(left_column List2 is FFFFC0) $(bottom_row List4 is FFC0FF) $(left_column List4 is FFC0FF)"
    echo "$(inside "$field" is "$field_colour") $(inside "$hidden" is 000000)"
}

# window_id NAME: the visible window whose whole name is NAME (a pattern), if there is one.
window_id() { xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
await_window() {
    local id=
    # shellcheck disable=SC2317
    found() { id=$(window_id "$1") && [ -n "$id" ]; }
    poll 20 found "$1" || fail "no window named '$1' appeared"
    echo "$id"
}
await_no_window() {
    # shellcheck disable=SC2317
    gone() { [ -z "$(window_id "$1")" ]; }
    poll 20 gone "$1" || fail "the window named '$1' is still there"
}

# geometry ID: the window's client area (gx, gy, gw, gh) on the screen and its frame's
# extents (fl, fr, ft, fb), which the window manager sets once it has framed the window.
geometry() {
    local id=$1 extents
    # shellcheck disable=SC2317
    framed() { extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$') && [ -n "$extents" ]; }
    poll 20 framed || fail "window $id got no frame"
    IFS=', ' read -r fl fr ft fb <<<"$(echo "$extents" | tr -s ' ')"
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "gx=" $4}
        /Absolute upper-left Y/ {print "gy=" $4} /Width:/ {print "gw=" $2} /Height:/ {print "gh=" $2}')"
}

activate() { xdo windowactivate --sync "$1" >/dev/null 2>&1 || fail "window $1 could not be activated"; }

# menu LETTER: the reader picks a menu command with Alt and its access key.
menu() {
    activate "$main"
    xdo key --clearmodifiers "alt+$1"
}

click() { xdo mousemove --sync "$1" "$2" click 1; }

check_title() {
    [ "$(xdo getwindowname "$main")" = "$title" ] || fail "the main window is named '$(xdo getwindowname "$main")'"
}

await_end() {
    # shellcheck disable=SC2317
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    poll 20 ended || fail "the program is still running after Alt+Q"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The window manager, with its own settings only: nothing of the user's.
export XDG_CONFIG_HOME=$E2E_WORK/config
openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; [ -z "$pid" ] || kill "$pid" 2>/dev/null' EXIT
# shellcheck disable=SC2317
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 20 managed || fail "the window manager did not start"

# To type a character that no key gives, xdotool binds it to a spare key for a moment; a
# program that reads the changed keymap only after the binding is gone (on a busy machine)
# sees another character. So the characters typed here are bound to spare keys for good,
# before the program starts.
bind_characters() {
    local keymap=$E2E_WORK/keymap.xkb spare=(FK13 FK14 FK15 FK16 FK17 FK18) i=0 character
    xkbcomp -xkb "$DISPLAY" "$keymap" 2>/dev/null
    for character in "$@"; do
        sed -i "s/key <${spare[i]}> *{[^}]*};/key <${spare[i]}> { [ $(printf 'U%04X' "'$character") ] };/" "$keymap"
        i=$((i + 1))
    done
    xkbcomp "$keymap" "$DISPLAY" 2>/dev/null
}
export LC_ALL=C.UTF-8
bind_characters ミ レ ア 峠

# ---- Without a dictionary file --------------------------------------------------------

say "start without a dictionary file"
cd "$E2E_WORK/empty"
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
# The warning shows before the main window, with an empty title bar: the window system's
# name for it is a single space, not the program's name.
box=$(await_window ' ')
[ -z "$(window_id "$title")" ] || fail "the main window showed before the warning was closed"
snap && keep warning-without-dictionary
activate "$box"
xdo key --clearmodifiers Return
main=$(await_window "$title")
await_no_window ' '
snap && keep cover-without-dictionary

say "a headword search without a dictionary file"
menu s
xdo type --delay 60 'x'
xdo key --clearmodifiers Return
error=$(await_window 'エラー')
snap && keep search-fails-without-dictionary
activate "$error"
xdo key --clearmodifiers Return
await_no_window 'エラー'
check_title
menu q
await_end

# ---- With the sample encyclopedia -----------------------------------------------------

say "start with the sample"
cd "$E2E_WORK/sample"
"$E2E_BINARY" >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(await_window "$title")
[ -z "$(window_id ' ')" ] || fail "a warning showed although the dictionary file is there"
geometry "$main"
# The frame stands at 4095, 1470 twips; the client area is 12840 twips wide, with the menu
# bar over the 9360-twip (624-pixel) area of the controls.
[ "$((gx - fl)),$((gy - ft))" = "273,98" ] || fail "the main window's frame stands at $((gx - fl)),$((gy - ft))"
[ "$gw" -eq 856 ] || fail "the main window's client area is $gw pixels wide"
cx=$gx
cy=$((gy + gh - 624))
# W and H: the outer size in twips, frame and menu bar included.
W=$(((gw + fl + fr) * 15))
H=$(((gh + ft + fb) * 15))
client_region=("$cx" "$cy" 856 624)

# The cover screen is laid out before the window first shows, when it has no frame yet:
# its size is then the client area with the menu bar.
eval "$(look cover "$cx" "$cy" 12840 $(((gh) * 15)))"
eval "$(look layout "$cx" "$cy" "$W" "$H" headword mode)"
# The cover picture (381 x 414 pixels) unscaled at the box's top-left corner, black beside it;
# the version label under the box; no search field, no title label.
await_screen "cover screen" "Label1-left:$((Label1[0] + 2)):$((Label1[1] + 2)):6:$((Label1[3] - 4)):is:400040" \
    "cover-right:$((Picture1[0] + 384)):$((Picture1[1] + 10)):$((Picture1[2] - 387)):300:is:000000" \
    "$(inside Text4 is 000000)" "$(inside Text3 is 000000)" "$(inside Label2 is 000000)"
look same "$shot" "$E2E_COVER" "${Picture1[0]}" "${Picture1[1]}" 381 414 4 ||
    fail "the cover picture is not the cover image"
check_title
keep cover
cp "$shot" "$E2E_WORK/cover.png"

say "headword-search mode (Alt+S)"
menu s
# shellcheck disable=SC2046
await_screen "headword-search mode" $(search_screen Text4 Text3 FFFF80) \
    "$(inside Label2 some 004040)"
keep headword-search-mode

say "headword search"
xdo type --delay 60 'ミレア'
xdo key --clearmodifiers Return
# Six hits: the hit list is 2100 twips high.
eval "$(look layout "$cx" "$cy" "$W" "$H" headword 6)"
# shellcheck disable=SC2046
await_screen "six hits for ミレア" $(search_screen Text4 Text3 FFFF80) "$(inside Text4 drawn FFFF80)" \
    "$(inside Text1 drawn E0E0E0)" "$(inside List2 drawn FFFFC0)"
keep headword-search
check_title

say "a hit"
# Hit 0, 北ミレア教会, selected: its body, related terms and pictures stay on show.
click $((List1[0] + 40)) $((List1[1] + 12))
# shellcheck disable=SC2046
await_screen "hit 0 on show" $(search_screen Text4 Text3 FFFF80) "$(inside List4 drawn FFC0FF)" \
    "List1-row0:$((List1[0] + List1[2] - 60)):$((List1[1] + 6)):30:8:is:308EC8"
keep hit
cp "$shot" "$E2E_WORK/hit.png"
hit_body=("${Text1[@]}")

say "a related term"
# Row 0, →ヘルヴィ・アスト: a jump search with one hit, 1100 twips of hit list.
click $((List2[0] + 40)) $((List2[1] + 12))
eval "$(look layout "$cx" "$cy" "$W" "$H" headword 1)"
# shellcheck disable=SC2046
await_screen "one hit for the related term" $(search_screen Text4 Text3 FFFF80) \
    "$(inside Text1 drawn E0E0E0)"
look same "$shot" "$E2E_WORK/hit.png" "${Text1[0]}" "${Text1[1]}" $((Text1[2] - 20)) 80 0 \
    "${hit_body[0]}" "${hit_body[1]}" && fail "the related term shows the hit's body"
keep related-term

say "Back (Alt+R)"
menu r
# The jump back to 北ミレア教会: one hit, its body as the hit showed it (higher up now, under
# a shorter hit list).
# shellcheck disable=SC2317
back_shown() {
    snap && look same "$shot" "$E2E_WORK/hit.png" "${Text1[0]}" "${Text1[1]}" $((Text1[2] - 20)) 80 0 \
        "${hit_body[0]}" "${hit_body[1]}"
}
poll 20 back_shown || fail "Back does not show 北ミレア教会's body again"
# shellcheck disable=SC2046
await_screen "one hit after Back" $(search_screen Text4 Text3 FFFF80) "$(inside List4 drawn FFC0FF)"
keep back
check_title

say "a picture"
# No hit is selected after Back: the click selects hit 0 and opens its first picture in a
# viewer titled with the path; its frame at 6285, 1815 twips, its outer size the picture's
# (400 x 300 pixels) and 500 x 800 twips.
click $((List4[0] + 40)) $((List4[1] + 12))
viewer=$(await_window 'zu/kitamirea_heimen\.png')
geometry "$viewer"
[ "$((gx - fl)),$((gy - ft))" = "419,121" ] || fail "the viewer's frame stands at $((gx - fl)),$((gy - ft))"
[ "$((gw + fl + fr))x$((gh + ft + fb))" = "433x353" ] ||
    fail "the viewer's outer size is $((gw + fl + fr))x$((gh + ft + fb))"
# Purple round the picture, which stands unscaled at 120, 120 twips of the client area.
await_screen "the viewer" "viewer-left:$((gx + 2)):$((gy + 2)):4:$((gh - 4)):is:800080" \
    "viewer-right:$((gx + 8 + 400 + 2)):$((gy + 2)):$((gw - 412)):$((gh - 4)):is:800080"
look same "$shot" "$E2E_WORK/sample/zu/kitamirea_heimen.png" $((gx + 8)) $((gy + 8)) 400 300 2 ||
    fail "the viewer does not show the picture"
keep picture

say "body-search mode (Alt+H)"
menu h
eval "$(look layout "$cx" "$cy" "$W" "$H" body mode)"
# The body variant: the related-term list runs on under the picture list, which keeps its
# rows.
# shellcheck disable=SC2046
await_screen "body-search mode" $(search_screen Text3 Text4 FFC0C0) \
    "List2-under-List4:$((List4[0] - 4)):$((List4[1] + 3)):1:$((List4[3] - 6)):is:FFFFC0" \
    "$(inside List4 drawn FFC0FF)"
keep body-search-mode

say "body search"
xdo type --delay 60 '峠'
xdo key --clearmodifiers Return
# Four records hold 峠 in their text, two in their headword: the hit list is 2100 twips high.
eval "$(look layout "$cx" "$cy" "$W" "$H" body 4)"
# shellcheck disable=SC2046
await_screen "four hits for 峠" $(search_screen Text3 Text4 FFC0C0) "$(inside Text3 drawn FFC0C0)"
keep body-search
click $((List1[0] + 40)) $((List1[1] + 12))
# The search text marked in the body of the hit.
await_screen "峠 marked in the body" "$(inside Text1 some 308EC8)"
keep body-search-hit

say "every category"
previous=$E2E_WORK/before.png
cp "$shot" "$previous"
# The second Alt+H picks the other command on H, 教会本部関連; every category has more than
# ten records, so each listing gives the hit list (H - 2500) / 2.
for command in h:教会本部関連 t:用語 p:人物 d:地名 u:書籍 k:その他 c:教会 z:全用語; do
    letter=${command%%:*}
    name=${command#*:}
    say "listing $name (Alt+${letter^^})"
    menu "$letter"
    eval "$(look layout "$cx" "$cy" "$W" "$H" headword 11)"
    # shellcheck disable=SC2317
    listed() { snap && ! look same "$shot" "$previous" "${List1[@]}"; }
    poll 20 listed || fail "listing $name shows the same hit list as before"
    # shellcheck disable=SC2046
    await_screen "listing $name" $(search_screen Text4 Text3 FFFF80) "$(inside Label2 some 004040)" \
        "$(inside Text1 drawn E0E0E0)"
    keep "listing-$letter"
    cp "$shot" "$previous"
    check_title
done

say "drag the splitter bar 80 pixels down"
bar=$((List1[1] + List1[3]))
target=$((bar + 80))
xdo mousemove --sync $((List1[0] + 400)) $((bar + 2)) mousedown 1
xdo mousemove --sync $((List1[0] + 400)) $((bar + 40)) mousemove --sync $((List1[0] + 400)) "$target"
# Only the red tracking bar follows the pointer; the hit list and the body text box wait.
await_screen "tracking bar during the drag" \
    "tracking-bar:$((List1[0] + 20)):$((target + 1)):$((List1[2] - 40)):2:is:FF0000" \
    "$(top_row Text1 is E0E0E0)"
keep splitter-drag
xdo mouseup 1
# The hit list ends where the bar was let go, the body text box 60 twips under it.
List1[3]=$((target - List1[1]))
Text1[1]=$((target + 4))
await_screen "after the drag" "$(bottom_row List1 is 00FFFF)" "$(gap_under List1)" \
    "$(top_row Text1 is E0E0E0)"
keep splitter-released

say "the manual (Alt+M)"
menu m
eval "$(look layout "$cx" "$cy" "$W" "$H" headword mode)"
await_screen "manual list" "$(left_column List3 is 404040)" "$(bottom_row List3 is 404040)" \
    "$(inside List3 drawn 404040)"
keep manual
menu m
# Hiding the manual leads to the cover picture, not back to the hits.
# shellcheck disable=SC2317
on_cover() { snap && look same "$shot" "$E2E_WORK/cover.png" "${Picture1[@]}"; }
poll 20 on_cover || fail "hiding the manual did not lead to the cover picture"
keep manual-hidden

say "Back while it is disabled (Alt+R)"
menu r
# The manual disabled Back: nothing changes. Checked after a second screenshot, late
# enough for a search to have shown.
sleep 1
cp "$shot" "$E2E_WORK/before.png"
snap
look same "$shot" "$E2E_WORK/before.png" "${client_region[@]}" || fail "Alt+R changed the screen"
keep back-disabled

say "quit with the viewer open (Alt+Q)"
menu q
await_end
await_no_window 'zu/kitamirea_heimen\.png'
[ -z "$(window_id "$title")" ] || fail "the main window outlived the program"
say "every step done"
