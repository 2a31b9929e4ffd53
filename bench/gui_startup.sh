#!/usr/bin/env bash
# Start-up, memory and idle CPU of pointrix (with a simulated mouse) against a
# bare Qt 6 Widgets program showing a frameless 1300 x 788 window, both under
# one Xvfb server, runs interleaved; medians. Start-up is measured from
# outside: from the exec to the X server's MapNotify of the 1300 x 788
# top-level (pointrix_map_watcher); the in-process "mapped" marker is printed
# beside it. Memory: VmRSS and PSS 3 s after start. Idle CPU and wake-ups
# over 5 s. Not run by CI.
# Goals: start-up <= 2 x, resident memory <= 1.5 x, idle CPU < 0.1 % of a core.
#   RUNS=5 BUILD_DIR=build/bench bench/gui_startup.sh
# BEFORE_DIR=<another build> adds that build's pointrix to the same
# interleaved runs (a change's before and after side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-5}

for t in pointrix pointrix_bare_window pointrix_map_watcher pointrixctl; do
  if [ ! -x "$build/bin/$t" ]; then
    cmake --preset bench >/dev/null
    cmake --build "$build" -j4 --target pointrix pointrix_bare_window pointrix_map_watcher pointrixctl
    break
  fi
done
pointrix=$build/bin/pointrix
bare=$build/bin/pointrix_bare_window
watcher=$build/bin/pointrix_map_watcher
before=${BEFORE_DIR:+$BEFORE_DIR/bin/pointrix}
kinds="bare pointrix${before:+ before}"

. bench/lib.sh
bench_sandbox
bench_private_home "$sandbox"
bench_start_xvfb gui_startup

model=$("$build/bin/pointrixctl" catalog | head -n 1 | cut -f 3)

# CPU time of every thread in ns (schedstat): a clock tick (10 ms) is too
# coarse for a 5 s window whose goal is 5 ms.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'; }
# Voluntary and involuntary context switches of every thread: the wake-ups.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# One run: "<outside ms> <marker ms> <RSS kB> <PSS kB> <CPU %> <wake-ups/s>".
measure() {
  local kind=$1 out watch pid t0 mapped marker rss pss c0 c1 w0 w1
  out=$(mktemp -p "$sandbox")
  watch=$(mktemp -p "$sandbox")
  "$watcher" 1300 788 20000 >"$watch" &
  local wpid=$!
  for _ in $(seq 200); do grep -q ready "$watch" && break; sleep 0.01; done
  t0=$(date +%s%N)
  if [ "$kind" = pointrix ]; then
    POINTRIX_REPORT_MAPPED=1 "$pointrix" --simulate "$model" >"$out" 2>/dev/null &
  elif [ "$kind" = before ]; then
    POINTRIX_REPORT_MAPPED=1 "$before" --simulate "$model" >"$out" 2>/dev/null &
  else
    "$bare" >"$out" 2>/dev/null &
  fi
  pid=$!
  wait "$wpid" || { echo "gui_startup: $kind never mapped its window" >&2; kill "$pid"; exit 1; }
  mapped=$(sed -n 's/^mapped_ns=//p' "$watch")
  for _ in $(seq 400); do grep -q mapped_ns "$out" && break; sleep 0.01; done
  marker=$(sed -n 's/^mapped_ns=//p' "$out" | head -n 1)
  sleep 3
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")
  c0=$(cpu_ns "$pid"); w0=$(switches "$pid")
  sleep 5
  c1=$(cpu_ns "$pid"); w1=$(switches "$pid")
  case $kind in
    pointrix) "$pointrix" --quit ;;
    before) "$before" --quit ;;
    *) kill "$pid" ;;
  esac
  wait "$pid" 2>/dev/null || true
  awk -v t0="$t0" -v t1="$mapped" -v m="${marker:-0}" -v rss="$rss" -v pss="$pss" \
      -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" 'BEGIN {
    printf "%.1f %.1f %d %d %.3f %.1f\n", (t1 - t0) / 1e6, (m > 0 ? (m - t0) / 1e6 : 0), rss, pss,
           (c1 - c0) * 100 / 5e9, (w1 - w0) / 5 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for kind in $kinds; do : >"$sandbox/$kind.txt"; done
for i in $(seq "$runs"); do
  for kind in $kinds; do
    measure "$kind" >>"$sandbox/$kind.txt"
    echo "  $kind run $i: $(tail -n 1 "$sandbox/$kind.txt")" >&2
  done
done
declare -A r
for kind in $kinds; do
  for col in 1 2 3 4 5 6; do
    r[$kind.$col]=$(cut -d' ' -f"$col" "$sandbox/$kind.txt" | median)
  done
done

awk -v bo="${r[bare.1]}" -v po="${r[pointrix.1]}" -v bm="${r[bare.2]}" -v pm="${r[pointrix.2]}" \
    -v br="${r[bare.3]}" -v pr="${r[pointrix.3]}" -v bp="${r[bare.4]}" -v pp="${r[pointrix.4]}" \
    -v pc="${r[pointrix.5]}" -v bc="${r[bare.5]}" -v pw="${r[pointrix.6]}" -v bw="${r[bare.6]}" \
    -v model="$model" 'BEGIN {
  start = po / bo; rss = pr / br; ok = 1
  printf "median of interleaved runs, pointrix --simulate %s against the bare window\n", model
  printf "start to MapNotify (outside): %7.1f ms vs %7.1f ms  ratio %.2f (goal <= 2)\n", po, bo, start
  printf "in-process mapped marker:     %7.1f ms vs %7.1f ms  ratio %.2f (not the figure)\n", pm, bm, (bm > 0 ? pm / bm : 0)
  printf "VmRSS after 3 s:              %7d kB vs %7d kB  ratio %.2f (goal <= 1.5)\n", pr, br, rss
  printf "PSS after 3 s:                %7d kB vs %7d kB  ratio %.2f\n", pp, bp, (bp > 0 ? pp / bp : 0)
  printf "idle CPU over 5 s:            %7.3f %% vs %7.3f %% of one core (goal < 0.1)\n", pc, bc
  printf "idle wake-ups:                %7.1f /s vs %7.1f /s\n", pw, bw
  if (start > 2 || rss > 1.5 || pc >= 0.1) ok = 0
  print ok ? "PASS" : "FAIL"
  exit ok ? 0 : 1
}' || status=1
if [ -n "$before" ]; then
  awk -v bo="${r[bare.1]}" -v br="${r[bare.3]}" -v xo="${r[before.1]}" -v xr="${r[before.3]}" \
      -v xp="${r[before.4]}" -v bp="${r[bare.4]}" 'BEGIN {
    printf "before (%s): start %7.1f ms ratio %.2f; VmRSS %d kB ratio %.2f; PSS ratio %.2f\n",
           ENVIRON["BEFORE_DIR"], xo, xo / bo, xr, xr / br, (bp > 0 ? xp / bp : 0) }'
fi
exit "${status:-0}"
