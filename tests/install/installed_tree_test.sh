#!/usr/bin/env bash
# Installs the build into a temporary root and runs what a user runs there:
# vxhost by its installed path, the module by name, the man pages and the
# shell completions.
#   installed_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vxhost-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/root/usr" >/dev/null
vx=$work/root/usr/bin/vxhost
[[ -x $vx ]] || fail "no vxhost installed at $vx"
[[ -f $work/root/usr/lib/vxhost/modules/formix.vxp ]] || fail "formix.vxp not in lib/vxhost/modules"

# The module by bare name, from a folder that does not hold it.
cd "$work"
out=$("$vx" info formix.vxp) || fail "vxhost info formix.vxp exited $?"
grep -q 'Norvale Formix' <<<"$out" || fail "info of the installed module does not name it: $out"

# An unknown name says where it looked; an explicit path always wins.
if err=$("$vx" info nosuch.vxp 2>&1); then fail "vxhost info nosuch.vxp succeeded"; fi
grep -q 'lib/vxhost/modules' <<<"$err" || fail "the error does not name the module folder: $err"
mkdir -p "$work/mine"
cp "$work/root/usr/lib/vxhost/modules/formix.vxp" "$work/mine/own.vxp"
"$vx" info mine/own.vxp >/dev/null || fail "an explicit relative path was not taken"
VXHOST_MODULE_PATH=$work/nothing:$work/mine "$vx" info own.vxp >/dev/null || fail "VXHOST_MODULE_PATH was not searched"

# The examples run from their installed place.
"$vx" run "$work/root/usr/share/vxhost/examples/scenarios/lifecycle.json" --module formix.vxp >/dev/null \
  || fail "the installed lifecycle scenario failed"

# Man pages: one per command, each rendering the command's own --help.
man1=$work/root/usr/share/man/man1
for page in vxhost vxhost-info vxhost-run vxhost-convert vxhost-dialog; do
  [[ -f $man1/$page.1 ]] || fail "no man page $page.1"
  head -1 "$man1/$page.1" | grep -q '^\.TH ' || fail "$page.1 is not a man page"
done
grep -q -- '--via-dialog' "$man1/vxhost-convert.1" || fail "vxhost-convert.1 lacks the convert options"
grep -q 'lib/vxhost/modules' "$man1/vxhost.1" || fail "vxhost.1 does not say where modules are found"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$man1/vxhost-convert.1" 2>&1 >/dev/null | grep . && fail "man reports problems in vxhost-convert.1"
fi

# bash completion: commands, options, and the --shape words.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vxhost; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$work/root/usr/share/bash-completion/completions/vxhost" "$@"
}
[[ $(complete_words vxhost con) == convert ]] || fail "bash: 'vxhost con' does not complete to convert"
grep -qx -- '--via-dialog' <<<"$(complete_words vxhost convert --via)" || fail "bash: convert options"
[[ $(complete_words vxhost convert --shape ro) == rounded ]] || fail "bash: --shape words"
[[ -z $(complete_words vxhost info --via 2>/dev/null) ]] || fail "bash: info offers convert's options"

zfile=$work/root/usr/share/zsh/vendor-completions/_vxhost
[[ -f $zfile ]] || fail "no zsh completion"
if command -v zsh >/dev/null; then zsh -n "$zfile" || fail "zsh completion does not parse"; fi
grep -q "rectangle rounded ellipse" "$zfile" || fail "zsh completion lacks the --shape words"
echo "installed tree: vxhost, module by name, man pages and completions work"
