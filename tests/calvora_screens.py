"""The running calvora on a screen smaller than its layout (a small screen, or a large one at a scale factor),
under a window manager: the window and its frame, title bar and caption buttons, lie on the screen, scroll
bars show, and every control can be scrolled whole into view. The scroll bars are moved through the
accessibility bus (AT-SPI), where a screen reader's user moves them too, and the controls' places are read
there. Before scrolling, the window is saved as a picture.

Usage (inside a session bus with the accessibility bus started): calvora_screens.py WIDTH HEIGHT SCREENSHOT
Exit status 1 with one line per fault."""
import subprocess
import sys
import time

import pyatspi
from atspi_tree import find_application, reading_order, states, wait_for

screen_width, screen_height, screenshot = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
faults = []


def fail(message):
    faults.append(message)
    print("FAIL: " + message)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60).stdout


application = find_application("calvora", 90)
if application is None:
    print("FAIL: no application \"calvora\" with a window on the accessibility bus within 90 s")
    sys.exit(1)
frames = lambda: [c for c in application if c is not None and c.getRoleName() == "frame"]
window_id = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$").split()
if not frames() or not window_id:
    print("FAIL: no window \"Form1\" (on the bus: %s; for xdotool: %s)" % (bool(frames()), window_id))
    sys.exit(1)
window = frames()[0]

# The window with its frame on the screen: the frame's extents as the window manager states them.
time.sleep(1)  # the window manager has framed and placed the window
info = run("xwininfo", "-id", window_id[0])
field = lambda name: int(info.split(name + ":")[1].split()[0])
x, y, width, height = field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")
extents = run("xprop", "-id", window_id[0], "_NET_FRAME_EXTENTS").split("=")[-1].split(",")
left, right, top, bottom = (int(e) for e in extents) if len(extents) == 4 else (0, 0, 0, 0)
frame = (x - left, y - top, width + left + right, height + top + bottom)
print("screen %dx%d: the window's frame at %d,%d, %dx%d (title bar %d px)" % (screen_width, screen_height, *frame, top))
if top == 0:
    fail("the window has no frame from a window manager")
if frame[0] < 0 or frame[1] < 0 or frame[0] + frame[2] > screen_width or frame[1] + frame[3] > screen_height:
    fail("the window's frame %s leaves the screen %dx%d: its title bar or caption buttons are cut off"
         % (frame, screen_width, screen_height))
subprocess.run(["scrot", "--overwrite", screenshot], check=False)

# The layout's scroll area: the window's first child, the viewport and the scroll bars under it.
scroll_area = window.getChildAtIndex(0)
viewport = scroll_area.getChildAtIndex(0)
bars = [node for node in reading_order(scroll_area) if node.getRoleName() == "scroll bar"]
controls = [node for node in reading_order(window)
            if node.getRoleName() != "scroll bar" and "visible" in states(node)]
if not bars:
    fail("no scroll bar shows although the layout does not fit the screen")


def box(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.x + e.width, e.y + e.height


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def positions(bar):
    value = bar.queryValue()
    low, high = int(value.minimumValue), int(value.maximumValue)
    return sorted(set(list(range(low, high + 1, 8)) + [high]))


# Every combination of scroll bar positions, 8 pixels apart: which controls each shows whole.
reached = {}
grid = [[]]
for bar in bars:
    grid = [done + [(bar, p)] for done in grid for p in positions(bar)]
for setting in grid:
    for bar, position in setting:
        bar.queryValue().currentValue = position
    wait_for(lambda: all(int(b.queryValue().currentValue) == p for b, p in setting), 5)
    time.sleep(0.05)
    view = box(viewport)
    for control in controls:
        if inside(box(control), view):
            reached.setdefault((control.getRoleName(), control.name), [int(p) for _, p in setting])
missing = [(c.getRoleName(), c.name) for c in controls if (c.getRoleName(), c.name) not in reached]
if missing:
    fail("no scroll position shows these controls whole: %s" % missing)
print("scroll bars: %s; %d of %d visible controls scrolled whole into view"
      % (["%s 0..%d" % ("across" if box(b)[2] - box(b)[0] > box(b)[3] - box(b)[1] else "down",
                         int(b.queryValue().maximumValue)) for b in bars], len(reached), len(controls)))
sys.exit(1 if faults else 0)
