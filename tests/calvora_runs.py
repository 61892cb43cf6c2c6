"""Long runs of the real calvora, driven by real keys (xdotool) and read over the accessibility bus:

1. A fresh window asks before its first long click (the table of random numbers it opens with): 2,500 rows
   of Parça by "Bilgiyi say" and 100,000 rows of Mekan by "Bilgiyi topla" unless they are expected within
   the minute, 3,500 and 250,000 rows always; the question names Escape, and Return answers its default "Hayır", which leaves
   the memo as it was. A run expected under a minute (1,000 rows of Parça) starts without asking.
2. Escape during a run of about 100 s (3,300 rows of Parça, "Evet" answered) gives the window back within
   0.2 s: one memo line says the run stopped, Edit3 stays empty, and "Bilgiyi hesapla" then prints the same
   digits as before the run.
3. Three Return presses on the focused "Bilgiyi say" during one run of a few seconds make one run.
4. Closing the window during a run stops the run and ends the program at once.

Run by calvora_desktop.sh. Prints the times it measured; exit status 1 with one line per fault."""
import os
import subprocess
import sys
import time

import pyatspi

from desktop_check import activate, calvora, fail, find, finish, focus, key, text_of, wait_for


def busy(node):
    return node.getState().contains(pyatspi.STATE_BUSY)


run_folder = sys.argv[1]
application, window = calvora()


def calvora_pid():
    return int(sys.argv[3])


edit1 = find(window, "text", "Dongu sayisi X")
edit3 = find(window, "text", "Sonuç")
memo = find(window, "text", "Kod ve sonuçlar")
buttons = {name: find(window, "push button", name)
           for name in ("Bilgiyi say", "Bilgiyi topla", "Bilgiyi hesapla")}


def memo_lines():
    return text_of(memo).split("\n")


def set_rows(rows):
    focus(edit1)
    key("ctrl+a")
    subprocess.run(["xdotool", "type", str(rows)], check=True)
    if not wait_for(lambda: text_of(edit1) == str(rows), 5):
        fail("Edit1 holds %r, not %d" % (text_of(edit1), rows))


question_title = "calvora - Uzun işlem"


def question():
    """The question box, if one is open."""
    application.clear_cache()  # the list of windows as it is now, not as this script last saw it
    for child in application:
        if child is not None and child.getRoleName() in ("alert", "dialog") and child.name == question_title:
            return child
    return None


def question_text(box):
    label = pyatspi.findDescendant(box, lambda n: n is not None and n.getRoleName() == "label"
                                   and "satır için" in n.name)
    return label.name if label is not None else ""


def press(button):
    """Return on the button, with the keyboard focus on it, once the click has visibly begun (a question, the
    window busy, or the memo changed): a key lost on its way through the window manager is pressed again."""
    lines = memo_lines()
    for attempt in range(2):
        activate()
        focus(button)
        key("Return")
        if wait_for(lambda: question() is not None or busy(window) or memo_lines() != lines, 5):
            return
        print("NOTE: Return on %r changed nothing within 5 s (attempt %d)" % (button.name, attempt + 1))


def select_workload(name):
    radio = find(window, "radio button", name)
    radio.queryAction().doAction(0)
    wait_for(lambda: radio.getState().contains(pyatspi.STATE_CHECKED), 5)
    time.sleep(1)  # the press clicks 100 ms later, and its handler drops the keys that arrive meanwhile


def hesapla_digits():
    before = len(memo_lines())
    press(buttons["Bilgiyi hesapla"])
    wait_for(lambda: " Bilgi HESAPLANDI " in memo_lines()[before:], 60)
    lines = memo_lines()[before:]
    return next((line for line in lines if len(line) == 28 and line.isdigit()), None)


