# shellcheck shell=bash
# Start-up shared by the window benchmarks; sourced, not run.
#   bench_sandbox              $sandbox: a fresh folder, removed (with our Xvfb) on exit
#   bench_private_home DIR     HOME and the XDG folders inside DIR, so runs touch no real ones
#   bench_start_xvfb NAME      an Xvfb of our own; exports DISPLAY and QT_QPA_PLATFORM
# NAME prefixes the error message.

bench_xvfb_pid=

bench_cleanup() {
  if [ -n "$bench_xvfb_pid" ]; then kill "$bench_xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${sandbox:-}" ]; then rm -rf "$sandbox"; fi
}

bench_sandbox() {
  sandbox=$(mktemp -d)
  trap bench_cleanup EXIT
}

bench_private_home() {
  export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data \
         XDG_CACHE_HOME=$1/cache XDG_RUNTIME_DIR=$1/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Xvfb picks a free display itself and names it once it accepts clients, so two
# benchmarks (or a test run) at once never race for one number.
bench_start_xvfb() {
  local ready=$sandbox/xvfb-display display=
  mkfifo "$ready"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  bench_xvfb_pid=$!
  read -r -t 10 display <"$ready" || true
  [ -n "$display" ] || { echo "$1: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
}
