#!/usr/bin/env bash
# The macro commands at 10, 100, 1,000 and 10,000 macros (four events each):
# `macro import` of one collection file against the same rows inserted by the
# sqlite3 shell in one transaction, then `macro list` and `macro export-all`,
# each as a whole process; prints the time per macro so growth shows.
# Goals: import <= 2 x the one-transaction baseline, list and export-all
# linear, 10,000 macros listed in < 0.5 s and exported in < 1 s.
#   BUILD_DIR=build/bench bench/macro_scale.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
sizes=${SIZES:-10 100 1000 10000}
ctl=$build/bin/pointrixctl
[ -x "$ctl" ] || { cmake --preset bench >/dev/null; cmake --build "$build" -j4 --target pointrixctl; }
command -v sqlite3 >/dev/null || { echo "macro_scale: needs the sqlite3 shell" >&2; exit 1; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
model=$("$ctl" catalog | head -n 1 | cut -f 3)

# Runs the command; prints its wall time in ms.
timed() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'
}

collection() {  # <count> <file>
  awk -v n="$1" 'BEGIN {
    print "<macro>"
    for (i = 1; i <= n; i++) {
      printf "<macro_item macro_name=\"m%d\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"><record_item>", i
      for (e = 0; e < 4; e++)
        printf "<item desc=\"e%d\" index=\"%d\" type=\"%d\" value=\"%d\" timestamp=\"%d\"/>", e, e, 2 + e % 2, 4 + e, 10 * e
      print "</record_item></macro_item>"
    }
    print "</macro>"
  }' >"$2"
}

baseline_sql() {  # <count> <file>: the same rows, one transaction
  awk -v n="$1" 'BEGIN {
    print "BEGIN;"
    for (i = 1; i <= n; i++) {
      printf "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES (\x27m%d\x27, 0, 1, 1, 0);\n", i
      for (e = 0; e < 4; e++)
        printf "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES ((SELECT max(macro_id) FROM t_macro_data), %d, %d, \x27e%d\x27, %d, %d);\n", 2 + e % 2, e, e, 4 + e, 10 * e
    }
    print "COMMIT;"
  }' >"$2"
}

printf "%8s %12s %12s %7s %12s %12s %14s %14s\n" macros "import ms" "1-txn ms" ratio "list ms" "export ms" "list us/macro" "export us/macro"
status=0
for n in $sizes; do
  data=$sandbox/data$n base=$sandbox/base$n
  mkdir -p "$data" "$base"
  collection "$n" "$sandbox/c$n.xml"
  baseline_sql "$n" "$sandbox/b$n.sql"
  # Both stores start as the program makes them.
  "$ctl" --data-dir "$data" --model "$model" macro list >/dev/null
  "$ctl" --data-dir "$base" --model "$model" macro list >/dev/null
  import=$(timed "$ctl" --data-dir "$data" --model "$model" macro import "$sandbox/c$n.xml")
  basefile=$(ls "$base"/db/*_data.db)
  one=$(timed sqlite3 "$basefile" ".read $sandbox/b$n.sql")
  list=$(timed "$ctl" --data-dir "$data" --model "$model" macro list)
  exp=$(timed "$ctl" --data-dir "$data" --model "$model" macro export-all "$sandbox/e$n.xml")
  awk -v n="$n" -v i="$import" -v o="$one" -v l="$list" -v e="$exp" 'BEGIN {
    printf "%8d %12.1f %12.1f %7.2f %12.1f %12.1f %14.1f %14.1f\n", n, i, o, i / o, l, e, l * 1000 / n, e * 1000 / n
  }'
  if [ "$n" = 10000 ]; then
    awk -v i="$import" -v o="$one" -v l="$list" -v e="$exp" 'BEGIN {
      ok = (i / o <= 2 && l < 500 && e < 1000)
      printf "10,000 macros: import %.2f x one transaction (goal <= 2), list %.0f ms (goal < 500), export-all %.0f ms (goal < 1000): %s\n", i / o, l, e, ok ? "PASS" : "FAIL"
      exit ok ? 0 : 1 }' || status=1
  fi
done
exit $status
