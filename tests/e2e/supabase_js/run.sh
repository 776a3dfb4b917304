#!/usr/bin/env bash
# Starts the local stack on a free loopback port and runs check.mjs against it.
# Usage: run.sh <selvo-localstack binary> <work dir> <anon key> <demo email> <demo password>
set -euo pipefail
stack_bin=$1; work=$2; anon=$3; email=$4; password=$5
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/check.mjs" "$work/"
cd "$work"
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi

log=$(mktemp)
"$stack_bin" --memory --seed demo --port 0 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$log" | head -1 || true)
  [ -n "$url" ] && break
  kill -0 $pid 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "local stack did not start"; cat "$log"; exit 1; }
node check.mjs "$url" "$anon" "$email" "$password"
