#!/usr/bin/env bash
# scripts/setup on a desktop where another apt runs: stand-ins for dpkg-query and apt-get
# report each package's status and hold the lock for a while, and setup must count a
# package whose triggers are pending as installed and wait for the lock instead of failing.
#   setup_test.sh SCRIPTS_SETUP
set -euo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }

# dpkg-query -W -f='${Status}' PACKAGE: the status named in $work/status, one
# "package status" a line; every other package is installed.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
status=$(awk -v p="$package" '$1 == p { $1 = ""; sub(/^ /, ""); print }' "$STATUS_FILE")
printf '%s' "${status:-install ok installed}"
STUB
# apt-get: logs its arguments; fails with the lock message while $work/busy counts down.
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$APT_LOG"
busy=$(cat "$BUSY_FILE" 2>/dev/null || echo 0)
if [ "$busy" -gt 0 ]; then
  echo $((busy - 1)) >"$BUSY_FILE"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" STATUS_FILE="$work/status" APT_LOG="$work/apt.log"
export BUSY_FILE="$work/busy" QUELVORA_LOCK_POLL=0

# 1. Every package installed, one with its triggers pending and one awaiting them: nothing
#    to install, apt-get never runs.
printf 'cmake install ok triggers-pending\nqt6-base-dev install ok triggers-awaited\n' \
  >"$STATUS_FILE"
: >"$APT_LOG"
"$setup" || fail "setup failed with every package installed"
[ ! -s "$APT_LOG" ] || fail "apt-get ran although nothing was missing: $(cat "$APT_LOG")"

# 2. One package missing, another apt holding the lock for three tries: setup waits, then
#    installs, and says that it waited.
printf 'ripgrep unknown ok not-installed\n' >"$STATUS_FILE"
echo 3 >"$BUSY_FILE"
: >"$APT_LOG"
"$setup" 2>"$work/err" || fail "setup gave up on a held lock: $(cat "$work/err")"
grep -q 'waiting' "$work/err" || fail "setup did not say that it waited"
grep -q '^-o DPkg::Lock::Timeout=[0-9]* install .*ripgrep' "$APT_LOG" ||
  fail "apt-get install was not run for ripgrep with a lock timeout: $(cat "$APT_LOG")"

# 3. A lock that is never released: setup gives up after its timeout, with apt's message.
echo 1000000 >"$BUSY_FILE"
if QUELVORA_LOCK_TIMEOUT=1 "$setup" 2>"$work/err"; then
  fail "setup succeeded although the lock was never released"
fi
grep -q 'Could not get lock' "$work/err" || fail "setup did not pass apt's message on"

# 4. Any other apt failure fails setup at once.
echo 0 >"$BUSY_FILE"
printf '#!/bin/sh\necho "E: Unable to locate package ripgrep" >&2\nexit 100\n' >"$work/bin/apt-get"
if "$setup" 2>"$work/err"; then
  fail "setup succeeded although apt-get failed"
fi
grep -q 'Unable to locate package' "$work/err" || fail "setup hid apt's message"
echo "setup: pending triggers count as installed; the lock is waited for"
