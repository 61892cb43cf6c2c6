"""Orca hears each computing button's result: with the keyboard focus on the button, a Return key press
(xdotool, a real key event) runs it, and the result is found in what Orca said afterwards, while the focus
stays on the button. The table is the two rows of the list file that "Dosya oku" loads first.

Run by calvora_orca.sh with the file Orca's speech goes to. Exit status 1 with one line per fault."""
import subprocess
import sys
import time

import pyatspi

spoken_file = sys.argv[1]
faults = []


def fail(message):
    faults.append(message)
    print("FAIL: " + message)


def spoken_lines():
    with open(spoken_file, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def wait_for(condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def find_application(name, seconds):
    found = []

    def look():
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                found.append(application)
                return True
        return False

    return found[0] if wait_for(look, seconds) else None


def find(root, role, name):
    return pyatspi.findDescendant(root, lambda n: n is not None and n.getRoleName() == role and n.name == name)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def press_return_on(button):
    """Focuses the button, lets Orca finish saying so, then presses Return; gives the number of lines Orca had
    said before the key."""
    button.queryComponent().grabFocus()
    if not wait_for(lambda: focused(button), 10):
        fail("%r did not take the focus" % button.name)
    time.sleep(1.5)
    before = len(spoken_lines())
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return before


application = find_application("calvora", 90)
if application is None:
    print("FAIL: no application \"calvora\" on the accessibility bus within 90 s")
    sys.exit(1)
window = [child for child in application if child is not None and child.getRoleName() == "frame"][0]
# The window manager gives the window the keyboard, as a click on it would.
subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$", "windowactivate", "--sync"],
               check=True, timeout=30)
edit1 = find(window, "text", "Dongu sayisi X")

# The table from the list file: Edit1 then holds its row count.
read_file = find(window, "push button", "Dosya oku")
press_return_on(read_file)
if not wait_for(lambda: text_of(edit1) == "2", 20):
    print("FAIL: \"Dosya oku\" did not load the two rows: Edit1 holds %r" % text_of(edit1))
    sys.exit(1)

# Each button, and what Orca must say once its run ends (Parça over the two rows: 280).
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
    said = spoken_lines()[before:]
    print("%s: Orca said %r" % (caption, said))
    if not heard:
        fail("after Return on %r Orca did not say %r" % (caption, expected))
    if not focused(button):
        fail("the focus left %r when its result was spoken" % caption)

sys.exit(1 if faults else 0)
