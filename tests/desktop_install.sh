#!/usr/bin/env bash
# `cmake --install` into a staging DESTDIR: both programs, calvora's menu entry, its icon at every usual size,
# its software-centre entry and the manual pages land where a desktop and man look for them, all named by the
# one application id, and AppStream accepts the installed tree.
#
# Usage: desktop_install.sh BUILD_DIR APPLICATION_ID
set -u
build=$1
id=$2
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
[[ -f $root/share/applications/$id.desktop ]] || fail "the menu entry $id.desktop is missing"
metainfo=$root/share/metainfo/$id.metainfo.xml
[[ -f $metainfo ]] || fail "the software-centre entry $id.metainfo.xml is missing"
grep -qF "<id>$id</id>" "$metainfo" || fail "the software-centre entry's component id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the software-centre entry does not launch $id.desktop"
[[ -f $root/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "the scalable icon is missing"
for page in man1/calvora.1 man1/calvoracon.1 tr/man1/calvora.1 tr/man1/calvoracon.1; do
  [[ -f $root/share/man/$page ]] || fail "the manual page $page is missing"
done

# A PNG states its width and height as big-endian 32-bit numbers at bytes 16 to 23.
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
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
entry=$root/share/applications/$id.desktop
grep -qx 'Exec=calvora' "$entry" || fail "the menu entry does not start calvora"
grep -qxF "Icon=$id" "$entry" || fail "the menu entry does not name the installed icon $id"
grep -qx 'Terminal=false' "$entry" || fail "the menu entry does not say Terminal=false"

# The software-centre entry's launchable, icon and binaries match what was installed.
if ! report=$(appstreamcli validate-tree --no-net "$stage" 2>&1); then
  fail "appstreamcli validate-tree rejects the installed tree:"
  printf '%s\n' "$report"
fi
exit $status
