"""What a screen reader learns of the running calvora over the accessibility bus (AT-SPI): the window, every
control's role, name and states, which label names which edit box, the lines of a list box as its items with
the keyboard's moves among them announced as focus, and that hidden controls and the lines of a hidden list box
are not reported as showing, before and after a click on "Dalga" through the bus.

Run by calvora_accessibility.sh inside a session bus with the accessibility bus started. Exit status 1 with
one line per fault."""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

faults = []


def fail(message):
    faults.append(message)
    print("FAIL: " + message)


def states(node):
    return {pyatspi.stateToString(state) for state in node.getState().getStates()}


def find_application(name, seconds):
    end = time.time() + seconds
    while time.time() < end:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    return None


def wait_for(condition, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


application = find_application("calvora", 90)
if application is None:
    print("FAIL: no application \"calvora\" on the accessibility bus within 90 s")
    sys.exit(1)

frames = [child for child in application if child is not None and child.getRoleName() == "frame"]
if len(frames) != 1:
    roles = [child.getRoleName() for child in application if child is not None]
    print("FAIL: the application shows %d frames, not one (its windows: %s)" % (len(frames), roles))
    sys.exit(1)
window = frames[0]
if window.name != "Form1":
    fail("the window is named %r, not by its title \"Form1\"" % window.name)

# The controls in the layout's creation order: role, name, whether shown at start, states that must hold.
HIDDEN = False
SHOWN = True
expected = [
    ("label", "Dongu sayisi X", SHOWN, set()),
    ("label", "Sayı genişliği", SHOWN, set()),
    ("label", "Sonuç", SHOWN, set()),
    ("text", "Dongu sayisi X", SHOWN, {"focusable", "editable"}),
    ("text", "Sayı genişliği", SHOWN, {"focusable", "editable"}),
    ("list", "mekan sütun 0", SHOWN, {"focusable"}),
    ("list", "mekan sütun 1", SHOWN, {"focusable"}),
    ("push button", "Rasgele sayi uret", SHOWN, {"focusable"}),
    ("text", "Sonuç", SHOWN, {"focusable", "editable"}),
    ("list", "mekan sütun 2", SHOWN, {"focusable"}),
    ("push button", "Bilgiyi say", SHOWN, {"focusable"}),
    ("push button", "Bilgiyi oku", SHOWN, {"focusable"}),
    ("text", "Kod ve sonuçlar", SHOWN, {"focusable", "editable", "multi line"}),
    ("push button", "Bilgiyi hesapla", SHOWN, {"focusable"}),
    ("push button", "Dosya yaz", SHOWN, {"focusable"}),
    ("push button", "Dosya oku", SHOWN, {"focusable"}),
    ("push button", "Listeyi doldur", SHOWN, {"focusable"}),
    ("list", "mekan sütun 3", HIDDEN, {"focusable"}),
    ("radio button", "Parça", SHOWN, {"focusable", "checked"}),
    ("radio button", "Mekan", SHOWN, {"focusable"}),
    ("check box", "n=n+e+c-d", HIDDEN, {"focusable", "checked"}),
    ("radio button", "Zaman", SHOWN, {"focusable"}),
    ("check box", "n=n+h*d", HIDDEN, {"focusable", "checked"}),
    ("push button", "Bilgiyi topla", SHOWN, {"focusable"}),
    ("check box", "yaklasık", HIDDEN, {"focusable", "checked"}),
    ("progress bar", "İlerleme", SHOWN, set()),
    ("radio button", "Dalga", SHOWN, {"focusable"}),
]
controls = [child for child in window if child is not None]
if [(c.getRoleName(), c.name) for c in controls] != [(role, name) for role, name, _, _ in expected]:
    fail("the controls are, as role and name: %s" % [(c.getRoleName(), c.name) for c in controls])
by_name = {}
for control, (role, name, shown, required) in zip(controls, expected):
    by_name.setdefault((role, name), control)
    have = states(control)
    what = "%s %r" % (role, name)
    if ("showing" in have) != shown:
        fail("%s is %s as showing" % (what, "not reported" if shown else "reported"))
    if not required <= have:
        fail("%s lacks the states %s (it has %s)" % (what, sorted(required - have), sorted(have)))

# Each edit box is labelled by its label, and each label is the label for its edit box.
for caption in ("Dongu sayisi X", "Sayı genişliği", "Sonuç"):
    label = by_name.get(("label", caption))
    edit = by_name.get(("text", caption))
    if label is None or edit is None:
        continue
    relations = {r.getRelationType(): [r.getTarget(i) for i in range(r.getNTargets())] for r in edit.getRelationSet()}
    if label not in relations.get(pyatspi.RELATION_LABELLED_BY, []):
        fail("the edit box %r is not labelled by the label %r" % (caption, caption))
    relations = {r.getRelationType(): [r.getTarget(i) for i in range(r.getNTargets())] for r in label.getRelationSet()}
    if edit not in relations.get(pyatspi.RELATION_LABEL_FOR, []):
        fail("the label %r is not the label for its edit box" % caption)


def lines_showing(name):
    box = by_name[("list", name)]
    return [item.name for item in box if item is not None and "showing" in states(item)]


def check_lines(name, shown):
    lines = lines_showing(name)
    if shown and not lines:
        fail("no line of the list box %r is reported as showing" % name)
    if not shown and lines:
        fail("the hidden list box %r reports %d lines as showing, the first %r" % (name, len(lines), lines[0]))


# A list box's lines are its items, each named by its whole line; the keyboard's moves through them reach
# the screen reader as the focus of the line moved to.
if ("list", "mekan sütun 0") in by_name:
    box = by_name[("list", "mekan sütun 0")]
    if box.childCount != 100:
        fail("the list box \"mekan sütun 0\" has %d items, not the 100 lines of the start" % box.childCount)
    first = box.getChildAtIndex(0)
    if first is None or first.getRoleName() != "list item" or not re.fullmatch(r"0 : \d+", first.name or ""):
        fail("the first line of \"mekan sütun 0\" reads as %r" % (None if first is None else (first.getRoleName(), first.name)))
    focused = []
    listener = lambda event: event.detail1 and focused.append(event.source.name)
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    context = GLib.MainContext.default()

    def focused_line(name):  # whether the focus was last announced on the line named so
        while context.iteration(False):
            pass
        return bool(focused) and focused[-1] == name

    # The window gets the keyboard as a window manager would give it, then the list box the focus.
    window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                               capture_output=True, text=True).stdout.split()
    if window_id:
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id[0]])
    box.queryComponent().grabFocus()
    if not wait_for(lambda: focused_line(first.name)):
        fail("focus on \"mekan sütun 0\" announces no line (focus went to %s)" % focused)
    second = box.getChildAtIndex(1)
    subprocess.run(["xdotool", "key", "Down"])
    if not wait_for(lambda: focused_line(second.name)):
        fail("Down in \"mekan sütun 0\" announces no focus on its second line %r (focus went to %s)"
             % (second.name, focused))
    elif not {"focused", "selected"} <= states(second):
        fail("the second line after Down is %s" % sorted(states(second)))
    else:
        print("the keyboard's focus in \"mekan sütun 0\" was announced on the lines %s" % focused)
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")

