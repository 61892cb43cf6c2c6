#!/usr/bin/env bash
# The real calvora on a real X server (Xvfb), driven as a person drives it: real mouse and key events
# (xdotool, through the XTEST extension) type a row count into Edit1 and click "Rasgele sayi uret",
# "Bilgiyi say" and "Bilgiyi hesapla"; then the same with the keyboard alone (Tab, Shift+Tab, Return, keypad
# Enter), and a run that would take centuries answered "Hayır" by Enter. The results are read back the way a
# person copies them (select all, copy) from the clipboard (xclip); a screenshot of the window is saved.
# Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: calvora_real_window.sh PROGRAM SCREENSHOT_DIR
set -u
program=$(realpath "$1")
screenshotDir=$2
skip=77
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit $skip
fi
for tool in xdotool xclip xprop scrot; do
  command -v $tool >/dev/null || {
    echo "FAIL: $tool is not installed (scripts/install-test-deps.sh installs it)"
    exit 1
  }
done

source "$(dirname "$0")/xvfb_start.sh"
startXvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

(cd "$work" && exec "$program") >"$work/calvora.log" 2>&1 &
calvoraPid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1)
  [[ -n $window ]] && break
  kill -0 $calvoraPid 2>/dev/null || break
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "FAIL: no window \"Form1\" within 30 s; calvora said: $(cat "$work/calvora.log")"
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT of the client area
xdotool windowfocus --sync "$window"

# The window carries calvora's icon for the desktop to show, at the small sizes at least.
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 32 48; do
  [[ $icons == *"Icon ($size x $size)"* ]] || fail "the window has no ${size}x$size icon (it has: ${icons:-none})"
done

# Places on the window's client area, from the layout: the centre of each control.
edit1=(188 26) edit3=(580 26) button1=(68 56) button2=(68 260) button4=(68 416)

