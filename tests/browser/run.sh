#!/usr/bin/env bash
# Runs the studio's browser tests (CTest calls this). The npm packages come
# from tests/browser/package-lock.json; ./dev.sh test installs node, npm and
# Debian's chromium, and a tree without node_modules gets them here.
set -euo pipefail
cd "$(dirname "$0")"
if [[ ! -x /usr/bin/chromium ]]; then
  echo "studio browser tests: /usr/bin/chromium is missing (./dev.sh test installs it)" >&2
  exit 1
fi
if [[ ! -d node_modules/playwright-core || ! -d node_modules/pngjs ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node --test --test-concurrency=1 studio.test.mjs
