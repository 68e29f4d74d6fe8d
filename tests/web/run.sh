#!/usr/bin/env bash
# The browser test: builds the browser version (scripts/build-web: the dependencies come from the
# cache outside the checkout once built) and drives it in headless chromium as a phone.
#   tests/web/run.sh OUT_DIR [PORT]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:?usage: run.sh OUT_DIR [PORT]}"
port="${2:-8180}"
"$here/scripts/build-web"
CACHE="${HOOPRUN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hooprun-web}"
export NODE_PATH="$CACHE/node/node_modules"
exec node "$here/tests/web/browser-test.mjs" "$here/build/web/app" "$out" "$port"
