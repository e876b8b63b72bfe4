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
  test             build every preset (native, ASan/UBSan, Windows i686, clang) and run every test;
                   then every fuzz target for 30 s, failing on any finding
  fuzz [TARGET] [SECONDS]
                   build the clang preset and run one fuzz target (default: all, side by side)
                   for SECONDS each (default 60); findings go to build/fuzz/findings/TARGET/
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
CLANG_PACKAGES=(clang-14 libclang-rt-14-dev)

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

# A whole test run keeps four build trees, a wine prefix and the packages: about
# 3 GB. Where the disk is short, a sanitized tree goes once its tests have passed
# (the next run builds it again), so that the trees still to come fit.
SHORT_DISK_MB=3000
free_disk_mb() { df -Pm "$ROOT" | awk 'NR == 2 { print $4 }'; }

release_tree_if_disk_short() {
  local preset=$1 free
  free=$(free_disk_mb)
  if ((free < SHORT_DISK_MB)); then
    log "only $free MB free: removing build/$preset, its tests passed"
    rm -rf "${ROOT:?}/build/$preset"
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

# The libFuzzer targets of fuzz/ (built by the clang preset as fuzz_NAME), with
# what each is seeded from and the options it runs with. Seeds are read where
# they are; what a run adds is kept in build/fuzz/corpus/NAME for the next run.
FUZZ_TARGETS=(svg_round_trip layout_script user_script preferences scenario go_live)
fuzz_seeds() {
  local corpus=$ROOT/../shared/corpus
  case $1 in
    svg_round_trip|go_live) echo "$ROOT/examples"; [[ -d $corpus ]] && echo "$corpus" ;;
    layout_script) echo "$ROOT/resources" ;;
    user_script) echo "$ROOT/examples/dialog" ;;
    preferences) echo "$ROOT/examples" ;;
    scenario) echo "$ROOT/examples/scenarios" ;;
  esac
  return 0
}
fuzz_options() {
  case $1 in
    svg_round_trip|go_live) echo "-max_len=32768" ;;
    layout_script) echo "-max_len=8192" ;;
    *) echo "-max_len=8192 -dict=$ROOT/fuzz/dictionaries/json.dict" ;;
  esac
}

# Runs one target for $2 seconds; prints its runs and exec/s; fails on a finding.
run_fuzzer() {
  local name=$1 seconds=$2 out=$ROOT/build/fuzz
  local corpus=$out/corpus/$name findings=$out/findings/$name log=$out/logs/$name.log
  mkdir -p "$corpus" "$findings" "$out/logs"
  local -a seeds options
  mapfile -t seeds < <(fuzz_seeds "$name")
  read -r -a options <<<"$(fuzz_options "$name")"
  local status=0
  (cd "$findings" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     LSAN_OPTIONS=suppressions=$ROOT/cmake/lsan.supp:print_suppressions=0 \
     "$ROOT/build/clang/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
       -artifact_prefix="$findings/" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1) || status=$?
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  if ((status != 0)); then
    printf '%-15s FINDING (exit %d): %s; log %s\n' "$name" "$status" \
      "$(ls -t "$findings" | head -1)" "$log"
    grep -m3 -E '^(==[0-9]+==ERROR|fuzz: broken promise|SUMMARY)' "$log" | sed 's/^/    /'
    return 1
  fi
  printf '%-15s %9s runs in %3s s: %6s exec/s, corpus %s inputs\n' "$name" "${runs:-?}" "${time:-?}" \
    "$(( ${runs:-0} / (${time:-1} > 0 ? ${time:-1} : 1) ))" "$(ls "$corpus" | wc -l)"
}

# Runs the targets side by side, at most JOBS at a time; fails when any found something.
run_fuzzers() {
  local seconds=$1 failed=0 name
  shift
  local -a running=()
  for name in "$@"; do
    run_fuzzer "$name" "$seconds" &
    running+=($!)
    if ((${#running[@]} >= JOBS)); then
      wait "${running[0]}" || failed=1
      running=("${running[@]:1}")
    fi
  done
  for name in "${running[@]}"; do wait "$name" || failed=1; done
  return $failed
}

cmd_fuzz() {
  local target=${1:-all} seconds=${2:-60}
  if [[ $target =~ ^[0-9]+$ ]]; then seconds=$target target=all; fi
  [[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "dev.sh fuzz: SECONDS is a positive whole number" >&2; exit 2; }
  local -a targets=("${FUZZ_TARGETS[@]}")
  if [[ $target != all ]]; then
    [[ " ${FUZZ_TARGETS[*]} " == *" $target "* ]] ||
      { echo "dev.sh fuzz: no target '$target' (${FUZZ_TARGETS[*]})" >&2; exit 2; }
    targets=("$target")
  fi
  install_packages "${NATIVE_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
  build clang
  log "fuzzing ${targets[*]} for $seconds s each, $JOBS at a time"
  run_fuzzers "$seconds" "${targets[@]}"
}

cmd_test() {
  install_packages "${NATIVE_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
  # Some node packages bring npm along; Debian's comes as a package of its own.
  command -v npm >/dev/null || install_packages npm
  log "npm packages of the browser tests"
  (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
  log "$(free_disk_mb) MB free for the build trees (a whole run needs about 3 000)"
  build native
  ctest --preset native -j "$JOBS"
  build asan
  ctest --preset asan -j "$JOBS"
  release_tree_if_disk_short asan
  build windows
  wine_prefix
  ctest --preset windows -j "$(( JOBS < 4 ? JOBS : 4 ))"
  package_preset native
  package_preset windows
  check_packages
  release_tree_if_disk_short windows
  # clang-14 with ASan and UBSan: the native tests once more, the kept fuzz findings, then each fuzz target briefly.
  build clang
  ctest --preset clang -j "$JOBS"
  log "fuzzing every target for 30 s, $JOBS at a time"
  run_fuzzers 30 "${FUZZ_TARGETS[@]}"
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
  fuzz) shift; cmd_fuzz "$@" ;;
  package) cmd_package ;;
  build) install_packages "${NATIVE_PACKAGES[@]}"; build "${2:-native}" ;;
  help|--help|-h) usage | sed "s/JOBS/$(nproc)/" ;;
  "") usage | sed "s/JOBS/$(nproc)/" >&2; exit 2 ;;
  *) echo "dev.sh: unknown command '$1'" >&2; usage | sed "s/JOBS/$(nproc)/" >&2; exit 2 ;;
esac
