"""Reading the running calvora over the accessibility bus (AT-SPI), for the checks that do: finding the
program, a node's states, waiting for a condition, the controls in the order a screen reader meets them."""
import time

import pyatspi


def states(node):
    return {pyatspi.stateToString(state) for state in node.getState().getStates()}


def find_application(name, seconds):
    """The application of that name that shows a window. Under Qt's GTK 3 platform theme the program holds a
    second, windowless one: GTK's own accessibility bridge."""
    end = time.time() + seconds
    while time.time() < end:
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.name != name:
                continue
            if any(child is not None and child.getRoleName() == "frame" for child in application):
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


def reading_order(node):
    """The controls under node as a screen reader meets them: unnamed fillers (the scroll area that holds the
    layout) passed through, a group followed by its members."""
    for child in node:
        if child is None:
            continue
        role = child.getRoleName()
        if role == "filler" and not child.name:
            yield from reading_order(child)
        elif role == "panel":
            yield child
            yield from reading_order(child)
        else:
            yield child
