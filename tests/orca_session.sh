# Sourced by the tests that listen to what the Orca screen reader says: a private session of its own on the X
# server named by DISPLAY (startXvfb of xvfb_start.sh gives one) with a session bus, the accessibility bus,
# the openbox window manager, speech-dispatcher whose only voice writes every utterance as one line to a
# file instead of speaking it, and Orca itself.
#
#   orcaMissing              prints what is not installed (nothing when everything is)
#   desktopSessionStart DIR  starts the session without speech or Orca: the buses and the window manager,
#                            its files in DIR (a scratch folder the caller removes); exports
#                            DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and what turns on the accessibility of
#                            Qt and GTK programs, so that a program started afterwards joins it
#   orcaSessionStart DIR     the same, then speech-dispatcher and Orca; status 1, with the reason, when Orca
#                            does not come up
#   orcaSpoken               prints what Orca has said so far, one utterance a line
#   orcaMark                 remembers how much has been said; orcaSpokenSinceMark prints what came after
#   orcaWaitFor TEXT SECONDS waits until an utterance since the mark contains TEXT (a fixed string)
#   orcaSessionStop          ends every process the session started, the last started first
#
# Needs: orca, speech-dispatcher (its generic module), at-spi2-core, dbus, openbox.

_orcaPids=()

orcaMissing() {
  local missing=()
  command -v orca >/dev/null || missing+=(orca)
  command -v speech-dispatcher >/dev/null && [[ -x /usr/lib/speech-dispatcher-modules/sd_generic ]] ||
    missing+=(speech-dispatcher)
  command -v openbox >/dev/null || missing+=(openbox)
  command -v xprop >/dev/null || missing+=(x11-utils)
  command -v dbus-daemon >/dev/null || missing+=(dbus)
  [[ -x /usr/libexec/at-spi-bus-launcher || -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]] ||
    missing+=(at-spi2-core)
  echo "${missing[*]}"
}

desktopSessionStart() {
  _orcaDir=$1
  _orcaPids=()
  _orcaMark=0
  mkdir -p "$_orcaDir/speech" "$_orcaDir/orca" "$_orcaDir/home"
  export XDG_RUNTIME_DIR=$_orcaDir/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export HOME=$_orcaDir/home XDG_CONFIG_HOME=$_orcaDir/home/.config XDG_DATA_HOME=$_orcaDir/home/.local/share
  export NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  _orcaSpoken=$_orcaDir/spoken.txt
  : >"$_orcaSpoken"

  # The session bus, ended by orcaSessionStop through its pid.
  local bus
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || {
    echo "orca session: the session bus did not start"
    return 1
  }
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS
  _orcaPids+=("$(sed -n 2p <<<"$bus")")

  local launcher
  for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $launcher ]] && break
  done
  "$launcher" --launch-immediately >"$_orcaDir/at-spi.log" 2>&1 &
  _orcaPids+=($!)
  disown $! # orcaSessionStop ends it; the shell need not report how
  openbox --sm-disable >"$_orcaDir/openbox.log" 2>&1 &
  _orcaPids+=($!)
  disown $! # orcaSessionStop ends it; the shell need not report how
  # The window manager is up once it says on the root window that it activates windows when asked.
  local _
  for _ in $(seq 150); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
    sleep 0.1
  done
}

orcaSessionStart() {
  desktopSessionStart "$1" || return 1

  # The voice: speech-dispatcher's generic module runs a command per utterance, with the text in $DATA
  # quoted for single quotes; the command appends it to the file.
  cat >"$_orcaDir/speech/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $_orcaSpoken"
GenericLanguage "tr" "tr" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "tr" "MALE1" "capture"
AddVoice "en" "MALE1" "capture"
EOF
  cat >"$_orcaDir/speech/speechd.conf" <<EOF
AddModule "capture" "sd_generic" "$_orcaDir/speech/capture.conf"
DefaultModule capture
DefaultLanguage "tr"
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 3
EOF
  mkdir -p "$XDG_RUNTIME_DIR/speech-dispatcher"
  speech-dispatcher --run-single --timeout 0 --config-dir "$_orcaDir/speech" --log-dir "$_orcaDir" \
    --communication-method unix_socket --socket-path "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" \
    >"$_orcaDir/speech-dispatcher.log" 2>&1 &
  _orcaPids+=($!)
  disown $! # orcaSessionStop ends it; the shell need not report how
  export SPEECHD_ADDRESS=unix_socket:$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock

  # Orca with settings of its own: speech through speech-dispatcher, no braille, no sounds.
  cat >"$_orcaDir/orca/user-settings.conf" <<EOF
{
    "general": {
        "enableSpeech": true,
        "enableBraille": false,
        "enableSound": false,
        "speechServerFactory": "orca.speechdispatcherfactory",
        "speechServerInfo": ["Default Synthesizer", "default"],
        "onlySpeakDisplayedText": false,
        "enableEchoByWord": false,
        "enableKeyEcho": false,
        "enableTutorialMessages": false,
        "progressBarVerbosity": 0,
        "firstStart": false
    },
    "keybindings": {},
    "pronunciations": {},
    "profiles": {
        "default": {
            "profile": ["Default", "default"]
        }
    }
}
EOF
  orca --replace --user-prefs "$_orcaDir/orca" --debug-file "$_orcaDir/orca-debug.log" \
    >"$_orcaDir/orca.log" 2>&1 &
  _orcaPids+=($!)
  disown $! # orcaSessionStop ends it; the shell need not report how
  # Orca greets with "Ekran okuyucu açık" or its English "Screen reader on" once it speaks.
  local _
  for _ in $(seq 300); do
    [[ -s $_orcaSpoken ]] && return 0
    kill -0 "${_orcaPids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "orca session: Orca said nothing within 30 s; it wrote: $(tail -5 "$_orcaDir/orca.log")"
  return 1
}

orcaSpoken() {
  cat "$_orcaSpoken"
}

orcaMark() {
  _orcaMark=$(wc -l <"$_orcaSpoken")
}

orcaSpokenSinceMark() {
  tail -n +"$((_orcaMark + 1))" "$_orcaSpoken"
}

orcaWaitFor() {
  local text=$1 seconds=$2 _
  for _ in $(seq $((seconds * 10))); do
    orcaSpokenSinceMark | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

orcaSessionStop() {
  local i
  # The last started first: Orca, speech-dispatcher, openbox, the accessibility bus, the session bus.
  for ((i = ${#_orcaPids[@]} - 1; i >= 0; i--)); do
    kill "${_orcaPids[i]}" 2>/dev/null
  done
  for i in "${_orcaPids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$i" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$i" 2>/dev/null
  done
  _orcaPids=()
}
