#!/usr/bin/env bash
# Start-up benchmark: time from launch to the first paint of the login page, and peak resident
# memory, of the panel (no stored session, local stack running) against a bare Qt Widgets
# window, in the same run. Prints medians over N runs (default 15): bench/startup.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
runs=${1:-15}
panel="$BUILD_DIR/merchant_panel/selvo-merchant-panel"
bare="$BUILD_DIR/merchant_panel/bench-bare-window"
stack="$BUILD_DIR/localstack/selvo-localstack"
for program in "$panel" "$bare" "$stack"; do
  [[ -x $program ]] || { echo "missing $program: build it first"; exit 1; }
done

work=$(mktemp -d)
stack_pid=
cleanup() {
  [[ -n $stack_pid ]] && kill "$stack_pid" 2>/dev/null && wait "$stack_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The panel's backend address is a build setting (the local stack's default port).
port=$(sed -n 's/.*kLocalStackPort = \([0-9]*\);.*/\1/p' "$BUILD_DIR/generated/panel/build_settings.h")
if ! (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
  "$stack" --port "$port" --memory --seed demo >"$work/stack.log" 2>&1 &
  stack_pid=$!
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break
    sleep 0.1
  done
fi

export QT_QPA_PLATFORM=offscreen
# A fresh data folder per run: no stored session, so the gate shows the login page.
measure() { # program -> "ms kb"
  local home="$work/home-$RANDOM$RANDOM"
  mkdir -p "$home"
  XDG_DATA_HOME="$home" "$1" "--startup-probe=$(date +%s%N)" 2>/dev/null \
    | sed -n 's/^startup-probe first-paint-ms=\([0-9.]*\) peak-rss-kb=\([0-9]*\)$/\1 \2/p'
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

: >"$work/panel" && : >"$work/bare"
measure "$panel" >/dev/null; measure "$bare" >/dev/null # warm the page cache
for _ in $(seq 1 "$runs"); do # interleaved, so both see the same machine load
  measure "$panel" >>"$work/panel"
  measure "$bare" >>"$work/bare"
done

report() { # name file
  local n ms kb
  n=$(wc -l <"$2")
  ms=$(cut -d' ' -f1 "$2" | median)
  kb=$(cut -d' ' -f2 "$2" | median)
  printf '%-22s runs=%-3s median first paint %8.1f ms   median peak RSS %8.1f MB\n' \
    "$1" "$n" "$ms" "$(echo "$kb / 1024" | bc -l)"
}
report "selvo-merchant-panel" "$work/panel"
report "bench-bare-window" "$work/bare"
