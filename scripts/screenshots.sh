#!/usr/bin/env bash
# Renders the shell's screens offscreen against a local stack with demo data (started inside
# the tool on a free loopback port) into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target selvo-screenshots
# The panel's console lines go to a log; the tool itself says which files it wrote.
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/merchant_panel/selvo-screenshots" docs/screenshots \
  2>"$BUILD_DIR/screenshots.log" || { cat "$BUILD_DIR/screenshots.log"; exit 1; }
