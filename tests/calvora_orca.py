"""Orca reads an edit box's text whole, and hears each computing button's result: with the keyboard focus on the button, a Return key press runs
it, and the result is found in what Orca said afterwards, while the focus stays on the button. The table is
the two rows of a list file that "Dosya oku" loads; Parça over them gives 280 whichever way it is computed.
Last, Escape stops a long run, and Orca says so.

Run by calvora_desktop.sh --orca with calvora's working folder and the file Orca's speech goes to."""
import os
import subprocess
import sys
import time

import pyatspi

from desktop_check import activate, calvora, fail, find, finish, focus, focused, key, text_of, wait_for

run_folder, spoken_file = sys.argv[1], sys.argv[2]


def spoken_lines():
    with open(spoken_file, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def press_return_on(button):
    """Focuses the button, lets Orca finish saying so, then presses Return; gives the number of lines Orca had
    said before the key."""
    activate()
    focus(button)
    time.sleep(1.5)
    before = len(spoken_lines())
    key("Return")
    return before


with open(os.path.join(run_folder, "hizlist.txt"), "w") as f:
    f.write("1\t2\t3\t4\n5\t6\t7\t8\n")
application, window = calvora()
edit1 = find(window, "text", "Dongu sayisi X")

# An edit box is read whole: "Sayı genişliği" holds 100000. Its text is one run of attributes, and the word
# at its end is answered (Qt's own interface loops for ever there, and the window with it).
width = find(window, "text", "Sayı genişliği")
width_text = width.queryText()
runs = [tuple(width_text.getAttributeRun(offset, False)[1:]) for offset in range(6)]
if runs != [(0, 6)] * 6:
    fail("the attribute runs of \"Sayı genişliği\" are %r, not the whole text" % runs)
try:
    word = width_text.getTextAtOffset(6, pyatspi.TEXT_BOUNDARY_WORD_START)
    if tuple(word) != ("100000", 0, 6):
        fail("the word at the end of \"Sayı genişliği\" is %r" % (tuple(word),))
except Exception as error:  # no reply: the window hangs
    print("FAIL: asked for the word at the end of an edit box, the window did not answer: %s" % error)
    sys.exit(1)
focus(width)
if not wait_for(lambda: any(line.split(" ")[-1].rstrip(".") == "100000" for line in spoken_lines()), 10):
    fail("Orca did not read the edit box \"Sayı genişliği\" as 100000")
press_return_on(find(window, "push button", "Dosya oku"))
if not wait_for(lambda: text_of(edit1) == "2", 20):
    print("FAIL: \"Dosya oku\" did not load the two rows: Edit1 holds %r" % text_of(edit1))
    sys.exit(1)

# Each button, and what Orca must say once its run ends.
cases = [
    ("Bilgiyi say", "280"),
    ("Bilgiyi oku", "280"),
    ("Bilgiyi topla", "Bilgi toplandı : 280"),
    ("Bilgiyi hesapla", "0000000000000000000000000280"),
]
for caption, expected in cases:
    button = find(window, "push button", caption)
    if button is None:
        fail("no button %r" % caption)
        continue
    before = press_return_on(button)
    heard = wait_for(lambda: any(expected in line for line in spoken_lines()[before:]), 30)
    print("%s: Orca said %r" % (caption, spoken_lines()[before:]))
    if not heard:
        fail("after Return on %r Orca did not say %r" % (caption, expected))
    if not focused(button):
        fail("the focus left %r when its result was spoken" % caption)

# A run stopped by Escape: Orca says the line that tells so. 3,000 rows of Parça take minutes: "Evet".
focus(edit1)
key("ctrl+a")
subprocess.run(["xdotool", "type", "3000"], check=True)
wait_for(lambda: text_of(edit1) == "3000", 5)
button = find(window, "push button", "Bilgiyi say")
before = press_return_on(button)
question_title = "calvora - Uzun işlem"
def question_open():
    application.clear_cache()  # the list of windows as it is now, not as this script last saw it
    return any(c is not None and c.name == question_title for c in application)


if wait_for(question_open, 10):
    activate("^calvora - Uzun")
    key("alt+e")
time.sleep(2)
key("Escape")
heard = wait_for(lambda: any("durduruldu" in line for line in spoken_lines()[before:]), 30)
print("Escape: Orca said %r" % spoken_lines()[before:])
if not heard:
    fail("after Escape stopped a run Orca did not say that it stopped")

finish()
