#!/usr/bin/python3
"""Drives and reads the calculator's window through the accessibility bus, as a screen reader
and its user do. Controls are named as the bus names them ("Первое число", "Результат").

    WAIT_SECONDS=N atspi_drive.py COMMAND ...

    atspi_drive.py compute LEFT RIGHT BUTTON_NAME  sets the two operand fields, presses the
                                                   button by its action, prints the result
    atspi_drive.py set FIELD TEXT                  sets a field's text
    atspi_drive.py text FIELD                      prints a field's text
    atspi_drive.py caret FIELD OFFSET|end          moves a field's caret
    atspi_drive.py extents FIELD                   prints "x y width height" on the screen of
                                                   the field's first character, then of the field
    atspi_drive.py controls                        prints the window, then each control, a line
                                                   each: role, name and states, tab-separated
    atspi_drive.py press BUTTON_NAME SHOWN_NAME    presses the button, waits until the other
                                                   shows, prints the window's size, "W x H"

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


def calculator():
    return until(window, f"window named {CAPTION!r}")


def descendants(parent):
    """The accessibles below parent, each before its own: the controls lie in the form's own
    rectangle, below the window."""
    for index in range(parent.get_child_count()):
        child = parent.get_child_at_index(index)
        if child is not None:
            yield child
            yield from descendants(child)


def control(parent, name):
    for child in descendants(parent):
        if child.get_name() == name:
            return child
    sys.exit(f"atspi_drive: no control named {name!r}")


def text_of(field):
    return Atspi.Text.get_text(field, 0, Atspi.Text.get_character_count(field))


def rectangle(extents):
    return f"{extents.x} {extents.y} {extents.width} {extents.height}"


def described(accessible):
    states = sorted(state.value_nick for state in accessible.get_state_set().get_states())
    return "\t".join([accessible.get_role_name(), accessible.get_name(), ",".join(states)])


def compute(left, right, button):
    found = calculator()
    Atspi.EditableText.set_text_contents(control(found, "Первое число"), left)
    Atspi.EditableText.set_text_contents(control(found, "Второе число"), right)
    result = control(found, "Результат")
    before = text_of(result)
    Atspi.Action.do_action(control(found, button), 0)
    print(until(lambda: text_of(result) if text_of(result) != before else None,
                f"a result other than {before!r}", lambda: text_of(result)))


def set_text(name, text):
    Atspi.EditableText.set_text_contents(control(calculator(), name), text)


def print_text(name):
    print(text_of(control(calculator(), name)))


def print_selection(name):
    field = control(calculator(), name)
    if Atspi.Text.get_n_selections(field) == 0:
        print("")
        return
    chosen = Atspi.Text.get_selection(field, 0)
    print(Atspi.Text.get_text(field, chosen.start_offset, chosen.end_offset))


def move_caret(name, offset):
    field = control(calculator(), name)
    count = Atspi.Text.get_character_count(field)
    Atspi.Text.set_caret_offset(field, count if offset == "end" else int(offset))


def print_extents(name):
    field = control(calculator(), name)
    print(rectangle(Atspi.Text.get_character_extents(field, 0, Atspi.CoordType.SCREEN)))
    print(rectangle(Atspi.Component.get_extents(field, Atspi.CoordType.SCREEN)))


def print_controls():
    found = calculator()
    print(described(found))
    for child in descendants(found):
        print(described(child))


def press_until_shown(button, shown):
    found = calculator()
    Atspi.Action.do_action(control(found, button), 0)

    def showing():
        states = control(found, shown).get_state_set()
        return True if states.contains(Atspi.StateType.SHOWING) else None

    until(showing, f"{shown!r} showing", lambda: described(control(found, shown)))
    size = found.get_extents(Atspi.CoordType.WINDOW)
    print(f"{size.width} x {size.height}")


COMMANDS = {
    "compute": compute,
    "set": set_text,
    "text": print_text,
    "selection": print_selection,
    "caret": move_caret,
    "extents": print_extents,
    "controls": print_controls,
    "press": press_until_shown,
}


def main():
    COMMANDS[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
