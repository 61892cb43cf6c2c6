"""What the checks run by calvora_desktop.sh share: finding calvora's window and controls over the
accessibility bus, waiting, real key presses, and the record of faults."""
import subprocess
import sys
import time

import pyatspi

faults = []


def fail(message):
    faults.append(message)
    print("FAIL: " + message)


def finish():
    sys.exit(1 if faults else 0)


def wait_for(condition, seconds, pause=0.05):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(pause)
    return condition()


def key(*names):
    """Real key presses, through the X server, to the window that has the keyboard."""
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def activate(title="^Form1$"):
    """Has the window manager give the window whose title matches (calvora's, unless said) the keyboard, as a
    click on it would."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title, "windowactivate", "--sync"],
                   check=True, timeout=30)


def find(root, role, name):
    return pyatspi.findDescendant(root, lambda n: n is not None and n.getRoleName() == role and n.name == name)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def focus(node):
    """Gives the control the keyboard focus, as Tab would."""
    node.queryComponent().grabFocus()
    if not wait_for(lambda: focused(node), 10):
        fail("%r did not take the focus" % node.name)


def calvora():
    """calvora's application and its window, once the window manager has given the window the keyboard; exits
    with a fault when it does not come up."""
    application = None

    def look():
        nonlocal application
        application = next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "calvora"),
                           None)
        return application is not None

    if not wait_for(look, 90, 0.2):
        print("FAIL: no application \"calvora\" on the accessibility bus within 90 s")
        sys.exit(1)
    window = next(c for c in application if c is not None and c.getRoleName() == "frame")
    activate()
    return application, window
