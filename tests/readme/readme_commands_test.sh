#!/usr/bin/env bash
# Runs every command block of the README that is marked runnable, in order, in
# one shell from the repository root, as a reader would type them after
# ./dev.sh demo. A block is marked by the line <!-- runnable --> just before
# its opening ``` fence.
#   readme_commands_test.sh REPO_ROOT
set -euo pipefail
root=$1
cd "$root"
script=$(mktemp "${TMPDIR:-/tmp}/readme-blocks-XXXXXX.sh")
trap 'rm -f "$script"' EXIT
awk '
  /^<!-- runnable -->$/ { armed = 1; next }
  armed && /^```/ { inside = 1; armed = 0; blocks++; printf "echo \"== README block %d (line %d)\" >&2\n", blocks, NR; next }
  inside && /^```/ { inside = 0; next }
  inside { print; next }
  { armed = 0 }
  END { if (blocks == 0) { print "echo \"no runnable block in README.md\" >&2; exit 1" } }
' README.md > "$script"
bash -euo pipefail "$script"
echo "every runnable README block ran"
