#!/usr/bin/python3
"""Reads Varlo's accessible tree over AT-SPI, as a screen reader does.

  atspi_probe.py tree              the window's children: "role<TAB>name<TAB>value" per line
  atspi_probe.py act NAME ACTION   does the named control's action (press, toggle, ...)
  atspi_probe.py focused           the name of the control that has the focus
"""
import sys
import time

import pyatspi


def window():
    # The application may take a moment to register its tree with the bus.
    until = time.time() + 15
    while time.time() < until:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for frame in app:
                if frame is not None and frame.name == "Varlo" and frame.childCount > 10:
                    return frame
        time.sleep(0.2)
    sys.exit("no Varlo window with children on the accessibility bus")


def value_of(node):
    try:
        text = node.queryValue()
        return str(int(text.currentValue))
    except NotImplementedError:
        pass
    return node.description or ""


def find(frame, name):
    for node in frame:
        if node is not None and node.name == name:
            return node
    sys.exit("no control named " + name)


def main():
    command = sys.argv[1]
    frame = window()
    if command == "tree":
        for node in frame:
            print("%s\t%s\t%s" % (node.getRoleName(), node.name, value_of(node)))
    elif command == "act":
        node = find(frame, sys.argv[2])
        action = node.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        wanted = sys.argv[3].lower()
        if wanted not in names:
            sys.exit("%s has no action %s, only %s" % (sys.argv[2], wanted, names))
        action.doAction(names.index(wanted))
    elif command == "focused":
        for node in frame:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                print(node.name)
                return
        sys.exit("nothing has the focus")


main()
