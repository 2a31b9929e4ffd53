#!/usr/bin/env bash
# The window with one macro of 0, 3,000 and 10,000 events in the store, seen
# from outside: exec to the X server's MapNotify of the top-level (start-up
# should not depend on the store's content), and the whole run of
# `pointrix --page 3 --screenshot` (the macro page shown with the macro's
# events, then saved) minus the same run with no events.
# Goals: start-up unchanged; the macro page shows 10,000 events in < 1 s.
#   RUNS=3 BUILD_DIR=build/bench bench/macro_page.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-3}
sizes=${SIZES:-0 3000 10000}
for t in pointrix pointrixctl pointrix_map_watcher; do
  [ -x "$build/bin/$t" ] || { cmake --preset bench >/dev/null
    cmake --build "$build" -j4 --target pointrix pointrixctl pointrix_map_watcher; break; }
done

. bench/lib.sh
bench_sandbox
bench_start_xvfb macro_page

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%8s %14s %14s %16s\n" events "mapped ms" "page run ms" "page - empty ms"
empty_page=
status=0
for n in $sizes; do
  bench_private_home "$sandbox/h$n"
  awk -v n="$n" 'BEGIN {
    printf "<macro><macroinfo macro_name=\"long\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/><macroitems>"
    for (i = 0; i < n; i++)
      printf "<item desc=\"e%d\" index=\"%d\" type=\"%d\" value=\"4\" timestamp=\"%d\"/>", i, i, 2 + i % 2, 10 * i
    print "</macroitems></macro>"
  }' >"$sandbox/m$n.xml"
  "$build/bin/pointrixctl" --simulate vireo macro import "$sandbox/m$n.xml" >/dev/null
  : >"$sandbox/map$n"; : >"$sandbox/page$n"
  for _ in $(seq "$runs"); do
    watch=$(mktemp -p "$sandbox")
    "$build/bin/pointrix_map_watcher" 1300 788 60000 >"$watch" &
    wpid=$!
    for _ in $(seq 200); do grep -q ready "$watch" && break; sleep 0.01; done
    t0=$(date +%s%N)
    "$build/bin/pointrix" --simulate vireo --page 3 --screenshot "$sandbox/shot.png" >/dev/null 2>&1
    t1=$(date +%s%N)
    wait "$wpid" || true
    mapped=$(sed -n 's/^mapped_ns=//p' "$watch")
    awk -v a="$t0" -v b="${mapped:-0}" 'BEGIN { printf "%.1f\n", (b > 0 ? (b - a) / 1e6 : -1) }' >>"$sandbox/map$n"
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }' >>"$sandbox/page$n"
  done
  m=$(median <"$sandbox/map$n"); p=$(median <"$sandbox/page$n")
  [ -n "$empty_page" ] || empty_page=$p
  awk -v n="$n" -v m="$m" -v p="$p" -v e="$empty_page" \
    'BEGIN { printf "%8d %14.1f %14.1f %16.1f\n", n, m, p, p - e }'
  if [ "$n" = 10000 ]; then
    awk -v p="$p" -v e="$empty_page" 'BEGIN { ok = p - e < 1000
      printf "10,000 events shown in %.0f ms more than none (goal < 1000): %s\n", p - e, ok ? "PASS" : "FAIL"
      exit ok ? 0 : 1 }' || status=1
  fi
done
exit $status
