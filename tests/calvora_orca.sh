#!/usr/bin/env bash
# What the Orca screen reader says of the real calvora: on Xvfb with openbox, a session bus and the
# accessibility bus, Orca in Turkish with its "speak object position" preference on; Tab from Edit1 reaches
# "Rasgele sayi uret", "Listeyi doldur" and then the radio buttons, which Orca announces with their group's
# name and the checked one's place, "İş yükü ... Parça ... 2 / 4"; the arrow key moves to "Mekan", "3 / 4".
# What Orca says is read from its debug log (its SPEECH OUTPUT lines, the text it hands to the synthesiser).
# Qt 6.4 reports no member-of relation, so Orca's position comes from the group's children, which it speaks
# only with that preference on. Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: calvora_orca.sh PROGRAM
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
missing=()
[[ -n $launcher ]] || missing+=(at-spi2-core)
for tool in orca openbox xdotool xprop dbus-run-session dbus-send; do
  command -v $tool >/dev/null || missing+=($tool)
done
if ((${#missing[@]})); then
  echo "FAIL: not installed: ${missing[*]} (scripts/install-test-deps.sh installs them)"
  exit 1
fi
if ! locale -a | grep -qix 'tr_TR.utf8'; then
  echo "FAIL: no tr_TR.UTF-8 locale (scripts/install-test-deps.sh generates it)"
  exit 1
fi

work=$(mktemp -d)
xvfbPid=''
cleanup() {
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/xvfb_start.sh"
startXvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export LANG=tr_TR.UTF-8 LANGUAGE=tr QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$work/orca" "$XDG_CONFIG_HOME"
cat >"$work/orca/user-settings.conf" <<'SETTINGS'
{
    "general": {
        "enableSpeech": true, "enableBraille": false, "enableSound": false,
        "speechServerFactory": "orca.speechdispatcherfactory",
        "speechServerInfo": ["Default Synthesizer", "default"],
        "onlySpeakDisplayedText": false, "enableKeyEcho": false, "enableEchoByWord": false,
        "enableTutorialMessages": false, "firstStart": false,
        "enablePositionSpeaking": true
    },
    "keybindings": {}, "pronunciations": {},
    "profiles": {"default": {"profile": ["Default", "default"]}}
}
SETTINGS

dbus-run-session -- bash -c '
  launcher=$1 program=$2 work=$3
  status=0
  fail() { echo "FAIL: $*"; status=1; }
  "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
  pids=($!)
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # The window manager and the accessibility bus up before calvora starts: a window mapped while openbox
  # starts may stay unmapped, and calvora asking for a bus not yet there would start a second one.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  (cd "$work" && exec "$program") >"$work/calvora.log" 2>&1 &
  calvoraPid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Form1$" | head -1)
  [[ -n $window ]] || { echo "FAIL: no window \"Form1\" within 60 s: $(cat "$work/calvora.log")"; exit 1; }
  orca --replace --user-prefs "$work/orca" --debug-file "$work/orca-debug.log" </dev/null >"$work/orca.log" 2>&1 &
  pids+=($!)
  spoken() { grep -a -o "SPEECH OUTPUT: .*" "$work/orca-debug.log" 2>/dev/null | sed "s/^SPEECH OUTPUT: .\(.*\).{.*$/\1/"; }
  waitSpoken() { # text seconds: until an utterance since the mark contains the text
    local i
    for ((i = 0; i < $2 * 10; i++)); do
      spoken | tail -n +$((mark + 1)) | grep -qF "$1" && return 0
      sleep 0.1
    done
    return 1
  }
  mark=0
  waitSpoken "Ekran okuyucusu" 60 || fail "Orca did not start within 60 s: $(tail -3 "$work/orca.log")"
  sleep 2
  xdotool windowactivate --sync "$window" 2>/dev/null
  waitSpoken "Dongu sayisi X" 30 ||
    fail "Orca did not announce Edit1, focused at start; it said \"$(spoken | tr "\n" " ")\""
  step() { # key expected...: press the key, then wait for each expected text in what Orca says
    local key=$1 text
    shift
    sleep 1
    mark=$(spoken | wc -l)
    xdotool key --clearmodifiers "$key"
    for text in "$@"; do
      waitSpoken "$text" 15 || fail "after $key Orca said \"$(spoken | tail -n +$((mark + 1)) | tr "\n" " ")\", without \"$text\""
    done
    echo "$key: $(spoken | tail -n +$((mark + 1)) | tr "\n" " ")"
  }
  step Tab "Rasgele sayi uret"
  step Tab "Listeyi doldur"
  step Tab "İş yükü" "Parça" "2 / 4"
  step Down "Mekan" "3 / 4"
  step shift+Tab "Listeyi doldur"
  kill -0 $calvoraPid 2>/dev/null || fail "calvora ended: $(cat "$work/calvora.log")"
  kill $calvoraPid "${pids[@]}" 2>/dev/null
  wait
  exit $status' bash "$launcher" "$program" "$work" 2>"$work/bus.log"
