#!/usr/bin/env bash
# Formix developer entry point. Run as root on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

usage() {
  cat <<'EOT'
Usage: ./dev.sh [--jobs N] COMMAND [ARGS]

Commands (each installs the Debian packages it needs first):
  demo             build the native preset, convert a bundled drawing, say where the output is
  test             build every preset (native, ASan/UBSan, Windows i686) and run every test
  build [PRESET]   build one preset (native, asan, windows, bench); default native
  package          build the Debian package and the Windows zip into build/package/
  bench [SIZE...]  build the bench preset and run the whole-process scaling benchmark of vxhost
                   convert (default 10000 objects; e.g. ./dev.sh bench 1000 100000 1000000)
  help, --help     print this text

Options:
  --jobs N, -j N   parallel build and test jobs (default: the number of cores, here JOBS)
EOT
}

JOBS=$(nproc)
while (($#)); do
  case $1 in
    -j|--jobs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "dev.sh: --jobs takes a positive whole number" >&2; exit 2; }
               JOBS=$2; shift 2 ;;
    -j*) JOBS=${1#-j}; shift ;;
    --jobs=*) JOBS=${1#--jobs=}; shift ;;
    *) break ;;
  esac
done
[[ $JOBS =~ ^[1-9][0-9]*$ ]] || { echo "dev.sh: --jobs takes a positive whole number" >&2; exit 2; }

NATIVE_PACKAGES=(build-essential cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  lib2geom-dev libboost-dev libpugixml-dev nlohmann-json3-dev libcli11-dev rapidjson-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core librsvg2-bin zlib1g-dev
  binutils-mingw-w64-i686)
# The studio's browser tests: node (and npm, see browser_tools) for playwright-core, Debian's chromium as the browser.
BROWSER_PACKAGES=(nodejs chromium)
WINDOWS_PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386)

# Bold headings on a terminal only, so logs stay plain text.
if [[ -t 1 ]]; then
  log() { printf '\033[1m== %s\033[0m\n' "$*"; }
else
  log() { printf '== %s\n' "$*"; }
fi

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || printf '%s\n' "$p"
  done
}

install_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  log "installing: ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  local preset=$1
  log "building preset $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$JOBS"
}

