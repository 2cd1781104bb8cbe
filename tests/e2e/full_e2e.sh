#!/usr/bin/env bash
# The whole program, driven as a reader drives it, under Xvfb with a window manager
# (openbox) that gives the windows real frames: a start without a dictionary file (the
# warning, then an error), a start with the sample encyclopedia, every menu command by its
# access key, a headword search, a hit, a related term, Back, a picture in its viewer, a
# body search, every category, a drag of the splitter bar, the manual, a related term after
# an empty row, the keyboard in the manual over a hit with pictures, and quitting. After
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
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    sample=$(realpath "$2")
    shots=${3:-$(dirname "$binary")/../e2e}
    need_tools openbox xwininfo xprop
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
    run_inside_xvfb 1780
    exit
fi

step=0
failed_shot=$E2E_SHOTS/full-failed.png

say() { echo "e2e: $*"; }

set -E
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR

# keep NAME: the last screenshot, numbered, for a person to look at.
keep() {
    step=$((step + 1))
    cp "$shot" "$E2E_SHOTS/full-$(printf %02d "$step")-$1.png"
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

# geometry ID: the window's client area (gx, gy, gw, gh) on the screen and its frame's
# extents (fl, fr, ft, fb), which the window manager sets once it has framed the window.
geometry() {
    local id=$1 extents
    # shellcheck disable=SC2317
    framed() { extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$') && [ -n "$extents" ]; }
    poll "$patience" framed || fail "window $id got no frame (waited $patience s)"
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

start_window_manager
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
type_text 'x'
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

say "start with the sample, its folder given on the command line"
cd "$E2E_WORK/empty"
"$E2E_BINARY" "$E2E_WORK/sample" >>"$E2E_WORK/program.log" 2>&1 &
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
type_text 'ミレア'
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
poll "$patience" back_shown || fail "Back does not show 北ミレア教会's body again (waited $patience s)"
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
type_text '峠'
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
    poll "$patience" listed || fail "listing $name shows the same hit list as before (waited $patience s)"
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
poll "$patience" on_cover || fail "hiding the manual did not lead to the cover picture (waited $patience s)"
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

say "a related term while an empty row of the list is selected"
# The jump search refills the related-term list inside the click that runs it: the window
# must live through it, on a selected empty row as on any other.
menu s
type_text 'ミレア'
xdo key --clearmodifiers Return
eval "$(look layout "$cx" "$cy" "$W" "$H" headword 6)"
# shellcheck disable=SC2046
await_screen "six hits for ミレア again" $(search_screen Text4 Text3 FFFF80) "$(inside List2 drawn FFFFC0)"
click $((List2[0] + 40)) $((List2[1] + 12)) # →ヘルヴィ・アスト: one hit
eval "$(look layout "$cx" "$cy" "$W" "$H" headword 1)"
# shellcheck disable=SC2046
await_screen "one hit for the related term again" $(search_screen Text4 Text3 FFFF80)
# Back into the related-term list by Shift+Tab from the search field, and End: the last row,
# empty, is selected and nothing is searched. The wheel scrolls the list back to its first
# row, leaving the last one selected.
click $((Text4[0] + 30)) $((Text4[1] + 8))
xdo key --clearmodifiers shift+Tab
xdo key --clearmodifiers End
sleep 0.5
xdo mousemove --sync $((List2[0] + 60)) $((List2[1] + 30)) click --repeat 12 4
sleep 0.5
snap
cp "$shot" "$E2E_WORK/before.png"
click $((List2[0] + 50)) $((List2[1] + 12)) # →北ミレア教会
# shellcheck disable=SC2317
jumped() {
    kill -0 "$pid" 2>/dev/null || fail "the program died on a related term clicked while an empty row was selected"
    snap && ! look same "$shot" "$E2E_WORK/before.png" "${Text1[0]}" "${Text1[1]}" $((Text1[2] - 20)) 80 0
}
poll "$patience" jumped || fail "the related term clicked after an empty row searched nothing (waited $patience s)"
# shellcheck disable=SC2046
await_screen "the related term of the related term" $(search_screen Text4 Text3 FFFF80) \
    "$(inside Text1 drawn E0E0E0)"
keep related-after-empty-row

say "the manual over a hit with pictures, then Down"
# The picture list has the focus when the manual is shown; Down then goes to the manual, not
# to the hidden picture list (which would open the hit's second picture over the manual).
menu s
type_text 'ミレア'
xdo key --clearmodifiers Return
eval "$(look layout "$cx" "$cy" "$W" "$H" headword 6)"
# shellcheck disable=SC2046
await_screen "six hits for ミレア, once more" $(search_screen Text4 Text3 FFFF80) "$(inside List4 drawn FFC0FF)"
click $((List4[0] + 40)) $((List4[1] + 12))
viewer=$(await_window 'zu/kitamirea_heimen\.png')
menu m
eval "$(look layout "$cx" "$cy" "$W" "$H" headword mode)"
await_screen "manual list over the hits" "$(left_column List3 is 404040)" "$(bottom_row List3 is 404040)"
xdo key --clearmodifiers Down
sleep 1
[ -z "$(window_id 'zu/kitamirea_shoumen\.jpg')" ] || fail "Down in the manual opened a picture"
[ "$(window_id 'zu/kitamirea_heimen\.png')" = "$viewer" ] || fail "Down in the manual opened a viewer anew"
await_screen "manual list after Down" "$(left_column List3 is 404040)" "$(bottom_row List3 is 404040)"
keep manual-down
menu m
poll "$patience" on_cover || fail "hiding the manual did not lead to the cover picture (waited $patience s)"
# Leaving the cover shows the title label, as after startup.
menu s
await_screen "the title label after the manual" "$(inside Label2 some 004040)"
keep title-after-manual

say "quit with the viewer open (Alt+Q)"
menu q
await_end
await_no_window 'zu/kitamirea_heimen\.png'
[ -z "$(window_id "$title")" ] || fail "the main window outlived the program"
say "every step done"
