#!/usr/bin/env bash
# Runs a Windows program under wine with a prefix of the build's own, quietly.
set -e
: "${WINEPREFIX:=${FORMIX_WINEPREFIX:-$PWD/.wine}}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
