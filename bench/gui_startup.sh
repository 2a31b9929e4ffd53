#!/usr/bin/env bash
# Start-up time, idle memory and idle CPU of pointrix (with a simulated
# mouse) against a bare Qt 6 Widgets program showing a frameless 1300 x 788
# window, both under one Xvfb server; the median of several runs each.
# Not run by CI. Goals: start-up <= 3 x, memory <= 1.5 x, idle CPU < 2 %.
#   RUNS=5 BUILD_DIR=build/bench bench/gui_startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-5}

if [ ! -x "$build/bin/pointrix" ] || [ ! -x "$build/bin/pointrix_bare_window" ]; then
  cmake --preset bench >/dev/null
  cmake --build "$build" -j8 --target pointrix pointrix_bare_window pointrixctl
fi
pointrix=$build/bin/pointrix
bare=$build/bin/pointrix_bare_window

sandbox=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data \
       XDG_CACHE_HOME=$sandbox/cache XDG_RUNTIME_DIR=$sandbox/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

display=
for n in $(seq 90 150); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "gui_startup: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

model=$("$build/bin/pointrixctl" catalog | head -n 1 | cut -f 3)
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: prints "<start-up ms> <RSS kB after 3 s> <CPU % over 5 s>".
measure() {
  local kind=$1 out pid t0 t1 c0 c1 rss
  out=$(mktemp -p "$sandbox")
  t0=$(date +%s%N)
  if [ "$kind" = pointrix ]; then
    POINTRIX_REPORT_MAPPED=1 "$pointrix" --simulate "$model" >"$out" 2>/dev/null &
  else
    "$bare" >"$out" 2>/dev/null &
  fi
  pid=$!
  for _ in $(seq 400); do grep -q mapped_ns "$out" && break; sleep 0.05; done
  t1=$(sed -n 's/^mapped_ns=//p' "$out" | head -n 1)
  [ -n "$t1" ] || { echo "gui_startup: $kind never showed its window" >&2; kill "$pid"; exit 1; }
  sleep 3
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  c0=$(cpu_ticks "$pid")
  sleep 5
  c1=$(cpu_ticks "$pid")
  if [ "$kind" = pointrix ]; then "$pointrix" --quit; else kill "$pid"; fi
  wait "$pid" 2>/dev/null || true
  awk -v t0="$t0" -v t1="$t1" -v rss="$rss" -v c0="$c0" -v c1="$c1" -v hz="$ticks" \
    'BEGIN { printf "%.1f %d %.2f\n", (t1 - t0) / 1e6, rss, (c1 - c0) * 100 / (5 * hz) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A results
for kind in bare pointrix; do
  : >"$sandbox/$kind.txt"
  for i in $(seq "$runs"); do
    measure "$kind" >>"$sandbox/$kind.txt"
    echo "  $kind run $i: $(tail -n 1 "$sandbox/$kind.txt")" >&2
  done
  results[$kind.start]=$(cut -d' ' -f1 "$sandbox/$kind.txt" | median)
  results[$kind.rss]=$(cut -d' ' -f2 "$sandbox/$kind.txt" | median)
  results[$kind.cpu]=$(cut -d' ' -f3 "$sandbox/$kind.txt" | median)
done

awk -v bs="${results[bare.start]}" -v ps="${results[pointrix.start]}" \
    -v br="${results[bare.rss]}" -v pr="${results[pointrix.rss]}" \
    -v pc="${results[pointrix.cpu]}" -v model="$model" 'BEGIN {
  start = ps / bs; rss = pr / br; ok = 1
  printf "median of runs, pointrix --simulate %s against the bare window\n", model
  printf "start-up to mapped: %7.1f ms vs %7.1f ms  ratio %.2f (goal <= 3)\n", ps, bs, start
  printf "resident after 3 s: %7d kB vs %7d kB  ratio %.2f (goal <= 1.5)\n", pr, br, rss
  printf "CPU over 5 s idle:  %7.2f %% of one core (goal < 2)\n", pc
  if (start > 3 || rss > 1.5 || pc >= 2) ok = 0
  print ok ? "PASS" : "FAIL"
  exit ok ? 0 : 1
}'
