#!/usr/bin/env bash
# Builds everything, starts the local stack with demo data and the courier simulator, runs the
# panel against it, and stops the stack when the panel closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target selvo-localstack selvo-merchant-panel

port=${SELVO_PORT:-54321}
stack_log="$BUILD_DIR/localstack.log"
"$BUILD_DIR/localstack/selvo-localstack" --port "$port" --seed demo --simulate >"$stack_log" 2>&1 &
stack_pid=$!
trap 'kill $stack_pid 2>/dev/null || true; wait $stack_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q 'http://127.0.0.1' "$stack_log" 2>/dev/null && break
  if ! kill -0 $stack_pid 2>/dev/null; then
    echo "The local stack did not start:"; cat "$stack_log"; exit 1
  fi
  sleep 0.1
done
echo "Local stack on http://127.0.0.1:$port (log: $stack_log)"

panel="$BUILD_DIR/merchant_panel/selvo-merchant-panel"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$panel"
elif command -v xvfb-run >/dev/null; then
  echo "No display found: running the panel in a virtual display (xvfb-run)."
  echo "To see the window, run this command from a desktop session."
  xvfb-run -a -s "-screen 0 1440x900x24" "$panel"
else
  echo "No display found. Run this command from a desktop session (or install xvfb)." >&2
  exit 1
fi
