#!/usr/bin/env bash
# The window's lists with an accessibility client attached: the reader-hands test that reads
# every accessibility event as a screen reader does, run on X (Xvfb with a window manager)
# with an accessibility bus of its own, where Qt's bridge is active.
#
#   accessibility_e2e.sh path/to/readerhands_test
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${1:-}" != "--inside" ]; then
    binary=$(realpath "$1")
    need_tools dbus-run-session
    [ -x /usr/libexec/at-spi-bus-launcher ] ||
        { echo "e2e: at-spi-bus-launcher is missing (scripts/setup installs at-spi2-core)" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export E2E_BINARY=$binary E2E_WORK=$work
    run_inside_xvfb 580
    exit
fi

start_window_manager
# The bus launcher makes the accessibility bus; Qt's bridge finds it and, told to be on
# whatever the desktop's settings say, becomes active.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/launcher.log" 2>&1 &
    launcher=$!
    trap "kill $launcher 2>/dev/null" EXIT
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
        "$E2E_BINARY" accessibilityClientMeetsOnlyCellsThatExist
' || fail "the lists met an accessibility client badly"
echo "e2e: the accessibility client met only cells that exist"
