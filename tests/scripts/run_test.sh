#!/usr/bin/env bash
# scripts/run twice in a row, twice at once and once stopped from outside:
# each leaves no process and no folder behind, and a closed console exits 0.
#   run_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
root="$1"
build="$2"
scratch="$(mktemp -d -t lumaro-runtest.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
tmp="$scratch/tmp"
mkdir "$tmp"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Called in a subshell: replaced by scripts/run, so a signal reaches it.
# No session bus and no display: the run starts its own keyring and the
# console renders offscreen. Every folder it makes lands in $tmp.
run() {
  exec env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen \
    LUMARO_RUN_BUILD="$build" LUMARO_RUN_CLOSE_AFTER="${close_after:-3}" bash "$root/scripts/run" >"$1" 2>&1
}

expect_closed() {  # NAME STATUS LOG
  [ "$2" -eq 0 ] || { fail "$1 exited $2"; sed 's/^/  /' "$3"; }
  grep -q "^lumaro-service is running at http://127.0.0.1:" "$3" || fail "$1 printed no address"
  grep -q "^Sign in with: e-mail parent@example.com, password lumaro-demo$" "$3" || fail "$1 printed no demo sign-in"
  grep -q "^Demo data: $tmp/lumaro-run\.[^/]*/service.db" "$3" || fail "$1 did not say where the demo data lives"
}

nothing_left() {  # NAME
  # The service, the keyring daemon and the bus all name the run's folder.
  if pgrep -f -- "$tmp/" >/dev/null; then
    fail "$1 left processes:"; pgrep -af -- "$tmp/"
    pkill -f -- "$tmp/"
  fi
  [ -z "$(ls -A "$tmp")" ] || { fail "$1 left in TMPDIR: $(ls -A "$tmp")"; rm -rf "${tmp:?}"/*; }
}

for i in 1 2; do
  (run "$scratch/row$i.log")
  expect_closed "run $i in a row" $? "$scratch/row$i.log"
  nothing_left "run $i in a row"
done

run "$scratch/a.log" & a=$!
run "$scratch/b.log" & b=$!
wait $a; status_a=$?
wait $b; status_b=$?
expect_closed "first of two at once" $status_a "$scratch/a.log"
expect_closed "second of two at once" $status_b "$scratch/b.log"
nothing_left "two at once"
[ "$(grep -h '^lumaro-service is running' "$scratch/a.log" "$scratch/b.log" | sort -u | wc -l)" -eq 2 ] ||
  fail "two runs at once shared a service"

# Stopped while the console is open (as Ctrl-C or a closed terminal would).
close_after=600 run "$scratch/stopped.log" & stopped=$!
for _ in $(seq 600); do
  grep -q "^Sign in with" "$scratch/stopped.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -TERM "$stopped"
wait "$stopped"; status=$?
[ "$status" -eq 143 ] || { fail "a stopped run exited $status, not 143"; sed 's/^/  /' "$scratch/stopped.log"; }
nothing_left "a stopped run"

exit $failed
