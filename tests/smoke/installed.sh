#!/bin/sh
# `cmake --install` into a temporary prefix that is then made read-only; the
# installed studio starts with HOME at a temporary folder (the XDG variables
# unset, then set elsewhere), copies the demo songs into the user's songs
# folder, keeps its preferences there, and writes nothing under the prefix.
# The installed desktop file and AppStream metadata validate where the
# validators are installed.
# Usage: installed.sh BUILD_DIR
set -u
build="$1"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
for file in bin/quavrion bin/quavrion-render bin/quavrion-midi share/applications/quavrion.desktop \
    share/mime/packages/quavrion.xml share/icons/hicolor/48x48/apps/quavrion.png \
    share/icons/hicolor/256x256/apps/quavrion.png share/metainfo/org.quavrion.Quavrion.metainfo.xml \
    share/man/man1/quavrion.1 share/man/man1/quavrion-render.1 share/man/man1/quavrion-midi.1 \
    share/quavrion/songs/demo.song share/quavrion/patches/gm.drumkit; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ -e "$prefix/bin/portable" ] && fail "the portable marker was installed"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/quavrion.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.quavrion.Quavrion.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
fi
if command -v man >/dev/null 2>&1; then
  for page in quavrion quavrion-render quavrion-midi; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  done
fi
chmod -R a-w "$prefix"
touch "$work/stamp"
sleep 1  # file times of a second's grain must tell later writes apart

# Runs the installed studio on SDL's dummy drivers until SIGTERM closes it.
run_studio() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/quavrion" 2>"$work/studio.err" &
  pid=$!
  i=0
  while [ ! -e "$1" ] && [ "$i" -lt 100 ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; i=$((i + 1)); done
  sleep 1
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the installed studio ended with $rc: $(cat "$work/studio.err")"
}

home="$work/home"
mkdir -p "$home"
(
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
  cd "$work" && HOME="$home" run_studio "$home/.local/share/quavrion/songs/jingle.song"
  exit "$failed"
) || failed=1
for file in .local/share/quavrion/songs/demo.song .local/share/quavrion/songs/jingle.song .config/quavrion/PREFS.DAT; do
  [ -f "$home/$file" ] || fail "XDG unset: no $file in the home folder"
done
[ -d "$home/.local/state/quavrion" ] || fail "XDG unset: no state folder"

elsewhere="$work/elsewhere"
(
  export XDG_CONFIG_HOME="$elsewhere/config" XDG_DATA_HOME="$elsewhere/data" XDG_STATE_HOME="$elsewhere/state"
  cd "$work" && HOME="$work/home2" run_studio "$XDG_DATA_HOME/quavrion/songs/jingle.song"
  exit "$failed"
) || failed=1
for file in data/quavrion/songs/demo.song config/quavrion/PREFS.DAT; do
  [ -f "$elsewhere/$file" ] || fail "XDG set: no $file"
done
[ -e "$work/home2" ] && fail "XDG set: the home folder was written: $(find "$work/home2")"

# The installed render finds the bundled songs and patches.
"$prefix/bin/quavrion-render" --seconds 1 "$prefix/share/quavrion/songs/demo.song" "$work/demo.wav" ||
  fail "the installed render"

changed=$(find "$prefix" -newer "$work/stamp")
[ -z "$changed" ] || fail "written under the prefix: $changed"
exit "$failed"
