#!/usr/bin/python3
"""Drives the calculator's window through the accessibility bus, as a screen reader's user
would: sets the two operand fields, presses an operation button by its action, and prints the
result field's text.

    WAIT_SECONDS=N atspi_drive.py LEFT RIGHT BUTTON_NAME

Each wait lasts at most WAIT_SECONDS, the tests' own bound.
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

CAPTION = "Калькулятор"
WAIT_SECONDS = float(os.environ["WAIT_SECONDS"])
ASK_AGAIN_SECONDS = 0.05


def until(found, what, seen=lambda: "nothing"):
    """What found() gives once it gives something; fails naming what, and what seen() shows."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        value = found()
        if value is not None:
            return value
        time.sleep(ASK_AGAIN_SECONDS)
    sys.exit(f"atspi_drive: waited {WAIT_SECONDS:g} s for {what}; last seen: {seen()!r}")


def window():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        for child in range(application.get_child_count() if application else 0):
            candidate = application.get_child_at_index(child)
            if candidate is not None and candidate.get_name() == CAPTION:
                return candidate
    return None


def control(parent, name):
    for index in range(parent.get_child_count()):
        child = parent.get_child_at_index(index)
        if child is not None and child.get_name() == name:
            return child
    sys.exit(f"atspi_drive: no control named {name!r}")


def text_of(field):
    return Atspi.Text.get_text(field, 0, Atspi.Text.get_character_count(field))


def main():
    left, right, button = sys.argv[1:4]
    calculator = until(window, f"window named {CAPTION!r}")
    Atspi.EditableText.set_text_contents(control(calculator, "Первое число"), left)
    Atspi.EditableText.set_text_contents(control(calculator, "Второе число"), right)
    result = control(calculator, "Результат")
    before = text_of(result)
    Atspi.Action.do_action(control(calculator, button), 0)
    print(until(lambda: text_of(result) if text_of(result) != before else None,
                f"a result other than {before!r}", lambda: text_of(result)))


if __name__ == "__main__":
    main()