wine_prefix() {
  # One quiet prefix per build tree, made once.
  export WINEPREFIX=$ROOT/build/windows/.wine WINEDEBUG=-all
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    log "creating the wine prefix (once)"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

cmd_demo() {
  install_packages "${NATIVE_PACKAGES[@]}"
  build native
  local vx=$ROOT/build/native/vxhost/vxhost module=$ROOT/build/native/formix.vxp out=$ROOT/build/demo
  mkdir -p "$out"
  log "vxhost info"
  "$vx" info "$module"
  log "lifecycle scenario"
  "$vx" run "$ROOT/examples/scenarios/lifecycle.json" --module "$module"
  if "$vx" convert --help >/dev/null 2>&1; then
    log "converting examples/drawing.svg"
    "$vx" convert "$module" "$ROOT/examples/drawing.svg" -o "$out/rounded.svg" --shape rounded --radius 12 \
      --json "$out/rounded.json" --png "$out/rounded.png"
    "$vx" convert "$module" "$ROOT/examples/drawing.svg" -o "$out/ellipses.svg" --shape ellipse \
      --json "$out/ellipses.json" --png "$out/ellipses.png"
    log "converting the rounded output again: house and sun become ellipses, from their original artwork"
    "$vx" convert "$module" "$out/rounded.svg" -o "$out/mixed.svg" --shape ellipse --select house,sun \
      --png "$out/mixed.png"
    log "blending sun into pond in 3 steps"
    "$vx" blend "$module" "$out/rounded.svg" --from sun --to pond --steps 3 -o "$out/blend.svg" --png "$out/blend.png"
  fi
  if "$vx" dialog --help >/dev/null 2>&1; then
    log "the Shape Options dialog, driven by examples/dialog/rounded.json"
    "$vx" dialog "$module" --shape rounded --script "$ROOT/examples/dialog/rounded.json" \
      --at before-ok --png "$out/dialog.png" --prefs "$out/preferences.json"
  fi
  log "results in $out:"
  ls -1 "$out" | sed 's/^/  /'
  if "$vx" studio --help >/dev/null 2>&1; then
    log "try the effect in a browser: the studio on the demo drawing"
    echo "  $vx studio $module $ROOT/examples/drawing.svg -o $out/studio.svg"
    echo "  (prints its address and opens it; Ctrl+A, Effect > Convert to Shape > Rounded Rectangle..., Preview, OK, File > Save)"
  fi
}

package_preset() {
  local preset=$1
  log "packaging preset $preset"
  rm -rf "$ROOT/build/$preset/package"
  (cd "$ROOT/build/$preset" && cpack >/dev/null)
  mkdir -p "$ROOT/build/package"
  cp "$ROOT/build/$preset"/package/*.{deb,zip} "$ROOT/build/package/" 2>/dev/null || true
}

# What a user on a fresh machine does with the packages: unpack them into a
# folder of their own and run the installed vxhost on the module by name.
check_packages() {
  local deb zip root
  deb=$(ls "$ROOT"/build/native/package/*.deb)
  root=$(mktemp -d "${TMPDIR:-/tmp}/vxhost-deb-XXXXXX")
  log "checking $(basename "$deb") (unpacked into $root)"
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -f "$deb" Depends | grep -q libcairo2 || { echo "dev.sh: $deb declares no dependencies" >&2; return 1; }
  (cd "$root" && "$root/usr/bin/vxhost" info formix.vxp | grep -q 'Norvale Formix')
  [[ -f $root/usr/share/man/man1/vxhost-convert.1 && -f $root/usr/share/bash-completion/completions/vxhost ]]
  rm -rf "$root"
  if [[ -d $ROOT/build/windows/package ]]; then
    zip=$(ls "$ROOT"/build/windows/package/*.zip)
    root=$(mktemp -d "${TMPDIR:-/tmp}/vxhost-zip-XXXXXX")
    log "checking $(basename "$zip") under wine (unpacked into $root)"
    (cd "$root" && cmake -E tar xf "$zip")
    wine_prefix
    (cd "$root" && wine "$(ls -d "$root"/*/)vxhost.exe" info formix.vxp | grep -q 'Norvale Formix')
    rm -rf "$root"
  fi
}

cmd_package() {
  install_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
  build native
  package_preset native
  build windows
  package_preset windows
  check_packages
  log "packages in $ROOT/build/package:"
  ls -1 "$ROOT/build/package" | sed 's/^/  /'
  echo "Install the Debian package with: dpkg -i build/package/$(basename "$(ls "$ROOT"/build/package/*.deb)") (then: vxhost info formix.vxp)"
}

cmd_test() {
  install_packages "${NATIVE_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
  # Some node packages bring npm along; Debian's comes as a package of its own.
  command -v npm >/dev/null || install_packages npm
  log "npm packages of the browser tests"
  (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
  build native
  ctest --preset native -j "$JOBS"
  build asan
  ctest --preset asan -j "$JOBS"
  build windows
  wine_prefix
  ctest --preset windows -j "$(( JOBS < 4 ? JOBS : 4 ))"
  package_preset native
  package_preset windows
  check_packages
}

# Side by side with the pugixml floor, inkscape --query-all and rsvg-convert (bench/README.md).
cmd_bench() {
  install_packages "${NATIVE_PACKAGES[@]}" inkscape
  build bench
  local sizes=("$@")
  ((${#sizes[@]})) || sizes=(10000)
  /usr/bin/python3 "$ROOT/bench/scaling/scaling.py" --build "$ROOT/build/bench" "${sizes[@]}"
}

case "${1:-}" in
  demo) cmd_demo ;;
  bench) shift; cmd_bench "$@" ;;
  test) cmd_test ;;
  package) cmd_package ;;
  build) install_packages "${NATIVE_PACKAGES[@]}"; build "${2:-native}" ;;
  help|--help|-h) usage | sed "s/JOBS/$(nproc)/" ;;
  "") usage | sed "s/JOBS/$(nproc)/" >&2; exit 2 ;;
  *) echo "dev.sh: unknown command '$1'" >&2; usage | sed "s/JOBS/$(nproc)/" >&2; exit 2 ;;
esac