if ("list", "mekan sütun 0") in by_name and ("list", "mekan sütun 3") in by_name:
    check_lines("mekan sütun 0", True)
    check_lines("mekan sütun 3", False)

    # "Dalga" hides the first two list boxes and shows the fourth.
    dalga = by_name[("radio button", "Dalga")]
    actions = dalga.queryAction()
    names = [actions.getName(i) for i in range(actions.get_nActions())]
    press = next((i for i, n in enumerate(names) if n.lower() in ("press", "click", "toggle")), None)
    if press is None:
        fail("the radio button \"Dalga\" offers no press action (it offers %s)" % names)
    else:
        actions.doAction(press)
        box0 = by_name[("list", "mekan sütun 0")]
        box3 = by_name[("list", "mekan sütun 3")]
        if not wait_for(lambda: "showing" not in states(box0) and "showing" in states(box3)):
            fail("after \"Dalga\" the list boxes show as: column 0 %s, column 3 %s"
                 % (sorted(states(box0)), sorted(states(box3))))
        wait_for(lambda: lines_showing("mekan sütun 3") and not lines_showing("mekan sütun 0"))
        check_lines("mekan sütun 0", False)
        check_lines("mekan sütun 3", True)
        if "checked" not in states(dalga):
            fail("after its press \"Dalga\" is not checked")

if faults:
    sys.exit(1)
print("accessible tree as expected: a frame \"Form1\" with %d controls" % len(controls))