# 1. The first long clicks of the fresh window ask. Parça's loops over 2,500 rows and Mekan's regrouped sums
# over 100,000 take about a minute (45 s to 3 min, depending on the machine and its load): they ask, or else
# are expected within the minute; over 3,500 and 250,000 rows they always ask.
for workload, rows, button in (("Parça", 2500, "Bilgiyi say"), ("Parça", 3500, "Bilgiyi say"),
                               ("Mekan", 100000, "Bilgiyi topla"), ("Mekan", 250000, "Bilgiyi topla")):
    select_workload(workload)
    set_rows(rows)
    lines_before = memo_lines()
    pressed = time.time()
    press(buttons[button])
    what = "%s over %d rows of %s" % (button, rows, workload)
    # The window weighs the run (timing its loops for about 50 ms) before it asks.
    if not wait_for(lambda: question() is not None, 10):
        if rows in (2500, 100000) and wait_for(lambda: not busy(window), 180, 0.2):
            seconds = time.time() - pressed
            print("%s: no question; ran for %.1f s" % (what, seconds))
            # Expected within the minute; the expectation holds to a factor of 3 (long_run_bench), which
            # another program's load on the machine may take.
            if seconds > 3 * 60:
                fail("%s ran unasked for %.1f s" % (what, seconds))
        else:
            fail("no question before " + what)
        continue
    asked = question()
    print("%s: asked after %.2f s: %r" % (what, time.time() - pressed, question_text(asked)))
    if "Escape" not in question_text(asked):
        fail("the question does not say that Escape stops the run: %r" % question_text(asked))
    activate("^calvora - Uzun")
    key("Return")  # the default answer, "Hayır"
    if not wait_for(lambda: question() is None, 10):
        fail("Return did not close the question")
    time.sleep(0.5)
    if memo_lines() != lines_before:
        fail("\"Hayır\" changed the memo: %r" % memo_lines()[len(lines_before):])

select_workload("Parça")
set_rows(1000)
before = len(memo_lines())
press(buttons["Bilgiyi say"])
finished = wait_for(lambda: any("Bilgiyi sayıldı" in line for line in memo_lines()[before:]), 120, 0.2)
if question() is not None:
    fail("a run of 1,000 rows of Parça, under a minute, asked")
    key("Escape")
elif not finished:
    fail("the run over 1,000 rows gave no result")

# 2. Escape stops a run of about 100 s.
set_rows(3300)
digits_before = hesapla_digits()
before = len(memo_lines())
press(buttons["Bilgiyi say"])
if not wait_for(lambda: question() is not None, 10):
    fail("no question before the 100-second run")
activate("^calvora - Uzun")
key("alt+e")  # "Evet"
if not wait_for(lambda: busy(window), 10):
    fail("the window does not report itself busy during the run")
time.sleep(3)
if len(memo_lines()) != before:
    fail("the run ended before Escape: %r" % memo_lines()[before:])
key("Escape")
escaped = time.time()
stopped = wait_for(lambda: not busy(window), 5, 0.005)
given_back = time.time() - escaped
print("Escape during the 100-second run: the window was busy no more after %.3f s" % given_back)
added = memo_lines()[before:]
print("memo lines the stopped run added: %r" % added)
if not stopped or given_back > 0.2:
    fail("Escape gave the window back after %.3f s, not within 0.2 s" % given_back)
if len(added) != 1 or "durduruldu" not in added[0]:
    fail("the stopped run added %r, not one line that says it stopped" % added)
if text_of(edit3) != "":
    fail("the stopped run wrote %r into Edit3" % text_of(edit3))
digits_after = hesapla_digits()
print("\"Bilgiyi hesapla\" before the run: %s, after it: %s" % (digits_before, digits_after))
if digits_before is None or digits_after != digits_before:
    fail("\"Bilgiyi hesapla\" gave %s after the stopped run, %s before it" % (digits_after, digits_before))

# 3. Three Return presses during one run make one run.
set_rows(900)
before = len(memo_lines())
press(buttons["Bilgiyi say"])
wait_for(lambda: busy(window), 5, 0.01)
time.sleep(0.5)
key("Return")
time.sleep(0.3)
key("Return")
wait_for(lambda: not busy(window), 120, 0.1)
time.sleep(3)  # a replayed press would have started another run by now
runs = [line for line in memo_lines()[before:] if "Bilgiyi sayıldı" in line]
print("three Return presses during one run: %d result line(s)" % len(runs))
if len(runs) != 1:
    fail("three Return presses during one run made %d runs" % len(runs))

# 4. Closing the window during a run stops the run and closes the window, at once: the window manager's
# close (Alt+F4 under openbox) reaches the window while the run lets it handle its events.
set_rows(3300)
press(buttons["Bilgiyi say"])
if not wait_for(lambda: question() is not None, 10):
    fail("no question before the run to be closed")
activate("^calvora - Uzun")
key("alt+e")
wait_for(lambda: busy(window), 10)
time.sleep(2)
with open(os.path.join(run_folder, "closed-by-check"), "w"):
    pass
key("alt+F4")
closed_at = time.time()
gone = wait_for(lambda: not os.path.exists("/proc/%d" % calvora_pid()), 10, 0.01)
print("closing the window during the run: the program ended %.3f s after the close" % (time.time() - closed_at))
if not gone:
    fail("the window closed during a run did not end the program within 10 s")

finish()