clickAt() { # x y: one connection, so the click lands where the pointer was moved
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
typeInto() { # x y text: replaces the edit box's text as typed by hand
  clickAt "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 15 "$3"
}
# Copies the edit box's text through the clipboard. The clipboard first holds a marker, so a copy that has
# not happened yet is never mistaken for the text. A handler still running drops the clicks and keys that
# arrive meanwhile, so the command is given again every second until its copy arrives.
# The text that the command given copies to the clipboard, waited for up to 60 s.
copiedBy() {
  printf '\x01' | xclip -selection clipboard -i >/dev/null 2>&1
  local text tick
  for tick in $(seq 0 599); do
    ((tick % 10 == 0)) && "$@"
    text=$(xclip -selection clipboard -o 2>/dev/null)
    [[ $text != $'\x01' ]] && {
      printf '%s' "$text"
      return 0
    }
    sleep 0.1
  done
  printf '(nothing copied within 60 s)'
  return 1
}
copyAt() { # x y: selects all of the box there and copies it
  clickAt "$1" "$2"
  xdotool key ctrl+a
  xdotool key ctrl+c
}
readText() { # x y
  copiedBy copyAt "$1" "$2"
}

# "Rasgele sayi uret" caps X at 2,000,000 and writes the capped value back into Edit1.
typeInto "${edit1[@]}" 3000000
clickAt "${button1[@]}"
text=$(readText "${edit1[@]}")
[[ $text == 2000000 ]] || fail "after \"Rasgele sayi uret\" with X = 3000000, Edit1 reads \"$text\", not \"2000000\""

# A small table: with ten rows of numbers below 100,000 every Parça sum is a whole number of at most 15 digits.
typeInto "${edit1[@]}" 10
clickAt "${button1[@]}"
text=$(readText "${edit1[@]}")
[[ $text == 10 ]] || fail "after \"Rasgele sayi uret\" with X = 10, Edit1 reads \"$text\", not \"10\""

# "Bilgiyi say" with Parça (checked at start) writes the sum into Edit3 as a whole number. Edit3 first gets
# a text of the user's, so the check sees the handler's own writing.
typeInto "${edit3[@]}" "?"
clickAt "${button2[@]}"
counted=$(readText "${edit3[@]}")
[[ $counted =~ ^-?[0-9]+$ ]] || fail "after \"Bilgiyi say\", Edit3 reads \"$counted\", not a whole number"

# "Bilgiyi hesapla" computes the same sum exactly, through residue histograms, and shows it in Edit3 too.
typeInto "${edit3[@]}" "?"
clickAt "${button4[@]}"
computed=$(readText "${edit3[@]}")
[[ $computed =~ ^-?[0-9]+$ && $computed == "$counted" ]] || fail "after \"Bilgiyi hesapla\", Edit3 reads \"$computed\", expected the whole number that \"Bilgiyi say\" wrote, \"$counted\""

# The keyboard alone. Tab order down the left column, then the lists and the rest: Edit1, Button1, Button8, the
# checked radio button, Button2, Button5, Edit2, Button3, Button4, ListBox1, ListBox2, ListBox3, Edit3, Memo1,
# Button6, Button7, and round again. Each step presses its keys, one connection per key.
keys() { # key...: pressed in turn
  local key
  for key in "$@"; do xdotool key --clearmodifiers "$key"; done
}
tabs() { # count [shift]: Tab, or Shift+Tab, that many times
  local i
  for ((i = 0; i < $1; i++)); do keys "${2:+shift+}Tab"; done
}
copyFocused() { # the text of the focused edit box or memo, through the clipboard
  copiedBy keys ctrl+a ctrl+c
}

# From Edit3 (the last edit box clicked) Tab four times reaches Edit1: type a row count there, Tab to
# "Rasgele sayi uret" and press Return; Shift+Tab back to Edit3, Tab on to "Bilgiyi say" and press keypad
# Enter; Tab on round to Edit3.
tabs 4
keys ctrl+a
xdotool type --delay 15 12
tabs 1
keys Return
tabs 5 shift
keys ctrl+a
xdotool type --delay 15 "?"
tabs 8
keys KP_Enter
tabs 8
counted=$(copyFocused)
[[ $counted =~ ^-?[0-9]+$ ]] ||
  fail "keyboard only: after a fill of 12 rows and \"Bilgiyi say\", Edit3 reads \"$counted\", not a whole number"
# On through the memo (Tab leaves it) and round to "Bilgiyi hesapla", Enter, and on to Edit3: the same sum,
# exactly.
keys ctrl+a
xdotool type --delay 15 "?"
tabs 12
keys Return
tabs 4
computed=$(copyFocused)
[[ $computed == "$counted" ]] ||
  fail "keyboard only: after \"Bilgiyi hesapla\", Edit3 reads \"$computed\", expected \"$counted\" from \"Bilgiyi say\""

# A run that would take centuries (Parça over 2,000,000 rows) asks first; Enter takes the default answer,
# "Hayır", and Edit3 and the memo stay as they were.
tabs 4
keys ctrl+a
xdotool type --delay 15 2000000
tabs 3 shift
memoBefore=$(copyFocused)
tabs 9 shift
keys Return
question=$(timeout 30 xdotool search --sync --onlyvisible --name '^calvora - Uzun işlem$' 2>/dev/null | head -1)
if [[ -z $question ]]; then
  fail "\"Bilgiyi say\" over 2,000,000 rows showed no question within 30 s"
else
  keys Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^calvora - Uzun işlem$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^calvora - Uzun işlem$' >/dev/null 2>&1 && fail "the question stayed open after Enter"
fi
tabs 8
text=$(copyFocused)
[[ $text == "$computed" ]] || fail "after the question answered \"Hayır\", Edit3 reads \"$text\", not \"$computed\""
tabs 1
text=$(copyFocused)
[[ $text == "$memoBefore" ]] || fail "after the question answered \"Hayır\", the memo changed"

kill -0 $calvoraPid 2>/dev/null || fail "calvora ended during the run: $(cat "$work/calvora.log")"

mkdir -p "$screenshotDir"
screenshot=$screenshotDir/calvora-real-window.png
if scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$screenshot" && [[ -s $screenshot ]]; then
  echo "window screenshot: $screenshot"
else
  fail "no screenshot saved at $screenshot"
fi
exit $status
