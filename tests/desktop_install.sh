#!/usr/bin/env bash
# `cmake --install` into a staging DESTDIR: both programs, calvora's menu entry, its icon at every usual size and
# its software-centre entry land where a desktop looks for them, and AppStream accepts the installed tree.
set -u
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || fail "cmake --install failed: $(cat "$stage.log")"
rm -f "$stage.log"
root=$stage/usr

for program in calvora calvoracon; do
  [[ -x $root/bin/$program ]] || fail "$program is not installed as an executable in bin"
done
[[ -f $root/share/applications/calvora.desktop ]] || fail "the menu entry is missing"
metainfo=("$root"/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "the software-centre entry is missing"
[[ -f $root/share/icons/hicolor/scalable/apps/calvora.svg ]] || fail "the scalable icon is missing"

# A PNG states its width and height as big-endian 32-bit numbers at bytes 16 to 23.
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/calvora.png
  if [[ ! -f $png ]]; then
    fail "the ${size}x${size} icon is missing"
    continue
  fi
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
  height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size}x${size} icon is ${width}x${height}"
done

# The menu entry starts the installed program by name, with the installed icon, outside a terminal.
entry=$root/share/applications/calvora.desktop
grep -qx 'Exec=calvora' "$entry" || fail "the menu entry does not start calvora"
grep -qx 'Icon=calvora' "$entry" || fail "the menu entry does not name the calvora icon"
grep -qx 'Terminal=false' "$entry" || fail "the menu entry does not say Terminal=false"

# The software-centre entry's launchable, icon and binaries match what was installed.
if ! report=$(appstreamcli validate-tree --no-net "$stage" 2>&1); then
  fail "appstreamcli validate-tree rejects the installed tree:"
  printf '%s\n' "$report"
fi
exit $status
