#!/usr/bin/env bash
# pointrixctl as a whole process: `catalog`, `info` and `devices` (with the
# simulated mouse) against /bin/true, and `firmware upgrade` of a local
# archive against the protocol's floor (its two 10 ms pauses) plus the start
# of `pointrixctl --version`. Medians of interleaved runs.
# Goals: start <= 4 x /bin/true, upgrade <= 1.5 x floor + start.
#   RUNS=21 BUILD_DIR=build/bench bench/cli_start.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-21}
ctl=$build/bin/pointrixctl
imager=$build/bin/pointrix_firmware_image
if [ ! -x "$ctl" ] || [ ! -x "$imager" ]; then
  cmake --preset bench >/dev/null
  cmake --build "$build" -j4 --target pointrixctl pointrix_firmware_image
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data
mkdir -p "$HOME"

ms() {  # wall time of the command in ms (bash's clock: no extra process)
  local t0 t1
  t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) * 1e3 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

sim=(--simulate vireo --sim-state "$sandbox/sim.state")
"$ctl" "${sim[@]}" info >/dev/null  # the simulated mouse's files exist from here on

# A local archive with an image newer than the simulated mouse's 1.05.
mkdir -p "$sandbox/fw"
image=$("$imager" 112 0112 2000 "$sandbox/fw")
python3 - "$sandbox/fw" "$image" <<'PY'
import sys, zipfile, os
folder, image = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(os.path.join(folder, "firmware-112.zip"), "w") as z:
    z.write(os.path.join(folder, image), image)
PY
archive=$sandbox/fw/firmware-112.zip

for kind in true catalog info devices version upgrade; do : >"$sandbox/$kind"; done
for _ in $(seq "$runs"); do
  ms /bin/true >>"$sandbox/true"
  ms "$ctl" catalog >>"$sandbox/catalog"
  ms "$ctl" "${sim[@]}" info >>"$sandbox/info"
  ms "$ctl" "${sim[@]}" devices >>"$sandbox/devices"
  ms "$ctl" --version >>"$sandbox/version"
  ms "$ctl" "${sim[@]}" firmware upgrade ${UPGRADE_ARGS---unsigned} "$archive" >>"$sandbox/upgrade"
done
"$ctl" "${sim[@]}" firmware upgrade ${UPGRADE_ARGS---unsigned} "$archive" >/dev/null 2>"$sandbox/err" ||
  { echo "cli_start: the upgrade failed: $(cat "$sandbox/err")" >&2; exit 1; }

t=$(median <"$sandbox/true")
awk -v t="$t" -v c="$(median <"$sandbox/catalog")" -v i="$(median <"$sandbox/info")" \
    -v d="$(median <"$sandbox/devices")" -v v="$(median <"$sandbox/version")" \
    -v u="$(median <"$sandbox/upgrade")" 'BEGIN {
  ok = 1
  printf "/bin/true: %.2f ms\n", t
  n = split("catalog info devices", names, " "); split(c " " i " " d, times, " ")
  for (k = 1; k <= n; k++) {
    printf "%-8s %7.2f ms  %5.2f x /bin/true (goal <= 4)\n", names[k], times[k], times[k] / t
    if (times[k] / t > 4) ok = 0
  }
  floor = 20 + v
  printf "firmware upgrade %7.2f ms  %5.2f x (20 ms floor + %.2f ms start) (goal <= 1.5)\n", u, u / floor, v
  if (u / floor > 1.5) ok = 0
  print ok ? "PASS" : "FAIL"
  exit ok ? 0 : 1
}'
